// The structure inquiries' arithmetic and row expansion, without widgets or database:
// the budgeted cost of a line, the lines written from it, and what an expansion
// inserts, refuses and reports.
#include <gtest/gtest.h>

#include <QHash>

#include "structure_inquiries/budgeted_cost.h"
#include "structure_inquiries/row_expansion.h"
#include "structure_inquiries/structure_rows.h"
#include "structure_inquiries/structure_window.h"

using namespace structure_inquiries;
using calculation::StandardCostRow;
using calculation::WorkRow;
using calculation::WorkTable;
using common::ResultRow;
using common::ResultTable;

namespace {

CostComponents threeComponents() {
    CostComponents c;
    c.codes = {"001", "002", "003", "", "", "", "", ""};
    c.abbreviations = {"MAP", "MOD", "CIF", "", "", "", "", ""};
    return c;
}

}  // namespace

TEST(BudgetedCost, UnitValueTimesQuantityPerComponentAndTotals) {
    // Budget quantity 10 with 50 stored gives 5 a unit; a line of 3 costs 15.
    const std::vector<StandardCostRow> budget = {{"001", "20240501", {5.0, 1.0, 0.0}},
                                                 {"002", "20240501", {2.0, 0.5, 0.0}},
                                                 {"009", "20240501", {100.0, 100.0, 100.0}}};
    const LineCost cost = BudgetedCost(budget, 3.0, threeComponents());
    EXPECT_EQ(cost.date, "20240501");
    EXPECT_DOUBLE_EQ(cost.values[0], 21.0);  // the unloaded component 009 is left out
    EXPECT_DOUBLE_EQ(cost.values[1], 4.5);
    EXPECT_DOUBLE_EQ(cost.unitValues[0], 7.0);
    EXPECT_DOUBLE_EQ(cost.byPosition[0][0], 15.0);
    EXPECT_DOUBLE_EQ(cost.byPosition[1][0], 6.0);
    ASSERT_EQ(cost.components.size(), 2u);
    EXPECT_EQ(cost.components[1].abbreviation, "MOD");
    EXPECT_TRUE(cost.found());
    // A zero quantity costs nothing, though the budget exists.
    EXPECT_FALSE(BudgetedCost(budget, 0.0, threeComponents()).found());
    EXPECT_FALSE(BudgetedCost({}, 3.0, threeComponents()).found());
}

TEST(CostLines, LayoutsHideUntickedCurrenciesAndDetailsReadDownOrUp) {
    costed_structure::CostLayout layout;
    layout.currencies = {"R$", "US$", "EUR"};
    layout.components = threeComponents();
    layout.ticked = {true, false, true};
    const auto lines = costed_structure::ResultColumns(layout);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[9].width, common::HiddenWidth);
    EXPECT_EQ(lines[13].width, common::HiddenWidth);
    EXPECT_EQ(lines[8].width, common::FitWidth);
    EXPECT_EQ(lines[16].width, common::HiddenWidth);
    layout.columns = true;
    const auto columns = costed_structure::ResultColumns(layout);
    ASSERT_EQ(columns.size(), 41u);
    EXPECT_EQ(columns[17].caption, "MAP");
    EXPECT_EQ(columns[18].width, common::HiddenWidth);  // MAP in US$
    EXPECT_EQ(columns[26].caption, "");                 // a group beyond the components
    EXPECT_EQ(costed_structure::HeadingRow(layout)[26], "R$");

    layout.columns = false;
    const LineCost cost = BudgetedCost({{"001", "20240501", {1, 0, 0}},
                                        {"002", "20240501", {2, 0, 0}},
                                        {"003", "20240501", {3, 0, 0}}},
                                       1.0, threeComponents());
    auto abbreviations = [](const std::vector<ResultRow>& rows) {
        QStringList out;
        for (const ResultRow& r : rows) out << r.cells[costed_structure::Detail];
        return out.join(u',');
    };
    EXPECT_EQ(abbreviations(costed_structure::DetailLines(cost, layout, false)), "MAP,MOD,CIF");
    EXPECT_EQ(abbreviations(costed_structure::DetailLines(cost, layout, true)), "CIF,MOD,MAP");
    layout.detailed = false;
    EXPECT_TRUE(costed_structure::DetailLines(cost, layout, false).empty());

    // An inactive item with a budget keeps its red; one without budget turns magenta.
    WorkRow w{"P", "01", "I", "01", "1", "C", 2.0, 1.0, 0};
    ResultRow line = costed_structure::ItemLine(layout, w, "1", {"Item", "PC", "FAM"}, true);
    costed_structure::WriteCost(line, cost, layout);
    EXPECT_EQ(line.styleOf(0)->foreColor, InactiveColor);
    EXPECT_TRUE(line.styleOf(costed_structure::Detail)->bold);
    EXPECT_EQ(line.cells[costed_structure::Detail], "01/05/2024");
    EXPECT_EQ(line.cells[8], "6,00000");  // 1 + 2 + 3
    ResultRow without = costed_structure::ItemLine(layout, w, "1", {"Item", "PC", "FAM"}, true);
    costed_structure::MarkWithoutBudget(without);
    EXPECT_EQ(without.styleOf(costed_structure::Description)->foreColor, WithoutBudgetColor);
}

