// The two input implementations and the two writers store the same budgets: the
// range run of every product, for every budget type and both sources, on
// generated data sets of several shapes. And a run stored in batches never leaves
// the table in a state the per-product sequence does not pass through: after
// every batch the table holds exactly what the sequence leaves after one of its
// products, later for every later batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <sstream>

#include "calculation/cost_engine.h"
#include "calculation/memory_inputs.h"
#include "calculation/statement_inputs.h"
#include "dataset/dataset_generator.h"
#include "stored_budgets.h"
#include "support/scoped_env.h"
#include "support/test_database.h"

namespace {

using namespace calculation;

struct Shape {
    const char* name;
    int levels, perLevel, lines, subLines, purchased, phantomEvery;
    bool oddities = true;  // zero batches, budgets out of force...
    // Stock records of one item at one date and time (see addTies).
    bool ties = false;
};

// Deep, wide, shared sub-assemblies (few items per level, many lines to them),
// phantoms; and two without oddities, where every product's writes are planned.
const Shape Shapes[] = {
    {"deep", 6, 1, 3, 1, 6, 0},
    {"wide", 2, 2, 20, 1, 20, 0},
    {"shared", 4, 1, 4, 2, 8, 0},
    {"phantoms", 3, 2, 5, 2, 10, 2},
    {"shared, plain", 3, 3, 4, 2, 8, 0, false},
    {"phantoms, plain", 3, 2, 5, 2, 10, 2, false},
    {"ties", 3, 2, 5, 2, 10, 2, false, true},
};

struct StoredRow {
    QString key;
    QString lastUpdate;
    qint64 quantity, v1, v2, v3;  // in thousandths and hundred-thousandths
    bool operator==(const StoredRow&) const = default;
};

std::ostream& operator<<(std::ostream& os, const StoredRow& r) {
    return os << r.key.toStdString() << " " << r.lastUpdate.toStdString() << " " << r.quantity
              << " " << r.v1 << " " << r.v2 << " " << r.v3;
}

// The rows only one side stored, marked "-" (per row) and "+" (in memory).
std::vector<std::string> differences(const std::vector<StoredRow>& a,
                                     const std::vector<StoredRow>& b) {
    std::vector<std::string> out;
    auto show = [](const char* mark, const StoredRow& r) {
        std::ostringstream os;
        os << mark << r;
        return os.str();
    };
    for (const StoredRow& r : a)
        if (std::find(b.begin(), b.end(), r) == b.end()) out.push_back(show("-", r));
    for (const StoredRow& r : b)
        if (std::find(a.begin(), a.end(), r) == a.end()) out.push_back(show("+", r));
    if (out.size() > 12) out.resize(12);
    return out;
}

// Writers that tell when what they stored is committed.
class SnapshotStatementWriter : public StatementBudgetWriter {
  public:
    SnapshotStatementWriter(platform::Database& db, std::function<void()> committed)
        : StatementBudgetWriter(db), committed_(std::move(committed)) {}
    void storeProduct(const std::vector<BudgetWrite>& writes) override {
        StatementBudgetWriter::storeProduct(writes);
        committed_();
    }

  private:
    std::function<void()> committed_;
};

class SnapshotBatchWriter : public BatchBudgetWriter {
  public:
    SnapshotBatchWriter(platform::Database& db, size_t rows, std::function<void()> committed)
        : BatchBudgetWriter(db, rows), committed_(std::move(committed)) {}
    void storeProduct(const std::vector<BudgetWrite>& writes) override {
        const long before = statements();
        BatchBudgetWriter::storeProduct(writes);
        if (statements() != before) committed_();
    }
    void finish() override {
        const long before = statements();
        BatchBudgetWriter::finish();
        if (statements() != before) committed_();
    }

