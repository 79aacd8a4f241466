// The calculation and readjustment windows as a user works with them: fields typed
// and confirmed with Enter, buttons clicked; then what the grid shows, the messages
// given, what the printer received and what the budget table holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "calculation/calculation_reports.h"
#include "calculation/item_calculation_window.h"
#include "calculation/range_calculation_window.h"
#include "calculation/readjustment_window.h"
#include "calculation/run_issues_window.h"
#include "calculation/statement_inputs.h"
#include "calculation/window_runs.h"
#include "calculation_fixture.h"
#include "common/kit/child_window.h"
#include "common/kit/export_window.h"
#include "common/kit/grid_export.h"
#include "common/kit/print_layout.h"
#include "common/kit/test_hooks.h"
#include "common/services/field_checks.h"
#include "common/services/sqldialect.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "platform/test_hooks.h"
#include "support/expected_file.h"
#include "support/exporting.h"
#include "support/window_driver.h"

using namespace calculation;
using common::padTo;
using platform::MsgAnswer;

using testsupport::click;
using testsupport::joined;
using testsupport::typeInto;

namespace {

class CalculationWindowsTest : public calctest::CalculationFixture {
  protected:
    // Two more products after P1 and P2, one in each family, of codes of other lengths:
    // a range run stores them in turn, in batches.
    void moreProductsOfBothFamilies() {
        item("P10", "F");
        item("P333", "F");
        for (const char* code : {"P10", "P333"})
            insert("ENGAIREV", {"AIREV_COD_ITEM", "AIREV_REV_ITEM", "AIREV_DATA_REVISAO"},
                   {padTo(code, 16), "01", "20240101"});
        db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_COMMC_CODE = ? WHERE "
                                    "AITCD_COD_ITEM = ?"),
                     {padTo("FAM2", 10), padTo("P333", 16)});
        db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_UNID_MEDIDA = 'PC'"));
        db().execute(QStringLiteral("UPDATE ADMAPEST SET APEST_LT_ECONOMICO = 5"));
        line("P10", "C1", 7);
        line("P333", "C1", 11);
    }

    void SetUp() override {
        CalculationFixture::SetUp();
        common::ctx().companyShortName = QStringLiteral("METALEX");
        common::ctx().companyName = QStringLiteral("METALEX INDUSTRIA LTDA");
        common::ctx().adjustResolution = QStringLiteral("N");
        common::testHooks::setReportClock(
            [] { return QDateTime(QDate(2024, 7, 1), QTime(9, 30)); });
        calculation::setRunIssuesShower(
            [this](const QString&, const QString& text) { viewerTexts << text; });
        platform::setPrintSink([this](const platform::PrintJob& job) {
            printed.clear();
            for (int i = 0; i < static_cast<int>(job.pages().size()); ++i)
                printed << job.pageLines(i);
            ++printJobs;
        });
        for (const auto& [code, name] :
             {std::pair{"FAM", "FAMILIA UM"}, std::pair{"FAM2", "FAMILIA DOIS"}})
            insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}, {padTo(code, 10), name});
        item("P1", "F");
        item("P2", "F");
        item("C1", "C");
        db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_COMMC_CODE = ? WHERE "
                                    "AITCD_COD_ITEM = ?"),
                     {padTo("FAM2", 10), padTo("P2", 16)});
        db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_UNID_MEDIDA = 'PC'"));
        db().execute(QStringLiteral("UPDATE ADMAPEST SET APEST_LT_ECONOMICO = 5"));
        for (const char* code : {"P1", "P2", "C1"})
            insert("ENGAIREV", {"AIREV_COD_ITEM", "AIREV_REV_ITEM", "AIREV_DATA_REVISAO"},
                   {padTo(code, 16), "01", "20240101"});
        line("P1", "C1", 2);
        line("P2", "C1", 3);
        budget("P", "C1", "20240101", "001", 1, 10, 20, 30);
    }
    void TearDown() override {
        window.reset();
        common::resetPickers();
        calculation::setRunIssuesShower({});
        platform::setPrintSink({});
        common::testHooks::setReportClock({});
        CalculationFixture::TearDown();
    }

    template <class W>
    W* open() {
        return testsupport::openWindow<W>(window);
    }
    static void choose(QComboBox* combo, int index) { testsupport::chooseEntry(combo, index); }
    QStringList gridRows(int from = 1) const {
        auto* w = static_cast<common::ChildWindow*>(window.get());
        QStringList out;
        platform::Grid* g = w->grdconsulta;
        for (int r = from; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->cols(); ++c) cells << g->textMatrix(r, c).trimmed();
            out << cells.join(u'|');
        }
        return out;
    }
    double stored(const QString& type, const QString& item, const QString& component, int n) {
        const platform::RowSet rows = db().read(
            QStringLiteral("SELECT AORCA_VALOR_UNI_0%1 FROM ORCAORCA WHERE AORCA_TIPO = ? AND "
                           "AORCA_COD_ITEM = ? AND AORCA_COMPONENTE = ?")
                .arg(n),
            {type, padTo(item, 16), component});
        return rows.isEmpty() ? -1.0 : rows.value(0, 0).toDouble();
    }
    void answerPrint() {
        platform::PrintSetup setup;
        setup.orientation = platform::Orientation::Landscape;
        dialogs->answerPrintSetup(setup);
    }
    // The occurrences of the run's list `i`, one a line, without the counts above them.
    QStringList listed(int i = 0) const {
        return viewerTexts.value(i).section(QStringLiteral("\n\n"), 1).split(u'\n');
    }
    ::testing::AssertionResult matches(const QString& name) {
        return testsupport::MatchesExpectedFile(QStringLiteral(EXPECTED_DIR), name,
                                                printed.join(u'\n') + u'\n');
    }

    std::unique_ptr<QWidget> window;
    QTemporaryDir tmp;
    QStringList viewerTexts;
    QStringList printed;
    int printJobs = 0;
};

// ----- One item

TEST_F(CalculationWindowsTest, ItemChecksRefuseWithTheirMessagesAndKeepTheFocus) {
    struct Case {
        const char* item;
        const char* revision;
        const char* date;
        const char* quantity;
        const char* message;
        const char* field;
    };
    const Case cases[] = {
        {"", "", "", "", "Código de item inválido, não pode estar em branco.", "txtCódigoItem"},
        {"C1", "", "", "",
         "Código de item não cadastrado ou não possui estrutura, verifique e corrija",
         "txtCódigoItem"},
        {"P1", "09", "", "", "Revisão para o Código de Item não cadastrada, verifique e corrija",
         "txtRevisão"},
        {"P1", "01", "31022024", "", "Data inválida. Corrija e tente novamente.", "txtDataOrc"},
        {"P1", "01", "30062024", "0", "Quantidade inválida. Verifique e corrija", "txtQuantidade"},
        {"P1", "01", "30062024", "100000000", "Quantidade excede a permitida. Verifique e corrija",
         "txtQuantidade"},
    };
    auto* w = open<frmMovQvCoU>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        choose(w->txtTipoOrcInicial, 1);
        typeInto(w->txtCodigoItem, QString::fromUtf8(c.item));
        if (*c.revision) typeInto(w->txtRevisao, QString::fromUtf8(c.revision));
        if (*c.date) typeInto(w->txtDataOrc, QString::fromUtf8(c.date));
        if (*c.quantity) typeInto(w->txtQuantidade, QString::fromUtf8(c.quantity));
        ASSERT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.field));
    }
    // A revision without a structure in the chosen source.
    insert("ENGAIREV", {"AIREV_COD_ITEM", "AIREV_REV_ITEM", "AIREV_DATA_REVISAO"},
           {padTo("P1", 16), "02", "20240301"});
    dialogs->clear();
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Estrutura não cadastrada para revisão informada, verifique e corrija");
    typeInto(w->txtCodigoItem, "P1");
    typeInto(w->txtRevisao, "02");
    EXPECT_EQ(dialogs->messages().size(), 1u);
    // "Valor Cotação" passes Enter but is refused by "Calcular".
    dialogs->clear();
    choose(w->txtTipoOrcInicial, 4);
    typeInto(w->txtCodigoItem, "P1");
    typeInto(w->txtDataOrc, "30062024");
    typeInto(w->txtQuantidade, "1");
    dialogs->expectMessage(MsgAnswer::Ok, "Tipo de orçamento para calculo ainda não disponível");
    click(w->cmdCalcular);
    EXPECT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
    // The same with the box as a window manager treats it: the window has the
    // activation back only after the refusal has placed the focus.
    {
        testsupport::BoxesTakeTheActivation boxes(*dialogs);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok,
                               "Tipo de orçamento para calculo ainda não disponível");
        click(w->cmdCalcular);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
    }
    EXPECT_TRUE(storedRows().size() == 1u) << "nothing calculated";
}

