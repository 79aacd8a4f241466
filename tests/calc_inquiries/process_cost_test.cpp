// The process-cost inquiries as a user works with them: the product's structure with
// its process lines and closing totals (frmConQvCPre), and the items of a family range
// with theirs (frmConQvCPro); what the grid shows, the messages, the printed pages.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "calc_inquiries/cost_rows.h"
#include "calc_inquiries/family_process_inquiry.h"
#include "calc_inquiries/process_cost_inquiry.h"
#include "calc_inquiries/process_cost_windows.h"
#include "calculation/statement_inputs.h"
#include "common/kit/print_layout.h"
#include "common/kit/result_grid.h"
#include "common/kit/test_hooks.h"
#include "common/services/session.h"
#include "inquiry_fixture.h"
#include "platform/database_errors.h"
#include "platform/database_rows.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "platform/test_hooks.h"
#include "support/expected_file.h"
#include "support/window_driver.h"

using common::padTo;
using platform::MsgAnswer;

namespace {

const QColor Red(255, 0, 0);

class ProcessCostTest : public inquirytest::InquiryFixture {
  protected:
    void TearDown() override {
        pre.reset();
        pro.reset();
        InquiryFixture::TearDown();
    }

    // PROD (fabricated) of 2 C1 (purchased) and 1 SUB (fabricated) of 3 C2 (purchased,
    // inactive). PROD's sheet gives SC1 a demand of 3 for 10 units at 40, 8 and 6,5 of
    // MOD; SUB's gives SC2 a demand of 6 at 10, 2 and 1 of MAP and 5, 0, 0 of MOD. C1
    // and C2 have no sheet.
    void product() {
        item("PROD", "F");
        item("C1", "C");
        item("SUB", "F");
        item("C2", "C");
        revision("PROD");
        line("PROD", "C1", 2);
        line("PROD", "SUB", 1);
        line("SUB", "C2", 3);
        sheet("PROD", "SC1", 10.0, 3, 0);
        sheet("SUB", "SC2", 1.0, 0.5, 1);
        rate("SC1", "002", 40, 8, 6.5, "20240301", "20241231");
        rate("SC2", "001", 10, 2, 1);
        rate("SC2", "002", 5, 0, 0);
        inactive("C2");
    }
    // The same sheets as engineering sheets (revision "01" of the sheet), SUB's
    // revision without any sheet line.
    void engineeringSheets() {
        for (const char* code : {"PROD", "SUB"})
            insert("ENGAIREF", {"AIREF_COD_ITEM", "AIREF_REV_ITEM", "AIREF_REV_FO"},
                   {padTo(code, 16), "01", "01"});
        engineeringLine("PROD", "01", "01", "SC1", 10, 3, 0);
    }
    void engineeringLine(const QString& item, const QString& revision, const QString& sheetRev,
                         const QString& subcentre, double batch, double execution, double setup,
                         const QString& operation = QStringLiteral("00010")) {
        insert("ENGAFOSC",
               {"AFOSC_COD_ITEM", "AFOSC_REV_ITEM", "AFOSC_REV_FO", "AFOSC_OPERACAO",
                "AFOSC_SUBCENTRO", "AFOSC_LT_PRODUCAO", "AFOSC_EXECUCAO", "AFOSC_PREPARACAO"},
               {padTo(item, 16), revision, sheetRev, operation, padTo(subcentre, 15), batch,
                execution, setup});
    }

