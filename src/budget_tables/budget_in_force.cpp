#include "budget_tables/budget_in_force.h"

#include <algorithm>
#include <iterator>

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

namespace {

QString historyKey(const QString& item, const QString& revision) {
    return common::padTo(item, ItemWidth) + common::padTo(revision, RevisionWidth);
}

}  // namespace

CurrencyValues BudgetHistory::Budget::unitCosts() const {
    CurrencyValues sum{0.0, 0.0, 0.0};
    for (const BudgetRow& row : rows)
        if (const std::optional<CurrencyValues> unit = UnitCosts(row))
            for (int n = 0; n < 3; ++n) sum[n] += (*unit)[n];
    return sum;
}

BudgetHistory BudgetHistory::read(platform::Database& db, const QString& type,
                                  const QString& itemFrom, const QString& itemTo,
                                  const QString& upTo) {
    QString sql = QStringLiteral(
        "SELECT AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, AORCA_QTD_ORCADA, "
        "AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 FROM ORCAORCA "
        "WHERE AORCA_TIPO = ? AND AORCA_COD_ITEM >= ? AND AORCA_COD_ITEM <= ? "
        "AND AORCA_QTD_ORCADA <> 0 ");
    QVariantList params = {type, common::padTo(itemFrom, ItemWidth),
                           common::padTo(itemTo, ItemWidth)};
    if (!upTo.isEmpty()) {
        sql += QStringLiteral("AND AORCA_DATA <= ? ");
        params << upTo;
    }
    sql += QStringLiteral("ORDER BY AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE");
    BudgetHistory history;
    std::vector<Budget>* current = nullptr;
    QString currentKey;
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    db.readEach(sql, params, [&](const QVariantList& r) {
        BudgetRow row;
        row.key.type = type;
        row.key.item = text(r[0]);
        row.key.revision = text(r[1]);
        row.key.date = text(r[2]);
        row.component = text(r[3]);
        row.quantity = r[4].toDouble();
        for (int n = 0; n < 3; ++n) row.values[n] = r[5 + n].toDouble();
        const QString key = historyKey(row.key.item, row.key.revision);
        if (!current || key != currentKey) {
            currentKey = key;
            current = &history.budgets_[key];
        }
        if (current->empty() || current->back().date != row.key.date)
            current->push_back(Budget{row.key.date, {}});
        current->back().rows.push_back(std::move(row));
    });
    return history;
}

const BudgetHistory::Budget* BudgetHistory::inForce(const QString& item, const QString& revision,
                                                    const QString& date) const {
    const auto found = budgets_.constFind(historyKey(item, revision));
    if (found == budgets_.cend()) return nullptr;
    const std::vector<Budget>& dates = *found;
    // The first budget after the date; the one before it is in force.
    const auto after =
        std::upper_bound(dates.begin(), dates.end(), date,
                         [](const QString& d, const Budget& budget) { return d < budget.date; });
    if (after == dates.begin()) return nullptr;
    return &*std::prev(after);
}

int BudgetHistory::budgetCount() const {
    int n = 0;
    for (const std::vector<Budget>& dates : budgets_) n += static_cast<int>(dates.size());
    return n;
}

}  // namespace budget_tables
