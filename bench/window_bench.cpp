// Times the calculation windows as a user meets them: a data set generated (or an
// existing database), the window opened offscreen with its fields typed, then
// "Calcular" (or "Consultar") clicked; printed: the time from the click to the
// filled grid, split into the calculation and the display, and the peak memory.
// With --compare the range run of the engine, as calc_bench drives it, is timed
// in turns with the window, each on a fresh copy of the same database, for the
// ratio. See the README.
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <memory>

#include "bench_support.h"
#include "calc_inquiries/calculation_inquiry_window.h"
#include "calculation/cost_engine.h"
#include "calculation/item_calculation_window.h"
#include "calculation/memory_inputs.h"
#include "calculation/range_calculation_window.h"
#include "calculation/run_issues_window.h"
#include "calculation/statement_inputs.h"
#include "calculation/test_hooks.h"
#include "common/kit/child_window.h"
#include "common/services/session.h"
#include "dataset/dataset_generator.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/system.h"

using namespace calculation;

namespace {

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

void line(const char* phase, double ms, const QString& extra = {}) {
    std::printf("%-16s %10.1f ms %s\n", phase, ms, qPrintable(extra));
    std::fflush(stdout);
}

// Every message box answered with its first button, and counted.
class Answers : public platform::DialogSeam {
  public:
    platform::MsgAnswer message(const platform::MessageRequest& request) override {
        std::printf("message          %s\n", qPrintable(request.text));
        ++count;
        refusals.note(request);
        return request.buttons == platform::MsgButtons::YesNo ||
                       request.buttons == platform::MsgButtons::YesNoCancel
                   ? platform::MsgAnswer::Yes
                   : platform::MsgAnswer::Ok;
    }
    std::optional<QString> openFile(const platform::FileRequest&) override { return {}; }
    std::optional<QString> saveFile(const platform::FileRequest&) override { return {}; }
    bool printSetup(platform::PrintSetup&) override { return false; }
    int count = 0;
    bench::Refusals refusals;
};

void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    if (box->inputMask().isEmpty()) {
        box->selectAll();
        QTest::keyClicks(box, text);
    } else {
        box->setText(text);
    }
    QTest::keyClick(box, Qt::Key_Return);
}

void choose(QComboBox* combo, const QString& type) {
    static const QString order = QStringLiteral("MPUEC");
    combo->setFocus();
    combo->setCurrentIndex(static_cast<int>(order.indexOf(type)));
    QTest::keyClick(combo, Qt::Key_Return);
}

void setChecked(QCheckBox* box, bool on) {
    if (box->isChecked() != on) box->click();
}

// Where the runs happen: a database generated once, and a fresh copy of it for
// each run (a copied SQLite file, or a PostgreSQL database made from it as template).
struct Target {
    QString kind = QStringLiteral("ACCESS");
    QString base;    // the generated database: a file, or a connect string
    QString server;  // PostgreSQL: the connect string without a database
    QString baseName, runName;
    QString runFile;
    bool copies = true;

    // A fresh copy of the base, opened as the session's database.
    void openRun() {
        common::session().setDatabase(nullptr);
        QString connect = base;
        if (!copies) {
        } else if (kind == QLatin1String("ACCESS")) {
            QFile::remove(runFile);
            if (!QFile::copy(base, runFile))
                throw std::runtime_error("cannot copy the SQLite file");
            connect = runFile;
        } else {
            admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(runName));
            // The server lets go of the generating connection a moment after it closed.
            for (int attempt = 1;; ++attempt) {
                try {
                    admin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(runName, baseName));
                    break;
                } catch (const std::runtime_error&) {
                    if (attempt == 5) throw;
                    QThread::msleep(1000);
                }
            }
            connect = server + QStringLiteral("Database=%1;").arg(runName);
        }
        common::session().ctx.connectString = connect;
        common::session().setDatabase(platform::Database::open(kind, connect));
    }
    void admin(const QString& sql) const { bench::serverStatement(server, sql); }
};

struct Options {
    QString window, type, date, quantity, itemFrom, itemTo, item;
    bool detailed = false;
};

