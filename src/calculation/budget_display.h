#pragma once

#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "calculation/calculation_inputs.h"
#include "calculation/stored_budget_lines.h"
#include "common/kit/report_model.h"
#include "common/kit/result_table.h"
#include "common/services/lookups.h"

namespace calculation {

// The 12 columns of the result grid of the calculation windows.
enum BudgetColumn {
    ColFamily = 0,
    ColItem,
    ColRevision,
    ColType,
    ColDate,
    ColQuantity,
    ColComponent,
    ColValue1,
    ColValue2,
    ColValue3,
    ColDescription,
    ColLastUpdate,
    BudgetColumnCount
};

// The captions: "Família" ... the currency codes ... "Ult. Atual.". A currency or
// the last-update column left out (an unticked box) has an empty caption.
common::ResultTable BudgetDisplayTable(const std::array<QString, 3>& currencies);

using common::InactiveTest;
using common::RangeInactiveTest;
using common::SessionInactiveTest;

enum class BudgetLayout {
    Item,             // family line, then one line per component
    RangeDetailed,    // the same, each item closed by its total and a blank line
    RangeSummarised,  // family line, then one total line per item
    Readjustment      // as Item, a blank line between items
};

// Which of a line's cells are filled: the ticked currencies' values, the last update.
struct BudgetCells {
    std::array<bool, CurrencyCount> values{true, true, true};
    bool lastUpdate = true;
};

// The report of the calculation windows' lines: the columns as the grid shows them
// and as they print, the groups of the layout (family line, an item's code on its
// first line, a budget's type, date and quantity on its first line, the item's total)
// and the printed lines. An item is red when `inactive` says so (asked once an item).
common::ReportModel<StoredBudgetLine, Money> BudgetLinesReport(
    BudgetLayout layout, const std::array<QString, 3>& currencies = {},
    const InactiveTest& inactive = {}, BudgetCells cells = {});

// The lines of the display in the table. False when the table was full.
bool FillBudgetLines(common::ResultTable& table, const std::vector<StoredBudgetLine>& lines,
                     BudgetLayout layout, const InactiveTest& inactive);

}  // namespace calculation
