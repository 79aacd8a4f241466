/*
 * Turns a click on a grid header into the column and order to sort by, using one list of sort
 * columns.
 */
#include "budget_tables/budget_records.h"

#include "budget_tables/budget_table.h"
#include "budget_tables/item_budget_store.h"

namespace budget_tables {

std::vector<common::SortColumn> BudgetGridSortColumns() {
    using common::SortColumn;
    return {SortColumn::text(0),     SortColumn::text(1), SortColumn::text(2),
            SortColumn::byKey(3, 6), SortColumn::text(4), SortColumn::byKey(5, 7)};
}

HeaderSort BudgetGridSort(int clickedColumn, bool toggle) {
    for (const common::SortColumn& c : BudgetGridSortColumns())
        if (c.column == clickedColumn)
            return {c.key,
                    common::sortOrder(c.kind, toggle ? !c.ascendingFirst : c.ascendingFirst)};
    // A column outside 0 to 5 is not in the list and sorts by itself, as text.
    return {clickedColumn, common::sortOrder(common::SortKind::Text, toggle)};
}

}  // namespace budget_tables