    void openProduct() {
        pre = std::make_unique<calc_inquiries::frmConQvCPre>();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(pre.get()));
    }
    void fillProduct(const QString& item, const QString& date, const QString& quantity) {
        typeInto(pre->txtCodigoItem, item);
        QTest::keyClick(pre->txtRevisao, Qt::Key_Return);
        typeInto(pre->txtDataOrc, date);
        typeInto(pre->txtQuantidade, quantity);
    }
    static void click(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // The row's non-empty cells as "column=text", blanks trimmed.
    static QString shown(platform::Grid* g, int r) {
        QStringList cells;
        for (int c = 0; c < g->cols(); ++c) {
            const QString text = g->textMatrix(r, c).trimmed();
            if (!text.isEmpty()) cells << QStringLiteral("%1=%2").arg(c).arg(text);
        }
        return cells.join(u' ');
    }
    static QStringList shownRows(platform::Grid* g, int from) {
        QStringList out;
        for (int r = from; r < g->rows(); ++r) out << shown(g, r);
        return out;
    }
    QString print(QPushButton* button, const QPageSize& paper = {}) {
        std::optional<platform::PrintJob> job;
        platform::setPrintSink([&](const platform::PrintJob& j) { job = j; });
        platform::PrintSetup landscape;
        landscape.orientation = platform::Orientation::Landscape;
        landscape.paper = paper;
        dialogs->answerPrintSetup(landscape);
        QTest::mouseClick(button, Qt::LeftButton);
        platform::setPrintSink({});
        QString text;
        if (!job) return text;
        for (int p = 0; p < static_cast<int>(job->pages().size()); ++p) {
            text += QStringLiteral("--- página %1 ---\n").arg(p + 1);
            for (const QString& l : job->pageLines(p)) text += l + u'\n';
        }
        return text;
    }

    std::unique_ptr<calc_inquiries::frmConQvCPre> pre;
    std::unique_ptr<calc_inquiries::frmConQvCPro> pro;
};

const QStringList ProductRows = {
    "0=PROD 1=01 17=PROD",
    "0=PROD 1=01 2=F 3=1,000 4=0 5=10,000 6=Total Processo 9=120,00000 11=24,00000 "
    "13=19,50000 17=PROD",
    "4=01/03/2024 5=3,000 6=SC1 7=MOD 8=40,00 9=120,00000 10=8,00 11=24,00000 12=6,50 "
    "13=19,50000 14=120,00000 15=24,00000 16=19,50000",
    "",
    "0=SUB 1=01 2=F 3=1,000 4=1 5=10,000 6=Total Processo 9=90,00000 11=12,00000 13=6,00000 "
    "17=SUB",
    "4=01/01/2024 5=6,000 6=SC2 7=MAP 8=10,00 9=60,00000 10=2,00 11=12,00000 12=1,00 "
    "13=6,00000 14=60,00000 15=12,00000 16=6,00000",
    "4=01/01/2024 5=6,000 6=SC2 7=MOD 8=5,00 9=30,00000 10=0,00 11=0,00000 12=0,00 "
    "13=0,00000 14=150,00000 15=24,00000 16=19,50000",
    "",
    "0=SUB 1=01 17=SUB",
    "",
    "3=Total Processo 4=30/06/2024 5=10,000 7=MAP 14=60,00000 15=12,00000 16=6,00000",
    "7=MOD 14=150,00000 15=24,00000 16=19,50000",
    "6=Total Processo 9=210,00000 11=36,00000 13=25,50000"};

TEST_F(ProcessCostTest, OnlyItemsWithASheetAreShownUnderTheirParentsAndTheTotalsClose) {
    product();
    openProduct();
    fillProduct("PROD", "30062024", "10");
    QTest::mouseClick(pre->cmdConsultar, Qt::LeftButton);
    platform::Grid* g = pre->grdconsulta;
    EXPECT_EQ(shown(g, 0),
              "0=Código de Item 1=Rv 2=Proc. 3=Qtd. Estr. 4=Nível 5=Qtd. Calc. 6=Subcentro "
              "7=Componente 8=Taxa em 9=Valor em 10=Taxa em 11=Valor em 12=Taxa em 13=Valor em "
              "14=Acumulado em 15=Acumulado em 16=Acumulado em 17=Descrição");
    EXPECT_EQ(shown(g, 1),
              "4=Data 5=Demanda 8=R$ 9=R$ 10=US$ 11=US$ 12=EUR 13=EUR 14=R$ "
              "15=US$ 16=EUR");
    // C1 and C2 have no sheet: left out; SUB's parent line stays on its own.
    EXPECT_EQ(shownRows(g, 2), ProductRows);
    EXPECT_TRUE(g->cellFontBold(2, 0));
    EXPECT_TRUE(g->cellFontBold(3, 6));
    EXPECT_TRUE(g->cellFontBold(3, 9));
    EXPECT_FALSE(g->cellFontBold(3, 0));
    EXPECT_TRUE(g->cellFontBold(14, 6));
    EXPECT_TRUE(g->cellFontBold(14, 13));
    EXPECT_FALSE(g->cellFontBold(12, 7));
    EXPECT_TRUE(pre->cmdImprimir->isEnabled());

    // Unticked: C1 and C2 shown, without process lines; C2 inactive, in red.
    click(pre->chkItensFO);
    const QStringList all = shownRows(g, 2);
    EXPECT_EQ(all[4], "0=C1 1=01 2=C 3=2,000 4=1 5=20,000 17=C1");
    EXPECT_TRUE(all[5].startsWith("0=SUB 1=01 2=F")) << all[5].toStdString();
    EXPECT_EQ(all[9], "0=SUB 1=01 17=SUB");
    EXPECT_EQ(all[10], "0=C2 1=01 2=C 3=3,000 4=2 5=30,000 17=C2");
    EXPECT_EQ(g->cellForeColor(12, 0), Red);
    EXPECT_EQ(g->cellForeColor(12, 17), Red);
    EXPECT_EQ(all.last(), ProductRows.last());

    // "Detalhado" unticked: the process and component lines hidden, "Valor Acumulado"
    // off and disabled; the closing line stays.
    click(pre->chkComponente);
    EXPECT_FALSE(pre->chkUltData->isChecked());
    EXPECT_FALSE(pre->chkUltData->isEnabled());
    EXPECT_EQ(g->rowHeightTwips(4), 0);
    EXPECT_GT(g->rowHeightTwips(3), 0);
    EXPECT_GT(g->rowHeightTwips(g->rows() - 1), 0);
    EXPECT_EQ(g->colWidth(14), 0);
    // Not accumulated: the component totals in the value columns as well.
    EXPECT_EQ(shown(g, g->rows() - 3),
              "3=Total Processo 4=30/06/2024 5=10,000 7=MAP 9=60,00000 11=12,00000 13=6,00000 "
              "14=60,00000 15=12,00000 16=6,00000");
}

// A line typed in grams of an item kept in KG shows its quantity in KG.
TEST_F(ProcessCostTest, ALineTypedInItsProjectUnitIsShownInTheStockUnit) {
    product();
    typedInGrams("C1");
    openProduct();
    fillProduct("PROD", "30062024", "10");
    click(pre->chkItensFO);
    QTest::mouseClick(pre->cmdConsultar, Qt::LeftButton);
    EXPECT_EQ(shownRows(pre->grdconsulta, 2)[4], "0=C1 1=01 2=C 3=2,000 4=1 5=20,000 17=C1");
}

// A line typed in grams whose factor to KG is NULL is never shown as 1: the query names
// the column and the two units and shows none of the product's rows.
TEST_F(ProcessCostTest, ALineWhoseUnitFactorIsNoFactorIsNamedInsteadOfShown) {
    product();
    typedInGrams("C1");
    db().execute(
        QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = NULL WHERE AFCNV_UM_ORIGEM = 'G   '"));
    openProduct();
    fillProduct("PROD", "30062024", "10");
    click(pre->chkItensFO);
    dialogs->expectMessage(
        MsgAnswer::Ok,
        "Valor nulo na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de G para KG");
    QTest::mouseClick(pre->cmdConsultar, Qt::LeftButton);
    EXPECT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join(u'\n').toStdString();
    for (const QString& row : shownRows(pre->grdconsulta, 2))
        EXPECT_FALSE(row.startsWith("0=C1 ")) << row.toStdString();
}

TEST_F(ProcessCostTest, WithTheEngineeringSheetAnItemWithoutSheetLinesIsLeftOut) {
    product();
    engineeringSheets();
    openProduct();
    fillProduct("PROD", "30062024", "10");
    pre->chkFOOrc->setChecked(false);
    QTest::mouseClick(pre->cmdConsultar, Qt::LeftButton);
    // SUB's revision has a sheet revision but no line; C1 and C2 have no sheet at all.
    EXPECT_EQ(shownRows(pre->grdconsulta, 2),
              (QStringList{ProductRows[0], ProductRows[1], ProductRows[2], "", ProductRows[8], "",
                           "3=Total Processo 4=30/06/2024 5=10,000 7=MOD 14=120,00000 "
                           "15=24,00000 16=19,50000",
                           "6=Total Processo 9=120,00000 11=24,00000 13=19,50000"}));
}

TEST_F(ProcessCostTest, TheProductsTotalProcessIsTheProcessCostTheEngineStores) {
    product();
    ASSERT_EQ(engine().calculateItem(request("P", 1.0), padTo("PROD", 16), "01").productsStored, 1);
    const int before =
        db().read(QStringLiteral("SELECT COUNT(*) AS N FROM ORCAORCA")).value(0, 0).toInt();
    double stored[3] = {0, 0, 0};
    const platform::RowSet rows =
        db().read(QStringLiteral("SELECT AORCA_VALOR_UNI_01 AS V1, AORCA_VALOR_UNI_02 AS V2, "
                                 "AORCA_VALOR_UNI_03 AS V3 FROM ORCAORCA WHERE AORCA_COD_ITEM = ?"),
                  {padTo("PROD", 16)});
    ASSERT_GT(rows.rowCount(), 0);
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int n = 0; n < 3; ++n) stored[n] += rows.value(r, n).toDouble();
    openProduct();
    fillProduct("PROD", "30062024", "1");
    click(pre->chkItensFO);
    QTest::mouseClick(pre->cmdConsultar, Qt::LeftButton);
    platform::Grid* g = pre->grdconsulta;
    const int last = g->rows() - 1;
    EXPECT_EQ(g->textMatrix(last, 6), "Total Processo");
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(g->textMatrix(last, 9 + 2 * n), calc_inquiries::ValueText(stored[n]));
    // The database is as it was: nothing stored by the inquiry.
    EXPECT_EQ(db().read(QStringLiteral("SELECT COUNT(*) AS N FROM ORCAORCA")).value(0, 0).toInt(),
              before);
}

// PROD under SUB: shown there, marked, and its process not counted a second time.
TEST_F(ProcessCostTest, AProductMetAgainBelowItselfIsMarkedAndAddsNothing) {
    product();
    line("SUB", "PROD", 1);
    openProduct();
    fillProduct("PROD", "30062024", "10");
    dialogs->expectMessage(MsgAnswer::Ok, "Estrutura circular: PROD → SUB → PROD");
    QTest::mouseClick(pre->cmdConsultar, Qt::LeftButton);
    const QStringList rows = shownRows(pre->grdconsulta, 2);
    EXPECT_TRUE(rows.contains("0=PROD 1=01 2=F 3=1,000 4=2 5=10,000 6=Estrutura circular 17=PROD"))
        << rows.join(u'\n').toStdString();
    EXPECT_EQ(rows.last(), ProductRows.last());
}

TEST_F(ProcessCostTest, NoProductGivesNoMovementAndAnEmptyDateIsRefused) {
    product();
    openProduct();
    typeInto(pre->txtCodigoItem, "PROD");
    QTest::keyClick(pre->txtRevisao, Qt::Key_Return);
    dialogs->expectMessage(MsgAnswer::Ok, "Data inválida. Corrija e tente novamente.");
    QTest::mouseClick(pre->cmdConsultar, Qt::LeftButton);
    EXPECT_FALSE(pre->cmdImprimir->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), pre->txtDataOrc);

