#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QSqlError;
class QSqlQuery;

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/database_errors.h"
#include "platform/database_rows.h"
#include "platform/error_numbers.h"

namespace platform {

class NativeConnection;
class ConnectionMarks;
namespace testHooks {
struct StatementTrace;
}

// How long the program waits for the database server. Settings "connect_timeout"
// (seconds to connect, 15), "statement_timeout" (seconds a statement may run on the
// server, 600) and "keepalive_seconds" (idle seconds before the socket is probed,
// 30); 0 turns one off. No normal work comes near them: they end the wait for a
// server that stopped answering, with a message, instead of freezing the program.
// A server process that stops altogether cannot cancel anything itself: a statement
// still unanswered well past the statement time-out (as long again, at most 15 s
// more) has its socket closed by the program, which ends the wait and the session.
struct Timeouts {
    int connectSeconds = 15;
    int statementSeconds = 600;
    int keepAliveSeconds = 30;
    static Timeouts fromSettings();
};

class Database;

// A second connection to the session's SQLite file, for many rows written on a
// thread of their own in a transaction of their own, while the session goes on
// with its own connection (which sees the rows once committed), as
// NativeConnection does on PostgreSQL. Used by one thread at a time; made and
// destroyed on the session's thread. Failures are told as the session's
// connection tells them (3158 for the file locked by another workstation).
class SqliteWriteConnection {
  public:
    ~SqliteWriteConnection();  // rolls back what is not committed
    SqliteWriteConnection(const SqliteWriteConnection&) = delete;
    SqliteWriteConnection& operator=(const SqliteWriteConnection&) = delete;
    void begin();
    void commit();
    void rollback();  // never throws
    // A write run once per row, as Database::executeEachRow runs it; each text is
    // prepared once. Returns the rows affected.
    int executeEachRow(const QString& sql, const std::function<bool(RowValues& row)>& next);
    // Notes the statement as sent, in the session's trace while it is on (on the
    // session's thread).
    void noteSent(const QString& sql);

  private:
    friend class Database;
    SqliteWriteConnection(Database& db, void* handle) : db_(db), handle_(handle) {}
    void run(const char* sql);
    [[noreturn]] void fail(int rc, const QString& sql);
    Database& db_;
    void* handle_;
    std::vector<std::pair<QString, void*>> statements_;
    bool inTransaction_ = false;
};

// A connection of its own for one thread's bulk reads, made while the session's
// connection reads something else: on PostgreSQL the server's own client library
// (NativeConnection), on SQLite a connection to the same file for reading only,
// stepped with the C API. It sees what is committed; it is handed out only while the
// session's connection has no transaction open. Used by one thread at a time; made
// and destroyed on the session's thread. Failures are told as the session's
// connection tells them.
class BulkReader {
  public:
    virtual ~BulkReader() = default;
    // A read, each row handed over as a view of its values (as Database::readEachRow
    // hands them over). `ahead`, when given, may be shown each row a few rows before
    // `each` is (NativeConnection::readEachRow); a reader may leave it out.
    virtual void readEachRow(const QString& sql, const QVariantList& params,
                             const std::function<void(const RowView& row)>& each,
                             const std::function<void(const RowView& row)>& ahead = {}) = 0;
    // The same read where the server sends many rows more cheaply another way
    // (NativeConnection::copyEachRow: every value a text compared with texts).
    virtual void copyEachRow(const QString& sql, const QVariantList& params,
                             const std::function<void(const RowView& row)>& each,
                             const std::function<void(const RowView& row)>& ahead = {}) {
        readEachRow(sql, params, each, ahead);
    }
};

// The one connection of the session. Kind "ACCESS" is an SQLite file (opened for
// reading only where its folder cannot be written); every other kind goes through
// ODBC with the connect string as given, plus psqlODBC's keep-alive keys.
class Database {
  public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // For "ACCESS" the connect string is a file path or "DBQ=path[;...]"; a
    // relative path is taken from baseDir. Throws DbException when it cannot open,
    // and, for "ACCESS", when the file lacks one of `expectedTables` (tables or views,
    // without regard to case): such a file is closed before anything is written to it.
    static std::unique_ptr<Database> open(const QString& kind, const QString& connectString,
                                          const QString& baseDir = {},
                                          const QStringList& expectedTables = {});

    const QString& kind() const { return kind_; }
    bool isSqlite() const;
    bool isPostgres() const { return postgres_; }

    // A read: returns every row. Values bind to "?" placeholders in order.
    RowSet read(const QString& sql, const QVariantList& params = {});
    // The same read, each row handed over as it comes instead of kept: for reads
    // of many rows that the caller turns into its own form.
    void readEach(const QString& sql, const QVariantList& params,
                  const std::function<void(const QVariantList& row)>& each);

    // The same read, each row handed over as a view of the driver's values: for
    // reads of many rows where a QVariant per value would cost more than the rest.
    void readEachRow(const QString& sql, const QVariantList& params,
                     const std::function<void(const RowView& row)>& each);