  private:
    std::function<void()> committed_;
};

class DifferentialTest : public testsupport::DatabaseTest {
  protected:
    std::vector<StoredRow> stored() {
        const platform::RowSet rows = db().read(QStringLiteral(
            "SELECT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
            "AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
            "AORCA_VALOR_UNI_03 FROM ORCAORCA ORDER BY 1, 2, 3, 4, 5"));
        std::vector<StoredRow> out;
        auto fixed = [](const QVariant& v, double scale) {
            return static_cast<qint64>(std::llround(v.toDouble() * scale));
        };
        for (const QVariantList& r : rows.rows())
            out.push_back({QStringList{r[0].toString(), r[1].toString(), r[2].toString(),
                                       r[3].toString(), r[4].toString()}
                               .join(u'|'),
                           r[5].toString(), fixed(r[6], 1e3), fixed(r[7], 1e5), fixed(r[8], 1e5),
                           fixed(r[9], 1e5)});
        return out;
    }

    // Every budget type, both sources and a part of the products, on a data set of
    // the shape given: the per-row run, then the in-memory inputs with the batch
    // writer in one batch and in several, and the inputs of the selected products.
    void compareRuns(const Shape& shape) {
        DatasetShape s;
        s.levels = shape.levels;
        s.productsPerLevel = shape.perLevel;
        s.linesPerProduct = shape.lines;
        s.subAssemblyLines = shape.subLines;
        s.purchasedItems = shape.purchased;
        s.subcentres = 4;
        s.phantomEvery = shape.phantomEvery;
        s.engineering = true;
        s.stock = true;
        s.oddities = shape.oddities;
        GenerateDataset(db(), s);
        if (shape.ties) addTies();

        std::vector<QVariantList> initial =
            db()
                .read(QStringLiteral(
                    "SELECT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
                    "AORCA_COMPONENTE, "
                    "AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
                    "AORCA_VALOR_UNI_03 FROM ORCAORCA"))
                .rows();
        for (int level = 1; level <= shape.levels; ++level)
            for (const char* type : {"P", "E", "U", "M"})
                for (const char* component : {"001", "002", "008"})
                    initial.push_back(
                        {QLatin1String(type), common::padTo(GeneratedProduct(level, 0), 16), "01",
                         "20240630", QLatin1String(component), "20240101", 1.0, 7.0, 7.0, 7.0});

        const CostSettings settings = LoadCostSettings(db(), QStringLiteral("01"));
        ASSERT_TRUE(settings.message.isEmpty()) << settings.message.toStdString();
        // Every product; and the products of the two upper levels only, so that
        // the budgets of the items below are those their last containing product
        // leaves, not their own run's.
        RangeSelection upper;
        upper.itemTo = common::padTo(GeneratedProduct(2, shape.perLevel - 1), 16);
        for (const char* type : {"P", "E", "U", "M"})
            for (const int sourcesAndRange : {0, 1, 2}) {
                const bool budgetSources = sourcesAndRange != 1;
                const bool upperOnly = sourcesAndRange == 2;
                // The engineering sources are read the same way by every type.
                if (!budgetSources && QLatin1String(type) != QLatin1String("P") &&
                    QLatin1String(type) != QLatin1String("U"))
                    continue;
                if (upperOnly && QLatin1String(type) != QLatin1String("P") &&
                    QLatin1String(type) != QLatin1String("E"))
                    continue;
                const RangeSelection ranges = upperOnly ? upper : RangeSelection{};
                SCOPED_TRACE(std::string(type) + (budgetSources ? " budget" : " engineering") +
                             (upperOnly ? ", upper levels" : ""));
                CalculationRequest request;
                request.budgetType = QLatin1String(type);
                request.budgetDate = QDate(2024, 6, 30);
                request.quantity = 3.0;
                request.sources = {budgetSources, budgetSources};

                restore(initial);
                // What the table holds before the run and after each product.
                std::vector<std::vector<StoredRow>> sequence{stored()};
                StatementInputs perRow(db(), "01", settings.unit, common::ctx().dbKind);
                SnapshotStatementWriter perRowWriter(db(), [&] { sequence.push_back(stored()); });
                const RunResult a =
                    CostEngine(settings, perRow, perRowWriter).calculateRange(request, ranges);
                const std::vector<StoredRow> expected = stored();

                // The batched writer in one batch, and in several.
                restore(initial);
                MemoryInputs whole(db(), "01", settings.unit, common::ctx().dbKind);
                whole.preload(request.budgetType, request.sources);
                BatchBudgetWriter oneBatch(db());
                const RunResult w =
                    CostEngine(settings, whole, oneBatch).calculateRange(request, ranges);
                EXPECT_EQ(a.productsStored, w.productsStored);
                EXPECT_EQ(a.issues, w.issues);
                EXPECT_EQ(differences(expected, stored()), std::vector<std::string>{});

                // Several batches in one run; after each, a state of the sequence. A
                // small hold makes a batch of nearly every product, a larger one puts
                // several products in most batches.
                for (const size_t hold : {size_t(16), size_t(64)}) {
                    SCOPED_TRACE("hold " + std::to_string(hold));
                    restore(initial);
                    MemoryInputs memory(db(), "01", settings.unit, common::ctx().dbKind);
                    memory.preload(request.budgetType, request.sources);
                    std::vector<std::vector<StoredRow>> batches;
                    SnapshotBatchWriter batchWriter(db(), hold,
                                                    [&] { batches.push_back(stored()); });
                    const RunResult b =
                        CostEngine(settings, memory, batchWriter).calculateRange(request, ranges);
                    const std::vector<StoredRow> actual = stored();
                    if (hold == 16) {
                        EXPECT_GT(batches.size(), 1u);
                    }
                    size_t reached = 0;
                    for (size_t n = 0; n < batches.size(); ++n) {
                        SCOPED_TRACE("batch " + std::to_string(n + 1));
                        size_t j = reached;
                        while (j < sequence.size() && sequence[j] != batches[n]) ++j;
                        if (j == sequence.size()) {
                            ADD_FAILURE() << "no state of the sequence after product " << reached
                                          << " or later";
                            // What differs from the state the previous batch reached.
                            for (const std::string& d : differences(sequence[reached], batches[n]))
                                ADD_FAILURE() << d;
                            break;
                        }
                        reached = j;
                    }
                    EXPECT_EQ(a.productsStored, b.productsStored);
                    EXPECT_EQ(a.issues, b.issues);
                    EXPECT_EQ(differences(expected, actual), std::vector<std::string>{});
                    // A statement or two per kind of input, whatever the size of the data
                    // (the item tables one at a time, the structures in two halves).
                    EXPECT_LT(memory.statements(), 15);
                    EXPECT_LT(batchWriter.statements(), perRowWriter.statements());
                }

                // The inputs read for the selected products only.
                restore(initial);
                MemoryInputs closure(db(), "01", settings.unit, common::ctx().dbKind);
                closure.limitTo(closure.selectProducts(ranges, request.sources));
                closure.preload(request.budgetType, request.sources);
                BatchBudgetWriter closureWriter(db());
                const RunResult c =
                    CostEngine(settings, closure, closureWriter).calculateRange(request, ranges);
                EXPECT_EQ(a.productsStored, c.productsStored);
                EXPECT_EQ(a.issues, c.issues);
                EXPECT_EQ(differences(expected, stored()), std::vector<std::string>{});
                // Besides, a statement per level of the structures.
                EXPECT_LT(closure.statements(), 13 + shape.levels);

                EXPECT_EQ(a.productsSelected, (upperOnly ? 2 : shape.levels) * shape.perLevel);
                EXPECT_GT(expected.size(), initial.size() / 2);
            }
    }

