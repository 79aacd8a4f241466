#pragma once

#include <QString>
#include <array>
#include <vector>

#include "calculation/budget_display.h"
#include "common/kit/result_table.h"

// The readjustment window's grid (readjustment.h reads and writes the budgets).
namespace calculation {

// What the grid shows of each row: the ticked currencies and the last update.
struct ReadjustmentView {
    std::array<bool, 3> currencies{true, true, true};
    bool lastUpdate = false;  // "Cons. Data Ult. Atual."
};

// The result grid: the captions of unticked currencies and of a last update not
// asked for are empty and their columns stay hidden; "Sem movimento" in "Rv".
common::ResultTable ReadjustmentTable(const std::array<QString, 3>& currencies,
                                      const ReadjustmentView& view);
// False when the table was full.
bool FillReadjustmentLines(common::ResultTable& table, const std::vector<StoredBudgetLine>& lines,
                           const ReadjustmentView& view, const InactiveTest& inactive);

}  // namespace calculation
