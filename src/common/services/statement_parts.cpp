/*
 * Builds pieces of SQL and turns what they read into values or failures. NoNumberSql writes a
 * code, three numbers to a column, that NoNumberInSum divides back into column and cause. Both
 * must therefore be given the same columns in the same order, and a change to the coding must be
 * made in both.
 */
#include "common/services/statement_parts.h"

#include <limits>

#include "common/services/read_checks.h"
#include "platform/database_rows.h"

namespace common {

// Each mark is appended together with its value, so calls must follow the order of the "?" in the
// finished statement.
void AddDateBounds(QString& sql, QVariantList& params, const QString& column, const QString& from,
                   const QString& to) {
    if (!from.isEmpty()) {
        sql += QStringLiteral(" AND ") + column + QStringLiteral(" >= ? ");
        params << from;
    }
    if (!to.isEmpty()) {
        sql += QStringLiteral(" AND ") + column + QStringLiteral(" <= ? ");
        params << to;
    }
}

// Gives empty text for 0.
QString Marks(qsizetype n) {
    QString text;
    text.reserve(n * 3);
    for (qsizetype i = 0; i < n; ++i) text += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return text;
}

QString FirstPriorityLine(const QString& priorityColumn) {
    return priorityColumn + QStringLiteral(" = '00'");
}

QString text(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }
double number(const QVariant& value) { return platform::NumberOfValue(value); }

QString NoNumberInSumSql(const QStringList& columns, bool sqlite, bool nulls) {
    // MIN passes over the NULL of sound rows and keeps the lowest code: rows giving NULL, 4 and 1
    // read as 1, a text in the first column.
    return QStringLiteral("MIN(") + NoNumberSql(columns, sqlite, nulls) + u')';
}

QString NoNumberSql(const QStringList& columns, bool sqlite, bool nulls) {
    // Each column k is told by 3k (NULL), 3k + 1 (a text) or 3k + 2 (NaN).
    QString sql = QStringLiteral("CASE");
    // The first WHEN that holds wins, so a NULL in an earlier column hides a text in a later one.
    // An empty list would leave a CASE without WHEN, which is not valid SQL.
    for (qsizetype k = 0; k < columns.size(); ++k) {
        if (nulls) sql += QStringLiteral(" WHEN %1 IS NULL THEN %2").arg(columns[k]).arg(3 * k);
        if (sqlite)
            sql +=
                QStringLiteral(" WHEN typeof(%1) = 'text' THEN %2").arg(columns[k]).arg(3 * k + 1);
        else
            sql += QStringLiteral(" WHEN %1 = CAST('NaN' AS NUMERIC) THEN %2")
                       .arg(columns[k])
                       .arg(3 * k + 2);
    }
    return sql + QStringLiteral(" END");
}

std::optional<QString> NoNumberInSum(const QVariant& read, const QStringList& columns,
                                     const std::function<QString()>& where) {
    if (read.isNull()) return std::nullopt;
    const qsizetype code = static_cast<qsizetype>(platform::NumberOfValue(read));
    // Code 7 is the third column (7 / 3 = 2) holding a text (7 % 3 = 1).
    const QString column = columns.value(code / 3);
    if (code % 3 == 0) return NullNumberText(column, where());
    return InvalidNumberText(
        code % 3 == 1 ? platform::TextNotANumber() : std::numeric_limits<double>::quiet_NaN(),
        column, where());
}

void FailOnNoNumberInSum(const QVariant& read, const QStringList& columns,
                         const std::function<QString()>& where) {
    if (const auto text = NoNumberInSum(read, columns, where)) throw NoFigureRead(*text);
}

}  // namespace common
