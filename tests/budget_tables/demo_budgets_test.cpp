#include <gtest/gtest.h>

#include "budget_tables/item_budget_store.h"
#include "budget_tables/value_grid.h"
#include "common/lookups.h"
#include "dbscripts.h"
#include "support/test_database.h"

using namespace budget_tables;

namespace {

class DemoBudgets : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().runScript(dbscripts::demoSql());
    }
};

TEST_F(DemoBudgets, TheBudgetWindowHasBudgetsToShowOnFirstStart) {
    ItemBudgetStore store(db(), "01", common::DefaultUnit());
    const auto all = store.browse("", "", true);
    EXPECT_EQ(all.size(), 6u);

    // The released revision of the table fan has a standard budget of three components
    // whose values in the three cost currencies the grid shows with their totals.
    const auto fan = store.findItem("VENT-100");
    ASSERT_TRUE(fan.has_value());
    const auto rows = store.load({"P", "VENT-100", fan->releasedRevision, "20240603"});
    ASSERT_EQ(rows.size(), 3u);
    BudgetValueGrid grid;
    grid.load(db(), "01", common::DefaultUnit());
    ASSERT_FALSE(grid.parametersMissing());
    const BudgetTotals totals = grid.showStored(rows);
    EXPECT_DOUBLE_EQ(totals.total[0], 27900.0);
    EXPECT_DOUBLE_EQ(totals.unit[0], 55.8);
    EXPECT_GT(totals.total[1], 0.0);
    EXPECT_GT(totals.total[2], 0.0);

    // Every demo budget is of an item the demo company keeps, on a revision it has.
    for (const BudgetBrowseRow& b : all) {
        EXPECT_TRUE(store.revisionExists(b.item, b.revision)) << b.item.toStdString();
        EXPECT_TRUE(store.findItem(b.item).has_value()) << b.item.toStdString();
    }
    // Stepping from an empty window reaches the first budget.
    EXPECT_FALSE(store.next("M", "").empty());
    EXPECT_TRUE(dialogs->messages().empty());
}

}  // namespace
