/*
 * Fills the test database with base records, adds items, budgets, rates, percentages and stock
 * movements on request, and drives a report window to read back what it shows, prints and exports.
 * A test inserts its rows before it consults, and calls open() before the grid, print and export
 * helpers, which reach the window through the window member. Printing goes to a sink installed by
 * SetUp, which keeps the latest job's pages in printed and counts jobs in printJobs.
 */
#include "report_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "common/kit/export_window.h"
#include "common/kit/print_layout.h"
#include "common/kit/test_hooks.h"
#include "common/services/session.h"
#include "platform/printer.h"
#include "platform/test_hooks.h"
#include "support/expected_file.h"
#include "support/exporting.h"
#include "support/window_driver.h"

using common::padTo;

namespace reporttest {

void ReportFixture::SetUp() {
    DatabaseTest::SetUp();
    common::ctx().companyShortName = QStringLiteral("METALEX");
    common::ctx().companyName = QStringLiteral("METALEX INDUSTRIA LTDA");
    common::ctx().adjustResolution = QStringLiteral("N");
    common::testHooks::setReportClock([] { return QDateTime(QDate(2024, 7, 1), QTime(9, 30)); });
    // The lambda captures this, so TearDown has to replace the sink before the fixture goes. Each
    // job overwrites the pages of the one before, while the counter keeps rising.
    platform::setPrintSink([this](const platform::PrintJob& job) {
        printed.clear();
        for (int i = 0; i < static_cast<int>(job.pages().size()); ++i) {
            printed << QStringLiteral("--- página %1 ---").arg(i + 1);
            printed << job.pageLines(i);
        }
        ++printJobs;
    });

    insert("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
           {"PDRA", "PARAM-SIS      ", "PARAMSIS01      "});
    // This order decides which currency the v1, v2 and v3 of rate() stand for: 41, 8.38 and 7.63
    // show up under R$, US$ and EUR.
    insert("GRLAPCST", {"EMPRESA", "UNIDADE", "MOEDA_CUSTO1", "MOEDA_CUSTO2", "MOEDA_CUSTO3"},
           {"01", kUnit, "R$   ", "US$  ", "EUR  "});
    for (const auto& [code, name] :
         {std::pair{"001", "MAP"}, std::pair{"002", "MOD"}, std::pair{"003", "CIF"}})
        insert("GRLACMPC", {"ACMPC_EMPRESA", "ACMPC_UNIDADE", "ACMPC_CODIGO", "ACMPC_ABREVIADA"},
               {"01", kUnit, code, name});
    insert("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_INATIVO"}, {"LB", "N"});
    insert("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_INATIVO"}, {"IN", "S"});
    for (const auto& [code, name] : {std::pair{"FA", "Familia A"}, std::pair{"FB", "Familia B"}})
        insert("GRLAFAVE", {"AFAVE_CODIGO", "AFAVE_DESCRICAO", "AFAVE_ABREVIADA"},
               {padTo(code, 10), name, name});
    for (const auto& [code, name] :
         {std::pair{"MA", "Materiais A"}, std::pair{"MB", "Materiais B"}})
        insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}, {padTo(code, 10), name});
    for (const auto& [code, name, status] :
         {std::tuple{"SC1", "Montagem", "S"}, std::tuple{"SC2", "Pintura", "N"}})
        insert("GRLASBCT", {"EMPRESA", "SUBCENTRO", "DESC_SUBCENTRO", "STATUS_SUBCENTRO"},
               {"01", padTo(code, 15), name, status});
    insert("GRLATAPR", {"EMPRESA", "UNIDADE", "TABELA_PRECO", "DESC_TAB_PRECO"},
           {"01", kUnit, "TB1  ", "Tabela padrao"});
    for (const auto& [line, name] :
         {std::pair{"01", "Impostos"}, std::pair{"02", "Margem"}, std::pair{"03", "Frete"}})
        insert("GRLADPCO", {"ADPCO_EMPRESA", "ADPCO_UNIDADE", "ADPCO_LINHA", "ADPCO_DESCRICAO"},
               {"01", kUnit, line, name});
}

// The windows go first, while the database fixture still stands; left to the destructor, window
// would be destroyed only after DatabaseTest::TearDown. The pickers, print sink and clock are
// reset so that one test's settings do not reach the next.
void ReportFixture::TearDown() {
    if (auto* e = common::frmTabExpGrid::instance()) delete e;
    window.reset();
    common::resetPickers();
    platform::setPrintSink({});
    common::testHooks::setReportClock({});
    DatabaseTest::TearDown();
}

