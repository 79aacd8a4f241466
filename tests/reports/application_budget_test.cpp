// Budget of one application (frmConQvOrcAP) as a user works with it: the application
// typed, the period and the components, then the grid by product or by component, the
// grand total, the printed pages and the export file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/services/session.h"
#include "report_fixture.h"
#include "reports/application_budget_report_window.h"
#include "support/bounded_reads.h"
#include "support/window_driver.h"

using platform::MsgAnswer;
using reports::frmConQvOrcAP;
using testsupport::click;
using testsupport::joined;
using testsupport::typeInto;

namespace {

class ApplicationBudgetTest : public reporttest::ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        item("P1", "FA", "MA");
        item("P2", "FA", "MA");
        item("P3", "FB", "MB", "01", "IN");  // inactive
        budget("M", "P1", "01", "20240101", "001", 2, 20, 4, 2);
        budget("M", "P1", "01", "20240101", "002", 2, 10, 2, 2);
        budget("M", "P1", "01", "20240101", "003", 0, 50, 50, 50);  // no quantity
        budget("M", "P1", "01", "20240901", "001", 1, 99, 99, 99);  // after the period
        budget("P", "P2", "01", "20240101", "001", 1, 5, 5, 5);     // another type
        budget("M", "P3", "01", "20240501", "001", 1, 7, 1, 1);
        insert("SUPAEMPR", {"AEMPR_TIPO", "AEMPR_CODIGO", "AEMPR_RAZAO_SOCIAL", "AEMPR_NOME_ABREV"},
               {"C", "00001", "Cliente Um Ltda", "CLIENTE UM"});
        insert("GRLAAPLC", {"AAPLC_CODIGO", "AAPLC_DESCRICAO", "AAPLC_TIPO_EMPR", "AAPLC_COD_EMPR"},
               {common::padTo("APL1", 15), "Fornecimento um", "C", "00001"});
        line("APL1", "P1", 10);
        line("APL1", "P2", 3);  // no budget of the type: "000"
        line("APL1", "P3", 0);  // no quantity: no value
    }
    void line(const QString& application, const QString& product, double quantity) {
        insert("ORCAORPR",
               {"AORPR_EMPRESA", "AORPR_UNIDADE", "AORPR_APLICACAO", "AORPR_COD_PRODUTO",
                "AORPR_REV_PRODUTO", "AORPR_DT_ULT_ATUAL", "AORPR_QTD_ORCADA", "AORPR_TIPO",
                "AORPR_DT_ORCAMENTO"},
               {"01", reporttest::kUnit, common::padTo(application, 15), common::padTo(product, 16),
                "01", "20240603", quantity, " ", "00000000"});
    }
    frmConQvOrcAP* w = nullptr;
    void openWithApplication() {
        w = open<frmConQvOrcAP>();
        typeInto(w->txtAplicacao, "APL1");
        EXPECT_EQ(w->lblDescAplicacao->text().trimmed(), "C 00001-Cliente Um Ltda");
        typeInto(w->txtFinal, "300624");
    }
};

