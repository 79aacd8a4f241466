/*
 * Tests budgets from storage up to the decision of what to save. The first group writes and reads
 * component rows through BudgetTable and clears the references that results hold to a budget. The
 * second loads BudgetValueGrid from the company's parameters, types values into it and shows
 * stored rows with their totals. The last ones need no database: they check the moves between
 * cells and the plan that turns grid entries into inserts, updates and deletes. Quantities and
 * values are compared with the decimals the table keeps, which is what decides whether a row has
 * changed.
 */
#include "budget_tables/budget_table.h"

#include <gtest/gtest.h>

#include "budget_fixture.h"
#include "budget_tables/value_grid.h"
#include "common/services/session.h"

using namespace budget_tables;
using budgettest::kUnit;
using common::padTo;

namespace {

class BudgetTableTest : public budgettest::BudgetFixture {};

// The key as typed, with the item unpadded. Tests that need the stored form take kKey.padded().
const BudgetKey kKey{"P", "ITEM-A", "01", "20240101"};

TEST_F(BudgetTableTest, RowsGoInPaddedWithNumbersAsTheTableKeepsThem) {
    BudgetTable table(db());
    // The sixth decimal is rounded away: 50.123456 is kept as 50.12346. The next row holds ten
    // digits before the point and five after, which a double still carries exactly enough to print
    // back unchanged.
    table.insertRow(kKey, "001", "20241212", 10, {250, 50.123456, 0});
    table.insertRow(kKey, "002", "20241212", 10, {9999999999.99999, 0, 0.5});
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240101|001|10.000|250.00000|50.12346|0.00000",
                           "P|ITEM-A|01|20240101|002|10.000|9999999999.99999|0.00000|0.50000"}));
    // budgetRows() trims its keys, so the padding of the item to 16 characters shows only in a
    // direct read.
    const auto stored = db().read(QStringLiteral(
        "SELECT AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DT_ULT_ATUAL FROM ORCAORCA ORDER BY 1"));
    EXPECT_EQ(stored.value(0, 0).toString(), padTo("ITEM-A", 16));
    EXPECT_EQ(stored.value(0, 1).toString(), QStringLiteral("01"));
    EXPECT_EQ(stored.value(0, 2).toString(), QStringLiteral("20241212"));

    // Read by the key as typed, by the key as stored and by one component.
    const auto rows = table.readBudget(kKey);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].component, QStringLiteral("001"));
    // The key comes back padded even though the budget was asked for with the typed one, so
    // compare it with padded().
    EXPECT_EQ(rows[0].key, kKey.padded());
    EXPECT_DOUBLE_EQ(rows[0].quantity, 10.0);
    // The values are totals of the quantity: 250 for 10 units is 25 each.
    EXPECT_DOUBLE_EQ(rows[0].values[0] / rows[0].quantity, 25.0);
    EXPECT_EQ(table.readBudget(kKey.padded()).size(), 2u);
    const auto one = table.readBudget(kKey, "002");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_DOUBLE_EQ(one[0].values[2], 0.5);
    EXPECT_TRUE(table.readBudget({"M", "ITEM-A", "01", "20240101"}).empty());
}

TEST_F(BudgetTableTest, UpdateAndDeleteTouchOnlyTheirKey) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 100);
    budgetRow("P", "ITEM-A", "01", "20240101", "002", 10, 200);
    budgetRow("P", "ITEM-A", "02", "20240101", "001", 5, 300);
    BudgetTable table(db());
    // The returned number is the count of rows touched. Revision 02 also has a component 001 and
    // must survive the delete below.
    EXPECT_EQ(table.updateRow(kKey, "002", "20241212", 20, {1, 2, 3}), 1);
    EXPECT_EQ(table.deleteRow(kKey, "001"), 1);
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240101|002|20.000|1.00000|2.00000|3.00000",
                           "P|ITEM-A|02|20240101|001|5.000|300.00000|0.00000|0.00000"}));
    // An update also replaces the date of last update, which budgetRow had set to 20200101.
    EXPECT_EQ(table.readBudget(kKey)[0].lastUpdate, QStringLiteral("20241212"));
    // One row, because component 001 is already gone and only 002 is left of this budget.
    EXPECT_EQ(table.deleteBudget(kKey), 1);
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|02|20240101|001|5.000|300.00000|0.00000|0.00000"}));
}

