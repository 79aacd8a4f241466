// Runs the range calculation of every product on a generated data set (or an
// existing database) and prints the time of each phase. See the README.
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
#include <cstdio>

#include "calculation/cost_engine.h"
#include "calculation/dataset_generator.h"
#include "calculation/memory_inputs.h"
#include "calculation/statement_inputs.h"
#include "common/session.h"
#include "dbscripts.h"

using namespace calculation;

namespace {

// The largest resident size of the process so far, in MB.
double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

void line(const char* phase, double ms, const QString& extra = {}) {
    std::printf("%-16s %10.1f ms %s\n", phase, ms, qPrintable(extra));
    std::fflush(stdout);
}

// Counts the time spent storing.
class TimedWriter : public BudgetWriter {
  public:
    explicit TimedWriter(BudgetWriter& inner) : inner_(inner) {}
    void storeProduct(const std::vector<BudgetWrite>& writes) override {
        QElapsedTimer t;
        t.start();
        inner_.storeProduct(writes);
        nanos += t.nsecsElapsed();
    }
    void finish() override {
        QElapsedTimer t;
        t.start();
        inner_.finish();
        nanos += t.nsecsElapsed();
    }
    size_t holdRows() const override { return inner_.holdRows(); }
    size_t heldRows() const override { return inner_.heldRows(); }
    void discard() override { inner_.discard(); }
    qint64 nanos = 0;

  private:
    BudgetWriter& inner_;
};

// Creates an empty PostgreSQL database with the program's schema; returns its
// connect string.
QString freshPostgres(const QString& server, const QString& name) {
    {
        QSqlDatabase admin =
            QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("bench-admin"));
        admin.setDatabaseName(server + QStringLiteral("Database=postgres;"));
        if (!admin.open()) throw std::runtime_error(admin.lastError().text().toStdString());
        QSqlQuery q(admin);
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(name)))
            throw std::runtime_error(q.lastError().text().toStdString());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    const QString connect = server + QStringLiteral("Database=%1;").arg(name);
    platform::Database::open(QStringLiteral("ORACLE"), connect)->runScript(dbscripts::schemaSql());
    return connect;
}

}  // namespace

