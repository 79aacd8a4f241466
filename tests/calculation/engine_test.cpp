#include <gtest/gtest.h>

#include "calculation/cost_engine.h"
#include "calculation/memory_inputs.h"
#include "calculation/number_checks.h"
#include "calculation/planned_run.h"
#include "calculation/test_hooks.h"
#include "calculation_fixture.h"
#include "common/services/session.h"
#include "common/services/unit_factor.h"
#include "platform/native_postgres.h"
#include "platform/test_hooks.h"
#include "support/scoped_env.h"

using namespace calculation;
using calctest::Stored;

namespace {

class EngineTest : public calctest::CalculationFixture {
  protected:
    static WorkRow row(const char* item, const char* procedence, double quantity) {
        const QString code = common::padTo(item, 16);
        return {code, "01", code, "01", "1", procedence, quantity, 1.0, -1};
    }

    static const CostTable::Entry& entry(const CostTable& t, const char* component) {
        for (const CostTable::Entry& e : t.entries())
            if (e.component == QLatin1String(component)) return e;
        static const CostTable::Entry none;
        return none;
    }

    static void expectMoney(const Money& m, double v1, double v2, double v3) {
        EXPECT_NEAR(m[0], v1, 1e-9);
        EXPECT_NEAR(m[1], v2, 1e-9);
        EXPECT_NEAR(m[2], v3, 1e-9);
    }

    // Product A: fabricated B (2 of purchased C, operations of its own) and
    // purchased D; operations on A too.
    void productWithSubAssembly() {
        for (const auto& [c, p] :
             {std::pair{"A", "F"}, std::pair{"B", "F"}, std::pair{"C", "C"}, std::pair{"D", "C"}})
            item(c, p);
        line("A", "B", 1);
        line("A", "D", 1);
        line("B", "C", 2);
        sheet("B", "S1", 1, 1, 0);
        sheet("A", "S1", 1, 2, 0);
        rate("S1", "002", 3, 0.6, 0.3);
    }
};

// ----- The readers, each on one row

TEST_F(EngineTest, StandardCostTakesTheLatestBudgetAtOrBeforeTheCutOff) {
    item("C", "C");
    budget("P", "C", "20231201", "002", 1, 99, 99, 99);  // an older date: not taken
    budget("P", "C", "20240101", "001", 10, 250, 50, 40);
    budget("P", "C", "20240701", "001", 1, 999, 999, 999);  // after the cut-off
    engine().begin(request("P"), common::padTo("A", 16), "01");
    engine().itemCost().clear();
    engine().costFromStandard(row("C", "C", 4));
    expectMoney(entry(engine().itemCost(), "001").material, 100, 20, 16);
    expectMoney(entry(engine().rowCost(), "001").material, 100, 20, 16);
    expectMoney(entry(engine().itemCost(), "002").material, 0, 0, 0);
    EXPECT_EQ(engine().sourceDate(), QStringLiteral("20240101"));

    engine().costFromStandard(row("C", "F", 4));  // fabricated: nothing read
    EXPECT_EQ(engine().sourceDate(), QString());
    expectMoney(entry(engine().itemCost(), "001").material, 100, 20, 16);
}

TEST_F(EngineTest, OperationCostValuesTheDemandAtTheSubcentreRates) {
    item("B", "F");
    sheet("B", "S", 50, 0.5, 2);
    rate("S", "002", 40, 8, 6.5);
    rate("S", "003", 1, 1, 1, "20240701", "20241231");  // not valid at the cut-off
    engine().begin(request("P"), common::padTo("B", 16), "01");
    engine().itemCost().clear();
    engine().costOperations(row("B", "F", 100));
    expectMoney(entry(engine().itemCost(), "002").process, 120, 24, 19.5);
    expectMoney(entry(engine().rowCost(), "002").process, 120, 24, 19.5);
    expectMoney(entry(engine().itemCost(), "003").process, 0, 0, 0);
}

TEST_F(EngineTest, AverageCostTakesTheLatestIssue) {
    item("A", "F");
    item("C", "C");
    movement("C", "20240601", "10:00", "-", 20, 100, 20, 10);
    movement("C", "20240601", "09:00", "-", 1, 999, 0, 0);  // earlier that day
    movement("C", "20240620", "10:00", "+", 1, 999, 0, 0);  // a receipt
    movement("C", "20240701", "10:00", "-", 1, 999, 0, 0);  // after the cut-off
    movement("C", "20240615", "10:00", "-", 0, 999, 0, 0);  // no quantity
    engine().begin(request("M"), common::padTo("A", 16), "01");
    engine().itemCost().clear();
    engine().costFromStock(row("C", "C", 3), StockBasis::CostFromAverage);
    expectMoney(entry(engine().itemCost(), "001").material, 15, 3, 1.5);
    EXPECT_EQ(engine().sourceDate(), QStringLiteral("20240601"));
    EXPECT_EQ(engine().cutOffDate(), QStringLiteral("20240630"));  // another item's date
}

TEST_F(EngineTest, LastEntrySumsTheReceivingNotesOfTheLatestDayWithoutReceipts) {
    item("C", "C");
    noteLine("N1", "1", "C", 10, "20240610", 50);
    noteLine("N2", "1", "C", 30, "20240610", 150);
    noteLine("N0", "1", "C", 1, "20240501", 999);
    noteLine("N9", "1", "C", 1, "20240701", 999);
    engine().begin(request("E"), common::padTo("A", 16), "01");
    engine().itemCost().clear();
    engine().costFromStock(row("C", "C", 2), StockBasis::CostFromLastEntry);
    expectMoney(entry(engine().itemCost(), "001").material, 10, 0, 0);
    EXPECT_EQ(engine().sourceDate(), QStringLiteral("20240610"));
}

TEST_F(EngineTest, LastEntryTakesTheNotesWhenTheLatestReceiptHasNoStockQuantity) {
    item("C", "C");
    movement("C", "20240501", "08:00", "+", 10, 100, 20, 10, "NF", "1");
    receipt("C", "20240501", "08:00", 10, "NF", "1");
    // A later receipt whose movement has no stock quantity: it cannot give a unit
    // cost, so the next source (the notes) is tried.
    movement("C", "20240601", "08:00", "+", 0, 50, 0, 0, "NF", "2");
    receipt("C", "20240601", "08:00", 5, "NF", "2");
    noteLine("N1", "1", "C", 4, "20240415", 20);
    engine().begin(request("E"), common::padTo("A", 16), "01");
    engine().itemCost().clear();
    engine().costFromStock(row("C", "C", 2), StockBasis::CostFromLastEntry);
    expectMoney(entry(engine().itemCost(), "001").material, 10, 0, 0);
    EXPECT_EQ(engine().sourceDate(), QStringLiteral("20240415"));
}

TEST_F(EngineTest, LastCostOfAFabricatedItemIsItsLatestProductionReceipt) {
    item("A", "F");
    item("B", "F");
    movement("B", "20240520", "08:00", "+", 4, 40, 8, 4, "OP", "7");
    productionReceipt("B", "20240520", "08:00", 4, "7");
    movement("B", "20240525", "08:00", "+", 1, 999, 0, 0, "NF", "1");
    receipt("B", "20240525", "08:00", 1);  // a purchase receipt: not for a fabricated item
    engine().begin(request("U"), common::padTo("A", 16), "01");
    engine().itemCost().clear();
    engine().costFromStock(row("B", "F", 3), StockBasis::CostFromLastCost);
    expectMoney(entry(engine().itemCost(), "001").material, 30, 6, 3);
    EXPECT_EQ(engine().sourceDate(), QStringLiteral("20240520"));
}

// ----- Whole products, by type: what ends up stored

struct TypeCase {
    const char* type;
    std::vector<Stored> stored;  // besides the fixture's own budgets
};

TEST_F(EngineTest, ProductWithSubAssemblyStoresEachFabricatedItemAndForEntryItsPurchases) {
    productWithSubAssembly();
    budget("P", "C", "20240101", "001", 1, 10, 2, 1);
    budget("P", "D", "20240101", "001", 1, 5, 1, 0.5);
    movement("C", "20240501", "08:00", "+", 10, 100, 20, 10, "NF", "1");
    receipt("C", "20240501", "08:00", 10, "NF", "1");
    noteLine("N1", "1", "D", 4, "20240415", 20);
    const std::vector<Stored> fixtureRows{
        {"P", "C", "01", "20240101", "001", 1, 10, 2, 1, "20240101"},
        {"P", "D", "01", "20240101", "001", 1, 5, 1, 0.5, "20240101"}};
    const std::vector<TypeCase> cases{
        {"P",
         {{"P", "B", "01", "20240630", "001", 1, 20, 4, 2},
          {"P", "B", "01", "20240630", "002", 1, 3, 0.6, 0.3},
          {"P", "A", "01", "20240630", "001", 1, 25, 5, 2.5},
          {"P", "A", "01", "20240630", "002", 1, 9, 1.8, 0.9}}},
        {"E",
         {{"E", "C", "01", "20240501", "001", 2, 20, 4, 2},
          {"E", "D", "01", "20240415", "001", 1, 5, 0, 0},
          {"E", "B", "01", "20240630", "001", 1, 20, 4, 2},
          {"E", "B", "01", "20240630", "002", 1, 3, 0.6, 0.3},
          {"E", "A", "01", "20240630", "001", 1, 25, 4, 2},
          {"E", "A", "01", "20240630", "002", 1, 9, 1.8, 0.9}}},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.type);
        db().execute(QStringLiteral("DELETE FROM ORCAORCA WHERE AORCA_TIPO = ?"), {"E"});
        const RunResult r = engine().calculateItem(request(c.type), common::padTo("A", 16), "01");
        EXPECT_EQ(r.productsStored, 1);
        EXPECT_TRUE(r.issues.empty());
        std::vector<Stored> expected = fixtureRows;
        expected.insert(expected.end(), c.stored.begin(), c.stored.end());
        if (QLatin1String(c.type) == QLatin1String("P")) {
            calctest::ExpectStored(expected, storedRows());
        } else {
            std::vector<Stored> all = storedRows(), typed;
            for (const Stored& s : all)
                if (s.type == QLatin1String("E")) typed.push_back(s);
            calctest::ExpectStored(c.stored, typed);
        }
    }
}

