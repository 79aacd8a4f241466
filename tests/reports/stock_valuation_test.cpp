// Stock valued at budgeted cost (frmConQvTOrcEstq) as a user works with it: a
// position date typed, the type and the family kind chosen, then the grid, the grand
// totals, the printed pages and the export file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/services/session.h"
#include "report_fixture.h"
#include "reports/stock_valuation_window.h"
#include "support/bounded_reads.h"
#include "support/window_driver.h"

using platform::MsgAnswer;
using reports::frmConQvTOrcEstq;
using testsupport::click;
using testsupport::joined;
using testsupport::typeInto;

namespace {

class StockValuationTest : public reporttest::ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        item("P1", "FA", "MA");
        item("P2", "FA", "MA");
        item("P3", "FB", "MB", "01", "IN");  // inactive
        item("P4", "FB", "MB");
        // P1: 15 on 30/06/2024; what comes after that day does not count.
        movement("P1", "20240101", 10);
        movement("P1", "20240630", 5);
        movement("P1", "20240701", 100);
        // Its budget in force: the one of 01/01/2024, two components.
        budget("M", "P1", "01", "20240101", "001", 2, 20, 4, 2);
        budget("M", "P1", "01", "20240101", "002", 2, 10, 2, 2);
        budget("M", "P1", "01", "20231201", "001", 1, 99, 99, 99);  // an older one
        budget("M", "P1", "01", "20240901", "001", 1, 99, 99, 99);  // after the date
        budget("M", "P1", "02", "20240101", "001", 1, 99, 99, 99);  // another revision
        budget("M", "P1", "01", "20240101", "003", 0, 50, 50, 50);  // no quantity
        // P2: stock, but a budget of another type only.
        movement("P2", "20240615", 4);
        budget("P", "P2", "01", "20240101", "001", 1, 5, 5, 5);
        // P3, inactive: 2 at 7,00 / 1,00 / 1,00.
        movement("P3", "20240501", 2);
        budget("M", "P3", "01", "20240501", "001", 1, 7, 1, 1);
        // P4: what came in went out.
        movement("P4", "20240201", 3);
        movement("P4", "20240202", -3);
    }

    frmConQvTOrcEstq* w = nullptr;
    void openWindow() {
        w = open<frmConQvTOrcEstq>();
        typeInto(w->txtInicial, "300624");
    }
    QStringList totals() const {
        QStringList out;
        for (QLabel* l : w->lblTotalMoeda) out << l->text();
        return out;
    }
};

const QStringList BySalesFamily = {
    "FA||||||||||||Familia A",
    "|P1|01|PC|15,000|01/01/2024|225,00|45,00|30,00|15,00|3,00|2,00|Item P1",
    "|P2|01|PC|4,000||0,00|0,00|0,00|0,00|0,00|0,00|Item P2",
    "FA||||||225,00|45,00|30,00||||Familia A",
    "||||||||||||",
    "FB||||||||||||Familia B",
    "|P3|01|PC|2,000|01/05/2024|14,00|2,00|2,00|7,00|1,00|1,00|Item P3",
    "FB||||||14,00|2,00|2,00||||Familia B",
    "||||||||||||",
};