    // Beside every stock move a twin of the same item, date and time at location "AAA",
    // of twice the quantity and three times the values; beside every issue another of
    // no location, and beside every receipt and production receipt another at "ZZZ" of
    // half the values, each inserted after the move it ties with. The rest of the key
    // chooses among them: the move itself is the latest issue, the "ZZZ" twin the
    // latest receipt, whatever order the database returns them in.
    void addTies() {
        const QStringList values = ValueColumns(QStringLiteral("ATRNS_VALOR_%1_0%2"));
        const auto twins = [&](const QString& location, const QString& quantity,
                               const QString& factor, const QString& where) {
            QStringList scaled;
            for (const QString& v : values) scaled << v + QStringLiteral(" * ") + factor;
            db().execute(
                QStringLiteral(
                    "INSERT INTO ADMATRNS (ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM, "
                    "ATRNS_DATA, ATRNS_HORA, ATRNS_SINAL, ATRNS_QTD_ESTOQUE, ATRNS_DOCUMENTO, "
                    "ATRNS_NUM_DOCUM, ATRNS_LOCALIZACAO, ATRNS_LOTE, ") +
                values.join(u',') +
                QStringLiteral(") SELECT ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM, ATRNS_DATA, "
                               "ATRNS_HORA, ATRNS_SINAL, ATRNS_QTD_ESTOQUE * %1, ATRNS_DOCUMENTO, "
                               "ATRNS_NUM_DOCUM, %2, ATRNS_LOTE, ")
                    .arg(quantity, location) +
                scaled.join(u',') +
                QStringLiteral(" FROM ADMATRNS WHERE ATRNS_LOCALIZACAO = 'ALM' ") + where);
            if (location == QLatin1String("NULL")) return;
            for (const char* table : {"ADMANRTR", "CPRAOPTR"}) {
                const QString p = QLatin1String(table).mid(3) + u'_';
                db().execute(QStringLiteral("INSERT INTO %1 (%2EMPRESA, %2UNIDADE, %2COD_ITEM, "
                                            "%2DOCUMENTO, %2NUM_DOCUM, %2LOCALIZACAO, %2LOTE, "
                                            "%2DATA, %2HORA, %2QTD_ESTOQUE) SELECT %2EMPRESA, "
                                            "%2UNIDADE, %2COD_ITEM, %2DOCUMENTO, %2NUM_DOCUM, %3, "
                                            "%2LOTE, %2DATA, %2HORA, %2QTD_ESTOQUE * %4 FROM %1 "
                                            "WHERE %2LOCALIZACAO = 'ALM'")
                                 .arg(QLatin1String(table), p, location, quantity));
            }
        };
        twins(QStringLiteral("'AAA'"), QStringLiteral("2"), QStringLiteral("3"), {});
        twins(QStringLiteral("NULL"), QStringLiteral("1"), QStringLiteral("5"),
              QStringLiteral("AND ATRNS_SINAL = '-'"));
        twins(QStringLiteral("'ZZZ'"), QStringLiteral("1"), QStringLiteral("0.5"),
              QStringLiteral("AND ATRNS_SINAL = '+'"));
    }