TEST_F(CalculationWindowsTest, AnItemCalculationShowsTheFamilyAndOneLinePerComponentAndPrints) {
    // P1 is inactive: accepted, and shown in red.
    insert("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_INATIVO"}, {"IN", "S"});
    db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_STS_DOCUM = 'IN' WHERE "
                                "AITCD_COD_ITEM = ?"),
                 {padTo("P1", 16)});
    auto* w = open<frmMovQvCoU>();
    EXPECT_TRUE(
        w->caption().startsWith("Calculo de Orçamento por Item\\Revisão - ADMIN (METALEX) - "))
        << w->caption().toStdString();
    choose(w->txtTipoOrcInicial, 1);  // Custo Padrão
    typeInto(w->txtCodigoItem, "P1");
    // The item fills its released revision and economic batch.
    EXPECT_EQ(w->txtRevisao->text(), "01");
    EXPECT_EQ(w->txtQuantidade->text(), "5");
    EXPECT_EQ(w->lblDescricao->text(), "P1");
    EXPECT_EQ(w->lblDescUnidMedida->text().trimmed(), "PC");
    EXPECT_EQ(w->lblStatusInativo->text(), "Item Inativo");
    EXPECT_EQ(w->lblCodigoItem->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    typeInto(w->txtRevisao, "01");
    typeInto(w->txtDataOrc, "300624");
    EXPECT_EQ(w->txtDataOrc->text(), "30/06/2024");
    typeInto(w->txtQuantidade, "1");
    EXPECT_EQ(QApplication::focusWidget(), w->cmdCalcular);
    click(w->cmdCalcular);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_TRUE(viewerTexts.isEmpty());

    // Two of C1 at 10, 20, 30 each.
    EXPECT_DOUBLE_EQ(stored("P", "P1", "001", 1), 20.0);
    EXPECT_DOUBLE_EQ(stored("P", "P1", "001", 3), 60.0);
    const QStringList rows = gridRows();
    ASSERT_GE(rows.size(), 2) << rows.join('\n').toStdString();
    EXPECT_EQ(rows[0].toStdString(), "FAM||||||||||FAMILIA UM|");
    EXPECT_EQ(rows[1].toStdString(),
              "|P1|01|Custo Padrão|30/06/2024|1,000|MAP|20,00000|40,00000|60,00000|P1|30/06/2024");
    EXPECT_EQ(w->grdconsulta->textMatrix(0, 7), "R$");
    // Amounts right-aligned under captions at the top right.
    for (int c : {5, 7, 8, 9}) {
        EXPECT_EQ(w->grdconsulta->cellAlignment(0, c), platform::align::RightTop) << c;
        EXPECT_EQ(w->grdconsulta->cellAlignment(2, c), platform::align::RightCenter) << c;
    }
    // The inactive item's code and description in red and bold; the family line not red.
    EXPECT_EQ(w->grdconsulta->cellForeColor(2, 1), QColor(255, 0, 0));
    EXPECT_EQ(w->grdconsulta->cellForeColor(2, 10), QColor(255, 0, 0));
    EXPECT_NE(w->grdconsulta->cellForeColor(2, 7), QColor(255, 0, 0));
    EXPECT_NE(w->grdconsulta->cellForeColor(1, 0), QColor(255, 0, 0));
    EXPECT_TRUE(w->grdconsulta->cellFontBold(2, 1));
    EXPECT_FALSE(w->grdconsulta->cellFontBold(2, 7));
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->cmdGeraArq->isEnabled());
    EXPECT_TRUE(w->cmdCalcular->isEnabled());

    bool calculateWhilePrinting = true;
    platform::setPrintSink([&](const platform::PrintJob& job) {
        calculateWhilePrinting = w->cmdCalcular->isEnabled();
        printed.clear();
        for (int i = 0; i < static_cast<int>(job.pages().size()); ++i) printed << job.pageLines(i);
        ++printJobs;
    });
    answerPrint();
    click(w->cmdImprimir);
    EXPECT_EQ(printJobs, 1);
    EXPECT_TRUE(matches(QStringLiteral("item_calculation_print.txt")));
    EXPECT_FALSE(calculateWhilePrinting);
    EXPECT_TRUE(w->cmdCalcular->isEnabled());

    // A cancelled print set-up prints nothing.
    dialogs->answerPrintSetup(std::nullopt);
    click(w->cmdImprimir);
    EXPECT_EQ(printJobs, 1);

    // A field typed over takes the run's result away: nothing prints what other fields
    // would not give; "Calcular" runs on the fields as they stand.
    typeInto(w->txtQuantidade, "7");
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdGeraArq->isEnabled());
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_TRUE(w->cmdCalcular->isEnabled());
}

TEST_F(CalculationWindowsTest, TheLookUpsFollowTheSourceAndTheirPicksAreChecked) {
    auto* w = open<frmMovQvCoU>();
    choose(w->txtTipoOrcInicial, 0);
    // F2 in the item: the search preset on the chosen structure source.
    std::vector<common::ItemSearchTick> ticked;
    common::pickers().itemSearch = [&](QWidget*, const std::vector<common::ItemSearchTick>& t) {
        ticked = t;
        return std::optional<QString>(padTo("P1", 16));
    };
    QTest::mouseClick(w->chkEstruturaOrc, Qt::LeftButton, {},
                      QPoint(6, w->chkEstruturaOrc->height() / 2));
    w->txtCodigoItem->setFocus();
    // No engineering structure for P1: the pick is checked and refused.
    dialogs->expectMessage(MsgAnswer::Ok, "não possui estrutura");
    QTest::keyClick(w->txtCodigoItem, Qt::Key_F2);
    ASSERT_EQ(ticked.size(), 1u);
    EXPECT_EQ(ticked[0].pair, common::ItemSearchPair::EstruturaEng);
    EXPECT_EQ(dialogs->messages().size(), 1u);
    QTest::mouseClick(w->chkEstruturaOrc, Qt::LeftButton, {},
                      QPoint(6, w->chkEstruturaOrc->height() / 2));
    w->txtCodigoItem->setFocus();
    QTest::keyClick(w->txtCodigoItem, Qt::Key_F2);
    EXPECT_EQ(ticked[0].pair, common::ItemSearchPair::EstruturaOrc);
    EXPECT_EQ(w->lblDescricao->text(), "P1");
    EXPECT_EQ(QApplication::focusWidget(), w->txtRevisao);

    // F2 in the revision: its pick list, with the values bound.
    QString caption;
    QVariantList params;
    common::pickers().pickList = [&](QWidget*) {
        caption = common::ctx().lookupCaption;
        params = common::ctx().lookupParams;
        return std::optional<QString>("01");
    };
    QTest::keyClick(w->txtRevisao, Qt::Key_F2);
    EXPECT_EQ(caption, "Selecione uma revisão para o item");
    EXPECT_EQ(params, QVariantList({padTo("P1", 16)}));
    EXPECT_EQ(QApplication::focusWidget(), w->txtDataOrc);

    // F2 in an empty date: the calendar opens on the server's day; a pick is checked.
    std::optional<QDate> openedOn;
    common::pickers().calendar = [&](QWidget*, const QDate& date) {
        openedOn = date;
        return std::optional<QDate>(QDate(2024, 6, 30));
    };
    QTest::keyClick(w->txtDataOrc, Qt::Key_F2);
    EXPECT_EQ(openedOn, common::ServerNow().date());
    EXPECT_EQ(w->txtDataOrc->text(), "30/06/2024");
    EXPECT_EQ(QApplication::focusWidget(), w->txtQuantidade);

    // F3 in the item: the items with a structure at their released revision.
    QStringList codes;
    common::pickers().pickList = [&](QWidget*) {
        const platform::RowSet rows =
            db().read(common::ctx().lookupSql, common::ctx().lookupParams);
        for (int i = 0; i < rows.rowCount(); ++i) codes << rows.value(i, 0).toString().trimmed();
        return std::optional<QString>(padTo("P2", 16));
    };
    w->txtCodigoItem->setFocus();
    QTest::keyClick(w->txtCodigoItem, Qt::Key_F3);
    EXPECT_EQ(codes, QStringList({"P1", "P2"}));
    EXPECT_EQ(w->txtCodigoItem->text(), padTo("P2", 16));
    EXPECT_TRUE(dialogs->allAnswered());
}

TEST_F(CalculationWindowsTest, LimparReturnsTheItemWindowToItsDefaults) {
    auto* w = open<frmMovQvCoU>();
    choose(w->txtTipoOrcInicial, 1);
    typeInto(w->txtCodigoItem, "P1");
    typeInto(w->txtDataOrc, "30062024");
    typeInto(w->txtQuantidade, "2");
    click(w->cmdCalcular);
    ASSERT_TRUE(w->grdconsulta->isVisible());
    click(w->cmdLimpar);
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_EQ(w->txtTipoOrcInicial->currentText(), "Custo Médio");
    EXPECT_TRUE(w->txtCodigoItem->text().trimmed().isEmpty());
    EXPECT_TRUE(w->lblDescricao->text().isEmpty());
    EXPECT_EQ(w->txtQuantidade->text(), "1");
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->cmdCalcular->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
}

TEST_F(CalculationWindowsTest, WithoutCostSettingsNothingCanBeCalculated) {
    db().execute(QStringLiteral("DELETE FROM GRLAPCST"));
    dialogs->expectMessage(
        MsgAnswer::Ok, "Informações insuficientes para consulta. Verifique parâmetros de Custos");
    auto* w = open<frmMovQvCoU>();
    EXPECT_EQ(dialogs->messages().size(), 1u);
    EXPECT_FALSE(w->cmdCalcular->isEnabled());
    click(w->cmdLimpar);
    EXPECT_FALSE(w->cmdCalcular->isEnabled());
    dialogs->expectMessage(MsgAnswer::Ok, "Informações insuficientes");
    auto* r = open<frmMovQvCor>();
    EXPECT_FALSE(r->cmdCalcular->isEnabled());
}

// ----- Ranges

TEST_F(CalculationWindowsTest,
       ARangeCalculationShowsBothGridsAndTheToggleRedrawsWithoutRecalculating) {
    auto* w = open<frmMovQvCor>();
    choose(w->txtTipoOrcInicial, 1);
    typeInto(w->txtDataOrc, "30062024");
    click(w->cmdCalcular);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(stored("P", "P1", "001", 1), 20.0);
    EXPECT_DOUBLE_EQ(stored("P", "P2", "001", 1), 30.0);
    EXPECT_EQ(joined(gridRows()),
              joined(QStringList({
                  "FAM||||||||||FAMILIA UM|",
                  "|P1|01|Custo Padrão|30/06/2024|1,000|TOTAL|20,00000|40,00000|"
                  "60,00000|P1|30/06/2024",
                  "FAM2||||||||||FAMILIA DOIS|",
                  "|P2|01|Custo Padrão|30/06/2024|1,000|TOTAL|30,00000|60,00000|"
                  "90,00000|P2|30/06/2024",
              })));

    // The toggle reads what is stored: a value changed behind the window shows, and
    // nothing is calculated again.
    db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_01 = 25 WHERE "
                                "AORCA_COD_ITEM = ?"),
                 {padTo("P1", 16)});
    click(w->chkTipoConsulta);
    EXPECT_EQ(joined(gridRows()), joined(QStringList({
                                      "FAM||||||||||FAMILIA UM|",
                                      "|P1|01|Custo Padrão|30/06/2024|1,000|MAP|25,00000|40,00000|"
                                      "60,00000|P1|30/06/2024",
                                      "||||||TOTAL|25,00000|40,00000|60,00000||",
                                      "|||||||||||",
                                      "FAM2||||||||||FAMILIA DOIS|",
                                      "|P2|01|Custo Padrão|30/06/2024|1,000|MAP|30,00000|60,00000|"
                                      "90,00000|P2|30/06/2024",
                                      "||||||TOTAL|30,00000|60,00000|90,00000||",
                                  })));
    EXPECT_DOUBLE_EQ(stored("P", "P1", "001", 1), 25.0);

    answerPrint();
    click(w->cmdImprimir);
    EXPECT_TRUE(matches(QStringLiteral("range_calculation_print.txt")));
}

