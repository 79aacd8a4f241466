// Times "Explodir Estrutura" of the structure with budgeted cost (frmConQvCoC) until
// the grid's capacity stops it, on a generated product: a chain (each item the one
// component of the item above it) or a flat product (every item directly under it).
// Prints the seconds of the query, the peak memory of the process and, as the floor,
// the plain bulk read of the rows the query reads. See the README.
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_support.h"
#include "calculation/bulk_insert.h"
#include "common/kit/result_table.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/system.h"
#include "structure_inquiries/budgeted_structure_window.h"

namespace {

const QString Company = QStringLiteral("01");
const QString Unit = QStringLiteral("01      ");

// The largest resident size of the process so far, in MB.
double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// The processor time the process has used so far (user and system), in seconds: on a
// busy machine a steadier figure than the time on the clock, though without the
// server's own work.
double processorSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// The pages the process has touched for the first time so far: each costs the
// processor a fault, and on a virtual machine a dear one.
long pageFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

QString code(int n) { return QStringLiteral("C%1").arg(n, 7, 10, QChar(u'0')); }

// Answers every message with Ok and keeps the texts; there is nobody to answer them.
class Answers : public platform::DialogSeam {
  public:
    platform::MsgAnswer message(const platform::MessageRequest& request) override {
        texts << request.text;
        refusals.note(request);
        return platform::MsgAnswer::Ok;
    }
    std::optional<QString> openFile(const platform::FileRequest&) override { return {}; }
    std::optional<QString> saveFile(const platform::FileRequest&) override { return {}; }
    bool printSetup(platform::PrintSetup&) override { return false; }
    QStringList texts;
    bench::Refusals refusals;
};

// The settings of company 01 and unit 01, product P and `lines` items under it: in a
// chain (C1 under P, C2 under C1, ...; all fabricated) or flat (all purchased, under P).
// Every item has a budget of type M of 01/06/2024 for component 001.
void generate(platform::Database& db, bool chain, int lines) {
    using calculation::BulkInserter;
    platform::Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO GRLATABS (ATABS_TABELA, ATABS_CODIGO_ALFA, "
                              "ATABS_DESC_ABREV) VALUES (?, ?, ?)"),
               {QStringLiteral("PDRA"), QStringLiteral("PARAM-SIS      "),
                QStringLiteral("PARAMSIS01      ")});
    db.execute(
        QStringLiteral("INSERT INTO GRLAPCST (EMPRESA, UNIDADE, MOEDA_CUSTO1, "
                       "MOEDA_CUSTO2, MOEDA_CUSTO3) VALUES (?, ?, ?, ?, ?)"),
        {Company, Unit, QStringLiteral("R$   "), QStringLiteral("US$  "), QStringLiteral("EUR  ")});
    db.execute(QStringLiteral("INSERT INTO GRLACMPC (ACMPC_EMPRESA, ACMPC_UNIDADE, ACMPC_CODIGO, "
                              "ACMPC_ABREVIADA) VALUES (?, ?, ?, ?)"),
               {Company, Unit, QStringLiteral("001"), QStringLiteral("MAP")});
    for (const char* origin : {"F", "C"})
        db.execute(QStringLiteral("INSERT INTO GRLAPROC (APROC_CODIGO, APROC_TIPO, "
                                  "APROC_DESCRICAO) VALUES (?, ?, ?)"),
                   {QLatin1String(origin), QLatin1String(origin), QLatin1String(origin)});
    db.execute(QStringLiteral("INSERT INTO GRLASTDC (ASTDC_CODIGO, ASTDC_INATIVO) VALUES (?, ?)"),
               {QStringLiteral("AT"), QStringLiteral("N")});