    // A product the query does not find (lost between the check and the query):
    // "Sem movimento", neither print nor export.
    const calculation::CostSettings settings = calculation::LoadCostSettings(db(), "01");
    calculation::StatementInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
    calc_inquiries::ProcessCostInquiry inquiry(
        settings, inputs, [](const QString&) { return calc_inquiries::ItemFacts{}; });
    calc_inquiries::ProcessParameters p;
    p.item = padTo("C1", 16);
    p.revision = QStringLiteral("01");
    p.budgetDate = QDate(2024, 6, 30);
    common::ResultTable table = calc_inquiries::ProcessTable({}, settings.costCurrencies);
    inquiry.run(p, table);
    EXPECT_TRUE(table.isEmpty());
    platform::Grid grid;
    QPushButton printButton, fileButton;
    common::ShowResult(grid, table, {&printButton, &fileButton, {}});
    EXPECT_EQ(grid.textMatrix(2, 0), "Sem movimento");
    EXPECT_FALSE(printButton.isEnabled());
    EXPECT_FALSE(fileButton.isEnabled());
}

// Sheet lines that cannot be read for one item.
class FailingSheets : public calculation::StatementInputs {
  public:
    using StatementInputs::StatementInputs;
    std::vector<calculation::SheetLine> sheetLines(const QString& item, const QString& revision,
                                                   const calculation::Sources& sources) override {
        if (item.trimmed() == QLatin1String("SUB"))
            throw platform::Failure({-1, QStringLiteral("sem conexão"), {}, {}});
        return StatementInputs::sheetLines(item, revision, sources);
    }
};