TEST_F(CalculationWindowsTest, ARangeWithoutProductsSaysThatNothingWasCalculated) {
    auto* w = open<frmMovQvCor>();
    choose(w->txtTipoOrcInicial, 1);
    typeInto(w->txtProdutoInicial, "Q");
    typeInto(w->txtDataOrc, "30062024");
    dialogs->expectMessage(MsgAnswer::Ok, "Nada foi calculado");
    click(w->cmdCalcular);
    EXPECT_EQ(dialogs->messages().size(), 1u);
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->cmdCalcular->isEnabled());
    // Ranges the wrong way round.
    dialogs->clear();
    typeInto(w->txtProdutoFinal, "A");
    dialogs->expectMessage(
        MsgAnswer::Ok, "Código do Item inicial deverá ser menor que o final. Verifique e corrija");
    click(w->cmdCalcular);
    EXPECT_EQ(QApplication::focusWidget(), w->txtProdutoInicial);
}

// A range whose products all drop out because of a value that is no value (the origin,
// the released revision or the family NULL) names each, with its column and row, in the
// one box that says nothing was calculated; mended, the same button stores them.
TEST_F(CalculationWindowsTest, ARangeLeftEmptyByAValueThatIsNoValueNamesIt) {
    struct Case {
        const char* column;
        const char* spoil;  // ? the item
        const char* mend;
    };
    const Case cases[] = {
        {"ENGAITDT.AITDT_PROCEDENCIA",
         "UPDATE ENGAITDT SET AITDT_PROCEDENCIA = NULL WHERE AITDT_COD_ITEM = ?",
         "UPDATE ENGAITDT SET AITDT_PROCEDENCIA = 'F' WHERE AITDT_COD_ITEM = ?"},
        {"ENGAITDT.AITDT_RV_LIB",
         "UPDATE ENGAITDT SET AITDT_RV_LIB = NULL WHERE AITDT_COD_ITEM = ?",
         "UPDATE ENGAITDT SET AITDT_RV_LIB = '01' WHERE AITDT_COD_ITEM = ?"},
        {"ENGAITCD.AITCD_COMMC_CODE",
         "UPDATE ENGAITCD SET AITCD_COMMC_CODE = NULL WHERE AITCD_COD_ITEM = ?",
         "UPDATE ENGAITCD SET AITCD_COMMC_CODE = 'FAM2      ' WHERE AITCD_COD_ITEM = ?"},
    };
    auto* w = open<frmMovQvCor>();
    choose(w->txtTipoOrcInicial, 1);
    typeInto(w->txtProdutoInicial, "P2");
    typeInto(w->txtProdutoFinal, "P2");
    typeInto(w->txtDataOrc, "30062024");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        db().execute(QStringLiteral("DELETE FROM ORCAORCA WHERE AORCA_COD_ITEM = ?"),
                     {padTo("P2", 16)});
        db().execute(QLatin1String(c.spoil), {padTo("P2", 16)});
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, "Nada foi calculado");
        click(w->cmdCalcular);
        ASSERT_EQ(dialogs->messages().size(), 1u);
        EXPECT_TRUE(dialogs->messages()[0].text.endsWith(
            QStringLiteral("\nValor nulo na coluna %1 do item P2").arg(QLatin1String(c.column))))
            << dialogs->messages()[0].text.toStdString();
        EXPECT_FALSE(w->grdconsulta->isVisible());
        EXPECT_DOUBLE_EQ(stored("P", "P2", "001", 1), -1.0);
        db().execute(QLatin1String(c.mend), {padTo("P2", 16)});
        dialogs->clear();
        click(w->cmdCalcular);
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'\n').toStdString();
        EXPECT_DOUBLE_EQ(stored("P", "P2", "001", 1), 30.0);
    }
}

TEST_F(CalculationWindowsTest, TheRunsIssuesAreListedAtTheEnd) {
    // P2 is its own component: a cycle stops it, P1 is stored.
    line("P2", "P2", 1);
    auto* w = open<frmMovQvCor>();
    choose(w->txtTipoOrcInicial, 1);
    typeInto(w->txtDataOrc, "30062024");
    click(w->cmdCalcular);
    ASSERT_EQ(viewerTexts.size(), 1);
    EXPECT_TRUE(viewerTexts[0].startsWith("Estrutura cíclica: 1 produto\n\nP2 - "))
        << viewerTexts[0].toStdString();
    EXPECT_DOUBLE_EQ(stored("P", "P1", "001", 1), 20.0);
    EXPECT_DOUBLE_EQ(stored("P", "P2", "001", 1), -1.0);
}

// P2's line typed in G of C2, kept in KG, whose G to KG factor is NULL: the range run
// lists P2 with the column and the two units, stores nothing of it and stores P1; the
// one-item run of P2 lists it too and stores nothing.
TEST_F(CalculationWindowsTest, AProductWhoseLineHasNoUnitFactorIsListedAndTheOthersStored) {
    item("C2", "C");
    line("P2", "C2", 0.5);
    budget("P", "C2", "20240101", "002", 1, 4, 0, 0);
    typedInGrams("C2");
    db().execute(
        QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = NULL WHERE AFCNV_UM_ORIGEM = 'G   '"));
    const QString listed = QStringLiteral(
        "P2 - Número inválido: Valor nulo na coluna GRLAFCNV.AFCNV_FATOR do fator "
        "de conversão de G para KG");
    {
        auto* w = open<frmMovQvCor>();
        choose(w->txtTipoOrcInicial, 1);
        typeInto(w->txtDataOrc, "30062024");
        click(w->cmdCalcular);
        ASSERT_EQ(viewerTexts.size(), 1);
        EXPECT_TRUE(viewerTexts[0].contains(listed)) << viewerTexts[0].toStdString();
        EXPECT_DOUBLE_EQ(stored("P", "P1", "001", 1), 20.0);
        EXPECT_DOUBLE_EQ(stored("P", "P2", "001", 1), -1.0);
        EXPECT_DOUBLE_EQ(stored("P", "P2", "002", 1), -1.0);
    }
    window.reset();
    viewerTexts.clear();
    auto* w = open<frmMovQvCoU>();
    choose(w->txtTipoOrcInicial, 1);
    typeInto(w->txtCodigoItem, "P2");
    typeInto(w->txtRevisao, "01");
    typeInto(w->txtDataOrc, "300624");
    typeInto(w->txtQuantidade, "1");
    click(w->cmdCalcular);
    ASSERT_EQ(viewerTexts.size(), 1);
    EXPECT_TRUE(viewerTexts[0].contains(listed)) << viewerTexts[0].toStdString();
    EXPECT_DOUBLE_EQ(stored("P", "P2", "001", 1), -1.0);
}

// The run's list of occurrences closed with Enter, as the user reads and leaves it: the
// keys are on "Calcular" again, and Enter runs it again (its list shown once more); in
// the range window and in the item window, of a run that ends and of one that stops.
// While the list is open the window that ran waits on it.
TEST_F(CalculationWindowsTest, AfterTheListOfOccurrencesEnterRunsAgain) {
    // P2 is its own component: a cycle stops it.
    line("P2", "P2", 1);
    calculation::setRunIssuesShower({});
    struct Case {
        const char* what;
        std::function<CalculationWindow*()> open;
        bool stops;
    };
    const Case cases[] = {
        {"the range, a product stopped",
         [this] {
             auto* w = open<frmMovQvCor>();
             choose(w->txtTipoOrcInicial, 1);
             typeInto(w->txtDataOrc, "30062024");
             return w;
         },
         false},
        {"the item, a product stopped",
         [this] {
             auto* w = open<frmMovQvCoU>();
             choose(w->txtTipoOrcInicial, 1);
             typeInto(w->txtCodigoItem, "P2");
             typeInto(w->txtRevisao, "01");
             typeInto(w->txtDataOrc, "30062024");
             return w;
         },
         false},
        {"the range, the run stopped by a lock",
         [this] {
             auto* w = open<frmMovQvCor>();
             choose(w->txtTipoOrcInicial, 1);
             typeInto(w->txtDataOrc, "30062024");
             return w;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalculationWindow* w = c.open();
        std::unique_ptr<platform::Database> other;
        if (c.stops) {
            // Another workstation holds P1's budget, stored by the runs before.
            db().setLockTimeout(200);
            other = fresh->connect();
            other->begin();
            other->execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_QTD_ORCADA = 1 WHERE "
                                          "AORCA_COD_ITEM = ?"),
                           {padTo("P1", 16)});
            dialogs->acceptAllMessages();
        }
        int lists = 0;
        // The list shown, its keys on "Voltar": Enter there closes it.
        const auto closeTheList = [&lists, w] {
            QCoreApplication::processEvents();
            auto* list = testsupport::visibleTopLevel<RunIssuesWindow>();
            ASSERT_NE(list, nullptr);
            EXPECT_FALSE(w->isEnabled());
            ++lists;
            QWidget* keys = QApplication::focusWidget();
            ASSERT_NE(keys, nullptr);
            EXPECT_EQ(keys->objectName(), "cmdFim");
            EXPECT_TRUE(list->isAncestorOf(keys));
            QTest::keyClick(keys, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(testsupport::visibleTopLevel<RunIssuesWindow>(), nullptr);
        };
        click(w->cmdCalcular);
        closeTheList();
        EXPECT_EQ(lists, 1);
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), w->cmdCalcular)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                            : QStringLiteral("nothing"))
                   .toStdString();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w,
                        Qt::Key_Return);
        closeTheList();
        EXPECT_EQ(lists, 2);
        if (other) other->rollback();
        dialogs->acceptAllMessages(false);
        dialogs->clear();
        window.reset();
    }
}

