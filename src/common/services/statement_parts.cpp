#include "common/services/statement_parts.h"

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

QString text(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }
double number(const QVariant& value) { return value.isNull() ? 0.0 : value.toDouble(); }

}  // namespace common
