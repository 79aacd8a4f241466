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

// A settings file is read once and kept; it is read again only when it has changed
// on disk. The user's file and the system-wide one are kept apart.
int fileReads = 0;

// Where the build put the system-wide settings file.
#ifndef CUSTO_SYSTEM_SETTINGS_FILE
#define CUSTO_SYSTEM_SETTINGS_FILE "/etc/custo-orcado/custo-orcado.conf"
#endif
QString systemFileForTests;

struct CachedFile {
    QString path;
    bool exists = false;
    bool readable = false;
    QDateTime modified;
    qint64 size = -1;
    QHash<QString, QString> values;
};

const CachedFile& readFile(CachedFile& cache, const QString& path) {
    const QFileInfo info(path);
    const bool exists = info.exists();
    const QDateTime modified = exists ? info.lastModified() : QDateTime();
    const qint64 size = exists ? info.size() : -1;
    if (cache.path == path && cache.exists == exists && cache.modified == modified &&
        cache.size == size)
        return cache;
    cache = CachedFile{path, exists, false, modified, size, {}};
    QFile file(path);
    if (exists && info.isFile() && file.open(QIODevice::ReadOnly)) {
        cache.readable = true;
        cache.values = parseSettings(file.readAll());
        ++fileReads;
    }
    return cache;
}

CachedFile userCache;
CachedFile systemCache;

const CachedFile& userFile() {
    return readFile(userCache, QDir(configDir()).filePath(QStringLiteral("custo-orcado.conf")));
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

    const auto& values = userFile().values;
    const auto found = values.constFind(key.toLower());
    return found == values.constEnd() ? fallback : *found;
}

QString systemSettingsFile() {
    return systemFileForTests.isEmpty() ? QStringLiteral(CUSTO_SYSTEM_SETTINGS_FILE)
                                        : systemFileForTests;
}

void setSystemSettingsFileForTests(const QString& path) { systemFileForTests = path; }

QList<SettingGiven> workstationSettingGiven(const QString& key) {
    QList<SettingGiven> given;
    const QString name = key.toLower();
    const CachedFile& system = readFile(systemCache, systemSettingsFile());
    if (system.exists && !system.readable)
        given.append({QString(), system.path, false, false});
    else if (const auto found = system.values.constFind(name); found != system.values.constEnd())
        given.append({*found, system.path, false, true});

    const QByteArray envName = "CUSTO_ORCADO_" + key.toUpper().toUtf8();
    if (qEnvironmentVariableIsSet(envName.constData()))
        given.append(
            {qEnvironmentVariable(envName.constData()), QString::fromUtf8(envName), true, true});

    const CachedFile& user = userFile();
    if (const auto found = user.values.constFind(name); found != user.values.constEnd())
        given.append({*found, user.path, false, true});
    return given;
}

int settingsFileReads() { return fileReads; }

}  // namespace platform