    BulkInserter items(db, QStringLiteral("ENGAITCD"),
                       {"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_COMMC_CODE",
                        "AITCD_UNID_MEDIDA", "AITCD_STS_DOCUM"});
    BulkInserter itemData(
        db, QStringLiteral("ENGAITDT"),
        {"AITDT_EMPRESA", "AITDT_UNIDADE", "AITDT_COD_ITEM", "AITDT_PROCEDENCIA", "AITDT_RV_LIB"});
    BulkInserter revisions(db, QStringLiteral("ENGAIREV"),
                           {"AIREV_COD_ITEM", "AIREV_REV_ITEM", "AIREV_DATA_REVISAO"});
    BulkInserter stock(db, QStringLiteral("ADMAPEST"),
                       {"APEST_EMPRESA", "APEST_UNIDADE", "APEST_COD_ITEM", "APEST_LT_ECONOMICO"});
    BulkInserter structure(db, QStringLiteral("EstruturaOrc"),
                           {"CodigoEmp", "CodigoUnidade", "Produto", "RevProd", "Sequencia",
                            "Componente", "RevComp", "Quantidade", "UnidProjeto"});
    BulkInserter budgets(db, QStringLiteral("ORCAORCA"),
                         {"AORCA_TIPO", "AORCA_COD_ITEM", "AORCA_REV_ITEM", "AORCA_DATA",
                          "AORCA_COMPONENTE", "AORCA_DT_ULT_ATUAL", "AORCA_QTD_ORCADA",
                          "AORCA_VALOR_UNI_01", "AORCA_VALOR_UNI_02", "AORCA_VALOR_UNI_03"});
    const QString revision = QStringLiteral("01");
    for (int n = 0; n <= lines; ++n) {
        const QString item = common::padTo(n == 0 ? QStringLiteral("P") : code(n), 16);
        const QString origin = n == 0 || chain ? QStringLiteral("F") : QStringLiteral("C");
        items.add({item, QStringLiteral("Item %1").arg(n), common::padTo(QStringLiteral("FAM"), 10),
                   QStringLiteral("PC"), QStringLiteral("AT")});
        itemData.add({Company, Unit, item, origin, revision});
        revisions.add({item, revision, QStringLiteral("20240115")});
        stock.add({Company, Unit, item, 1.0});
        budgets.add({QStringLiteral("M"), item, revision, QStringLiteral("20240601"),
                     QStringLiteral("001"), QStringLiteral("20240601"), 1.0, 2.5, 0.5, 0.25});
        if (n == 0) continue;
        const QString parent =
            common::padTo(chain && n > 1 ? code(n - 1) : QStringLiteral("P"), 16);
        // The sequence takes three characters; the component tells equal ones apart.
        const QString sequence =
            chain ? QStringLiteral("010") : QStringLiteral("%1").arg(n % 1000, 3, 10, QChar(u'0'));
        structure.add(
            {Company, Unit, parent, revision, sequence, item, revision, 1.0, QStringLiteral("PC")});
    }
    for (BulkInserter* b : {&items, &itemData, &revisions, &stock, &structure, &budgets})
        b->flush();
    tx.commit();
}

// The floor: the same structure lines, items and budgets read in one statement each.
double bulkReadMs(platform::Database& db) {
    QElapsedTimer t;
    t.start();
    long rows = 0;
    const auto count = [&](const QVariantList&) { ++rows; };
    db.readEach(QStringLiteral("SELECT EstruturaOrc.Produto, EstruturaOrc.RevProd, "
                               " EstruturaOrc.Componente, EstruturaOrc.RevComp, "
                               " EstruturaOrc.Quantidade, AITDT_PROCEDENCIA, AITCD_DESCRICAO "
                               " FROM EstruturaOrc, ENGAITDT, ENGAITCD "
                               " WHERE EstruturaOrc.CodigoEmp = ? "
                               "  AND EstruturaOrc.CodigoUnidade = ? "
                               "  AND ENGAITCD.AITCD_COD_ITEM = EstruturaOrc.Componente "
                               "  AND ENGAITDT.AITDT_EMPRESA = EstruturaOrc.CodigoEmp "
                               "  AND ENGAITDT.AITDT_UNIDADE = EstruturaOrc.CodigoUnidade "
                               "  AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "),
                {Company, Unit}, count);
    db.readEach(QStringLiteral("SELECT AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_UNID_MEDIDA, "
                               " AITCD_COMMC_CODE, AITCD_STS_DOCUM FROM ENGAITCD"),
                {}, count);
    db.readEach(QStringLiteral("SELECT AORCA_COD_ITEM, AORCA_COMPONENTE, AORCA_DATA, "
                               " AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
                               " AORCA_VALOR_UNI_03 FROM ORCAORCA WHERE AORCA_TIPO = ?"),
                {QStringLiteral("M")}, count);
    return t.nsecsElapsed() / 1e6;
}

