// SQLite's statements stepped with the C API, for reads and writes of many rows,
// without Qt's per-value and per-row bookkeeping.
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <optional>

#include "platform/database.h"
#include "platform/sqlite_steps_p.h"

namespace platform {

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

}  // namespace platform
