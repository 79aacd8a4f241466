/*
 * Checks how a product's structure is exploded into a work table, one expected row at a time and
 * in order. Tests put items and structure lines into the fixture's database, then explode product
 * A through the shared StatementInputs. ExplodeLevels lists components level by level and keeps
 * repeats as separate rows, while ExplodeStructurePhantom expands only phantoms and merges
 * repeated ordinary components. Without a trace, a cycle or a full table ends in ProductStopped;
 * with one, the rows are still returned and the trace records what happened.
 */
#include "calculation/explosion.h"

#include <gtest/gtest.h>

#include "calculation/run_issue.h"
#include "calculation_fixture.h"
#include "common/services/session.h"

using namespace calculation;
using calctest::kUnit;

namespace {

// A work-table row as the tests write it: parent, item, level, quantity, usage.
struct Row {
    const char* parent;
    const char* item;
    const char* level;
    // Usage times the quantity exploded: with 10 of the product and a usage of 2, the row holds
    // 20.
    double quantity;
    // Amount per single unit of the product, multiplied down the path, so it does not depend on
    // the quantity exploded.
    double usage;
};

class ExplosionTest : public calctest::CalculationFixture {
  protected:
    void SetUp() override {
        CalculationFixture::SetUp();
        // Built after the base SetUp because it takes the fixture's database and the session's
        // database kind. The same object then serves each explosion of the test, even after the
        // structure lines have been replaced.
        inputs = std::make_unique<StatementInputs>(db(), "01", kUnit, common::ctx().dbKind);
    }

    // Compares by position, so the order of rows is part of what is tested. Codes are trimmed
    // because expected rows use bare codes; the level must match exactly.
    static void expectRows(const std::vector<Row>& expected, const WorkTable& table) {
        // A size mismatch leaves this helper before the loop can index past the shorter table. It
        // returns only from the helper, not from the calling test.
        ASSERT_EQ(expected.size(), table.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(table[i].parent.trimmed(), QLatin1String(expected[i].parent));
            EXPECT_EQ(table[i].item.trimmed(), QLatin1String(expected[i].item));
            EXPECT_EQ(table[i].level, QLatin1String(expected[i].level));
            EXPECT_NEAR(table[i].quantity, expected[i].quantity, 1e-9);
            EXPECT_NEAR(table[i].usage, expected[i].usage, 1e-9);
        }
    }

    // Pads a product code to 16 characters, the form in which the tests hand it to the explosions.
    static QString code(const char* c) { return common::padTo(c, 16); }