TEST_F(EngineTest, AverageCostStoresTheProductAndEachComponentButNotItsPhantom) {
    for (const auto& [c, p] : {std::pair{"A", "F"}, std::pair{"H", "X"}, std::pair{"K", "C"},
                               std::pair{"L", "C"}, std::pair{"N", "C"}})
        item(c, p);
    line("A", "H", 1);
    line("A", "N", 1);
    line("H", "K", 2);
    line("H", "L", 1);
    movement("K", "20240601", "08:00", "-", 10, 50, 10, 5);
    movement("L", "20240601", "08:00", "-", 1, 7, 0, 0);
    movement("N", "20240601", "08:00", "-", 2, 8, 2, 0);
    sheet("A", "S1", 1, 1, 0);
    sheet("H", "S1", 1, 0.5, 0);
    rate("S1", "002", 3, 0.6, 0.3);
    const RunResult r = engine().calculateItem(request("M"), common::padTo("A", 16), "01");
    EXPECT_EQ(r.productsStored, 1);
    calctest::ExpectStored({{"M", "K", "01", "20240601", "001", 2, 10, 2, 1},
                            {"M", "L", "01", "20240601", "001", 1, 7, 0, 0},
                            {"M", "N", "01", "20240601", "001", 1, 4, 1, 0},
                            {"M", "A", "01", "20240630", "001", 1, 21, 3, 1},
                            {"M", "A", "01", "20240630", "002", 1, 4.5, 0.9, 0.45}},
                           storedRows());
}

TEST_F(EngineTest, LastCostKeepsTheBudgetOfAFabricatedComponentWithoutSource) {
    for (const auto& [c, p] : {std::pair{"A", "F"}, std::pair{"F1", "F"}, std::pair{"N", "C"}})
        item(c, p);
    line("A", "F1", 1);
    line("A", "N", 1);
    budget("U", "F1", "20240630", "001", 1, 77, 7, 0.7);
    movement("N", "20240501", "08:00", "+", 1, 6, 0, 0);
    receipt("N", "20240501", "08:00", 1);
    engine().calculateItem(request("U"), common::padTo("A", 16), "01");
    calctest::ExpectStored({{"U", "F1", "01", "20240630", "001", 1, 77, 7, 0.7},
                            {"U", "N", "01", "20240501", "001", 1, 6, 0, 0},
                            {"U", "A", "01", "20240630", "001", 1, 6, 0, 0}},
                           storedRows());
}

TEST_F(EngineTest, StorageWritesNegativesAsZeroDeletesEmptyComponentsAndSkipsTinyQuantities) {
    item("A", "F");
    item("C", "C");
    line("A", "C", 1);
    budget("P", "C", "20240101", "001", 1, 3, -1, 0);
    budget("P", "A", "20240630", "003", 1, 8, 8, 8);  // a component now without cost
    engine().calculateItem(request("P"), common::padTo("A", 16), "01");
    calctest::ExpectStored({{"P", "C", "01", "20240101", "001", 1, 3, -1, 0, "20240101"},
                            {"P", "A", "01", "20240630", "001", 1, 3, 0, 0}},
                           storedRows());

    // 0.0004 of the product: its components with cost are not written, and a row
    // already there stays as it was;
    budget("P", "A", "20240630", "002", 1, 1, 1, 1);
    engine().calculateItem(request("P", 0.0004), common::padTo("A", 16), "01");
    // with zero totals the row at the key is deleted all the same.
    calctest::ExpectStored({{"P", "C", "01", "20240101", "001", 1, 3, -1, 0, "20240101"},
                            {"P", "A", "01", "20240630", "001", 1, 3, 0, 0}},
                           storedRows());
}

TEST_F(EngineTest, ZeroBatchAddsNoDemandAndIsReported) {
    item("A", "F");
    item("C", "C");
    line("A", "C", 1);
    sheet("A", "S1", 0, 5, 5, "010");  // batch 0
    sheet("A", "S1", 2, 1, 1, "020");
    rate("S1", "002", 10, 0, 0);
    const RunResult r = engine().calculateItem(request("P", 4), common::padTo("A", 16), "01");
    // C, without a standard cost, is named as well.
    ASSERT_EQ(r.issues.size(), 2u);
    EXPECT_EQ(r.issues[0].kind, IssueKind::ZeroBatch);
    EXPECT_EQ(r.issues[0].product, QStringLiteral("A"));
    EXPECT_EQ(r.issues[1].kind, IssueKind::NoStandardCost);
    // (4 / 2) x 1 + 1 = 3 hours at 10.
    calctest::ExpectStored({{"P", "A", "01", "20240630", "002", 4, 30, 0, 0}}, storedRows());
}

TEST_F(EngineTest, AProductStopsWholeWhenARowIsLockedByAnotherWorkstation) {
    productWithSubAssembly();
    budget("P", "C", "20240101", "001", 1, 10, 2, 1);
    budget("P", "D", "20240101", "001", 1, 5, 1, 0.5);
    budget("P", "A", "20240630", "002", 1, 1, 1, 1);
    const std::vector<Stored> before = storedRows();
    engine();
    db().setLockTimeout(200);
    auto other = fresh->connect();
    other->begin();
    // B's rows come first; A's row of 002 is held by the other workstation.
    other->execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_DT_ULT_ATUAL = '20990101' "
                                  "WHERE AORCA_COD_ITEM = ? AND AORCA_COMPONENTE = '002'"),
                   {common::padTo("A", 16)});
    const RunResult r = engine().calculateItem(request("P"), common::padTo("A", 16), "01");
    other->rollback();
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.productsStored, 0);
    ASSERT_EQ(r.issues.size(), 1u);
    EXPECT_EQ(r.issues[0].kind, IssueKind::Failure);
    EXPECT_EQ(r.issues[0].product, QStringLiteral("A"));
    EXPECT_EQ(r.issues[0].text,
              QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário"));
    calctest::ExpectStored(before, storedRows());  // nothing of B either
}

TEST_F(EngineTest, AQuantityOrValueTheTableCannotHoldStopsOnlyThatProduct) {
    struct Case {
        const char* name;
        double quantity;
        double unitValue;
        const char* message;
    };
    const std::vector<Case> cases{
        {"quantity", 100000000, 1, "Quantidade orçada do item A excede a permitida"},
        {"value", 1000, 1e8, "Valor orçado do item A, componente 001, excede o permitido"},
    };
    item("A", "F");
    item("C", "C");
    line("A", "C", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute(QStringLiteral("DELETE FROM ORCAORCA"));
        budget("P", "C", "20240101", "001", 1, c.unitValue, 0, 0);
        const RunResult r =
            engine().calculateItem(request("P", c.quantity), common::padTo("A", 16), "01");
        EXPECT_FALSE(r.stopped);
        ASSERT_EQ(r.issues.size(), 1u);
        EXPECT_EQ(r.issues[0].kind, IssueKind::ValueLimit);
        EXPECT_EQ(r.issues[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(storedRows().size(), 1u);  // C's own budget only
    }
}

// A number read that is no number, or infinite (PostgreSQL's NUMERIC holds NaN,
// SQLite's REAL an infinity): each product that reads it stops, named with the
// item and the column, and nothing of it is stored or deleted; the products that
// do not read it are stored. The same whether each product is stored on its own
// or the run is planned and stored in batches.
TEST_F(EngineTest, ANumberReadThatIsNoNumberStopsTheProductsReadingItAndDeletesNothing) {
    struct Case {
        const char* name;
        const char* type;
        const char* update;  // %1: the number, %2: the item or sub-centre
        const char* key;
        const char* column;
        const char* where;
        QStringList stopped;
        // A purchased component stopped by its own record: named as a product of its own.
        const char* component = "";
    };
    const std::vector<Case> cases{
        {"structure quantity",
         "P",
         "UPDATE EstruturaOrc SET Quantidade = %1 WHERE Componente = ?",
         "C",
         "EstruturaOrc.Quantidade",
         "item S, componente C",
         {"A", "S"}},
        {"batch",
         "P",
         "UPDATE FolhaOperOrc SET LoteProducao = %1 WHERE CodigoItem = ?",
         "S",
         "FolhaOperOrc.LoteProducao",
         "item S, subcentro S1",
         {"A", "S"}},
        {"budgeted value",
         "P",
         "UPDATE ORCAORCA SET AORCA_VALOR_UNI_01 = %1 WHERE AORCA_COD_ITEM = ?",
         "C",
         "ORCAORCA.AORCA_VALOR_UNI_01",
         "item C, componente 001",
         {"A", "S"}},
        {"budgeted quantity",
         "P",
         "UPDATE ORCAORCA SET AORCA_QTD_ORCADA = %1 WHERE AORCA_COD_ITEM = ?",
         "C",
         "ORCAORCA.AORCA_QTD_ORCADA",
         "item C, componente 001",
         {"A", "S"}},
        {"rate",
         "P",
         "UPDATE ORCATAXA SET ATAXA_VALOR_02 = %1 WHERE ATAXA_SUBCENTRO = ?",
         "S1",
         "ORCATAXA.ATAXA_VALOR_02",
         "item S, subcentro S1, componente 002",
         {"A", "S"}},
        {"stock issue",
         "M",
         "UPDATE ADMATRNS SET ATRNS_VALOR_MAP_01 = %1 WHERE ATRNS_COD_ITEM = ?",
         "D",
         "ADMATRNS.ATRNS_VALOR_MAP_01",
         "item D, data 20240601",
         {"A"},
         "D"},
    };
    // What each database can hold that is no finite number.
    const QString invalid = invalidNumberSql();
    const QString shown = db().isSqlite() ? QStringLiteral("Infinito") : QStringLiteral("NaN");
    for (const Case& c : cases)
        for (const bool planned : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (planned ? ", planned" : ", each product"));
            engine_.reset();
            TearDown();
            SetUp();
            // A: sub-assembly S (2 of C, operations at S1) and D; B: E alone.
            for (const auto& [code, p] :
                 {std::pair{"A", "F"}, std::pair{"B", "F"}, std::pair{"S", "F"},
                  std::pair{"C", "C"}, std::pair{"D", "C"}, std::pair{"E", "C"}})
                item(code, p);
            insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"},
                   {common::padTo("FAM", 10), "Fam"});
            line("A", "S", 1);
            line("A", "D", 1);
            line("S", "C", 2);
            line("B", "E", 1);
            sheet("S", "S1", 1, 1, 0);
            rate("S1", "002", 3, 0.6, 0.3);
            for (const char* purchased : {"C", "D", "E"}) {
                budget("P", purchased, "20240101", "001", 1, 2, 0, 0);
                movement(purchased, "20240601", "08:00", "-", 1, 3, 0, 0);
            }
            // Type M values S, a component of A, from an issue of its own.
            movement("S", "20240601", "08:00", "-", 1, 5, 0, 0);
            for (const char* made : {"A", "B", "S"})
                for (const char* type : {"P", "M"})
                    budget(type, made, "20240630", "005", 1, 9, 9, 9);
            db().execute(QString::fromLatin1(c.update).arg(invalid),
                         {common::padTo(QLatin1String(c.key),
                                        QLatin1String(c.key) == QLatin1String("S1") ? 15 : 16)});
            auto rowsOfStopped = [&] {
                std::vector<Stored> rows;
                for (const Stored& s : storedRows())
                    if (c.stopped.contains(s.item)) rows.push_back(s);
                return rows;
            };
            const std::vector<Stored> before = rowsOfStopped();

            const CostSettings settings = LoadCostSettings(db(), "01");
            RunResult r;
            if (planned) {
                MemoryInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
                inputs.preload(QLatin1String(c.type), {});
                BatchBudgetWriter writer(db());
                r = CostEngine(settings, inputs, writer)
                        .calculateRange(request(QLatin1String(c.type)), RangeSelection{});
            } else {
                r = engine().calculateRange(request(QLatin1String(c.type)), RangeSelection{});
            }
            EXPECT_EQ(r.productsSelected, 3);
            EXPECT_EQ(r.productsStored, 3 - c.stopped.size());
            EXPECT_FALSE(r.stopped);
            std::vector<RunIssue> expected;
            for (const QString& product : c.stopped)
                expected.push_back(
                    {IssueKind::InvalidNumber, product,
                     QStringLiteral("Número inválido (%1) na coluna %2 do %3")
                         .arg(shown, QLatin1String(c.column), QString::fromUtf8(c.where))});
            if (*c.component)
                expected.push_back({IssueKind::InvalidNumber, QString::fromLatin1(c.component),
                                    expected.back().text});
            EXPECT_EQ(r.issues, expected);
            calctest::ExpectStored(before, rowsOfStopped());
            // B, which reads none of it, is stored.
            bool storedB = false;
            for (const Stored& s : storedRows())
                storedB = storedB || (s.item == QLatin1String("B") &&
                                      s.type == QLatin1String(c.type) && s.component == "001");
            EXPECT_TRUE(storedB);
        }
}