TEST_F(ProcessCostTest, ASheetThatCannotBeReadIsReportedAndTheItemTakenAsHavingNone) {
    product();
    const calculation::CostSettings settings = calculation::LoadCostSettings(db(), "01");
    FailingSheets inputs(db(), "01", settings.unit, common::ctx().dbKind);
    QStringList reported;
    calc_inquiries::ProcessCostInquiry inquiry(
        settings, inputs, [](const QString& item) { return calc_inquiries::ItemFacts{item}; },
        [&](const std::exception&, const QString& context) { reported << context; });
    calc_inquiries::ProcessParameters p;
    p.item = padTo("PROD", 16);
    p.revision = QStringLiteral("01");
    p.budgetDate = QDate(2024, 6, 30);
    p.quantity = 10;
    common::ResultTable table = calc_inquiries::ProcessTable({}, settings.costCurrencies);
    inquiry.run(p, table);
    EXPECT_EQ(reported, QStringList{"Erro verificando FO do Item: SUB 01"});
    QStringList items;
    for (int r = table.fixedRows(); r < table.rowCount(); ++r)
        if (!table.text(r, calc_inquiries::PcProcedence).isEmpty())
            items << table.text(r, calc_inquiries::PcItem).trimmed();
    EXPECT_EQ(items, QStringList{"PROD"});
    EXPECT_EQ(table.text(table.rowCount() - 1, calc_inquiries::PcValue), "120,00000");
}

TEST_F(ProcessCostTest, TheProductPrintoutFollowsItsPageModelAndACancelledDialogPrintsNothing) {
    product();
    common::ctx().companyName = QStringLiteral("METALEX INDUSTRIAL LTDA");
    common::testHooks::setReportClock([] { return QDateTime(QDate(2024, 7, 1), QTime(9, 30)); });
    openProduct();
    fillProduct("PROD", "30062024", "10");
    click(pre->chkMoeda[0]);  // currencies 2 and 3: packed from the left
    QTest::mouseClick(pre->cmdConsultar, Qt::LeftButton);
    EXPECT_TRUE(testsupport::MatchesExpectedFile(QStringLiteral(EXPECTED_DIR),
                                                 QStringLiteral("process_cost_product.txt"),
                                                 print(pre->cmdImprimir)));
    // A short page: a new page, with its heading, before the row at which the lines
    // used and five more reach the lines of the page.
    const QString pages = print(pre->cmdImprimir, QPageSize(QPageSize::A6));
    EXPECT_TRUE(pages.contains("--- página 2 ---")) << pages.toStdString();
    EXPECT_TRUE(testsupport::MatchesExpectedFile(
        QStringLiteral(EXPECTED_DIR), QStringLiteral("process_cost_product_pages.txt"), pages));
    click(pre->chkComponente);
    EXPECT_TRUE(testsupport::MatchesExpectedFile(QStringLiteral(EXPECTED_DIR),
                                                 QStringLiteral("process_cost_product_totals.txt"),
                                                 print(pre->cmdImprimir)));

    bool printedAnything = false;
    platform::setPrintSink([&](const platform::PrintJob&) { printedAnything = true; });
    dialogs->answerPrintSetup(std::nullopt);
    QTest::mouseClick(pre->cmdImprimir, Qt::LeftButton);
    platform::setPrintSink({});
    EXPECT_FALSE(printedAnything);
    for (QPushButton* b :
         {pre->cmdConsultar, pre->cmdImprimir, pre->cmdGeraArq, pre->cmdLimpar, pre->cmdFim})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    common::testHooks::setReportClock({});
}

// ------------------------------------------------------------------ by family

