// Runs the range calculation of every product on a generated data set (or an
// existing database) and prints the time of each phase. See the README.
#include <malloc.h>
#include <sys/resource.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "calc_floor.h"
#include "calculation/cost_engine.h"
#include "calculation/memory_inputs.h"
#include "calculation/planned_run.h"
#include "calculation/statement_inputs.h"
#include "calculation/test_hooks.h"
#include "common/services/session.h"
#include "dataset/dataset_generator.h"
#include "platform/system.h"

using namespace calculation;

namespace {

// The largest resident size of the process so far (since resetPeakMemory), in MB.
double peakMegabytes() {
    // VmHWM is the high-water mark that the write in resetPeakMemory lowers, so it is asked first.
    // The value is in kB: from "VmHWM:   204800 kB" mid(6) drops the label, the trim and split
    // leave 204800, and the division gives 200 MB.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024.0;
    // Reached when /proc/self/status cannot be opened or has no VmHWM line. Linux gives ru_maxrss
    // in kilobytes too, hence the same division.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// From now on the largest resident size counts from the present one (Linux), the
// memory the runs before gave back given back to the system first.
void resetPeakMemory() {
    // Freed heap pages that the allocator still keeps are resident; without the trim they would
    // count in the new mark and one run's memory would show up in the next run's peak.
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs sets the peak back to the present resident size. When the file
    // cannot be opened nothing is reset, and later figures cover the process from its start.
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// Prints one row of the report, with the label padded to 16 columns and the time to one decimal,
// so 12.34 ms shows as 12.3.
void line(const char* phase, double ms, const QString& extra = {}) {
    std::printf("%-16s %10.1f ms %s\n", phase, ms, qPrintable(extra));
    // Flushed so that each phase shows at once when the output goes to a pipe or a log, where
    // stdout is buffered in blocks.
    std::fflush(stdout);
}

// Counts the time spent storing.
class TimedWriter : public BudgetWriter {
  public:
    // Keeps a reference and owns nothing: the inner writer must outlive this one, so callers
    // declare it first.
    explicit TimedWriter(BudgetWriter& inner) : inner_(inner) {}
    // The time is added once the inner writer has returned; when it throws, the exception passes
    // through and that call stays uncounted.
    void storeProduct(const std::vector<BudgetWrite>& writes) override {
        QElapsedTimer t;
        t.start();
        inner_.storeProduct(writes);
        nanos += t.nsecsElapsed();
    }
    // Timed like storeProduct, so that rows a batching writer stores only at the end count as
    // writing and not as computing.
    void finish() override {
        QElapsedTimer t;
        t.start();
        inner_.finish();
        nanos += t.nsecsElapsed();
    }
    // Passed on unchanged, so that the engine is told the limits of the real writer and behaves as
    // it would without the timing around it.
    size_t holdRows() const override { return inner_.holdRows(); }
    size_t heldRows() const override { return inner_.heldRows(); }
    // Not timed: in runEngine whatever this or expectRemovals takes falls into the compute time.
    void discard() override { inner_.discard(); }
    void expectRemovals(const QString& type, const QString& date,
                        const std::array<QString, 8>& components) override {
        inner_.expectRemovals(type, date, components);
    }
    // Nanoseconds summed over the writer's life and not reset between runs, so each run needs a
    // TimedWriter of its own. Readers divide by 1e6: 2,500,000 is 2.5 ms.
    qint64 nanos = 0;

  private:
    BudgetWriter& inner_;
};

// Creates an empty PostgreSQL database with the program's schema; returns its
// connect string.
// The rows the batch writer holds back (--hold-rows); 0: its default.
size_t holdRows = 0;

// One range run with the in-memory inputs and the batch writer, phase by phase.
struct EngineRun {
    // Times are in milliseconds, readPeak in MB. The three phases add up to a little less than
    // totalMs, which also covers building the inputs and the writers and looking up the peak.
    double readMs = 0, computeMs = 0, writeMs = 0, totalMs = 0, readPeak = 0;
    // Statements of the inputs and of the writer together, so it counts both directions of
    // traffic.
    long statements = 0, rowsStored = 0;
    RunResult result;
};

// Preloads the inputs, then lets the engine calculate through a TimedWriter, and splits the run's
// time by what the writer measured. It writes budgets into `db`, so a repeat on the same database
// does not start from the same state; compareWithFloor gives it a fresh copy each time.
EngineRun runEngine(platform::Database& db, const CostSettings& settings,
                    const CalculationRequest& request, const RangeSelection& ranges,
                    const QString& dbKind) {
    EngineRun e;
    QElapsedTimer total;
    total.start();
    // Built before the phase timer starts: its cost counts in the total but not in the read time.
    MemoryInputs inputs(db, QStringLiteral("01"), settings.unit, dbKind);
    QElapsedTimer t;
    t.start();
    // As the range calculation window reads: the products of the ranges with the rest.
    inputs.preloadRange(request.budgetType, ranges, request.sources);
    e.readMs = t.nsecsElapsed() / 1e6;
    // Taken between the two phases, when the inputs are loaded and nothing is computed yet, so it
    // tells the peak up to the end of reading.
    e.readPeak = peakMegabytes();
    // Zero selects the constructor without a row count, which leaves the writer its default. Both
    // arms are temporaries of the same type, so the chosen one is built in place without a copy.
    BatchBudgetWriter batch =
        holdRows > 0 ? BatchBudgetWriter(db, holdRows) : BatchBudgetWriter(db);
    TimedWriter writer(batch);
    // Restarted so that the peak look-up and the set-up of the writers stay out of the compute
    // time.
    t.restart();
    e.result = CostEngine(settings, inputs, writer).calculateRange(request, ranges);
    const double runMs = t.nsecsElapsed() / 1e6;
    e.writeMs = writer.nanos / 1e6;
    // Everything in the run outside the timed writer calls, including any reading the engine still
    // does then. A run of 900 ms with 300 ms in the writer gives 600 ms.
    e.computeMs = runMs - e.writeMs;
    e.totalMs = total.nsecsElapsed() / 1e6;
    e.statements = inputs.statements() + batch.statements();
    e.rowsStored = batch.rowsStored();
    return e;
}

// The median of the round-by-round ratios a / b.
double medianRatio(const std::vector<double>& a, const std::vector<double>& b) {
    // Each round is compared with itself before the median is taken, so a slow spell of the
    // machine that hits both sides of a round cancels out. With a = 300, 400, 900 and b = 100,
    // 400, 600 the ratios are 3, 1 and 1.5 and the result is 1.5, whereas the medians alone would
    // give 400 / 400 = 1. Rounds that one side lacks are ignored.
    std::vector<double> r;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(a[i] / b[i]);
    return bench::median(r);
}

// The figures of one budget type over the rounds of --floor.
struct TypeFigures {
    QString type;
    // One entry per round in each list, in round order; medianRatio pairs them by index. `peer`
    // stays empty when the peer does not run for this type.
    std::vector<double> read, compute, write, total, floorRead, floorWrite, floor, peer;
    // Filled only when the ODBC pass is asked for.
    std::vector<double> odbcRead, odbcCompute, odbcWrite, odbcTotal;
    std::vector<long> rows;
    // Zero means not measured, and the report then leaves the peak lines out.
    double enginePeak = 0;
};

// The engine, the floor and the SQL peer (type P) in turns, each round on fresh copies
// of the generated database, type after type; medians and the ratios against the goals.
int compareWithFloor(const bench::Target& base, const QString& folder,
                     const CalculationRequest& asked, const QStringList& types,
                     const RangeSelection& ranges, int rounds, bool odbcToo, bool withPeer) {
    // The passes share the one global session: each opens its own copy in it and closes it again
    // before the next pass, so the caller must have let go of its database first.
    auto& session = common::session();
    bench::Copies copies(base, folder);
    const QString date = asked.budgetDate.toString(QStringLiteral("yyyyMMdd"));
    std::vector<TypeFigures> figures;
    // The whole list is built before the rounds start; the loops below then fill its entries
    // through references, so it must not grow there.
    for (const QString& type : types) {
        TypeFigures f;
        f.type = type;
        figures.push_back(f);
    }
    // Rounds are the outer loop and types the inner one, so that a slow drift of the machine
    // spreads over the types instead of falling on the last of them.
    for (int round = 1; round <= rounds; ++round) {
        for (TypeFigures& fig : figures) {
            CalculationRequest request = asked;
            request.budgetType = fig.type;
            // Owns the characters that `type` points to, so it has to live as long as the printf
            // calls below use them.
            const std::string typeText = fig.type.toStdString();
            const char* type = typeText.c_str();
            // The SQL peer is run for type P alone; for the other types its figures stay empty.
            const bool peerToo = withPeer && fig.type == QLatin1String("P");
            if (odbcToo) {
                // The same run with everything through ODBC (postgres_native 0).
                const bench::Target odbcCopy = copies.make(QStringLiteral("odbc"));
                // Set before the database is opened and removed after it is closed, so that the
                // engine pass below does not run with it.
                qputenv("CUSTO_ORCADO_POSTGRES_NATIVE", "0");
                session.setDatabase(platform::Database::open(odbcCopy.kind, odbcCopy.connect));
                // Loaded anew from each copy, through the connection the run is going to use.
                const CostSettings settings = LoadCostSettings(session.db(), QStringLiteral("01"));
                const EngineRun o =
                    runEngine(session.db(), settings, request, ranges, odbcCopy.kind);
                session.setDatabase(nullptr);
                qunsetenv("CUSTO_ORCADO_POSTGRES_NATIVE");
                copies.drop(odbcCopy);
                // A stopped run has done only part of the work, and its time would make the ratios
                // meaningless, so the comparison ends here.
                if (o.result.stopped) throw std::runtime_error("the run stopped");
                fig.odbcRead.push_back(o.readMs);
                fig.odbcCompute.push_back(o.computeMs);
                fig.odbcWrite.push_back(o.writeMs);
                fig.odbcTotal.push_back(o.totalMs);
                std::printf(
                    "round %d, type %s: through ODBC %.0f ms (read %.0f, compute %.0f, write "
                    "%.0f)\n",
                    round, type, o.totalMs, o.readMs, o.computeMs, o.writeMs);
            }
            // A fresh copy again, because the ODBC pass has stored its budgets in its own. This
            // one is kept until the end of the round: the floor is given it, and the check of the
            // peer reads the engine's budgets from it.
            const bench::Target engineCopy = copies.make(QStringLiteral("engine"));
            session.setDatabase(platform::Database::open(engineCopy.kind, engineCopy.connect));
            const CostSettings settings = LoadCostSettings(session.db(), QStringLiteral("01"));
            // The largest resident size of the first engine run of the type: the run's
            // own peak (the floor and the peer run in the servers or the shell).
            const bool measurePeak = round == 1 && !odbcToo;
            if (measurePeak) resetPeakMemory();
            const EngineRun e = runEngine(session.db(), settings, request, ranges, engineCopy.kind);
            // Skipped when the ODBC pass is on, since that pass would have run in this process
            // before the engine; enginePeak then stays 0.
            if (measurePeak) fig.enginePeak = peakMegabytes();
            if (e.result.stopped) throw std::runtime_error("the run stopped");
            fig.read.push_back(e.readMs);
            fig.compute.push_back(e.computeMs);
            fig.write.push_back(e.writeMs);
            fig.total.push_back(e.totalMs);
            fig.rows.push_back(e.rowsStored);
            // The session lets go of the copy here, but the copy itself stays for the steps below.
            session.setDatabase(nullptr);

            const bench::Target floorCopy = copies.make(QStringLiteral("floor"));
            const bench::FloorFigures f =
                bench::MeasureFloor(floorCopy, engineCopy, fig.type, date);
            fig.floorRead.push_back(f.readMs);
            fig.floorWrite.push_back(f.writeMs);
            // The sum is kept per round, so that the total ratio compares figures of the same
            // round.
            fig.floor.push_back(f.readMs + f.writeMs);
            copies.drop(floorCopy);

            if (peerToo) {
                const bench::Target peerCopy = copies.make(QStringLiteral("peer"));
                // Opened beside the session rather than in it: RunPeer takes its database as an
                // argument.
                auto peerDb = platform::Database::open(peerCopy.kind, peerCopy.connect);
                fig.peer.push_back(bench::RunPeer(*peerDb, settings, date));
                // The values are compared once, in the first round, and outside the timed calls;
                // later rounds only add times.
                if (round == 1) {
                    auto engineDb = platform::Database::open(engineCopy.kind, engineCopy.connect);
                    const bench::PeerCheck c = bench::ComparePeer(*engineDb, *peerDb, date);
                    std::printf(
                        "peer against the engine: %ld material values, %ld apart by more "
                        "than rounding, largest difference %.2g; %ld operation values "
                        "(quantity 1), largest difference %.3f %%; %ld budgets missing\n",
                        c.materials, c.materialsOff, c.materialWorst, c.operations,
                        c.operationWorst * 100, c.missing);
                }
                copies.drop(peerCopy);
            }
            // Dropped last, after the floor and the peer check have used it.
            copies.drop(engineCopy);
            std::printf(
                "round %d, type %s: engine %.0f ms (read %.0f, compute %.0f, write %.0f, %ld "
                "rows), floor %.0f ms (read %.0f + write %.0f)",
                round, type, e.totalMs, e.readMs, e.computeMs, e.writeMs, e.rowsStored,
                f.readMs + f.writeMs, f.readMs, f.writeMs);
            if (peerToo) std::printf(", peer %.0f ms", fig.peer.back());
            std::printf(", ratio %.2f\n", e.totalMs / (f.readMs + f.writeMs));
            std::fflush(stdout);
        }
    }
    for (const TypeFigures& fig : figures) {
        const std::string typeText = fig.type.toStdString();
        const char* type = typeText.c_str();
        std::printf("type %s, medians of %d rounds (%s), ms:\n", type, rounds,
                    base.sqlite() ? "SQLite" : "PostgreSQL");
        std::printf("engine   total %.0f  read %.0f  compute %.0f  write %.0f\n",
                    bench::median(fig.total), bench::median(fig.read), bench::median(fig.compute),
                    bench::median(fig.write));
        std::printf("floor    total %.0f  read %.0f  write %.0f\n", bench::median(fig.floor),
                    bench::median(fig.floorRead), bench::median(fig.floorWrite));
        if (!fig.peer.empty()) std::printf("peer     total %.0f\n", bench::median(fig.peer));
        // There is at least one entry, since main passes no fewer than one round. A differing
        // count is reported and does not stop the report.
        const bool sameRows = std::all_of(fig.rows.begin(), fig.rows.end(),
                                          [&](long r) { return r == fig.rows.front(); });
        std::printf("rows stored %ld%s\n", fig.rows.front(),
                    sameRows ? " in every round" : ", not the same in every round");
        if (fig.enginePeak > 0)
            std::printf("peak memory of the first engine run %.0f MB\n", fig.enginePeak);
        // One line of ratios of a path's phases against the floor's (and the peer's).
        auto ratios = [&](const char* label, const char* goal, const char* peerGoal,
                          const std::vector<double>& total, const std::vector<double>& read,
                          const std::vector<double>& write) {
            // Every ratio is the median of the round-by-round ratios, so it can differ from the
            // quotient of the medians printed above it.
            std::printf("%s total / floor %.2f%s  read / floor read %.2f  write / floor write %.2f",
                        label, medianRatio(total, fig.floor), goal,
                        medianRatio(read, fig.floorRead), medianRatio(write, fig.floorWrite));
            // Without peer figures the column is left out rather than shown as 0.
            if (!fig.peer.empty())
                std::printf("  total / peer %.2f%s", medianRatio(total, fig.peer), peerGoal);
            std::printf("\n");
        };
        if (odbcToo) {
            std::printf("odbc     total %.0f  read %.0f  compute %.0f  write %.0f\n",
                        bench::median(fig.odbcTotal), bench::median(fig.odbcRead),
                        bench::median(fig.odbcCompute), bench::median(fig.odbcWrite));
            // Empty goal texts: the goals are set against the engine's own path, not the ODBC one.
            ratios("ratios through ODBC  ", "", "", fig.odbcTotal, fig.odbcRead, fig.odbcWrite);
        }
        // The goals are printed beside the ratios for the reader; missing them does not change the
        // exit code.
        ratios("ratios  ", " (goal <= 1.5)", " (goal <= 0.40)", fig.total, fig.read, fig.write);
    }
    // The first type named on the command line is the yardstick: with peaks of 400 MB for it and
    // 600 MB for another, the lines show 1.00 and 1.50. It takes at least two types and a measured
    // first peak.
    if (figures.size() > 1 && figures.front().enginePeak > 0)
        for (const TypeFigures& fig : figures)
            std::printf("peak memory of type %s: %.2f times type %s's\n",
                        fig.type.toStdString().c_str(), fig.enginePeak / figures.front().enginePeak,
                        figures.front().type.toStdString().c_str());
    return 0;
}

}  // namespace

// The database options calc_bench offers.
constexpr unsigned Data =
    bench::SizeOption | bench::SqliteOption | bench::ConnectionOption | bench::ReuseOption;

// Picks one of the modes (add or generate a set, read only, the comparison with the floor, or a
// plain run with an optional per-row run) and returns 0 when it is done, 1 after an exception and
// 2 when the plain run was stopped.
int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin when it is constructed.
    bench::prepareProcess();
    // The session's look-ups may show a message; there is no screen to show it on.
    QApplication app(argc, argv);
    QCommandLineParser p;
    bench::declareOptions(p, QStringLiteral("Range calculation benchmark"),
                          QStringLiteral("custo_bench"), Data);
    p.addOptions({
        {"type", "Budget type: P, E, U or M; with --floor several, in turns (P,M,U,E).", "type",
         "P"},
        {"date", "Budget date, YYYYMMDD.", "date", "20240630"},
        {"quantity", "Quantity of every product.", "quantity", "1"},
        {"engineering-structure", "Explode the engineering structures."},
        {"engineering-sheet", "Cost the engineering operation sheets."},
        {"item-from", "First product code.", "code"},
        {"item-to", "Last product code.", "code"},
        {"family-from", "First material family.", "code"},
        {"family-to", "Last material family.", "code"},
        {"stock", "Generate stock records too (for types E, U, M)."},
        {"generate-only", "Generate the data set and stop (to run it later with --connection)."},
        {"add-to",
         "Add the data set to this existing SQLite database (the demo database, to run the "
         "program on it) and stop.",
         "file"},
        {"per-row", "Also run the statement-per-row implementation, after the in-memory one."},
        {"floor",
         "Run the engine, the floor (plain bulk read and write) and, for type P, the "
         "set-based SQL peer in turns, each on a fresh copy of the database, and print the "
         "ratios."},
        {"rounds", "Rounds of --floor.", "n", "3"},
        {"read-only",
         "Only read the inputs of the run, --rounds times, on the same database (nothing "
         "is stored), and print the times."},
        {"no-peer", "With --floor: leave the set-based SQL peer out (the floor only)."},
        {"odbc-too",
         "With --floor on PostgreSQL: each round also runs the engine with everything through "
         "ODBC (setting postgres_native 0)."},
        {"hold-rows", "Rows the batch writer holds back before storing them (default its own).",
         "n"},
        {"threads", "Threads the planned run works its writes out on (default one per core).", "n"},
    });
    // Ends the process by itself for --help or an unknown option, so what follows sees well-formed
    // options.
    p.process(app);
    // Text that is missing or no number converts to 0, which runEngine takes as the writer's
    // default.
    holdRows = p.value("hold-rows").toULong();
    calculation::testHooks::setPlannedRunThreads(p.value("threads").toInt());

    try {
        // Declared outside the choice of database because it has two uses: a SQLite file made
        // without --sqlite and the copies of --floor. It is deleted with its contents when the try
        // block is left.
        QTemporaryDir tmp;
        bench::BenchDatabase target;
        if (p.isSet("add-to")) {
            // The demo database, to run the program on the set afterwards.
            target.connect = p.value("add-to");
            target.given = true;  // not the benchmark's own: its users are left as they are
            // `fresh` keeps its default of true and `kind` its ACCESS, so the set is generated
            // into this file below. Opening a missing SQLite file normally creates it, so a
            // mistyped path is refused here.
            if (!QFile::exists(target.connect)) throw std::runtime_error("no such database file");
        } else {
            target = bench::chooseDatabase(p, Data, tmp);
        }
        const QString kind = target.kind, connect = target.connect;
        const bool generate = target.fresh;
        auto& session = common::session();
        bench::openSession(target);
        // Points at the session's database, so it must not be used once the session is given
        // another one, as the --floor branch does.
        platform::Database* db = &session.db();

        if (generate) {
            DatasetShape shape = DatasetShape::scaled(p.value("size").toDouble());
            // Any value other than exactly P brings the stock records, so a list such as P,M has
            // them too.
            shape.stock = p.isSet("stock") || p.value("type") != QLatin1String("P");
            // One switch is enough: either engineering source needs the engineering data in the
            // set.
            shape.engineering = p.isSet("engineering-structure") || p.isSet("engineering-sheet");
            QElapsedTimer t;
            t.start();
            const DatasetCounts c = GenerateDataset(*db, shape);
            line("generate", t.nsecsElapsed() / 1e6,
                 QStringLiteral("items %1, structure lines %2, sheet lines %3, rates %4, "
                                "budgets %5, stock rows %6")
                     .arg(c.items)
                     .arg(c.structureLines)
                     .arg(c.sheetLines)
                     .arg(c.rates)
                     .arg(c.budgets)
                     .arg(c.stockRows));
        }

        // The data set is in place by now; these two modes end before any calculation and leave
        // the budgets as generated.
        if (p.isSet("generate-only") || p.isSet("add-to")) return 0;

        const CostSettings settings = LoadCostSettings(*db, QStringLiteral("01"));
        if (!settings.message.isEmpty()) throw std::runtime_error(settings.message.toStdString());
        CalculationRequest request;
        request.budgetType = p.value("type");
        request.budgetDate = QDate::fromString(p.value("date"), QStringLiteral("yyyyMMdd"));
        request.quantity = p.value("quantity").toDouble();
        // Both flags are negated: true means the budget tables, the default, and an engineering
        // option turns its own source to false.
        request.sources = {!p.isSet("engineering-structure"), !p.isSet("engineering-sheet")};
        RangeSelection ranges;
        // Each bound is set only when its option is given, so a range may be open at one end or at
        // both.
        if (p.isSet("item-from")) ranges.itemFrom = p.value("item-from");
        if (p.isSet("item-to")) ranges.itemTo = p.value("item-to");
        if (p.isSet("family-from")) ranges.familyFrom = p.value("family-from");
        if (p.isSet("family-to")) ranges.familyTo = p.value("family-to");
        const QString dbKind = kind;

        if (p.isSet("read-only")) {
            // Reading stores nothing: every round reads the same database.
            std::vector<double> times;
            // Zero, a negative number or unreadable text still gives one round, so the median has
            // a figure to work on.
            for (int round = 1; round <= std::max(1, p.value("rounds").toInt()); ++round) {
                // New inputs for each round, so that nothing loaded by the round before shortens
                // this one.
                MemoryInputs inputs(*db, QStringLiteral("01"), settings.unit, dbKind);
                QElapsedTimer t;
                t.start();
                inputs.preloadRange(request.budgetType, ranges, request.sources);
                times.push_back(t.nsecsElapsed() / 1e6);
                std::printf("round %d: read inputs %.0f ms\n", round, times.back());
                std::fflush(stdout);
            }
            // The peak is not reset between the rounds: it is the largest over all of them and
            // whatever ran before.
            std::printf("read inputs median %.0f ms, peak memory %.0f MB\n", bench::median(times),
                        peakMegabytes());
            return 0;
        }
        // Empty parts are dropped, so "P,,M" means P and M.
        const QStringList types = p.value("type").split(u',', Qt::SkipEmptyParts);
        // The length test is needed because contains looks for a substring: "PE" would pass
        // without it. Lower-case letters are refused.
        for (const QString& t : types)
            if (t.size() != 1 || !QStringLiteral("PEUM").contains(t))
                throw std::runtime_error("the types are P, E, U and M");
        // The plain run handles a single type; only compareWithFloor walks through a list.
        if (types.isEmpty() || (types.size() > 1 && !p.isSet("floor")))
            throw std::runtime_error("one type, or several with --floor");
        if (p.isSet("floor")) {
            // The comparison holds only when both sides read the same tables, so the engineering
            // sources are refused.
            if (!request.sources.budgetStructure || !request.sources.budgetSheet)
                throw std::runtime_error("--floor measures runs with the budget tables");
            bench::Target base;
            base.kind = kind;
            base.connect = connect;
            if (kind == QLatin1String("ACCESS")) {
                base.file = connect;
            } else {
                // Copies are made from a server and a database name, which the connect string of
                // the chosen database does not give separately.
                if (!p.isSet("postgres"))
                    throw std::runtime_error("--floor on PostgreSQL needs --postgres");
                base.server = p.value("postgres");
                base.name = p.value("pg-name");
            }
            // Lets go of the base database before copies are taken from it; `db` is not used past
            // this point.
            session.setDatabase(nullptr);
            return compareWithFloor(base, tmp.path(), request, types, ranges,
                                    std::max(1, p.value("rounds").toInt()), p.isSet("odbc-too"),
                                    !p.isSet("no-peer"));
        }
        {
            std::printf("in-memory inputs, batched writes (%s, type %s)\n",
                        kind == QLatin1String("ACCESS") ? "SQLite" : "PostgreSQL",
                        qPrintable(request.budgetType));
            // Works directly on the chosen database, not on a copy, so its budgets stay there
            // after the run.
            const EngineRun e = runEngine(*db, settings, request, ranges, dbKind);
            line("read inputs", e.readMs,
                 QStringLiteral("peak memory so far %1 MB").arg(e.readPeak, 0, 'f', 0));
            line("compute", e.computeMs,
                 QStringLiteral("products %1, stored %2, issues %3")
                     .arg(e.result.productsSelected)
                     .arg(e.result.productsStored)
                     .arg(e.result.issues.size()));
            line("write", e.writeMs);
            line("total", e.totalMs);
            std::printf("%-16s %10ld\n", "statements", e.statements);
            std::printf("%-16s %10ld\n", "rows stored", e.rowsStored);
            std::printf("%-16s %10.0f MB\n", "peak memory", peakMegabytes());
            // The figures are printed even for a stopped run, but the exit code tells it apart and
            // the per-row run is skipped.
            if (e.result.stopped) return 2;
        }
        // Runs on the same database after the in-memory run, so it finds the budgets that run has
        // stored.
        if (p.isSet("per-row")) {
            std::printf("statement per row, one transaction per product\n");
            QElapsedTimer total;
            total.start();
            // No preload here: the inputs are read while the engine computes, so reading and
            // computing can only be reported as one figure.
            StatementInputs inputs(*db, QStringLiteral("01"), settings.unit, dbKind);
            StatementBudgetWriter rowWriter(*db);
            TimedWriter writer(rowWriter);
            const RunResult r =
                CostEngine(settings, inputs, writer).calculateRange(request, ranges);
            const double totalMs = total.nsecsElapsed() / 1e6;
            // What the writer did not take: a total of 5000 ms with 1200 ms of writing shows 3800
            // ms.
            line("read+compute", totalMs - writer.nanos / 1e6,
                 QStringLiteral("products %1, stored %2")
                     .arg(r.productsSelected)
                     .arg(r.productsStored));
            line("write", writer.nanos / 1e6);
            line("total", totalMs);
            // Asked of rowWriter itself, since TimedWriter passes on the writer's interface but
            // not these counters.
            std::printf("%-16s %10ld\n", "statements",
                        inputs.statements() + rowWriter.statements());
            std::printf("%-16s %10ld\n", "rows stored", rowWriter.rowsStored());
        }
    } catch (const std::exception& e) {
        // Errors go to stderr, which keeps them apart from the figures when the output is
        // redirected.
        std::fprintf(stderr, "calc_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