// A figure of a stock record that is no number (a text on SQLite, NaN on PostgreSQL) is
// never summed or compared as 0: the value of a receiving note or a stock move that alone
// makes the record count, a note's accepted quantity summed with the day's, a receipt's
// own quantity that chooses it. The product reading it stops, named with the item, the
// column and the record's date, and nothing of it is stored or deleted; the product that
// does not read it is stored. The same whether each product is stored on its own or the
// run is planned. A purchased component whose own record stops it is named as a product of
// its own (its own budget is not stored either). A receiving note's value NULL is no value
// either: named as a text is, never summed as 0.
TEST_F(EngineTest, AStockFigureThatIsNoNumberStopsTheProductReadingIt) {
    struct Case {
        const char* name;
        const char* type;
        const char* update;  // %1: the value
        const char* column;
        const char* where;
        const char* component;  // the purchased component stopped by its own record
        bool nullToo = false;   // a NULL named as a text is
    };
    const std::vector<Case> cases{
        {"receiving note's only value", "E",
         "UPDATE CSTABENE SET ABENE_VALOR_MAP1 = %1 WHERE ABENE_NUM_NRM = 'N1'",
         "CSTABENE.ABENE_VALOR_MAP1", "item D, data 20240610", "D", true},
        {"receiving note's value", "E",
         "UPDATE CSTABENE SET ABENE_VALOR_MAP2 = %1 WHERE ABENE_NUM_NRM = 'N1'",
         "CSTABENE.ABENE_VALOR_MAP2", "item D, data 20240610", "D", true},
        {"receiving note's quantity", "E",
         "UPDATE ADMANRMI SET ANRMI_QTD_ACEITA = %1 WHERE ANRMI_NUM_NRM = 'N1'",
         "ADMANRMI.ANRMI_QTD_ACEITA", "item D, data 20240610", "D"},
        {"receipt's quantity", "E",
         "UPDATE ADMANRTR SET ANRTR_QTD_ESTOQUE = %1 WHERE ANRTR_COD_ITEM = 'C               '",
         "ADMANRTR.ANRTR_QTD_ESTOQUE", "item C, data 20240601", "C"},
        {"production receipt's quantity", "U",
         "UPDATE CPRAOPTR SET AOPTR_QTD_ESTOQUE = %1 WHERE AOPTR_COD_ITEM = 'S               '",
         "CPRAOPTR.AOPTR_QTD_ESTOQUE", "item S, data 20240520", ""},
        {"issue's only value", "M",
         "UPDATE ADMATRNS SET ATRNS_VALOR_MAP_01 = %1 WHERE ATRNS_SINAL = '-' "
         "AND ATRNS_COD_ITEM = 'C               '",
         "ADMATRNS.ATRNS_VALOR_MAP_01", "item C, data 20240615", "C"},
    };
    const QString noNumber =
        db().isSqlite() ? QStringLiteral("'um'") : QStringLiteral("CAST('NaN' AS NUMERIC)");
    const QString shownNoNumber =
        QStringLiteral("Número inválido (%1)")
            .arg(db().isSqlite() ? QStringLiteral("texto") : QStringLiteral("NaN"));
    for (const Case& c : cases)
        for (const auto& [null, planned] : {std::pair{false, false}, std::pair{false, true},
                                            std::pair{true, false}, std::pair{true, true}}) {
            if (null && !c.nullToo) continue;
            const QString value = null ? QStringLiteral("NULL") : noNumber;
            const QString shown = null ? QStringLiteral("Valor nulo") : shownNoNumber;
            SCOPED_TRACE(std::string(c.name) + (null ? ", NULL" : "") +
                         (planned ? ", planned" : ", each product"));
            engine_.reset();
            TearDown();
            SetUp();
            // A: purchased C (a receipt, an issue) and D (a receiving note), fabricated S
            // (a production receipt); B: purchased E.
            for (const auto& [code, p] :
                 {std::pair{"A", "F"}, std::pair{"B", "F"}, std::pair{"S", "F"},
                  std::pair{"C", "C"}, std::pair{"D", "C"}, std::pair{"E", "C"}})
                item(code, p);
            insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"},
                   {common::padTo("FAM", 10), "Fam"});
            for (const char* component : {"C", "D", "S"}) line("A", component, 1);
            line("B", "E", 1);
            movement("C", "20240601", "08:00", "+", 4, 10, 2, 1, "NF", "1");
            receipt("C", "20240601", "08:00", 4, "NF", "1");
            movement("C", "20240615", "08:00", "-", 2, 7, 0, 0, "RQ", "2");
            noteLine("N1", "1", "D", 3, "20240610", 9);
            db().execute(QStringLiteral("UPDATE CSTABENE SET ABENE_VALOR_MAP2 = 4"));
            movement("S", "20240520", "08:00", "+", 4, 40, 8, 4, "OP", "7");
            productionReceipt("S", "20240520", "08:00", 4, "7");
            movement("E", "20240605", "08:00", "-", 2, 5, 1, 1, "RQ", "3");
            noteLine("N5", "1", "E", 2, "20240605", 5);
            for (const char* made : {"A", "B", "S"})
                budget(c.type, made, "20240630", "005", 1, 9, 9, 9);
            db().execute(QString::fromLatin1(c.update).arg(value));
            auto rowsOfA = [&] {
                std::vector<Stored> rows;
                for (const Stored& s : storedRows())
                    if (s.item == QLatin1String("A")) rows.push_back(s);
                return rows;
            };
            const std::vector<Stored> before = rowsOfA();

            const CostSettings settings = LoadCostSettings(db(), "01");
            RunResult r;
            if (planned) {
                MemoryInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
                inputs.preload(QLatin1String(c.type), {});
                BatchBudgetWriter writer(db());
                r = CostEngine(settings, inputs, writer)
                        .calculateRange(request(QLatin1String(c.type)), RangeSelection{});
            } else {
                r = engine().calculateRange(request(QLatin1String(c.type)), RangeSelection{});
            }
            EXPECT_FALSE(r.stopped);
            const QString text =
                QStringLiteral("%1 na coluna %2 do %3")
                    .arg(shown, QLatin1String(c.column), QString::fromUtf8(c.where));
            std::vector<RunIssue> expected{{IssueKind::InvalidNumber, QStringLiteral("A"), text}};
            if (*c.component)
                expected.push_back(
                    {IssueKind::InvalidNumber, QString::fromLatin1(c.component), text});
            EXPECT_EQ(r.issues, expected);
            calctest::ExpectStored(before, rowsOfA());
            bool storedB = false;
            for (const Stored& s : storedRows())
                storedB = storedB || (s.item == QLatin1String("B") &&
                                      s.type == QLatin1String(c.type) && s.component == "001");
            EXPECT_TRUE(storedB);
        }
}

