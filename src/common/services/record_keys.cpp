#include "common/services/record_keys.h"

#include <cmath>

#include "common/services/field_checks.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/text.h"
#include "platform/database.h"
#include "platform/database_rows.h"

namespace common {

QString KeyText(QString text, int width) {
    QuoteToSpace(text);
    return padTo(text, width);
}

double NumberOf(const QVariant& value) { return platform::NumberOfValue(value); }

std::optional<double> ReadTypedNumber(const QString& text) { return ReadTypedFigure(text).value; }

bool FitsDecText5x19(double value) {
    if (!std::isfinite(value) || value < 0.0) return false;
    // What it writes, read back, is the value to five decimals, or it was cut or made 0.
    // It is given the value's fixed-decimal text: a double's own text takes the
    // exponent form below 0,0001 (5E-05), which it would write as 0.
    const double written = DecText5x19(PlainNumberText(value, 5)).replace(u',', u'.').toDouble();
    return std::fabs(written - value) <= 0.0000051;
}

QString NeighbourKey(platform::Database& db, const QString& table, const QStringList& keyColumns,
                     const QString& condition, const QVariantList& conditionValues,
                     const QString& here, const QString& wrap, bool forward) {
    const QString keyText = keyColumns.join(u' ' + SqlConcat() + u' ');
    const QString sql =
        QStringLiteral("SELECT %1(%2) AS NAVKEY FROM %3 WHERE %4%2 %5 ?")
            .arg(forward ? QStringLiteral("MIN") : QStringLiteral("MAX"), keyText, table,
                 condition.isEmpty() ? QString() : condition + QStringLiteral(" AND "),
                 forward ? QStringLiteral(">") : QStringLiteral("<"));
    const QString found = db.read(sql, conditionValues + QVariantList{here}).value(0, 0).toString();
    if (!found.isEmpty()) return found;
    // Past the last (or before the first): on from the other end.
    return db.read(sql, conditionValues + QVariantList{wrap}).value(0, 0).toString();
}

QString WriteStamp() {
    return SqlDateTime(ServerNow().toString(QStringLiteral("ddMMyyyyHHmm")) + QStringLiteral("00"));
}

}  // namespace common