    std::unique_ptr<StatementInputs> inputs;
};

// Usage multiplies along each path: A to B to C gives 2 × 3 = 6, hence 60 for 10 products, while A
// to E to B to C gives 1 × 1 × 3 = 3, hence 30. A's components come back as B, E, D, the order in
// which their lines were entered, not sorted by code.
TEST_F(ExplosionTest, LevelsAreBreadthFirstWithQuantitiesMultipliedDownThePath) {
    for (const auto& [c, p] : {std::pair{"A", "F"}, std::pair{"B", "F"}, std::pair{"C", "C"},
                               std::pair{"D", "C"}, std::pair{"E", "F"}})
        item(c, p);
    line("A", "B", 2);
    line("A", "E", 1);
    line("B", "C", 3);
    line("E", "B", 1);  // B under two parents: twice, each with its subtree
    line("A", "D", 0.5);

    for (bool engineering : {false}) {
        Sources s;
        s.budgetStructure = !engineering;
        // The product is its own parent in the first row, at level 1 with usage 1.
        expectRows({{"A", "A", "1", 10, 1},
                    {"A", "B", "2", 20, 2},
                    {"A", "E", "2", 10, 1},
                    {"A", "D", "2", 5, 0.5},
                    {"B", "C", "3", 60, 6},
                    {"E", "B", "3", 10, 1},
                    {"B", "C", "4", 30, 3}},
                   ExplodeLevels(*inputs, s, code("A"), "01", "F", 10));
    }
}

TEST_F(ExplosionTest, EngineeringStructureIsReadWhenChosen) {
    item("A", "F");
    item("B", "C");
    item("Z", "C");
    // The last argument puts the line into the engineering structure, so B is expected at 3 × 2 =
    // 6 and Z must not appear.
    line("A", "B", 2, "001", true);
    line("A", "Z", 9);  // budget structure only
    Sources s;
    s.budgetStructure = false;
    expectRows({{"A", "A", "1", 3, 1}, {"A", "B", "2", 6, 2}},
               ExplodeLevels(*inputs, s, code("A"), "01", "F", 3));
}

TEST_F(ExplosionTest, ItemWithoutLinesOrComponentWithoutItemDataStandsAlone) {
    item("A", "F");
    line("A", "NODATA", 2);  // no item data in the company and unit: left out
    expectRows({{"A", "A", "1", 1, 1}}, ExplodeLevels(*inputs, {}, code("A"), "01", "F", 1));
}

// K occurs twice under H and becomes one row: usage 3 × 4 + 3 × 1 = 15, hence 150 for 10 products.
// H keeps its own row, at level 1. Below H, purchased K gets level 1 and fabricated M gets P,
// whereas A's direct components B and C both get P.
TEST_F(ExplosionTest, PhantomsAreDissolvedIntoTheirComponentsAndRepeatsMerged) {
    // Product A: B purchased 2, C fabricated 1, H phantom 3; H: K 4, M fabricated 0.5, K 1.
    for (const auto& [c, p] : {std::pair{"A", "F"}, std::pair{"B", "C"}, std::pair{"C", "F"},
                               std::pair{"H", "X"}, std::pair{"K", "C"}, std::pair{"M", "F"}})
        item(c, p);
    line("A", "B", 2);
    line("A", "C", 1);
    line("A", "H", 3);
    line("H", "K", 4);
    line("H", "M", 0.5);
    line("H", "K", 1);
    expectRows({{"A", "A", "1", 10, 1},
                {"A", "B", "P", 20, 2},
                {"A", "C", "P", 10, 1},
                {"A", "H", "1", 30, 3},
                {"H", "K", "1", 150, 15},
                {"H", "M", "P", 15, 1.5}},
               ExplodeStructurePhantom(*inputs, {}, code("A"), "01", "F", 10));
}

// Phantom rows stay separate, since each must pass on its own usage: H at 2 and 1 gives J at 10
// and 5. Ordinary components are summed over those occurrences: K is 2 + 1 = 3 and L is 10 × 2 + 5
// × 2 = 30, placed where it was first met.
TEST_F(ExplosionTest, EveryOccurrenceOfAPhantomAndEveryNestedPhantomCarriesItsOwnUsage) {
    for (const auto& [c, p] : {std::pair{"A", "F"}, std::pair{"H", "X"}, std::pair{"J", "X"},
                               std::pair{"K", "C"}, std::pair{"L", "C"}})
        item(c, p);
    line("A", "H", 2);
    line("A", "H", 1);  // a second line of the same phantom
    line("H", "J", 5);
    line("H", "K", 1);
    line("J", "L", 2);
    expectRows({{"A", "A", "1", 1, 1},
                {"A", "H", "1", 2, 2},
                {"A", "H", "1", 1, 1},
                {"H", "J", "1", 10, 10},
                {"H", "K", "1", 3, 3},
                {"H", "J", "1", 5, 5},
                {"J", "L", "1", 30, 30}},
               ExplodeStructurePhantom(*inputs, {}, code("A"), "01", "F", 1));
}

TEST_F(ExplosionTest, CyclesStopTheProductWithTheirPath) {
    struct Case {
        const char* name;
        bool phantoms;
        std::vector<std::pair<const char*, const char*>> lines;
        const char* message;
    };
    // The path in the message starts at the product and ends with the repeated item, so the
    // phantom case begins with A although the loop lies between H and J.
    const std::vector<Case> cases{
        {"levels", false, {{"A", "B"}, {"B", "A"}}, "Estrutura circular: A → B → A"},
        {"itself", false, {{"A", "A"}}, "Estrutura circular: A → A"},
        {"phantoms",
         true,
         {{"A", "H"}, {"H", "J"}, {"J", "H"}},
         "Estrutura circular: A → H → J → H"},
    };
    for (const auto& [c, p] :
         {std::pair{"A", "F"}, std::pair{"B", "F"}, std::pair{"H", "X"}, std::pair{"J", "X"}})
        item(c, p);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Clears the previous case's lines, which would otherwise add to this structure; the items
        // stay, as all cases share them.
        db().execute(QStringLiteral("DELETE FROM EstruturaOrc"));
        for (const auto& [from, to] : k.lines) line(from, to, 1);
        try {
            if (k.phantoms)
                ExplodeStructurePhantom(*inputs, {}, code("A"), "01", "F", 1);
            else
                ExplodeLevels(*inputs, {}, code("A"), "01", "F", 1);
            // Reached only if nothing was thrown; without it a missed cycle would pass unnoticed.
            ADD_FAILURE() << "no cycle reported";
        } catch (const ProductStopped& stop) {
            EXPECT_EQ(stop.kind(), IssueKind::Cycle);
            EXPECT_EQ(stop.text(), QString::fromUtf8(k.message));
        }
    }
}

