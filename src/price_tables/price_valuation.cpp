/*
 * Works out sales prices by adding a family's index lines to a unit cost, in up to three
 * currencies at once, and rounds them only in a separate step for display and storage. Price
 * tables are also looked up here by code.
 */
#include "price_tables/price_valuation.h"

#include <cmath>

#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/database.h"
#include "platform/database_rows.h"

namespace price_tables {

using common::padTo;

PriceValuation PriceIndexValuation(const CurrencyValues& unitCost,
                                   const std::vector<IndexLine>& lines,
                                   const Currencies& currencies, const QString& budgetDate,
                                   const CurrencyConverter& convert,
                                   const std::array<bool, 3>& wanted) {
    PriceValuation v;
    for (int k = 0; k < 3; ++k)
        if (wanted[k]) v.unitCost[k] = unitCost[k];
    v.lines.reserve(lines.size());
    for (const IndexLine& line : lines) {
        LineValue lv;
        for (int k = 0; k < 3; ++k) {
            if (!wanted[k]) continue;
            // With a cost of 200, a line of 10 % adds 20 and a following fixed amount of 5 adds 5:
            // the running prices are 220 and 225. A NULL percentage is held as NaN, which differs
            // from 0 and so takes the percentage branch, making this increment and the final price
            // NaN instead of passing for a fixed amount.
            const double increment =
                line.percentage != 0.0
                    ? v.unitCost[k] * line.percentage / 100.0
                    : convert(currencies[k], line.currency, line.addedValue, budgetDate);
            v.increments[k] += increment;
            lv.increment[k] = increment;
            lv.runningPrice[k] = v.unitCost[k] + v.increments[k];
        }
        v.lines.push_back(lv);
    }
    // Currencies not wanted were skipped throughout, so their price comes out as 0.
    for (int k = 0; k < 3; ++k) v.price[k] = v.unitCost[k] + v.increments[k];
    return v;
}

double ToStoredCents(double price) { return common::RoundedNumber(price, 2); }

ShownValuation ShownValuationOf(const PriceValuation& v, int currency) {
    ShownValuation shown;
    shown.increments = v.increments[currency];
    // What is no number is shown as worked out: the readers name it.
    const bool finite = std::isfinite(v.unitCost[currency]) && std::isfinite(v.price[currency]);
    // Both figures are rounded or neither is: a NaN price leaves the cost unrounded too.
    shown.unitCost = finite ? ToStoredCents(v.unitCost[currency]) : v.unitCost[currency];
    shown.price = finite ? ToStoredCents(v.price[currency]) : v.price[currency];
    return shown;
}

namespace {

QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

std::optional<QString> PriceTableDescription(platform::Database& db, const QString& company,
                                             const QString& unit, const QString& table,
                                             bool withIndexLines) {
    QString sql = QStringLiteral(
        "SELECT DESC_TAB_PRECO FROM GRLATAPR WHERE GRLATAPR.EMPRESA = ? "
        "AND GRLATAPR.UNIDADE = ? AND GRLATAPR.TABELA_PRECO = ? ");
    // EXISTS only tests for index lines; a join would repeat the table's row once for each of
    // them.
    if (withIndexLines)
        sql += QStringLiteral(
            "AND EXISTS (SELECT 1 FROM PercFamPV WHERE PercFamPV.EMPRESA = GRLATAPR.EMPRESA "
            "AND PercFamPV.UNIDADE = GRLATAPR.UNIDADE "
            "AND PercFamPV.TABELA_PRECO = GRLATAPR.TABELA_PRECO)");
    const platform::RowSet rows =
        db.read(sql, {padTo(company, 2), padTo(unit, 8), padTo(table, 5)});
    if (rows.isEmpty()) return std::nullopt;
    // A NULL description comes back as an empty text, which still says that the table exists; only
    // nullopt means that it was not found.
    return textOf(rows.value(0, 0));
}

}  // namespace price_tables
