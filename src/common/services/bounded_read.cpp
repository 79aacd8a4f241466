/*
 * Caps reads that may return more rows than the caller can use. Bounded puts the cap into the SQL
 * where it knows the server takes the clause, and the readers apply the same cap again to the rows
 * received, so the result is the same on the other servers. Both layers must work from the same
 * limit.
 */
#include "common/services/bounded_read.h"

#include <algorithm>

namespace common {

Statement Bounded(const platform::Database& db, Statement statement, int limit) {
    if (limit == Unbounded || !(db.isSqlite() || db.isPostgres())) return statement;
    // The clause goes at the very end, so its value must be the last parameter; a statement that
    // already ends in a LIMIT or a semicolon would break.
    statement.sql += QStringLiteral(" LIMIT ?");
    // A negative LIMIT means no limit to SQLite and is an error to PostgreSQL, so it becomes 0.
    statement.params << std::max(limit, 0);
    return statement;
}

void ReadBounded(platform::Database& db, const QString& sql, const QVariantList& params, int limit,
                 const std::function<void(const QVariantList& row)>& each) {
    const Statement s = Bounded(db, {sql, params}, limit);
    // Servers without the clause send every row; what passes the limit is dropped here.
    int taken = 0;
    db.readEach(s.sql, s.params, [&](const QVariantList& row) {
        // Returning only skips the row: the read itself still runs to its end.
        if (taken >= limit) return;
        ++taken;
        each(row);
    });
}

void ReadBoundedRows(platform::Database& db, const QString& sql, const QVariantList& params,
                     int limit, const std::function<void(const platform::RowView& row)>& each) {
    const Statement s = Bounded(db, {sql, params}, limit);
    int taken = 0;
    db.readEachRowInBulk(s.sql, s.params, [&](const platform::RowView& row) {
        if (taken >= limit) return;
        ++taken;
        each(row);
    });
}

platform::RowSet ReadBounded(platform::Database& db, const QString& sql, const QVariantList& params,
                             int limit) {
    const Statement s = Bounded(db, {sql, params}, limit);
    platform::RowSet rows = db.read(s.sql, s.params);
    if (rows.rowCount() <= limit) return rows;
    std::vector<QVariantList> kept(rows.rows().begin(), rows.rows().begin() + limit);
    return platform::RowSet(rows.columns(), std::move(kept));
}

}  // namespace common