int runShape(const QCommandLineParser& p, bool chain) {
    const int capacity = p.value("capacity").toInt();
    // Enough items to fill the grid: one line each, the caption rows aside.
    const int lines = p.isSet("lines") ? p.value("lines").toInt() : capacity / 17 + 10;
    QTemporaryDir tmp;
    const bench::BenchDatabase target = bench::chooseDatabase(p, bench::SqliteOption, tmp);
    const QString kind = target.kind;
    platform::Database& db = bench::openSession(target);
    common::session().ctx.decimalSeparator = QStringLiteral(",");

    QElapsedTimer t;
    t.start();
    generate(db, chain, lines);
    // Statistics, as a server that has been in use has them: without them PostgreSQL
    // plans the floor's joins for empty tables.
    if (db.isPostgres()) db.execute(QStringLiteral("ANALYZE"));
    const double generateMs = t.nsecsElapsed() / 1e6;

    Answers answers;
    platform::setDialogSeam(&answers);
    double queryMs = 0;
    double queryProcessor = 0;
    long queryFaults = 0;
    int rows = 0;
    {
        structure_inquiries::frmConQvCoC w;
        w.resize(1200, 800);
        w.show();
        w.grdconsulta->setCapacity(capacity);
        w.txtTipoOrcInicial->setCurrentIndex(0);  // Custo Médio
        w.txtCodigoItem->setText(QStringLiteral("P"));
        w.txtRevisao->setText(QStringLiteral("01"));
        w.txtDataOrc->setText(QStringLiteral("30/06/2024"));
        w.txtQuantidade->setText(QStringLiteral("1"));
        w.chkComponente->setChecked(p.isSet("detailed"));
        w.chkExplodir->setChecked(true);
        QApplication::processEvents();
        t.restart();
        const double processorBefore = processorSeconds();
        const long faultsBefore = pageFaults();
        w.cmdConsultar->click();
        queryMs = t.nsecsElapsed() / 1e6;
        queryProcessor = processorSeconds() - processorBefore;
        queryFaults = pageFaults() - faultsBefore;
        rows = w.grdconsulta->rows();
    }
    platform::setDialogSeam(nullptr);
    answers.refusals.check(QStringLiteral("Explodir"));
    const double floorMs = bulkReadMs(db);

    std::printf("%s, %s, %d items generated in %.0f ms\n", chain ? "chain" : "flat product",
                kind == QLatin1String("ACCESS") ? "SQLite" : "PostgreSQL", lines, generateMs);
    std::printf("%-18s %10.2f s   %d grid rows%s\n", "Explodir", queryMs / 1000.0, rows,
                answers.texts.contains(common::InquiryCapacityMessage) ? ", capacity reached" : "");
    std::printf("%-18s %10.2f s   of the program's own\n", "processor time", queryProcessor);
    std::printf("%-18s %10ld     pages first touched\n", "page faults", queryFaults);
    std::printf("%-18s %10.2f s   ratio %.1f\n", "bulk read floor", floorMs / 1000.0,
                floorMs > 0 ? queryMs / floorMs : 0.0);
    std::printf("%-18s %10.0f MB\n", "peak memory", peakMegabytes());
    for (const QString& text : answers.texts)
        if (text != common::InquiryCapacityMessage) std::printf("message: %s\n", qPrintable(text));
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bench::prepareProcess();
    QApplication app(argc, argv);
    QCommandLineParser p;
    bench::declareOptions(p, QStringLiteral("Structure explosion benchmark"),
                          QStringLiteral("custo_structure_bench"), bench::SqliteOption);
    p.addOptions({
        {"shape", "chain, flat, or both (each in a process of its own).", "shape", "both"},
        {"capacity", "The grid's capacity in cells.", "cells",
         QString::number(common::DefaultResultCapacity)},
        {"lines", "Items under the product (default: enough to fill the grid).", "n"},
        {"detailed", "Tick \"Detalhado\": a cost detail line under every line."},
    });
    p.process(app);
    try {
        const QString shape = p.value("shape");
        if (shape == QLatin1String("chain") || shape == QLatin1String("flat"))
            return runShape(p, shape == QLatin1String("chain"));
        if (shape != QLatin1String("both")) throw std::runtime_error("unknown shape");
        // Each shape in a process of its own, so that each peak is its own.
        QStringList args;
        const QStringList given = QCoreApplication::arguments().mid(1);
        for (int i = 0; i < given.size(); ++i) {
            if (given[i] == QLatin1String("--shape")) {
                ++i;
                continue;
            }
            if (!given[i].startsWith(QLatin1String("--shape="))) args << given[i];
        }
        for (const char* one : {"chain", "flat"}) {
            QProcess run;
            run.setProcessChannelMode(QProcess::ForwardedChannels);
            run.start(QCoreApplication::applicationFilePath(),
                      QStringList(args) << QStringLiteral("--shape") << QLatin1String(one));
            run.waitForFinished(-1);
            if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "structure_bench: %s\n", e.what());
        return 1;
    }
}
