// A planned range run plans its products and works its writes out on several
// threads: it stores the same rows, to the last digit, and reports the same
// issues, as on one thread, over several chunks of products and many batches of
// many pieces, with and without products the sequence works out among them.
#include <gtest/gtest.h>

#include "calculation/cost_engine.h"
#include "calculation/memory_inputs.h"
#include "calculation/planned_run.h"
#include "calculation/test_hooks.h"
#include "dataset/dataset_generator.h"
#include "stored_budgets.h"
#include "support/pinned_thread.h"
#include "support/test_database.h"

namespace {

using namespace calculation;

// Three levels of 100 products: planned in chunks of 64, 128 and the rest.
DatasetShape manyChunks() {
    DatasetShape shape;
    // 3 levels of 100 make the 300 products that one test asserts were selected. Chunks of 64 and
    // 128 cover the first 192, which leaves 108 for the third. The failing products 40 and 150 are
    // chosen against these sizes, so a change here moves them too.
    shape.levels = 3;
    shape.productsPerLevel = 100;
    shape.linesPerProduct = 3;
    shape.subAssemblyLines = 1;
    shape.purchasedItems = 100;
    shape.subcentres = 6;
    return shape;
}

// Counts the batches the writer stores.
class CountingWriter : public BatchBudgetWriter {
  public:
    CountingWriter(platform::Database& db, size_t rows) : BatchBudgetWriter(db, rows) {}
    void storeProduct(const std::vector<BudgetWrite>& writes) override {
        // The base class decides whether a call sends anything, so a batch is recognised by its
        // statement count having moved. A call that only holds its rows counts as none, and a call
        // that sends several statements counts as one.
        const long before = statements();
        BatchBudgetWriter::storeProduct(writes);
        if (statements() != before) ++batches;
    }
    // The rows still held when the run ends go out here, so this last batch, usually a partial
    // one, is counted the same way. If nothing was left to send and the statement count stays put,
    // no batch is added.
    void finish() override {
        const long before = statements();
        BatchBudgetWriter::finish();
        if (statements() != before) ++batches;
    }
    // Public so that the test can read it once the run is over; it starts at 0 with each writer,
    // and a new writer is made for each run.
    int batches = 0;
};

// Tells the engine it holds nothing back, so that the engine works every product
// out by the sequence, one after the other; the rows still go in bulk.
class SequenceWriter : public BatchBudgetWriter {
  public:
    explicit SequenceWriter(platform::Database& db) : BatchBudgetWriter(db) {}
    // Only the answer given to the engine changes. Storing and finishing are inherited, so the
    // rows written this way take the same road to the table as those of a planned run, and a
    // difference between the two comes from the calculation.
    size_t holdRows() const override { return 0; }
};

// The in-memory inputs, but reading the operation sheet of one item fails, as on
// a connection lost in the middle of a run.
class FailingSheetInputs : public CalculationInputs, public NumberedStructures {
  public:
    // Keeps references to the inner inputs and to their numbered structures, so the inner object
    // must outlive this one. The structures pointer is dereferenced at once and must not be null.
    FailingSheetInputs(MemoryInputs& inner, QString failing)
        : inner_(inner), numbered_(*inner.numberedStructures()), failing_(std::move(failing)) {}

    // Selection, structures, costs, rates and stock records pass through unchanged, so the failure
    // can come from the operation sheet alone.
    std::vector<Product> selectProducts(const RangeSelection& ranges,
                                        const Sources& sources) override {
        return inner_.selectProducts(ranges, sources);
    }
    std::optional<Product> findProduct(const QString& item, const QString& revision,
                                       const Sources& sources) override {
        return inner_.findProduct(item, revision, sources);
    }
    OriginKind originKind(const QString& procedence) override {
        return inner_.originKind(procedence);
    }
    std::vector<StructureLine> structureLines(const QString& item, const QString& revision,
                                              const Sources& sources) override {
        return inner_.structureLines(item, revision, sources);
    }
    std::vector<StandardCostRow> standardCost(const QString& type, const QString& item,
                                              const QString& revision,
                                              const QString& cutOff) override {
        return inner_.standardCost(type, item, revision, cutOff);
    }
    std::vector<SheetLine> sheetLines(const QString& item, const QString& revision,
                                      const Sources& sources) override {
        // The comparison is exact, padding included, so the failing code must be spelled as the
        // engine passes it; the test takes it from a selected product rather than typing it. The
        // throw comes before the inner inputs are asked, whether or not they hold the sheet.
        if (item == failing_)
            throw platform::DbException({platform::dberr::ConnectionFailed, "lost", "db", {}});
        return inner_.sheetLines(item, revision, sources);
    }
    std::vector<RateRow> rates(const QString& subcentre, const QString& cutOff) override {
        return inner_.rates(subcentre, cutOff);
    }
    std::optional<StockRecord> latestIssue(const QString& item, const QString& cutOff) override {
        return inner_.latestIssue(item, cutOff);
    }
    std::optional<StockRecord> latestReceipt(const QString& item, const QString& cutOff) override {
        return inner_.latestReceipt(item, cutOff);
    }
    std::optional<StockRecord> latestReceivingDay(const QString& item,
                                                  const QString& cutOff) override {
        return inner_.latestReceivingDay(item, cutOff);
    }
    std::optional<StockRecord> latestProductionReceipt(const QString& item,
                                                       const QString& cutOff) override {
        return inner_.latestProductionReceipt(item, cutOff);
    }

