#include "platform/files.h"

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>

#include "platform/database.h"
#include "platform/test_hooks.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#endif

namespace platform {

namespace {

// Written in pieces, so that a failure part way is seen where it happens.
constexpr qsizetype kChunk = 64 * 1024;

// Set by the test hooks: 0: none; otherwise the count of writes left until it fails.
int failingWrite = 0;

// True when the test hooks say this write fails.
bool injectedFailure() {
    if (failingWrite <= 0) return false;
    return --failingWrite == 0;
}

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw Failure({FileWriteFailed,
                   QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                       .arg(QFileInfo(path).absoluteFilePath(), reason),
                   QStringLiteral("custo-orcado"),
                   {}});
}

}  // namespace

bool heldOpenByProgram(const QString& path) {
#ifdef Q_OS_LINUX
    if (path.trimmed().isEmpty()) return false;
    // The files SQLite keeps beside a database it has open, whether they exist yet or not.
    for (const QLatin1String beside :
         {QLatin1String("-wal"), QLatin1String("-shm"), QLatin1String("-journal")}) {
        if (path.endsWith(beside) && heldOpenByProgram(path.chopped(beside.size()))) return true;
    }
    struct stat named {};
    if (::stat(QFile::encodeName(path).constData(), &named) != 0 || !S_ISREG(named.st_mode))
        return false;
    // Compared by device and inode with every descriptor of the process: only stat, so
    // nothing here opens the file.
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& fd : fds) {
        struct stat open {};
        const QByteArray link = "/proc/self/fd/" + fd.toLatin1();
        if (::stat(link.constData(), &open) == 0 && S_ISREG(open.st_mode) &&
            open.st_dev == named.st_dev && open.st_ino == named.st_ino)
            return true;
    }
#else
    (void)path;
#endif
    return false;
}

void testHooks::failNthFileWrite(int n) { failingWrite = std::max(n, 0); }

QString fileErrorReason(int systemError, const QString& fallback) {
    switch (systemError) {
        case ENOSPC:
            return QStringLiteral("não há espaço livre no disco");
#ifdef EDQUOT
        case EDQUOT:
            return QStringLiteral("a cota de disco do usuário se esgotou");
#endif
        case EACCES:
        case EPERM:
            return QStringLiteral("permissão negada");
        case EROFS:
            return QStringLiteral("o disco é somente leitura");
        case ENOENT:
            return QStringLiteral("a pasta não existe");
        case EIO:
            return QStringLiteral("erro de entrada/saída no disco");
        default:
            return fallback.isEmpty() ? QStringLiteral("erro desconhecido") : fallback;
    }
}

void writeFileAtomically(const QString& path, const QByteArray& bytes,
                         QFileDevice::Permissions permissions) {
    if (path.trimmed().isEmpty()) fail(path, QStringLiteral("nome do arquivo não informado"));
    if (QFileInfo(path).isDir()) fail(path, QStringLiteral("o nome é de uma pasta"));
    // Replacing the database under its open connection would throw away what is written
    // from then on.
    if (heldOpenByProgram(path))
        fail(path, QStringLiteral("o arquivo está em uso pelo próprio programa"));

    // No direct-write fallback: writing in place would leave a cut file behind.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) fail(path, fileErrorReason(errno, file.errorString()));
    if (permissions && !file.setPermissions(permissions))
        fail(path, fileErrorReason(errno, file.errorString()));

    auto abandon = [&](int error) {
        const QString reason = fileErrorReason(error, file.errorString());
        file.cancelWriting();
        file.commit();  // only removes the temporary file after a cancel
        fail(path, reason);
    };
    for (qsizetype done = 0; done < bytes.size(); done += kChunk) {
        const qsizetype size = std::min(kChunk, bytes.size() - done);
        errno = 0;
        if (injectedFailure()) abandon(ENOSPC);
        if (file.write(bytes.constData() + done, size) != size || !file.flush()) abandon(errno);
    }
    if (bytes.isEmpty() && injectedFailure()) abandon(ENOSPC);
#ifdef Q_OS_UNIX
    // A disk that takes the bytes into its cache may still refuse them at the sync.
    errno = 0;
    if (::fsync(file.handle()) != 0) abandon(errno);
#endif
    errno = 0;
    if (!file.commit()) fail(path, fileErrorReason(errno, file.errorString()));
}

}  // namespace platform
