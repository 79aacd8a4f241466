// Times the budgeted costs by family and item (frmConQvTOrcItem) over the budgets the
// range calculation stores on a generated data set: the statement and the rows of the
// result table, the printout's page model, and the same through the window itself.
// Then the stock valued at budgeted cost (frmConQvTOrcEstq) over the data set's
// purchased items, each with ten stock movements: to its filled result table and
// through the window. Each phase runs --runs times; the best is printed, with the
// slowest run beside it. Every table and grid keeps the program's capacity (350,000
// cells: 23,333 rows of the budgeted costs' 15 columns), so a result that passes it
// stops there as the window's does, and the rows read are those the window reads.
// See the README.
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_support.h"
#include "calculation/budget_display.h"
#include "calculation/bulk_insert.h"
#include "calculation/cost_engine.h"
#include "calculation/memory_inputs.h"
#include "common/kit/fill_limit.h"
#include "common/kit/print_layout.h"
#include "common/services/session.h"
#include "dataset/dataset_generator.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "reports/budget_cost_window.h"
#include "reports/budget_costs.h"
#include "reports/stock_valuation.h"
#include "reports/stock_valuation_window.h"

using namespace calculation;

namespace {

void line(const char* phase, double ms, const QString& extra = {}) {
    std::printf("%-22s %10.1f ms %s\n", phase, ms, qPrintable(extra));
    std::fflush(stdout);
}

// The budgets of the data set's products, stored by the range calculation of type P.
void storeBudgets(platform::Database& db, const QString& kind) {
    const CostSettings settings = LoadCostSettings(db, QStringLiteral("01"));
    if (!settings.message.isEmpty()) throw std::runtime_error(settings.message.toStdString());
    CalculationRequest request;
    request.budgetType = QStringLiteral("P");
    request.budgetDate = QDate(2024, 6, 30);
    request.quantity = 1.0;
    MemoryInputs inputs(db, QStringLiteral("01"), settings.unit, kind);
    inputs.preload(request.budgetType, request.sources);
    BatchBudgetWriter writer(db);
    QElapsedTimer t;
    t.start();
    const RunResult r = CostEngine(settings, inputs, writer).calculateRange(request, {});
    line("store budgets", t.nsecsElapsed() / 1e6,
         QStringLiteral("products %1, rows stored %2 (set-up, not the report)")
             .arg(r.productsStored)
             .arg(writer.rowsStored()));
}

// Ten stock movements for each purchased item, in the first half of 2024 and one
// after it, issues stored as the suite stores them (positive, sign '-'); returns
// the items given stock.
int storeStock(platform::Database& db, int items) {
    QElapsedTimer t;
    t.start();
    BulkInserter movements(db, QStringLiteral("ADMATRNS"),
                           {"ATRNS_EMPRESA", "ATRNS_UNIDADE", "ATRNS_COD_ITEM", "ATRNS_DATA",
                            "ATRNS_HORA", "ATRNS_SINAL", "ATRNS_QTD_ESTOQUE"});
    db.begin();
    for (int n = 0; n < items; ++n) {
        const QString item = common::padTo(GeneratedPurchased(n), 16);
        for (int k = 0; k < 10; ++k) {
            const bool issue = k % 3 == 2;
            const QString date =
                k == 9 ? QStringLiteral("20240801") : QStringLiteral("202401%1").arg(k + 10);
            movements.add({QStringLiteral("01"), QStringLiteral("01      "), item, date,
                           QStringLiteral("08:00:00"),
                           issue ? QStringLiteral("-") : QStringLiteral("+"),
                           issue ? 1 + n % 5 : 5 + (n + k) % 20});
        }
    }
    movements.flush();
    db.commit();
    line("store stock", t.nsecsElapsed() / 1e6,
         QStringLiteral("movements %1 (set-up, not the report)").arg(movements.rows()));
    return items;
}

// The printout of a table as the printer receives it, without painting it.
int pageModel(const common::ResultTable& table, const common::GridReport& report) {
    platform::PrintJob job;
    platform::PrintSetup setup;
    setup.orientation = platform::Orientation::Landscape;
    job.applySetup(setup);
    common::ReportPage page(job);
    page.setFont();
    page.centre();
    page.printRows(table, report);
    return job.page();
}

}  // namespace

// The database options reports_bench offers.
constexpr unsigned Data = bench::SizeOption | bench::SqliteOption | bench::ConnectionOption;

