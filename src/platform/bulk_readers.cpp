// The connections of their own for bulk reads on other threads: SQLite's for reading
// only, PostgreSQL's through the server's own client library.
#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlError>

#include "platform/database.h"
#include "platform/native_postgres.h"
#include "platform/sqlite_steps_p.h"

namespace platform {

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
    passGate();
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

}  // namespace platform
