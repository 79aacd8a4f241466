#include <gtest/gtest.h>

#include "budget_tables/item_budget_store.h"
#include "budget_tables/operation_sheet_store.h"
#include "budget_tables/price_percent_store.h"
#include "budget_tables/rate_store.h"
#include "budget_tables/structure_store.h"
#include "budget_tables/value_grid.h"
#include "common/services/lookups.h"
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
    EXPECT_EQ(all.size(), 10u);  // six of the fabricated items, four standard costs of materials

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

TEST_F(DemoBudgets, TheRateAndPercentageWindowsHaveRecordsToShow) {
    const QString unit = common::DefaultUnit();
    RateStore rates(db(), "01", unit);
    // Every sub-centre of the company has its rates of 2024, the assembly line those of
    // 2023 as well; no two periods of a sub-centre share a day.
    const auto all = rates.browse("", true);
    EXPECT_EQ(all.size(), 5u);
    for (const RateBrowseRow& row : all) {
        EXPECT_EQ(rates.checkPeriod({row.subcentre, row.start, row.end}), PeriodVerdict::Stored)
            << row.subcentre.toStdString();
        EXPECT_TRUE(rates.findSubcentre(row.subcentre).has_value());
    }
    const auto period = rates.periodAt("MONTAGEM", "20240615");
    ASSERT_TRUE(period.has_value());
    BudgetValueGrid grid(RateValueLimit, RateValueDecimals);
    grid.load(db(), "01", unit);
    for (const RateRow& r : rates.load(*period))
        EXPECT_TRUE(grid.showValues(r.component, r.values, 2));
    EXPECT_EQ(grid.cellText(1, 0), QStringLiteral("45,00"));
    EXPECT_FALSE(rates.next("").empty());

    // The fans' price formation on the standard table: two percentages and a freight.
    PricePercentStore prices(db(), "01", unit, "ADMIN");
    ASSERT_TRUE(prices.findFamily("VENT").has_value());
    ASSERT_TRUE(prices.findPriceTable("TB001").has_value());
    PriceLineGrid lines;
    lines.load(db(), "01", unit);
    ASSERT_FALSE(lines.noLines());
    lines.showStored(prices.load({"VENT", "TB001"}));
    EXPECT_EQ(lines.cellText(0, PercentColumn), QStringLiteral("18,00"));
    EXPECT_EQ(lines.cellText(2, AddedValueColumn), QStringLiteral("12,50"));
    EXPECT_TRUE(PricePercentStore::limitMessage(lines.entries()).isEmpty());
    EXPECT_EQ(prices.browse().size(), 1u);
}

TEST_F(DemoBudgets, TheDemoProductsHaveBudgetStructuresAndOperationSheets) {
    const QString unit = common::DefaultUnit();
    StructureStore structures(db(), "01", unit);
    for (const char* product : {"VENT-100", "MOTOR-01", "HELICE-30"}) {
        const auto item = structures.checkProduct(product).item;
        ASSERT_TRUE(item) << product;
        const auto lines = structures.browse(product, item->releasedRevision);
        EXPECT_FALSE(lines.empty()) << product;
        for (const StructureBrowseRow& l : lines) {
            EXPECT_FALSE(l.description.isEmpty()) << l.component.toStdString();
            // Every line may be shown in its component's stock unit.
            EXPECT_TRUE(structures.checkUnit(l.projectUnit, l.stockUnit).message.isEmpty());
            // The demo tree has no cycle.
            EXPECT_TRUE(structures
                            .cyclePath({product, item->releasedRevision, l.sequence, l.component,
                                        l.componentRevision})
                            .isEmpty());
        }
    }
    // The fan's released revision: motor, blade, screws and sheet.
    const auto fan = structures.browse("VENT-100", "02");
    ASSERT_EQ(fan.size(), 4u);
    EXPECT_EQ(fan[2].component.trimmed(), QStringLiteral("PARAF-M4"));
    EXPECT_DOUBLE_EQ(fan[2].quantity, 6.0);

    OperationSheetStore sheets(db(), "01", unit);
    for (const auto& [item, rev] :
         {std::pair{"VENT-100", "02"}, std::pair{"MOTOR-01", "01"}, std::pair{"HELICE-30", "01"}}) {
        const auto ops = sheets.browse(item, rev);
        ASSERT_FALSE(ops.empty()) << item;
        for (const OperationBrowseRow& op : ops) {
            EXPECT_GT(op.batch, 0.0);
            EXPECT_FALSE(op.subcentreDescription.isEmpty()) << item;
        }
    }
    EXPECT_TRUE(sheets.next("", ""));
    EXPECT_TRUE(dialogs->messages().empty());
}

}  // namespace
