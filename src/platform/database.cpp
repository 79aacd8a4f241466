// The session's connection: opening it, its settings and its trace, and closing it.
#include "platform/database.h"

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <map>

#include "platform/connect_string_p.h"
#include "platform/connection_marks.h"
#include "platform/database_errors_p.h"
#include "platform/database_watchdog_p.h"
#include "platform/files.h"
#include "platform/native_postgres.h"
#include "platform/prepared_reads_p.h"
#include "platform/sqlite_steps_p.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

std::atomic<int> connectionCounter{0};

bool sqliteReadable(const QSqlDatabase& db) {
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) && q.next();
}

// Whether the folder of an SQLite file lets the program create the files a write
// needs beside it (the write-ahead log and its index, or the rollback journal).
bool sqliteFolderWritable(const QString& path) {
    const QFileInfo info(path);
    auto writable = [](const QString& p) {
#ifdef Q_OS_UNIX
        // As the process's effective user, which is who creates the files.
        return ::faccessat(AT_FDCWD, QFile::encodeName(p).constData(), W_OK, AT_EACCESS) == 0;
#else
        return QFileInfo(p).isWritable();
#endif
    };
    return writable(info.absoluteFilePath()) && writable(info.absolutePath());
}

}  // namespace

Database::Database() = default;

Database::~Database() {
    marks_.reset();
    bulkReaders_.clear();
    readers_.clear();
    native_.reset();
    prepared_.reset();
    watchdog_.reset();
    if (connectionName_.isEmpty()) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen()) {
            if (txDepth_ > 0) rollback();
            if (isSqlite()) leaveSqliteFileWhole(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName_);
    forgetOpenDatabaseFile(connectionName_);
}

bool Database::isSqlite() const { return kind_ == QLatin1String("ACCESS"); }

ConnectionMarks& Database::marks() {
    if (!marks_) marks_ = std::make_unique<ConnectionMarks>(*this, sqlitePath_);
    return *marks_;
}

