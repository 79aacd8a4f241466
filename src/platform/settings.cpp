#include "platform/settings.h"

#include <QDir>
#include <QFile>

namespace platform {

namespace {

// The value of `key` in group [settings], or a null text. Written by hand rather
// than with QSettings, whose INI escapes would change values made of arbitrary
// printable characters (the scramble alphabets hold "," ";" "\" and quotes).
QString fileValue(const QString& path, const QString& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString content = QString::fromUtf8(file.readAll());
    QString found;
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
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        found = value.isNull() ? QStringLiteral("") : value;
    }
    return found;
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

    const QString value =
        fileValue(QDir(configDir()).filePath(QStringLiteral("custo-orcado.conf")), key);
    return value.isNull() ? fallback : value;
}

}  // namespace platform
