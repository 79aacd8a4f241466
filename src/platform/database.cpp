#include "platform/database.h"

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/connection_marks.h"
#include "platform/native_postgres.h"
#include "platform/settings.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace platform {

Failure::Failure(ErrorInfo e)
    : std::runtime_error(e.description.toStdString()), error_(std::move(e)) {}

RowSet::RowSet(QStringList columns, std::vector<QVariantList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

int RowSet::columnIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant RowSet::value(int row, int column) const {
    if (row < 0 || row >= rowCount())
        throw DbException({dberr::NoCurrentRecord,
                           QStringLiteral("Nenhum registro corrente."),
                           QStringLiteral("DAO.Recordset"),
                           {}});
    if (column < 0 || column >= columnCount())
        throw DbException({dberr::ItemNotFound,
                           QStringLiteral("Item não encontrado nesta coleção."),
                           QStringLiteral("DAO.Fields"),
                           {}});
    return rows_[static_cast<size_t>(row)][column];
}

QVariant RowSet::value(int row, const QString& column) const {
    const int c = columnIndex(column);
    if (c < 0 && row >= 0 && row < rowCount())
        throw DbException({dberr::ItemNotFound,
                           QStringLiteral("Item não encontrado nesta coleção: ") + column,
                           QStringLiteral("DAO.Fields"),
                           {}});
    return value(row, c);
}

QString RowSet::text(int row, const QString& column) const {
    const QVariant v = value(row, column);
    return v.isNull() ? QString() : v.toString();
}

namespace {

std::atomic<int> connectionCounter{0};

bool sqliteReadable(const QSqlDatabase& db) {
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) && q.next();
}

QString sqlitePathFrom(const QString& connectString, const QString& baseDir) {
    QString path = connectString.trimmed();
    static const QRegularExpression dbq(QStringLiteral("(?:^|;)\\s*DBQ\\s*=\\s*([^;]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = dbq.match(path);
    if (m.hasMatch()) path = m.captured(1).trimmed();
    if (!baseDir.isEmpty() && QFileInfo(path).isRelative()) path = QDir(baseDir).filePath(path);
    return path;
}

bool containsAny(const QString& text, std::initializer_list<const char*> needles) {
    for (const char* n : needles)
        if (text.contains(QLatin1String(n), Qt::CaseInsensitive)) return true;
    return false;
}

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

// A duration as the messages give it: "10 min", "90 s".
QString durationText(int seconds) {
    return seconds % 60 == 0 ? QStringLiteral("%1 min").arg(seconds / 60)
                             : QStringLiteral("%1 s").arg(seconds);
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

}  // namespace

// Ends the wait for a server that stopped answering: when a call to the server is
// still running at its deadline, the connection's sockets are shut, so the driver's
// blocked read returns with the connection lost. Runs on a thread of its own, which
// touches nothing but those sockets.
class Database::Watchdog {
  public:
    Watchdog(std::vector<int> sockets, std::chrono::seconds limit)
        : sockets_(std::move(sockets)), limit_(limit), thread_([this] { run(); }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Once the sockets are shut the connection stays dead: there is nothing more to
    // time, and the shutting stays known for every later failure on it.
    // Waits may overlap (connections read from several threads): the time runs
    // from the latest wait begun until the last one ends.
    void arm() {
        {
            const std::lock_guard lock(mutex_);
            ++waits_;
            if (fired_) return;
            deadline_ = std::chrono::steady_clock::now() + limit_;
        }
        wake_.notify_all();
    }
    void disarm() {
        {
            const std::lock_guard lock(mutex_);
            if (waits_ > 0) --waits_;
            if (waits_ == 0) deadline_.reset();
        }
        wake_.notify_all();
    }
    // A call was cut off and the connection shut.
    bool fired() const { return fired_; }
    // Another socket of the session (its second connection), shut with the rest.
    void watch(int socket) {
        const std::lock_guard lock(mutex_);
        if (!fired_) sockets_.push_back(socket);
    }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            if (!deadline_) {
                wake_.wait(lock);
                continue;
            }
            const auto deadline = *deadline_;
            wake_.wait_until(lock, deadline);
            if (quit_ || !deadline_ || *deadline_ != deadline ||
                std::chrono::steady_clock::now() < deadline)
                continue;
            fired_ = true;
            deadline_.reset();
#ifdef Q_OS_UNIX
            for (const int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
#endif
            sockets_.clear();  // the session is over; the numbers may be reused
        }
    }

    std::vector<int> sockets_;
    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    int waits_ = 0;
    bool quit_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;  // last: it starts once the rest is ready
};

// One call to the server, timed by the watchdog.
class Database::ServerWait {
  public:
    explicit ServerWait(const Database& db) : watchdog_(db.watchdog_.get()) {
        if (watchdog_) watchdog_->arm();
    }
    ~ServerWait() {
        if (watchdog_) watchdog_->disarm();
    }
    ServerWait(const ServerWait&) = delete;
    ServerWait& operator=(const ServerWait&) = delete;

  private:
    Watchdog* watchdog_;
};

Database::Database() = default;

// The prepared reads of a connection, by their text. A statement in use (a read
// started while another read of the same text hands over its rows) is not shared: the
// second read prepares one of its own.
class Database::PreparedReads {
  public:
    // Bounded: a program that builds texts with values in them would fill it.
    static constexpr int Limit = 200;

    struct Read {
        QSqlQuery query;
        bool busy = false;
    };

    // The statement of the text ready for its values, or nothing when the preparation
    // failed (its error is in `failed`).
    std::shared_ptr<Read> take(const QSqlDatabase& db, const QString& text, QSqlError& failed) {
        auto found = reads_.find(text);
        if (found != reads_.end() && !found->second->busy) {
            found->second->busy = true;
            return found->second;
        }
        auto read = std::make_shared<Read>(Read{QSqlQuery(db)});
        read->query.setForwardOnly(true);
        read->query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!read->query.prepare(text)) {
            failed = read->query.lastError();
            return nullptr;
        }
        read->busy = true;
        if (found == reads_.end()) {
            if (static_cast<int>(reads_.size()) >= Limit) reads_.clear();
            reads_.emplace(text, read);
        }
        return read;
    }
    // The read is over: its statement is free again, or forgotten after a failure.
    void give(const QString& text, const std::shared_ptr<Read>& read, bool failed) {
        read->query.finish();
        read->busy = false;
        if (!failed) return;
        const auto found = reads_.find(text);
        if (found != reads_.end() && found->second == read) reads_.erase(found);
    }

  private:
    std::unordered_map<QString, std::shared_ptr<Read>> reads_;
};

namespace {
void leaveSqliteFileWhole(const QSqlDatabase& db);
}  // namespace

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
}

bool Database::isSqlite() const { return kind_ == QLatin1String("ACCESS"); }

ConnectionMarks& Database::marks() {
    if (!marks_) marks_ = std::make_unique<ConnectionMarks>(*this, sqlitePath_);
    return *marks_;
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

std::unique_ptr<Database> Database::open(const QString& kind, const QString& connectString,
                                         const QString& baseDir) {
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

QString Database::rewriteAccessDateLiterals(const QString& sql) {
    // Most statements hold no date literal: they are sent as they are.
    if (!sql.contains(u'#')) return sql;
    static const QRegularExpression lit(
        QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})(?: (\\d{2}):(\\d{2}):(\\d{2}))?$"));
    QString out;
    out.reserve(sql.size());
    bool inQuote = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'') inQuote = !inQuote;
        if (!inQuote && c == u'#') {
            const int end = sql.indexOf(u'#', i + 1);
            if (end > i) {
                const auto m = lit.match(sql.mid(i + 1, end - i - 1));
                if (m.hasMatch()) {
                    out += u'\'' + m.captured(3) + u'-' + m.captured(1) + u'-' + m.captured(2);
                    if (!m.captured(4).isEmpty())
                        out += u' ' + m.captured(4) + u':' + m.captured(5) + u':' + m.captured(6);
                    out += u'\'';
                    i = end;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

QString Database::prepareText(const QString& sql) const {
    if (isSqlite()) return rewriteAccessDateLiterals(sql);
    if (postgres_) return rewriteOracleDateTimeLiterals(sql);
    return sql;
}

QString Database::rewriteOracleDateTimeLiterals(const QString& sql) {
    // PostgreSQL's TO_DATE drops the time of day; TO_TIMESTAMP keeps it.
    static const QRegularExpression withTime(
        QStringLiteral("TO_DATE\\(('\\d{8} \\d{6}')\\s*,\\s*'DDMMYYYY HH24MISS'\\)"));
    QString out = sql;
    out.replace(withTime, QStringLiteral("TO_TIMESTAMP(\\1,'DDMMYYYY HH24MISS')"));
    return out;
}

DbError Database::errorFrom(const QSqlError& e, const QString& sql) const {
    DbError out;
    out.statement = sql;
    out.source = isSqlite() ? QStringLiteral("SQLite") : QStringLiteral("ODBC");
    out.description = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    const QString all = e.nativeErrorCode() + u' ' + e.databaseText() + u' ' + e.driverText();
    bool ok = false;
    const int native = e.nativeErrorCode().toInt(&ok);
    // SQLite's primary result code, also when the extended one is given.
    const int sqliteCode = isSqlite() && ok ? (native & 0xff) : -1;
    // The common failures are told in the user's words: what happened, and that the
    // action's transaction was undone.
    auto common = [&out](int number, const QString& what, const QString& advice) {
        out.number = number;
        out.description = what +
                          QStringLiteral("; a operação foi cancelada e nada dela ficou gravado. ") +
                          advice;
    };
    // A failure to reach the server, told in the user's words with the driver's own
    // text below them, for whoever has to look into it.
    const QString driverText = out.description.trimmed();
    auto withDetail = [&out, &driverText](int number, const QString& text) {
        out.number = number;
        out.description = text;
        if (!driverText.isEmpty())
            out.description += QStringLiteral("\nMensagem do driver: ") + driverText;
    };
    // The server's answers to a login it refuses.
    static const QRegularExpression missingRole(QStringLiteral("role \"[^\"]*\" does not exist"));
    static const QRegularExpression missingBase(
        QStringLiteral("database \"[^\"]*\" does not exist"));
    const bool refusedLogin =
        containsAny(all, {"password authentication failed", "authentication failed",
                          "no password supplied", "no pg_hba.conf entry", "28P01"}) ||
        missingRole.match(all).hasMatch();
    const bool missingDatabase = containsAny(all, {"3D000"}) || missingBase.match(all).hasMatch();
    if (watchdog_ && watchdog_->fired()) {
        // Whatever fails on a connection the watchdog shut, the cause is the same.
        out.number = dberr::StatementTimeout;
        out.description = QStringLiteral(
            "O servidor de banco de dados parou de responder; a operação foi cancelada e nada "
            "dela ficou gravado. A conexão foi encerrada: saia do programa e entre de novo.");
    } else if (sqliteCode == 5 || sqliteCode == 6 ||
               containsAny(all, {"database is locked", "lock timeout", "could not obtain lock",
                                 "deadlock detected", "55P03", "40P01"})) {
        common(dberr::RecordLocked,
               QStringLiteral("O banco de dados está bloqueado por outro usuário"),
               QStringLiteral("Tente de novo mais tarde."));
    } else if (containsAny(all, {"57014", "statement timeout", "HYT00"})) {
        out.number = dberr::StatementTimeout;
        out.description = QStringLiteral(
                              "O banco de dados não respondeu em %1 e a operação foi cancelada; "
                              "nada dela ficou gravado. Tente de novo mais tarde.")
                              .arg(durationText(timeouts_.statementSeconds));
    } else if (sqliteCode == 13 ||
               containsAny(all, {"database or disk is full", "No space left on device",
                                 "could not extend file", "53100"})) {
        common(dberr::DiskFull,
               QStringLiteral("O banco de dados não tem mais espaço para gravar (disco cheio)"),
               QStringLiteral("Libere espaço e tente de novo."));
    } else if (sqliteCode == 8 || containsAny(all, {"attempt to write a readonly database",
                                                    "read-only transaction", "25006"})) {
        common(dberr::ReadOnlyDatabase,
               QStringLiteral("O banco de dados está aberto somente para leitura e não aceita "
                              "gravações"),
               QStringLiteral("Verifique as permissões de gravação do banco de dados."));
    } else if (!isSqlite() && refusedLogin) {
        withDetail(dberr::ConnectionFailed,
                   QStringLiteral("O servidor de banco de dados recusou o usuário ou a senha do "
                                  "arquivo de conexão. Verifique-os e entre de novo."));
    } else if (!isSqlite() && missingDatabase) {
        withDetail(dberr::ConnectionFailed,
                   QStringLiteral("O banco de dados informado no arquivo de conexão não existe "
                                  "no servidor. Verifique o nome do banco de dados e entre de "
                                  "novo."));
    } else if (!isSqlite() &&
               containsAny(all,
                           {"Connection refused", "could not connect to server", "No route to host",
                            "Network is unreachable", "could not translate host name",
                            "Name or service not known", "the database system is starting up",
                            "the database system is shutting down", "57P03"})) {
        withDetail(dberr::ConnectionFailed,
                   QStringLiteral("Não foi possível conectar ao servidor de banco de dados: ele "
                                  "não está acessível (desligado, ou o endereço ou a porta do "
                                  "arquivo de conexão estão errados). Verifique o servidor e o "
                                  "arquivo de conexão e entre de novo."));
    } else if (!isSqlite() &&
               containsAny(all, {"server closed the connection", "no connection to the server",
                                 "terminating connection", "connection lost",
                                 "connection has been lost", "could not send data",
                                 "could not receive data", "57P01", "08S01", "08006", "08003",
                                 // psqlODBC's own step before each statement in a
                                 // transaction, which is what fails first once the server
                                 // ended the session.
                                 "internal SAVEPOINT failed"})) {
        withDetail(dberr::ConnectionFailed,
                   QStringLiteral("A conexão com o servidor de banco de dados foi perdida; a "
                                  "operação foi cancelada e nada dela ficou gravado. Saia do "
                                  "programa e entre de novo."));
    } else if (containsAny(all,
                           {"FOREIGN KEY constraint failed", "violates foreign key", "23503"})) {
        out.number = dberr::RelatedRecordsExist;
    } else if (containsAny(all, {"UNIQUE constraint failed", "duplicate key value", "23505"})) {
        out.number = dberr::DuplicateKey;
    } else {
        out.number = ok && native != 0 ? native : dberr::Unclassified;
    }
    return out;
}

RowSet Database::read(const QString& sql, const QVariantList& params) {
    QStringList columns;
    std::vector<QVariantList> rows;
    readRows(sql, params, &columns, [&](const QVariantList& row) { rows.push_back(row); });
    return RowSet(std::move(columns), std::move(rows));
}

void Database::readEach(const QString& sql, const QVariantList& params,
                        const std::function<void(const QVariantList& row)>& each) {
    readRows(sql, params, nullptr, each);
}

namespace {

// The SQLite connection under Qt's driver; nullptr when there is none.
sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// SQLite, as the session's connection closes: the file left whole, no log beside it.
void leaveSqliteFileWhole(const QSqlDatabase& db) {
    sqlite3* handle = sqliteHandle(db);
    if (!handle || sqlite3_db_readonly(handle, "main") != 0) return;
    // The last connection to the file folds the write-ahead log back and leaves the
    // file in the rollback journal's mode: the file alone then holds everything, and
    // a copy of it opens anywhere, also where nothing may be made beside it. With
    // another workstation still on the file this is refused and left to the last one.
    sqlite3_exec(handle, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
}

// Binds the values as Qt's driver binds them; false for a value of another kind
// (Qt's own read then runs the statement).
bool bindAll(sqlite3_stmt* statement, const QVariantList& params) {
    for (int i = 0; i < static_cast<int>(params.size()); ++i) {
        const QVariant& v = params[i];
        int rc;
        if (v.isNull()) {
            rc = sqlite3_bind_null(statement, i + 1);
        } else {
            switch (v.typeId()) {
                case QMetaType::QString: {
                    const QString& t = *static_cast<const QString*>(v.constData());
                    rc = sqlite3_bind_text16(statement, i + 1, t.utf16(),
                                             static_cast<int>(t.size() * sizeof(QChar)),
                                             SQLITE_TRANSIENT);
                    break;
                }
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::Bool:
                    rc = sqlite3_bind_int(statement, i + 1, v.toInt());
                    break;
                case QMetaType::LongLong:
                    rc = sqlite3_bind_int64(statement, i + 1, v.toLongLong());
                    break;
                case QMetaType::Double:
                    rc = sqlite3_bind_double(statement, i + 1, v.toDouble());
                    break;
                default:
                    return false;
            }
        }
        if (rc != SQLITE_OK) return false;
    }
    return true;
}

}  // namespace

// SQLite: the statement stepped with the C API, each row handed over on the
// statement itself.
bool Database::stepRows(const QString& text, const QVariantList& params,
                        const std::function<void(void* statement)>& each) {
    sqlite3* handle = sqliteHandle(QSqlDatabase::database(connectionName_, false));
    if (!handle) return false;
    sqlite3_stmt* statement = nullptr;
    auto fail = [&](int rc) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(statement);
        throw DbException(
            errorFrom(QSqlError(QStringLiteral("Unable to execute statement"), message,
                                QSqlError::StatementError, QString::number(rc)),
                      text));
    };
    const int prepared = sqlite3_prepare16_v2(
        handle, text.utf16(), static_cast<int>(text.size() * sizeof(QChar)), &statement, nullptr);
    if (prepared != SQLITE_OK) fail(prepared);
    if (!bindAll(statement, params)) {
        sqlite3_finalize(statement);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        try {
            each(statement);
        } catch (...) {
            sqlite3_finalize(statement);
            throw;
        }
    }
    if (rc != SQLITE_DONE) fail(rc);
    sqlite3_finalize(statement);
    return true;
}

// Each value taken straight from the row as Qt's driver would give it (whole
// numbers as 64-bit integers, real numbers as doubles, texts, a NULL as a null
// text), without Qt's row buffers.
bool Database::stepEach(const QString& text, const QVariantList& params,
                        const std::function<void(const QVariantList& row)>& each) {
    QVariantList row;
    return stepRows(text, params, [&](void* s) {
        auto* statement = static_cast<sqlite3_stmt*>(s);
        const int count = sqlite3_column_count(statement);
        row.resize(count);
        for (int i = 0; i < count; ++i) {
            switch (sqlite3_column_type(statement, i)) {
                case SQLITE_INTEGER:
                    row[i] = static_cast<qlonglong>(sqlite3_column_int64(statement, i));
                    break;
                case SQLITE_FLOAT:
                    row[i] = sqlite3_column_double(statement, i);
                    break;
                case SQLITE_NULL:
                    row[i] = QVariant(QMetaType::fromType<QString>());
                    break;
                case SQLITE_BLOB:
                    row[i] = QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, i)),
                                        sqlite3_column_bytes(statement, i));
                    break;
                default:
                    row[i] = QString(
                        reinterpret_cast<const QChar*>(sqlite3_column_text16(statement, i)),
                        sqlite3_column_bytes16(statement, i) / static_cast<int>(sizeof(QChar)));
            }
        }
        each(row);
    });
}

namespace {

// A row of SQLite's statement, each value as stepEach's QVariant would give it.
class SqliteRow final : public RowView {
  public:
    explicit SqliteRow(sqlite3_stmt* statement) : s_(statement) {}
    bool isNull(int column) const override {
        return sqlite3_column_type(s_, column) == SQLITE_NULL;
    }
    double number(int column) const override {
        switch (sqlite3_column_type(s_, column)) {
            case SQLITE_INTEGER:
                return static_cast<double>(sqlite3_column_int64(s_, column));
            case SQLITE_FLOAT:
                return sqlite3_column_double(s_, column);
            case SQLITE_NULL:
                return 0.0;
            case SQLITE_BLOB:
                return QVariant(bytes(column).toByteArray()).toDouble();
            default:
                return QString::fromUtf8(bytes(column)).toDouble();
        }
    }
    QByteArrayView utf8(int column) const override {
        switch (sqlite3_column_type(s_, column)) {
            case SQLITE_NULL:
                return {};
            case SQLITE_FLOAT:
                return texts_.of(column, [&] {
                    return QVariant(sqlite3_column_double(s_, column)).toString().toUtf8();
                });
            case SQLITE_BLOB:
                return texts_.of(column, [&] {
                    return QVariant(bytes(column).toByteArray()).toString().toUtf8();
                });
            default:  // a whole number's text is Qt's; SQLite keeps it until the next step
                return bytes(column);
        }
    }

  private:
    QByteArrayView bytes(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
        return {text, sqlite3_column_bytes(s_, column)};
    }
    sqlite3_stmt* s_;
    mutable RowTexts texts_;
};

}  // namespace

void Database::readEachRow(const QString& sql, const QVariantList& params,
                           const std::function<void(const RowView& row)>& each) {
    if (isSqlite()) {
        const QString text = prepareText(sql);
        note(text);
        if (stepRows(text, params, [&](void* statement) {
                each(SqliteRow(static_cast<sqlite3_stmt*>(statement)));
            }))
            return;
        // Qt's own read traces the statement again.
        if (trace_on_) {
            const std::lock_guard lock(traceMutex_);
            trace_.removeLast();
        }
    }
    readRows(sql, params, nullptr, [&](const QVariantList& row) { each(VariantRow(row)); });
}

namespace {

// Prepares the statement once on SQLite's handle and steps it for each row
// `bindNext` binds onto it (it answers SQLITE_OK, a failed bind's code, or -1 when
// there are no more rows), adding the rows each step changes to `affected`. A failure
// finalizes the statement and throws what `errorOf` makes of its code and message.
template <class BindNext, class ErrorOf>
void stepPreparedRows(sqlite3* handle, const QString& text, int& affected, const ErrorOf& errorOf,
                      const BindNext& bindNext) {
    sqlite3_stmt* statement = nullptr;
    auto fail = [&](int rc) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(statement);
        statement = nullptr;
        throw errorOf(rc, message);
    };
    const int prepared = sqlite3_prepare16_v2(
        handle, text.utf16(), static_cast<int>(text.size() * sizeof(QChar)), &statement, nullptr);
    if (prepared != SQLITE_OK) fail(prepared);
    try {
        for (;;) {
            const int bound = bindNext(statement);
            if (bound < 0) break;
            if (bound != SQLITE_OK) fail(bound);
            const int rc = sqlite3_step(statement);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(rc);
            affected += sqlite3_changes(handle);
            sqlite3_reset(statement);
        }
    } catch (...) {
        if (statement) sqlite3_finalize(statement);
        throw;
    }
    sqlite3_finalize(statement);
}

}  // namespace

DbException Database::stepFailure(int rc, const QString& message, const QString& text) {
    return DbException(errorFrom(QSqlError(QStringLiteral("Unable to execute statement"), message,
                                           QSqlError::StatementError, QString::number(rc)),
                                 text));
}

// SQLite: the write stepped with the C API, the statement prepared once and each
// row's values bound straight from them, without Qt's per-row bookkeeping. False
// (nothing done) when there is no handle; a value of a kind it does not bind is
// bound as Qt's driver binds a text.
bool Database::stepEachWrite(const QString& text,
                             const std::function<bool(QVariantList& values)>& next, int& affected) {
    sqlite3* handle = sqliteHandle(QSqlDatabase::database(connectionName_, false));
    if (!handle) return false;
    QVariantList values;
    stepPreparedRows(
        handle, text, affected,
        [&](int rc, const QString& message) { return stepFailure(rc, message, text); },
        [&](sqlite3_stmt* statement) {
            if (!next(values)) return -1;
            if (bindAll(statement, values)) return SQLITE_OK;
            // Another kind of value: each bound as a text.
            for (int i = 0; i < static_cast<int>(values.size()); ++i) {
                const QString t = values[i].toString();
                const int rc = values[i].isNull()
                                   ? sqlite3_bind_null(statement, i + 1)
                                   : sqlite3_bind_text16(statement, i + 1, t.utf16(),
                                                         static_cast<int>(t.size() * sizeof(QChar)),
                                                         SQLITE_TRANSIENT);
                if (rc != SQLITE_OK) return rc;
            }
            return SQLITE_OK;
        });
    return true;
}

namespace {

// A row's values bound straight onto SQLite's statement; a failed bind is kept
// and reported before the row is stepped.
class SqliteRowValues final : public RowValues {
  public:
    explicit SqliteRowValues(sqlite3_stmt* statement) : s_(statement) {}
    void text(int column, QByteArrayView utf8) override {
        keep(sqlite3_bind_text(s_, column + 1, utf8.data() ? utf8.data() : "",
                               static_cast<int>(utf8.size()), SQLITE_STATIC));
    }
    void number(int column, double value) override {
        keep(sqlite3_bind_double(s_, column + 1, value));
    }
    void null(int column) override { keep(sqlite3_bind_null(s_, column + 1)); }
    int rc = SQLITE_OK;

  private:
    void keep(int result) {
        if (rc == SQLITE_OK) rc = result;
    }
    sqlite3_stmt* s_;
};

// A row's values gathered as Qt's drivers take them.
class VariantRowValues final : public RowValues {
  public:
    void text(int column, QByteArrayView utf8) override { at(column) = QString::fromUtf8(utf8); }
    void number(int column, double value) override { at(column) = value; }
    void null(int column) override { at(column) = QVariant(QMetaType::fromType<QString>()); }
    QVariantList values;

  private:
    QVariant& at(int column) {
        while (values.size() <= column) values.append(QVariant());
        return values[column];
    }
};

}  // namespace

bool Database::stepEachRow(const QString& text, const std::function<bool(RowValues& row)>& next,
                           int& affected) {
    sqlite3* handle = sqliteHandle(QSqlDatabase::database(connectionName_, false));
    if (!handle) return false;
    std::optional<SqliteRowValues> row;
    stepPreparedRows(
        handle, text, affected,
        [&](int rc, const QString& message) { return stepFailure(rc, message, text); },
        [&](sqlite3_stmt* statement) {
            if (!row) row.emplace(statement);
            if (!next(*row)) return -1;
            return row->rc;
        });
    return true;
}

void Database::readRows(const QString& sql, const QVariantList& params, QStringList* columns,
                        const std::function<void(const QVariantList& row)>& each) {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    const QString text = prepareText(sql);
    note(text);
    if (!columns && isSqlite() && stepEach(text, params, each)) return;
    // On PostgreSQL a failed statement spoils the whole open transaction; a read
    // that fails (a probe such as the clock query) must not take the write with it.
    const ServerWait wait(*this);
    const bool guard = postgres_ && txDepth_ > 0;
    if (guard) QSqlQuery(db).exec(QStringLiteral("SAVEPOINT custo_read"));
    // A read without values runs once as it is; one with values on its prepared
    // statement, kept for the next read of the same text.
    std::optional<QSqlQuery> plain;
    std::shared_ptr<PreparedReads::Read> prepared;
    QSqlError failure;
    bool ok;
    if (params.isEmpty()) {
        plain.emplace(db);
        plain->setForwardOnly(true);
        plain->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        ok = plain->exec(text);
        if (!ok) failure = plain->lastError();
    } else {
        if (!prepared_) prepared_ = std::make_unique<PreparedReads>();
        prepared = prepared_->take(db, text, failure);
        ok = prepared != nullptr;
        if (ok) {
            for (int i = 0; i < static_cast<int>(params.size()); ++i)
                prepared->query.bindValue(i, params[i]);
            ok = prepared->query.exec();
            if (!ok) failure = prepared->query.lastError();
        }
    }
    QSqlQuery& q = prepared ? prepared->query : *plain;
    // The statement is given back however the read ends.
    struct GiveBack {
        PreparedReads* reads;
        const QString& text;
        std::shared_ptr<PreparedReads::Read>& read;
        bool failed = true;
        ~GiveBack() {
            if (reads && read) reads->give(text, read, failed);
        }
    } giveBack{prepared_.get(), text, prepared};
    if (!ok) {
        const DbError e = errorFrom(failure, text);
        if (guard) QSqlQuery(db).exec(QStringLiteral("ROLLBACK TO SAVEPOINT custo_read"));
        throw DbException(e);
    }
    if (guard) QSqlQuery(db).exec(QStringLiteral("RELEASE SAVEPOINT custo_read"));
    const QSqlRecord rec = q.record();
    if (columns)
        for (int i = 0; i < rec.count(); ++i) *columns << rec.fieldName(i);
    const int count = rec.count();
    QVariantList row(count);
    while (q.next()) {
        for (int i = 0; i < count; ++i) row[i] = q.value(i);
        each(row);
    }
    if (q.lastError().isValid()) throw DbException(errorFrom(q.lastError(), text));
    giveBack.failed = false;
}

namespace {

// A write in a transaction of its own when none is open: committed after it, rolled
// back when it fails. Inside the caller's transaction it only runs: the caller ends it.
template <class Write>
int InOwnTransaction(Database& database, const Write& write) {
    if (database.inTransaction()) return write();
    database.begin();
    try {
        const int affected = write();
        database.commit();
        return affected;
    } catch (...) {
        database.rollback();
        throw;
    }
}

}  // namespace

int Database::execute(const QString& sql, const QVariantList& params) {
    return InOwnTransaction(*this, [&] {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        const QString text = prepareText(sql);
        note(text);
        const ServerWait wait(*this);
        QSqlQuery q(db);
        bool ok;
        if (params.isEmpty()) {
            ok = q.exec(text);
        } else {
            ok = q.prepare(text);
            if (ok) {
                for (const QVariant& p : params) q.addBindValue(p);
                ok = q.exec();
            }
        }
        if (!ok) throw DbException(errorFrom(q.lastError(), text));
        return q.numRowsAffected();
    });
}

int Database::writeEachRow(const QString& sql,
                           const std::function<bool(const QString& text, int& affected)>& step,
                           const std::function<bool(QSqlQuery& q)>& bindNext) {
    return InOwnTransaction(*this, [&] {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        const QString text = prepareText(sql);
        note(text);
        const ServerWait wait(*this);
        int affected = 0;
        if (!(isSqlite() && step(text, affected))) {
            QSqlQuery q(db);
            if (!q.prepare(text)) throw DbException(errorFrom(q.lastError(), text));
            while (bindNext(q)) {
                if (!q.exec()) throw DbException(errorFrom(q.lastError(), text));
                affected += q.numRowsAffected();
            }
        }
        return affected;
    });
}

int Database::executeEach(const QString& sql,
                          const std::function<bool(QVariantList& values)>& next) {
    QVariantList values;
    return writeEachRow(
        sql,
        [&](const QString& text, int& affected) { return stepEachWrite(text, next, affected); },
        [&](QSqlQuery& q) {
            if (!next(values)) return false;
            for (qsizetype i = 0; i < values.size(); ++i)
                q.bindValue(static_cast<int>(i), values[i]);
            return true;
        });
}

std::unique_ptr<SqliteWriteConnection> Database::sqliteWriteConnection() {
    if (!isSqlite()) return nullptr;
    sqlite3* session = sqliteHandle(QSqlDatabase::database(connectionName_, false));
    if (!session || sqlite3_db_readonly(session, "main") != 0) return nullptr;
    const char* file = sqlite3_db_filename(session, "main");
    if (!file || !*file) return nullptr;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(file, &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(handle);
        return nullptr;
    }
    // As the session's connection: the same wait for a lock, the same checks.
    sqlite3_busy_timeout(handle, lockMilliseconds_ > 0 ? lockMilliseconds_ : 5000);
    sqlite3_exec(handle, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr);
    return std::unique_ptr<SqliteWriteConnection>(new SqliteWriteConnection(*this, handle));
}

// SQLite: a connection of its own to the session's file, for reading only, each
// read stepped with the C API as the session's readEachRow steps it.
class Database::SqliteReader final : public BulkReader {
  public:
    SqliteReader(Database& db, sqlite3* handle) : db_(db), handle_(handle) {}
    ~SqliteReader() override { sqlite3_close(handle_); }
    void readEachRow(const QString& sql, const QVariantList& params,
                     const std::function<void(const RowView& row)>& each,
                     const std::function<void(const RowView& row)>&) override {
        const QString text = db_.prepareText(sql);
        db_.note(text);
        sqlite3_stmt* statement = nullptr;
        auto fail = [&](int rc) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(handle_));
            sqlite3_finalize(statement);
            throw DbException(
                db_.errorFrom(QSqlError(QStringLiteral("Unable to execute statement"), message,
                                        QSqlError::StatementError, QString::number(rc)),
                              text));
        };
        const int prepared = sqlite3_prepare16_v2(handle_, text.utf16(),
                                                  static_cast<int>(text.size() * sizeof(QChar)),
                                                  &statement, nullptr);
        if (prepared != SQLITE_OK) fail(prepared);
        if (!bindAll(statement, params)) fail(SQLITE_MISMATCH);
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            try {
                each(SqliteRow(statement));
            } catch (...) {
                sqlite3_finalize(statement);
                throw;
            }
        }
        if (rc != SQLITE_DONE) fail(rc);
        sqlite3_finalize(statement);
    }

  private:
    Database& db_;
    sqlite3* handle_;
};