class FamilyProcessTest : public ProcessCostTest {
  protected:
    // A of family V1 (an item has one sales family) with a budget sheet on SC1 (rated at the date);
    // B without a sheet (unratedSheet gives it one); D on SC4 rated exactly that day; E with
    // sheets of revisions 01 (released) and 02; F of no family in the range.
    void families() {
        for (const char* f : {"V1", "V2", "V3"})
            insert("GRLAFAVE", {"AFAVE_CODIGO", "AFAVE_DESCRICAO"},
                   {padTo(f, 10), QStringLiteral("Família %1").arg(QLatin1String(f))});
        insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}, {padTo("FAM", 10), "Geral"});
        for (const char* code : {"A", "B", "D", "E"}) item(code, "F");
        family("A", "V1");
        family("B", "V1");
        family("D", "V1");
        family("E", "V2");
        sheet("A", "SC1", 10.0, 3, 0);
        sheet("A", "SC1", 10.0, 1, 1, QStringLiteral("020"));
        sheet("D", "SC4", 1.0, 2, 0);
        sheet("E", "SC1", 10.0, 1, 0);
        insert(
            "FolhaOperOrc",
            {"CodigoEmp", "CodigoUnidade", "CodigoItem", "RevItem", "Operacao", "Subcentro",
             "LoteProducao", "Execucao", "Preparacao"},
            {"01", calctest::kUnit, padTo("E", 16), "02", "010", padTo("SC1", 15), 10.0, 2.0, 0.0});
        rate("SC1", "002", 40, 8, 6.5);
        rate("SC1", "001", 1, 0, 0);
        rate("SC4", "002", 2, 0, 0, "20240630", "20240630");
        inactive("D");
    }
    // B's budget sheet on SC3, whose rate ended the day before the date.
    void unratedSheet() {
        sheet("B", "SC3", 1.0, 1, 0);
        rate("SC3", "002", 1, 1, 1, "20240101", "20240629");
    }
    void family(const QString& item, const QString& f) {
        insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"}, {padTo(item, 16), padTo(f, 10)});
    }
    calc_inquiries::FamilyParameters params(bool sales, bool budget, bool last) const {
        calc_inquiries::FamilyParameters p;
        p.salesFamilies = sales;
        p.budgetSheet = budget;
        p.lastRevision = last;
        p.familyFrom = padTo("", 10);
        p.familyTo = QString(10, u'Z');
        p.itemFrom = padTo("", 16);
        p.itemTo = QString(16, u'Z');
        p.date = QDate(2024, 6, 30);
        return p;
    }
    QStringList selected(const calc_inquiries::FamilyParameters& p) {
        QStringList out;
        for (const calc_inquiries::FamilyItem& i :
             calc_inquiries::SelectFamilyItems(db(), "01", calctest::kUnit, p))
            out << i.family.trimmed() + u'/' + i.item.trimmed() + u'/' + i.revision +
                       (p.budgetSheet ? QString() : u'/' + i.sheetRevision);
        return out;
    }
    void openFamilies() {
        pro = std::make_unique<calc_inquiries::frmConQvCPro>();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(pro.get()));
    }
};