    // The budgets stored before each run: the generated standard costs and, for
    // some fabricated items, rows of every type at the budget date that a run
    // replaces or removes.
    void restore(const std::vector<QVariantList>& initial) {
        calctest::RestoreBudgets(db(), initial);
    }
};

// A test of each shape, so that the shapes can run side by side.
class DifferentialShapeTest : public DifferentialTest,
                              public ::testing::WithParamInterface<Shape> {};

TEST_P(DifferentialShapeTest, BothImplementationsStoreTheSameBudgets) { compareRuns(GetParam()); }

// "shared, plain" is the test sharedPlain.
std::string shapeTestName(const ::testing::TestParamInfo<Shape>& info) {
    std::string name;
    bool upper = false;
    for (const char* c = info.param.name; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
            upper = !name.empty();
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        upper = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, DifferentialShapeTest, ::testing::ValuesIn(Shapes), shapeTestName);

// Through ODBC ("postgres_native" 0) every value of a row comes from Qt's driver and
// is made into text as it is asked for: several values of each row are held at once.
// Many components, each met in many lines, a component's code and origin asked of
// one row, so that a code read wrong loses lines.
TEST_F(DifferentialTest, ThroughOdbcBothImplementationsStoreTheSameBudgets) {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "ODBC is the path of a database server";
    const testsupport::ScopedEnv odbcOnly("CUSTO_ORCADO_POSTGRES_NATIVE", QStringLiteral("0"));
    ASSERT_EQ(db().native(), nullptr);
    compareRuns({"many components", 3, 3, 12, 2, 150, 3});
}

// Stock records of one item at one date and time, through ODBC as well: the same one
// is the latest on every path.
TEST_F(DifferentialTest, ThroughOdbcTiedStockRecordsGiveTheSameBudgets) {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "ODBC is the path of a database server";
    const testsupport::ScopedEnv odbcOnly("CUSTO_ORCADO_POSTGRES_NATIVE", QStringLiteral("0"));
    ASSERT_EQ(db().native(), nullptr);
    compareRuns({"ties", 3, 2, 5, 2, 10, 2, false, true});
}

}  // namespace