// The list of a run's occurrences reads at any size: a count of the products each kind
// names on top, then each occurrence on a line of its own, those of a kind together; it
// prints with the run's type and date in its heading, each text under its column, and
// exports as any result does.
TEST_F(CalculationWindowsTest, TheListOfOccurrencesCountsEachKindAndPrintsAndExports) {
    calculation::setRunIssuesShower({});
    // C1 has no standard cost at the date: P1 and P2 name it; P1's sheet has a sub-centre
    // without a rate.
    db().execute(QStringLiteral("DELETE FROM ORCAORCA"));
    sheet("P1", "S9", 1, 1, 0);
    auto* w = open<frmMovQvCor>();
    choose(w->txtTipoOrcInicial, 1);
    typeInto(w->txtDataOrc, "30062024");
    click(w->cmdCalcular);
    QCoreApplication::processEvents();
    auto* list = testsupport::visibleTopLevel<RunIssuesWindow>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->caption(), "Ocorrências do cálculo");
    const QString noCost = QStringLiteral(
        "Nenhum custo padrão na tabela ORCAORCA do item %1, componente C1, na data 30/06/2024: o "
        "material custa zero. Cadastre o custo em 2.1.1 Custos orçados por Item, campos Tipo "
        "(Custo Padrão), Código do Item C1 e Data Orçamento");
    const QString noRate = QStringLiteral(
        "Nenhuma taxa na tabela ORCATAXA do item P1, subcentro S9, na data 30/06/2024: as "
        "operações nesse subcentro custam zero. Cadastre a taxa em 2.1.3 Taxas de Custo Orçado por "
        "Subcentro, campos Subcentro, Data Inicial e Data Final");
    // An issue's text goes on under it on rows of its own, without kind or product: read
    // as one row.
    const auto joinedRows = [](const std::vector<QStringList>& cells, const QString& between) {
        QStringList rows;
        for (const QStringList& row : cells) {
            if (!rows.isEmpty() && row.size() == 3 && row[0].isEmpty() && row[1].isEmpty() &&
                !row[2].isEmpty()) {
                rows.back() += u' ' + row[2];
                continue;
            }
            rows << row.join(between);
        }
        return rows;
    };
    std::vector<QStringList> cells;
    for (int r = 0; r < list->grdconsulta->rows(); ++r) {
        QStringList row;
        for (int c = 0; c < list->grdconsulta->cols(); ++c)
            row << list->grdconsulta->textMatrix(r, c);
        cells.push_back(row);
    }
    const QStringList rows = joinedRows(cells, QStringLiteral("|"));
    // Each row of the list reads whole in a line of 64 characters.
    for (const QStringList& row : cells)
        EXPECT_LE(row.value(2).size(), 64) << row.value(2).toStdString();
    EXPECT_EQ(
        rows,
        (QStringList{
            "Ocorrência|Produto|Descrição", "Componente sem custo: 2 produtos||",
            "Subcentro sem taxa: 1 produto||", "||", "Componente sem custo|P1|" + noCost.arg("P1"),
            "Componente sem custo|P2|" + noCost.arg("P2"), "Subcentro sem taxa|P1|" + noRate}));
    EXPECT_TRUE(list->grdconsulta->cellFontBold(1, 0));
    EXPECT_FALSE(list->grdconsulta->cellFontBold(4, 0));

    answerPrint();
    click(list->cmdImprimir);
    EXPECT_EQ(printJobs, 1);
    EXPECT_TRUE(matches(QStringLiteral("run_issues_print.txt")));

    const QString file = QDir(tmp.path()).filePath(QStringLiteral("ocorrencias.csv"));
    common::frmTabExpGrid* exporting = testsupport::openExport(list->cmdGeraArq);
    ASSERT_NE(exporting, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        testsupport::exportFile(exporting, *dialogs, file, {QString(), true, QStringLiteral(";")}));
    std::vector<QStringList> fileCells;
    for (const QString& line : testsupport::fileLines(file)) fileCells.push_back(line.split(u';'));
    EXPECT_EQ(
        joinedRows(fileCells, QStringLiteral(";")),
        (QStringList{
            "Ocorrência;Produto;Descrição", "Componente sem custo: 2 produtos;;",
            "Subcentro sem taxa: 1 produto;;", ";;", "Componente sem custo;P1;" + noCost.arg("P1"),
            "Componente sem custo;P2;" + noCost.arg("P2"), "Subcentro sem taxa;P1;" + noRate}));
    exporting->CloseForm();
    list->CloseForm();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isEnabled());
}

// An item in two sales families of the range is one product: calculated once (its
// issue told once) and shown under each of its families.
TEST_F(CalculationWindowsTest, AnItemInTwoSalesFamiliesIsCalculatedOnceAndShownUnderEach) {
    for (const auto& [code, name] : {std::pair{"V1", "VENDAS UM"}, std::pair{"V22", "VENDAS DOIS"}})
        insert("GRLAFAVE", {"AFAVE_CODIGO", "AFAVE_DESCRICAO"}, {padTo(code, 10), name});
    for (const auto& [item, family] :
         {std::pair{"P1", "V1"}, std::pair{"P1", "V22"}, std::pair{"P2", "V22"}})
        insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"},
               {padTo(item, 16), padTo(family, 10)});
    auto* w = open<frmMovQvCor>();
    testsupport::tick(w->optVendas);
    choose(w->txtTipoOrcInicial, 1);
    typeInto(w->txtDataOrc, "30062024");
    click(w->cmdCalcular);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_TRUE(viewerTexts.isEmpty()) << viewerTexts.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(stored("P", "P1", "001", 1), 20.0);
    EXPECT_DOUBLE_EQ(stored("P", "P2", "001", 3), 90.0);
    EXPECT_EQ(db().read(QStringLiteral("SELECT COUNT(*) FROM ORCAORCA WHERE AORCA_TIPO = 'P' "
                                       "AND AORCA_COD_ITEM = ?"),
                        {padTo("P1", 16)})
                  .value(0, 0)
                  .toInt(),
              1);
    const QString p1 = QStringLiteral(
        "|P1|01|Custo Padrão|30/06/2024|1,000|TOTAL|20,00000|40,00000|60,00000|P1|30/06/2024");
    EXPECT_EQ(joined(gridRows()),
              joined({"V1||||||||||VENDAS UM|", p1, "V22||||||||||VENDAS DOIS|", p1,
                      "|P2|01|Custo Padrão|30/06/2024|1,000|TOTAL|30,00000|60,00000|90,00000|"
                      "P2|30/06/2024"}));

    // The products the run selects, by the in-memory inputs and by the statement: P1 once.
    RangeSelection ranges;
    ranges.salesFamily = true;
    CalculationRequest request;
    request.budgetType = QStringLiteral("P");
    request.budgetDate = QDate(2024, 6, 30);
    request.quantity = 1.0;
    request.sources = {true, true};
    const CostSettings settings = LoadCostSettings(db(), QStringLiteral("01"));
    EXPECT_EQ(RunRange(db(), settings, common::ctx().dbKind, request, ranges).productsSelected, 2);
    StatementInputs statements(db(), QStringLiteral("01"), settings.unit, common::ctx().dbKind);
    EXPECT_EQ(statements.selectProducts(ranges, request.sources).size(), 2u);

    // P2 in both families and its own component: its cycle is told once.
    insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"}, {padTo("P2", 16), padTo("V1", 10)});
    line("P2", "P2", 1);
    click(w->cmdCalcular);
    ASSERT_EQ(viewerTexts.size(), 1);
    EXPECT_EQ(viewerTexts[0].count(QStringLiteral("P2 - ")), 1) << viewerTexts[0].toStdString();
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(CalculationWindowsTest, ALockStopsTheRunWithItsMessageAndShowsWhatWasStored) {
    budget("P", "P2", "20240630", "001", 1, 7, 7, 7);
    auto* w = open<frmMovQvCor>();
    choose(w->txtTipoOrcInicial, 1);
    typeInto(w->txtDataOrc, "30062024");
    // Another workstation holds P2's stored row.
    db().setLockTimeout(200);
    auto other = fresh->connect();
    other->begin();
    other->execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_QTD_ORCADA = 1 WHERE "
                                  "AORCA_COD_ITEM = ?"),
                   {padTo("P2", 16)});
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Impossível gravar dados, Registro está bloqueado por outro usuário");
    click(w->cmdCalcular);
    other->rollback();
    EXPECT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    ASSERT_EQ(viewerTexts.size(), 1);
    // (SQLite locks the whole file, so there P1 stops already.)
    EXPECT_TRUE(viewerTexts[0].contains(" - Cálculo interrompido: Impossível gravar dados"))
        << viewerTexts[0].toStdString();
    EXPECT_DOUBLE_EQ(stored("P", "P2", "001", 1), 7.0);
    // What is stored is shown: P2 as it was before.
    const QStringList rows = gridRows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows.last().startsWith("|P2|01|")) << joined(rows);
    EXPECT_TRUE(rows.last().contains("|TOTAL|7,00000|")) << joined(rows);
    EXPECT_TRUE(w->cmdCalcular->isEnabled());
}