// The range run of the engine as calc_bench drives it: its total in ms.
double engineRun(const Options& o) {
    platform::Database& db = common::session().db();
    const CostSettings settings = LoadCostSettings(db, QStringLiteral("01"));
    if (!settings.message.isEmpty()) throw std::runtime_error(settings.message.toStdString());
    CalculationRequest request;
    request.budgetType = o.type;
    request.budgetDate = QDate::fromString(o.date, QStringLiteral("yyyyMMdd"));
    request.quantity = o.quantity.toDouble();
    RangeSelection ranges;
    if (!o.itemFrom.isEmpty()) ranges.itemFrom = o.itemFrom;
    if (!o.itemTo.isEmpty()) ranges.itemTo = o.itemTo;
    QElapsedTimer t;
    t.start();
    MemoryInputs inputs(db, QStringLiteral("01"), settings.unit, common::ctx().dbKind);
    inputs.preload(request.budgetType, request.sources);
    BatchBudgetWriter writer(db);
    const RunResult r = CostEngine(settings, inputs, writer).calculateRange(request, ranges);
    const double ms = t.nsecsElapsed() / 1e6;
    line("engine total", ms,
         QStringLiteral("products %1, stored %2").arg(r.productsSelected).arg(r.productsStored));
    return ms;
}

// The range run of the products up to `last` with the inputs read whole or for the
// selected products only: its total in ms.
double inputsRun(const Options& o, const QString& last, bool closure) {
    platform::Database& db = common::session().db();
    const CostSettings settings = LoadCostSettings(db, QStringLiteral("01"));
    CalculationRequest request;
    request.budgetType = o.type;
    request.budgetDate = QDate::fromString(o.date, QStringLiteral("yyyyMMdd"));
    request.quantity = o.quantity.toDouble();
    RangeSelection ranges;
    ranges.itemTo = last;
    QElapsedTimer t;
    t.start();
    MemoryInputs inputs(db, QStringLiteral("01"), settings.unit, common::ctx().dbKind);
    const std::vector<Product> products = inputs.selectProducts(ranges, request.sources);
    if (closure) inputs.limitTo(products);
    inputs.preload(request.budgetType, request.sources);
    BatchBudgetWriter writer(db);
    CostEngine(settings, inputs, writer).calculateRange(request, ranges);
    return t.nsecsElapsed() / 1e6;
}

// Opens the window, types its fields and clicks its button: the total in ms. Throws
// when the window answered with a refusal or an error (kept in `refusals`) instead.
double windowRun(const Options& o, bench::Refusals& refusals) {
    std::unique_ptr<common::ChildWindow> window;
    QPushButton* button = nullptr;
    std::function<qint64()> calculation;
    if (o.window != QLatin1String("range")) {
        // The generated data set has no revision records; the item's check asks for one.
        platform::Database& db = common::session().db();
        const QString item = common::padTo(o.item, 16);
        if (db.read(QStringLiteral("SELECT 1 FROM ENGAIREV WHERE AIREV_COD_ITEM = ? AND "
                                   "AIREV_REV_ITEM = ?"),
                    {item, QStringLiteral("01")})
                .isEmpty())
            db.execute(QStringLiteral("INSERT INTO ENGAIREV (AIREV_COD_ITEM, AIREV_REV_ITEM, "
                                      "AIREV_DATA_REVISAO) VALUES (?, ?, ?)"),
                       {item, QStringLiteral("01"), QStringLiteral("20240101")});
    }
    QElapsedTimer open;
    open.start();
    if (o.window == QLatin1String("range")) {
        auto* w = new frmMovQvCor;
        window.reset(w);
        w->show();
        QApplication::processEvents();
        choose(w->txtTipoOrcInicial, o.type);
        if (!o.itemFrom.isEmpty()) typeInto(w->txtProdutoInicial, o.itemFrom);
        if (!o.itemTo.isEmpty()) typeInto(w->txtProdutoFinal, o.itemTo);
        typeInto(w->txtDataOrc, o.date.right(2) + o.date.mid(4, 2) + o.date.left(4));
        typeInto(w->txtQuantidade, o.quantity);
        setChecked(w->chkTipoConsulta, !o.detailed);
        button = w->cmdCalcular;
        calculation = [w] { return calculation::testHooks::calculationNanos(*w); };
    } else if (o.window == QLatin1String("item")) {
        auto* w = new frmMovQvCoU;
        window.reset(w);
        w->show();
        QApplication::processEvents();
        choose(w->txtTipoOrcInicial, o.type);
        typeInto(w->txtCodigoItem, o.item);
        typeInto(w->txtRevisao, QStringLiteral("01"));
        typeInto(w->txtDataOrc, o.date.right(2) + o.date.mid(4, 2) + o.date.left(4));
        typeInto(w->txtQuantidade, o.quantity);
        button = w->cmdCalcular;
        calculation = [w] { return calculation::testHooks::calculationNanos(*w); };
    } else {
        auto* w = new calc_inquiries::frmConQvCor;
        window.reset(w);
        w->show();
        QApplication::processEvents();
        choose(w->txtTipoOrcInicial, o.type);
        typeInto(w->txtCodigoItem, o.item);
        typeInto(w->txtRevisao, QStringLiteral("01"));
        typeInto(w->txtDataOrc, o.date.right(2) + o.date.mid(4, 2) + o.date.left(4));
        typeInto(w->txtQuantidade, o.quantity);
        button = w->cmdConsultar;
    }
    QApplication::processEvents();
    line("open and type", open.nsecsElapsed() / 1e6);
    if (!button->isEnabled()) throw std::runtime_error("the button is not enabled");

    QElapsedTimer t;
    t.start();
    QTest::mouseClick(button, Qt::LeftButton);
    // The grid painted.
    QApplication::processEvents();
    const double totalMs = t.nsecsElapsed() / 1e6;
    refusals.check(QStringLiteral("the %1 window").arg(o.window));
    const double calcMs = calculation ? calculation() / 1e6 : 0.0;
    if (calculation) {
        line("calculation", calcMs);
        line("display", totalMs - calcMs,
             QStringLiteral("grid rows %1").arg(window->grdconsulta->rows()));
    } else {
        line("query", totalMs, QStringLiteral("grid rows %1").arg(window->grdconsulta->rows()));
    }
    line("click to grid", totalMs);
    return totalMs;
}

}  // namespace