// A negative or NULL number read (a structure quantity, an execution time, a batch,
// a rate) is costed as it stands, NULL as 0, and listed once among the run's issues
// with where it stands and its value: by the one-item run, and by the range run
// whether each product is stored on its own or the run is planned.
TEST_F(EngineTest, ANegativeOrNullNumberIsCostedAsItStandsAndListed) {
    struct Case {
        const char* name;
        const char* update;  // ? the key
        const char* key;
        const char* equivalent;  // the same costs without the doubtful number; none: ""
        const char* text;
        IssueKind kind = IssueKind::DoubtfulNumber;
        // The products whose figures it changes, each of which names it where the run
        // works it out: A alone for a line of A's, A and S for what S reads.
        bool readByS = true;
        const char* before = "";  // a statement run before `update`
    };
    const std::vector<Case> cases{
        // A sub-centre without a rate at the budget date costs nothing, named.
        {"no rate at the date",
         "UPDATE ORCATAXA SET ATAXA_DATA_INICIO = '20230101', ATAXA_DATA_FINAL = '20231231' "
         "WHERE ATAXA_SUBCENTRO = ?",
         "S1",
         "UPDATE ORCATAXA SET ATAXA_VALOR_01 = 0, ATAXA_VALOR_02 = 0, ATAXA_VALOR_03 = 0 "
         "WHERE ATAXA_SUBCENTRO = ?",
         "Nenhuma taxa na tabela ORCATAXA do item S, subcentro S1, na data 30/06/2024: as "
         "operações nesse subcentro custam zero. Cadastre a taxa em 2.1.3 Taxas de Custo Orçado "
         "por Subcentro, campos Subcentro, Data Inicial e Data Final",
         IssueKind::NoRate},
        // A purchased component without a standard cost at the date costs nothing, named
        // by the item whose line it is and by the product above it.
        {"no standard cost at the date",
         "UPDATE ORCAORCA SET AORCA_DATA = '20250101' WHERE AORCA_COD_ITEM = ?", "D",
         "UPDATE ORCAORCA SET AORCA_VALOR_UNI_01 = 0, AORCA_VALOR_UNI_02 = 0 "
         "WHERE AORCA_COD_ITEM = ?",
         "Nenhum custo padrão na tabela ORCAORCA do item S, componente D, na data 30/06/2024: o "
         "material custa zero. Cadastre o custo em 2.1.1 Custos orçados por Item, campos Tipo "
         "(Custo Padrão), Código do Item D e Data Orçamento",
         IssueKind::NoStandardCost},
        {"a standard cost of quantity 0 only",
         "UPDATE ORCAORCA SET AORCA_QTD_ORCADA = 0 WHERE AORCA_COD_ITEM = ?", "D",
         "UPDATE ORCAORCA SET AORCA_VALOR_UNI_01 = 0, AORCA_VALOR_UNI_02 = 0 "
         "WHERE AORCA_COD_ITEM = ?",
         "Nenhum custo padrão na tabela ORCAORCA do item S, componente D, na data 30/06/2024: o "
         "material custa zero. Cadastre o custo em 2.1.1 Custos orçados por Item, campos Tipo "
         "(Custo Padrão), Código do Item D e Data Orçamento",
         IssueKind::NoStandardCost},
        // Two different units without a factor row: the quantity as it stands, named.
        {"units without a factor row",
         "UPDATE EstruturaOrc SET UnidProjeto = 'G' WHERE Componente = ?", "C",
         "UPDATE EstruturaOrc SET Quantidade = Quantidade WHERE Componente = ?",
         "Nenhum fator na tabela GRLAFCNV de G para PC do item A, componente C: a quantidade é "
         "tomada como está. Cadastre o fator de G para PC na conversão de unidades do sistema, ou "
         "corrija a unidade da linha em 2.1.6 Estrutura para Orçamento, campo Unid. Medida",
         IssueKind::NoUnitFactor, false},
        // A factor of 0 is taken as 1: the same, named.
        {"units with a factor of 0",
         "UPDATE EstruturaOrc SET UnidProjeto = 'CX' WHERE Componente = ?", "D",
         "UPDATE EstruturaOrc SET Quantidade = Quantidade WHERE Componente = ?",
         "Valor 0 na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de CX para PC do item S, "
         "componente D: a quantidade é tomada como está. Cadastre o fator de CX para PC na "
         "conversão de unidades do sistema, ou corrija a unidade da linha em 2.1.6 Estrutura para "
         "Orçamento, campo Unid. Medida",
         IssueKind::NoUnitFactor, true,
         "INSERT INTO GRLAFCNV (AFCNV_UM_ORIGEM, AFCNV_UM_DESTINO, AFCNV_FATOR) "
         "VALUES ('CX  ', 'PC  ', 0)"},
        {"NULL structure quantity",
         "UPDATE EstruturaOrc SET Quantidade = NULL WHERE Componente = ?", "C",
         "UPDATE EstruturaOrc SET Quantidade = 0 WHERE Componente = ?",
         "Valor nulo na coluna EstruturaOrc.Quantidade do item A, componente C",
         IssueKind::DoubtfulNumber, false},
        {"negative structure quantity",
         "UPDATE EstruturaOrc SET Quantidade = -2 WHERE Componente = ?", "C", "",
         "Valor negativo (-2) na coluna EstruturaOrc.Quantidade do item A, componente C",
         IssueKind::DoubtfulNumber, false},
        {"negative execution", "UPDATE FolhaOperOrc SET Execucao = -1.5 WHERE CodigoItem = ?", "S",
         "", "Valor negativo (-1,5) na coluna FolhaOperOrc.Execucao do item S, subcentro S1"},
        {"NULL batch", "UPDATE FolhaOperOrc SET LoteProducao = NULL WHERE CodigoItem = ?", "S",
         "DELETE FROM FolhaOperOrc WHERE CodigoItem = ?",
         "Valor nulo na coluna FolhaOperOrc.LoteProducao do item S, subcentro S1"},
        {"NULL rate", "UPDATE ORCATAXA SET ATAXA_VALOR_02 = NULL WHERE ATAXA_SUBCENTRO = ?", "S1",
         "UPDATE ORCATAXA SET ATAXA_VALOR_02 = 0 WHERE ATAXA_SUBCENTRO = ?",
         "Valor nulo na coluna ORCATAXA.ATAXA_VALOR_02 do item S, subcentro S1, componente 002"},
    };
    enum Mode { OneItem, EachProduct, Planned, Equivalent };
    for (const Case& c : cases) {
        std::vector<Stored> equivalent;
        for (const Mode mode : {Equivalent, OneItem, EachProduct, Planned}) {
            if (mode == Equivalent && !*c.equivalent) continue;
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(mode));
            engine_.reset();
            TearDown();
            SetUp();
            // A: sub-assembly S (1 of D, operations at S1) and 2 of C.
            for (const auto& [code, p] : {std::pair{"A", "F"}, std::pair{"S", "F"},
                                          std::pair{"C", "C"}, std::pair{"D", "C"}})
                item(code, p);
            insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"},
                   {common::padTo("FAM", 10), "Fam"});
            line("A", "S", 1);
            line("A", "C", 2);
            line("S", "D", 1);
            sheet("S", "S1", 4, 2, 1);
            rate("S1", "002", 3, 0.6, 0.3);
            for (const char* purchased : {"C", "D"})
                budget("P", purchased, "20240101", "001", 1, 2, 1, 0);
            const QString key = common::padTo(
                QLatin1String(c.key), QLatin1String(c.key) == QLatin1String("S1") ? 15 : 16);
            if (*c.before) db().execute(QString::fromLatin1(c.before));
            db().execute(QString::fromLatin1(mode == Equivalent ? c.equivalent : c.update), {key});

            const CostSettings settings = LoadCostSettings(db(), "01");
            RunResult r;
            if (mode == OneItem) {
                r = engine().calculateItem(request("P", 3), common::padTo("A", 16), "01");
            } else if (mode == Planned) {
                MemoryInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
                inputs.preload(QStringLiteral("P"), {});
                BatchBudgetWriter writer(db());
                r = CostEngine(settings, inputs, writer)
                        .calculateRange(request("P", 3), RangeSelection{});
            } else {
                r = engine().calculateRange(request("P", 3), RangeSelection{});
            }
            EXPECT_FALSE(r.stopped);
            EXPECT_EQ(r.productsStored, r.productsSelected);
            if (mode == Equivalent) {
                EXPECT_EQ(r.issues, std::vector<RunIssue>{});
                equivalent = storedRows();
                continue;
            }
            // Each product whose figures it changes names it once, on every path: the
            // one-item run of A names it for A.
            // The one-item run of A stores S's budget as well: S names it as a product of
            // its own.
            std::vector<RunIssue> named{{c.kind, "A", QString::fromUtf8(c.text)}};
            if (c.readByS) named.push_back({c.kind, "S", named.front().text});
            EXPECT_EQ(r.issues, named);
            // Costed as it stands: NULL as 0. A spoiled budget of a component is no
            // figure of the run's.
            if (mode != OneItem && !equivalent.empty()) {
                const auto figures = [&](std::vector<Stored> rows) {
                    if (c.kind == IssueKind::NoStandardCost)
                        std::erase_if(rows,
                                      [&](const Stored& r) { return r.item == key.trimmed(); });
                    return rows;
                };
                calctest::ExpectStored(figures(equivalent), figures(storedRows()));
            }
        }
    }
}

