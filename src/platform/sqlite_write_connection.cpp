// SQLite: the second connection to the session's file, for many rows written on a
// thread of their own.
#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlError>

#include "platform/database.h"
#include "platform/sqlite_steps_p.h"

namespace platform {

// Gives nullptr, not an error, where a second connection cannot serve: no SQLite session, a
// database open read-only, or one with no file of its own.
std::unique_ptr<SqliteWriteConnection> Database::sqliteWriteConnection() {
    if (!isSqlite()) return nullptr;
    passGate();
    sqlite3* session = sqliteHandle(QSqlDatabase::database(connectionName_, false));
    if (!session || sqlite3_db_readonly(session, "main") != 0) return nullptr;
    const char* file = sqlite3_db_filename(session, "main");
    if (!file || !*file) return nullptr;
    sqlite3* handle = nullptr;
    // Without SQLITE_OPEN_CREATE a file that is gone fails here instead of coming back empty.
    // SQLITE_OPEN_NOMUTEX leaves out SQLite's own locking, so two threads must never use this
    // connection at once.
    if (sqlite3_open_v2(file, &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails, and it still has to be closed.
        sqlite3_close(handle);
        return nullptr;
    }
    // As the session's connection: the same wait for a lock, the same checks.
    sqlite3_busy_timeout(handle, lockMilliseconds_ > 0 ? lockMilliseconds_ : 5000);
    sqlite3_exec(handle, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr);
    return std::unique_ptr<SqliteWriteConnection>(new SqliteWriteConnection(*this, handle));
}

// The order matters: an open transaction is undone first, and sqlite3_close refuses a connection
// that still has unfinalized statements.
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
    // A COMMIT that fails throws before the flag is cleared, so rollback or the destructor still
    // undoes the transaction.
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
    // Statements are kept under the caller's text, not the rewritten one, and live until the
    // destructor.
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
        // Texts are bound without a copy, so what `next` binds must stay alive until the step is
        // done. Bindings outlast a reset: a column `next` leaves out keeps the previous row's
        // binding.
        SqliteRowValues row(statement);
        while (next(row)) {
            if (row.rc != SQLITE_OK) fail(row.rc, text);
            const int rc = sqlite3_step(statement);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(rc, text);
            // Sums the rows of each step: steps that change 1, 0 and 2 rows return 3.
            affected += sqlite3_changes(handle);
            // SQLite refuses new values on a stepped statement until it is reset.
            sqlite3_reset(statement);
        }
    } catch (...) {
        // The statement stays in statements_ for the next call, so it must not be left mid-step.
        // The transaction is left to the caller.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        throw;
    }
    sqlite3_clear_bindings(statement);
    return affected;
}

}  // namespace platform