// The database runs out of space in the middle of a range run (room for two more
// budget rows): the run stops at the product whose budget no longer fits, names it
// and says that the products before it stay stored. Where the server then fails the
// read of what is stored as well, that is one more line of the run's list, never a
// box in its place.
TEST_F(CalculationWindowsTest, AFullDiskStopsTheRunAtTheProductNamedAndTellsWhatStaysStored) {
    const bool pg = testsupport::onPostgres();
    moreProductsOfBothFamilies();
    const int room =
        db().read(QStringLiteral("SELECT COUNT(*) FROM ORCAORCA")).value(0, 0).toInt() + 2;
    if (pg) {
        // The server's answer to a row its files cannot grow for; counted, so that the
        // read of what is stored fails afterwards as a server out of space fails it.
        db().execute(QStringLiteral("CREATE SEQUENCE custo_refused_writes"));
        db().execute(
            QStringLiteral(
                "CREATE FUNCTION custo_disk_full() RETURNS trigger AS $$ BEGIN "
                "IF (SELECT COUNT(*) FROM ORCAORCA) >= %1 THEN "
                "PERFORM nextval('custo_refused_writes'); "
                "RAISE EXCEPTION USING ERRCODE = 'disk_full', MESSAGE = 'could not extend file "
                "\"base/16384/16402\": No space left on device'; "
                "END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                .arg(room));
        db().execute(
            QStringLiteral("CREATE TRIGGER custo_disk_full BEFORE INSERT ON ORCAORCA FOR EACH ROW "
                           "EXECUTE FUNCTION custo_disk_full()"));
    } else {
        db().execute(QStringLiteral("CREATE TRIGGER custo_disk_full BEFORE INSERT ON ORCAORCA "
                                    "WHEN (SELECT COUNT(*) FROM ORCAORCA) >= %1 "
                                    "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                         .arg(room));
    }
    const QString stop = QStringLiteral(
        "P2 - Cálculo interrompido: O banco de dados não tem mais espaço para gravar (disco "
        "cheio); o cálculo parou neste produto: ficaram gravados os orçamentos de P1 e P10, "
        "não os de P2 e P333. Libere espaço e tente de novo.");
    struct Case {
        const char* what;
        bool readFails;  // the server fails the read of what is stored too
    };
    const Case cases[] = {{"the write", false}, {"the write and the read after it", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.readFails && !pg) continue;  // SQLite reads without room to write
        // The budgets of the case before are gone, and so is its count of refusals.
        db().execute(QStringLiteral("DELETE FROM ORCAORCA WHERE AORCA_COD_ITEM <> ?"),
                     {padTo("C1", 16)});
        if (pg) db().read(QStringLiteral("SELECT setval('custo_refused_writes', 1, false)"));
        if (c.readFails) {
            // The components' names are read only to show what is stored.
            db().execute(QStringLiteral("ALTER TABLE GRLACMPC RENAME TO custo_components"));
            db().execute(QStringLiteral(
                "CREATE FUNCTION custo_room_left() RETURNS boolean AS $$ BEGIN "
                "IF (SELECT is_called FROM custo_refused_writes) THEN "
                "RAISE EXCEPTION USING ERRCODE = 'XX000', MESSAGE = 'could not write init file'; "
                "END IF; RETURN true; END $$ LANGUAGE plpgsql"));
            db().execute(
                QStringLiteral("CREATE VIEW GRLACMPC AS SELECT * FROM custo_components "
                               "WHERE custo_room_left()"));
        }
        auto* w = open<frmMovQvCor>();
        choose(w->txtTipoOrcInicial, 1);
        typeInto(w->txtDataOrc, "30062024");
        viewerTexts.clear();
        dialogs->clear();
        click(w->cmdCalcular);
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join('\n').toStdString();
        ASSERT_EQ(viewerTexts.size(), 1);
        const QStringList lines = listed();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines[0].toStdString(), stop.toStdString());
        EXPECT_FALSE(viewerTexts[0].contains("nada dela ficou gravado")) << joined(lines);
        if (c.readFails) {
            EXPECT_EQ(joined(lines.mid(1)),
                      "Orçamentos gravados não mostrados: O banco de dados não tem mais espaço "
                      "para gravar (disco cheio). Libere espaço e tente de novo.");
            EXPECT_FALSE(w->grdconsulta->isVisible());
        } else {
            EXPECT_EQ(lines.size(), 1) << joined(lines);
            const QStringList rows = gridRows();
            EXPECT_TRUE(rows.join(u'\n').contains("|P10|01|")) << joined(rows);
            EXPECT_FALSE(rows.join(u'\n').contains("|P2|")) << joined(rows);
        }
        EXPECT_TRUE(w->cmdCalcular->isEnabled());
        // The products before P2 stay stored; P2 and P333 store nothing.
        EXPECT_DOUBLE_EQ(stored("P", "P1", "001", 1), 20.0);
        EXPECT_DOUBLE_EQ(stored("P", "P10", "001", 1), 70.0);
        EXPECT_DOUBLE_EQ(stored("P", "P2", "001", 1), -1.0);
        EXPECT_DOUBLE_EQ(stored("P", "P333", "001", 1), -1.0);
        window.reset();
    }
}

// A range run whose products contain others of the range, as the suite's assemblies
// do (A0n holds the sub-assembly B0n, which comes after every A as a product of its
// own), stops on a full disk at A04: the list names what the user will find stored, in
// the order of the codes, as ranges: A01 to A03 and the sub-assemblies they stored, B01
// to B03; not A04 to A06 nor B04 to B06. So does the table.
TEST_F(CalculationWindowsTest, AStoppedRunNamesTheProductsStoredAndNotAsRangesOfCodes) {
    QStringList assemblies, subAssemblies;
    for (int n = 1; n <= 6; ++n) {
        const QString a = QStringLiteral("A%1").arg(n, 2, 10, QChar(u'0'));
        const QString b = QStringLiteral("B%1").arg(n, 2, 10, QChar(u'0'));
        for (const QString& code : {a, b}) {
            item(code, "F");
            insert("ENGAIREV", {"AIREV_COD_ITEM", "AIREV_REV_ITEM", "AIREV_DATA_REVISAO"},
                   {padTo(code, 16), "01", "20240101"});
        }
        line(a, b, 2);
        line(a, "C1", 1);
        line(b, "C1", 3);
        assemblies << a;
        subAssemblies << b;
    }
    db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_UNID_MEDIDA = 'PC'"));
    db().execute(QStringLiteral("UPDATE ADMAPEST SET APEST_LT_ECONOMICO = 5"));
    // No room left for A04's budget.
    const QString refused = padTo("A04", 16);
    if (testsupport::onPostgres()) {
        db().execute(QStringLiteral(
            "CREATE FUNCTION custo_disk_full() RETURNS trigger AS $$ BEGIN "
            "RAISE EXCEPTION USING ERRCODE = 'disk_full', MESSAGE = 'could not extend file "
            "\"base/16384/16402\": No space left on device'; END $$ LANGUAGE plpgsql"));
        db().execute(QStringLiteral("CREATE TRIGGER custo_disk_full BEFORE INSERT OR UPDATE ON "
                                    "ORCAORCA FOR EACH ROW WHEN (NEW.AORCA_COD_ITEM = '%1') "
                                    "EXECUTE FUNCTION custo_disk_full()")
                         .arg(refused));
    } else {
        for (const char* when : {"INSERT", "UPDATE"})
            db().execute(QStringLiteral("CREATE TRIGGER custo_disk_full_%1 BEFORE %1 ON ORCAORCA "
                                        "WHEN NEW.AORCA_COD_ITEM = '%2' BEGIN SELECT "
                                        "RAISE(ABORT, 'database or disk is full'); END")
                             .arg(QLatin1String(when), refused));
    }
    auto* w = open<frmMovQvCor>();
    choose(w->txtTipoOrcInicial, 1);
    typeInto(w->txtProdutoInicial, "A");
    typeInto(w->txtProdutoFinal, "BZ");
    typeInto(w->txtDataOrc, "30062024");
    click(w->cmdCalcular);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    ASSERT_EQ(viewerTexts.size(), 1);
    EXPECT_EQ(listed().value(0).toStdString(),
              "A04 - Cálculo interrompido: O banco de dados não tem mais espaço para gravar "
              "(disco cheio); o cálculo parou neste produto: ficaram gravados os orçamentos de "
              "A01 a A03 e B01 a B03, não os de A04 a A06 e B04 a B06. Libere espaço e tente de "
              "novo.");
    for (int n = 0; n < 6; ++n) {
        const bool kept = n < 3;
        for (const QString& code : {assemblies[n], subAssemblies[n]})
            EXPECT_EQ(stored("P", code, "001", 1) >= 0.0, kept) << code.toStdString();
    }
}

// A range run stops on a full disk at P2 after the products before it were stored, and
// the server then crashes (it ends every session of the database) as the run reads back
// what it stored: no box says that nothing of it was kept. The run's own list names the
// product where it stopped and that the products before it stay stored, and tells that
// what is stored could not be shown, the connection lost; they are stored indeed.
TEST_F(CalculationWindowsTest, AConnectionLostAfterTheRunStoredIsToldByTheRunsOwnList) {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "a database server";
    moreProductsOfBothFamilies();
    const int before =
        db().read(QStringLiteral("SELECT COUNT(*) FROM ORCAORCA")).value(0, 0).toInt();
    db().execute(
        QStringLiteral("CREATE FUNCTION custo_disk_full() RETURNS trigger AS $$ BEGIN "
                       "IF (SELECT COUNT(*) FROM ORCAORCA) >= %1 THEN "
                       "RAISE EXCEPTION USING ERRCODE = 'disk_full', MESSAGE = 'could not extend "
                       "file \"base/16384/16402\": No space left on device'; "
                       "END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
            .arg(before + 2));
    db().execute(
        QStringLiteral("CREATE TRIGGER custo_disk_full BEFORE INSERT ON ORCAORCA FOR EACH ROW "
                       "EXECUTE FUNCTION custo_disk_full()"));
    // The components' names are read only to show what is stored: once the run has
    // stored, that read brings the server down.
    db().execute(QStringLiteral("ALTER TABLE GRLACMPC RENAME TO custo_components"));
    db().execute(QStringLiteral("CREATE FUNCTION custo_server_crash() RETURNS boolean AS $$ BEGIN "
                                "IF (SELECT COUNT(*) FROM ORCAORCA) > %1 THEN "
                                "PERFORM pg_terminate_backend(pid) FROM pg_stat_activity "
                                " WHERE datname = current_database() AND pid <> pg_backend_pid(); "
                                "PERFORM pg_terminate_backend(pg_backend_pid()); "
                                "PERFORM pg_sleep(5); "
                                "END IF; RETURN true; END $$ LANGUAGE plpgsql")
                     .arg(before));
    db().execute(
        QStringLiteral("CREATE VIEW GRLACMPC AS SELECT * FROM custo_components "
                       "WHERE custo_server_crash()"));
    auto* w = open<frmMovQvCor>();
    choose(w->txtTipoOrcInicial, 1);
    typeInto(w->txtDataOrc, "30062024");
    viewerTexts.clear();
    dialogs->clear();
    click(w->cmdCalcular);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    ASSERT_EQ(viewerTexts.size(), 1);
    const QStringList lines = listed();
    EXPECT_FALSE(viewerTexts[0].contains("nada dela ficou gravado")) << joined(lines);
    ASSERT_GE(lines.size(), 2) << joined(lines);
    EXPECT_EQ(lines[0].toStdString(),
              "P2 - Cálculo interrompido: O banco de dados não tem mais espaço para gravar (disco "
              "cheio); o cálculo parou neste produto: ficaram gravados os orçamentos de P1 e P10, "
              "não os de P2 e P333. Libere espaço e tente de novo.");
    EXPECT_TRUE(
        lines[1].startsWith("Orçamentos gravados não mostrados: A conexão com o servidor "
                            "de banco de dados foi perdida. Saia do programa e entre de "
                            "novo."))
        << joined(lines);
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_TRUE(w->cmdCalcular->isEnabled());
    // What stayed, read as the user will once he has entered again.
    window.reset();
    common::session().setDatabase(fresh->connect());
    EXPECT_DOUBLE_EQ(stored("P", "P1", "001", 1), 20.0);
    EXPECT_DOUBLE_EQ(stored("P", "P10", "001", 1), 70.0);
    EXPECT_DOUBLE_EQ(stored("P", "P2", "001", 1), -1.0);
    EXPECT_DOUBLE_EQ(stored("P", "P333", "001", 1), -1.0);
}

// The right to the range calculation (22), withdrawn at another workstation while its
// window is open: the run stores nothing, says why in a box and in its list, and the
// budgets stored before stay as they were.
TEST_F(CalculationWindowsTest, AWithdrawnRightStopsTheRunBeforeItStoresAnything) {
    budget("P", "P2", "20240630", "001", 1, 7, 7, 7);
    auto* w = open<frmMovQvCor>();
    choose(w->txtTipoOrcInicial, 1);
    typeInto(w->txtDataOrc, "30062024");
    auto admin = fresh->connect();
    for (const char* function : {"2", "21"})
        admin->execute(
            QStringLiteral("INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, FUNCAO) "
                           "VALUES (?, ?, ?)"),
            {QStringLiteral("01"), padTo("ADMIN", 15), padTo(QString::fromLatin1(function), 8)});
    const int before =
        db().read(QStringLiteral("SELECT COUNT(*) FROM ORCAORCA")).value(0, 0).toInt();
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Você não possui mais autorização para esta função nesta empresa.");
    click(w->cmdCalcular);
    EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join('\n').toStdString();
    ASSERT_EQ(viewerTexts.size(), 1);
    EXPECT_TRUE(viewerTexts[0].contains("Cálculo interrompido: Você não possui mais autorização"))
        << viewerTexts[0].toStdString();
    EXPECT_EQ(db().read(QStringLiteral("SELECT COUNT(*) FROM ORCAORCA")).value(0, 0).toInt(),
              before);
    EXPECT_DOUBLE_EQ(stored("P", "P2", "001", 1), 7.0);
}

// ----- Readjustment

class ReadjustmentTest : public CalculationWindowsTest {
  protected:
    void SetUp() override {
        CalculationWindowsTest::SetUp();
        insert("GRLAFAVE", {"AFAVE_CODIGO", "AFAVE_DESCRICAO"}, {padTo("V1", 10), "VENDAS UM"});
        insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"},
               {padTo("P1", 16), padTo("V1", 10)});
        budget("M", "P1", "20240101", "001", 2, 200, 200, 200);
        budget("M", "P1", "20240101", "002", 2, 0, 50, 100);
    }
};

TEST_F(ReadjustmentTest, TenPercentTurns200Into220InTheTickedCurrenciesOnlyAndOnlyOnce) {
    auto* w = open<frmMovQvRItem>();
    EXPECT_EQ(w->chkMoeda[1]->text(), "US$");
    EXPECT_FALSE(w->cmdCalcular->isEnabled());
    // The percentage is required before any query.
    dialogs->expectMessage(MsgAnswer::Ok, "Percentual inválido, verifique e corrija");
    click(w->cmdConsultar);
    dialogs->expectMessage(MsgAnswer::Ok, "Percentual de redução");
    typeInto(w->txtPercReaj, "-100");
    EXPECT_EQ(dialogs->messages().back().text.toStdString(),
              "Percentual de redução não pode exceder o valor, verifique e corrija");
    dialogs->clear();
    typeInto(w->txtPercReaj, "10");
    EXPECT_EQ(w->txtPercReaj->text(), "10,000000");
    click(w->chkMoeda[1]);  // US$ not readjusted
    click(w->cmdConsultar);
    EXPECT_EQ(
        joined(gridRows()),
        joined(QStringList({"V1||||||||||VENDAS UM|",
                            "|P1|01|Custo Médio|01/01/2024|2,000|MAP|200,00000||200,00000|P1|",
                            "||||||MOD|0,00000||100,00000||"})));
    EXPECT_EQ(w->grdconsulta->colWidth(8), 0);
    ASSERT_TRUE(w->cmdCalcular->isEnabled());

    dialogs->expectMessage(MsgAnswer::Ok, "2 registro(s) reajustado(s).");
    click(w->cmdCalcular);
    EXPECT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(stored("M", "P1", "001", 1), 220.0);
    EXPECT_DOUBLE_EQ(stored("M", "P1", "001", 2), 200.0);
    EXPECT_DOUBLE_EQ(stored("M", "P1", "001", 3), 220.0);
    EXPECT_DOUBLE_EQ(stored("M", "P1", "002", 1), 0.0);
    EXPECT_DOUBLE_EQ(stored("M", "P1", "002", 3), 110.0);
    const QString today = common::ServerNow().toString(QStringLiteral("yyyyMMdd"));
    const platform::RowSet stamps = db().read(
        QStringLiteral("SELECT DISTINCT AORCA_DT_ULT_ATUAL FROM ORCAORCA WHERE AORCA_TIPO = 'M'"));
    ASSERT_EQ(stamps.rowCount(), 1);
    EXPECT_EQ(stamps.value(0, 0).toString(), today);
    // The grid shows the new values; a second click does nothing.
    EXPECT_TRUE(gridRows()[1].contains("220,00000")) << gridRows().join('\n').toStdString();
    EXPECT_FALSE(w->cmdCalcular->isEnabled());
    QTest::mouseClick(w->cmdCalcular, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(stored("M", "P1", "001", 1), 220.0);
    EXPECT_EQ(dialogs->messages().size(), 1u);

    // A new query allows another; a field changed afterwards stops it again.
    click(w->cmdConsultar);
    EXPECT_TRUE(w->cmdCalcular->isEnabled());
    w->txtPercReaj->setFocus();
    QTest::keyClicks(w->txtPercReaj, "5");
    EXPECT_FALSE(w->cmdCalcular->isEnabled());

    // The printout follows the ticked currencies; "C&alcular" stays as it was.
    click(w->cmdConsultar);
    answerPrint();
    click(w->cmdImprimir);
    EXPECT_TRUE(w->cmdCalcular->isEnabled());
    EXPECT_TRUE(matches(QStringLiteral("readjustment_print.txt")));

    // "Gera Arq." writes the grid as shown: the unticked currency is left out.
    common::ExportOptions options;
    options.delimited = true;
    options.delimiter = QStringLiteral(";");
    const QStringList lines = common::ExportLines(common::ExportDataOf(w->result()), options);
    EXPECT_TRUE(testsupport::MatchesExpectedFile(QStringLiteral(EXPECTED_DIR),
                                                 QStringLiteral("readjustment_export.csv"),
                                                 lines.join(u'\n') + u'\n'));
}

// A field changed through a look-up is a field changed: the rows shown are no longer
// those the fields select, so "C&alcular" waits for the next query, as after typing.
// An item in two sales families is listed under each and readjusted once.
TEST_F(ReadjustmentTest, AnItemInTwoSalesFamiliesIsListedUnderEachAndReadjustedOnce) {
    insert("GRLAFAVE", {"AFAVE_CODIGO", "AFAVE_DESCRICAO"}, {padTo("V22", 10), "VENDAS DOIS"});
    insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"}, {padTo("P1", 16), padTo("V22", 10)});
    auto* w = open<frmMovQvRItem>();
    typeInto(w->txtPercReaj, "10");
    click(w->cmdConsultar);
    const QString p1 = QStringLiteral("|P1|01|Custo Médio|01/01/2024|2,000|MAP|200,00000|");
    const QStringList rows = gridRows();
    ASSERT_EQ(rows.size(), 7) << joined(rows);
    EXPECT_EQ(rows[0], "V1||||||||||VENDAS UM|");
    EXPECT_TRUE(rows[1].startsWith(p1)) << joined(rows);
    EXPECT_EQ(rows[4], "V22||||||||||VENDAS DOIS|");
    EXPECT_TRUE(rows[5].startsWith(p1)) << joined(rows);
    dialogs->expectMessage(MsgAnswer::Ok, "2 registro(s) reajustado(s).");
    click(w->cmdCalcular);
    EXPECT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(stored("M", "P1", "001", 1), 220.0);
    EXPECT_DOUBLE_EQ(stored("M", "P1", "002", 3), 110.0);
}

TEST_F(ReadjustmentTest, APickFromAnyLookUpStopsTheReadjustmentAsTypingDoes) {
    common::pickers().pickList = [](QWidget*) { return std::optional<QString>(padTo("V1", 10)); };
    common::pickers().itemSearch = [](QWidget*, const std::vector<common::ItemSearchTick>&) {
        return std::optional<QString>(padTo("P1", 16));
    };
    common::pickers().calendar = [](QWidget*, const QDate&) {
        return std::optional<QDate>(QDate(2024, 1, 1));
    };
    auto* w = open<frmMovQvRItem>();
    typeInto(w->txtPercReaj, "10");
    const struct {
        const char* lookUp;
        QLineEdit* field;
        const char* written;
    } cases[] = {
        {"pick list", w->txtFamiliaInicial, "V1"},
        {"item search", w->txtProdutoInicial, "P1"},
        {"calendar", w->txtInicial, "01/01/2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lookUp);
        click(w->cmdConsultar);
        ASSERT_TRUE(w->cmdCalcular->isEnabled());
        c.field->setFocus();
        QTest::keyClick(c.field, Qt::Key_F2);
        EXPECT_EQ(c.field->text().trimmed(), c.written);
        EXPECT_FALSE(w->cmdCalcular->isEnabled());
    }
    // Nothing was readjusted on the way.
    EXPECT_DOUBLE_EQ(stored("M", "P1", "001", 1), 200.0);
}

TEST_F(ReadjustmentTest, AReadjustmentThatFailsChangesNothing) {
    // The second row's update is refused by the database.
    if (testsupport::onPostgres()) {
        db().execute(QStringLiteral(
            "CREATE FUNCTION fail_write() RETURNS trigger AS $$ BEGIN IF "
            "NEW.AORCA_COMPONENTE = '002' THEN RAISE EXCEPTION 'falha simulada'; END IF; "
            "RETURN NEW; END $$ LANGUAGE plpgsql"));
        db().execute(
            QStringLiteral("CREATE TRIGGER fail_write BEFORE UPDATE ON ORCAORCA FOR "
                           "EACH ROW EXECUTE FUNCTION fail_write()"));
    } else {
        db().execute(
            QStringLiteral("CREATE TRIGGER fail_write BEFORE UPDATE ON ORCAORCA WHEN "
                           "NEW.AORCA_COMPONENTE = '002' BEGIN SELECT RAISE(ABORT, "
                           "'falha simulada'); END"));
    }
    auto* w = open<frmMovQvRItem>();
    typeInto(w->txtPercReaj, "10");
    click(w->cmdConsultar);
    ASSERT_TRUE(w->cmdCalcular->isEnabled());
    dialogs->expectMessage(MsgAnswer::Ok, "falha simulada");
    click(w->cmdCalcular);
    EXPECT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(stored("M", "P1", "001", 1), 200.0);
    EXPECT_EQ(db().read(QStringLiteral("SELECT AORCA_DT_ULT_ATUAL FROM ORCAORCA WHERE "
                                       "AORCA_TIPO = 'M' AND AORCA_COMPONENTE = '001'"))
                  .value(0, 0)
                  .toString(),
              "20240101");
    // The window stays usable.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->cmdConsultar->isEnabled());
}

// A new value the table cannot hold refuses the whole readjustment before anything
// is written, on every database alike: the first row would fit, the last would not.
// A percentage typed on a half of its sixth decimal rounds as the decimal typed, half
// away from zero (7,1234565 is just below the half in binary): the box shows it so and
// the readjustment applies what the box shows.
TEST_F(ReadjustmentTest, ATypedPercentageOnAHalfRoundsAsItsDecimalAwayFromZero) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    auto* w = open<frmMovQvRItem>();
    for (const Case& c : {Case{"7,1234565", "7,123457"}, Case{"3,1415925", "3,141593"},
                          Case{"1,2345675", "1,234568"}, Case{"3,1415924", "3,141592"}}) {
        SCOPED_TRACE(c.typed);
        typeInto(w->txtPercReaj, QLatin1String(c.typed));
        EXPECT_EQ(w->txtPercReaj->text(), QLatin1String(c.shown));
    }
    budget("M", "P1", "20240101", "003", 2, 100000, 0, 0);
    typeInto(w->txtPercReaj, "7,1234565");
    click(w->cmdConsultar);
    ASSERT_TRUE(w->cmdCalcular->isEnabled());
    dialogs->expectMessage(MsgAnswer::Ok, "3 registro(s) reajustado(s).");
    click(w->cmdCalcular);
    EXPECT_EQ(QString::number(stored("M", "P1", "003", 1), 'f', 5), "107123.45700");
    EXPECT_EQ(QString::number(stored("M", "P1", "001", 1), 'f', 5), "214.24691");
    EXPECT_TRUE(gridRows().join(u'\n').contains("107.123,45700")) << joined(gridRows());
}

TEST_F(ReadjustmentTest, ANewValueTheTableCannotHoldRefusesTheWholeReadjustment) {
    budget("M", "P1", "20240101", "003", 2, 9000000000.0, 0, 0);
    const auto before = db().read(QStringLiteral("SELECT AORCA_COMPONENTE, AORCA_DT_ULT_ATUAL, "
                                                 "AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
                                                 "AORCA_VALOR_UNI_03 FROM ORCAORCA ORDER BY 1"))
                            .rows();
    auto* w = open<frmMovQvRItem>();
    for (const char* percent : {"20", "100000000000"}) {
        SCOPED_TRACE(percent);
        typeInto(w->txtPercReaj, QLatin1String(percent));
        click(w->cmdConsultar);
        ASSERT_TRUE(w->cmdCalcular->isEnabled());
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, "Valor excede o permitido. Verifique e corrija");
        click(w->cmdCalcular);
        EXPECT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_EQ(db().read(QStringLiteral("SELECT AORCA_COMPONENTE, AORCA_DT_ULT_ATUAL, "
                                           "AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
                                           "AORCA_VALOR_UNI_03 FROM ORCAORCA ORDER BY 1"))
                      .rows(),
                  before);
        EXPECT_EQ(QApplication::focusWidget(), w->txtPercReaj);
    }
    // Within the limit the same rows are readjusted.
    typeInto(w->txtPercReaj, "10");
    click(w->cmdConsultar);
    dialogs->clear();
    dialogs->expectMessage(MsgAnswer::Ok, "3 registro(s) reajustado(s).");
    click(w->cmdCalcular);
    EXPECT_DOUBLE_EQ(stored("M", "P1", "003", 1), 9900000000.0);
}

// A stored value that is no number (NaN on PostgreSQL, an infinity on SQLite) is named
// by item and column, never shown nor readjusted: its budget is left out of the grid,
// the others are readjusted; one that turns into none after the query refuses the
// readjustment in those words, and nothing is written.
TEST_F(ReadjustmentTest, AValueThatIsNoNumberIsNamedAndNeverReadjusted) {
    budget("P", "P1", "20240101", "001", 2, 300, 300, 300);
    const QString bad = invalidNumberSql();
    const QString shown = db().isSqlite() ? QStringLiteral("Infinito") : QStringLiteral("NaN");
    const auto spoil = [&](const char* type, const char* component) {
        db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_02 = ") + bad +
                         QStringLiteral(" WHERE AORCA_TIPO = ? AND AORCA_COMPONENTE = ?"),
                     {QString::fromLatin1(type), QString::fromLatin1(component)});
    };
    const auto named = [&](const char* component) {
        return QStringLiteral("Número inválido (") + shown +
               QStringLiteral(") na coluna ORCAORCA.AORCA_VALOR_UNI_02 do item P1, componente ") +
               QString::fromLatin1(component);
    };
    spoil("M", "002");
    auto* w = open<frmMovQvRItem>();
    typeInto(w->txtPercReaj, "10");
    dialogs->expectMessage(MsgAnswer::Ok, named("002"));
    click(w->cmdConsultar);
    EXPECT_EQ(joined(gridRows()),
              joined(QStringList({"V1||||||||||VENDAS UM|",
                                  "|P1|01|Custo Padrão|01/01/2024|2,000|MAP|300,00000|300,00000|"
                                  "300,00000|P1|"})));
    ASSERT_TRUE(w->cmdCalcular->isEnabled());
    dialogs->expectMessage(MsgAnswer::Ok, "1 registro(s) reajustado(s).");
    dialogs->expectMessage(MsgAnswer::Ok, named("002"));  // the rows shown again
    click(w->cmdCalcular);
    EXPECT_DOUBLE_EQ(stored("P", "P1", "001", 2), 330.0);
    EXPECT_DOUBLE_EQ(stored("M", "P1", "001", 2), 200.0);

    // Spoilt between the query and the readjustment.
    dialogs->expectMessage(MsgAnswer::Ok, named("002"));
    click(w->cmdConsultar);
    ASSERT_TRUE(w->cmdCalcular->isEnabled());
    spoil("P", "001");
    dialogs->expectMessage(MsgAnswer::Ok, named("001"));
    click(w->cmdCalcular);
    EXPECT_DOUBLE_EQ(stored("P", "P1", "001", 1), 330.0);
    EXPECT_EQ(QApplication::focusWidget(), w->txtPercReaj);
    EXPECT_TRUE(dialogs->allAnswered());
}

// A stored value NULL between the query and the readjustment is no value to readjust:
// the readjustment is refused naming it, and nothing is written (the NULL stays NULL).
TEST_F(ReadjustmentTest, AValueNullAfterTheQueryRefusesTheReadjustmentNamed) {
    auto* w = open<frmMovQvRItem>();
    typeInto(w->txtPercReaj, "10");
    click(w->cmdConsultar);
    ASSERT_TRUE(w->cmdCalcular->isEnabled());
    db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_02 = NULL "
                                "WHERE AORCA_TIPO = 'M' AND AORCA_COMPONENTE = ?"),
                 {QStringLiteral("002")});
    dialogs->expectMessage(
        MsgAnswer::Ok,
        "Valor nulo na coluna ORCAORCA.AORCA_VALOR_UNI_02 do item P1, componente 002");
    click(w->cmdCalcular);
    EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(stored("M", "P1", "001", 1), 200.0);
    EXPECT_TRUE(db().read(QStringLiteral("SELECT AORCA_VALOR_UNI_02 FROM ORCAORCA "
                                         "WHERE AORCA_TIPO = 'M' AND AORCA_COMPONENTE = ?"),
                          {QStringLiteral("002")})
                    .value(0, 0)
                    .isNull());
}