// A component valued from stock without any stock record at the date costs nothing,
// as it always did, and is named once by every product whose figures it changes: the
// item whose line it is and every product above it, on the one-item run, the range run
// product by product and the planned run, which works these products out itself.
TEST_F(EngineTest, AComponentWithoutAStockRecordCostsNothingAndIsListed) {
    const auto text = [](const char* parent, const char* component) {
        return QStringLiteral(
                   "Nenhum registro de estoque do item %1, componente %2, na data "
                   "30/06/2024: o material custa zero")
            .arg(QLatin1String(parent), QLatin1String(component));
    };
    using Named = std::vector<std::pair<const char*, QString>>;  // product, text
    struct Case {
        const char* type;
        Named named;  // in the order the range run names them
        // What the one-item run of A names: under E it stores the budgets of S and H,
        // which name what they lack as products of their own beside A.
        Named oneItem;
    };
    // Types M and U value fabricated S from a record of its own, which it lacks: its
    // zero goes into A and B. Type E values S by its components: A and B name X
    // through S.
    const Named stockTypes{{"A", text("H", "X")}, {"A", text("A", "S")}, {"A", text("A", "X")},
                           {"B", text("B", "S")}, {"H", text("H", "X")}, {"S", text("S", "X")}};
    const Named stockTypesOneItem{
        {"A", text("H", "X")}, {"A", text("A", "S")}, {"A", text("A", "X")}};
    const std::vector<Case> cases{
        {"M", stockTypes, stockTypesOneItem},
        {"U", stockTypes, stockTypesOneItem},
        {"E",
         {{"A", text("S", "X")},
          {"A", text("H", "X")},
          {"A", text("A", "X")},
          {"B", text("S", "X")},
          {"H", text("H", "X")},
          {"S", text("S", "X")}},
         {{"A", text("S", "X")},
          {"S", text("S", "X")},
          {"A", text("H", "X")},
          {"H", text("H", "X")},
          {"A", text("A", "X")}}},
    };
    enum Mode { OneItem, EachProduct, Planned };
    for (const Case& c : cases) {
        std::vector<Stored> eachProduct;
        for (const Mode mode : {OneItem, EachProduct, Planned}) {
            SCOPED_TRACE(std::string(c.type) + " " + std::to_string(mode));
            engine_.reset();
            TearDown();
            SetUp();
            // A: C, phantom H (X), fabricated S (C, and X on two lines) and 2 of X; B: S.
            // Purchased X has no record of any kind; C has one of each.
            for (const auto& [code, p] :
                 {std::pair{"A", "F"}, std::pair{"B", "F"}, std::pair{"S", "F"},
                  std::pair{"H", "X"}, std::pair{"C", "C"}, std::pair{"X", "C"}})
                item(code, p);
            insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"},
                   {common::padTo("FAM", 10), "Fam"});
            line("A", "C", 1);
            line("A", "H", 1);
            line("A", "S", 1);
            line("A", "X", 2);
            line("B", "S", 3);
            line("H", "X", 1);
            line("S", "C", 1);
            line("S", "X", 1);
            line("S", "X", 2);
            movement("C", "20240601", "08:00", "+", 3, 10, 2, 1, "NF", "1");
            receipt("C", "20240601", "08:00", 3, "NF", "1");
            movement("C", "20240615", "08:00", "-", 3, 7, 1, 0, "RQ", "2");
            sheet("S", "S1", 1, 1, 0);
            rate("S1", "002", 3, 0.6, 0.3);
            for (const char* made : {"A", "B", "S"})
                budget(c.type, made, "20240630", "005", 1, 9, 9, 9);

            const CostSettings settings = LoadCostSettings(db(), "01");
            const CalculationRequest req = request(QLatin1String(c.type), 7);
            RunResult r;
            if (mode == OneItem) {
                r = engine().calculateItem(req, common::padTo("A", 16), "01");
            } else if (mode == Planned) {
                MemoryInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
                inputs.preload(QLatin1String(c.type), {});
                BatchBudgetWriter writer(db());
                {
                    // The plan works every product out, none left to the sequence.
                    PlannedRun plan(settings, req, inputs, writer.holdRows());
                    const std::vector<Product> products =
                        inputs.selectProducts(RangeSelection{}, req.sources);
                    plan.planProducts(products);
                    EXPECT_EQ(products.size(), 4u);
                    EXPECT_TRUE(plan.everyProductPlanned());
                }
                r = CostEngine(settings, inputs, writer).calculateRange(req, RangeSelection{});
            } else {
                r = engine().calculateRange(req, RangeSelection{});
            }
            EXPECT_FALSE(r.stopped);
            EXPECT_EQ(r.productsStored, r.productsSelected);
            std::vector<RunIssue> expected;
            for (const auto& [product, shown] : mode == OneItem ? c.oneItem : c.named)
                expected.push_back({IssueKind::NoStandardCost, product, shown});
            EXPECT_EQ(r.issues, expected);
            // Nothing stored for X; the figures are those the sequence stores.
            for (const Stored& s : storedRows()) EXPECT_NE(s.item, QStringLiteral("X"));
            if (mode == EachProduct) eachProduct = storedRows();
            if (mode == Planned) calctest::ExpectStored(eachProduct, storedRows());
        }
    }
}

// A structure line's quantity is typed in its project unit and costed in the
// component's stock unit: 500 G of an item kept in KG costs as 0,5 KG on every budget
// type, in both structures, with both input implementations. Equal units are never
// converted, whatever factor is registered for them; a factor of 0 counts as 1, named.
TEST_F(EngineTest, AStructureLineInItsProjectUnitIsCostedInTheStockUnit) {
    for (const auto& [from, to, factor] :
         {std::tuple{"G   ", "KG  ", 0.001}, std::tuple{"KG  ", "G   ", 1000.0},
          std::tuple{"PC  ", "PC  ", 5.0}, std::tuple{"CX  ", "PC  ", 0.0}})
        insert("GRLAFCNV", {"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"},
               {from, to, factor});
    insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}, {common::padTo("FAM", 10), "Fam"});
    item("A", "F");
    // C in KG, D and E in PC; each with a standard cost in its own component and the
    // same value in stock records.
    const std::vector<std::tuple<const char*, const char*, double, const char*, double>> parts{
        {"C", "KG  ", 500, "G   ", 10}, {"D", "PC  ", 2, "PC  ", 1}, {"E", "PC  ", 3, "CX  ", 100}};
    int n = 0;
    for (const auto& [code, stockUnit, quantity, projectUnit, value] : parts) {
        item(code, "C");
        db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_UNID_MEDIDA = ? "
                                    "WHERE AITCD_COD_ITEM = ?"),
                     {stockUnit, common::padTo(code, 16)});
        for (const bool engineering : {false, true}) line("A", code, quantity, {}, engineering);
        budget("P", code, "20240101", ElementComponent(n++), 1, value, 0, 0);
        movement(code, "20240601", "08:00", "-", 1, value, 0, 0);
        movement(code, "20240602", "09:00", "+", 1, value, 0, 0, "NF", QString::number(n));
        receipt(code, "20240602", "09:00", 1, "NF", QString::number(n));
        db().execute(QStringLiteral("UPDATE EstruturaOrc SET UnidProjeto = ? WHERE Componente = ?"),
                     {projectUnit, common::padTo(code, 16)});
        db().execute(QStringLiteral("UPDATE ENGAESTE SET AESTE_UM_PROJETO = ? "
                                    "WHERE AESTE_COD_COMP = ?"),
                     {projectUnit, common::padTo(code, 16)});
    }
    const std::vector<Stored> before = storedRows();
    const CostSettings settings = LoadCostSettings(db(), "01");
    for (const char* type : {"P", "E", "U", "M"})
        for (const bool budgetStructure : {true, false})
            for (const bool inMemory : {false, true}) {
                SCOPED_TRACE(std::string(type) + (budgetStructure ? " budget" : " engineering") +
                             (inMemory ? ", in memory" : ", per row"));
                db().execute(QStringLiteral("DELETE FROM ORCAORCA"));
                for (const Stored& b : before)
                    budget(b.type, b.item, b.date, b.component, b.quantity, b.v1, b.v2, b.v3);
                CalculationRequest r = request(QLatin1String(type), 4);
                r.sources = {budgetStructure, true};
                RunResult result;
                if (inMemory) {
                    MemoryInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
                    inputs.preload(r.budgetType, r.sources);
                    BatchBudgetWriter writer(db());
                    result = CostEngine(settings, inputs, writer).calculateRange(r, {});
                } else {
                    StatementInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
                    StatementBudgetWriter writer(db());
                    result = CostEngine(settings, inputs, writer).calculateRange(r, {});
                }
                EXPECT_EQ(result.productsStored, 1);
                EXPECT_EQ(
                    result.issues,
                    (std::vector<RunIssue>{
                        {IssueKind::NoUnitFactor, "A",
                         QStringLiteral("Valor 0 na coluna GRLAFCNV.AFCNV_FATOR do fator "
                                        "de conversão de CX para PC do item A, "
                                        "componente E: a quantidade é tomada como "
                                        "está") +
                             common::UnitFactorMend(QStringLiteral("CX"), QStringLiteral("PC"))}}));
                std::vector<Stored> expected = before;
                if (QLatin1String(type) == QLatin1String("P")) {
                    // 4 x 0,5 KG at 10, 4 x 2 PC at 1, 4 x 3 PC at 100.
                    expected.push_back({"P", "A", "01", "20240630", "001", 4, 20, 0, 0});
                    expected.push_back({"P", "A", "01", "20240630", "002", 4, 8, 0, 0});
                    expected.push_back({"P", "A", "01", "20240630", "003", 4, 1200, 0, 0});
                } else {
                    // From stock every value is in element MAP; each purchased row is
                    // stored in its stock unit too.
                    const QString date = QLatin1String(type) == QLatin1String("M")
                                             ? QStringLiteral("20240601")
                                             : QStringLiteral("20240602");
                    expected.push_back({type, "A", "01", "20240630", "001", 4, 1228, 0, 0});
                    expected.push_back({type, "C", "01", date, "001", 2, 20, 0, 0});
                    expected.push_back({type, "D", "01", date, "001", 8, 8, 0, 0});
                    expected.push_back({type, "E", "01", date, "001", 12, 1200, 0, 0});
                }
                calctest::ExpectStored(expected, storedRows());
            }
}

TEST_F(EngineTest, OperationCostEdgeCases) {
    struct Case {
        const char* name;
        double quantity;
        double execution, setup;
        double expected;  // process value of component 002, currency 1 (rate 1)
    };
    // Demand (Q / 10) x execution + setup, rounded to 3 decimals, at rate 1 plus
    // a second valid period of rate 1 for the same component: twice the demand.
    const std::vector<Case> cases{
        {"rounded up", 12.3456, 1, 0, 2 * 1.235},
        {"below half a thousandth", 0.004, 1, 0, 0},
        {"quantity zero: set-up alone", 0, 1, 2.5, 2 * 2.5},
    };
    item("B", "F");
    rate("S", "002", 1, 0, 0, "20240101", "20240630");  // ends on the cut-off
    rate("S", "002", 1, 0, 0, "20240630", "20241231");  // begins on it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute(QStringLiteral("DELETE FROM FolhaOperOrc"));
        sheet("B", "S", 10, c.execution, c.setup);
        engine().begin(request("P"), common::padTo("B", 16), "01");
        engine().itemCost().clear();
        engine().costOperations(row("B", "F", c.quantity));
        EXPECT_NEAR(entry(engine().itemCost(), "002").process[0], c.expected, 1e-9);
    }
}