// The database options window_bench offers.
constexpr unsigned Data =
    bench::SizeOption | bench::SqliteOption | bench::ConnectionOption | bench::ReuseOption;

int main(int argc, char** argv) {
    bench::prepareProcess();
    QApplication app(argc, argv);
    QCommandLineParser p;
    bench::declareOptions(p, QStringLiteral("Calculation window benchmark"),
                          QStringLiteral("custo_wbench"), Data);
    p.addOptions({
        {"window",
         "range (2.2, the default), item (2.5) or inquiry (the calculation inquiry of one "
         "product).",
         "window", "range"},
        {"type", "Budget type: P, E, U or M.", "type", "P"},
        {"date", "Budget date, YYYYMMDD.", "date", "20240630"},
        {"quantity", "Quantity typed.", "quantity", "1"},
        {"item-from", "First product code (range).", "code"},
        {"item-to", "Last product code (range).", "code"},
        {"item", "The product of the item window and the inquiry.", "code", "F10000000"},
        {"detailed", "The range's result per component (\"Resultado Resumido\" cleared)."},
        {"stock", "Generate stock records too (always for types other than P)."},
        {"compare",
         "Time the engine's range run in turns with the window, each on its own copy, for the "
         "ratio."},
        {"runs", "Runs of each, on a fresh copy each; the best is kept.", "n", "1"},
        {"break-even",
         "Instead of a window: the range run of the first n products (the deepest first) with "
         "the inputs read whole and for the selected products only, for each n of the list.",
         "n,n,..."},
    });
    p.process(app);

    Answers answers;
    platform::setDialogSeam(&answers);
    calculation::setRunIssuesShower([&](const QString& caption, const QString& text) {
        std::printf("occurrences      %s\n", qPrintable(caption));
        // A product whose calculation stopped (on a refused write too) is no result.
        answers.refusals.noteText(text, QStringLiteral("Cálculo interrompido"));
    });

    try {
        Options o;
        o.window = p.value("window");
        o.type = p.value("type");
        o.date = p.value("date");
        o.quantity = p.value("quantity");
        o.itemFrom = p.value("item-from");
        o.itemTo = p.value("item-to");
        o.item = p.value("item");
        o.detailed = p.isSet("detailed");

        QTemporaryDir tmp;
        const bench::BenchDatabase generated = bench::chooseDatabase(p, Data, tmp);
        Target target;
        target.kind = generated.kind;
        target.base = generated.connect;
        // A database a connection file names is run on as it is; a generated one is copied
        // for each run.
        target.copies = !generated.given;
        target.server = p.value("postgres");
        target.baseName = p.value("pg-name");
        target.runName = target.baseName + QStringLiteral("_run");
        target.runFile = tmp.filePath(QStringLiteral("run.db"));
        auto& session = common::session();
        bench::openSession(generated, QStringLiteral("ADMIN"));
        if (generated.fresh) {
            DatasetShape shape = DatasetShape::scaled(p.value("size").toDouble());
            shape.stock = p.isSet("stock") || o.type != QLatin1String("P");
            QElapsedTimer t;
            t.start();
            const DatasetCounts c = GenerateDataset(session.db(), shape);
            line("generate", t.nsecsElapsed() / 1e6,
                 QStringLiteral("items %1, structure lines %2").arg(c.items).arg(c.structureLines));
        }
        session.setDatabase(nullptr);
        // As the range window's user: not filled with blanks.
        session.ctx.userMatricula = QStringLiteral("ADMIN");

        const int runs = std::max(1, p.value("runs").toInt());
        if (p.isSet("break-even")) {
            std::printf("%-10s %12s %12s  %s\n", "products", "whole ms", "closure ms",
                        "the windows read");
            // The products in code order: the deepest first.
            target.openRun();
            const std::vector<Product> all =
                StatementInputs(common::session().db(), QStringLiteral("01"),
                                LoadCostSettings(common::session().db(), QStringLiteral("01")).unit,
                                target.kind)
                    .selectProducts(RangeSelection{}, Sources{});
            const long items =
                MemoryInputs(common::session().db(), QStringLiteral("01"),
                             LoadCostSettings(common::session().db(), QStringLiteral("01")).unit,
                             target.kind)
                    .itemCount();
            for (const QString& n : p.value("break-even").split(u',')) {
                const size_t count = std::clamp<size_t>(n.toUInt(), 1, all.size());
                const QString last = all[count - 1].item;
                double whole = 0, closure = 0;
                for (int i = 0; i < runs; ++i) {
                    target.openRun();
                    const double w = inputsRun(o, last, false);
                    target.openRun();
                    const double c = inputsRun(o, last, true);
                    whole = i == 0 ? w : std::min(whole, w);
                    closure = i == 0 ? c : std::min(closure, c);
                }
                std::printf("%-10zu %12.1f %12.1f  %s\n", count, whole, closure,
                            MemoryInputs::closureIsCheaper(count, items) ? "closure" : "whole");
                std::fflush(stdout);
            }
        } else if (p.isSet("compare")) {
            if (o.window != QLatin1String("range"))
                throw std::runtime_error("--compare goes with the range window");
            // In turns, each on a fresh copy, so that what the machine does meanwhile
            // weighs on both alike.
            double best = 0, bestWindow = 0;
            for (int i = 0; i < runs; ++i) {
                target.openRun();
                const double ms = engineRun(o);
                best = i == 0 ? ms : std::min(best, ms);
                target.openRun();
                const double windowMs = windowRun(o, answers.refusals);
                bestWindow = i == 0 ? windowMs : std::min(bestWindow, windowMs);
            }
            std::printf("%-16s %10.2f (window %.1f ms / engine %.1f ms, best of %d)\n", "ratio",
                        bestWindow / best, bestWindow, best, runs);
        } else {
            double bestWindow = 0;
            for (int i = 0; i < runs; ++i) {
                target.openRun();
                const double ms = windowRun(o, answers.refusals);
                bestWindow = i == 0 ? ms : std::min(bestWindow, ms);
            }
            if (runs > 1) line("best", bestWindow);
        }
        std::printf("%-16s %10.0f MB\n", "peak memory", peakMegabytes());
        session.setDatabase(nullptr);
        if (target.copies && target.kind != QLatin1String("ACCESS"))
            target.admin(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(target.runName));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window_bench: %s\n", e.what());
        return 1;
    }
    platform::setDialogSeam(nullptr);
    return 0;
}