// A grid too small for the selection reads the lines it can show and one more: the rows
// shown are those of a full read, and a cut selection is never readjusted. A number that
// is none in a budget the cut splits still leaves that budget out whole.
TEST_F(ReadjustmentTest, AGridThatCannotHoldEveryLineReadsOnlyWhatItShowsAndReadjustsNothing) {
    insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"}, {padTo("P2", 16), padTo("V1", 10)});
    insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"}, {padTo("C1", 16), padTo("V1", 10)});
    // C1, first in the grid: an average cost of four lines beside its standard cost.
    for (const char* component : {"001", "002", "003", "004"})
        budget("M", "C1", "20240101", QString::fromLatin1(component), 4, 9, 1, 0);
    budget("M", "P2", "20240101", "001", 3, 100, 10, 1);
    budget("M", "P2", "20240101", "002", 3, 7, 0, 0);
    budget("P", "P2", "20240101", "001", 3, 50, 5, 0);
    const QString bad = invalidNumberSql();
    const QString named =
        QStringLiteral(
            "Número inválido (%1) na coluna ORCAORCA.AORCA_VALOR_UNI_02 do item C1, "
            "componente 004")
            .arg(db().isSqlite() ? QStringLiteral("Infinito") : QStringLiteral("NaN"));
    auto* w = open<frmMovQvRItem>();
    typeInto(w->txtPercReaj, "10");
    dialogs->acceptAllMessages();
    const int columns = w->result().cols();
    struct Case {
        bool spoilt;  // C1's last average-cost line stored with no number
        std::vector<int> fits;
    };
    // Cut inside C1's budgets (its average cost split from its line with no number),
    // on the blank rows between items, inside P1 and inside P2.
    for (const Case& c :
         {Case{false, {1, 2, 3, 5, 6, 7, 8, 10, 12}}, Case{true, {1, 2, 3, 4, 6, 8}}}) {
        SCOPED_TRACE(c.spoilt);
        if (c.spoilt)
            db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_02 = ") + bad +
                             QStringLiteral(" WHERE AORCA_TIPO = 'M' AND AORCA_COD_ITEM = ? AND "
                                            "AORCA_COMPONENTE = '004'"),
                         {padTo("C1", 16)});
        const QStringList issues = c.spoilt ? QStringList{named} : QStringList();
        w->grdconsulta->setCapacity(common::DefaultResultCapacity);
        dialogs->clear();
        click(w->cmdConsultar);
        const QStringList all = gridRows();
        ASSERT_GT(all.size(), c.fits.back()) << joined(all);
        // The budget left out is named in the message that lists what was left out.
        const auto toldIssues = [&](const QStringList& told) {
            EXPECT_EQ(told.size(), issues.size()) << joined(told);
            for (const QString& issue : issues)
                EXPECT_TRUE(told.join(u'\n').contains(issue)) << joined(told);
        };
        toldIssues(dialogs->messageTexts());
        EXPECT_TRUE(w->cmdCalcular->isEnabled());
        for (const int fit : c.fits) {
            SCOPED_TRACE(fit);
            w->grdconsulta->setCapacity((1 + fit) * columns);
            dialogs->clear();
            platform::testHooks::traceStatements(db(), true);
            click(w->cmdConsultar);
            const QStringList sent =
                platform::testHooks::statementTrace(db()).filter(QStringLiteral("PROCEDENCIA"));
            platform::testHooks::traceStatements(db(), false);
            EXPECT_EQ(joined(gridRows()), joined(all.mid(0, fit)));
            QStringList told = dialogs->messageTexts();
            EXPECT_EQ(told.removeAll(common::InquiryCapacityMessage), 1) << joined(told);
            toldIssues(told);
            EXPECT_FALSE(w->cmdCalcular->isEnabled());
            ASSERT_FALSE(sent.isEmpty());
            EXPECT_TRUE(sent[0].trimmed().endsWith(QStringLiteral("LIMIT ?")))
                << sent[0].toStdString();
        }
    }
    EXPECT_DOUBLE_EQ(stored("M", "P2", "001", 1), 100.0);
}

