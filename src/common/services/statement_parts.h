#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

// Parts of the readers' statements and of the rows they read, written once.
namespace common {

// The bounds a selection puts on a date column: " AND <column> >= ? " for its first
// date and " AND <column> <= ? " for its last, each value bound; an empty date bounds
// nothing (an open end).
void AddDateBounds(QString& sql, QVariantList& params, const QString& column, const QString& from,
                   const QString& to);

// The engineering operation sheet's first-priority lines (ENGAFOSC), the sub-centre of
// priority "00" of each operation: "<column> = '00'", the column its AFOSC_PRIO_SCT.
QString FirstPriorityLine(const QString& priorityColumn);

// "?, ?, ?": the marks of n values bound in a list (an IN list).
QString Marks(qsizetype n);

// A text column's value as read: empty for a null (whose own text may be "0").
QString text(const QVariant& value);
// A number column's value as read: zero for a null; a text that is no number reads as
// platform::TextNotANumber(), an invalid number for the read checks.
double number(const QVariant& value);

// What a sum of `columns` passes over in the rows of its group: a SUM leaves out a NULL,
// and SQLite sums a text as 0, so the sum alone tells nothing of them. The aggregate
// "MIN(CASE WHEN c1 IS NULL THEN 0 WHEN <c1 a text> THEN 1 ... WHEN c2 IS NULL ...)" is
// NULL for a group whose every row holds a number in every column, else it names the
// first column (in the order given) that holds none: a text on SQLite, the one database
// whose numeric columns keep one, NaN on the others (a sum holding one is NaN, which
// would name the sum rather than the row). Without `nulls`, a NULL is taken for the 0 it
// sums as (an amount left empty). The columns are
// written qualified by their table (VNDAMSET.AMSET_QTD_ENC), as the text naming them shows
// them.
QString NoNumberInSumSql(const QStringList& columns, bool sqlite, bool nulls = true);
// The same test of one row: "CASE WHEN ... END", NULL when the row holds a number in
// every column, read with NoNumberInSum alike.
QString NoNumberSql(const QStringList& columns, bool sqlite, bool nulls = true);
// The read checks' text naming that value of the group (`where`, "item 1001, data ..."),
// from what the aggregate read; none when the group holds numbers only.
std::optional<QString> NoNumberInSum(const QVariant& read, const QStringList& columns,
                                     const std::function<QString()>& where);
// The same as a failure of the action that read it (common::NoFigureRead): no figure is
// made from the sum.
void FailOnNoNumberInSum(const QVariant& read, const QStringList& columns,
                         const std::function<QString()>& where);

}  // namespace common