// Writes one row in each of three tables, and a fourth in VNDADFIT when a sales family is given.
// An empty family leaves that row out altogether, so the item has no family record rather than one
// with a blank code.
void ReportFixture::item(const QString& code, const QString& salesFamily,
                         const QString& materialFamily, const QString& revision,
                         const QString& status) {
    insert("ENGAITCD",
           {"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_COMMC_CODE", "AITCD_UNID_MEDIDA",
            "AITCD_STS_DOCUM"},
           {padTo(code, 16), QStringLiteral("Item ") + code, padTo(materialFamily, 10), "PC  ",
            status});
    insert(
        "ENGAITDT",
        {"AITDT_EMPRESA", "AITDT_UNIDADE", "AITDT_COD_ITEM", "AITDT_PROCEDENCIA", "AITDT_RV_LIB"},
        {"01", kUnit, padTo(code, 16), "F", revision});
    insert("ADMAPEST", {"APEST_EMPRESA", "APEST_UNIDADE", "APEST_COD_ITEM", "APEST_LT_ECONOMICO"},
           {"01", kUnit, padTo(code, 16), 5});
    if (!salesFamily.isEmpty())
        insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"},
               {padTo(code, 16), padTo(salesFamily, 10)});
}

void ReportFixture::budget(const QString& type, const QString& item, const QString& revision,
                           const QString& date, const QString& component, double quantity,
                           double v1, double v2, double v3, const QString& lastUpdate) {
    insert("ORCAORCA",
           {"AORCA_TIPO", "AORCA_COD_ITEM", "AORCA_REV_ITEM", "AORCA_DATA", "AORCA_COMPONENTE",
            "AORCA_DT_ULT_ATUAL", "AORCA_QTD_ORCADA", "AORCA_VALOR_UNI_01", "AORCA_VALOR_UNI_02",
            "AORCA_VALOR_UNI_03"},
           {type, padTo(item, 16), revision, date, component, lastUpdate, quantity, v1, v2, v3});
}

// The component comes before the final date in the column list but after it in the arguments. Both
// are strings, so swapping them would compile unnoticed.
void ReportFixture::rate(const QString& subcentre, const QString& from, const QString& to,
                         const QString& component, double v1, double v2, double v3,
                         const QString& lastUpdate) {
    insert("ORCATAXA",
           {"ATAXA_EMPRESA", "ATAXA_UNIDADE", "ATAXA_SUBCENTRO", "ATAXA_DATA_INICIO",
            "ATAXA_COMPONENTE", "ATAXA_DATA_FINAL", "ATAXA_DT_ULT_ATUAL", "ATAXA_VALOR_01",
            "ATAXA_VALOR_02", "ATAXA_VALOR_03"},
           {"01", kUnit, padTo(subcentre, 15), from, component, to, lastUpdate, v1, v2, v3});
}

// A zero percentage or added value is stored as a number, not left out, which is why the report
// shows 0,00 for it. The user is ADMIN on every row.
void ReportFixture::percent(const QString& family, const QString& table, const QString& line,
                            const QString& currency, double percentage, double added,
                            const QString& date) {
    insert("PercFamPV",
           {"EMPRESA", "UNIDADE", "FAMILIA", "TABELA_PRECO", "LINHA", "MOEDA", "PERCPRECO",
            "VALADICIONAL", "DATAATUAL", "MATRATUAL"},
           {"01", kUnit, padTo(family, 10), padTo(table, 5), line, padTo(currency, 5), percentage,
            added, date, padTo("ADMIN", 15)});
}

void ReportFixture::movement(const QString& item, const QString& date, double quantity,
                             const QString& time) {
    // Sign and amount are stored apart: -3 becomes "-" with 3, or "-" with -3 when
    // issuesStoredNegative is set. Zero takes "+".
    const QString sign = quantity < 0 ? QStringLiteral("-") : QStringLiteral("+");
    insert("ADMATRNS",
           {"ATRNS_EMPRESA", "ATRNS_UNIDADE", "ATRNS_COD_ITEM", "ATRNS_DATA", "ATRNS_HORA",
            "ATRNS_SINAL", "ATRNS_QTD_ESTOQUE"},
           {"01", kUnit, padTo(item, 16), date, time, sign, stored(sign, std::abs(quantity))});
}

