#include "budget_tables/budget_in_force.h"

#include "common/session.h"
#include "platform/database.h"

namespace budget_tables {

std::vector<BudgetRow> BudgetInForce(platform::Database& db, const QString& type,
                                     const QString& item, const QString& revision,
                                     const QString& date) {
    const QString paddedItem = common::padTo(item, ItemWidth);
    const QString paddedRevision = common::padTo(revision, RevisionWidth);
    return BudgetTable::rowsOf(db.read(
        QStringLiteral("SELECT * FROM ORCAORCA "
                       " WHERE AORCA_TIPO = ? AND AORCA_COD_ITEM = ? AND AORCA_REV_ITEM = ? "
                       "   AND AORCA_QTD_ORCADA <> 0 "
                       "   AND AORCA_DATA = (SELECT MAX(AORCA_DATA) FROM ORCAORCA "
                       "                      WHERE AORCA_TIPO = ? AND AORCA_COD_ITEM = ? "
                       "                        AND AORCA_REV_ITEM = ? AND AORCA_DATA <= ?) "
                       " ORDER BY AORCA_COMPONENTE"),
        {type, paddedItem, paddedRevision, type, paddedItem, paddedRevision, date}));
}

std::optional<CurrencyValues> UnitCosts(const BudgetRow& row) {
    if (row.quantity == 0.0) return std::nullopt;
    return CurrencyValues{row.values[0] / row.quantity, row.values[1] / row.quantity,
                          row.values[2] / row.quantity};
}

}  // namespace budget_tables