TEST_F(BudgetTableTest, ResultsResetClearsOnlyTheCompanysReferencesToThatBudget) {
    resultRow("01", "01", "P", "ITEM-A", "01", "20240101");  // cleared
    resultRow("01", "02", "P", "ITEM-A", "01", "20240101");  // another unit
    resultRow("02", "01", "P", "ITEM-A", "01", "20240101");  // another company
    resultRow("01", "01", "M", "ITEM-A", "01", "20240101");  // another type
    resultRow("01", "01", "P", "ITEM-A", "02", "20240101");  // another revision
    resultRow("01", "01", "P", "ITEM-A", "01", "20240102");  // another date
    BudgetTable table(db());
    // The reset leaves the result row in place with its type, item and revision, and sets just the
    // budget date to 00000000. Each of the other five rows differs from the key in a single field,
    // so a condition missing from the update would raise the count above 1.
    EXPECT_EQ(table.resetResults(kKey, "01", kUnit), 1);
    EXPECT_EQ(resultRows(),
              QStringList({"01|01|M|ITEM-A|01|20240101", "01|01|P|ITEM-A|01|00000000",
                           "01|01|P|ITEM-A|01|20240102", "01|01|P|ITEM-A|02|20240101",
                           "01|02|P|ITEM-A|01|20240101", "02|01|P|ITEM-A|01|20240101"}));
}

TEST_F(BudgetTableTest, ResultsResetUpToACutOffIncludesTheCutOffDay) {
    resultRow("01", "01", "P", "ITEM-A", "01", "20231231");
    resultRow("01", "01", "P", "ITEM-A", "01", "20240101");
    resultRow("01", "01", "P", "ITEM-B", "01", "20240102");
    resultRow("02", "01", "P", "ITEM-A", "01", "20231231");
    BudgetTable table(db());
    // No type or item is passed: the date decides among the rows of the company and unit. 20231231
    // and the cut-off day 20240101 are cleared, 20240102 stays, and so does the older row of
    // company 02.
    table.resetResultsUpTo("20240101", "01", kUnit);
    EXPECT_EQ(resultRows(),
              QStringList({"01|01|P|ITEM-A|01|00000000", "01|01|P|ITEM-A|01|00000000",
                           "01|01|P|ITEM-B|01|20240102", "02|01|P|ITEM-A|01|20231231"}));
}

// ----- The value grid

TEST_F(BudgetTableTest, GridHasOneRowPerComponentWithZeroesAndTheCurrencyHeaders) {
    BudgetValueGrid grid;
    grid.load(db(), "01", kUnit);
    EXPECT_FALSE(grid.parametersMissing());
    EXPECT_EQ(grid.currencies(), (std::array<QString, 3>{"R$", "US$", "EUR"}));
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.component(0).code, QStringLiteral("001"));
    EXPECT_EQ(grid.component(2).abbreviation, QStringLiteral("CIF"));
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(grid.cellText(row, c), QStringLiteral("0"));
    // rowOf gives the row index of a component code, counted from 0, and -1 for a code the grid
    // does not show. Callers have to test for it before using the index.
    EXPECT_EQ(grid.rowOf("003"), 2);
    EXPECT_EQ(grid.rowOf("004"), -1);
}

TEST_F(BudgetTableTest, GridShowsTheFirstEightComponentsByCode) {
    // Adds 004 to 010 to the fixture's 001 to 003, ten in all. Row 7 is then 008, while 009 and
    // 010 get no row.
    for (int i = 4; i <= 10; ++i)
        insert("GRLACMPC", {"ACMPC_EMPRESA", "ACMPC_UNIDADE", "ACMPC_CODIGO", "ACMPC_ABREVIADA"},
               {"01", kUnit, QStringLiteral("%1").arg(i, 3, 10, QChar(u'0')), "X"});
    BudgetValueGrid grid;
    grid.load(db(), "01", kUnit);
    ASSERT_EQ(grid.rowCount(), 8);
    EXPECT_EQ(grid.component(7).code, QStringLiteral("008"));
}

