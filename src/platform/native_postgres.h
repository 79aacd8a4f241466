#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/database.h"

namespace platform {

// A second connection to a PostgreSQL server through the server's own client
// library (libpq), for what ODBC makes slow: reading many rows (every value a call
// to the driver there) and writing many (COPY). Opened from the session's ODBC
// connect string when its driver is psqlODBC (Driver={PostgreSQL ...}), with the
// same server, port, database, user and password, time-outs and lock wait.
//
// It is a connection of its own: what it writes is seen by the session's
// connection once committed, and the other way round. Database::native() hands it
// out only while the session's connection has no transaction open, so the two
// never hold locks against each other and never read different uncommitted states;
// a caller runs a whole unit of work (a read, or a write and its transaction) on it.
class NativeConnection {
  public:
    ~NativeConnection();
    NativeConnection(const NativeConnection&) = delete;
    NativeConnection& operator=(const NativeConnection&) = delete;

    // Whether the program was built with the client library.
    static bool available();
    // The libpq keywords and values the ODBC connect string names (host, port,
    // dbname, user, password, sslmode); empty when it names no PostgreSQL driver.
    static QList<std::pair<QByteArray, QByteArray>> parameters(const QString& odbcConnectString);
    // Connects; nullptr when the connect string names no PostgreSQL driver, the
    // library is missing or the server refuses (the caller then stays on ODBC).
    static std::unique_ptr<NativeConnection> open(const QString& odbcConnectString,
                                                  const Timeouts& timeouts, int lockMilliseconds);

    // A read: every row handed to `each` as it comes (fetched in blocks), nulls as
    // null values, numbers as doubles, everything else as text; the column names
    // into `columns` when given. Values bind to "?" placeholders in order.
    void readEach(const QString& sql, const QVariantList& params, QStringList* columns,
                  const std::function<void(const QVariantList& row)>& each);

    // The same read, each row handed over as a view of the values as libpq gives
    // them (each converted only when asked for, as readEach would convert it).
    // `ahead`, when given, is shown each row a few rows before `each` is (within a
    // block), so that the caller may ask for what it will look up to be brought near.
    void readEachRow(const QString& sql, const QVariantList& params,
                     const std::function<void(const RowView& row)>& each,
                     const std::function<void(const RowView& row)>& ahead = {});

    // The same read through COPY ... TO STDOUT, which costs the server less per row
    // than a cursor's blocks: for reads of many rows. COPY binds no values: each is
    // handed over as a setting of the read's transaction, its "?" read as that
    // setting's text, so every value must be a text compared with texts (any other
    // value, or none, reads through readEachRow).
    void copyEachRow(const QString& sql, const QVariantList& params,
                     const std::function<void(const RowView& row)>& each,
                     const std::function<void(const RowView& row)>& ahead = {});

    // The same read planned for all of its rows, as the statement alone is planned: a
    // cursor is otherwise planned for its first rows, which can cost far more in all
    // (and leaves rows the statement does not order in another order). Runs in a
    // transaction of its own unless one is open (whose rest is then planned so too).
    void readEachRowWhole(const QString& sql, const QVariantList& params,
                          const std::function<void(const RowView& row)>& each);

    // A statement with bound values; returns the rows affected.
    int execute(const QString& sql, const QVariantList& params = {});
    // COPY table (columns) FROM STDIN: `next` fills one row's values (one per
    // column; a null value is NULL) or returns false when there is none.
    long copyIn(const QString& table, const QStringList& columns,
                const std::function<bool(QVariantList& values)>& next);
    // The same with each row written by the caller in COPY's text form: `next`
    // appends one row (its values separated by tabs, escaped as appendCopyText does,
    // ended by a line end) to `data`, or returns false when there is none.
    long copyRows(const QString& table, const QStringList& columns,
                  const std::function<bool(QByteArray& data)>& next);
    // copyRows within the open transaction, under a savepoint: when the server
    // refuses a row because its key is in the table already, the rows copied are
    // undone, the transaction goes on as it was, and false is returned. Any other
    // refusal is thrown as copyRows throws it.
    bool copyRowsUnlessKeyTaken(const QString& table, const QStringList& columns,
                                const std::function<bool(QByteArray& data)>& next);
    // A text as a value of COPY's text form (backslash, tab and line ends escaped).
    static void appendCopyText(QByteArray& data, QByteArrayView text);

    void begin();
    void commit();
    void rollback();  // never throws

    // Failures as the session's connection reports them (3158 for a lock, ...).
    void setErrorSource(
        std::function<DbError(const QString& sqlState, const QString& message, const QString& sql)>
            describe) {
        describe_ = std::move(describe);
    }
    // The statements sent, into the session's trace while it is on.
    void setTrace(std::function<void(const QString&)> trace) { trace_ = std::move(trace); }
    // Called around every wait for the server: the session's watchdog, which shuts
    // this connection's socket (socket()) with the other's when a wait runs too long.
    void setWatch(std::function<void()> arm, std::function<void()> disarm) {
        arm_ = std::move(arm);
        disarm_ = std::move(disarm);
    }
    int socket() const;
    // The server process that serves this connection.
    int backendPid() const;

  private:
    struct Handle;
    NativeConnection() = default;
    // The read's rows a block at a time, each block a PGresult.
    void readBlocks(const QString& sql, const QVariantList& params,
                    const std::function<void(const void* result)>& block);
    [[noreturn]] void fail(const QString& sql, const void* result = nullptr);
    // The types of the statement's columns: whether each is a number.
    std::vector<char> numberColumns(const QByteArray& sql);
    // Ends a COPY given up half-way (the server asked to stop, what it sent read),
    // the connection ready for the next statement.
    void abandonCopy();
    // A COPY; a refusal of SQLSTATE `tolerated` (when given) sets `refused` instead
    // of being thrown, the connection ready for the next statement.
    void sendCopy(const QString& table, const QStringList& columns,
                  const std::function<bool(QByteArray& data)>& next, long& rows, bool& refused,
                  const char* tolerated = nullptr);
    void note(const QString& sql) const {
        if (trace_) trace_(sql);
    }
    std::unique_ptr<Handle> handle_;
    bool inTransaction_ = false;
    long cursors_ = 0;
    std::function<DbError(const QString&, const QString&, const QString&)> describe_;
    std::function<void(const QString&)> trace_;
    std::function<void()> arm_, disarm_;
    // One wait for the server, watched.
    class Wait {
      public:
        explicit Wait(const NativeConnection& c) : c_(c) {
            if (c_.arm_) c_.arm_();
        }
        ~Wait() {
            if (c_.disarm_) c_.disarm_();
        }
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;

      private:
        const NativeConnection& c_;
    };
};

}  // namespace platform
