// Master plan valued at budgeted cost (frmConQvTOrcMsv) as a user works with it: the
// ranges and contractual dates typed, then the grid with each row at the budget in
// force on its own date, the caption clicks that sort it, the printed pages and the
// export file.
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
#include "reports/master_plan_window.h"
#include "support/window_driver.h"

using platform::MsgAnswer;
using reports::frmConQvTOrcMsv;
using testsupport::click;
using testsupport::clickHeader;
using testsupport::joined;
using testsupport::typeInto;

namespace {

class MasterPlanTest : public reporttest::ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        item("P1", "FA", "MA");
        item("P2", "FA", "MA");
        item("P3", "FB", "MB", "01", "IN");  // inactive
        budget("M", "P1", "01", "20231201", "001", 1, 50, 50, 50);
        budget("M", "P1", "01", "20240101", "001", 2, 20, 4, 2);
        budget("M", "P1", "01", "20240101", "002", 2, 10, 2, 2);
        budget("M", "P1", "01", "20240101", "003", 0, 50, 50, 50);  // no quantity
        budget("M", "P1", "01", "20240901", "001", 1, 99, 99, 99);
        budget("M", "P1", "02", "20240101", "001", 1, 1, 1, 1);  // another revision
        budget("P", "P2", "01", "20240101", "001", 1, 5, 5, 5);  // another type
        budget("M", "P3", "01", "20240501", "001", 1, 7, 1, 1);
        plan("APL1", "1", "P1", "20240115", 10);
        plan("APL1", "2", "P1", "20240115", 5);  // the same day: summed
        plan("APL1", "3", "P1", "20240915", 2);  // later: the later budget
        plan("APL1", "4", "P2", "20240301", 4);
        plan("APL2", "1", "P3", "20231201", 1);  // before any budget of P3
        plan("APL2", "2", "P3", "20240601", -2);
        plan("APL3", "1", "P1", "20240115", 1, "02");  // master plan of another company
    }
    void plan(const QString& application, const QString& line, const QString& product,
              const QString& date, double quantity, const QString& company = "01") {
        insert("VNDAMSET",
               {"AMSET_EMPRESA", "AMSET_UNIDADE", "AMSET_APLICACAO", "AMSET_LINHA", "AMSET_PRODUTO",
                "AMSET_REV", "AMSET_ENTRE_CONT", "AMSET_QTD_ENC"},
               {company, reporttest::kUnit, common::padTo(application, 15), line,
                common::padTo(product, 16), "01", date, quantity});
    }
    // The rows as shown: the first 13 columns.
    QStringList shownRows() const {
        QStringList out;
        for (const QString& r : gridRows(2)) out << r.split(u'|').mid(0, 13).join(u'|');
        return out;
    }
    frmConQvTOrcMsv* w = nullptr;
};

const QStringList AllRows = {
    "APL1|P1|01|15/01/2024|15,000|01/01/2024|225,00|45,00|30,00|15,00|3,00|2,00|Item P1",
    "APL1|P1|01|15/09/2024|2,000|01/09/2024|198,00|198,00|198,00|99,00|99,00|99,00|Item P1",
    "APL1|P2|01|01/03/2024|4,000||0,00|0,00|0,00|0,00|0,00|0,00|Item P2",
    "APL2|P3|01|01/12/2023|1,000||0,00|0,00|0,00|0,00|0,00|0,00|Item P3",
    "APL2|P3|01|01/06/2024|-2,000|01/05/2024|-14,00|-2,00|-2,00|7,00|1,00|1,00|Item P3",
};