TEST_F(StockValuationTest, TheStockOnTheDateAtTheBudgetInForce) {
    openWindow();
    EXPECT_TRUE(w->caption().startsWith("Estoque valorizado por Custo Orçado - ADMIN (METALEX) - "))
        << w->caption().toStdString();
    // The type list starts on "Custo Médio": Enter on it goes on to Consultar.
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
    EXPECT_EQ(w->txtTipoOrcInicial->currentText(), "Custo Médio");
    EXPECT_TRUE(totals().join("").isEmpty());
    QTest::keyClick(w->txtTipoOrcInicial, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->cmdConsultar);
    click(w->cmdConsultar);

    EXPECT_EQ(gridRows(0).mid(0, 2),
              QStringList({"Família|Produto|Rv|U/M|Qtd.|Data|Valor em|Valor em|Valor em|"
                           "Vlr.Unit. em|Vlr.Unit. em|Vlr.Unit. em|Descrição",
                           "|||||Orçamento|R$|US$|EUR|R$|US$|EUR|"}));
    EXPECT_EQ(joined(gridRows(2)), joined(BySalesFamily));
    EXPECT_EQ(totals(), QStringList({"239,00", "47,00", "32,00"}));
    platform::Grid* g = grid();
    const QColor magenta(255, 0, 255), red(255, 0, 0);
    EXPECT_EQ(g->cellForeColor(4, 1), magenta);  // P2: no budget of the type
    EXPECT_EQ(g->cellForeColor(4, 12), magenta);
    EXPECT_EQ(g->cellForeColor(8, 1), red);  // P3: inactive
    EXPECT_EQ(g->cellForeColor(8, 12), red);
    EXPECT_NE(g->cellForeColor(3, 1), red);
    EXPECT_TRUE(g->cellFontBold(2, 0));
    EXPECT_TRUE(g->cellFontBold(5, 6));

    const QString printed = print();
    EXPECT_TRUE(matchesExpected(QStringLiteral("stock.txt"), printed));
    const QStringList file = exported();
    ASSERT_GE(file.size(), 3);
    EXPECT_EQ(fields(file[3]),
              "|P1|01|PC|15,000|01/01/2024|225,00|45,00|30,00|15,00|3,00|2,00|Item P1");
    // The file holds what the printout holds: the rows, then the grand totals it
    // closes with.
    QStringList rows;
    for (const QString& line : file.mid(2)) rows << fields(line);
    EXPECT_EQ(joined(rows), joined(BySalesFamily + QStringList{
                                                       "||||||||||||",
                                                       "|||||TOTAL GERAL|239,00|47,00|32,00||||",
                                                   }));
    const QStringList printedLines = printed.split(u'\n');
    QStringList printedTotals;
    for (int i = 0; i < printedLines.size(); ++i)
        if (printedLines[i].contains("TOTAL GERAL"))
            for (int n = 0; n < 3 && i + n < printedLines.size(); ++n)
                printedTotals << printedLines[i + n].split(u' ', Qt::SkipEmptyParts).last();
    EXPECT_EQ(printedTotals, rows.last().split(u'|').mid(6, 3));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// An item in two sales families is valued under each, each family's total with it,
// but its stock counts once in the grand totals.
// A grid too small for the valuation reads the items it can show and one more; items
// with no stock make no row, so the read grows until the rows fill the grid. The
// grand totals are those of the families shown whole, as a full read shows them.
TEST_F(StockValuationTest, AGridThatCannotHoldEveryRowReadsOnlyWhatItShows) {
    for (const bool negative : {false, true}) {
        SCOPED_TRACE(negative);
        issuesStoredNegative = negative;
        // Six items of family A after P2 whose stock went out again: no rows.
        for (int n = 1; n <= 6; ++n) {
            const QString code = QStringLiteral("Z%1").arg(n) + (negative ? "N" : "");
            item(code, "FA", "MA");
            movement(code, "20240301", 1.5 * n);
            movement(code, "20240302", -1.5 * n);
        }
        openWindow();
        const int columns = w->result().cols();
        const QStringList familyA = {"225,00", "45,00", "30,00"};
        const QStringList none = {"0,00", "0,00", "0,00"};
        // Cut on a heading, an item, the blank row after a family's total, the heading of
        // the family after those items, before the last total.
        for (const int fit : {1, 3, 5, 6, 8}) {
            SCOPED_TRACE(fit);
            const QStringList sent =
                consultCut(w->cmdConsultar, fit + 1, columns, QStringLiteral("ADMATRNS"),
                           {common::InquiryCapacityMessage});
            EXPECT_EQ(joined(gridRows(2)), joined(BySalesFamily.mid(0, fit)));
            EXPECT_EQ(dialogs->messageTexts(), QStringList{common::InquiryCapacityMessage});
            EXPECT_EQ(totals(), fit >= 5 ? familyA : none);
            EXPECT_TRUE(testsupport::EveryReadBounded(sent));
        }
        w->close();
        db().execute(QStringLiteral("DELETE FROM ADMATRNS WHERE ATRNS_COD_ITEM LIKE 'Z%'"));
    }
}

TEST_F(StockValuationTest, AnItemInTwoSalesFamiliesCountsOnceInTheGrandTotals) {
    insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"},
           {common::padTo("P1", 16), common::padTo("FB", 10)});
    openWindow();
    QTest::keyClick(w->txtTipoOrcInicial, Qt::Key_Return);
    click(w->cmdConsultar);
    EXPECT_EQ(joined(gridRows(2)),
              joined({
                  "FA||||||||||||Familia A",
                  "|P1|01|PC|15,000|01/01/2024|225,00|45,00|30,00|15,00|3,00|2,00|Item P1",
                  "|P2|01|PC|4,000||0,00|0,00|0,00|0,00|0,00|0,00|Item P2",
                  "FA||||||225,00|45,00|30,00||||Familia A",
                  "||||||||||||",
                  "FB||||||||||||Familia B",
                  "|P1|01|PC|15,000|01/01/2024|225,00|45,00|30,00|15,00|3,00|2,00|Item P1",
                  "|P3|01|PC|2,000|01/05/2024|14,00|2,00|2,00|7,00|1,00|1,00|Item P3",
                  "FB||||||239,00|47,00|32,00||||Familia B",
                  "||||||||||||",
                  // The family totals add up to more than the grand totals: which item
                  // counts once, on the screen as on the page and in the file.
                  "||||||||||||Itens em mais de uma família, contados uma vez no TOTAL GERAL:",
                  "||||||||||||P1 - Item P1",
              }));
    EXPECT_EQ(totals(), QStringList({"239,00", "47,00", "32,00"}));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_TRUE(matchesExpected(QStringLiteral("stock_two_families.txt"), print()));
    const QStringList file = exported();
    QStringList rows;
    for (const QString& line : file.mid(file.size() - 4)) rows << fields(line);
    EXPECT_EQ(joined(rows),
              joined({"||||||||||||Itens em mais de uma família, contados uma vez no TOTAL GERAL:",
                      "||||||||||||P1 - Item P1", "||||||||||||",
                      "|||||TOTAL GERAL|239,00|47,00|32,00||||"}));
    // Each item in one family: no such rows.
    db().execute(QStringLiteral("DELETE FROM VNDADFIT WHERE ADFIT_COD_ITEM = ? AND "
                                "ADFIT_FAM_VENDA = ?"),
                 {common::padTo("P1", 16), common::padTo("FB", 10)});
    click(w->cmdConsultar);
    EXPECT_EQ(joined(gridRows(2)), joined(BySalesFamily));
}

