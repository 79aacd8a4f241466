#include "budget_tables/budget_records.h"

#include <cmath>
#include <limits>

#include "budget_tables/budget_table.h"
#include "budget_tables/item_budget_store.h"
#include "common/errors.h"
#include "common/field_checks.h"
#include "common/session.h"
#include "common/sqldialect.h"
#include "common/text.h"
#include "platform/database.h"
#include "platform/grid.h"

namespace budget_tables {

QString KeyText(QString text, int width) {
    common::QuoteToSpace(text);
    return common::padTo(text, width);
}

double NumberOf(const QVariant& value) { return value.isNull() ? 0.0 : value.toDouble(); }

std::optional<double> ReadTypedNumber(const QString& text) {
    // The quantity reader sets the value once the text has read as a number,
    // whatever its bounds say.
    double value = std::numeric_limits<double>::quiet_NaN();
    common::ReadQuantity(text, &value);
    if (std::isnan(value)) return std::nullopt;
    return value;
}

QString NeighbourKey(platform::Database& db, const QString& table, const QStringList& keyColumns,
                     const QString& condition, const QVariantList& conditionValues,
                     const QString& here, const QString& wrap, bool forward) {
    const QString keyText = keyColumns.join(u' ' + common::SqlConcat() + u' ');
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

HeaderSort BudgetGridSort(int clickedColumn, bool toggle) {
    namespace so = platform::sortorder;
    switch (clickedColumn) {
        case 3:
            return {6, toggle ? so::NumericDescending : so::NumericAscending};
        case 5:
            return {7, toggle ? so::NumericDescending : so::NumericAscending};
        default:
            return {clickedColumn, toggle ? so::StringAscending : so::StringDescending};
    }
}

QString WriteStamp() {
    return common::SqlDateTime(common::ServerNow().toString(QStringLiteral("ddMMyyyyHHmm")) +
                               QStringLiteral("00"));
}

bool RevisionExists(platform::Database& db, const QString& item, const QString& revision) {
    return !db.read(QStringLiteral("SELECT AIREV_REV_ITEM FROM ENGAIREV "
                                   " WHERE AIREV_COD_ITEM = ? AND AIREV_REV_ITEM = ?"),
                    {common::padTo(item, ItemWidth), KeyText(revision, RevisionWidth)})
                .isEmpty();
}

}  // namespace budget_tables
