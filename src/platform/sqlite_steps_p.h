#pragma once

#ifndef CUSTO_INSIDE_custo_platform_core
#error \
    "platform/sqlite_steps_p.h is private to custo_platform_core: read and write through platform/database.h, or move the code that needs it into custo_platform_core"
#endif

// Inside the database layer only: SQLite's C API under Qt's driver, and the rows and
// values stepped through it.

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QVariant>
#include <QVariantList>

#include "platform/database_rows.h"

namespace platform {

// The SQLite connection under Qt's driver; nullptr when there is none.
sqlite3* sqliteHandle(const QSqlDatabase& db);

// SQLite, as the session's connection closes: the file left whole, no log beside it.
void leaveSqliteFileWhole(const QSqlDatabase& db);

// Binds the values as Qt's driver binds them; false for a value of another kind
// (Qt's own read then runs the statement).
bool bindAll(sqlite3_stmt* statement, const QVariantList& params);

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
                return NumberOfText(QString::fromUtf8(bytes(column)));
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

}  // namespace platform
