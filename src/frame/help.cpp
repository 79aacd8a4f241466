/*
 * Finds the help document of a topic and opens it. The short ShowHelp supplies the program's help
 * folder and the platform's viewer to the long one, which checks topic, folder and document in
 * that order before it starts the viewer. Names are matched against directory listings, so letter
 * case does not matter even where the file system distinguishes it.
 */
#include "frame/help.h"

#include <QCoreApplication>
#include <QDir>

#include "common/services/errors.h"
#include "platform/dialogs.h"
#include "platform/system.h"

namespace frame {

namespace {

// The file of that name in the folder, whatever the case of its letters.
QString entryOf(const QDir& dir, const QString& name, QDir::Filters filters) {
    // If two entries differ only in case, the first one listed wins.
    for (const QString& entry : dir.entryList(filters))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return {};
}

}  // namespace

QString HelpFolder() {
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString found =
        entryOf(programDir, QStringLiteral("HELP"), QDir::Dirs | QDir::NoDotAndDotDot);
    // The path is returned even though nothing is there, so that the message can name it.
    return found.isEmpty() ? programDir.filePath(QStringLiteral("HELP")) : found;
}

QString HelpMissingMessage(const QString& folder) {
    return QStringLiteral(
               "Nenhum documento de ajuda está instalado. O programa procura os documentos "
               "de ajuda na pasta: %1")
        .arg(QDir::toNativeSeparators(folder));
}

QString HelpDocument(const QString& folder, const QString& topic) {
    const QDir dir(folder);
    // The order is the preference: with both 111.PDF and 111.TXT present, the .TXT is opened.
    for (const char* extension : {".DOC", ".TXT", ".PDF", ".CHM"}) {
        const QString found = entryOf(dir, topic + QLatin1String(extension), QDir::Files);
        if (!found.isEmpty()) return found;
    }
    return {};
}

void ShowHelp(const QString& topic, const QString& folder, const HelpStarter& start) {
    const QString name = topic.trimmed();
    // Leaves before the folder test, so a blank topic brings up no message even where no help is
    // installed.
    if (name.isEmpty()) return;
    // Asked for help and given none: the user learns why, and where it would be.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        platform::showMessage(HelpMissingMessage(folder), platform::MsgButtons::Ok,
                              platform::MsgIcon::Information);
        return;
    }
    const QString document = HelpDocument(folder, name);
    if (document.isEmpty()) return;
    // The starter returns a value only on failure; an empty result means the viewer was started.
    if (const auto failure = start(QDir::toNativeSeparators(document)))
        common::ShowError(*failure, QStringLiteral("Erro na Instalação do Aplicativo"));
}

void ShowHelp(const QString& topic) { ShowHelp(topic, HelpFolder(), platform::startHelpViewer); }

}  // namespace frame
