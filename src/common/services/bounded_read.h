#pragma once

#include <QString>
#include <QVariantList>
#include <functional>
#include <limits>
#include <vector>

#include "common/services/statement.h"
#include "platform/database.h"

namespace common {

// A read that fills a grid asks for no more rows than the grid can show and one more,
// which tells that the result is cut: a wide range then costs the database, the
// connection and the program what the grid holds, never the whole selection. Every
// store function that feeds a grid or a printout takes such a limit and reads through
// ReadBounded.

// No bound: every row (a read that feeds no grid).
inline constexpr int Unbounded = std::numeric_limits<int>::max();

// The statement with its rows bounded: on SQLite and PostgreSQL a "LIMIT ?" after it,
// its value bound; unchanged when `limit` is Unbounded or on other servers (the reader
// stops there).
Statement Bounded(const platform::Database& db, Statement statement, int limit);

// The first `limit` rows of the read, each handed over as it comes.
void ReadBounded(platform::Database& db, const QString& sql, const QVariantList& params, int limit,
                 const std::function<void(const QVariantList& row)>& each);
// The same, each row a view of the database's values, read through the server's own
// client library where there is one (platform::Database::readEachRowInBulk): for a grid
// of many rows, where a value made for each cell the reader does not keep would cost
// more than the read.
void ReadBoundedRows(platform::Database& db, const QString& sql, const QVariantList& params,
                     int limit, const std::function<void(const platform::RowView& row)>& each);
// The same, kept (a pick list's rows).
platform::RowSet ReadBounded(platform::Database& db, const QString& sql, const QVariantList& params,
                             int limit);

// A read of `limit` records cut by its bound: true, and its last group (the records
// `sameGroup` as its last one, which the cut may have split) taken off; false for a
// read that came whole. The rows written from a cut read stop at its groups: no
// closing rows after them, as the groups that follow are not known.
template <class Record, class SameGroup>
bool TakeOffCutGroup(std::vector<Record>& records, int limit, SameGroup sameGroup) {
    if (limit == Unbounded || static_cast<qsizetype>(records.size()) < limit) return false;
    const Record last = records.back();
    while (!records.empty() && sameGroup(records.back(), last)) records.pop_back();
    return true;
}

}  // namespace common