TEST_F(StockValuationTest, MaterialFamiliesDetailedByComponentOneCurrencyLess) {
    openWindow();
    click(w->cmdConsultar);
    // Shown results follow the options.
    click(w->optMateriais);
    EXPECT_EQ(w->lblFamilia->text(), "Família de Materiais");
    EXPECT_EQ(gridRows(2).first(), "MA||||||||||||Materiais A");
    click(w->chkMoeda[2]);
    click(w->chkDetalhado);
    EXPECT_EQ(joined(gridRows(2).mid(0, 6)),
              joined({"MA||||||||||||Materiais A",
                      "|P1|01|PC|15,000|01/01/2024|225,00|45,00||15,00|3,00||Item P1",
                      "|||||MAP|150,00|30,00||10,00|2,00||", "|||||MOD|75,00|15,00||5,00|1,00||",
                      "||||||||||||", "|P2|01|PC|4,000||0,00|0,00||0,00|0,00||Item P2"}));
    EXPECT_EQ(grid()->colWidth(8), 0);
    EXPECT_EQ(grid()->colWidth(11), 0);
    // Every currency's grand total, the unticked one too.
    EXPECT_EQ(totals(), QStringList({"239,00", "47,00", "32,00"}));
    EXPECT_TRUE(matchesExpected(QStringLiteral("stock_detailed.txt"), print()));

    // The last currency unticked: refused, and the result of the currencies it was read
    // with goes.
    click(w->chkMoeda[1]);
    EXPECT_EQ(gridRows(2)[1], "|P1|01|PC|15,000|01/01/2024|225,00|||15,00|||Item P1");
    dialogs->expectMessage(
        MsgAnswer::Ok,
        QStringLiteral("Pelo menos um tipo de valor deverá ser selecionado. Verifique e corrija"));
    click(w->chkMoeda[0]);
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
}