namespace {

// A structure held in memory: item -> components with their quantities.
struct MemoryStructure {
    QHash<QString, std::vector<std::pair<QString, double>>> lines;

    WorkTable explode(const QString& item, const QString& revision, double quantity) const {
        WorkTable t{{item, revision, item, revision, "1", "F", quantity, 1.0, -1}};
        for (const auto& [component, q] : lines.value(item.trimmed()))
            t.push_back({item, revision, component, "01", "1", "F", quantity * q, q, 0});
        return t;
    }
};

// A frmConQvEst-shaped result: the product's line at level 0 and its components.
ResultTable estTable(const MemoryStructure& s, const QString& product) {
    ResultTable table(plain_structure::ResultColumns());
    const WorkTable work = s.explode(product, "01", 1.0);
    table.append(plain_structure::ParentLine(product, "01", "", false));
    PathRef productLine;
    for (size_t r = 0; r < work.size(); ++r) {
        ResultRow line =
            plain_structure::ItemLine(work[r], r == 0 ? "0" : "1", work[r].item, false);
        const PathRef placed = PlaceLine(line, productLine);  // as the query places them
        if (r == 0) productLine = placed;
        table.append(std::move(line));
    }
    return table;
}

ExpansionResult expand(ResultTable& table, const MemoryStructure& s, int row) {
    return ExpandRow(
        table, row,
        {plain_structure::Level, plain_structure::CalcQuantity, plain_structure::Detail}, nullptr,
        [&](const QString& item, const QString& revision, const QString&, double q) {
            return s.explode(item, revision, q);
        },
        [](const WorkRow& c, int level) {
            return std::vector<ResultRow>{
                plain_structure::ItemLine(c, QString::number(level), c.item, false)};
        });
}

QStringList codesAndLevels(const ResultTable& t) {
    QStringList out;
    for (int r = t.fixedRows(); r < t.rowCount(); ++r)
        out << t.text(r, 0) + u':' + t.text(r, plain_structure::Level) + u':' +
                   t.text(r, plain_structure::CalcQuantity);
    return out;
}

}  // namespace

TEST(RowExpansion, InsertsBelowOnceAndKeepsEachRowsMarksWithIt) {
    MemoryStructure s;
    s.lines["P"] = {{"B", 2.0}, {"C", 0.4}};
    s.lines["B"] = {{"D", 4.0}, {"E", 0.4}};
    ResultTable t = estTable(s, "P");
    // C is marked red: the mark must stay on C's line when rows are inserted above it.
    t.row(4).style(0).foreColor = InactiveColor;
    ASSERT_EQ(codesAndLevels(t), QStringList({"P::", "P:0:1,000", "B:1:2,000", "C:1:0,400"}));

    ExpansionResult r = expand(t, s, 3);
    EXPECT_EQ(r.outcome, ExpansionOutcome::Expanded);
    EXPECT_EQ(r.inserted, 2);
    EXPECT_EQ(codesAndLevels(t), QStringList({"P::", "P:0:1,000", "B:1:2,000", "D:2:8,000",
                                              "E:2:0,800", "C:1:0,400"}));
    EXPECT_EQ(t.row(6).styleOf(0)->foreColor, InactiveColor);
    EXPECT_EQ(t.row(4).styleOf(0), nullptr);

    // Again on B: already expanded, nothing inserted and no row added.
    const int rows = t.rowCount();
    EXPECT_EQ(expand(t, s, 3).outcome, ExpansionOutcome::AlreadyExpanded);
    EXPECT_EQ(t.rowCount(), rows);
    // An item without structure has nothing to insert.
    EXPECT_EQ(expand(t, s, 4).inserted, 0);
    EXPECT_EQ(t.rowCount(), rows);
}