TEST_F(EngineTest, EngineeringSheetIsReadThroughTheItemRevisionsSheetRevision) {
    item("B", "F");
    rate("S", "002", 2, 0, 0);
    insert("ENGAFOSC",
           {"AFOSC_COD_ITEM", "AFOSC_REV_ITEM", "AFOSC_REV_FO", "AFOSC_OPERACAO", "AFOSC_PRIO_SCT",
            "AFOSC_SUBCENTRO", "AFOSC_LT_PRODUCAO", "AFOSC_EXECUCAO", "AFOSC_PREPARACAO"},
           {common::padTo("B", 16), "01", "03", "010", "01", common::padTo("S", 15), 1, 1.5, 0});
    insert("ENGAFOSC",
           {"AFOSC_COD_ITEM", "AFOSC_REV_ITEM", "AFOSC_REV_FO", "AFOSC_OPERACAO", "AFOSC_PRIO_SCT",
            "AFOSC_SUBCENTRO", "AFOSC_LT_PRODUCAO", "AFOSC_EXECUCAO", "AFOSC_PREPARACAO"},
           {common::padTo("B", 16), "01", "02", "010", "00", common::padTo("S", 15), 1, 99, 0});
    sheet("B", "S", 1, 7, 0);  // the budget sheet, not read
    CalculationRequest req = request("P");
    req.sources.budgetSheet = false;
    for (bool withRevision : {false, true}) {
        SCOPED_TRACE(withRevision);
        if (withRevision)
            insert("ENGAIREF", {"AIREF_COD_ITEM", "AIREF_REV_ITEM", "AIREF_REV_FO"},
                   {common::padTo("B", 16), "01", "03"});
        engine().begin(req, common::padTo("B", 16), "01");
        engine().itemCost().clear();
        engine().costOperations(row("B", "F", 2));
        EXPECT_NEAR(entry(engine().itemCost(), "002").process[0], withRevision ? 6.0 : 0.0, 1e-9);
    }
}

TEST_F(EngineTest, AverageCostOfTheProductItselfMovesTheCutOff) {
    item("A", "F");
    line("A", "A", 1, "001", true);  // only in the engineering structure: read below by hand
    movement("A", "20240301", "08:00", "-", 2, 10, 0, 0);
    engine().begin(request("M"), common::padTo("A", 16), "01");
    engine().itemCost().clear();
    engine().costFromStock(row("A", "F", 1), StockBasis::CostFromAverage);
    EXPECT_EQ(engine().sourceDate(), QStringLiteral("20240301"));
    EXPECT_EQ(engine().cutOffDate(), QStringLiteral("20240301"));
    expectMoney(entry(engine().itemCost(), "001").material, 5, 0, 0);
}

TEST_F(EngineTest, RangeSelectionTakesTheFabricatedAndPhantomProductsOfTheRanges) {
    for (const auto& [c, p] : {std::pair{"A", "F"}, std::pair{"B", "F"}, std::pair{"H", "X"},
                               std::pair{"N", "F"}, std::pair{"C", "C"}})
        item(c, p);
    insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}, {common::padTo("FAM", 10), "Fam"});
    insert("GRLAFAVE", {"AFAVE_CODIGO", "AFAVE_DESCRICAO"}, {common::padTo("V1", 10), "V1"});
    insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"},
           {common::padTo("B", 16), common::padTo("V1", 10)});
    insert("ORCAORPR",
           {"AORPR_EMPRESA", "AORPR_UNIDADE", "AORPR_APLICACAO", "AORPR_COD_PRODUTO",
            "AORPR_REV_PRODUTO"},
           {"01", calctest::kUnit, common::padTo("APL1", 15), common::padTo("H", 16), "07"});
    line("A", "C", 1);
    line("B", "C", 1);
    line("H", "C", 1);
    line("N", "C", 1, "001", true);  // an engineering structure only
    line("C", "A", 1);               // a purchased item is never a product

    struct Case {
        const char* name;
        RangeSelection ranges;
        bool budgetStructure;
        QStringList products;
    };
    RangeSelection items;
    items.itemFrom = "B";
    items.itemTo = "H";
    RangeSelection sales;
    sales.salesFamily = true;
    RangeSelection noFamily;
    noFamily.familyFrom = "G";
    RangeSelection application;
    application.applicationFrom = "APL1";
    application.applicationTo = "APL1";
    const std::vector<Case> cases{
        {"everything", {}, true, {"A", "B", "H"}},
        {"engineering structures", {}, false, {"N"}},
        {"item range", items, true, {"B", "H"}},
        {"sales family", sales, true, {"B"}},
        {"material family outside the range", noFamily, true, {}},
        {"application budgets, whatever their revision", application, true, {"H"}},
    };
    engine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sources s;
        s.budgetStructure = c.budgetStructure;
        QStringList got;
        for (const Product& p : inputs_->selectProducts(c.ranges, s)) {
            got << p.item.trimmed();
            EXPECT_EQ(p.revision, QStringLiteral("01"));
        }
        EXPECT_EQ(got, c.products);
    }
}

// A writer that refuses the n-th product as a lock held elsewhere would.
class RefusingWriter : public BudgetWriter {
  public:
    RefusingWriter(BudgetWriter& inner, int refuse) : inner_(inner), refuse_(refuse) {}
    void storeProduct(const std::vector<BudgetWrite>& writes) override {
        if (++calls_ == refuse_)
            throw platform::DbException({platform::dberr::RecordLocked, "locked", "db", {}});
        inner_.storeProduct(writes);
    }

  private:
    BudgetWriter& inner_;
    int refuse_;
    int calls_ = 0;
};

TEST_F(EngineTest, RangeRunGoesOnPastACycleAndStopsAtALock) {
    for (const auto& [c, p] : {std::pair{"A", "F"}, std::pair{"B", "F"}, std::pair{"E", "F"},
                               std::pair{"G", "F"}, std::pair{"C", "C"}})
        item(c, p);
    insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}, {common::padTo("FAM", 10), "Fam"});
    line("A", "C", 1);
    line("B", "E", 1);  // B → E → B
    line("E", "B", 1);
    line("G", "C", 1);
    budget("P", "C", "20240101", "001", 1, 2, 0, 0);
    engine();  // settings loaded
    RefusingWriter refusing(*writer_, 2);
    CostEngine lockedEngine(engine().settings(), *inputs_, refusing);
    const RunResult r = lockedEngine.calculateRange(request("P"), RangeSelection{});
    EXPECT_EQ(r.productsSelected, 4);  // A, B, E, G
    EXPECT_EQ(r.productsStored, 1);    // A; B and E stop on the cycle; G is refused
    EXPECT_TRUE(r.stopped);
    ASSERT_EQ(r.issues.size(), 3u);
    EXPECT_EQ(r.issues[0].kind, IssueKind::Cycle);
    EXPECT_EQ(r.issues[0].text, QStringLiteral("Estrutura circular: B → E → B"));
    EXPECT_EQ(r.issues[1].product, QStringLiteral("E"));
    EXPECT_EQ(r.issues[2].kind, IssueKind::Failure);
    EXPECT_EQ(r.issues[2].product, QStringLiteral("G"));
    // What stays stored, of the run's products in their codes' order: A's budget; not those
    // of B and E, which stopped, nor G's.
    EXPECT_EQ(r.issues[2].text.toStdString(),
              "Impossível gravar dados, Registro está bloqueado por outro usuário; o cálculo "
              "parou neste produto: ficaram gravados os orçamentos de A, não os de B a G.");
    calctest::ExpectStored({{"P", "C", "01", "20240101", "001", 1, 2, 0, 0, "20240101"},
                            {"P", "A", "01", "20240630", "001", 1, 2, 0, 0}},
                           storedRows());
}

}  // namespace

namespace {

// The batched writer stores a whole range together. When the database refuses
// a product's rows (a row locked by another workstation, a row it does not
// accept), the products before it are stored as the per-row run would have
// stored them, its own budgets and those of the products after it stay as they
// were, and the run stops naming it.
class BatchedFailureTest : public calctest::CalculationFixture {
  protected:
    // Products A, B, C and D, each with its quantity of purchased P; P has a
    // standard cost and an issue, so that types P and M store something. A and C
    // contain the sub-assembly S, which comes last as a product of its own. A and B
    // also hold purchased Q, which has neither a cost nor a stock record.
    void fourProducts(const QString& type) {
        for (const char* c : {"A", "B", "C", "D", "S"}) item(c, "F");
        item("P", "C");
        item("Q", "C");
        line("A", "Q", 1);
        line("B", "Q", 2);
        insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"},
               {common::padTo("FAM", 10), "Fam"});
        line("A", "P", 1);
        line("B", "P", 2);
        line("C", "P", 3);
        line("D", "P", 4);
        line("A", "S", 1);
        line("C", "S", 3);
        line("S", "P", 5);
        budget("P", "P", "20240101", "001", 1, 2, 0, 0);
        movement("P", "20240601", "08:00", "-", 1, 3, 0, 0);
        for (const char* c : {"C", "D"}) budget(type, c, "20240630", "001", 1, 9, 9, 9);
    }

    // Makes the database refuse every row of item C that is inserted or updated.
    void refuseRowsOfC() {
        const QString c = common::padTo("C", 16);
        if (db().isSqlite()) {
            for (const char* when : {"INSERT", "UPDATE"})
                db().execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON ORCAORCA "
                                            "WHEN NEW.AORCA_COD_ITEM = '%2' "
                                            "BEGIN SELECT RAISE(ABORT, 'recusado'); END")
                                 .arg(QLatin1String(when), c));
        } else {
            db().execute(
                QStringLiteral("CREATE FUNCTION refuse_row() RETURNS trigger AS "
                               "$$ BEGIN RAISE EXCEPTION 'recusado'; END $$ "
                               "LANGUAGE plpgsql"));
            db().execute(QStringLiteral("CREATE TRIGGER refuse_row BEFORE INSERT OR UPDATE ON "
                                        "ORCAORCA FOR EACH ROW WHEN (NEW.AORCA_COD_ITEM = '%1') "
                                        "EXECUTE FUNCTION refuse_row()")
                             .arg(c));
        }
    }
};