std::unique_ptr<Database> Database::open(const QString& kind, const QString& connectString,
                                         const QString& baseDir,
                                         const QStringList& expectedTables) {
    std::unique_ptr<Database> self(new Database);
    self->kind_ = kind;
    self->timeouts_ = Timeouts::fromSettings();
    self->connectionName_ = QStringLiteral("custo-%1").arg(++connectionCounter);
    const bool sqlite = self->isSqlite();
    QSqlDatabase db = QSqlDatabase::addDatabase(
        sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QODBC"), self->connectionName_);
    bool readOnlyFolder = false;
    QString sqlitePath;
    if (sqlite) {
        sqlitePath = sqlitePathFrom(connectString, baseDir);
        if (sqlitePath.isEmpty() || !QFileInfo(sqlitePath).isFile()) {
            throw DbException(
                {dberr::ConnectionFailed,
                 QStringLiteral("Não foi possível abrir o banco de dados: ") + sqlitePath,
                 QStringLiteral("SQLite"),
                 {}});
        }
        db.setDatabaseName(sqlitePath);
        // Where no file may be made beside the database it is opened for reading:
        // the reads work and a write fails as on a read-only file.
        readOnlyFolder = !sqliteFolderWritable(sqlitePath);
        db.setConnectOptions(readOnlyFolder
                                 ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY")
                                 : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    } else {
        db.setDatabaseName(withKeepAlive(connectString, self->timeouts_.keepAliveSeconds));
        // 0 would wait without limit for a server that does not answer.
        if (self->timeouts_.connectSeconds > 0)
            db.setConnectOptions(
                QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(self->timeouts_.connectSeconds));
    }
    const std::map<int, QByteArray> socketsBefore =
        sqlite ? std::map<int, QByteArray>() : openSockets();
    QElapsedTimer clock;
    clock.start();
    bool opened = db.open();
    if (opened && readOnlyFolder && !sqliteReadable(db)) {
        // A database left in write-ahead-log mode cannot be read from a folder where
        // its index file cannot be made, unless it is taken as unchanging.
        db.close();
        db.setDatabaseName(QUrl::fromLocalFile(sqlitePath).toString() +
                           QStringLiteral("?immutable=1"));
        db.setConnectOptions(
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        opened = db.open() && sqliteReadable(db);
    }
    if (!opened) {
        DbError e = self->errorFrom(db.lastError(), {});
        e.number = dberr::ConnectionFailed;
        const int limit = self->timeouts_.connectSeconds;
        const QString all = db.lastError().text();
        const QString driverText = db.lastError().databaseText().isEmpty()
                                       ? db.lastError().text()
                                       : db.lastError().databaseText();
        if (!sqlite && limit > 0 &&
            (clock.elapsed() >= qint64(limit) * 1000 - 500 ||
             containsAny(all, {"timeout expired", "timed out", "HYT00", "HYT01"})))
            e.description = QStringLiteral(
                                "O servidor de banco de dados não respondeu em %1 ao conectar. "
                                "Verifique a rede e o servidor e tente de novo. (%2)")
                                .arg(durationText(limit), driverText.trimmed());
        throw DbException(e);
    }
    // From here the file is SQLite's: nothing else of the program opens it.
    if (sqlite) noteOpenDatabaseFile(self->connectionName_, sqlitePath);
    if (sqlite && !readOnlyFolder) {
        // SQLite opens any file and learns what it holds at the first read: a file that
        // is no database, or one another process keeps locked, is told here, once,
        // rather than by each step of the start that reads it.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) || !probe.next()) {
            const QSqlError failure = probe.lastError();
            DbError e = self->errorFrom(failure, {});
            const int code = failure.nativeErrorCode().toInt() & 0xff;
            if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
                e.description = QStringLiteral(
                                    "O arquivo %1 não é um banco de dados que o programa possa "
                                    "ler (está danificado ou é de outro tipo). Verifique o "
                                    "arquivo de conexão e o banco de dados.\nMensagem do driver: ")
                                    .arg(QDir::toNativeSeparators(sqlitePath)) +
                                failure.databaseText();
            e.number = dberr::ConnectionFailed;
            throw DbException(e);
        }
    }
    if (sqlite && !expectedTables.isEmpty()) {
        // Another program's file (or an empty one) is left as it was: it is closed
        // before the first write, which would make it a database of this program's mode.
        QStringList present;
        QSqlQuery names(db);
        if (names.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', "
                                      "'view')")))
            while (names.next()) present << names.value(0).toString().toUpper();
        names.finish();
        const bool whole = std::all_of(
            expectedTables.cbegin(), expectedTables.cend(),
            [&present](const QString& table) { return present.contains(table.toUpper()); });
        if (!whole) {
            db.close();
            throw DbException(
                {dberr::ConnectionFailed,
                 QStringLiteral("O arquivo %1 não é um banco de dados deste programa (não tem "
                                "as tabelas dele). Verifique o arquivo de conexão e o banco de "
                                "dados.")
                     .arg(QDir::toNativeSeparators(sqlitePath)),
                 QStringLiteral("SQLite"),
                 {}});
        }
    }
    if (sqlite) {
        QSqlQuery q(db);
        if (!readOnlyFolder) q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        // LIKE compares case as the server databases do.
        q.exec(QStringLiteral("PRAGMA case_sensitive_like=ON"));
    }
    if (sqlite && !readOnlyFolder) self->sqlitePath_ = sqlitePath;
    self->postgres_ = !sqlite && db.driver()->dbmsType() == QSqlDriver::PostgreSQL;
    if (self->postgres_) self->connectString_ = connectString;
    // A server that would wait for a lock forever answers "locked" instead.
    self->setLockTimeout(5000);
    // A statement the server does not finish in time is cancelled by the server.
    const int limit = self->timeouts_.statementSeconds;
    if (self->postgres_ && limit > 0)
        QSqlQuery(db).exec(QStringLiteral("SET statement_timeout = %1").arg(qint64(limit) * 1000));
    // The sockets the connection opened, for a server that no longer answers at all.
    std::vector<int> sockets;
    for (const auto& [fd, target] : openSockets()) {
        const auto before = socketsBefore.find(fd);
        if (before == socketsBefore.end() || before->second != target) sockets.push_back(fd);
    }
    if (!sqlite && limit > 0 && !sockets.empty())
        self->watchdog_ = std::make_unique<Watchdog>(
            std::move(sockets), std::chrono::seconds(limit + std::min(limit, 15)));
    return self;
}

void Database::setLockTimeout(int milliseconds) {
    lockMilliseconds_ = milliseconds;
    if (native_) native_->execute(QStringLiteral("SET lock_timeout = %1").arg(milliseconds));
    for (const auto& reader : readers_)
        if (reader) reader->execute(QStringLiteral("SET lock_timeout = %1").arg(milliseconds));
    setOwnLockWait(milliseconds);
}

void Database::setOwnLockWait(int milliseconds) {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    QSqlQuery q(db);
    if (isSqlite())
        q.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(milliseconds));
    else if (postgres_)
        q.exec(QStringLiteral("SET lock_timeout = %1").arg(milliseconds));
}

Database::BriefLockWait::BriefLockWait(Database& db, int milliseconds) : db_(db) {
    // No wait at all is none to the server (0 waits for ever there).
    db_.setOwnLockWait(std::max(milliseconds, 1));
}

Database::BriefLockWait::~BriefLockWait() { db_.setOwnLockWait(db_.lockMilliseconds_); }

void Database::note(const QString& text) {
    if (watchSent_) watchSent_(text);
    if (!trace_on_) return;
    const std::lock_guard lock(traceMutex_);
    trace_ << text;
}

}  // namespace platform