TEST_F(ApplicationBudgetTest, EachProductAtItsLatestBudgetInThePeriod) {
    openWithApplication();
    EXPECT_TRUE(w->caption().startsWith("Orçamento da Aplicação - ADMIN (METALEX) - "))
        << w->caption().toStdString();
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(0).first(),
              "Produto|Rv|Qtd. a Orçar|Data||Vlr. Orçado em R$|Vlr. Orçado em US$|"
              "Vlr. Orçado em EUR|Descrição");
    EXPECT_EQ(joined(gridRows()), joined({
                                      "P1|01|10,000|01/01/2024||150,00|30,00|20,00|Item P1",
                                      "P2|01|3,000|30/06/2024||0,00|0,00|0,00|Item P2",
                                      "P3|01|0,000|01/05/2024||0,00|0,00|0,00|Item P3",
                                      "||||||||",
                                      "TOTAL ORÇADO|||||150,00|30,00|20,00|",
                                  }));
    EXPECT_EQ(grid()->colWidth(4), 0);
    EXPECT_EQ(grid()->cellForeColor(2, 0), QColor(255, 0, 255));  // "000": no budget
    EXPECT_EQ(grid()->cellForeColor(3, 8), QColor(255, 0, 0));    // inactive
    EXPECT_TRUE(grid()->cellFontBold(1, 0));
    EXPECT_TRUE(matchesExpected(QStringLiteral("application_budget.txt"), print()));
    const QStringList file = exported();
    ASSERT_GE(file.size(), 2);
    EXPECT_EQ(fields(file[1]), "P1|01|10,000|01/01/2024|150,00|30,00|20,00|Item P1");

    // Without a period, P1's latest budget is the one of September.
    w->txtFinal->clear();
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows().first(), "P1|01|10,000|01/09/2024||990,00|990,00|990,00|Item P1");
    EXPECT_EQ(gridRows()[1], "P2|01|3,000|||0,00|0,00|0,00|Item P2");
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// The application confirmed, the focus is on the type: a date typed there too early
// is not taken as the type's text (the box is a list), and Enter still confirms the
// entry shown and moves on.
// A grid too small for every product reads the lines it can show and one more, and more
// while its rows do not fill it: a product's components make one row, and a product the
// cut splits is not shown with a part of its value. The rows, the grand total only after
// every product, and the message are those of a full read.
TEST_F(ApplicationBudgetTest, AGridThatCannotHoldEveryProductReadsOnlyWhatItShows) {
    item("P4", "FB", "MB");
    for (const char* component : {"001", "002", "003"})
        budget("M", "P4", "01", "20240301", component, 3, 10, 1, 1);
    line("APL1", "P4", 7);
    openWithApplication();
    for (const bool detailed : {false, true}) {
        SCOPED_TRACE(detailed);
        // The box queries a shown result again: at the grid's full size first.
        grid()->setCapacity(common::DefaultResultCapacity);
        dialogs->clear();
        if (detailed != w->chkDetalhado->isChecked()) click(w->chkDetalhado);
        click(w->cmdConsultar);
        const QStringList all = gridRows();
        ASSERT_GE(all.size(), 6);
        EXPECT_TRUE(all.last().startsWith("TOTAL ORÇADO|")) << all.last().toStdString();
        const int columns = w->result().cols();
        for (int fit = 1; fit < all.size(); ++fit) {
            SCOPED_TRACE(fit);
            const QStringList sent =
                consultCut(w->cmdConsultar, fit, columns, QStringLiteral("UNION ALL"),
                           {common::InquiryCapacityMessage});
            EXPECT_EQ(joined(gridRows()), joined(all.mid(0, fit)));
            EXPECT_EQ(dialogs->messageTexts(), QStringList{common::InquiryCapacityMessage});
            EXPECT_TRUE(testsupport::EveryReadBounded(sent));
        }
    }
}

TEST_F(ApplicationBudgetTest, TheTypeBoxTakesNoTypedText) {
    w = open<frmConQvOrcAP>();
    typeInto(w->txtAplicacao, "APL1");
    ASSERT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
    const QString shown = w->txtTipoOrcInicial->currentText();
    ASSERT_EQ(shown, "Custo Médio");
    QTest::keyClicks(w->txtTipoOrcInicial, "01012024");
    EXPECT_EQ(w->txtTipoOrcInicial->currentText(), shown);
    QTest::keyClick(w->txtTipoOrcInicial, Qt::Key_Return);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->txtProdutoInicial);
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(gridRows().first(), "P1|01|10,000|01/09/2024||990,00|990,00|990,00|Item P1");
}

TEST_F(ApplicationBudgetTest, ByComponentWithTheProductTotals) {
    openWithApplication();
    click(w->cmdConsultar);
    click(w->chkMoeda[2]);
    click(w->chkDetalhado);
    EXPECT_EQ(joined(gridRows()), joined({
                                      "P1|01|10,000|01/01/2024|MAP|100,00|20,00||Item P1",
                                      "||||MOD|50,00|10,00||",
                                      "||||TOTAL|150,00|30,00||",
                                      "||||||||",
                                      "P2|01|3,000|30/06/2024||0,00|0,00||Item P2",
                                      "||||TOTAL|0,00|0,00||",
                                      "||||||||",
                                      "P3|01|0,000|01/05/2024|MAP|0,00|0,00||Item P3",
                                      "||||TOTAL|0,00|0,00||",
                                      "||||||||",
                                      "TOTAL ORÇADO|||||150,00|30,00||",
                                  }));
    EXPECT_TRUE(grid()->cellFontBold(3, 4));
    EXPECT_EQ(grid()->colWidth(7), 0);
    EXPECT_TRUE(matchesExpected(QStringLiteral("application_budget_detailed.txt"), print()));
    // One component only.
    w->txtComponenteInicial->setText("002");
    w->txtComponenteFinal->setText("002");
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows().mid(0, 2), QStringList({"P1|01|10,000|01/01/2024|MOD|50,00|10,00||Item P1",
                                                 "||||TOTAL|50,00|10,00||"}));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(ApplicationBudgetTest, TheApplicationIsCheckedFirst) {
    w = open<frmConQvOrcAP>();
    EXPECT_EQ(QApplication::focusWidget(), w->txtAplicacao);
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Aplicação inválida, Aplicação não pode ser brancos"));
    click(w->cmdConsultar);
    EXPECT_EQ(QApplication::focusWidget(), w->txtAplicacao);
    dialogs->expectMessage(
        MsgAnswer::Ok,
        QStringLiteral("Aplicação não possui registro de orçamento. Verifique e corrija"));
    typeInto(w->txtAplicacao, "APL9");
    EXPECT_EQ(QApplication::focusWidget(), w->txtAplicacao);
    EXPECT_FALSE(grid()->isVisible());
    // Enter on a known application goes on to the type, which starts on "Custo Médio".
    w->txtAplicacao->clear();
    typeInto(w->txtAplicacao, "APL1");
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
    EXPECT_EQ(w->txtTipoOrcInicial->currentText(), "Custo Médio");
}