// Five equal lines stay five rows, and the product's own row counts too, so the table needs 6: a
// limit of 6 fits and 5 stops.
TEST_F(ExplosionTest, RowLimitStopsTheProduct) {
    item("A", "F");
    item("B", "C");
    for (int i = 0; i < 5; ++i) line("A", "B", 1);
    EXPECT_NO_THROW(ExplodeLevels(*inputs, {}, code("A"), "01", "F", 1, 6));
    try {
        ExplodeLevels(*inputs, {}, code("A"), "01", "F", 1, 5);
        ADD_FAILURE() << "no limit";
    } catch (const ProductStopped& stop) {
        EXPECT_EQ(stop.kind(), IssueKind::RowLimit);
    }
}

// With a trace the explosion goes on past a cycle: the component is appended, flagged
// and not exploded again; its path is named once however often it is met.
TEST_F(ExplosionTest, TracedExplosionShowsACycleOnceAndGoesOn) {
    struct Shown {
        const char* parent;
        const char* item;
        const char* level;
        double quantity;
        // Distance from the product in a level explosion, starting at 0. In the phantom case it
        // stays 1 for every row below the product, however deeply phantoms nest.
        int depth;
        // Quantity on the structure line itself, before multiplication down the path; merged lines
        // are added up, as in K's 3 + 1 = 4.
        double lineQuantity;
        // True on the row that closes a loop. That row still carries its multiplied quantity, such
        // as A's 2 × 3 = 6 under the first B.
        bool cycle;
    };
    struct Case {
        const char* name;
        bool phantoms;
        std::vector<std::tuple<const char*, const char*, double>> lines;
        std::vector<Shown> rows;
        // Both B rows run into A again and both A rows are flagged, yet the path is expected once.
        QStringList cycles;
    };
    const std::vector<Case> cases{
        {"levels",
         false,
         {{"A", "B", 2}, {"B", "A", 3}, {"B", "C", 4}, {"A", "B", 1}},
         {{"A", "A", "1", 1, 0, 1, false},
          {"A", "B", "2", 2, 1, 2, false},
          {"A", "B", "2", 1, 1, 1, false},
          {"B", "A", "3", 6, 2, 3, true},
          {"B", "C", "3", 8, 2, 4, false},
          {"B", "A", "3", 3, 2, 3, true},
          {"B", "C", "3", 4, 2, 4, false}},
         {"Estrutura circular: A → B → A"}},
        {"phantoms",
         true,
         {{"A", "H", 2}, {"H", "J", 1}, {"J", "H", 5}, {"J", "K", 3}, {"J", "K", 1}, {"A", "C", 1}},
         {{"A", "A", "1", 1, 0, 1, false},
          {"A", "H", "1", 2, 1, 2, false},
          {"A", "C", "P", 1, 1, 1, false},
          {"H", "J", "1", 2, 1, 1, false},
          {"J", "H", "1", 10, 1, 5, true},
          {"J", "K", "1", 8, 1, 4, false}},
         {"Estrutura circular: A → H → J → H"}},
    };
    for (const auto& [c, p] : {std::pair{"A", "F"}, std::pair{"B", "F"}, std::pair{"C", "F"},
                               std::pair{"H", "X"}, std::pair{"J", "X"}, std::pair{"K", "C"}})
        item(c, p);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        db().execute(QStringLiteral("DELETE FROM EstruturaOrc"));
        for (const auto& [from, to, q] : k.lines) line(from, to, q);
        ExplosionTrace trace;
        trace.cut = true;  // left over from an earlier explosion: reset
        const WorkTable t =
            k.phantoms ? ExplodeStructurePhantom(*inputs, {}, code("A"), "01", "F", 1, 100, &trace)
                       : ExplodeLevels(*inputs, {}, code("A"), "01", "F", 1, 100, &trace);
        // Guards the indexing below. Being in the test body, a failure here ends the whole test,
        // including the remaining cases.
        ASSERT_EQ(t.size(), k.rows.size());
        ASSERT_EQ(trace.rows.size(), k.rows.size());
        for (size_t i = 0; i < k.rows.size(); ++i) {
            SCOPED_TRACE(i);
            const Shown& e = k.rows[i];
            EXPECT_EQ(t[i].parent.trimmed(), QLatin1String(e.parent));
            EXPECT_EQ(t[i].item.trimmed(), QLatin1String(e.item));
            EXPECT_EQ(t[i].level, QLatin1String(e.level));
            EXPECT_NEAR(t[i].quantity, e.quantity, 1e-9);
            EXPECT_EQ(trace.rows[i].depth, e.depth);
            EXPECT_NEAR(trace.rows[i].lineQuantity, e.lineQuantity, 1e-9);
            EXPECT_EQ(trace.rows[i].cycle, e.cycle);
        }
        QStringList expectedCycles;
        for (const QString& c : k.cycles) expectedCycles << c;
        EXPECT_EQ(trace.cycles, expectedCycles);
        EXPECT_FALSE(trace.cut);
    }
}

