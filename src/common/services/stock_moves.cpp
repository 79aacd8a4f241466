/*
 * Applies one sign rule to stock moves twice, in C++ and as SQL, so the two must change together.
 */
#include "common/services/stock_moves.h"

#include <cmath>

namespace common {

namespace {

const QString IssueSign = QStringLiteral("-");

}  // namespace

double SignedMoveAmount(const QString& sign, double stored) {
    return sign == IssueSign ? -std::abs(stored) : stored;
}

QString SignedMoveSql(const QString& column, const QString& table) {
    const QString prefix = table.isEmpty() ? QString() : table + u'.';
    // A NULL sign falls to ELSE and counts as stored.
    return QStringLiteral("(CASE WHEN %1ATRNS_SINAL = '%3' THEN -ABS(%1%2) ELSE %1%2 END)")
        .arg(prefix, column, IssueSign);
}

}  // namespace common
