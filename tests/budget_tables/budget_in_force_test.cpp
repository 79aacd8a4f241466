#include "budget_tables/budget_in_force.h"

#include <gtest/gtest.h>

#include "budget_fixture.h"

using namespace budget_tables;

namespace {

class BudgetInForceTest : public budgettest::BudgetFixture {
  protected:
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
    budgetRow("P", "ITEM-A", "02", "20240101", "001", 4, 100);
    budgetRow("M", "ITEM-A", "01", "20240101", "001", 4, 100);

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

}  // namespace