    // Returns this object and not the inner structures. Handing out the inner ones would let the
    // engine reach the failing item's sheet lines around this class, and the failure would not
    // occur.
    NumberedStructures* numberedStructures() override { return this; }
    bool unregisteredFactor(const QString& item, const QString& revision) const override {
        return numbered_.unregisteredFactor(item, revision);
    }
    const std::pmr::vector<Line>* numberedLines(const QString& item, const QString& revision,
                                                const Sources& sources) override {
        return numbered_.numberedLines(item, revision, sources);
    }
    const QString& text(int number) const override { return numbered_.text(number); }
    void release() override { numbered_.release(); }
    bool heldStandardCost(const QString& type, const QString& item, const QString& revision,
                          const QString& cutOff, std::vector<HeldCost>& out) const override {
        return numbered_.heldStandardCost(type, item, revision, cutOff, out);
    }
    bool heldSheetLines(const QString& item, const QString& revision, const Sources& sources,
                        const SheetLine*& first, size_t& count) const override {
        // For the failing item the answer is false and first and count are left untouched, as for
        // lines that are not held. That leaves sheetLines, which throws, as the way to them. Other
        // items get whatever the inner structures hold.
        return item != failing_ && numbered_.heldSheetLines(item, revision, sources, first, count);
    }