TEST_F(FamilyProcessTest, TheFourSelectionsGiveTheItemsWithASheetRatedOrNot) {
    families();
    unratedSheet();
    // Engineering sheets: A at revision 01 with two sheet revisions' rows, E at 01 and
    // 02; B's sub-centre not rated at the date, listed all the same (its process names
    // it); D's revision without a sheet line.
    insert("ENGAIREF", {"AIREF_COD_ITEM", "AIREF_REV_ITEM", "AIREF_REV_FO"},
           {padTo("A", 16), "01", "01"});
    insert("ENGAIREF", {"AIREF_COD_ITEM", "AIREF_REV_ITEM", "AIREF_REV_FO"},
           {padTo("E", 16), "01", "01"});
    insert("ENGAIREF", {"AIREF_COD_ITEM", "AIREF_REV_ITEM", "AIREF_REV_FO"},
           {padTo("E", 16), "02", "03"});
    insert("ENGAIREF", {"AIREF_COD_ITEM", "AIREF_REV_ITEM", "AIREF_REV_FO"},
           {padTo("B", 16), "01", "01"});
    insert("ENGAIREF", {"AIREF_COD_ITEM", "AIREF_REV_ITEM", "AIREF_REV_FO"},
           {padTo("D", 16), "01", "01"});
    engineeringLine("A", "01", "01", "SC1", 10, 3, 0);
    engineeringLine("A", "01", "01", "SC1", 10, 3, 0, "00020");
    engineeringLine("E", "01", "01", "SC1", 10, 1, 0);
    engineeringLine("E", "02", "03", "SC4", 10, 1, 0);
    engineeringLine("B", "01", "01", "SC3", 10, 1, 0);

    struct Case {
        bool sales, budget, last;
        QStringList expected;
    };
    const Case cases[] = {
        {true, true, true, {"V1/A/01", "V1/B/01", "V1/D/01", "V2/E/01"}},
        {true, true, false, {"V1/A/01", "V1/B/01", "V1/D/01", "V2/E/01", "V2/E/02"}},
        {false, true, true, {"FAM/A/01", "FAM/B/01", "FAM/D/01", "FAM/E/01"}},
        // One row per ENGAIREF row with a sheet line: A's two sheet lines give one row.
        {true, false, true, {"V1/A/01/01", "V1/B/01/01", "V2/E/01/01"}},
        {true, false, false, {"V1/A/01/01", "V1/B/01/01", "V2/E/01/01", "V2/E/02/03"}},
        {false, false, false, {"FAM/A/01/01", "FAM/B/01/01", "FAM/E/01/01", "FAM/E/02/03"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selected(params(c.sales, c.budget, c.last)), c.expected)
            << c.sales << c.budget << c.last;

    // The ranges bound as typed: a code with an apostrophe selects nothing.
    calc_inquiries::FamilyParameters p = params(true, true, true);
    p.itemFrom = padTo("A' OR '1'='1", 16);
    p.itemTo = padTo("A' OR '1'='1", 16);
    EXPECT_TRUE(selected(p).isEmpty());
}

TEST_F(FamilyProcessTest, TheWindowShowsFamiliesItemsAndTheirDemandTotalInBold) {
    families();
    openFamilies();
    typeInto(pro->txtDataOrc, "30062024");
    typeInto(pro->txtQuantidade, "10");
    QTest::mouseClick(pro->cmdConsultar, Qt::LeftButton);
    platform::Grid* g = pro->grdconsulta;
    EXPECT_EQ(shown(g, 0),
              "0=Família 1=Produto 2=Rv 4=Subcentro 5=Data 6=Demanda 7=Componente "
              "8=R$ 9=US$ 10=EUR 11=Descrição");
    const QStringList rows = shownRows(g, 1);
    // A: SC1 demand 3 + 2 = 5 at two rates (MAP, MOD): the demand counted per rate line.
    const QStringList expected = {
        "0=V1 11=Família V1",
        "1=A 2=01 6=10,000 8=205,00000 9=40,00000 10=32,50000 11=A",
        "4=Taxas de: SC1 5=01/01/2024 6=5,000 7=MAP 8=1,00000 9=0,00000 10=0,00000",
        "7=MAP 8=5,00000 9=0,00000 10=0,00000",
        "4=Taxas de: SC1 5=01/01/2024 6=5,000 7=MOD 8=40,00000 9=8,00000 10=6,50000",
        "7=MOD 8=200,00000 9=40,00000 10=32,50000",
        "1=D 2=01 6=20,000 8=40,00000 9=0,00000 10=0,00000 11=D",
        "4=Taxas de: SC4 5=30/06/2024 6=20,000 7=MOD 8=2,00000 9=0,00000 10=0,00000",
        "7=MOD 8=40,00000 9=0,00000 10=0,00000",
        "0=V2 11=Família V2"};
    EXPECT_EQ(rows.mid(0, expected.size()), expected);
    EXPECT_TRUE(g->cellFontBold(1, 0));
    EXPECT_TRUE(g->cellFontBold(2, 6));
    EXPECT_TRUE(g->cellFontBold(2, 8));
    EXPECT_TRUE(g->cellFontBold(2, 1));
    EXPECT_EQ(g->cellForeColor(7, 1), Red);
    EXPECT_EQ(g->cellForeColor(7, 11), Red);
    EXPECT_TRUE(pro->cmdImprimir->isEnabled());

    // "Detalhado" unticked runs the query again: detail columns hidden, items not bold.
    click(pro->chkComponente);
    EXPECT_EQ(g->colWidth(4), 0);
    EXPECT_EQ(g->colWidth(5), 0);
    EXPECT_EQ(g->colWidth(7), 0);
    EXPECT_FALSE(g->cellFontBold(2, 1));
    EXPECT_TRUE(g->cellFontBold(2, 6));

    // A range that selects nothing: "Sem movimento" in the "Rv" column.
    typeInto(pro->txtProdutoInicial, "X");
    QTest::mouseClick(pro->cmdConsultar, Qt::LeftButton);
    EXPECT_EQ(g->textMatrix(1, 2), "Sem movimento");
    EXPECT_FALSE(pro->cmdImprimir->isEnabled());
    EXPECT_FALSE(pro->cmdGeraArq->isEnabled());
}

// An item whose sheet's sub-centres have no rate at the date is listed all the same, without
// values, and each of them is named in the box after the rows, never left out without a
// word: by either sheet, whether the rate ended the day before, begins the day after or
// is not there at all. The other items keep their rows.
TEST_F(FamilyProcessTest, AnItemWithoutARateAtTheDateIsListedWithoutValuesAndNamed) {
    families();
    unratedSheet();
    insert("ENGAIREF", {"AIREF_COD_ITEM", "AIREF_REV_ITEM", "AIREF_REV_FO"},
           {padTo("A", 16), "01", "01"});
    insert("ENGAIREF", {"AIREF_COD_ITEM", "AIREF_REV_ITEM", "AIREF_REV_FO"},
           {padTo("B", 16), "01", "01"});
    engineeringLine("A", "01", "01", "SC1", 10, 3, 0);
    engineeringLine("B", "01", "01", "SC3", 10, 1, 0);
    struct Way {
        const char* name;
        std::function<void()> spoil;
    };
    const Way ways[] = {
        {"the rate ended the day before", [] {}},
        {"the rate begins the day after",
         [this] {
             db().execute(QStringLiteral("UPDATE ORCATAXA SET ATAXA_DATA_INICIO = '20240701', "
                                         "ATAXA_DATA_FINAL = '20241231' WHERE ATAXA_SUBCENTRO = ?"),
                          {padTo("SC3", 15)});
         }},
        {"no rate at all",
         [this] {
             db().execute(QStringLiteral("DELETE FROM ORCATAXA WHERE ATAXA_SUBCENTRO = ?"),
                          {padTo("SC3", 15)});
         }},
    };
    const QString named = QStringLiteral(
        "Nenhuma taxa na tabela ORCATAXA do item B, subcentro SC3, na data 30/06/2024: as "
        "operações nesse subcentro custam zero");
    for (const bool budgetSheet : {true, false})
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(budgetSheet ? "budget sheet, " : "engineering sheet, ") +
                         way.name);
            db().execute(QStringLiteral("DELETE FROM ORCATAXA WHERE ATAXA_SUBCENTRO = ?"),
                         {padTo("SC3", 15)});
            rate("SC3", "002", 1, 1, 1, "20240101", "20240629");
            way.spoil();
            openFamilies();
            if (!budgetSheet) click(pro->chkFOOrc);
            typeInto(pro->txtDataOrc, "30062024");
            typeInto(pro->txtQuantidade, "10");
            dialogs->clear();
            dialogs->expectMessage(MsgAnswer::Ok);
            QTest::mouseClick(pro->cmdConsultar, Qt::LeftButton);
            const QStringList told = dialogs->messageTexts();
            ASSERT_EQ(told.size(), 1u) << told.join(u'\n').toStdString();
            EXPECT_TRUE(told[0].split(u'\n').front().startsWith(named)) << told[0].toStdString();
            const QStringList rows = shownRows(pro->grdconsulta, 1);
            // B's row without demand or values, right after A's.
            const QString b = budgetSheet ? QStringLiteral("1=B 2=01 11=B")
                                          : QStringLiteral("1=B 2=01 3=01 11=B");
            ASSERT_TRUE(rows.contains(b)) << rows.join(u'\n').toStdString();
            EXPECT_TRUE(rows[1].startsWith(budgetSheet ? "1=A 2=01 6=10,000 8=205,00000"
                                                       : "1=A 2=01 3=01 6="))
                << rows[1].toStdString();
            EXPECT_TRUE(pro->cmdImprimir->isEnabled());
        }
}