TEST_F(ReadjustmentTest, TheLatestDateOnlyOrEveryDateAndNothingFound) {
    budget("M", "P1", "20230101", "001", 2, 100, 100, 100);
    auto* w = open<frmMovQvRItem>();
    typeInto(w->txtPercReaj, "-50");
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows().size(), 3) << joined(gridRows());  // 2024 only
    click(w->chkUltData);                                   // every date, queried again at once
    EXPECT_EQ(gridRows().size(), 4) << joined(gridRows());
    dialogs->expectMessage(MsgAnswer::Ok, "3 registro(s) reajustado(s).");
    click(w->cmdCalcular);
    const platform::RowSet rows = db().read(QStringLiteral(
        "SELECT AORCA_VALOR_UNI_01 FROM ORCAORCA WHERE AORCA_TIPO = 'M' AND AORCA_COMPONENTE "
        "= '001' ORDER BY AORCA_DATA"));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_DOUBLE_EQ(rows.value(0, 0).toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(rows.value(1, 0).toDouble(), 100.0);

    // A selection without rows shows "Sem movimento" and nothing to readjust.
    typeInto(w->txtProdutoInicial, "Q");
    click(w->cmdConsultar);
    EXPECT_EQ(w->grdconsulta->textMatrix(1, 2), "Sem movimento");
    EXPECT_FALSE(w->cmdCalcular->isEnabled());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
}