TEST_F(BudgetTableTest, GridWithoutCurrenciesOrComponentsMissesItsParameters) {
    BudgetValueGrid other;
    other.load(db(), "02", kUnit);
    EXPECT_TRUE(other.parametersMissing());
    EXPECT_EQ(other.rowCount(), 0);
    // With the currencies gone the three component rows still load, so a row count above zero does
    // not prove that the grid has its parameters; parametersMissing() has to be asked.
    db().execute(QStringLiteral("DELETE FROM GRLAPCST"));
    BudgetValueGrid grid;
    grid.load(db(), "01", kUnit);
    EXPECT_TRUE(grid.parametersMissing());
    EXPECT_EQ(grid.currencies(), (std::array<QString, 3>{}));
    EXPECT_EQ(grid.rowCount(), 3);
}

TEST_F(BudgetTableTest, TypedValuesAreCheckedAgainstTheLimit) {
    struct Case {
        const char* typed;
        ValueVerdict verdict;
        const char* cell;  // the cell afterwards
    };
    // Input uses the decimal comma, and the thousands point is dropped from the cell: "1.234,5"
    // becomes "1234,5". A half in the sixth decimal rounds up, so 0,000005 is kept as 0,00001. At
    // the top there is no rounding down to fit: 9999999999,999999 is refused. TooLarge is also the
    // verdict for a positive value that would be written as zero.
    const Case cases[] = {
        {"250", ValueVerdict::Ok, "250"},
        {"1.234,5", ValueVerdict::Ok, "1234,5"},
        {"0", ValueVerdict::Ok, "0"},
        {"9999999999,99999", ValueVerdict::Ok, "9999999999,99999"},
        // Never the exponent form; rounded to the five decimals the table keeps.
        {"0,00005", ValueVerdict::Ok, "0,00005"},
        {"0,000005", ValueVerdict::Ok, "0,00001"},
        {"1,234567", ValueVerdict::Ok, "1,23457"},
        // Written with five decimals these would be zero.
        {"0,000004", ValueVerdict::TooLarge, "7"},
        {"0,0000001", ValueVerdict::TooLarge, "7"},
        {"-1", ValueVerdict::Invalid, "7"},
        {"abc", ValueVerdict::Invalid, "7"},
        {"", ValueVerdict::Invalid, "7"},
        {"9999999999,999999", ValueVerdict::TooLarge, "7"},
        {"10000000000", ValueVerdict::TooLarge, "7"},
    };
    BudgetValueGrid grid;
    grid.load(db(), "01", kUnit);
    for (const Case& c : cases) {
        // Every case starts from 7, so a refused entry must leave exactly that in the cell and not
        // the text of the case before.
        ASSERT_EQ(grid.enterValue(1, 1, "7"), ValueVerdict::Ok);
        EXPECT_EQ(grid.enterValue(1, 1, c.typed), c.verdict) << c.typed;
        EXPECT_EQ(grid.cellText(1, 1), QString::fromUtf8(c.cell)) << c.typed;
    }
    EXPECT_EQ(ValueMessage(ValueVerdict::Invalid),
              QStringLiteral("Valor inválido. Verifique e corrija"));
    EXPECT_EQ(ValueMessage(ValueVerdict::TooLarge),
              QStringLiteral("Valor excede o permitido. Verifique e corrija"));
    // The rates keep two decimals and their own limit.
    BudgetValueGrid rates(RateValueLimit, RateValueDecimals);
    rates.load(db(), "01", kUnit);
    // The same rules with two decimals: 9999999999,999 is over the limit, 0,004 would be written
    // as 0,00 and is refused, and 0,005 rounds up to 0,01.
    EXPECT_EQ(rates.enterValue(0, 0, "9999999999,999"), ValueVerdict::TooLarge);
    EXPECT_EQ(rates.enterValue(0, 0, "9999999999,99"), ValueVerdict::Ok);
    EXPECT_EQ(rates.enterValue(0, 0, "0,004"), ValueVerdict::TooLarge);
    EXPECT_EQ(rates.enterValue(0, 0, "0,005"), ValueVerdict::Ok);
    EXPECT_EQ(rates.cellText(0, 0), QStringLiteral("0,01"));
}