int main(int argc, char** argv) {
    bench::prepareProcess();
    QApplication app(argc, argv);
    QCommandLineParser p;
    bench::declareOptions(p, QStringLiteral("Budget report benchmark"),
                          QStringLiteral("custo_reports_bench"), Data);
    p.addOptions({
        {"runs", "Times each phase this many times and prints the best.", "n", "3"},
        {"no-window", "Leave out the phases through the window."},
    });
    p.process(app);

    try {
        QTemporaryDir tmp;
        const bench::BenchDatabase target = bench::chooseDatabase(p, Data, tmp);
        const QString kind = target.kind;
        const bool generate = target.fresh;
        platform::Database& db = bench::openSession(target);
        bench::Unattended unattended(22);
        platform::setDialogSeam(&unattended);

        if (generate) {
            QElapsedTimer t;
            t.start();
            const DatasetCounts c =
                GenerateDataset(db, DatasetShape::scaled(p.value("size").toDouble()));
            line("generate", t.nsecsElapsed() / 1e6,
                 QStringLiteral("items %1 (set-up)").arg(c.items));
            storeBudgets(db, kind);
            storeStock(db, DatasetShape::scaled(p.value("size").toDouble()).purchasedItems);
        }
        std::printf("%s\n", kind == QLatin1String("ACCESS") ? "SQLite" : "PostgreSQL");

        // The products' budgets: material family FAM, items F..., every type and date.
        calculation::BudgetCostFilter filter;
        filter.salesFamily = false;
        filter.itemFrom = QStringLiteral("F");
        filter.itemTo = QStringLiteral("FZZZZZZZZZZZZZZZ");
        filter.latestDateOnly = true;
        const QString unit = QStringLiteral("01      ");
        const std::array<QString, 3> currencies = {QStringLiteral("R$   "), QStringLiteral("US$  "),
                                                   QStringLiteral("EUR  ")};
        const reports::BudgetCostView view;
        const int runs = std::max(1, p.value("runs").toInt());

        // The floor: the same budget rows read plainly.
        double floorMs = 1e18;
        int floorRows = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            const platform::RowSet rows =
                db.read(QStringLiteral("SELECT * FROM ORCAORCA WHERE AORCA_COD_ITEM >= ? AND "
                                       "AORCA_COD_ITEM <= ?"),
                        {common::padTo(filter.itemFrom, 16), filter.itemTo});
            floorMs = std::min(floorMs, t.nsecsElapsed() / 1e6);
            floorRows = rows.rowCount();
        }
        line("floor: plain read", floorMs, QStringLiteral("rows %1").arg(floorRows));

        // Widget-free: the statement, the rows of the table, the page model, read as the
        // window reads them: no more lines than its table can show.
        double readMs = 1e18, fillMs = 1e18, printMs = 1e18, slowestTotal = 0, slowestPrint = 0;
        int lines = 0, tableRows = 0, pages = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t, total;
            t.start();
            total.start();
            common::ResultTable table = reports::BudgetCostTable(currencies, view);
            QStringList leftOut;
            const std::vector<StoredBudgetLine> read = calculation::ReadShownBudgetCosts(
                db, QStringLiteral("01"), unit, filter, common::FillLimit(table), leftOut);
            readMs = std::min(readMs, t.nsecsElapsed() / 1e6);
            t.restart();
            reports::FillBudgetCosts(table, read, view,
                                     RangeInactiveTest(filter.itemFrom, filter.itemTo));
            fillMs = std::min(fillMs, t.nsecsElapsed() / 1e6);
            slowestTotal = std::max(slowestTotal, total.nsecsElapsed() / 1e6);
            lines = static_cast<int>(read.size());
            tableRows = table.dataRows();
            reports::BudgetCostReportParams params;
            params.salesFamily = false;
            params.view = view;
            const common::GridReport report = reports::BudgetCostReport(params, currencies, &table);
            t.restart();
            pages = pageModel(table, report);
            printMs = std::min(printMs, t.nsecsElapsed() / 1e6);
            slowestPrint = std::max(slowestPrint, t.nsecsElapsed() / 1e6);
        }
        line("read", readMs, QStringLiteral("budget lines %1").arg(lines));
        line("fill table", fillMs,
             QStringLiteral("rows %1 (capacity %2 cells)")
                 .arg(tableRows)
                 .arg(common::DefaultResultCapacity));
        line("to filled table", readMs + fillMs,
             QStringLiteral("%1 x floor, slowest run %2 ms")
                 .arg((readMs + fillMs) / floorMs, 0, 'f', 2)
                 .arg(slowestTotal, 0, 'f', 1));
        line("page model", printMs,
             QStringLiteral("pages %1, slowest run %2 ms").arg(pages).arg(slowestPrint, 0, 'f', 1));

        // The window: Consultar to the grid shown, Imprimir to the printer's pages, the
        // grid with its own capacity, as in the program.
        double windowMs = 1e18, windowPrintMs = 1e18;
        int shownRows = 0, printedPages = 0, gridCapacity = 0;
        for (int i = 0; i < (p.isSet("no-window") ? 0 : runs); ++i) {
            reports::frmConQvTOrcItem w;
            w.show();
            w.optMateriais->setChecked(true);
            w.txtProdutoInicial->setText(filter.itemFrom);
            w.txtProdutoFinal->setText(filter.itemTo);
            QElapsedTimer t;
            t.start();
            w.Consultar();
            windowMs = std::min(windowMs, t.nsecsElapsed() / 1e6);
            unattended.check(QStringLiteral("3.1.1 window: Consultar"));
            shownRows = w.grdconsulta->rows() - 1;
            gridCapacity = w.grdconsulta->capacity();
            platform::setPrintSink([&printedPages](const platform::PrintJob& j) {
                printedPages = static_cast<int>(j.pages().size());
            });
            t.restart();
            w.Imprimir();
            windowPrintMs = std::min(windowPrintMs, t.nsecsElapsed() / 1e6);
            platform::setPrintSink({});
            unattended.check(QStringLiteral("3.1.1 window: Imprimir"));
        }
        if (!p.isSet("no-window")) {
            line("window: Consultar", windowMs,
                 QStringLiteral("grid rows %1 (capacity %2 cells), %3 x floor")
                     .arg(shownRows)
                     .arg(gridCapacity)
                     .arg(windowMs / floorMs, 0, 'f', 2));
            line("window: Imprimir", windowPrintMs, QStringLiteral("pages %1").arg(printedPages));
        }

        // The stock valuation: the purchased items at their standard cost ("P").
        reports::StockFilter stock;
        stock.salesFamily = false;
        stock.itemFrom = QStringLiteral("C");
        stock.itemTo = QStringLiteral("CZZZZZZZZZZZZZZZ");
        stock.date = QStringLiteral("20240630");
        stock.type = QStringLiteral("P");
        double stockFloorMs = 1e18;
        int movementRows = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            const platform::RowSet rows =
                db.read(QStringLiteral("SELECT * FROM ADMATRNS WHERE ATRNS_COD_ITEM >= ? AND "
                                       "ATRNS_COD_ITEM <= ?"),
                        {common::padTo(stock.itemFrom, 16), stock.itemTo});
            stockFloorMs = std::min(stockFloorMs, t.nsecsElapsed() / 1e6);
            movementRows = rows.rowCount();
        }
        line("stock floor: plain read", stockFloorMs, QStringLiteral("rows %1").arg(movementRows));
        double stockMs = 1e18, slowestStock = 0;
        int stockRows = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            const std::vector<reports::StockLine> lines =
                reports::ReadStock(db, QStringLiteral("01"), unit, stock);
            const budget_tables::BudgetHistory budgets = budget_tables::BudgetHistory::read(
                db, stock.type, stock.itemFrom, stock.itemTo, stock.date);
            common::ResultTable table = reports::StockTable(currencies, {});
            reports::StockTotals totals;
            reports::FillStock(table, lines, budgets, {}, stock, {},
                               RangeInactiveTest(stock.itemFrom, stock.itemTo), totals);
            const double ms = t.nsecsElapsed() / 1e6;
            stockMs = std::min(stockMs, ms);
            slowestStock = std::max(slowestStock, ms);
            stockRows = table.dataRows();
        }
        line("stock: to filled table", stockMs,
             QStringLiteral("rows %1, %2 x floor, slowest run %3 ms")
                 .arg(stockRows)
                 .arg(stockMs / stockFloorMs, 0, 'f', 2)
                 .arg(slowestStock, 0, 'f', 1));
        double stockWindowMs = 1e18;
        int stockShown = 0;
        for (int i = 0; i < (p.isSet("no-window") ? 0 : runs); ++i) {
            reports::frmConQvTOrcEstq w;
            w.show();
            w.optMateriais->setChecked(true);
            w.txtProdutoInicial->setText(stock.itemFrom);
            w.txtProdutoFinal->setText(stock.itemTo);
            w.txtInicial->setText(QStringLiteral("30062024"));
            w.txtTipoOrcInicial->setCurrentIndex(1);
            QElapsedTimer t;
            t.start();
            w.Consultar();
            stockWindowMs = std::min(stockWindowMs, t.nsecsElapsed() / 1e6);
            unattended.check(QStringLiteral("stock window: Consultar"));
            stockShown = w.grdconsulta->rows() - 2;
        }
        if (!p.isSet("no-window"))
            line("stock window: Consultar", stockWindowMs,
                 QStringLiteral("grid rows %1, %2 x floor")
                     .arg(stockShown)
                     .arg(stockWindowMs / stockFloorMs, 0, 'f', 2));
        platform::setDialogSeam(nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reports_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
