#include "calculation/explosion.h"

#include <gtest/gtest.h>

#include "calculation/run_issue.h"
#include "calculation_fixture.h"
#include "common/session.h"

using namespace calculation;
using calctest::kUnit;

namespace {

// A work-table row as the tests write it: parent, item, level, quantity, usage.
struct Row {
    const char* parent;
    const char* item;
    const char* level;
    double quantity;
    double usage;
};

class ExplosionTest : public calctest::CalculationFixture {
  protected:
    void SetUp() override {
        CalculationFixture::SetUp();
        inputs = std::make_unique<StatementInputs>(db(), "01", kUnit, common::ctx().dbKind);
    }

    static void expectRows(const std::vector<Row>& expected, const WorkTable& table) {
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

    static QString code(const char* c) { return common::padTo(c, 16); }

    std::unique_ptr<StatementInputs> inputs;
};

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
               ExplodePhantoms(*inputs, {}, code("A"), "01", "F", 10));
}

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
               ExplodePhantoms(*inputs, {}, code("A"), "01", "F", 1));
}

TEST_F(ExplosionTest, CyclesStopTheProductWithTheirPath) {
    struct Case {
        const char* name;
        bool phantoms;
        std::vector<std::pair<const char*, const char*>> lines;
        const char* message;
    };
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
        db().execute(QStringLiteral("DELETE FROM EstruturaOrc"));
        for (const auto& [from, to] : k.lines) line(from, to, 1);
        try {
            if (k.phantoms)
                ExplodePhantoms(*inputs, {}, code("A"), "01", "F", 1);
            else
                ExplodeLevels(*inputs, {}, code("A"), "01", "F", 1);
            ADD_FAILURE() << "no cycle reported";
        } catch (const ProductStopped& stop) {
            EXPECT_EQ(stop.kind(), IssueKind::Cycle);
            EXPECT_EQ(stop.text(), QString::fromUtf8(k.message));
        }
    }
}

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

}  // namespace
