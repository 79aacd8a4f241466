// The keys of the connect strings: the SQLite file's path, psqlODBC's keep-alive.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "platform/connect_string_p.h"

namespace platform {

QString sqlitePathFrom(const QString& connectString, const QString& baseDir) {
    QString path = connectString.trimmed();
    static const QRegularExpression dbq(QStringLiteral("(?:^|;)\\s*DBQ\\s*=\\s*([^;]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = dbq.match(path);
    if (m.hasMatch()) path = m.captured(1).trimmed();
    if (!baseDir.isEmpty() && QFileInfo(path).isRelative()) path = QDir(baseDir).filePath(path);
    return path;
}

// A key of an ODBC connect string is there already (keys match without regard to case).
bool hasConnectKey(const QString& connectString, const QString& key) {
    const QRegularExpression re(
        QStringLiteral("(?:^|;)\\s*") + QRegularExpression::escape(key) + QStringLiteral("\\s*="),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(connectString).hasMatch();
}

// The keep-alive keys psqlODBC knows, added for its drivers unless the connect
// string sets them itself: a server that vanished from the network is noticed.
QString withKeepAlive(const QString& connectString, int seconds) {
    if (seconds <= 0 || !connectString.contains(QLatin1String("postgres"), Qt::CaseInsensitive))
        return connectString;
    QString out = connectString;
    if (!out.isEmpty() && !out.trimmed().endsWith(u';')) out += u';';
    if (!hasConnectKey(out, QStringLiteral("KeepaliveTime")))
        out += QStringLiteral("KeepaliveTime=%1;").arg(seconds);
    if (!hasConnectKey(out, QStringLiteral("KeepaliveInterval")))
        out += QStringLiteral("KeepaliveInterval=%1;").arg(std::max(seconds / 3, 1));
    return out;
}

}  // namespace platform