TEST_F(BudgetTableTest, StoredBudgetIsShownWithItsTotalsAndUnitCosts) {
    BudgetValueGrid grid;
    grid.load(db(), "01", kUnit);
    std::vector<BudgetRow> stored(3);
    stored[0].component = "001";
    stored[0].quantity = 10;
    stored[0].values = {250, 1234.5, 0};
    stored[1].component = "003";
    stored[1].quantity = 10;
    stored[1].values = {50, 0, 1};
    stored[2].component = "007";  // not among the grid's rows: left out
    stored[2].quantity = 10;
    stored[2].values = {1000, 1000, 1000};
    // The totals cover only the rows the grid shows: 250 + 50 = 300, 1234.5 + 0 and 0 + 1. Divided
    // by the quantity 10 they give 30, 123.45 and 0.1. Had component 007 been counted, each total
    // would be 1000 higher.
    const BudgetTotals t = grid.showStored(stored);
    // Stored values appear with all five decimals and a thousands point, unlike typed ones, which
    // keep their short form.
    EXPECT_EQ(grid.cellText(0, 0), QStringLiteral("250,00000"));
    EXPECT_EQ(grid.cellText(0, 1), QStringLiteral("1.234,50000"));
    // Component 002 has no stored row, so its cells stay at "0". Stored rows are placed by
    // component code, not by position: the second one, 003, lands in row 2.
    EXPECT_EQ(grid.cellText(1, 0), QStringLiteral("0"));
    EXPECT_EQ(grid.cellText(2, 2), QStringLiteral("1,00000"));
    EXPECT_EQ(t.total, (CurrencyValues{300, 1234.5, 1}));
    EXPECT_EQ(t.unit, (CurrencyValues{30, 123.45, 0.1}));
    // A quantity of zero gives unit costs of zero instead of a division by it.
    EXPECT_EQ(grid.totals(0).unit, (CurrencyValues{0, 0, 0}));

    // Delete empties a cell, which counts as 0.
    grid.clearCell(0, 0);
    EXPECT_EQ(grid.cellText(0, 0), QString());
    EXPECT_DOUBLE_EQ(grid.cellValue(0, 0), 0.0);
    // There is one entry per grid row, including those without any value, because the save rule
    // needs the zero rows to recognise a delete.
    const auto entries = grid.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].values, (CurrencyValues{0, 1234.5, 0}));
    EXPECT_FALSE(entries[1].anyPositive());
    // Clearing the whole grid brings back "0", whereas clearCell leaves the cell blank.
    grid.clear();
    EXPECT_EQ(grid.cellText(0, 1), QStringLiteral("0"));
}

// ----- Moving between cells