// A factor of the operation times stored as 0, or without its row, is taken as 1 by both
// process-cost inquiries, as the calculation takes it: the rows of a factor of 1, and one
// box after them naming it. Two units alike need no row: no box.
TEST_F(FamilyProcessTest, ATimeFactorTakenAsOneShowsTheRowsOfOneAndIsNamedAfterThem) {
    product();
    families();
    minutesToHours();
    struct Case {
        const char* window;
        std::function<platform::Grid*()> query;
    };
    const Case cases[] = {
        {"by product",
         [this] {
             if (!pre) {
                 openProduct();
                 fillProduct("PROD", "30062024", "10");
             }
             QTest::mouseClick(pre->cmdConsultar, Qt::LeftButton);
             return pre->grdconsulta;
         }},
        {"by family",
         [this] {
             if (!pro) {
                 openFamilies();
                 typeInto(pro->txtDataOrc, "30062024");
                 typeInto(pro->txtQuantidade, "10");
             }
             QTest::mouseClick(pro->cmdConsultar, Qt::LeftButton);
             return pro->grdconsulta;
         }},
    };
    for (const calctest::TimeFactorSpoil& f : calctest::TimeFactorSpoils)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ", " + c.window);
            minutesToHoursAgain();
            dialogs->clear();
            const QStringList asOne = shownRows(c.query(), 1);
            EXPECT_TRUE(dialogs->messages().empty())
                << dialogs->messageTexts().join(u'\n').toStdString();
            db().execute(QLatin1String(f.spoil));
            if (*f.named) dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(f.named));
            EXPECT_EQ(shownRows(c.query(), 1), asOne);
            EXPECT_EQ(dialogs->messages().size(), *f.named ? 1u : 0u)
                << dialogs->messageTexts().join(u'\n').toStdString();
        }
}

// A status row without its flag (a null the suite's tables can hold): the item is told
// once, named with the column, taken as active, and every item is shown.
TEST_F(FamilyProcessTest, AnItemWhoseStatusHasNoFlagIsToldOnceAndShownAsActive) {
    families();
    insert("GRLASTDC", {"ASTDC_CODIGO"}, {"NL"});
    db().execute(
        QStringLiteral("UPDATE ENGAITCD SET AITCD_STS_DOCUM = 'NL' WHERE AITCD_COD_ITEM = ?"),
        {padTo("A", 16)});
    openFamilies();
    typeInto(pro->txtDataOrc, "30062024");
    typeInto(pro->txtQuantidade, "10");
    dialogs->expectMessage(MsgAnswer::Ok);
    QTest::mouseClick(pro->cmdConsultar, Qt::LeftButton);
    ASSERT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join(u'\n').toStdString();
    const QString box = dialogs->messages()[0].text;
    EXPECT_TRUE(
        box.contains(QStringLiteral("Erro obtendo status do código de item: ") + padTo("A", 16)))
        << box.toStdString();
    EXPECT_TRUE(
        box.contains(QStringLiteral("Valor nulo na coluna GRLASTDC.ASTDC_INATIVO do item A")))
        << box.toStdString();
    platform::Grid* g = pro->grdconsulta;
    const QStringList rows = shownRows(g, 1);
    ASSERT_GE(rows.size(), 7);
    EXPECT_EQ(rows[1], "1=A 2=01 6=10,000 8=205,00000 9=40,00000 10=32,50000 11=A");
    EXPECT_EQ(rows[6], "1=D 2=01 6=20,000 8=40,00000 9=0,00000 10=0,00000 11=D");
    // A active, D inactive as before.
    EXPECT_NE(g->cellForeColor(2, 1), Red);
    EXPECT_EQ(g->cellForeColor(7, 1), Red);
    EXPECT_TRUE(pro->cmdImprimir->isEnabled());
}