double ReportFixture::stored(const QString& sign, double suiteStored) const {
    return issuesStoredNegative && sign == QLatin1String("-") ? -suiteStored : suiteStored;
}

void ReportFixture::choose(QComboBox* combo, int index) { testsupport::chooseEntry(combo, index); }

platform::Grid* ReportFixture::grid() const { return window->grdconsulta; }

QStringList ReportFixture::consultCut(QPushButton* consultar, int fit, int columns,
                                      const QString& sentWith, const QStringList& expected) {
    // The extra row is for the heading: fit 3 with 9 columns gives 36 cells, so three rows fit
    // below it. The capacity is not put back afterwards.
    grid()->setCapacity((1 + fit) * columns);
    dialogs->clear();
    for (const QString& message : expected)
        dialogs->expectMessage(platform::MsgAnswer::Ok, message);
    // Tracing covers the click alone and is read before it is switched off, so statements sent
    // while the window opened are not counted.
    platform::testHooks::traceStatements(db(), true);
    testsupport::click(consultar);
    const QStringList sent = platform::testHooks::statementTrace(db()).filter(sentWith);
    platform::testHooks::traceStatements(db(), false);
    return sent;
}

// Cells are read by column index, so hidden columns count as well: a blank row of nine columns
// gives eight bars. With the default start of 1, index 0 of the result is the first row under the
// heading.
QStringList ReportFixture::gridRows(int from) const {
    QStringList out;
    platform::Grid* g = grid();
    for (int r = from; r < g->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->cols(); ++c) cells << g->textMatrix(r, c).trimmed();
        out << cells.join(u'|');
    }
    return out;
}

QString ReportFixture::print() {
    platform::PrintSetup setup;
    setup.orientation = platform::Orientation::Landscape;
    dialogs->answerPrintSetup(setup);
    const int before = printJobs;
    QTest::mouseClick(window->cmdImprimir, Qt::LeftButton);
    // printed still holds the previous job, so the counter decides: a click that prints nothing
    // gives an empty text, not the old pages.
    if (printJobs == before) return {};
    return printed.join(u'\n') + u'\n';
}

QStringList ReportFixture::exported() {
    QTemporaryDir dir;
    common::frmTabExpGrid* e = testsupport::openExport(window->cmdGeraArq);
    if (!e) return {};
    const QString path = dir.filePath(QStringLiteral("RELATORIO.CSV"));
    testsupport::exportFile(e, *dialogs, path,
                            {.delimited = true, .delimiter = ";", .acceptMessages = true});
    delete e;
    // The lines are read before dir goes out of scope and removes the folder with the file.
    return testsupport::fileLines(path);
}

QStringList ReportFixture::expectLeftOutLinesCloseThePrintoutAndTheFile() {
    // Taken before print() and exported() open dialogs of their own, so this has to be called
    // while the consultation's message is the only one recorded.
    const QStringList messages = dialogs->messageTexts();
    if (messages.size() != 1) {
        ADD_FAILURE() << "one message expected: " << messages.join(u'\n').toStdString();
        return {};
    }
    const QStringList told = messages.front().split(u'\n');
    if (told.size() != 2) {
        ADD_FAILURE() << "a heading and one line expected: " << messages.front().toStdString();
        return {};
    }
    EXPECT_EQ(told[0], QStringLiteral("Itens não considerados por valores inválidos nas tabelas:"));
    const QString pages = print();
    EXPECT_EQ(lastLines(pages, 2), told);
    // The heading must close the printout once, not come back on each page.
    EXPECT_EQ(pages.count(told[0]), 1);
    const QStringList file = exported();
    // Unlike the printed pages, no blank lines are skipped here: the two must be the very last
    // lines of the file.
    EXPECT_EQ(file.mid(file.size() - 2), told);
    return told;
}

// Splits at every semicolon, quoted or not, so it suits lines whose values contain none.
QString ReportFixture::fields(const QString& line) {
    // The delimiter stands between fields: an empty last field is a field.
    QStringList cells = line.split(u';');
    for (QString& c : cells) c = c.trimmed();
    return cells.join(u'|');
}

::testing::AssertionResult ReportFixture::matchesExpected(const QString& name,
                                                          const QString& text) {
    return testsupport::MatchesExpectedFile(QStringLiteral(EXPECTED_DIR), name, text);
}

}  // namespace reporttest