    // The same view of each row, read on PostgreSQL through the server's own client
    // library (native()) when it can be: for reads of many rows, where a driver call
    // per value is most of what they cost.
    void readEachRowInBulk(const QString& sql, const QVariantList& params,
                           const std::function<void(const RowView& row)>& each);

    // A write: runs in its own transaction unless one is open; returns the rows affected.
    int execute(const QString& sql, const QVariantList& params = {});

    // One write run once per row, prepared once: `next` puts the next row's values
    // (one per "?") into `values`, or returns false when there is none. Runs in its
    // own transaction unless one is open; returns the rows affected. Each row is a
    // call to the driver: for many rows on a local file, not across a network.
    int executeEach(const QString& sql, const std::function<bool(QVariantList& values)>& next);
    // The same, each row's values put straight into `row` (RowValues): for many rows
    // where a QVariant per value costs more than storing it.
    int executeEachRow(const QString& sql, const std::function<bool(RowValues& row)>& next);
    // SQLite: a second connection to the file, for writing many rows on another
    // thread; nullptr elsewhere, or where the file is open for reading only.
    std::unique_ptr<SqliteWriteConnection> sqliteWriteConnection();
    // Further connections for bulk reads on other threads at the same time as this
    // one's (BulkReader): on PostgreSQL nativeReader(index); on SQLite connections of
    // their own to the file, for reading only. nullptr while this connection has a
    // transaction open (they would not see its rows), for SQLite in memory or opened
    // for reading only, and where one cannot be opened. Opened the first time each is
    // asked for, kept as long as this connection.
    BulkReader* bulkReader(int index);

    // Runs a script of statements separated by ";" at line ends (schema, demo data).
    void runScript(const QString& script);

    void begin();
    void commit();
    void rollback();  // never throws
    bool inTransaction() const { return txDepth_ > 0; }

    // A test every transaction of this connection passes once begun, before its first
    // statement (the session's re-check of the user's right to what he is writing):
    // what it throws rolls the transaction back and reaches the caller of begin().
    void setTransactionCheck(std::function<void(Database& db)> check);
    // The test run now, on this connection, by a write that goes through another
    // connection (the range calculation's bulk writer); nothing while unchecked.
    void runTransactionCheck();
    // While one lives, transactions are not tested: the bookkeeping every user does
    // whatever his rights (his record locks, the connection registry).
    class Unchecked {
      public:
        explicit Unchecked(Database& db) : db_(db) { ++db_.unchecked_; }
        ~Unchecked() { --db_.unchecked_; }
        Unchecked(const Unchecked&) = delete;
        Unchecked& operator=(const Unchecked&) = delete;

      private:
        Database& db_;
    };

    // What runs before each statement this connection is asked for, on its own thread
    // (the session's question whether its user may still act, asked once per gesture
    // before the gesture's first statement): what it throws ends the statement before it
    // is sent. The statements the test itself sends pass unasked; so does the
    // bookkeeping of Unchecked scopes.
    void setStatementGate(std::function<void(Database& db)> gate);

    // How long a write waits for another connection's lock before it fails with
    // RecordLocked (3158).
    void setLockTimeout(int milliseconds);
    // While one lives, the statements of this connection (not of the others it opened)
    // wait at most `milliseconds` (at least 1) for another connection's lock: for
    // bookkeeping that is tried again later rather than keep the user waiting. The
    // connection's own wait comes back when it ends.
    class BriefLockWait {
      public:
        BriefLockWait(Database& db, int milliseconds);
        ~BriefLockWait();
        BriefLockWait(const BriefLockWait&) = delete;
        BriefLockWait& operator=(const BriefLockWait&) = delete;

      private:
        Database& db_;
    };

    // Statements the server refused that their callers do not send again on this
    // connection (the server's clock where the server has no such clock): a caller
    // asks refusedBefore first and, after a failure, rememberRefused.
    void rememberRefused(const QString& sql) { refused_.insert(sql); }
    bool refusedBefore(const QString& sql) const { return refused_.contains(sql); }

    // The marks this connection holds while it is open (connection_marks.h): what
    // tells another workstation that this session is still there.
    ConnectionMarks& marks();

    // On PostgreSQL through psqlODBC, the server's own client library on a second
    // connection (native_postgres.h), for reading and writing many rows; nullptr on
    // other servers, while this connection has a transaction open, when it cannot
    // connect, or when the on/off setting "postgres_native" is off (everything then
    // goes through ODBC); a value of it that is no switch counts as off and waits, named,
    // in settingRefusalsToTell (settings.h) to be told once.
    NativeConnection* native();
    // Further connections of the same kind, for reads made at the same time as the
    // native one's on other threads (each connection used by one thread at a time);
    // nullptr whenever native() is. Opened the first time each is asked for.
    NativeConnection* nativeReader(int index);