int main(int argc, char** argv) {
    // The session's look-ups may show a message; there is no screen to show it on.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Range calculation benchmark"));
    p.addHelpOption();
    p.addOptions({
        {"size", "Data set size as a factor of the base shape (0.1, 1, 10).", "factor", "1"},
        {"sqlite", "Generate into this new SQLite file (default: a temporary one).", "file"},
        {"postgres",
         "Generate into a new PostgreSQL database on this ODBC server (connect string without "
         "the database).",
         "odbc"},
        {"pg-name", "Name of the PostgreSQL database to create.", "name", "custo_bench"},
        {"connection",
         "Use an existing database: a file with the lines kind=ACCESS|ORACLE and connect=...",
         "file"},
        {"type", "Budget type: P, E, U or M.", "type", "P"},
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
    });
    p.process(app);

    try {
        QString kind = QStringLiteral("ACCESS"), connect;
        QTemporaryDir tmp;
        bool generate = true;
        if (p.isSet("add-to")) {
            connect = p.value("add-to");
            if (!QFile::exists(connect)) throw std::runtime_error("no such database file");
        } else if (p.isSet("connection")) {
            QFile f(p.value("connection"));
            if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
                throw std::runtime_error("cannot read the connection file");
            for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n')) {
                const qsizetype eq = l.indexOf(u'=');
                if (eq < 0) continue;
                const QString key = l.left(eq).trimmed(), value = l.mid(eq + 1).trimmed();
                if (key == QLatin1String("kind")) kind = value;
                if (key == QLatin1String("connect")) connect = value;
            }
            generate = false;
        } else if (p.isSet("postgres")) {
            kind = QStringLiteral("ORACLE");
            connect = freshPostgres(p.value("postgres"), p.value("pg-name"));
        } else {
            connect =
                p.isSet("sqlite") ? p.value("sqlite") : tmp.filePath(QStringLiteral("bench.db"));
            QFile::remove(connect);
            {
                QFile empty(connect);  // an empty file is an empty SQLite database
                if (!empty.open(QIODevice::WriteOnly))
                    throw std::runtime_error("cannot create the SQLite file");
            }
            platform::Database::open(kind, connect)->runScript(dbscripts::schemaSql());
        }
        auto& session = common::session();
        session.ctx.dbKind = kind;
        session.ctx.connectString = connect;
        session.ctx.companyCode = QStringLiteral("01");
        session.ctx.decimalSeparator = QStringLiteral(".");
        session.setDatabase(platform::Database::open(kind, connect));
        platform::Database* db = &session.db();

        if (generate) {
            DatasetShape shape = DatasetShape::scaled(p.value("size").toDouble());
            shape.stock = p.isSet("stock") || p.value("type") != QLatin1String("P");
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

        if (p.isSet("generate-only") || p.isSet("add-to")) return 0;

        const CostSettings settings = LoadCostSettings(*db, QStringLiteral("01"));
        if (!settings.message.isEmpty()) throw std::runtime_error(settings.message.toStdString());
        CalculationRequest request;
        request.budgetType = p.value("type");
        request.budgetDate = QDate::fromString(p.value("date"), QStringLiteral("yyyyMMdd"));
        request.quantity = p.value("quantity").toDouble();
        request.sources = {!p.isSet("engineering-structure"), !p.isSet("engineering-sheet")};
        RangeSelection ranges;
        if (p.isSet("item-from")) ranges.itemFrom = p.value("item-from");
        if (p.isSet("item-to")) ranges.itemTo = p.value("item-to");
        if (p.isSet("family-from")) ranges.familyFrom = p.value("family-from");
        if (p.isSet("family-to")) ranges.familyTo = p.value("family-to");
        const QString dbKind = kind;

        {
            std::printf("in-memory inputs, batched writes (%s, type %s)\n",
                        kind == QLatin1String("ACCESS") ? "SQLite" : "PostgreSQL",
                        qPrintable(request.budgetType));
            QElapsedTimer total;
            total.start();
            MemoryInputs inputs(*db, QStringLiteral("01"), settings.unit, dbKind);
            QElapsedTimer t;
            t.start();
            inputs.preload(request.budgetType, request.sources);
            const double readMs = t.nsecsElapsed() / 1e6;
            const double readPeak = peakMegabytes();
            BatchBudgetWriter batch(*db);
            TimedWriter writer(batch);
            t.restart();
            const RunResult r =
                CostEngine(settings, inputs, writer).calculateRange(request, ranges);
            const double runMs = t.nsecsElapsed() / 1e6;
            const double writeMs = writer.nanos / 1e6;
            line("read inputs", readMs,
                 QStringLiteral("peak memory so far %1 MB").arg(readPeak, 0, 'f', 0));
            line("compute", runMs - writeMs,
                 QStringLiteral("products %1, stored %2, issues %3")
                     .arg(r.productsSelected)
                     .arg(r.productsStored)
                     .arg(r.issues.size()));
            line("write", writeMs);
            line("total", total.nsecsElapsed() / 1e6);
            std::printf("%-16s %10ld\n", "statements", inputs.statements() + batch.statements());
            std::printf("%-16s %10ld\n", "rows stored", batch.rowsStored());
            std::printf("%-16s %10.0f MB\n", "peak memory", peakMegabytes());
            if (r.stopped) return 2;
        }
        if (p.isSet("per-row")) {
            std::printf("statement per row, one transaction per product\n");
            QElapsedTimer total;
            total.start();
            StatementInputs inputs(*db, QStringLiteral("01"), settings.unit, dbKind);
            StatementBudgetWriter rowWriter(*db);
            TimedWriter writer(rowWriter);
            const RunResult r =
                CostEngine(settings, inputs, writer).calculateRange(request, ranges);
            const double totalMs = total.nsecsElapsed() / 1e6;
            line("read+compute", totalMs - writer.nanos / 1e6,
                 QStringLiteral("products %1, stored %2")
                     .arg(r.productsSelected)
                     .arg(r.productsStored));
            line("write", writer.nanos / 1e6);
            line("total", totalMs);
            std::printf("%-16s %10ld\n", "statements",
                        inputs.statements() + rowWriter.statements());
            std::printf("%-16s %10ld\n", "rows stored", rowWriter.rowsStored());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "calc_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
