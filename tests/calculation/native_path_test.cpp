// On PostgreSQL the range run reads its inputs and stores its budgets through the
// server's own client library; switched off ("postgres_native" 0) it goes through
// ODBC as on any other server. Both store the same rows, to the last digit.
#include <gtest/gtest.h>

#include "calculation/cost_engine.h"
#include "calculation/memory_inputs.h"
#include "dataset/dataset_generator.h"
#include "platform/native_postgres.h"
#include "platform/test_hooks.h"
#include "stored_budgets.h"
#include "support/native_default.h"
#include "support/scoped_env.h"
#include "support/test_database.h"

namespace {

using namespace calculation;

class NativePathTest : public testsupport::DatabaseTest {
  protected:
    QStringList stored() { return calctest::StoredBudgetTexts(db()); }
    void restore(const std::vector<QVariantList>& initial) {
        calctest::RestoreBudgets(db(), initial);
    }
    // A range run with the in-memory inputs and the batch writer (batches of
    // `hold` writes); the statements it sent.
    QStringList run(const CalculationRequest& request, size_t hold) {
        const CostSettings settings = LoadCostSettings(db(), QStringLiteral("01"));
        EXPECT_TRUE(settings.message.isEmpty()) << settings.message.toStdString();
        platform::testHooks::traceStatements(db(), true);
        MemoryInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
        inputs.preload(request.budgetType, request.sources);
        BatchBudgetWriter writer(db(), hold);
        const RunResult r =
            CostEngine(settings, inputs, writer).calculateRange(request, RangeSelection{});
        EXPECT_FALSE(r.stopped);
        EXPECT_GT(r.productsStored, 0);
        const QStringList trace = platform::testHooks::statementTrace(db());
        platform::testHooks::traceStatements(db(), false);
        return trace;
    }
};

bool copied(const QStringList& trace) {
    return std::any_of(trace.begin(), trace.end(),
                       [](const QString& s) { return s.startsWith(QLatin1String("COPY")); });
}

TEST_F(NativePathTest, TheRunThroughOdbcStoresWhatTheNativePathStores) {
    if (testsupport::nativeTurnedOff()) GTEST_SKIP() << testsupport::NativeTurnedOff;
    // Many components, each met in many lines: through ODBC a component's code and
    // origin are asked of one row, and a code read wrong loses its lines.
    DatasetShape s;
    s.levels = 3;
    s.productsPerLevel = 2;
    s.linesPerProduct = 12;
    s.subAssemblyLines = 2;
    s.purchasedItems = 150;
    s.subcentres = 4;
    s.phantomEvery = 2;
    s.engineering = true;
    s.stock = true;
    GenerateDataset(db(), s);
    std::vector<QVariantList> initial =
        db().read(QStringLiteral("SELECT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
                                 "AORCA_COMPONENTE, AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, "
                                 "AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 "
                                 " FROM ORCAORCA"))
            .rows();
    // Rows the run replaces, and components it removes (a text with a tab and a
    // backslash where no run writes, kept as it is).
    for (int level = 1; level <= s.levels; ++level)
        for (const char* type : {"P", "E", "U", "M"})
            for (const char* component : {"001", "002", "008"})
                initial.push_back({QLatin1String(type),
                                   common::padTo(GeneratedProduct(level, 0), 16), "01", "20240630",
                                   QLatin1String(component), "20240101", 1.0, 7.0, 7.0, 7.0});
    initial.push_back({"P", common::padTo(QStringLiteral("X\t\\Y"), 16), "01", "20240630", "001",
                       "20240101", 2.5, 1.23456, 0.0, 9999.5});

    for (const char* type : {"P", "E", "U", "M"})
        for (const bool budgetSources : {true, false})
            for (const size_t hold : {size_t{100000}, size_t{16}}) {
                if (!budgetSources && QLatin1String(type) != QLatin1String("P")) continue;
                SCOPED_TRACE(std::string(type) + (budgetSources ? " budget" : " engineering") +
                             " batches of " + std::to_string(hold));
                CalculationRequest request;
                request.budgetType = QLatin1String(type);
                request.budgetDate = QDate(2024, 6, 30);
                request.quantity = 3.0;
                request.sources = {budgetSources, budgetSources};

                restore(initial);
                const QStringList native = run(request, hold);
                const QStringList nativeRows = stored();
                // Run again over its own rows: every row stored replaces one.
                run(request, hold);
                EXPECT_EQ(stored(), nativeRows);

                restore(initial);
                const testsupport::ScopedEnv odbcOnly("CUSTO_ORCADO_POSTGRES_NATIVE",
                                                      QStringLiteral("0"));
                EXPECT_EQ(db().native(), nullptr);
                const QStringList odbc = run(request, hold);
                EXPECT_EQ(stored(), nativeRows);
                EXPECT_FALSE(copied(odbc));
                // On PostgreSQL the native path was taken (unless the library is missing).
                EXPECT_EQ(copied(native),
                          testsupport::onPostgres() && platform::NativeConnection::available());
            }
}

// The connection's keys are taken from the ODBC connect string of psqlODBC only.
TEST_F(NativePathTest, ItsConnectionIsTheOneTheConnectStringNames) {
    using Params = QList<std::pair<QByteArray, QByteArray>>;
    EXPECT_EQ(platform::NativeConnection::parameters(
                  QStringLiteral("Driver={PostgreSQL Unicode};Server=db.example;Port=5433;"
                                 "Database=erp;Uid=custo;Pwd={p;w=d};SSLmode=require")),
              (Params{{"host", "db.example"},
                      {"port", "5433"},
                      {"dbname", "erp"},
                      {"user", "custo"},
                      {"password", "p;w=d"},
                      {"sslmode", "require"}}));
    EXPECT_EQ(platform::NativeConnection::parameters(
                  QStringLiteral("DRIVER={PostgreSQL ANSI};SERVERNAME=h;UserName=u;Password=p")),
              (Params{{"host", "h"}, {"user", "u"}, {"password", "p"}}));
    EXPECT_TRUE(platform::NativeConnection::parameters(
                    QStringLiteral("Driver={ODBC Driver 18 for SQL Server};Server=h;Uid=u;Pwd=p"))
                    .isEmpty());
    EXPECT_TRUE(
        platform::NativeConnection::parameters(QStringLiteral("DSN=erp;Uid=u;Pwd=p")).isEmpty());
}

}  // namespace