// A piece costs its budget's values over the budget's quantity, fractions kept, however
// the budget row was stored: bound by the program or written as SQL text the way the
// suite's other applications write it (whole numbers then stay whole on SQLite).
TEST_F(ApplicationBudgetTest, APieceCostsItsShareOfTheBudgetedQuantity) {
    item("P4", "FA", "MA");
    item("PECA-5", "FA", "MA");
    item("ITEM-LONGO-16CHR", "FA", "MA");
    budget("M", "P4", "01", "20240101", "001", 3, 100, 200, 1);
    // As the demo's VENT-090: 800 x (6.480/200 + 1.320/200) = 31.200,00.
    for (const char* values : {"'001', '20240603', 200.000, 6480.00000, 1219.71879, 1124.84377",
                               "'002', '20240603', 200.000, 1320.00000, 248.46123, 229.13484"})
        db().execute(QStringLiteral("INSERT INTO ORCAORCA (AORCA_TIPO, AORCA_COD_ITEM, "
                                    "AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
                                    "AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, "
                                    "AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03) "
                                    "VALUES ('M', 'PECA-5          ', '01', '20240603', ") +
                     QLatin1String(values) + u')');
    budget("M", "ITEM-LONGO-16CHR", "01", "20240101", "001", 3, 1, 2, 7);
    insert("GRLAAPLC", {"AAPLC_CODIGO", "AAPLC_DESCRICAO", "AAPLC_TIPO_EMPR", "AAPLC_COD_EMPR"},
           {common::padTo("APL-2", 15), "Fornecimento dois", "C", "00001"});
    line("APL-2", "P4", 10);
    line("APL-2", "PECA-5", 800);
    line("APL-2", "ITEM-LONGO-16CHR", 3);

    w = open<frmConQvOrcAP>();
    typeInto(w->txtAplicacao, "APL-2");
    typeInto(w->txtFinal, "300624");
    click(w->cmdConsultar);
    EXPECT_EQ(joined(gridRows()),
              joined({
                  "ITEM-LONGO-16CHR|01|3,000|01/01/2024||1,00|2,00|7,00|Item ITEM-LONGO-16CHR",
                  "P4|01|10,000|01/01/2024||333,33|666,67|3,33|Item P4",
                  "PECA-5|01|800,000|03/06/2024||31.200,00|5.872,72|5.415,91|Item PECA-5",
                  "||||||||",
                  "TOTAL ORÇADO|||||31.534,33|6.541,39|5.426,25|",
              }));

    // By component, each component's share on its own line.
    click(w->chkDetalhado);
    EXPECT_EQ(
        gridRows().mid(6, 3),
        QStringList({"PECA-5|01|800,000|03/06/2024|MAP|25.920,00|4.878,88|4.499,38|Item PECA-5",
                     "||||MOD|5.280,00|993,84|916,54|", "||||TOTAL|31.200,00|5.872,72|5.415,91|"}));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// The customer named under the application does not move the fields of the row above
// from under the mouse.
TEST_F(ApplicationBudgetTest, TheCustomerNamedLeavesTheFieldsInPlace) {
    w = open<frmConQvOrcAP>();
    QCoreApplication::processEvents();
    const QPoint item = w->txtProdutoInicial->mapTo(w, QPoint(0, 0));
    const QPoint date = w->txtInicial->mapTo(w, QPoint(0, 0));
    const int width = w->txtAplicacao->width();
    typeInto(w->txtAplicacao, "APL1");
    QCoreApplication::processEvents();
    EXPECT_EQ(w->txtProdutoInicial->mapTo(w, QPoint(0, 0)), item);
    EXPECT_EQ(w->txtInicial->mapTo(w, QPoint(0, 0)), date);
    EXPECT_EQ(w->txtAplicacao->width(), width);
    EXPECT_EQ(w->lblDescAplicacao->toolTip().trimmed(), "C 00001-Cliente Um Ltda");
}

}  // namespace
