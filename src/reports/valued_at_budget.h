#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "budget_tables/budget_in_force.h"
#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/services/lookups.h"

// What the valuations at budgeted cost (the master plan and the stock, menu 3.8) share:
// each quantity valued at the budget in force, in the three currencies.
namespace reports {

// The grid: the `group` column (the application, the family), "Produto", "Rv", the
// `detail` column, "Qtd." and the budget's "Data"; then "Valor em" and "Vlr.Unit. em" in
// each currency (an unticked currency's hidden), "Descrição", and hidden columns up to
// `columnCount`. The second caption row `second` gets the currency codes over the
// values; "Sem movimento" stands in the product's column.
common::ResultTable ValuedTable(const common::ResultColumn& group,
                                const common::ResultColumn& detail, QStringList second,
                                int columnCount, const std::array<QString, 3>& currencies,
                                const std::array<bool, 3>& shown);

// Where a valued row's cells stand: the item, the budget's date, the first value (the
// unit costs three columns on) and the description.
struct ValuedColumns {
    int item, date, value1, description;
};

// A row's valuation: the budget's date (blanks without a budget) and, in each ticked
// currency, the quantity times the unit cost and the unit cost; the item and the
// description in magenta without a budget, in red for an inactive item. Returns the
// unit costs, zero without a budget. A value of the budget that is no value (NULL, a text,
// NaN) in a ticked currency fails the query, naming its column and row
// (common::NoFigureRead): no figure is made from it.
budget_tables::CurrencyValues ValueAtBudget(common::ResultRow& row,
                                            const budget_tables::BudgetHistory::Budget* budget,
                                            const QString& item, double quantity,
                                            const ValuedColumns& at,
                                            const std::array<bool, 3>& shown,
                                            const common::InactiveTest& inactive);

// The printed amounts of currency `n` of row `r`: the unit cost and the value, each
// right-aligned in 17 characters from columns 121 and 139.
void PrintValuedAmounts(common::ReportPage& page, const common::ResultTable& table, int r,
                        int value1, int n);

}  // namespace reports
