#pragma once

#include <QString>
#include <array>
#include <vector>

#include "calculation/stored_budget_lines.h"
#include "common/kit/print_layout.h"
#include "common/kit/report_model.h"
#include "common/kit/result_table.h"
#include "common/services/lookups.h"

// The budgeted costs by family and item (menu 3.1.1), without widgets: the statement,
// the rows of the grid with each budget's shares and total, and the printout.
namespace reports {

using calculation::BudgetCostFilter;

// What the grid shows: the ticked currencies and the date of the last update.
struct BudgetCostView {
    std::array<bool, 3> currencies{true, true, true};
    bool lastUpdate = false;  // "Cons. Data Ult. Atual."
};

// The grid's columns.
enum BudgetCostColumn {
    CostFamily = 0,
    CostItem,
    CostRevision,
    CostType,
    CostDate,
    CostQuantity,
    CostComponent,
    CostValue1,  // then its share, and the same for currencies 2 and 3
    CostShare1,
    CostValue2,
    CostShare2,
    CostValue3,
    CostShare3,
    CostDescription,
    CostLastUpdate,
    BudgetCostColumnCount
};

using calculation::ReadBudgetCosts;

// The report of the budgeted costs: the columns as the grid shows them and as they
// print, the groups (a family line; an item's code, and a budget's type, date and
// quantity, on their first lines; a budget's shares and "TOTAL"; a blank line between
// items) and the printed lines.
common::ReportModel<calculation::StoredBudgetLine, calculation::Money> BudgetCostsReport(
    const std::array<QString, 3>& currencies, const BudgetCostView& view,
    const common::InactiveTest& inactive = {});

// The grid's shape: an unticked currency, or a last update not asked for, has an empty
// caption and a hidden column; "Sem movimento" stands in "Rv".
common::ResultTable BudgetCostTable(const std::array<QString, 3>& currencies,
                                    const BudgetCostView& view);

// The rows: a family row for each family, one row per line (the item shown on its
// first, the type, date and quantity on the first of each budget), each line's share
// of its budget's total in every ticked currency, a "TOTAL" row closing each budget
// and a blank row between items. False when the table was full.
bool FillBudgetCosts(common::ResultTable& table,
                     const std::vector<calculation::StoredBudgetLine>& lines,
                     const BudgetCostView& view, const common::InactiveTest& inactive);

// The parameters of the query that filled the grid, as the printout's heading shows
// them.
struct BudgetCostReportParams {
    bool salesFamily = true;
    QString familyFrom, familyTo, itemFrom, itemTo, componentFrom, componentTo;
    QString dateFrom, dateTo;  // the fields' digits DDMMYYYY, empty when blank
    QString typeFromText, typeToText;
    BudgetCostView view;
};

inline const QString BudgetCostMenuCaption =
    QStringLiteral("3.1.1-. Custos Orçados por Família/Item");

// The printout over the result `table`: family lines, item lines followed by their
// first detail line, detail and "TOTAL" lines, blank lines between items.
common::GridReport BudgetCostReport(const BudgetCostReportParams& p,
                                    const std::array<QString, 3>& currencies,
                                    const common::ResultTable* table);

}  // namespace reports