TEST_F(MasterPlanTest, EachRowAtTheBudgetInForceOnItsContractualDate) {
    w = open<frmConQvTOrcMsv>();
    EXPECT_TRUE(
        w->caption().startsWith("Plano Mestre valorizado por Custo Orçado - ADMIN (METALEX) - "))
        << w->caption().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->txtAplicacaoInicial);
    EXPECT_EQ(w->hintLabel()->text(),
              "Informe o Código da Aplicação inicial. F2 - Consulta Aplicações no Plano Mestre.");
    EXPECT_EQ(w->txtTipoOrcInicial->currentText(), "Custo Médio");
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(0).mid(0, 2),
              QStringList({"Aplicação|Produto|Rv|Data|Qtd.|Data|Valor em|Valor em|Valor em|"
                           "Vlr.Unit. em|Vlr.Unit. em|Vlr.Unit. em|Descrição|||||||||",
                           "|||Contratual||Orçamento|R$|US$|EUR|R$|US$|EUR||||||||||"}));
    EXPECT_EQ(joined(shownRows()), joined(AllRows));
    EXPECT_EQ(gridRows(2)[2].split(u'|').mid(13).join(u'|'),
              "20240301|4.000|00000000|0.00|0.00|0.00|0.00|0.00|0.00");
    for (int c = 13; c < 22; ++c) EXPECT_EQ(grid()->colWidth(c), 0) << c;
    const QColor magenta(255, 0, 255), red(255, 0, 0);
    EXPECT_EQ(grid()->cellForeColor(4, 1), magenta);
    EXPECT_EQ(grid()->cellForeColor(5, 12), magenta);  // inactive, but without a budget
    EXPECT_EQ(grid()->cellForeColor(6, 1), red);
    EXPECT_EQ(grid()->cellForeColor(6, 12), red);

    EXPECT_TRUE(matchesExpected(QStringLiteral("master_plan.txt"), print()));
    const QStringList file = exported();
    ASSERT_GE(file.size(), 3);
    EXPECT_EQ(fields(file[2]),
              "APL1|P1|01|15/01/2024|15,000|01/01/2024|225,00|45,00|30,00|15,00|3,00|2,00|Item P1");
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// A grid too small for every sum reads the sums it can show and one more.
TEST_F(MasterPlanTest, AGridThatCannotHoldEveryRowReadsOnlyWhatItShows) {
    w = open<frmConQvTOrcMsv>();
    const int columns = w->result().cols();
    // Two caption rows: room for `fit` rows is fit + 1 beyond the kit's one.
    for (const int fit : {1, 2, 4}) {
        SCOPED_TRACE(fit);
        const QStringList sent =
            consultCut(w->cmdConsultar, fit + 1, columns, QStringLiteral("VNDAMSET"),
                       {common::InquiryCapacityMessage});
        EXPECT_EQ(joined(shownRows()), joined(AllRows.mid(0, fit)));
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::InquiryCapacityMessage});
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent[0].trimmed().endsWith(QStringLiteral("LIMIT ?"))) << sent[0].toStdString();
    }
}

TEST_F(MasterPlanTest, ACaptionClickSortsAndOneDirectionFlagServesThemAll) {
    w = open<frmConQvTOrcMsv>();
    click(w->cmdConsultar);
    const auto column = [this](int c) {
        QStringList out;
        for (const QString& r : shownRows()) out << r.split(u'|')[c];
        return out;
    };
    // A number first: ascending.
    clickHeader(grid(), 4);
    EXPECT_EQ(column(4), QStringList({"-2,000", "1,000", "2,000", "4,000", "15,000"}));
    // Then a text: the flag has turned, ascending as well.
    clickHeader(grid(), 1);
    EXPECT_EQ(column(1), QStringList({"P1", "P1", "P2", "P3", "P3"}));
    // The budget date by its key, ascending again; the rows without a budget first.
    clickHeader(grid(), 5);
    EXPECT_EQ(column(5), QStringList({"", "", "01/01/2024", "01/05/2024", "01/09/2024"}));
    // Printing follows the order shown.
    const QString pages = print();
    EXPECT_LT(pages.indexOf("01/03/2024"), pages.indexOf("15/01/2024"));
    // Unticking a currency queries again, in the statement's order.
    click(w->chkMoeda[1]);
    EXPECT_EQ(column(1), QStringList({"P1", "P1", "P2", "P3", "P3"}));
    EXPECT_EQ(column(7), QStringList({"", "", "", "", ""}));
    EXPECT_EQ(grid()->colWidth(7), 0);
    EXPECT_TRUE(matchesExpected(QStringLiteral("master_plan_two_currencies.txt"), print()));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(MasterPlanTest, RangesAndDatesNarrowTheRows) {
    w = open<frmConQvTOrcMsv>();
    typeInto(w->txtAplicacaoInicial, "APL1");
    typeInto(w->txtAplicacaoFinal, "APL1");
    typeInto(w->txtProdutoInicial, "P1");
    typeInto(w->txtProdutoFinal, "P1");
    typeInto(w->txtInicial, "01062024");
    EXPECT_EQ(QApplication::focusWidget(), w->txtFinal);
    click(w->cmdConsultar);
    EXPECT_EQ(shownRows(), QStringList{AllRows[1]});
    EXPECT_TRUE(print().contains("DATA CONTRATUAL A PARTIR DE: 01/06/2024"));

    struct Case {
        QLineEdit* field;
        const char* text;
        const char* message;
        QWidget* focus;
    };
    for (const Case& c : std::vector<Case>{
             {w->txtAplicacaoInicial, "APL9",
              "O Código da Aplicação inicial deverá ser menor ou igual a final. Verifique e "
              "corrija",
              w->txtAplicacaoFinal},
             {w->txtProdutoInicial, "P9",
              "O Código do Produto inicial deverá ser menor que o final. Verifique e corrija",
              w->txtProdutoInicial},
             {w->txtFinal, "01012024", "Data final deve ser maior ou igual a data inicial",
              w->txtFinal},
         }) {
        const QString was = c.field->text();
        c.field->setText(c.text);
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        click(w->cmdConsultar);
        EXPECT_EQ(QApplication::focusWidget(), c.focus) << c.message;
        c.field->setText(was);
    }
    // Nothing in the range: "Sem movimento", nothing to print.
    w->txtInicial->setText("01012030");
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(2).first().split(u'|')[1], "Sem movimento");
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
}

}  // namespace
