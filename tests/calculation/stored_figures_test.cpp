// What a range run of each budget type stores on the benchmark's data set at a tenth
// of its size is held in a committed file: the count and a digest of every row of the
// type, quantities and values to their last stored decimal. A change to how the runs
// work their rows out or send them keeps every figure, on each path. And a run hands
// its writer each row once: a component many products contain is written by the last
// of them only, and the rows the writer says it stored are the rows the table keeps.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "calculation/cost_engine.h"
#include "calculation/memory_inputs.h"
#include "dataset/dataset_generator.h"
#include "stored_budgets.h"
#include "support/expected_file.h"
#include "support/scoped_env.h"
#include "support/test_database.h"

namespace {

using namespace calculation;

const QDate RunDate(2024, 6, 30);

// Hands the writes on to the batch writer and notes every key handed, and the keys
// handed more than once.
class KeyNotingWriter : public BatchBudgetWriter {
  public:
    explicit KeyNotingWriter(platform::Database& db) : BatchBudgetWriter(db) {}
    void storeProduct(const std::vector<BudgetWrite>& writes) override {
        for (const BudgetWrite& w : writes) {
            const QString key =
                QStringList{w.key.type, w.key.item, w.key.revision, w.key.date, w.key.component}
                    .join(u'|');
            if (handed.contains(key)) twice.insert(key);
            handed.insert(key);
        }
        BatchBudgetWriter::storeProduct(writes);
    }
    void discard() override {
        handed.clear();
        BatchBudgetWriter::discard();
    }
    QSet<QString> handed, twice;
};

class StoredFiguresTest : public testsupport::DatabaseTest {
  protected:
    // The benchmark's shape at a tenth, with phantoms, and with oddities (zero batches,
    // budgets out of force) where asked.
    void generate(bool oddities) {
        DatasetShape shape = DatasetShape::scaled(0.1);
        shape.stock = true;
        shape.phantomEvery = 7;
        shape.oddities = oddities;
        GenerateDataset(db(), shape);
        initial_ = db().read(QStringLiteral("SELECT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, "
                                            "AORCA_DATA, AORCA_COMPONENTE, AORCA_DT_ULT_ATUAL, "
                                            "AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, "
                                            "AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 FROM ORCAORCA"))
                       .rows();
    }

    // The range run of every product, as the range window runs it.
    RunResult run(const QString& type, BatchBudgetWriter& writer) {
        calctest::RestoreBudgets(db(), initial_);
        const CostSettings settings = LoadCostSettings(db(), QStringLiteral("01"));
        EXPECT_TRUE(settings.message.isEmpty()) << settings.message.toStdString();
        CalculationRequest request;
        request.budgetType = type;
        request.budgetDate = RunDate;
        request.quantity = 3.0;
        MemoryInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
        const RangeSelection ranges;
        inputs.preloadRange(type, ranges, request.sources);
        return CostEngine(settings, inputs, writer).calculateRange(request, ranges);
    }

    // "type rows digest": the rows of the type, each as its key, its date of update, its
    // quantity in thousandths and its values in hundred-thousandths, in key order.
    QString figures(const QString& type) {
        QStringList rows;
        db().readEach(
            QStringLiteral("SELECT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
                           "AORCA_COMPONENTE, AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, "
                           "AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 "
                           "FROM ORCAORCA WHERE AORCA_TIPO = ?"),
            {type}, [&](const QVariantList& r) {
                QStringList cells;
                for (int c = 0; c < 6; ++c) cells << r[c].toString();
                cells << QString::number(std::llround(r[6].toDouble() * 1e3));
                for (int c = 7; c < 10; ++c)
                    cells << QString::number(std::llround(r[c].toDouble() * 1e5));
                rows << cells.join(u'|');
            });
        std::sort(rows.begin(), rows.end());
        const QByteArray digest =
            QCryptographicHash::hash(rows.join(u'\n').toUtf8(), QCryptographicHash::Sha256);
        return QStringLiteral("%1 %2 %3\n")
            .arg(type)
            .arg(rows.size())
            .arg(QString::fromLatin1(digest.toHex()));
    }

    // Each type's run on the data set with oddities: the figures of the file.
    void compareWithTheFile() {
        QString actual;
        for (const char* type : {"P", "E", "U", "M"}) {
            BatchBudgetWriter writer(db());
            const RunResult r = run(QLatin1String(type), writer);
            EXPECT_FALSE(r.stopped) << type;
            EXPECT_EQ(r.productsSelected, 1000) << type;
            actual += figures(QLatin1String(type));
        }
        EXPECT_TRUE(testsupport::MatchesExpectedFile(QStringLiteral(EXPECTED_DIR),
                                                     QStringLiteral("stored_figures.txt"), actual));
    }

    std::vector<QVariantList> initial_;
};

// On PostgreSQL natively, then through ODBC ("postgres_native" 0) on the same data.
TEST_F(StoredFiguresTest, EveryTypeStoresTheFiguresOfTheFileOnEachPath) {
    generate(true);
    {
        SCOPED_TRACE(!testsupport::onPostgres() ? "SQLite"
                     : db().native()            ? "native"
                                                : "through ODBC");
        compareWithTheFile();
    }
    if (!testsupport::onPostgres() || !db().native()) return;
    SCOPED_TRACE("through ODBC");
    const testsupport::ScopedEnv odbcOnly("CUSTO_ORCADO_POSTGRES_NATIVE", QStringLiteral("0"));
    ASSERT_EQ(db().native(), nullptr);
    compareWithTheFile();
}

// Every product planned (no oddities): no key is handed twice, and the rows the writer
// counts as stored are those of the run's date that the table holds after it.
TEST_F(StoredFiguresTest, NoRunHandsARowTwice) {
    generate(false);
    for (const char* type : {"P", "E", "U", "M"}) {
        SCOPED_TRACE(type);
        KeyNotingWriter writer(db());
        const RunResult r = run(QLatin1String(type), writer);
        EXPECT_FALSE(r.stopped);
        // The data set names nothing but the components without a stock record (a
        // purchased item never received), which cost nothing.
        if (QLatin1String(type) == QLatin1String("P")) {
            EXPECT_TRUE(r.issues.empty());
        }
        for (const RunIssue& issue : r.issues) {
            EXPECT_EQ(issue.kind, IssueKind::NoStandardCost);
            EXPECT_TRUE(
                issue.text.startsWith(QStringLiteral("Nenhum registro de estoque do item ")))
                << issue.text.toStdString();
        }
        EXPECT_GT(writer.handed.size(), 1000);
        QStringList twice(writer.twice.begin(), writer.twice.end());
        std::sort(twice.begin(), twice.end());
        EXPECT_EQ(twice.size(), 0) << "handed twice, among them: "
                                   << twice.mid(0, 3).join(QStringLiteral(", ")).toStdString();
        const platform::RowSet kept =
            db().read(QStringLiteral("SELECT COUNT(*) FROM ORCAORCA WHERE AORCA_TIPO = ? "
                                     " AND AORCA_DT_ULT_ATUAL = ?"),
                      {QLatin1String(type), RunDate.toString(QStringLiteral("yyyyMMdd"))});
        EXPECT_EQ(writer.rowsStored(), kept.value(0, 0).toLongLong());
    }
}

}  // namespace