// With a trace the row limit keeps the rows so far, each with its level, and marks
// the table cut; a table that just fits is not cut.
TEST_F(ExplosionTest, TracedExplosionKeepsTheRowsUpToTheLimitAndMarksItCut) {
    for (const auto& [c, p] :
         {std::pair{"A", "F"}, std::pair{"B", "F"}, std::pair{"C", "C"}, std::pair{"H", "X"}})
        item(c, p);
    line("A", "B", 1);
    line("A", "H", 1);
    line("B", "C", 2);
    line("B", "C", 3);
    line("H", "C", 1);
    line("H", "B", 1);
    line("H", "C", 4);  // merged into the row of H's first C
    struct Case {
        const char* name;
        bool phantoms;
        size_t limit;
        // Items and levels run in parallel by row and must have equal length, because only the
        // length of items is checked before both are indexed.
        std::vector<const char*> items;
        std::vector<const char*> levels;
        bool cut;
    };
    // Levels: A; B, H; C, C (under B); C, B, C (under H); C, C (under H's B): 10 rows.
    // Phantoms: A; B, H; C (H's, merged), B: 5 rows.
    const std::vector<Case> cases{
        {"levels, fits",
         false,
         10,
         {"A", "B", "H", "C", "C", "C", "B", "C", "C", "C"},
         {"1", "2", "2", "3", "3", "3", "3", "3", "4", "4"},
         false},
        {"levels, cut in a pass", false, 4, {"A", "B", "H", "C"}, {"1", "2", "2", "3"}, true},
        {"levels, cut at a pass", false, 3, {"A", "B", "H"}, {"1", "2", "2"}, true},
        {"phantoms, fits", true, 5, {"A", "B", "H", "C", "B"}, {"1", "P", "1", "1", "P"}, false},
        {"phantoms, cut", true, 4, {"A", "B", "H", "C"}, {"1", "P", "1", "1"}, true},
        {"phantoms, cut in the direct lines", true, 2, {"A", "B"}, {"1", "P"}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ExplosionTrace trace;
        const WorkTable t =
            k.phantoms
                ? ExplodeStructurePhantom(*inputs, {}, code("A"), "01", "F", 1, k.limit, &trace)
                : ExplodeLevels(*inputs, {}, code("A"), "01", "F", 1, k.limit, &trace);
        ASSERT_EQ(t.size(), k.items.size());
        // The trace must stay in step with the table, one entry per row, even when the table is
        // cut.
        EXPECT_EQ(trace.rows.size(), t.size());
        for (size_t i = 0; i < t.size(); ++i) {
            EXPECT_EQ(t[i].item.trimmed(), QLatin1String(k.items[i])) << i;
            EXPECT_EQ(t[i].level, QLatin1String(k.levels[i])) << i;
        }
        EXPECT_EQ(trace.cut, k.cut);
        EXPECT_TRUE(trace.cycles.isEmpty());
        // Without a trace a cut table stops the product instead.
        if (k.cut) {
            try {
                k.phantoms ? ExplodeStructurePhantom(*inputs, {}, code("A"), "01", "F", 1, k.limit)
                           : ExplodeLevels(*inputs, {}, code("A"), "01", "F", 1, k.limit);
                ADD_FAILURE() << "no limit";
            } catch (const ProductStopped& stop) {
                EXPECT_EQ(stop.kind(), IssueKind::RowLimit);
            }
        }
    }
    // The merged C under H carries both lines' quantities.
    ExplosionTrace trace;
    // H's C lines of 1 and 4 merge into a line quantity of 5, and 10 products × 1 × 5 gives 50.
    // Index 3 is that row, after A, B and H.
    const WorkTable t = ExplodeStructurePhantom(*inputs, {}, code("A"), "01", "F", 10, 100, &trace);
    ASSERT_EQ(t.size(), 5u);
    EXPECT_NEAR(t[3].quantity, 50, 1e-9);
    EXPECT_NEAR(trace.rows[3].lineQuantity, 5, 1e-9);
}

}  // namespace