// A grid too small for every item reads the items it can show and one more; an item
// cut inside its lines shows no totals.
TEST_F(FamilyProcessTest, AGridThatCannotHoldEveryItemReadsOnlyWhatItShows) {
    families();
    openFamilies();
    typeInto(pro->txtDataOrc, "30062024");
    typeInto(pro->txtQuantidade, "10");
    QTest::mouseClick(pro->cmdConsultar, Qt::LeftButton);
    platform::Grid* g = pro->grdconsulta;
    const QStringList all = shownRows(g, 1);
    ASSERT_GT(all.size(), 10);
    struct Case {
        int fit;
        QStringList shown;
    };
    const Case cases[] = {
        {1, all.mid(0, 1)},
        // Inside A's lines: A without its totals.
        {4, {all[0], "1=A 2=01 11=A", all[2], all[3]}},
        {6, all.mid(0, 6)},
        {9, all.mid(0, 9)},
        {10, all.mid(0, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fit);
        g->setCapacity((1 + c.fit) * calc_inquiries::FamilyColumnCount);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, common::InquiryCapacityMessage);
        platform::testHooks::traceStatements(db(), true);
        QTest::mouseClick(pro->cmdConsultar, Qt::LeftButton);
        const QStringList sent =
            platform::testHooks::statementTrace(db()).filter(QStringLiteral("DESCFAMILIA"));
        platform::testHooks::traceStatements(db(), false);
        EXPECT_EQ(shownRows(g, 1), c.shown);
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::InquiryCapacityMessage});
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent[0].trimmed().endsWith(QStringLiteral("LIMIT ?"))) << sent[0].toStdString();
    }
}

// A number of an engineering sheet line that is no number (a text SQLite keeps as typed in
// the numeric column; NaN on the server) is named, as a budget sheet's is, and the item is
// left without values rather than taking it for 0.
TEST_F(FamilyProcessTest, AnEngineeringSheetNumberThatIsNoNumberIsNamedAndItsItemLeftOut) {
    families();
    insert("ENGAIREF", {"AIREF_COD_ITEM", "AIREF_REV_ITEM", "AIREF_REV_FO"},
           {padTo("A", 16), "01", "01"});
    engineeringLine("A", "01", "01", "SC1", 10, 3, 0);
    if (db().isSqlite())
        db().execute(QStringLiteral("UPDATE ENGAFOSC SET AFOSC_EXECUCAO = ?"), {"1,5"});
    else
        db().execute(QStringLiteral("UPDATE ENGAFOSC SET AFOSC_EXECUCAO = CAST('NaN' AS NUMERIC)"));
    openFamilies();
    click(pro->chkFOOrc);  // the engineering sheets
    typeInto(pro->txtDataOrc, "30062024");
    typeInto(pro->txtQuantidade, "10");
    const QString named =
        QStringLiteral(
            "Número inválido (%1) na coluna ENGAFOSC.AFOSC_EXECUCAO do item A, "
            "subcentro SC1")
            .arg(db().isSqlite() ? QStringLiteral("texto") : QStringLiteral("NaN"));
    dialogs->expectMessage(MsgAnswer::Ok, named);
    QTest::mouseClick(pro->cmdConsultar, Qt::LeftButton);
    EXPECT_EQ(dialogs->messageTexts(), QStringList{named});
    EXPECT_EQ(shownRows(pro->grdconsulta, 1),
              (QStringList{"0=V1 11=Família V1", "1=A 2=01 3=01 11=A"}));
}

TEST_F(FamilyProcessTest, RangesOutOfOrderAreRefused) {
    families();
    openFamilies();
    pro->txtDataOrc->setText("30062024");
    typeInto(pro->txtFamiliaInicial, "V2");
    pro->txtFamiliaFinal->setText("V1");
    dialogs->expectMessage(MsgAnswer::Ok,
                           "O Código da Família inicial deverá ser menor ou igual "
                           "a final. Verifique e corrija");
    QTest::mouseClick(pro->cmdConsultar, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), pro->txtFamiliaFinal);
    pro->txtFamiliaFinal->setText("V2");
    pro->txtProdutoInicial->setText("B");
    pro->txtProdutoFinal->setText("A");
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Código do Item inicial deverá ser menor que o final. Verifique e "
                           "corrija");
    QTest::mouseClick(pro->cmdConsultar, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), pro->txtProdutoInicial);
    // Equal codes pass.
    pro->txtFamiliaInicial->setText("V1");
    pro->txtProdutoInicial->setText("A");
    QTest::mouseClick(pro->cmdConsultar, Qt::LeftButton);
    EXPECT_EQ(shown(pro->grdconsulta, 2).left(7), "1=A 2=0");
}

TEST_F(FamilyProcessTest, TheFamilyPrintoutFollowsItsPageModel) {
    families();
    common::ctx().companyName = QStringLiteral("METALEX INDUSTRIAL LTDA");
    common::testHooks::setReportClock([] { return QDateTime(QDate(2024, 7, 1), QTime(9, 30)); });
    openFamilies();
    typeInto(pro->txtDataOrc, "30062024");
    typeInto(pro->txtQuantidade, "10");
    click(pro->chkMoeda[1]);  // currency 2 prints blank
    QTest::mouseClick(pro->cmdConsultar, Qt::LeftButton);
    EXPECT_TRUE(testsupport::MatchesExpectedFile(QStringLiteral(EXPECTED_DIR),
                                                 QStringLiteral("process_cost_family.txt"),
                                                 print(pro->cmdImprimir)));
    click(pro->chkComponente);
    EXPECT_TRUE(testsupport::MatchesExpectedFile(QStringLiteral(EXPECTED_DIR),
                                                 QStringLiteral("process_cost_family_items.txt"),
                                                 print(pro->cmdImprimir)));
    common::testHooks::setReportClock({});
}

}  // namespace
