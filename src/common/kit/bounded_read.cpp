/*
 * Caps how many records a query hands over, on the server where it can and on the client in any
 * case. FillLimit turns a table's room into a limit, Bounded writes it into the statement for
 * SQLite and PostgreSQL, and the readers count or cut once more. FillGrowing repeats a fill with
 * larger limits while the table has room.
 */
#include "common/kit/bounded_read.h"

#include <algorithm>

#include "common/kit/result_table.h"

namespace common {

int FillLimit(const ResultTable& table) {
    // One record past the room, so a result that overflows differs from one that just fits.
    return table.rowsLeft() < Unbounded ? table.rowsLeft() + 1 : Unbounded;
}

int FillLimit(int capacityCells, int columns, int fixedRows) {
    // 1000 cells, 7 columns and 2 fixed rows give 142 - 2 + 1 = 141; the result is at least 1.
    return std::max(0, capacityCells / std::max(columns, 1) - fixedRows) + 1;
}

Statement Bounded(const platform::Database& db, Statement statement, int limit) {
    if (limit == Unbounded || !(db.isSqlite() || db.isPostgres())) return statement;
    statement.sql += QStringLiteral(" LIMIT ?");
    // The mark comes last in the text, so its value must come last in params.
    statement.params << std::max(limit, 0);
    return statement;
}

void ReadBounded(platform::Database& db, const QString& sql, const QVariantList& params, int limit,
                 const std::function<void(const QVariantList& row)>& each) {
    const Statement s = Bounded(db, {sql, params}, limit);
    // Servers without the clause send every row; what passes the limit is dropped here.
    int taken = 0;
    db.readEach(s.sql, s.params, [&](const QVariantList& row) {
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

void FillGrowing(ResultTable& table, int limit, const std::function<bool(int limit)>& fill) {
    limit = std::max(limit, 1);
    while (fill(limit) && table.complete() && limit != Unbounded) {
        // As many more records as the rows written so far say the room needs, a quarter
        // over; twice as many at least, four times when no row was written.
        const qint64 rows = table.dataRows(), room = rows + table.rowsLeft();
        // With limit 100, 50 rows written and 150 left, this is 100 * 200 / 50 * 5 / 4 + 1 = 501;
        // qint64 keeps the product from overflowing an int.
        qint64 next = rows > 0 ? qint64(limit) * room / rows * 5 / 4 + 1 : qint64(limit) * 4;
        next = std::max(next, qint64(limit) * 2);
        limit = next >= Unbounded ? Unbounded : int(next);
        table.clearRows();
    }
}

}  // namespace common
