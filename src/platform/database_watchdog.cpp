// What ends the wait for a database server that stopped answering: the time limits
// and the connection's sockets the watchdog shuts.
#include <QDir>

#include "platform/database.h"
#include "platform/database_watchdog_p.h"
#include "platform/settings.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace platform {

// The process's open sockets: descriptor and what it is connected to.
std::map<int, QByteArray> openSockets() {
    std::map<int, QByteArray> out;
#ifdef Q_OS_LINUX
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : fds) {
        bool ok = false;
        const int fd = name.toInt(&ok);
        if (!ok) continue;
        char target[64] = {};
        const QByteArray link = "/proc/self/fd/" + name.toLatin1();
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        if (n > 0 && QByteArray(target, n).startsWith("socket:")) out[fd] = QByteArray(target, n);
    }
#endif
    return out;
}

Timeouts Timeouts::fromSettings() {
    auto seconds = [](const char* key, int fallback) {
        bool ok = false;
        const int value = settingValue(QString::fromLatin1(key)).trimmed().toInt(&ok);
        return ok && value >= 0 ? value : fallback;
    };
    Timeouts t;
    t.connectSeconds = seconds("connect_timeout", t.connectSeconds);
    t.statementSeconds = seconds("statement_timeout", t.statementSeconds);
    t.keepAliveSeconds = seconds("keepalive_seconds", t.keepAliveSeconds);
    return t;
}

}  // namespace platform
