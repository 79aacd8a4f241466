#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "calculation/stored_budget_lines.h"
#include "comparisons/comparison_rows.h"
#include "platform/database.h"

// What the comparisons read, without widgets: the budgets (through the stored budgets'
// reader), the valued stock, the production orders and issue invoices, the names of
// the cost components. Every statement binds its values.
namespace comparisons {

// The budget selection: family kind and range, item, date, type and component ranges,
// the latest budget date only or every one. Codes are padded to their widths, dates
// YYYYMMDD or empty for an open end.
using BudgetFilter = calculation::BudgetCostFilter;

// The budget lines of the selection in the order family, item, revision, budget date,
// type, component; lines of quantity 0 are no budget and are left out. At most `limit`.
std::vector<calculation::StoredBudgetLine> ReadComparisonBudgets(platform::Database& db,
                                                                 const QString& company,
                                                                 const QString& unit,
                                                                 const BudgetFilter& filter,
                                                                 int limit = common::Unbounded);

// The short names of the company's cost components by code (ACMPC_ABREVIADA).
QHash<QString, QString> ReadComponentNames(platform::Database& db, const QString& company,
                                           const QString& unit);

// ----- The average stock cost (ViewQVEstqVal)
struct StockValue {
    double quantity = 0.0;
    ElementValues values{};  // of the whole quantity
    // The text naming its quantity or a value that is no value (NULL, a text, NaN), by
    // column and row; empty when it has none. Whoever values with it fails, naming it
    // (common::NoFigureRead).
    QString noValue;
    // The unit cost of each element: the value over the quantity; 0 for a quantity of 0.
    ElementValues averages() const;
};
// The valued stock of the items of a range in the company and unit, by item code.
QHash<QString, StockValue> ReadStockValues(platform::Database& db, const QString& company,
                                           const QString& unit, const QString& itemFrom,
                                           const QString& itemTo);

// ----- What stock moves took out
// The SQL expression of one column of ADMATRNS as what the move took out of stock:
// an issue positive however it was stored, a return or any other move negative.
QString TakenOutSql(const QString& column);
// "SUM(...)" of the 24 value columns taken out, MAP ... DBD of currency 1, then 2, 3.
QString TakenOutValueSums();
// The columns a move's cost is read from, as the texts naming them show them: its
// quantity (ADMATRNS.ATRNS_QTD_ESTOQUE), then its 24 values in the order
// TakenOutValueSums sums them (ADMATRNS.ATRNS_VALOR_MAP_01 ... ATRNS_VALOR_DBD_03).
const QStringList& MoveColumns();
// What sums of moves pass over (common::NoNumberInSumSql), as two aggregates: a move
// without a quantity or with a text for one, then a value that is a text (a value left
// NULL is one the suite did not value, summed as 0).
QString MoveSumChecksSql(bool sqlite);
// The text naming what those two aggregates read (`quantity`, `values`) found, the
// quantity's first; none for moves that hold numbers only.
std::optional<QString> NoNumberInMoveSums(const QVariant& quantity, const QVariant& values,
                                          const std::function<QString()>& where);

// ----- The production orders and issue invoices
// One record of actual cost: a production order, or an issue invoice on one date.
struct CostRecord {
    QString date;          // closing date of the order, or the invoice's stock-move date (YYYYMMDD)
    QString number;        // order or invoice number
    bool complete = true;  // an order closed and finished (an invoice always is)
    double quantity = 0.0;
    ElementValues values{};  // of the whole quantity
    // The text naming its quantity or a value that is no value (NULL, a text, NaN; in
    // a sum, one of the moves summed), by column and row; empty when it has none.
    QString noValue;
};
// The records of an item (and, for orders, its revision), newest first: by date, then
// by number, both descending.
using CostRecords = QHash<QString, std::vector<CostRecord>>;

// The production orders of the items of a range that are closed or finished (closed
// on or after `from`, when given), with their cost; keyed by item and revision.
CostRecords ReadProductionRecords(platform::Database& db, const QString& company,
                                  const QString& unit, const QString& itemFrom,
                                  const QString& itemTo, const QString& from);
// The issue invoices of the items of a range (their moves dated on or after `from`,
// when given): per item, invoice and date, the values and quantities of the stock
// moves of its lines summed; keyed by item.
CostRecords ReadIssueRecords(platform::Database& db, const QString& company, const QString& unit,
                             const QString& itemFrom, const QString& itemTo, const QString& from);
QString ProductionKey(const QString& item, const QString& revision);

// The actual cost of a budget dated `budgetDate` from an item's records: none when no
// record of a quantity other than 0 is dated on or before it (the budget is not
// compared); otherwise the unit costs of the latest complete one, or zero costs and no
// date when none of them is complete. A record it meets that holds no value fails the
// query, naming it (common::NoFigureRead).
std::optional<ActualCost> LatestActualCost(const std::vector<CostRecord>* records,
                                           const QString& budgetDate);

// ----- The item's average cost by component (the detail of an item)
struct ComponentCostRow {
    QString code, name;
    std::array<QString, 3> values;  // "##,###,##0.00000", or "0" where nothing is computed
};
struct ComponentCosts {
    std::array<QString, 3> currencies;   // as stored
    std::vector<ComponentCostRow> rows;  // at most eight, in code order
};
// The first eight cost components of the company with the item's average unit stock
// cost of the element each one's code names. Without the cost parameters, or with a
// currency null, the read fails (common::RequiredCostCurrencies).
ComponentCosts ReadComponentCosts(platform::Database& db, const QString& company,
                                  const QString& unit, const QString& item);
// "##,###,##0.00000" in the regional form.
QString UnitCostText(double value);

}  // namespace comparisons