TEST(ValueCells, EnterMovesRightThenDownAndLeavesAfterTheLastCell) {
    struct Case {
        ValueCell from;
        std::optional<ValueCell> to;
    };
    // The second argument of CellAfterEnter is the number of rows, here 3, beside the three
    // currencies 0 to 2. From the last currency the move goes to the first one of the next row;
    // after {2, 2} there is no cell left, and the empty result tells the caller to leave the grid.
    const Case cases[] = {
        {{0, 0}, ValueCell{0, 1}}, {{0, 1}, ValueCell{0, 2}}, {{0, 2}, ValueCell{1, 0}},
        {{2, 0}, ValueCell{2, 1}}, {{2, 1}, ValueCell{2, 2}}, {{2, 2}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellAfterEnter(c.from, 3), c.to) << c.from.row << ',' << c.from.currency;
}

TEST(ValueCells, ArrowsStopAtTheEdges) {
    struct Case {
        ValueCell from;
        ArrowKey key;
        ValueCell to;
    };
    // Each arrow is tried once from the middle and once at its edge, where the cell stays the
    // same. Right on the last currency does not wrap to the next row as Enter does.
    const Case cases[] = {
        {{1, 1}, ArrowKey::Left, {1, 0}},  {{1, 0}, ArrowKey::Left, {1, 0}},
        {{1, 1}, ArrowKey::Right, {1, 2}}, {{1, 2}, ArrowKey::Right, {1, 2}},
        {{1, 1}, ArrowKey::Up, {0, 1}},    {{0, 1}, ArrowKey::Up, {0, 1}},
        {{1, 1}, ArrowKey::Down, {2, 1}},  {{2, 1}, ArrowKey::Down, {2, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellAfterArrow(c.from, c.key, 3), c.to)
            << c.from.row << ',' << c.from.currency << " key " << static_cast<int>(c.key);
}

// ----- The save rule

TEST(SaveRule, IncludeInsertsOnlyComponentsWithAValue) {
    const std::vector<ComponentEntry> entries{
        {"001", {10, 0, 0}}, {"002", {0, 0, 0}}, {"003", {0, 0, 0.1}}};
    // The plan has one element per entry in the same order, with None for the rows to skip, so its
    // indexes match those of the entries. A value in a single currency, such as the 0.1 of 003, is
    // enough for an insert.
    const auto plan = PlanInclude(entries);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[0].action, RowWrite::Insert);
    EXPECT_EQ(plan[1].action, RowWrite::None);
    EXPECT_EQ(plan[2].action, RowWrite::Insert);
}

TEST(SaveRule, AlterComparesWithTheStoredRowsAsTheyAreWritten) {
    auto storedRow = [](const char* component, double quantity, CurrencyValues values) {
        BudgetRow r;
        r.component = component;
        r.quantity = quantity;
        r.values = values;
        return r;
    };
    // Component 008 is stored but appears in no case's entries. The plans expected below hold
    // actions for the entries alone, so a stored component that is not among them is left as it
    // is.
    const std::vector<BudgetRow> stored{
        storedRow("001", 10, {100, 0, 0}), storedRow("002", 10, {50, 0, 0}),
        storedRow("003", 10, {7, 0, 0}), storedRow("008", 10, {1, 1, 1})};
    struct Case {
        const char* name;
        double quantity;
        std::vector<ComponentEntry> entries;
        std::vector<RowWrite> actions;
    };
    // Values are compared after rounding to five decimals: 100.000001 equals the stored 100 and
    // needs no write, 100.00001 does not. Each row carries the quantity, so going from 10 to 12
    // updates all of them even with equal values. A zero entry deletes a stored row, but for 005,
    // which was never stored, there is nothing to do.
    const std::vector<Case> cases{
        {"unchanged",
         10,
         {{"001", {100, 0, 0}}, {"002", {50, 0, 0}}},
         {RowWrite::None, RowWrite::None}},
        {"beyond the fifth decimal", 10, {{"001", {100.000001, 0, 0}}}, {RowWrite::None}},
        {"value changed", 10, {{"001", {100.00001, 0, 0}}}, {RowWrite::Update}},
        {"quantity changed",
         12,
         {{"001", {100, 0, 0}}, {"002", {50, 0, 0}}},
         {RowWrite::Update, RowWrite::Update}},
        {"all zero",
         10,
         {{"001", {0, 0, 0}}, {"002", {0, 0, 0}}, {"003", {0, 0, 0}}},
         {RowWrite::Delete, RowWrite::Delete, RowWrite::Delete}},
        {"new component",
         10,
         {{"004", {0, 3, 0}}, {"005", {0, 0, 0}}},
         {RowWrite::Insert, RowWrite::None}},
    };
    for (const Case& c : cases) {
        const auto plan = PlanAlter(c.entries, c.quantity, stored);
        std::vector<RowWrite> actions;
        for (const auto& w : plan) actions.push_back(w.action);
        EXPECT_EQ(actions, c.actions) << c.name;
    }
}

}  // namespace
