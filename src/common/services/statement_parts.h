#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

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

}  // namespace common
