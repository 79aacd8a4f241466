// Times the budget backup (menu 2.1.8) on the budgets the range calculation stores on a
// generated data set, moved into an archive the database analysed while it was empty,
// against its floor: the same rows copied by a plain INSERT ... SELECT and deleted, in
// one transaction. Each round runs the floor and the backup on the same tables, the
// budgets put back and the archive emptied before each. See the README.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "bench_support.h"
#include "budget_tables/budget_backup.h"
#include "calculation/bulk_insert.h"
#include "calculation/cost_engine.h"
#include "calculation/memory_inputs.h"
#include "dataset/dataset_generator.h"
#include "platform/system.h"

using namespace calculation;

namespace {

const QString Columns = QStringLiteral(
    "AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
    "AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
    "AORCA_VALOR_UNI_03");
// Every budget the calculation stores is dated 30/06/2024.
const QDate CutOff(2024, 6, 30);
const QString DayAfter = QStringLiteral("20240701");

void line(const char* phase, double ms, const QString& extra = {}) {
    std::printf("%-26s %10.1f ms %s\n", phase, ms, qPrintable(extra));
    std::fflush(stdout);
}

int storeBudgets(platform::Database& db, const QString& kind) {
    const CostSettings settings = LoadCostSettings(db, QStringLiteral("01"));
    if (!settings.message.isEmpty()) throw std::runtime_error(settings.message.toStdString());
    CalculationRequest request;
    request.budgetType = QStringLiteral("P");
    request.budgetDate = CutOff;
    request.quantity = 1.0;
    MemoryInputs inputs(db, QStringLiteral("01"), settings.unit, kind);
    inputs.preload(request.budgetType, request.sources);
    BatchBudgetWriter writer(db);
    return CostEngine(settings, inputs, writer).calculateRange(request, {}).productsStored;
}

int budgetCount(platform::Database& db) {
    return db.read(QStringLiteral("SELECT COUNT(*) FROM ORCAORCA")).value(0, 0).toInt();
}

// The budgets back in place and the archive empty, as a new installation's archive is
// (on PostgreSQL without a page and analysed empty; the budgets' dead rows vacuumed).
void putBack(platform::Database& db) {
    db.begin();
    db.execute(QStringLiteral("INSERT INTO ORCAORCA ( %1 ) SELECT %1 FROM LOGAORCA").arg(Columns));
    db.execute(db.isPostgres() ? QStringLiteral("TRUNCATE LOGAORCA")
                               : QStringLiteral("DELETE FROM LOGAORCA"));
    db.commit();
    if (db.isPostgres()) {
        db.execute(QStringLiteral("VACUUM ANALYZE ORCAORCA"));
        db.execute(QStringLiteral("ANALYZE LOGAORCA"));
    }
    budgetCount(db);  // read once, as both runs find it
}

}  // namespace

int main(int argc, char** argv) {
    bench::prepareProcess();
    QApplication app(argc, argv);
    QCommandLineParser p;
    bench::declareOptions(p, QStringLiteral("Budget backup benchmark"),
                          QStringLiteral("custo_backup_bench"), bench::SizeOption);
    p.addOption({"rounds", "Rounds of the floor and the backup.", "n", "3"});
    p.process(app);
    try {
        QTemporaryDir tmp;
        const bench::BenchDatabase target = bench::chooseDatabase(p, bench::SizeOption, tmp);
        const QString kind = target.kind;
        platform::Database& db = bench::openSession(target);

        const DatasetCounts c =
            GenerateDataset(db, DatasetShape::scaled(p.value("size").toDouble()));
        line("generate", 0, QStringLiteral("items %1 (set-up)").arg(c.items));
        const int products = storeBudgets(db, kind);
        putBack(db);
        const int rows = budgetCount(db);
        std::printf("%s, %d products, %d budget rows\n",
                    kind == QLatin1String("ACCESS") ? "SQLite" : "PostgreSQL", products, rows);

        std::vector<double> floors, backups, ratios;
        const int rounds = std::max(1, p.value("rounds").toInt());
        QElapsedTimer t;
        for (int round = 1; round <= rounds; ++round) {
            t.start();
            db.begin();
            const int copied =
                db.execute(QStringLiteral("INSERT INTO LOGAORCA ( %1 ) SELECT %1 FROM ORCAORCA "
                                          "WHERE AORCA_DATA < ?")
                               .arg(Columns),
                           {DayAfter});
            const int deleted =
                db.execute(QStringLiteral("DELETE FROM ORCAORCA WHERE AORCA_DATA < ?"), {DayAfter});
            db.commit();
            const double floor = t.nsecsElapsed() / 1e6;
            line("floor: copy and delete", floor,
                 QStringLiteral("round %1, copied %2, deleted %3")
                     .arg(round)
                     .arg(copied)
                     .arg(deleted));
            putBack(db);

            t.restart();
            const budget_tables::BackupResult r = budget_tables::RunBudgetBackup(
                db, CutOff, QStringLiteral("01"), QStringLiteral("01"));
            const double backup = t.nsecsElapsed() / 1e6;
            line("backup", backup,
                 QStringLiteral("round %1, archived %2, removed %3, x%4 the floor")
                     .arg(round)
                     .arg(r.archived)
                     .arg(r.removed)
                     .arg(backup / floor, 0, 'f', 2));
            if (r.archived != rows || r.removed != rows)
                throw std::runtime_error("the backup did not move every budget");
            floors.push_back(floor);
            backups.push_back(backup);
            ratios.push_back(backup / floor);
            if (round == rounds) {
                // The same cut-off again: nothing left to move.
                t.restart();
                budget_tables::RunBudgetBackup(db, CutOff, QStringLiteral("01"),
                                               QStringLiteral("01"));
                line("backup again", t.nsecsElapsed() / 1e6, QStringLiteral("nothing to move"));
            } else {
                putBack(db);
            }
        }
        line("median floor", bench::median(floors));
        line("median backup", bench::median(backups),
             QStringLiteral("x%1 the floor (median of the rounds' ratios)")
                 .arg(bench::median(ratios), 0, 'f', 2));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "backup_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
