/*
 * Checks which budget is in force on a date: the newest one of the same type, item and revision
 * dated on or before it. Rows are written straight to the database and read back in two ways, one
 * query per date through BudgetInForce and one read of a whole item range through BudgetHistory.
 * The second test holds both to the same answer up to the history's cut-off. Unit costs, value
 * divided by quantity, are checked along the way.
 */
#include "budget_tables/budget_in_force.h"

#include <gtest/gtest.h>

#include "budget_fixture.h"

using namespace budget_tables;

namespace {

class BudgetInForceTest : public budgettest::BudgetFixture {
  protected:
    // Gives each row as "date|component", so one comparison shows both which budget was chosen and
    // which of its rows were left out.
    QStringList components(const QString& date) {
        QStringList out;
        for (const BudgetRow& r : BudgetInForce(db(), "P", "ITEM-A", "01", date))
            out << r.key.date + u'|' + r.component;
        return out;
    }
};

TEST_F(BudgetInForceTest, TheNewestBudgetUpToTheDateWithoutRowsOfNoQuantity) {
    budgetRow("P", "ITEM-A", "01", "20230101", "001", 10, 250, 50, 10);
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 4, 100);
    budgetRow("P", "ITEM-A", "01", "20240101", "002", 0, 80);  // no quantity: no unit cost
    // This row and the next differ from the key asked only in revision and in type. Were either
    // field ignored, the 20990101 read would list component 001 more than once.
    budgetRow("P", "ITEM-A", "02", "20240101", "001", 4, 100);
    budgetRow("M", "ITEM-A", "01", "20240101", "001", 4, 100);

    // The bound includes the date itself: nothing the day before the first budget, that budget
    // from its own day, and still that one on the last day before 20240101.
    EXPECT_TRUE(components("20221231").isEmpty());
    EXPECT_EQ(components("20230101"), QStringList({"20230101|001"}));
    EXPECT_EQ(components("20231231"), QStringList({"20230101|001"}));
    EXPECT_EQ(components("20990101"), QStringList({"20240101|001"}));

    const auto rows = BudgetInForce(db(), "P", "ITEM-A", "01", "20231231");
    ASSERT_EQ(rows.size(), 1u);
    const auto unit = UnitCosts(rows[0]);
    ASSERT_TRUE(unit.has_value());
    EXPECT_DOUBLE_EQ((*unit)[0], 25.0);
    EXPECT_DOUBLE_EQ((*unit)[1], 5.0);
    EXPECT_DOUBLE_EQ((*unit)[2], 1.0);
    BudgetRow none;
    none.values = {80, 0, 0};
    EXPECT_FALSE(UnitCosts(none).has_value());
}

// The history read at once gives, at every date, the budget the single read gives.
TEST_F(BudgetInForceTest, TheHistoryOfARangeGivesTheBudgetInForceAtEachDate) {
    budgetRow("P", "ITEM-A", "01", "20230101", "001", 10, 250, 50, 10);
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 4, 100, 8, 4);
    budgetRow("P", "ITEM-A", "01", "20240101", "002", 0, 80);
    budgetRow("P", "ITEM-A", "01", "20240101", "003", 2, 10, 2, 1);
    budgetRow("P", "ITEM-A", "01", "20250101", "001", 1, 1, 1, 1);  // after the cut-off
    budgetRow("P", "ITEM-A", "02", "20240101", "001", 4, 100);
    budgetRow("M", "ITEM-A", "01", "20240101", "001", 4, 100);
    budgetRow("P", "ITEM-B", "01", "20240101", "001", 4, 100);  // outside the range

    const BudgetHistory history = BudgetHistory::read(db(), "P", "ITEM-A", "ITEM-A", "20241231");
    // Counts budgets, not rows: revision 01 of 20230101 and of 20240101, and revision 02 of
    // 20240101.
    EXPECT_EQ(history.budgetCount(), 3);
    struct Case {
        const char* revision;
        const char* date;
        const char* inForce;  // "" for none
        CurrencyValues unit;
    };
    // The unit costs add up over the components: 100/4 + 10/2 = 30, 8/4 + 2/2 = 3 and 4/4 + 1/2 =
    // 1.5. Component 002 has no quantity and adds nothing.
    for (const Case& c : std::vector<Case>{
             {"01", "20221231", "", {}},
             {"01", "20230615", "20230101", {25, 5, 1}},
             {"01", "20241231", "20240101", {25 + 5, 2 + 1, 1 + 0.5}},
             {"01", "20991231", "20240101", {25 + 5, 2 + 1, 1 + 0.5}},
             {"02", "20240101", "20240101", {25, 0, 0}},
             {"03", "20240101", "", {}},
         }) {
        const BudgetHistory::Budget* b = history.inForce("ITEM-A", c.revision, c.date);
        const QString single =
            BudgetInForce(db(), "P", "ITEM-A", c.revision, c.date).empty()
                ? QString()
                : BudgetInForce(db(), "P", "ITEM-A", c.revision, c.date).front().key.date;
        if (QString(c.inForce).isEmpty()) {
            EXPECT_EQ(b, nullptr) << c.revision << " " << c.date;
            continue;
        }
        ASSERT_NE(b, nullptr) << c.revision << " " << c.date;
        EXPECT_EQ(b->date, c.inForce);
        // Beyond the cut-off the two reads part: at 20991231 the history still gives 20240101,
        // while the single read finds the budget of 20250101.
        if (QString(c.date) < "20250101") {
            EXPECT_EQ(b->date, single) << c.date;
        }
        for (int n = 0; n < 3; ++n) EXPECT_DOUBLE_EQ(b->unitCosts()[n], c.unit[n]) << c.date;
    }
}

}  // namespace
