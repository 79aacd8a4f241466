/*
 * Writes files so that a failure leaves the old content in place, and keeps the program from
 * writing over a database it has open. A registry, guarded by a mutex, maps each connection's name
 * to the path and identity of its file; noting and forgetting an open database maintain it. A
 * write first asks refusedWriteTarget, which consults that registry, then fills a temporary file,
 * syncs it and renames it. System errors are turned into the user's wording and thrown as a
 * Failure.
 */
#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <map>

#include "platform/database.h"
#include "platform/hook_points.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>

#endif

namespace platform {

namespace {

// Written in pieces, so that a failure part way is seen where it happens.
constexpr qsizetype kChunk = 64 * 1024;

[[noreturn]] void failFileWrite(const QString& path, const QString& reason) {
    throw Failure(
        {FileWriteFailed, fileWriteFailureText(path, reason), QStringLiteral("custo-orcado"), {}});
}

}  // namespace

namespace {

// A database file as the system knows it, whatever name it is reached by.
struct FileId {
    bool found = false;
    quint64 device = 0;
    quint64 inode = 0;
    // Two files that were not found do not compare equal, else any two missing paths would pass
    // for the same file.
    bool operator==(const FileId& o) const {
        return found && o.found && device == o.device && inode == o.inode;
    }
};

FileId fileId(const QString& path) {
    FileId id;
#ifdef Q_OS_UNIX
    // Only stat: nothing here opens the file.
    struct stat st {};
    // stat follows links, so a link to the database yields the database's own device and inode.
    // Folders and other non-regular files count as not found.
    if (!path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
        S_ISREG(st.st_mode)) {
        id.found = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
    }
#else
    (void)path;
#endif
    return id;
}

struct OpenDatabase {
    QString path;
    FileId id;
};

QMutex openDatabasesMutex;
std::map<QString, OpenDatabase>& openDatabases() {
    static std::map<QString, OpenDatabase> open;
    return open;
}

// The ending each kept file adds to the database's name.
struct KeptEnding {
    KeptFile which;
    const char* ending;
};
// keptFile, keptFiles and isOpenDatabaseFile all read this table, so an ending added here is known
// to all three. The database stays first, the order keptFiles promises.
constexpr KeptEnding kKept[] = {
    {KeptFile::Database, ""},        {KeptFile::Log, "-wal"},     {KeptFile::Index, "-shm"},
    {KeptFile::Journal, "-journal"}, {KeptFile::Marks, "-marks"},
};

}  // namespace

QString keptFile(const QString& database, KeptFile which) {
    for (const KeptEnding& kept : kKept)
        if (kept.which == which) return database + QLatin1String(kept.ending);
    return database;
}

QStringList keptFiles(const QString& database) {
    QStringList files;
    for (const KeptEnding& kept : kKept) files << database + QLatin1String(kept.ending);
    return files;
}

void noteOpenDatabaseFile(const QString& connection, const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Taken before the lock, so that other threads do not wait on the disk. A file that is not
    // there yet gets an identity that matches nothing, which leaves the path to go by.
    const FileId id = fileId(absolute);
    const QMutexLocker lock(&openDatabasesMutex);
    openDatabases()[connection] = {absolute, id};
}

void forgetOpenDatabaseFile(const QString& connection) {
    const QMutexLocker lock(&openDatabasesMutex);
    openDatabases().erase(connection);
}

// Compares by identity, then by path for files that may not exist yet. With /d/a.db open,
// /d/a.db-wal matches by path; if /d/b.db is a link to it, /d/b.db-wal matches because cutting off
// the ending leaves a name with the database's identity.
bool isOpenDatabaseFile(const QString& path) {
    if (path.trimmed().isEmpty()) return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const FileId named = fileId(absolute);
    const QMutexLocker lock(&openDatabasesMutex);
    for (const auto& [connection, open] : openDatabases()) {
        if (named == open.id) return true;
        for (const KeptEnding& kept : kKept) {
            const QLatin1String ending(kept.ending);
            const QString beside = open.path + ending;
            if (absolute == beside || named == fileId(beside)) return true;
            // Beside the database reached by another name, made yet or not.
            if (absolute.endsWith(ending) && fileId(absolute.chopped(ending.size())) == open.id)
                return true;
        }
    }
    return false;
}

QString openDatabaseFileReason() {
    return QStringLiteral("o arquivo é o banco de dados em uso pelo programa");
}

QString fileWriteFailureText(const QString& path, const QString& reason) {
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2")
        .arg(QFileInfo(path).absoluteFilePath(), reason);
}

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

std::optional<QString> refusedWriteTarget(const QString& path) {
    if (path.trimmed().isEmpty()) return QStringLiteral("nome do arquivo não informado");
    if (path.endsWith(u'/') || QFileInfo(path).isDir())
        return QStringLiteral("o nome é de uma pasta");
    // Replacing the database under its open connection would throw away what is written
    // from then on.
    if (isOpenDatabaseFile(path)) return openDatabaseFileReason();
    return std::nullopt;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes,
                         QFileDevice::Permissions permissions) {
    if (const std::optional<QString> refused = refusedWriteTarget(path))
        failFileWrite(path, *refused);

    // No direct-write fallback: writing in place would leave a cut file behind.
    QSaveFile file(path);
    // Cleared first, since a call may fail without setting errno: fileErrorReason then sees 0 and
    // uses the file's own error text instead of a stale number.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        failFileWrite(path, fileErrorReason(errno, file.errorString()));
    // Set while the temporary file is still empty, so no content is written under other
    // permissions.
    if (permissions && !file.setPermissions(permissions))
        failFileWrite(path, fileErrorReason(errno, file.errorString()));

    auto abandon = [&](int error) {
        // The reason is read before cancelling, because cancelWriting and commit may change the
        // file's error text. failFileWrite throws, so abandon does not return and its callers need
        // no return after it.
        const QString reason = fileErrorReason(error, file.errorString());
        file.cancelWriting();
        file.commit();  // only removes the temporary file after a cancel
        failFileWrite(path, reason);
    };
    for (qsizetype done = 0; done < bytes.size(); done += kChunk) {
        // 150000 bytes go out as pieces of 65536, 65536 and 18928. The flush after each one brings
        // a full disk to light at that piece.
        const qsizetype size = std::min(kChunk, bytes.size() - done);
        errno = 0;
        if (hook_points::fileWriteFails()) abandon(ENOSPC);
        if (file.write(bytes.constData() + done, size) != size || !file.flush()) abandon(errno);
    }
    if (bytes.isEmpty() && hook_points::fileWriteFails()) abandon(ENOSPC);
#ifdef Q_OS_UNIX
    // A disk that takes the bytes into its cache may still refuse them at the sync.
    errno = 0;
    if (::fsync(file.handle()) != 0) abandon(errno);
#endif
    errno = 0;
    if (!file.commit()) failFileWrite(path, fileErrorReason(errno, file.errorString()));
}

}  // namespace platform
