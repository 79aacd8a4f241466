// The demonstration database has what every budget type needs: the range run of
// each type stores a budget above zero for every demo product, and both input
// implementations store the same rows.
#include <gtest/gtest.h>

#include "calculation/cost_engine.h"
#include "calculation/memory_inputs.h"
#include "calculation/statement_inputs.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "support/test_database.h"

namespace {

using namespace calculation;

class DemoCalculation : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().runScript(dbscripts::demoSql());
    }

    // The budgets of the type stored at the budget date, item by item: the total
    // of the first cost currency over the components, or of one component.
    std::map<QString, double> budgetsAt(const QString& type, const QString& component = {}) {
        std::map<QString, double> out;
        const QString sql = QStringLiteral(
            "SELECT AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_VALOR_UNI_01 FROM ORCAORCA "
            "WHERE AORCA_TIPO = ? AND AORCA_DATA = ?");
        const platform::RowSet rows =
            component.isEmpty() ? db().read(sql, {type, "20240630"})
                                : db().read(sql + QStringLiteral(" AND AORCA_COMPONENTE = ?"),
                                            {type, "20240630", component});
        for (int i = 0; i < rows.rowCount(); ++i)
            out[rows.value(i, 0).toString().trimmed() + u'/' + rows.value(i, 1).toString()] +=
                rows.value(i, 2).toDouble();
        return out;
    }

    std::vector<QStringList> allRows() {
        std::vector<QStringList> out;
        const platform::RowSet rows = db().read(QStringLiteral(
            "SELECT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
            "AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 "
            "FROM ORCAORCA ORDER BY 1, 2, 3, 4, 5"));
        for (int i = 0; i < rows.rowCount(); ++i) {
            QStringList r;
            for (int c = 0; c < 5; ++c) r << rows.value(i, c).toString();
            r << QString::number(rows.value(i, 5).toDouble(), 'f', 3);
            for (int c = 6; c < 9; ++c) r << QString::number(rows.value(i, c).toDouble(), 'f', 5);
            out.push_back(r);
        }
        return out;
    }
};

TEST_F(DemoCalculation, EveryBudgetTypeStoresABudgetAboveZeroForEveryDemoProduct) {
    const CostSettings settings = LoadCostSettings(db(), "01");
    ASSERT_TRUE(settings.message.isEmpty()) << settings.message.toStdString();
    CalculationRequest request;
    request.budgetDate = QDate(2024, 6, 30);
    request.quantity = 1.0;
    for (const char* type : {"P", "E", "U", "M"}) {
        SCOPED_TRACE(type);
        request.budgetType = QLatin1String(type);
        const std::vector<QStringList> before = allRows();

        StatementInputs perRow(db(), "01", settings.unit, common::ctx().dbKind);
        StatementBudgetWriter perRowWriter(db());
        const RunResult r =
            CostEngine(settings, perRow, perRowWriter).calculateRange(request, RangeSelection{});
        EXPECT_EQ(r.productsSelected, 3);  // the table fan, the motor and the blade
        EXPECT_EQ(r.productsStored, 3);
        EXPECT_TRUE(r.issues.empty());
        // Every type values the operations at the rates and the materials
        // (component 001): the standard cost from the materials' own standard
        // budgets, the others from the stock records.
        const std::map<QString, double> budgets = budgetsAt(type);
        const std::map<QString, double> materials = budgetsAt(type, "001");
        for (const char* product : {"VENT-100/02", "MOTOR-01/01", "HELICE-30/01"}) {
            ASSERT_TRUE(budgets.count(product)) << product;
            EXPECT_GT(budgets.at(product), 0.0) << product;
            ASSERT_TRUE(materials.count(product)) << product;
            EXPECT_GT(materials.at(product), 0.0) << product;
        }
        const std::vector<QStringList> expected = allRows();

        // The same rows from the inputs read in memory and the batched writer.
        {
            platform::Transaction tx(db());
            db().execute(QStringLiteral("DELETE FROM ORCAORCA"));
            for (const QStringList& b : before)
                db().execute(QStringLiteral("INSERT INTO ORCAORCA (AORCA_TIPO, AORCA_COD_ITEM, "
                                            "AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
                                            "AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, "
                                            "AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {b[0], b[1], b[2], b[3], b[4], b[5].toDouble(), b[6].toDouble(),
                              b[7].toDouble(), b[8].toDouble()});
            tx.commit();
        }
        MemoryInputs memory(db(), "01", settings.unit, common::ctx().dbKind);
        memory.preload(request.budgetType, request.sources);
        BatchBudgetWriter batch(db());
        const RunResult m =
            CostEngine(settings, memory, batch).calculateRange(request, RangeSelection{});
        EXPECT_EQ(m.productsStored, 3);
        EXPECT_EQ(allRows(), expected);
    }
    EXPECT_TRUE(dialogs->messages().empty());
}

// The demo's motor takes its copper wire as 250 G of an item kept in KG: every budget
// type costs it as 0,25 KG, the budgets the same line typed in KG gives.
TEST_F(DemoCalculation, TheLineInGramsIsCostedAsTheSameQuantityInKilograms) {
    const CostSettings settings = LoadCostSettings(db(), "01");
    CalculationRequest request;
    request.budgetDate = QDate(2024, 6, 30);
    const std::vector<QStringList> before = allRows();
    auto restore = [&] {
        platform::Transaction tx(db());
        db().execute(QStringLiteral("DELETE FROM ORCAORCA"));
        for (const QStringList& b : before)
            db().execute(QStringLiteral("INSERT INTO ORCAORCA (AORCA_TIPO, AORCA_COD_ITEM, "
                                        "AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
                                        "AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, "
                                        "AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {b[0], b[1], b[2], b[3], b[4], b[5].toDouble(), b[6].toDouble(),
                          b[7].toDouble(), b[8].toDouble()});
        tx.commit();
    };
    auto runAll = [&] {
        for (const char* type : {"P", "E", "U", "M"}) {
            request.budgetType = QLatin1String(type);
            StatementInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
            StatementBudgetWriter writer(db());
            EXPECT_EQ(CostEngine(settings, inputs, writer)
                          .calculateRange(request, RangeSelection{})
                          .productsStored,
                      3);
        }
        return allRows();
    };
    const platform::RowSet line = db().read(QStringLiteral(
        "SELECT UnidProjeto, Quantidade FROM EstruturaOrc WHERE Componente = 'FIO-CU-05       '"));
    ASSERT_EQ(line.rowCount(), 1);
    EXPECT_EQ(line.value(0, 0).toString().trimmed(), "G");
    const std::vector<QStringList> inGrams = runAll();
    restore();
    db().execute(
        QStringLiteral("UPDATE EstruturaOrc SET UnidProjeto = 'KG  ', Quantidade = 0.25 "
                       "WHERE Componente = 'FIO-CU-05       '"));
    EXPECT_EQ(inGrams, runAll());
}

}  // namespace