  private:
    // Both references lead to the one MemoryInputs object, seen through its two interfaces, so the
    // held data and the data read on demand agree.
    MemoryInputs& inner_;
    NumberedStructures& numbered_;
    QString failing_;
};

// Unless set, the run starts as many threads as the processors it may run on: two
// under `taskset -c 0,1` on a machine of any size, not one per processor there.
TEST(PlannedRunThreadCount, FollowsTheProcessorsAllowed) {
    // Taken from the processors this process may use when the test starts, so the expectation also
    // holds under a restricted affinity. It relies on no thread count being set at this point,
    // which is why whoever sets one puts it back to 0.
    const int allowed = static_cast<int>(testsupport::allowedProcessors().size());
    EXPECT_EQ(PlannedRunThreads(), allowed);
    // Calls PlannedRunThreads while restricted to one processor: the count has to be worked out at
    // the call, not remembered from the call before.
    EXPECT_EQ(testsupport::onProcessors(1, PlannedRunThreads), 1);
    // Two processors can be asked for only where at least two are allowed.
    if (allowed >= 2) {
        EXPECT_EQ(testsupport::onProcessors(2, PlannedRunThreads), 2);
    }
    calculation::testHooks::setPlannedRunThreads(3);  // as calc_bench --threads 3 asks
    // A count that was set wins over the affinity: 3 threads although only one processor is
    // allowed.
    EXPECT_EQ(testsupport::onProcessors(1, PlannedRunThreads), 3);
    // 0 goes back to following the processors. This test has no fixture whose TearDown would do
    // it, and the setting outlives the test.
    calculation::testHooks::setPlannedRunThreads(0);
}

class PlannedThreadsTest : public testsupport::DatabaseTest {
  protected:
    // The thread count is a setting of the whole process, so it is cleared here, where it also
    // happens after an ASSERT has left a test early. Tests call this in mid-run as well, to change
    // data sets.
    void TearDown() override {
        calculation::testHooks::setPlannedRunThreads(0);
        testsupport::DatabaseTest::TearDown();
    }
    QStringList stored() { return calctest::StoredBudgetTexts(db()); }
    void restore(const std::vector<QVariantList>& initial) {
        calctest::RestoreBudgets(db(), initial);
    }
    // Generates the data set; the budgets it stored, to put back before each run.
    std::vector<QVariantList> generate(const DatasetShape& shape) {
        GenerateDataset(db(), shape);
        // The rows come back as bare lists of values, recognised by position, so the order of
        // these ten columns must match what restore puts back.
        return db()
            .read(QStringLiteral("SELECT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, "
                                 "AORCA_DATA, AORCA_COMPONENTE, AORCA_DT_ULT_ATUAL, "
                                 "AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
                                 "AORCA_VALOR_UNI_03 FROM ORCAORCA"))
            .rows();
    }
};

TEST_F(PlannedThreadsTest, EveryThreadCountStoresWhatOneThreadStores) {
    for (const bool oddities : {false, true}) {
        SCOPED_TRACE(oddities ? "with products the sequence works out" : "every product planned");
        // Each shape gets a fresh database, so that the second data set is not generated on top of
        // the first. TearDown also clears the thread count left by the last run.
        TearDown();
        SetUp();
        DatasetShape shape;
        // 4 levels of 130 make 520 products.
        shape.levels = 4;
        shape.productsPerLevel = 130;
        shape.linesPerProduct = 8;
        shape.subAssemblyLines = 3;
        shape.purchasedItems = 120;
        shape.subcentres = 6;
        shape.stock = true;
        shape.oddities = oddities;
        const std::vector<QVariantList> initial = generate(shape);
        const CostSettings settings = LoadCostSettings(db(), QStringLiteral("01"));
        ASSERT_TRUE(settings.message.isEmpty()) << settings.message.toStdString();
        for (const char* type : {"P", "E"}) {
            SCOPED_TRACE(type);
            CalculationRequest request;
            request.budgetType = QLatin1String(type);
            request.budgetDate = QDate(2024, 6, 30);
            request.quantity = 3.0;
            QStringList expected;
            RunResult one;
            // One thread has to come first: its pass fills expected and one, and the passes with 4
            // and 3 threads are compared with them.
            for (const int threads : {1, 4, 3}) {
                SCOPED_TRACE(std::to_string(threads) + " threads");
                calculation::testHooks::setPlannedRunThreads(threads);
                // Without this a run would start on the rows of the run before, and a budget it
                // failed to write would still be found there with the right figures.
                restore(initial);
                MemoryInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
                inputs.preload(request.budgetType, request.sources);
                CountingWriter writer(db(), 1000);
                const RunResult r =
                    CostEngine(settings, inputs, writer).calculateRange(request, RangeSelection{});
                EXPECT_FALSE(r.stopped);
                // Makes sure the comparison spans several batches. Should the data set shrink
                // until a few batches hold it all, this fails instead of letting the test pass on
                // less than it is meant to cover.
                EXPECT_GT(writer.batches, 4);
                if (threads == 1) {
                    expected = stored();
                    one = r;
                    // Guards against a comparison of next to nothing: a run that left the table
                    // almost empty would match another that did the same.
                    EXPECT_GT(expected.size(), initial.size() / 2);
                    continue;
                }
                EXPECT_EQ(r.productsStored, one.productsStored);
                EXPECT_EQ(r.issues, one.issues);
                const QStringList actual = stored();
                EXPECT_EQ(actual.size(), expected.size());
                // The size check above does not end the test, so the loop is bounded by the
                // shorter list and can still show where the two part.
                for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
                    if (actual[i] != expected[i]) {
                        ADD_FAILURE() << "row " << i << ": " << actual[i].toStdString()
                                      << " where one thread stored " << expected[i].toStdString();
                        // One row is enough: after a missing or an extra row, every later one may
                        // be out of step and would only repeat the failure.
                        break;
                    }
            }
        }
    }
}

// The products are planned in chunks, the items of the next chunk read while
// the products of one are exploded: over several chunks, with products the
// sequence works out among them, the planned run stores what the sequence
// stores product by product, and reports the same issues.
TEST_F(PlannedThreadsTest, ProductsOfManyChunksStoreWhatTheSequenceStores) {
    for (const bool oddities : {false, true}) {
        SCOPED_TRACE(oddities ? "with products the sequence works out" : "every product planned");
        TearDown();
        SetUp();
        DatasetShape shape = manyChunks();
        shape.stock = true;
        shape.oddities = oddities;
        const std::vector<QVariantList> initial = generate(shape);
        const CostSettings settings = LoadCostSettings(db(), QStringLiteral("01"));
        ASSERT_TRUE(settings.message.isEmpty()) << settings.message.toStdString();
        for (const char* type : {"P", "E"}) {
            SCOPED_TRACE(type);
            CalculationRequest request;
            request.budgetType = QLatin1String(type);
            request.budgetDate = QDate(2024, 6, 30);
            request.quantity = 2.0;
            restore(initial);
            // Declared outside the block so that the result outlives the inputs and the writer,
            // which are gone before the planned runs begin.
            RunResult sequence;
            {
                // Not preloaded, unlike the inputs of the planned runs below, so the two sides
                // differ in how the inputs are read as well as in how the products are worked out.
                MemoryInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
                SequenceWriter writer(db());
                sequence =
                    CostEngine(settings, inputs, writer).calculateRange(request, RangeSelection{});
            }
            ASSERT_EQ(sequence.productsSelected, 300);
            const QStringList expected = stored();
            for (const int threads : {1, 4}) {
                SCOPED_TRACE(std::to_string(threads) + " threads");
                calculation::testHooks::setPlannedRunThreads(threads);
                restore(initial);
                MemoryInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
                inputs.preload(request.budgetType, request.sources);
                BatchBudgetWriter writer(db());
                const RunResult r =
                    CostEngine(settings, inputs, writer).calculateRange(request, RangeSelection{});
                EXPECT_FALSE(r.stopped);
                EXPECT_EQ(r.productsStored, sequence.productsStored);
                // The issues are compared as a list, so their order counts too, even though
                // several threads planned the products.
                EXPECT_EQ(r.issues, sequence.issues);
                const QStringList actual = stored();
                EXPECT_EQ(actual.size(), expected.size());
                for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
                    if (actual[i] != expected[i]) {
                        ADD_FAILURE() << "row " << i << ": " << actual[i].toStdString()
                                      << " where the sequence stored " << expected[i].toStdString();
                        break;
                    }
            }
        }
    }
}

// Reading an item fails half-way through the products, in a chunk of many: the
// planned run stores what the sequence stores product by product up to the first
// product that holds the item, and stops there naming it, as the sequence does.
TEST_F(PlannedThreadsTest, AReadThatFailsStopsTheRunWhereTheSequenceStops) {
    const DatasetShape shape = manyChunks();
    const std::vector<QVariantList> initial = generate(shape);
    const CostSettings settings = LoadCostSettings(db(), QStringLiteral("01"));
    ASSERT_TRUE(settings.message.isEmpty()) << settings.message.toStdString();
    CalculationRequest request;
    request.budgetType = QStringLiteral("P");
    request.budgetDate = QDate(2024, 6, 30);
    request.quantity = 2.0;
    // Counted from zero: 40 falls within the first chunk of 64, and 150 in the second, which takes
    // products 64 to 191.
    for (const int failingProduct : {40, 150}) {
        SCOPED_TRACE("the item of product " + std::to_string(failingProduct));
        QString failing;
        restore(initial);
        RunResult sequence;
        {
            MemoryInputs memory(db(), "01", settings.unit, common::ctx().dbKind);
            // The code is read from the selection itself, so it has the padding the engine will
            // pass, and at() throws if the data set has too few products. It is kept outside the
            // block because the planned runs must fail on the same item.
            failing = memory.selectProducts(RangeSelection{}, request.sources)
                          .at(static_cast<size_t>(failingProduct))
                          .item;
            FailingSheetInputs inputs(memory, failing);
            SequenceWriter writer(db());
            sequence =
                CostEngine(settings, inputs, writer).calculateRange(request, RangeSelection{});
        }
        // Without a stop the injected failure was not reached and the comparisons below would
        // prove nothing. More than 10 products stored shows that the run did not end at its very
        // beginning.
        ASSERT_TRUE(sequence.stopped);
        ASSERT_GT(sequence.productsStored, 10);
        ASSERT_FALSE(sequence.issues.empty());
        EXPECT_EQ(sequence.issues.back().kind, IssueKind::Failure);
        const QStringList expected = stored();
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            calculation::testHooks::setPlannedRunThreads(threads);
            restore(initial);
            MemoryInputs memory(db(), "01", settings.unit, common::ctx().dbKind);
            // Preloading is done on the inner object before it is wrapped, as the wrapper has no
            // preload of its own.
            memory.preload(request.budgetType, request.sources);
            FailingSheetInputs inputs(memory, failing);
            // A batch size of 200, smaller than in the thread count test, gives the writer more
            // occasions to store rows before the failing product is met.
            BatchBudgetWriter writer(db(), 200);
            const RunResult r =
                CostEngine(settings, inputs, writer).calculateRange(request, RangeSelection{});
            EXPECT_TRUE(r.stopped);
            EXPECT_EQ(r.productsStored, sequence.productsStored);
            EXPECT_EQ(r.issues, sequence.issues);
            // The table must hold the budgets of the products before the stop, even those still
            // held back when the read failed, and nothing of products planned beyond it.
            EXPECT_EQ(stored(), expected);
        }
    }
}

}  // namespace
