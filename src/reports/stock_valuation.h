#pragma once

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "budget_tables/budget_in_force.h"
#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "common/services/lookups.h"
#include "platform/database.h"

// The stock valued at budgeted cost (menu 3.8.2), without widgets: the stock on a
// date, each item at the budget of the type in force on that date, by family, and
// the printout with its grand totals.
namespace reports {

// The selection: codes padded to their widths, the position date YYYYMMDD.
struct StockFilter {
    bool salesFamily = true;  // "de Vendas"; else "de Materiais"
    QString familyFrom, familyTo = QString(10, u'Z');
    QString itemFrom, itemTo = QString(16, u'Z');
    QString date;
    QString type = QStringLiteral("M");
};

// What the grid shows: the ticked currencies and the budget's components.
struct StockView {
    std::array<bool, 3> currencies{true, true, true};
    bool detailed = false;  // "Detalhado por Comp. informado no orçamento"
};

// An item's stock on the date: the plain sum of its movements up to it.
struct StockLine {
    QString family, familyDescription;
    QString item, revision, unitOfMeasure, description;
    double quantity = 0.0;
};

// The items of the company and unit in the ranges with their stock on the date, by
// family and item; the revision is the item's released one. At most `limit`.
std::vector<StockLine> ReadStock(platform::Database& db, const QString& company,
                                 const QString& unit, const StockFilter& filter,
                                 int limit = common::Unbounded);

// The company's cost components of the unit: code to abbreviation.
std::map<QString, QString> ReadComponentNames(platform::Database& db, const QString& company,
                                              const QString& unit);

enum StockColumn {
    StockFamily = 0,
    StockItem,
    StockRevision,
    StockUnit,
    StockQuantity,
    StockDate,  // the budget's date; a component's name on a component row
    StockValue1,
    StockValue2,
    StockValue3,
    StockUnitCost1,
    StockUnitCost2,
    StockUnitCost3,
    StockDescription,
    StockColumnCount
};

// Two caption rows, the currency codes on the second; an unticked currency's
// columns are hidden.
common::ResultTable StockTable(const std::array<QString, 3>& currencies, const StockView& view);

// What the valuation adds up: the grand totals of the families closed, in all three
// currencies whatever is ticked.
struct StockTotals {
    budget_tables::CurrencyValues grand{0.0, 0.0, 0.0};
};

// The rows: for every family with stock a heading row, its items (each followed,
// when detailed, by its budget's components and a blank row) and a total row and a
// blank row; an item without a budget in force is valued at zero, in magenta. Items
// without positive stock are left out; when none is left, "Sem movimento" stands as
// a row of the result. False when the table was full (the family being written then
// gets no total). Lines `cut` by a bounded read end with their last family open: it
// gets no total, and no "Sem movimento" is told. An item listed under more than one
// family counts once in the grand totals; after the last family a row says so
// ("Itens em mais de uma família, contados uma vez no TOTAL GERAL:") and one row per
// such item names it (code and description).
bool FillStock(common::ResultTable& table, const std::vector<StockLine>& lines,
               const budget_tables::BudgetHistory& budgets,
               const std::map<QString, QString>& components, const StockFilter& filter,
               const StockView& view, const common::InactiveTest& inactive, StockTotals& totals,
               bool cut = false);

// The parameters of the query that filled the grid, as the printout shows them.
struct StockReportParams {
    bool salesFamily = true;
    QString familyFrom, familyTo, itemFrom, itemTo;
    QString dateDigits;  // DDMMYYYY
    QString typeText;    // the type list's text
    StockView view;
    std::array<QString, 3> totals;  // the grand totals as the labels show them
};

// The printout's closing as rows of the table, for the export: a blank row, then
// "TOTAL GERAL" with the grand totals of the ticked currencies.
std::vector<common::ResultRow> StockClosingRows(const std::array<QString, 3>& totals,
                                                const StockView& view);

inline const QString StockMenuCaption = QStringLiteral("3.8.2-. Estoque");

common::GridReport StockReport(const StockReportParams& p, const std::array<QString, 3>& currencies,
                               const common::ResultTable* table);

}  // namespace reports