TEST_F(BatchedFailureTest, ARangeRunStopsAtTheRefusedProductKeepingTheProductsBefore) {
    struct Case {
        const char* name;
        const char* type;
        bool lock;    // else the database refuses C's rows
        size_t hold;  // rows the writer holds back; 1: it stores each product
    };
    const std::vector<Case> cases{
        {"refused row, standard cost", "P", false, 200000},
        {"refused row, average cost", "M", false, 200000},
        {"locked row, standard cost", "P", true, 200000},
        {"locked row, average cost", "M", true, 200000},
        {"refused row, standard cost, each product stored", "P", false, 1},
        {"refused row, average cost, each product stored", "M", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        fourProducts(c.type);
        const CostSettings settings = LoadCostSettings(db(), "01");

        // What the per-row run leaves when it calculates A and B only.
        std::vector<Stored> before = storedRows();
        {
            StatementInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
            StatementBudgetWriter writer(db());
            RangeSelection ab;
            ab.itemTo = common::padTo("B", 16);
            const RunResult r =
                CostEngine(settings, inputs, writer).calculateRange(request(c.type), ab);
            ASSERT_EQ(r.productsStored, 2);
        }
        std::vector<Stored> expected = storedRows();
        db().execute(QStringLiteral("DELETE FROM ORCAORCA"));
        for (const Stored& s : before)
            budget(s.type, s.item, s.date, s.component, s.quantity, s.v1, s.v2, s.v3);
        ASSERT_EQ(storedRows().size(), before.size());

        MemoryInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
        inputs.preload(c.type, {});
        BatchBudgetWriter writer(db(), c.hold);
        std::unique_ptr<platform::Database> other;
        if (c.lock) {
            db().setLockTimeout(200);
            other = fresh->connect();
            other->begin();
            other->execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_DT_ULT_ATUAL = '20990101' "
                                          "WHERE AORCA_COD_ITEM = ?"),
                           {common::padTo("C", 16)});
        } else {
            refuseRowsOfC();
        }
        const RunResult r =
            CostEngine(settings, inputs, writer).calculateRange(request(c.type), RangeSelection{});
        if (other) other->rollback();

        EXPECT_EQ(r.productsSelected, 5);
        EXPECT_TRUE(r.stopped);
        ASSERT_FALSE(r.issues.empty());
        const RunIssue& issue = r.issues.back();
        EXPECT_EQ(issue.kind, IssueKind::Failure);
        if (c.lock && db().isSqlite()) {
            // SQLite locks the whole file: not even A can be stored.
            EXPECT_EQ(issue.product, QStringLiteral("A"));
            EXPECT_EQ(r.productsStored, 0);
            EXPECT_EQ(issue.text, QStringLiteral("Impossível gravar dados, Registro está "
                                                 "bloqueado por outro usuário; o cálculo parou "
                                                 "neste produto: nenhum orçamento do cálculo "
                                                 "ficou gravado."));
            calctest::ExpectStored(before, storedRows());
            continue;
        }
        EXPECT_EQ(issue.product, QStringLiteral("C"));
        EXPECT_EQ(r.productsStored, 2);
        // What A, B and C lack is named once by each, though the refusal had A and B
        // worked out again: Q, and by average cost S, which has no record of its own.
        const bool standard = QString::fromLatin1(c.type) == QLatin1String("P");
        const auto lacks = [&](const char* product, const char* component) {
            return std::pair{
                QString::fromLatin1(product),
                (standard ? QStringLiteral("Nenhum custo padrão na tabela ORCAORCA")
                          : QStringLiteral("Nenhum registro de estoque")) +
                    QStringLiteral(" do item %1, componente %2, na data 30/06/2024: o material "
                                   "custa zero")
                        .arg(QLatin1String(product), QLatin1String(component)) +
                    (standard ? calculation::NoStandardCostMend(QLatin1String(component))
                              : QString())};
        };
        std::vector<std::pair<QString, QString>> named;
        for (const RunIssue& i : r.issues)
            if (i.kind == IssueKind::NoStandardCost) named.emplace_back(i.product, i.text);
        if (standard)
            EXPECT_EQ(named, (std::vector{lacks("A", "Q"), lacks("B", "Q")}));
        else
            EXPECT_EQ(named, (std::vector{lacks("A", "Q"), lacks("A", "S"), lacks("B", "Q"),
                                          lacks("C", "S")}));
        // What the user finds stored: A's and B's budgets, and by standard cost S's,
        // which A stored though S comes after C (by average cost A stores only the
        // purchased P below it); not C's nor D's.
        const QString outcome =
            QString::fromLatin1(c.type) == QLatin1String("P")
                ? QStringLiteral(
                      "o cálculo parou neste produto: ficaram gravados os orçamentos "
                      "de A, B e S, não os de C e D.")
                : QStringLiteral(
                      "o cálculo parou neste produto: ficaram gravados os orçamentos "
                      "de A e B, não os de C a S.");
        if (c.lock) {
            EXPECT_EQ(issue.text, QStringLiteral("Impossível gravar dados, Registro está "
                                                 "bloqueado por outro usuário; ") +
                                      outcome);
        } else {
            EXPECT_TRUE(issue.text.contains(QStringLiteral("recusado")))
                << issue.text.toStdString();
            EXPECT_TRUE(issue.text.contains(outcome)) << issue.text.toStdString();
        }
        // C's and D's own budgets as they were; S's as A left it, P's (type M) as B
        // left it.
        calctest::ExpectStored(expected, storedRows());
    }
}

}  // namespace

namespace {

TEST_F(EngineTest, TheBatchedWriterStoresAndRemovesCodesWithQuotesAndBackslashes) {
    const QString odd = QStringLiteral("A\"B\\C'D");
    budget("P", odd, "20240630", "002", 1, 5, 5, 5);
    BatchBudgetWriter writer(db());
    BudgetWrite stored;
    stored.key = {"P", common::padTo(odd, 16), "01", "20240630", "001"};
    stored.lastUpdate = QStringLiteral("20240630");
    stored.quantity = 2;
    stored.values = {1.5, 0.00001, 12345678.12345};
    BudgetWrite removed;
    removed.key = {"P", common::padTo(odd, 16), "01", "20240630", "002"};
    removed.remove = true;
    writer.storeProduct({stored, removed});
    writer.finish();
    calctest::ExpectStored({{"P", odd, "01", "20240630", "001", 2, 1.5, 0.00001, 12345678.12345}},
                           storedRows());
}

}  // namespace

namespace {

// Two products use component A at two revisions, whose structures differ. The
// in-memory inputs number each component and revision once; the planned run
// must tell A's revisions apart just as the per-row run does.
TEST_F(EngineTest, AComponentAtTwoRevisionsIsCostedPerRevisionInThePlannedRun) {
    for (const char* code : {"P", "Q", "A"}) item(code, "F");
    item("B", "C");
    insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}, {common::padTo("FAM", 10), "Fam"});
    budget("P", "B", "20240101", "001", 1, 10, 2, 1);
    auto structure = [&](const char* product, const char* revision, const char* sequence,
                         const char* component, const char* componentRevision, double quantity) {
        insert("EstruturaOrc",
               {"CodigoEmp", "CodigoUnidade", "Produto", "RevProd", "Sequencia", "Componente",
                "RevComp", "Quantidade", "UnidProjeto"},
               {"01", calctest::kUnit, common::padTo(product, 16), revision, sequence,
                common::padTo(component, 16), componentRevision, quantity, "PC  "});
    };
    structure("A", "01", "001", "B", "01", 1);
    structure("A", "02", "001", "B", "01", 3);
    structure("P", "01", "001", "A", "01", 1);
    structure("P", "01", "002", "A", "02", 1);
    structure("Q", "01", "001", "A", "02", 2);
    structure("Q", "01", "002", "A", "01", 1);
    structure("Q", "01", "003", "B", "01", 1);

    const CostSettings settings = LoadCostSettings(db(), "01");
    MemoryInputs memory(db(), "01", settings.unit, common::ctx().dbKind);
    memory.preload("P", {});
    const std::vector<StructureLine> p = memory.structureLines(common::padTo("P", 16), "01", {});
    const std::vector<StructureLine> q = memory.structureLines(common::padTo("Q", 16), "01", {});
    ASSERT_EQ(p.size(), 2u);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_GE(p[0].componentKey, 0);
    EXPECT_EQ(p[0].componentKey, q[1].componentKey);  // A 01
    EXPECT_EQ(p[1].componentKey, q[0].componentKey);  // A 02
    EXPECT_NE(p[0].componentKey, p[1].componentKey);
    EXPECT_NE(q[2].componentKey, p[0].componentKey);  // B 01
    EXPECT_NE(q[2].componentKey, p[1].componentKey);

    const std::vector<Stored> before = storedRows();
    {
        StatementInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
        StatementBudgetWriter writer(db());
        const RunResult r =
            CostEngine(settings, inputs, writer).calculateRange(request("P"), RangeSelection{});
        ASSERT_EQ(r.productsStored, 3);
    }
    const std::vector<Stored> expected = storedRows();
    db().execute(QStringLiteral("DELETE FROM ORCAORCA WHERE AORCA_DATA = ?"), {"20240630"});
    ASSERT_EQ(storedRows().size(), before.size());
    {
        BatchBudgetWriter writer(db());
        const RunResult r =
            CostEngine(settings, memory, writer).calculateRange(request("P"), RangeSelection{});
        ASSERT_EQ(r.productsStored, 3);
        EXPECT_TRUE(r.issues.empty());
    }
    calctest::ExpectStored(expected, storedRows());
}

}  // namespace

namespace {

// Product A holds sub-assembly S and purchased C; product B, after it, holds too
// little of each to store (0.0001 of S, of C, of S's C): what A stored of them stands
// where the budget is not zero, in the planned run as in the sequence, for every type.
TEST_F(EngineTest, WhatALaterProductHoldsTooLittleOfToStoreKeepsTheEarlierBudget) {
    for (const char* code : {"A", "B", "S"}) item(code, "F");
    item("C", "C");
    insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}, {common::padTo("FAM", 10), "Fam"});
    budget("P", "C", "20240101", "001", 1, 10, 2, 1);
    line("A", "S", 1);
    line("A", "C", 1);
    line("B", "S", 0.0001);
    line("B", "C", 0.0001);
    line("S", "C", 2);
    sheet("S", "S1", 1, 1, 0);
    rate("S1", "002", 3, 0.6, 0.3);
    movement("C", "20240601", "08:00", "-", 4, 40, 8, 4, "RQ", "1");
    movement("S", "20240602", "08:00", "-", 2, 90, 9, 3, "RQ", "2");
    movement("C", "20240501", "08:00", "+", 5, 30, 6, 3, "NF", "3");
    receipt("C", "20240501", "08:00", 5, "NF", "3");
    movement("S", "20240502", "08:00", "+", 1, 70, 7, 0, "OP", "4");
    productionReceipt("S", "20240502", "08:00", 1, "4");
    const CostSettings settings = LoadCostSettings(db(), "01");
    RangeSelection upToB;  // S is no product of the run
    upToB.itemTo = common::padTo("B", 16);
    auto storedOf = [&](const QString& type) {
        std::vector<Stored> rows = storedRows();
        std::erase_if(rows, [&](const Stored& r) { return r.type != type; });
        return rows;
    };
    for (const QString type : {"P", "E", "U", "M"}) {
        SCOPED_TRACE(type.toStdString());
        {
            StatementInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
            StatementBudgetWriter writer(db());
            CostEngine(settings, inputs, writer).calculateRange(request(type), upToB);
        }
        const std::vector<Stored> expected = storedOf(type);
        EXPECT_GE(expected.size(), 4u);
        db().execute(QStringLiteral("DELETE FROM ORCAORCA WHERE AORCA_TIPO = ? "
                                    " AND AORCA_DT_ULT_ATUAL = ?"),
                     {type, QStringLiteral("20240630")});
        {
            MemoryInputs memory(db(), "01", settings.unit, common::ctx().dbKind);
            memory.preload(type, {});
            BatchBudgetWriter writer(db());
            CostEngine(settings, memory, writer).calculateRange(request(type), upToB);
        }
        calctest::ExpectStored(expected, storedOf(type));
    }
}

}  // namespace