TEST_F(StockValuationTest, TheDateIsRequiredAndNothingInStock) {
    w = open<frmConQvTOrcEstq>();
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("A data deverá ser informada."));
    click(w->cmdConsultar);
    EXPECT_EQ(QApplication::focusWidget(), w->txtInicial);
    EXPECT_FALSE(grid()->isVisible());
    // Before any movement: nothing read, nothing to print.
    typeInto(w->txtInicial, "01012023");
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(2), QStringList{"|Sem movimento|||||||||||"});
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_EQ(totals(), QStringList({"0,00", "0,00", "0,00"}));
    // Only P4, whose stock is nothing: told, and the result may be printed.
    w->txtProdutoInicial->setText("P4");
    w->txtProdutoFinal->setText("P4");
    w->txtInicial->setText("31122024");
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(2), QStringList{"|Sem movimento|||||||||||"});
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    // Limpar: the totals back to "0", "Custo Médio" chosen.
    click(w->cmdLimpar);
    EXPECT_EQ(totals(), QStringList({"0", "0", "0"}));
    EXPECT_EQ(w->txtTipoOrcInicial->currentText(), "Custo Médio");
}

// Issues stored as the suite stores them (positive, sign '-') and the other way some
// databases hold them (negative): the same stock, the same values.
class StockOfBothStorings : public reporttest::ReportFixture,
                            public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        issuesStoredNegative = GetParam();
        for (const char* code : {"H30", "MOTOR-01", "P4"}) item(code, "FA", "MA");
        // 300 made, 40 issued: 260 at 4,05 / 0,81 / 0,75.
        movement("H30", "20240606", 300);
        movement("H30", "20240612", -40);
        budget("P", "H30", "01", "20240601", "001", 3, 12.15, 2.43, 2.25);
        // 100 made, 40 and 10 issued: 50 at 52,30 / 10,46 / 9,70.
        movement("MOTOR-01", "20240605", 100);
        movement("MOTOR-01", "20240601", -10);
        movement("MOTOR-01", "20240612", -40);
        budget("P", "MOTOR-01", "01", "20240601", "001", 1, 52.3, 10.46, 9.7);
        // Only issued: below zero, not listed.
        movement("P4", "20240612", -240);
        budget("P", "P4", "01", "20240601", "001", 1, 0.15, 0.03, 0.02);
    }
};

TEST_P(StockOfBothStorings, IssuesTakeOffTheStock) {
    auto* w = open<frmConQvTOrcEstq>();
    typeInto(w->txtInicial, "300624");
    w->txtTipoOrcInicial->setFocus();
    QTest::keyClick(w->txtTipoOrcInicial, Qt::Key_Down);
    ASSERT_EQ(w->txtTipoOrcInicial->currentText(), "Custo Padrão");
    QTest::keyClick(w->txtTipoOrcInicial, Qt::Key_Return);
    click(w->cmdConsultar);
    EXPECT_EQ(
        joined(gridRows(2)),
        joined({"FA||||||||||||Familia A",
                "|H30|01|PC|260,000|01/06/2024|1.053,00|210,60|195,00|4,05|0,81|0,75|Item H30",
                "|MOTOR-01|01|PC|50,000|01/06/2024|2.615,00|523,00|485,00|52,30|10,46|9,70|"
                "Item MOTOR-01",
                "FA||||||3.668,00|733,60|680,00||||Familia A", "||||||||||||"}));
    QStringList totals;
    for (QLabel* l : w->lblTotalMoeda) totals << l->text();
    EXPECT_EQ(totals, QStringList({"3.668,00", "733,60", "680,00"}));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Storings, StockOfBothStorings, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "IssuesStoredNegative" : "AsTheSuiteStoresThem";
                         });

}  // namespace
