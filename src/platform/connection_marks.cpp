#include "platform/connection_marks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QThread>

#include "platform/database.h"
#include "platform/files.h"

namespace platform {

// The file beside an SQLite database, one byte per mark, locked through the open
// file description (not the process): two connections of one program are two holders,
// as two workstations are, and a descriptor closed or a process ended lets its bytes
// go. Before the file is removed its remover holds all of it; a holder whose file is
// found removed under it takes its bytes again in the new one.
class ConnectionMarks::File {
  public:
    explicit File(QString path) : path_(std::move(path)) {}
    ~File() { close(); }

    // Opens the file the first time it is asked: where it cannot be made (a folder
    // that cannot be written) there are no marks.
    bool available() {
#ifdef F_OFD_SETLK
        if (!tried_) {
            tried_ = true;
            usable_ = !path_.isEmpty() && reopen();
        }
        return usable_;
#else
        return false;
#endif
    }

    bool take(quint64 mark) {
#ifdef F_OFD_SETLK
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (!current() && !reopen()) return false;
            const int rc = lock(F_WRLCK, offsetOf(mark), 1);
            if (rc == 0) {
                if (current()) return true;
                // Removed between the check and the lock: the byte of a file no one opens.
                lock(F_UNLCK, offsetOf(mark), 1);
                continue;
            }
            if (!beingRemoved(mark)) return false;
            QThread::msleep(2);
        }
#else
        (void)mark;
#endif
        return false;
    }

    void release(quint64 mark) {
#ifdef F_OFD_SETLK
        if (fd_ >= 0) lock(F_UNLCK, offsetOf(mark), 1);
#else
        (void)mark;
#endif
    }

    // Closes the descriptor, which lets every byte go; the file goes too when no one
    // holds any byte of it.
    void close() {
        if (fd_ < 0) return;
#ifdef F_OFD_SETLK
        if (lock(F_WRLCK, 0, 0) == 0 && current()) ::unlink(QFile::encodeName(path_).constData());
#endif
        ::close(fd_);
        fd_ = -1;
    }

  private:
    static off_t offsetOf(quint64 mark) {
        // Within what a file offset holds, clear of the whole-file lock's start.
        return static_cast<off_t>((mark & 0x3fffffffffffffffULL) | 1ULL);
    }

    int lock(short type, off_t start, off_t length) {
#ifdef F_OFD_SETLK
        struct flock l {};
        l.l_type = type;
        l.l_whence = SEEK_SET;
        l.l_start = start;
        l.l_len = length;
        return ::fcntl(fd_, F_OFD_SETLK, &l);
#else
        (void)type, (void)start, (void)length;
        return -1;
#endif
    }

    // Whether the refusal came from a connection closing, which holds the whole file
    // for a moment before it removes it: worth another try.
    bool beingRemoved(quint64 mark) {
#ifdef F_OFD_SETLK
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = offsetOf(mark);
        l.l_len = 1;
        if (::fcntl(fd_, F_OFD_GETLK, &l) != 0) return false;
        return l.l_type != F_UNLCK && l.l_start == 0 && l.l_len == 0;
#else
        (void)mark;
        return false;
#endif
    }

    // The descriptor is on the file the path names now.
    bool current() const {
        if (fd_ < 0) return false;
        struct stat open {
        }, named{};
        if (::fstat(fd_, &open) != 0 || open.st_nlink == 0) return false;
        if (::stat(QFile::encodeName(path_).constData(), &named) != 0) return false;
        return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
    }

    bool reopen() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        return fd_ >= 0;
    }

    QString path_;
    int fd_ = -1;
    bool tried_ = false;
    bool usable_ = false;
};

ConnectionMarks::ConnectionMarks(Database& db, QString sqlitePath) : db_(db) {
    if (db.isSqlite())
        file_ = std::make_unique<File>(
            sqlitePath.isEmpty() ? QString() : keptFile(sqlitePath, KeptFile::Marks));
}

ConnectionMarks::~ConnectionMarks() = default;

bool ConnectionMarks::available() {
    if (file_) return file_->available();
    return db_.isPostgres();
}

bool ConnectionMarks::take(quint64 mark, const QString& label) {
    if (holds(mark)) return true;
    bool taken = true;
    if (file_ && file_->available()) {
        taken = file_->take(mark);
    } else if (db_.isPostgres()) {
        // The server's own answer, never waited for: taken or held by another session.
        const RowSet r =
            db_.read(QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock(CAST(? AS BIGINT)) "
                                    "THEN 1 ELSE 0 END"),
                     {static_cast<qlonglong>(mark)});
        taken = !r.isEmpty() && r.value(0, 0).toInt() == 1;
    }
    if (taken) held_[mark] = label;
    return taken;
}

void ConnectionMarks::release(quint64 mark) {
    if (!holds(mark)) return;
    held_.erase(mark);
    if (file_ && file_->available()) {
        file_->release(mark);
    } else if (db_.isPostgres()) {
        db_.read(QStringLiteral("SELECT CASE WHEN pg_advisory_unlock(CAST(? AS BIGINT)) "
                                "THEN 1 ELSE 0 END"),
                 {static_cast<qlonglong>(mark)});
    }
}

std::vector<quint64> ConnectionMarks::heldUnder(const QString& label) const {
    std::vector<quint64> out;
    for (const auto& [mark, held] : held_)
        if (held == label) out.push_back(mark);
    return out;
}

}  // namespace platform