namespace {

// A removal reaches the table only for a key it may hold: one it held when the
// writer met the key's type, date and component first, or one the writer stored
// since. Removals of keys of many dates (type E) are looked up by type. A writer
// told of a run's type, date and components reads their keys at once, on a
// connection of its own where it can, while the run goes on: it deletes the same.
TEST_F(EngineTest, TheBatchedWriterDeletesOnlyKeysTheTableMayHold) {
    const QString item = common::padTo("X", 16);
    auto write = [&](const QString& type, const QString& date, const QString& component,
                     bool remove) {
        BudgetWrite w;
        w.key = {type, item, "01", date, component};
        w.remove = remove;
        w.lastUpdate = date;
        w.quantity = 1;
        w.values = {1, 2, 3};
        return w;
    };
    const QStringList manyDates{"20240101", "20240201", "20240301",
                                "20240401", "20240501", "20240601"};
    for (const bool told : {false, true}) {
        SCOPED_TRACE(told ? "told ahead" : "not told");
        budget("P", "X", "20240630", "001", 1, 5, 5, 5);
        budget("E", "X", "20240401", "005", 1, 5, 5, 5);
        BatchBudgetWriter writer(db());
        if (told)
            writer.expectRemovals("P", "20240630", {"001", "002", "003", "004", "005", "", "", ""});
        auto deletesSent = [&](const std::vector<BudgetWrite>& writes) {
            platform::testHooks::traceStatements(db(), true);
            writer.storeProduct(writes);
            writer.finish();
            const QStringList trace = platform::testHooks::statementTrace(db());
            platform::testHooks::traceStatements(db(), false);
            return std::count_if(trace.begin(), trace.end(), [](const QString& s) {
                return s.startsWith(QLatin1String("DELETE"));
            });
        };
        // Nothing stored at these keys: no delete.
        std::vector<BudgetWrite> first{write("P", "20240630", "005", true),
                                       write("P", "20240630", "002", false)};
        for (const QString& date : manyDates) first.push_back(write("E", date, "006", true));
        EXPECT_EQ(deletesSent(first), 0);
        // A key stored before the run, and one the writer stored: deleted.
        EXPECT_EQ(
            deletesSent({write("P", "20240630", "001", true), write("P", "20240630", "002", true)}),
            1);
        std::vector<BudgetWrite> many;
        for (const QString& date : manyDates) many.push_back(write("E", date, "005", true));
        EXPECT_EQ(deletesSent(many), 1);
        EXPECT_TRUE(storedRows().empty());
    }
}

}  // namespace

namespace {

// A batch larger than what the writer holds at once goes to the table in parts,
// all in one transaction: a row refused after some parts were sent undoes every
// row of the batch, and the writer then holds nothing; without the refusal the
// whole batch is stored, replacing the rows of its keys the table held already
// (none, some in its first or its last part, or all of them). On PostgreSQL
// through its own client library, with the rows sent on a thread of their own or
// not, and through ODBC.
TEST_F(EngineTest, ABatchSentInPartsIsStoredOrUndoneWhole) {
    const QString refused = common::padTo("Z0", 16);
    auto product = [](const QString& prefix, int rows, double value) {
        std::vector<BudgetWrite> writes;
        for (int i = 0; i < rows; ++i) {
            BudgetWrite w;
            w.key = {"P", common::padTo(prefix + QString::number(i), 16), "01", "20240630", "001"};
            w.lastUpdate = QStringLiteral("20240630");
            w.quantity = 1;
            w.values = {value, 0.5, 0.00001};
            writes.push_back(w);
        }
        return writes;
    };
    // The keys of the batch stored before it.
    enum class Before { None, FirstPart, LastPart, All };
    struct Case {
        const char* name;
        Before before;
        bool refuse, odbc;
        int threads;
        int straight;  // parts copied straight into the table (PostgreSQL's own connection)
    };
    const Case cases[] = {
        {"new keys", Before::None, false, false, 0, 2},
        {"a key in the first part stored", Before::FirstPart, false, false, 0, 0},
        {"a key in the last part stored", Before::LastPart, false, false, 0, 1},
        {"every key stored", Before::All, false, false, 0, 0},
        {"new keys, a row refused", Before::None, true, false, 0, 0},
        {"every key stored, a row refused", Before::All, true, false, 0, 0},
        {"new keys on one thread", Before::None, false, false, 1, 2},
        {"a key in the last part stored on one thread", Before::LastPart, false, false, 1, 1},
        {"new keys on one thread, a row refused", Before::None, true, false, 1, 0},
        {"a key stored through ODBC", Before::FirstPart, false, true, 0, 0},
        {"a row refused through ODBC", Before::FirstPart, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        if (c.odbc && !testsupport::onPostgres()) continue;
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        calculation::testHooks::setPlannedRunThreads(c.threads);
        const testsupport::ScopedEnv odbcOnly("CUSTO_ORCADO_POSTGRES_NATIVE",
                                              c.odbc ? QStringLiteral("0") : QString());
        budget("P", "K", "20240630", "001", 1, 5, 5, 5);
        switch (c.before) {
            case Before::None:
                break;
            case Before::FirstPart:
                budget("P", "A1", "20240630", "001", 1, 5, 5, 5);
                break;
            case Before::LastPart:
                budget("P", "C9998", "20240630", "001", 1, 5, 5, 5);
                break;
            case Before::All: {
                platform::Transaction tx(db());
                for (const char* prefix : {"A", "B", "C"})
                    for (int i = 0; i < 10000; ++i)
                        budget("P", QLatin1String(prefix) + QString::number(i), "20240630", "001",
                               3, 7, 7, 7);
                tx.commit();
                break;
            }
        }
        if (c.refuse) {
            if (db().isSqlite()) {
                db().execute(QStringLiteral("CREATE TRIGGER refuse_z BEFORE INSERT ON ORCAORCA "
                                            "WHEN NEW.AORCA_COD_ITEM = '%1' "
                                            "BEGIN SELECT RAISE(ABORT, 'recusado'); END")
                                 .arg(refused));
            } else {
                db().execute(
                    QStringLiteral("CREATE FUNCTION refuse_row() RETURNS trigger AS "
                                   "$$ BEGIN RAISE EXCEPTION 'recusado'; END $$ "
                                   "LANGUAGE plpgsql"));
                db().execute(QStringLiteral("CREATE TRIGGER refuse_row BEFORE INSERT ON ORCAORCA "
                                            "FOR EACH ROW WHEN (NEW.AORCA_COD_ITEM = '%1') "
                                            "EXECUTE FUNCTION refuse_row()")
                                 .arg(refused));
            }
        }
        const std::vector<Stored> before = storedRows();
        platform::testHooks::traceStatements(db(), true);
        BatchBudgetWriter writer(db());
        auto storeAll = [&] {
            for (const char* prefix : {"A", "B", "C"})
                writer.storeProduct(product(QLatin1String(prefix), 10000, 2.5));
            // Every row so far is held, part of it already in the table's transaction.
            EXPECT_EQ(writer.heldRows(), 30000u);
            writer.storeProduct(product(QStringLiteral("Z"), 1, 1));
            writer.finish();
        };
        if (c.refuse) {
            EXPECT_THROW(storeAll(), platform::DbException);
            writer.discard();
            EXPECT_EQ(writer.heldRows(), 0u);
            EXPECT_EQ(writer.rowsStored(), 0);
            calctest::ExpectStored(before, storedRows());
            continue;
        }
        storeAll();
        const QStringList trace = platform::testHooks::statementTrace(db());
        platform::testHooks::traceStatements(db(), false);
        EXPECT_EQ(writer.heldRows(), 0u);
        EXPECT_EQ(writer.rowsStored(), 30001);
        const std::vector<Stored> after = storedRows();
        ASSERT_EQ(after.size(), 30002u);
        for (const Stored& s : after) {
            const QString item = s.item.trimmed();
            if (item == QLatin1String("K")) {
                EXPECT_DOUBLE_EQ(s.v1, 5);
                continue;
            }
            SCOPED_TRACE(item.toStdString());
            EXPECT_DOUBLE_EQ(s.quantity, 1);
            EXPECT_DOUBLE_EQ(s.v1, item == QLatin1String("Z0") ? 1 : 2.5);
            EXPECT_DOUBLE_EQ(s.v2, 0.5);
            EXPECT_DOUBLE_EQ(s.v3, 0.00001);
            if (testing::Test::HasFailure()) break;
        }
        // On PostgreSQL's own connection the rows of new keys go straight into the
        // table, until a part meets a key the table holds: that part is undone and
        // replaces the stored rows, and so do the parts after it.
        auto sent = [&](const char* start) {
            return std::count_if(trace.begin(), trace.end(), [&](const QString& s) {
                return s.startsWith(QLatin1String(start));
            });
        };
        if (testsupport::onPostgres() && !c.odbc && platform::NativeConnection::available()) {
            EXPECT_EQ(sent("COPY ORCAORCA") - sent("ROLLBACK TO SAVEPOINT"), c.straight);
        }
    }
    calculation::testHooks::setPlannedRunThreads(0);
}

}  // namespace