    // SQLite only: rewrites #MM/DD/YYYY# and #MM/DD/YYYY HH:MM:SS# outside quotes.
    static QString rewriteAccessDateLiterals(const QString& sql);
    // PostgreSQL only: TO_DATE('DDMMYYYY HHMMSS','DDMMYYYY HH24MISS') keeps its time.
    static QString rewriteOracleDateTimeLiterals(const QString& sql);

  private:
    friend class SqliteWriteConnection;
    friend struct testHooks::StatementTrace;  // the tests' trace (test_hooks.cpp)
    Database();

    // database.cpp: the statements sent, in the trace while it is on.
    void note(const QString& text);
    // database_transactions.cpp: the statement gate, before a statement is sent.
    void passGate();

    // database_watchdog_p.h: the wait for a server that stopped answering.
    class Watchdog;
    class ServerWait;

    // sql_dialects.cpp: the statement as this database writes its literals.
    QString prepareText(const QString& sql) const;

    // database_errors.cpp: a driver's failure as the program's error.
    DbError errorFrom(const QSqlError& e, const QString& sql) const;

    // database_statements.cpp: reads and writes through Qt's drivers.
    class PreparedReads;
    // A read, each row handed to `each`; the column names into `columns` if given.
    void readRows(const QString& sql, const QVariantList& params, QStringList* columns,
                  const std::function<void(const QVariantList& row)>& each);
    // A write run once per row in its own transaction unless one is open: `step`
    // runs it through SQLite's C API (false when it cannot be), otherwise Qt's
    // statement is prepared once and `bindNext` binds each row onto it (false when
    // there is none). Returns the rows affected.
    int writeEachRow(const QString& sql,
                     const std::function<bool(const QString& text, int& affected)>& step,
                     const std::function<bool(QSqlQuery& q)>& bindNext);

    // sqlite_steps.cpp: SQLite's statements stepped with the C API.
    // SQLite: the read stepped with the C API; false when it cannot be (Qt's own
    // read is used then).
    bool stepEach(const QString& text, const QVariantList& params,
                  const std::function<void(const QVariantList& row)>& each);
    // The same, each row handed over as SQLite's statement (a sqlite3_stmt) on it.
    bool stepRows(const QString& text, const QVariantList& params,
                  const std::function<void(void* statement)>& each);
    // The failure of a statement stepped through SQLite's C API.
    DbException stepFailure(int rc, const QString& message, const QString& text);
    // SQLite: a write run once per row, stepped with the C API; false when it cannot
    // be (Qt's own statement is used then). Adds the rows affected to `affected`.
    bool stepEachWrite(const QString& text, const std::function<bool(QVariantList& values)>& next,
                       int& affected);
    // The same with the values bound as `next` gives them (executeEachRow).
    bool stepEachRow(const QString& text, const std::function<bool(RowValues& row)>& next,
                     int& affected);

    // database_transactions.cpp
    void rollbackQuietly();

    // bulk_readers.cpp: the connections of their own for bulk reads.
    class SqliteReader;
    class NativeReader;

    // postgres_connections.cpp: PostgreSQL's connections through its own client library.
    std::unique_ptr<NativeConnection> openNative();

    QString kind_;
    Timeouts timeouts_;
    std::unique_ptr<Watchdog> watchdog_;  // over a server connection only
    // A failure told the connection was lost: every later one on it is that loss.
    mutable std::atomic<bool> lost_{false};
    // A read with bound values keeps its prepared statement for the next read of the
    // same text: an inquiry that explodes a structure reads a few statements thousands
    // of times.
    std::unique_ptr<PreparedReads> prepared_;
    QString connectionName_;
    bool postgres_ = false;
    int txDepth_ = 0;
    std::function<void(Database& db)> transactionCheck_;
    int unchecked_ = 0;
    bool checking_ = false;
    std::function<void(Database& db)> statementGate_;
    bool gating_ = false;
    bool trace_on_ = false;  // the statements sent are noted while the tests want them
    QStringList trace_;
    std::function<void(const QString&)> watchSent_;  // the tests see each statement go
    QSet<QString> refused_;
    std::mutex traceMutex_;  // the native connections may trace from other threads
    QString connectString_;
    QString sqlitePath_;  // where a file may be made beside it
    std::unique_ptr<ConnectionMarks> marks_;
    int lockMilliseconds_ = 0;
    // This connection's own wait for a lock, for it alone.
    void setOwnLockWait(int milliseconds);
    bool nativeTried_ = false;
    std::unique_ptr<NativeConnection> native_;
    std::vector<std::unique_ptr<NativeConnection>> readers_;  // null where refused
    std::vector<std::unique_ptr<BulkReader>> bulkReaders_;    // null where refused
};

// Rolls back unless committed: one record's save is one transaction.
class Transaction {
  public:
    explicit Transaction(Database& db) : db_(db) { db_.begin(); }
    ~Transaction() {
        if (!done_) db_.rollback();
    }
    void commit() {
        db_.commit();
        done_ = true;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

  private:
    Database& db_;
    bool done_ = false;
};

}  // namespace platform