// A line of quantity 0 is readjusted like any other, and its date counts as the latest;
// the cost reports, reading the same selection, leave it out and keep the date before.
TEST_F(ReadjustmentTest, ALineOfQuantityZeroIsReadjustedAndItsDateIsTheLatest) {
    budget("M", "P1", "20240201", "002", 0, 10, 10, 10);
    auto* w = open<frmMovQvRItem>();
    typeInto(w->txtPercReaj, "10");
    click(w->cmdConsultar);
    const QString rows = gridRows().join(u'\n');
    EXPECT_TRUE(rows.contains("01/02/2024|0,000|MOD|10,00000")) << rows.toStdString();
    EXPECT_FALSE(rows.contains("01/01/2024")) << rows.toStdString();
    dialogs->expectMessage(MsgAnswer::Ok, "1 registro(s) reajustado(s).");
    click(w->cmdCalcular);
    const platform::RowSet zero = db().read(
        QStringLiteral("SELECT AORCA_VALOR_UNI_01 FROM ORCAORCA WHERE AORCA_DATA = '20240201'"));
    ASSERT_EQ(zero.rowCount(), 1);
    EXPECT_DOUBLE_EQ(zero.value(0, 0).toDouble(), 11.0);
    EXPECT_DOUBLE_EQ(stored("M", "P1", "001", 1), 200.0);

    BudgetCostFilter costs;
    const std::vector<StoredBudgetLine> costed =
        ReadBudgetCosts(db(), QStringLiteral("01"), calctest::kUnit, costs);
    ASSERT_EQ(costed.size(), 2u);
    for (const StoredBudgetLine& l : costed) EXPECT_EQ(l.date, "20240101");
}

// ----- Printouts without a window

TEST(CalculationReports, AnEmptyGridPrintsNoPageAndAWideAmountIsMarkedNotCut) {
    common::ResultTable table = BudgetDisplayTable({"R$", "US$", "EUR"});
    const common::GridReport report = ItemCalculationReport({}, {"R$", "US$", "EUR"}, &table);
    platform::PrintJob job;
    common::ReportPage page(job);
    page.setFont();
    page.centre();
    page.printRows(table, report);
    EXPECT_TRUE(job.pages().empty() || job.isEmpty());
    EXPECT_EQ(common::AmountIn("1.234,00000", 19), "        1.234,00000");
    EXPECT_EQ(common::AmountIn("12.345.678.901,00000", 19), "12.345.678.901,00000");
}

TEST(CalculationReports, ALongResultBreaksIntoPagesEachWithItsHeading) {
    common::ctx().companyName = QStringLiteral("METALEX INDUSTRIA LTDA");
    common::testHooks::setReportClock([] { return QDateTime(QDate(2024, 7, 1), QTime(9, 30)); });
    std::vector<StoredBudgetLine> lines;
    for (int i = 0; i < 40; ++i)
        for (const char* component : {"MAP", "MOD"}) {
            StoredBudgetLine l;
            l.family = QStringLiteral("FAM%1").arg(i / 10);
            l.familyDescription = QStringLiteral("FAMILIA %1").arg(i / 10);
            l.item = padTo(QStringLiteral("ITEM-%1").arg(i, 3, 10, QChar(u'0')), 16);
            l.revision = "01";
            l.description = l.item.trimmed();
            l.type = "P";
            l.date = "20240630";
            l.lastUpdate = "20240630";
            l.component = component;
            l.quantity = 1;
            l.values = {double(i), 2.5, 1234567.5};
            lines.push_back(l);
        }
    common::ResultTable table = BudgetDisplayTable({"R$", "US$", "EUR"});
    ASSERT_TRUE(FillBudgetLines(table, lines, BudgetLayout::RangeDetailed, {}));
    RangeReportParams p;
    p.typeText = "Custo Padrão";
    p.familyTo = QString(10, u'Z');
    p.itemTo = QString(16, u'Z');
    p.applicationTo = QString(15, u'Z');
    p.quantity = "1,000";
    p.summarised = false;
    const common::GridReport report = RangeCalculationReport(p, {"R$", "US$", "EUR"}, &table);
    platform::PrintSetup setup;
    setup.orientation = platform::Orientation::Landscape;
    platform::PrintJob job;
    job.applySetup(setup);
    common::ReportPage page(job);
    page.setFont();
    page.centre();
    job.setCurrentX(0);
    job.setCurrentY(0);
    page.printRows(table, report);
    common::testHooks::setReportClock({});
    ASSERT_GE(job.pages().size(), 3u);
    QString text;
    for (int i = 0; i < static_cast<int>(job.pages().size()); ++i) {
        text += QStringLiteral("===== %1\n").arg(i + 1);
        for (const QString& line : job.pageLines(i)) text += line + u'\n';
    }
    EXPECT_TRUE(testsupport::MatchesExpectedFile(
        QStringLiteral(EXPECTED_DIR), QStringLiteral("range_calculation_pages.txt"), text));
}

}  // namespace
