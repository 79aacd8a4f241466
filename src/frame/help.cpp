#include "frame/help.h"

#include <QCoreApplication>
#include <QDir>

#include "common/services/errors.h"
#include "platform/system.h"

namespace frame {

namespace {

// The file of that name in the folder, whatever the case of its letters.
QString entryOf(const QDir& dir, const QString& name, QDir::Filters filters) {
    for (const QString& entry : dir.entryList(filters))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return {};
}

}  // namespace

QString HelpFolder() {
    return entryOf(QDir(QCoreApplication::applicationDirPath()), QStringLiteral("HELP"),
                   QDir::Dirs | QDir::NoDotAndDotDot);
}

QString HelpDocument(const QString& folder, const QString& topic) {
    const QDir dir(folder);
    for (const char* extension : {".DOC", ".TXT", ".PDF", ".CHM"}) {
        const QString found = entryOf(dir, topic + QLatin1String(extension), QDir::Files);
        if (!found.isEmpty()) return found;
    }
    return {};
}

void ShowHelp(const QString& topic, const QString& folder, const HelpStarter& start) {
    const QString name = topic.trimmed();
    if (name.isEmpty() || folder.isEmpty() || !QDir(folder).exists()) return;
    const QString document = HelpDocument(folder, name);
    if (document.isEmpty()) return;
    if (const auto failure = start(QDir::toNativeSeparators(document)))
        common::ShowError(*failure, QStringLiteral("Erro na Instalação do Aplicativo"));
}

void ShowHelp(const QString& topic) { ShowHelp(topic, HelpFolder(), platform::startHelpViewer); }

}  // namespace frame