// PostgreSQL: the reads of nativeReader's connection.
class Database::NativeReader final : public BulkReader {
  public:
    explicit NativeReader(NativeConnection& c) : c_(c) {}
    void readEachRow(const QString& sql, const QVariantList& params,
                     const std::function<void(const RowView& row)>& each,
                     const std::function<void(const RowView& row)>& ahead) override {
        c_.readEachRow(sql, params, each, ahead);
    }
    void copyEachRow(const QString& sql, const QVariantList& params,
                     const std::function<void(const RowView& row)>& each,
                     const std::function<void(const RowView& row)>& ahead) override {
        c_.copyEachRow(sql, params, each, ahead);
    }

  private:
    NativeConnection& c_;
};

BulkReader* Database::bulkReader(int index) {
    if (index < 0 || txDepth_ > 0) return nullptr;
    const auto at = static_cast<size_t>(index);
    if (postgres_) {
        NativeConnection* c = nativeReader(index);
        if (!c) return nullptr;
        if (bulkReaders_.size() <= at) bulkReaders_.resize(at + 1);
        if (!bulkReaders_[at]) bulkReaders_[at] = std::make_unique<NativeReader>(*c);
        return bulkReaders_[at].get();
    }
    if (!isSqlite()) return nullptr;
    sqlite3* session = sqliteHandle(QSqlDatabase::database(connectionName_, false));
    // A transaction opened on the session's connection: its rows are seen there only.
    if (!session || !sqlite3_get_autocommit(session) || sqlite3_db_readonly(session, "main") != 0)
        return nullptr;
    const char* file = sqlite3_db_filename(session, "main");
    if (!file || !*file) return nullptr;  // a database in memory is the session's alone
    while (bulkReaders_.size() <= at) {
        sqlite3* handle = nullptr;
        if (sqlite3_open_v2(file, &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            sqlite3_close(handle);
            bulkReaders_.push_back(nullptr);
            continue;
        }
        // As the session's connection: the same wait for a lock, the same comparisons.
        sqlite3_busy_timeout(handle, lockMilliseconds_ > 0 ? lockMilliseconds_ : 5000);
        sqlite3_exec(handle, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
        sqlite3_exec(handle, "PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr);
        bulkReaders_.push_back(std::make_unique<SqliteReader>(*this, handle));
    }
    return bulkReaders_[at].get();
}

SqliteWriteConnection::~SqliteWriteConnection() {
    rollback();
    for (auto& [text, statement] : statements_)
        sqlite3_finalize(static_cast<sqlite3_stmt*>(statement));
    sqlite3_close(static_cast<sqlite3*>(handle_));
}

void SqliteWriteConnection::fail(int rc, const QString& sql) {
    const QString message = QString::fromUtf8(sqlite3_errmsg(static_cast<sqlite3*>(handle_)));
    throw DbException(
        db_.errorFrom(QSqlError(QStringLiteral("Unable to execute statement"), message,
                                QSqlError::StatementError, QString::number(rc)),
                      sql));
}

void SqliteWriteConnection::run(const char* sql) {
    const int rc = sqlite3_exec(static_cast<sqlite3*>(handle_), sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, QLatin1String(sql));
}

void SqliteWriteConnection::begin() {
    run("BEGIN");
    inTransaction_ = true;
}

void SqliteWriteConnection::commit() {
    run("COMMIT");
    inTransaction_ = false;
}

void SqliteWriteConnection::rollback() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    sqlite3_exec(static_cast<sqlite3*>(handle_), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteWriteConnection::noteSent(const QString& sql) {
    if (db_.trace_on_) db_.note(db_.prepareText(sql));
}

int SqliteWriteConnection::executeEachRow(const QString& sql,
                                          const std::function<bool(RowValues& row)>& next) {
    auto* handle = static_cast<sqlite3*>(handle_);
    sqlite3_stmt* statement = nullptr;
    for (const auto& [text, prepared] : statements_)
        if (text == sql) statement = static_cast<sqlite3_stmt*>(prepared);
    const QString text = db_.prepareText(sql);
    if (!statement) {
        const int rc = sqlite3_prepare16_v2(handle, text.utf16(),
                                            static_cast<int>(text.size() * sizeof(QChar)),
                                            &statement, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(statement);
            fail(rc, text);
        }
        statements_.emplace_back(sql, statement);
    }
    int affected = 0;
    try {
        SqliteRowValues row(statement);
        while (next(row)) {
            if (row.rc != SQLITE_OK) fail(row.rc, text);
            const int rc = sqlite3_step(statement);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(rc, text);
            affected += sqlite3_changes(handle);
            sqlite3_reset(statement);
        }
    } catch (...) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        throw;
    }
    sqlite3_clear_bindings(statement);
    return affected;
}

int Database::executeEachRow(const QString& sql, const std::function<bool(RowValues& row)>& next) {
    VariantRowValues row;
    return writeEachRow(
        sql, [&](const QString& text, int& affected) { return stepEachRow(text, next, affected); },
        [&](QSqlQuery& q) {
            if (!next(row)) return false;
            for (qsizetype i = 0; i < row.values.size(); ++i)
                q.bindValue(static_cast<int>(i), row.values[i]);
            return true;
        });
}

void Database::runScript(const QString& script) {
    QStringList statements;
    QString current;
    for (const QString& rawLine : script.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--"))) continue;
        current += rawLine + u'\n';
        if (line.endsWith(u';')) {
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) statements << current.trimmed();
    Transaction tx(*this);
    for (const QString& s : statements) execute(s);
    tx.commit();
}

void Database::begin() {
    if (txDepth_++ > 0) return;
    const ServerWait wait(*this);
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    bool ok;
    QSqlError err;
    if (isSqlite()) {
        QSqlQuery q(db);
        ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        err = q.lastError();
    } else {
        ok = db.transaction();
        err = db.lastError();
    }
    if (!ok) {
        txDepth_ = 0;
        throw DbException(errorFrom(err, QStringLiteral("BEGIN")));
    }
    try {
        runTransactionCheck();
    } catch (...) {
        rollback();
        throw;
    }
}

void Database::setTransactionCheck(std::function<void(Database& db)> check) {
    transactionCheck_ = std::move(check);
}

void Database::runTransactionCheck() {
    if (!transactionCheck_ || unchecked_ > 0 || checking_) return;
    // The test's own reads never test again.
    checking_ = true;
    try {
        transactionCheck_(*this);
    } catch (...) {
        checking_ = false;
        throw;
    }
    checking_ = false;
}

void Database::commit() {
    if (txDepth_ == 0)
        throw DbException({dberr::NoTransaction,
                           QStringLiteral("Commit sem transação."),
                           QStringLiteral("DAO.Workspace"),
                           {}});
    if (--txDepth_ > 0) return;
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    bool ok;
    QSqlError err;
    {
        const ServerWait wait(*this);
        if (isSqlite()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("COMMIT"));
            err = q.lastError();
        } else {
            ok = db.commit();
            err = db.lastError();
        }
    }
    if (!ok) {
        rollbackQuietly();
        throw DbException(errorFrom(err, QStringLiteral("COMMIT")));
    }
}

void Database::rollback() {
    if (txDepth_ == 0) return;
    txDepth_ = 0;
    rollbackQuietly();
}

void Database::rollbackQuietly() {
    const ServerWait wait(*this);
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (isSqlite()) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        db.rollback();
    }
}

void Database::setLockTimeout(int milliseconds) {
    lockMilliseconds_ = milliseconds;
    if (native_) native_->execute(QStringLiteral("SET lock_timeout = %1").arg(milliseconds));
    for (const auto& reader : readers_)
        if (reader) reader->execute(QStringLiteral("SET lock_timeout = %1").arg(milliseconds));
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    QSqlQuery q(db);
    if (isSqlite())
        q.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(milliseconds));
    else if (postgres_)
        q.exec(QStringLiteral("SET lock_timeout = %1").arg(milliseconds));
}

void Database::setTraceEnabled(bool on) {
    trace_on_ = on;
    trace_.clear();
}

void Database::readEachRowInBulk(const QString& sql, const QVariantList& params,
                                 const std::function<void(const RowView& row)>& each) {
    if (NativeConnection* direct = native())
        direct->readEachRow(sql, params, each);
    else
        readEachRow(sql, params, each);
}

void Database::note(const QString& text) {
    if (!trace_on_) return;
    const std::lock_guard lock(traceMutex_);
    trace_ << text;
}

std::unique_ptr<NativeConnection> Database::openNative() {
    std::unique_ptr<NativeConnection> c =
        NativeConnection::open(connectString_, timeouts_, lockMilliseconds_);
    if (!c) return c;
    c->setErrorSource([this](const QString& sqlState, const QString& message, const QString& sql) {
        return errorFrom(QSqlError(QString(), message, QSqlError::StatementError, sqlState), sql);
    });
    c->setTrace([this](const QString& sql) { note(sql); });
    // A server that stops answering is given up on every connection at once.
    if (watchdog_) {
        watchdog_->watch(c->socket());
        c->setWatch([this] { watchdog_->arm(); }, [this] { watchdog_->disarm(); });
    }
    return c;
}

NativeConnection* Database::native() {
    if (!postgres_ || txDepth_ > 0) return nullptr;
    if (!switchOn(QStringLiteral("postgres_native"), true)) return nullptr;
    if (!nativeTried_) {
        nativeTried_ = true;
        native_ = openNative();
    }
    return native_.get();
}

NativeConnection* Database::nativeReader(int index) {
    if (index < 0) return nullptr;
    const size_t wanted = static_cast<size_t>(index) + 1;
    // The connections missing are opened together, the session's own with them when it
    // is the first asked for: each waits for the server to start a process and check
    // the password.
    std::vector<std::future<std::unique_ptr<NativeConnection>>> opening;
    if (postgres_ && txDepth_ == 0 && readers_.size() < wanted &&
        switchOn(QStringLiteral("postgres_native"), true))
        for (size_t i = readers_.size(); i < wanted; ++i)
            opening.push_back(std::async(std::launch::async, [this] { return openNative(); }));
    NativeConnection* session = native();
    for (auto& opened : opening) {
        std::unique_ptr<NativeConnection> reader = opened.get();
        if (session) readers_.push_back(std::move(reader));
    }
    if (!session) return nullptr;
    while (readers_.size() < wanted) readers_.push_back(openNative());
    return readers_[static_cast<size_t>(index)].get();
}

}  // namespace platform
