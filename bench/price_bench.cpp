// Times the generation of a price table from the budgets the range calculation stores
// on a generated data set (every product in one sales family whose index has 8 lines,
// two of them fixed amounts, one in dollars), and the creation of the price table from
// the generation's result: under the price table's record lock, the items checked and
// inserted in batches, each batch in one transaction. Beside them the floors: the same
// budget rows read plainly and the same number of price rows written in one bulk insert.
// See the README.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_support.h"
#include "calculation/bulk_insert.h"
#include "calculation/cost_engine.h"
#include "calculation/memory_inputs.h"
#include "common/services/session.h"
#include "dataset/dataset_generator.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "price_tables/price_creation.h"
#include "price_tables/price_generation.h"
#include "price_tables/price_indices.h"

using namespace calculation;

namespace {

// Flushes after each row: output sent to a pipe or a file is otherwise held in a buffer, and a
// phase's time would appear only much later or be lost if the process died in a later phase.
void line(const char* phase, double ms, const QString& extra = {}) {
    std::printf("%-26s %10.1f ms %s\n", phase, ms, qPrintable(extra));
    std::fflush(stdout);
}

// A step that is done but not timed: a dash where the time would be, so that it
// never reads as a measurement.
void untimedLine(const char* phase, const QString& extra = {}) {
    std::printf("%-26s %10s    %s\n", phase, "—", qPrintable(extra));
    std::fflush(stdout);
}

// The unit code padded with blanks to eight characters. The index rows, the filter's read, the
// floor's rows and the price writer all take this one value, so they all work on the same unit.
const QString Unit = QStringLiteral("01      ");

// Fills the budget rows that everything after it reads. The request's type and sources go to the
// preload before the engine runs over the range, and the engine hands its results to the batch
// writer on the same database.
void storeBudgets(platform::Database& db, const QString& kind) {
    const CostSettings settings = LoadCostSettings(db, QStringLiteral("01"));
    // Settings that carry a message count as unusable; the exception reaches the handler in main,
    // which prints the text and ends with code 1.
    if (!settings.message.isEmpty()) throw std::runtime_error(settings.message.toStdString());
    CalculationRequest request;
    request.budgetType = QStringLiteral("P");
    request.budgetDate = QDate(2024, 6, 30);
    request.quantity = 1.0;
    MemoryInputs inputs(db, QStringLiteral("01"), settings.unit, kind);
    inputs.preload(request.budgetType, request.sources);
    BatchBudgetWriter writer(db);
    const RunResult r = CostEngine(settings, inputs, writer).calculateRange(request, {});
    untimedLine("store budgets", QStringLiteral("products %1 (set-up)").arg(r.productsStored));
}

// Every product with a budget (items F...) in family BENCH, and the index of price table
// BENCH.
int priceIndex(platform::Database& db) {
    // One item can have several budget rows, so DISTINCT keeps it from entering the family twice
    // and makes the row count the number of items. The half-open range takes the codes that start
    // with F.
    const platform::RowSet items = db.read(
        QStringLiteral("SELECT DISTINCT AORCA_COD_ITEM FROM ORCAORCA WHERE AORCA_COD_ITEM >= 'F' "
                       "AND AORCA_COD_ITEM < 'G' ORDER BY AORCA_COD_ITEM"));
    // The family, the price table, its items and its index lines go in together: an exception
    // before the commit leaves none of them committed.
    db.begin();
    db.execute(
        QStringLiteral("INSERT INTO GRLAFAVE (AFAVE_CODIGO, AFAVE_DESCRICAO, "
                       "AFAVE_ABREVIADA) VALUES ('BENCH     ', 'Bench', 'Bench')"));
    db.execute(QStringLiteral("INSERT INTO GRLATAPR (EMPRESA, UNIDADE, TABELA_PRECO, "
                              "DESC_TAB_PRECO) VALUES ('01', ?, 'BENCH', 'Bench')"),
               {Unit});
    BulkInserter families(db, QStringLiteral("VNDADFIT"), {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"});
    for (int r = 0; r < items.rowCount(); ++r)
        families.add({items.value(r, 0).toString(), QStringLiteral("BENCH     ")});
    // Flushed ahead of the commit, so that rows the inserter still holds belong to the same
    // transaction.
    families.flush();
    for (int n = 1; n <= 8; ++n) {
        const QString code = QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
        // A line description already stored under this code is removed first, so the insert below
        // leaves exactly one.
        db.execute(QStringLiteral("DELETE FROM GRLADPCO WHERE ADPCO_EMPRESA = '01' AND "
                                  "ADPCO_UNIDADE = ? AND ADPCO_LINHA = ?"),
                   {Unit, code});
        db.execute(QStringLiteral("INSERT INTO GRLADPCO (ADPCO_EMPRESA, ADPCO_UNIDADE, "
                                  "ADPCO_LINHA, ADPCO_DESCRICAO) VALUES ('01', ?, ?, ?)"),
                   {Unit, code, QStringLiteral("Linha ") + code});
        const bool fixed = n == 4 || n == 8;
        db.execute(QStringLiteral("INSERT INTO PercFamPV (EMPRESA, UNIDADE, FAMILIA, TABELA_PRECO, "
                                  "LINHA, MOEDA, PERCPRECO, VALADICIONAL, DATAATUAL, MATRATUAL) "
                                  "VALUES ('01', ?, 'BENCH     ', 'BENCH', ?, ?, ?, ?, "
                                  "'20240101', 'BENCH')"),
                   {Unit, code, n == 8 ? QStringLiteral("US$  ") : QStringLiteral("R$   "),
                    fixed ? 0.0 : 2.0 + n, fixed ? 1.5 : 0.0});
    }
    db.commit();
    return items.rowCount();
}

}  // namespace

// The phases share one database and depend on their order: the budgets need the data set, the
// family needs the budgets, the generation needs the index, the creation needs the generated
// prices, and the repeat needs the first creation's rows.
int main(int argc, char** argv) {
    bench::prepareProcess();
    QApplication app(argc, argv);
    QCommandLineParser p;
    bench::declareOptions(p, QStringLiteral("Price table benchmark"),
                          QStringLiteral("custo_price_bench"), bench::SizeOption);
    p.process(app);
    try {
        // The directory deletes itself when it goes out of scope, so it is declared at the top of
        // the block to last through every phase.
        QTemporaryDir tmp;
        const bench::BenchDatabase target = bench::chooseDatabase(p, bench::SizeOption, tmp);
        const QString kind = target.kind;
        platform::Database& db = bench::openSession(target);
        bench::Unattended unattended(26);
        platform::setDialogSeam(&unattended);

        const DatasetCounts c =
            GenerateDataset(db, DatasetShape::scaled(p.value("size").toDouble()));
        untimedLine("generate", QStringLiteral("items %1 (set-up)").arg(c.items));
        storeBudgets(db, kind);
        const int priced = priceIndex(db);
        std::printf("%s, %d items in the family\n",
                    kind == QLatin1String("ACCESS") ? "SQLite" : "PostgreSQL", priced);

        // The floor of the generation: the budget rows read plainly.
        QElapsedTimer t;
        t.start();
        // The same F range as the family's items and the same budget type as the generation's
        // filter, so the floor reads the rows of the items being priced.
        const platform::RowSet budgetRows = db.read(QStringLiteral(
            "SELECT * FROM ORCAORCA WHERE AORCA_TIPO = 'P' AND AORCA_COD_ITEM >= 'F' "
            "AND AORCA_COD_ITEM < 'G'"));
        const double readFloor = t.nsecsElapsed() / 1e6;
        line("floor: plain read", readFloor, QStringLiteral("rows %1").arg(budgetRows.rowCount()));

        // Padded to five characters like the currencies of the index lines; the first one is also
        // the currency the result table is built with.
        const price_tables::Currencies currencies = {
            QStringLiteral("R$   "), QStringLiteral("US$  "), QStringLiteral("EUR  ")};
        price_tables::PriceIndexFilter f;
        f.table = QStringLiteral("BENCH");
        f.type = QStringLiteral("P");
        f.companyItems = true;
        f.itemFrom = QStringLiteral("F");
        // Generated product codes continue with digits, which sort before Z, so the range holds
        // all of them and none of the purchased items, which start with C.
        f.itemTo = QStringLiteral("FZZZZZZZZZZZZZZZ");
        // The span covers reading the index items, building the table and filling it.
        t.restart();
        const price_tables::PriceIndexItems items =
            price_tables::ReadPriceIndexItems(db, QStringLiteral("01"), Unit, f);
        common::ResultTable table = price_tables::GenerationTable(currencies[0]);
        price_tables::FillGeneration(table, items, currencies, 0, {},
                                     price_tables::SessionConverter(), {});
        // Taken before the check and the printing, which therefore add nothing to the figure.
        const double generation = t.nsecsElapsed() / 1e6;
        unattended.check(QStringLiteral("the generation"));
        line("generation", generation,
             QStringLiteral("items %1, rows %2, x%3 the floor")
                 .arg(items.items.size())
                 .arg(table.dataRows())
                 .arg(generation / readFloor, 0, 'f', 1));

        // The floor of the creation: as many price rows in one bulk insert.
        const std::vector<price_tables::PriceToStore> prices = price_tables::PricesOf(table);
        // Restarted after the prices are taken out of the table, so that step counts in neither
        // the generation nor the creation.
        t.restart();
        {
            db.begin();
            BulkInserter rows(
                db, QStringLiteral("VNDATITM"),
                {"ATITM_EMPRESA", "ATITM_UNIDADE", "ATITM_COD_ITEM", "ATITM_TABELA_PRECO",
                 "ATITM_DATA_INICIAL", "ATITM_DATA_FIN", "ATITM_MOEDA", "ATITM_VALOR"});
            // Stored under the price table FLOOR, so these rows do not stand as prices of BENCH,
            // which the creation fills next.
            for (const auto& price : prices)
                rows.add({QStringLiteral("01"), Unit, price.item, QStringLiteral("FLOOR"),
                          QStringLiteral("20240101"), QStringLiteral("20241231"),
                          QStringLiteral("R$   "), price.price});
            rows.flush();
            // The commit lies inside the timed span, since the creation's time includes its own
            // transactions.
            db.commit();
        }
        const double writeFloor = t.nsecsElapsed() / 1e6;
        line("floor: bulk insert", writeFloor, QStringLiteral("rows %1").arg(prices.size()));

        price_tables::PriceListWriter writer(db, QStringLiteral("01"), Unit);
        t.restart();
        const price_tables::CreationResult r =
            writer.create({QStringLiteral("BENCH"), QStringLiteral("R$"), QStringLiteral("R$"),
                           QStringLiteral("20240101"), QStringLiteral("20241231")},
                          prices, price_tables::SessionConverter());
        const double creation = t.nsecsElapsed() / 1e6;
        unattended.check(QStringLiteral("the creation"));
        line("creation", creation,
             QStringLiteral("included %1, skipped %2, x%3 the floor")
                 .arg(r.included)
                 .arg(r.skipped.size())
                 .arg(creation / writeFloor, 0, 'f', 1));
        // The sum of the two measured spans only; the floors and the extraction of the prices
        // between them are left out.
        line("generation + creation", generation + creation);
        // The same period again: every item found priced and skipped.
        t.restart();
        const price_tables::CreationResult again =
            writer.create({QStringLiteral("BENCH"), QStringLiteral("R$"), QStringLiteral("R$"),
                           QStringLiteral("20240101"), QStringLiteral("20241231")},
                          prices, price_tables::SessionConverter());
        line("creation again", t.nsecsElapsed() / 1e6,
             QStringLiteral("included %1, skipped %2")
                 .arg(again.included)
                 .arg(again.skipped.size()));
    } catch (const std::exception& e) {
        // Errors go to stderr, apart from the table of times; the rows printed before the failure
        // have already been flushed.
        std::fprintf(stderr, "price_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
