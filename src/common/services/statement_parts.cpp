#include "common/services/statement_parts.h"

#include "platform/database_rows.h"

namespace common {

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

}  // namespace common
