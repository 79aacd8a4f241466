#include "platform/settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace platform {

namespace {

// The values of group [settings], keys in lower case. Written by hand rather than
// with QSettings, whose INI escapes would change values made of arbitrary printable
// characters (the scramble alphabets hold "," ";" "\" and quotes).
QHash<QString, QString> parseSettings(const QByteArray& bytes) {
    QHash<QString, QString> values;
    const QString content = QString::fromUtf8(bytes);
    bool inSettings = false;
    for (QString line : content.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#')) continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            inSettings = trimmed.mid(1, trimmed.size() - 2)
                             .trimmed()
                             .compare(QLatin1String("settings"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSettings) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        values.insert(line.left(eq).trimmed().toLower(),
                      value.isNull() ? QStringLiteral("") : value);  // a later line wins
    }
    return values;
}

// The settings file is read once and kept; it is read again only when another file
// is named (another configuration folder) or the file has changed on disk.
int fileReads = 0;

struct CachedFile {
    QString path;
    bool exists = false;
    QDateTime modified;
    qint64 size = -1;
    QHash<QString, QString> values;
};

const QHash<QString, QString>& fileValues(const QString& path) {
    static CachedFile cache;
    const QFileInfo info(path);
    const bool exists = info.isFile();
    const QDateTime modified = exists ? info.lastModified() : QDateTime();
    const qint64 size = exists ? info.size() : -1;
    if (cache.path == path && cache.exists == exists && cache.modified == modified &&
        cache.size == size)
        return cache.values;
    cache = CachedFile{path, exists, modified, size, {}};
    QFile file(path);
    if (exists && file.open(QIODevice::ReadOnly)) {
        cache.values = parseSettings(file.readAll());
        ++fileReads;
    }
    return cache.values;
}

}  // namespace

QString configDir() {
    const QString home = qEnvironmentVariable("CUSTO_ORCADO_HOME");
    if (!home.isEmpty()) return home;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/custo-orcado");
}

QString settingValue(const QString& key, const QString& fallback) {
    const QByteArray envName = "CUSTO_ORCADO_" + key.toUpper().toUtf8();
    if (qEnvironmentVariableIsSet(envName.constData()))
        return qEnvironmentVariable(envName.constData());

    const auto& values =
        fileValues(QDir(configDir()).filePath(QStringLiteral("custo-orcado.conf")));
    const auto found = values.constFind(key.toLower());
    return found == values.constEnd() ? fallback : *found;
}

int settingsFileReads() { return fileReads; }

}  // namespace platform