TEST(RowExpansion, ACycleIsShownOnceNamedAndNeverExpandedAgain) {
    MemoryStructure s;
    s.lines["A"] = {{"B", 1.0}};
    s.lines["B"] = {{"C", 1.0}};
    s.lines["C"] = {{"B", 1.0}};
    ResultTable t = estTable(s, "A");
    ASSERT_EQ(expand(t, s, 3).outcome, ExpansionOutcome::Expanded);  // B: C below
    const ExpansionResult c = expand(t, s, 4);                       // C: B below, a cycle
    EXPECT_EQ(c.outcome, ExpansionOutcome::Expanded);
    EXPECT_EQ(c.cyclePath, QStringList({"A", "B", "C", "B"}));
    EXPECT_EQ(codesAndLevels(t).last(), "B:3:1,000");
    const ExpansionResult again = expand(t, s, 5);
    EXPECT_EQ(again.outcome, ExpansionOutcome::OnOwnPath);
    EXPECT_EQ(again.cyclePath, QStringList({"A", "B", "C", "B"}));
    EXPECT_EQ(CycleMessage(c.cyclePath),
              "Estrutura circular: A → B → C → B. O item não será explodido novamente.");
}

TEST(RowExpansion, AFullResultStopsTheExpansionKeepingWhatFitted) {
    MemoryStructure s;
    s.lines["P"] = {{"B", 1.0}};
    s.lines["B"] = {{"C", 1.0}, {"D", 1.0}, {"E", 1.0}};
    ResultTable t = estTable(s, "P");
    t.setCapacity((t.rowCount() + 2) * t.cols());
    const ExpansionResult r = expand(t, s, 3);
    EXPECT_EQ(r.outcome, ExpansionOutcome::CapacityStop);
    EXPECT_EQ(r.inserted, 2);
    EXPECT_FALSE(t.complete());
}

namespace {

// "Explodir Estrutura" over a frmConQvEst-shaped result, its free column 11 as the mark.
WalkResult walk(ResultTable& table, const MemoryStructure& s) {
    return ExpandAll(
        table, table.fixedRows(),
        {plain_structure::Level, plain_structure::CalcQuantity, plain_structure::Detail}, 11,
        [](const ResultRow& line) { return line.cells.value(0).trimmed() != "P"; },
        [&](const QString& item, const QString& revision, const QString&, double q) {
            return s.explode(item, revision, q);
        },
        [](const WorkRow& c, int level) {
            return std::vector<ResultRow>{
                plain_structure::ItemLine(c, QString::number(level), c.item, false)};
        });
}

}  // namespace

TEST(RowExpansion, TheWalkOpensEveryLineOnceDepthFirstAndLeavesACycleClosed) {
    MemoryStructure s;
    s.lines["P"] = {{"B", 2.0}, {"C", 1.0}};
    s.lines["B"] = {{"D", 1.0}, {"E", 0.5}};
    s.lines["D"] = {{"B", 3.0}};  // B again, below itself
    ResultTable t = estTable(s, "P");
    const WalkResult w = walk(t, s);
    EXPECT_FALSE(w.capacityStop);
    EXPECT_EQ(codesAndLevels(t), QStringList({"P::", "P:0:1,000", "B:1:2,000", "D:2:2,000",
                                              "B:3:6,000", "E:2:1,000", "C:1:1,000"}));
    EXPECT_EQ(w.cyclePath, QStringList({"P", "B", "D", "B"}));
    // Every line the walk passed is marked; the product's own line is not.
    QStringList marks;
    for (int r = t.fixedRows(); r < t.rowCount(); ++r) marks << t.text(r, 11);
    EXPECT_EQ(marks, QStringList({"", "", "E", "E", "E", "E", "E"}));
    // The lines it inserted know where they stand: a double-click on the repeated B
    // names the same cycle.
    const ExpansionResult again = expand(t, s, 5);
    EXPECT_EQ(again.outcome, ExpansionOutcome::OnOwnPath);
    EXPECT_EQ(again.cyclePath, QStringList({"P", "B", "D", "B"}));
}

TEST(RowExpansion, AFullResultStopsTheWalkKeepingEveryLineItHad) {
    MemoryStructure s;
    s.lines["P"] = {{"B", 1.0}, {"C", 1.0}};
    s.lines["B"] = {{"D", 1.0}, {"E", 1.0}, {"F", 1.0}};
    s.lines["C"] = {{"G", 1.0}};
    ResultTable t = estTable(s, "P");
    t.setCapacity((t.rowCount() + 1) * t.cols());
    const WalkResult w = walk(t, s);
    EXPECT_TRUE(w.capacityStop);
    EXPECT_FALSE(t.complete());
    // One of B's components fitted; C, written before the walk, is still there.
    EXPECT_EQ(codesAndLevels(t),
              QStringList({"P::", "P:0:1,000", "B:1:1,000", "D:2:1,000", "C:1:1,000"}));
}

TEST(PrintedAmounts, RightAlignedAndNeverCutOnTheLeft) {
    EXPECT_EQ(common::AmountIn("3,000", 8), "   3,000");
    EXPECT_EQ(common::AmountIn("  12,50000", 9), " 12,50000");
    // Too wide for its room: marked over the whole width instead of losing digits.
    EXPECT_EQ(common::AmountIn("1.234.567.890,00000", 17), "1.234.567.890,00000");
}
