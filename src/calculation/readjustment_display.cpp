/*
 * Shapes the readjustment grid from the common budget table and fills it through the budget
 * report. Both functions take the same view, so the columns hidden and the options given to the
 * report agree.
 */
#include "calculation/readjustment_display.h"

namespace calculation {

common::ResultTable ReadjustmentTable(const std::array<QString, 3>& currencies,
                                      const ReadjustmentView& view) {
    common::ResultTable shape = BudgetDisplayTable(currencies);
    std::vector<common::ResultColumn> columns = shape.columns();
    for (int n = 0; n < 3; ++n) {
        if (view.currencies[n]) continue;
        // Relies on the three value columns standing side by side from ColValue1. Hidden columns
        // keep their place, so the indexes of those after them stay valid.
        columns[ColValue1 + n].caption.clear();
        columns[ColValue1 + n].width = common::HiddenWidth;
    }
    if (!view.lastUpdate) {
        columns[ColLastUpdate].caption.clear();
        columns[ColLastUpdate].width = common::HiddenWidth;
    }
    common::ResultTable table(std::move(columns));
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, ColRevision);
    return table;
}

bool FillReadjustmentLines(common::ResultTable& table, const std::vector<StoredBudgetLine>& lines,
                           const ReadjustmentView& view, const InactiveTest& inactive) {
    return BudgetLinesReport(BudgetLayout::Readjustment, {}, inactive,
                             {view.currencies, view.lastUpdate})
        .fill(table, lines);
}

}  // namespace calculation
