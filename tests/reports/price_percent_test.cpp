// Price-formation percentages by sales family (frmConQvTOrcPFam) as a user works with
// it: the ranges typed, the value columns and the last update ticked, then the grid,
// the printed pages and the export file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/services/session.h"
#include "report_fixture.h"
#include "reports/price_percent_report_window.h"
#include "support/window_driver.h"

using platform::MsgAnswer;
using reports::frmConQvTOrcPFam;
using testsupport::click;
using testsupport::joined;
using testsupport::typeInto;

namespace {

class PricePercentTest : public reporttest::ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        insert("GRLATAPR", {"EMPRESA", "UNIDADE", "TABELA_PRECO", "DESC_TAB_PRECO"},
               {"01", reporttest::kUnit, "TB2  ", "Tabela promocional"});
        percent("FA", "TB1", "01", "R$", 18, 0);
        // The one date that differs from percent()'s default of 20240105, so the 10/02/2024
        // checked with the last update can only come from this row.
        percent("FA", "TB1", "02", "R$", 30, 0, "20240210");
        percent("FA", "TB1", "03", "R$", 0, 12.5);
        percent("FA", "TB1", "04", "R$", 5, 0);  // no such index line: not listed
        percent("FA", "TB2", "01", "R$", 20, 0);
        percent("FA", "TB3", "01", "R$", 25, 0);  // no such price table: not listed
        percent("FB", "TB1", "01", "US$", 15, 0);
    }

    frmConQvTOrcPFam* w = nullptr;
    void openWindow() { w = open<frmConQvTOrcPFam>(); }
};

// Nine cells a row. Family, price table and description stand only on the first row of each family
// and table pair, a blank row parts the pairs, and the last two cells, date and user, stay empty
// until the last update is ticked.
const QStringList AllLines = {
    "FA|TB1|Impostos|18,00|R$|0,00|Familia A - Tabela padrao||",
    "||Margem|30,00|R$|0,00|||",
    "||Frete|0,00|R$|12,50|||",
    "||||||||",
    "FA|TB2|Impostos|20,00|R$|0,00|Familia A - Tabela promocional||",
    "||||||||",
    "FB|TB1|Impostos|15,00|US$|0,00|Familia B - Tabela padrao||",
};

TEST_F(PricePercentTest, EachFamilyAndPriceTableWithItsIndexLines) {
    openWindow();
    EXPECT_TRUE(w->caption().startsWith(
        "Percentuais para formar preço por Família de Vendas - ADMIN (METALEX) - "))
        << w->caption().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->txtFamiliaInicial);
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(0).first(),
              "Família de Vendas|Tab. Preços|Índice|Percentual|Moeda|Valor Adicional|Descrição||");
    EXPECT_EQ(joined(gridRows()), joined(AllLines));
    platform::Grid* g = grid();
    // Columns 0, 1 and 6 are the ones filled only on a group's first row, so they are bold in grid
    // row 1 and not in row 2, the Margem line.
    for (int c : {0, 1, 6}) {
        EXPECT_TRUE(g->cellFontBold(1, c)) << c;
        EXPECT_FALSE(g->cellFontBold(2, c)) << c;
    }
    EXPECT_EQ(g->colWidth(7), 0);
    EXPECT_EQ(g->colWidth(8), 0);

    EXPECT_TRUE(matchesExpected(QStringLiteral("price_percents.txt"), print()));
    const QStringList file = exported();
    // The heading and seven rows make eight lines: the blank rows between groups are exported too,
    // while the two zero-width columns are left out, which gives seven fields a line instead of
    // nine.
    ASSERT_EQ(file.size(), 1 + AllLines.size());
    EXPECT_EQ(fields(file[0]),
              "Família de Vendas|Tab. Preços|Índice|Percentual|Moeda|Valor Adicional|Descrição");
    EXPECT_EQ(fields(file[3]), "||Frete|0,00|R$|12,50|");
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(PricePercentTest, TheBoxesChooseColumnsNeverRows) {
    openWindow();
    typeInto(w->txtFamiliaFinal, "FA");
    typeInto(w->txtTabPrecoInicial, "TB1");
    typeInto(w->txtTabPrecoFinal, "TB1");
    EXPECT_EQ(QApplication::focusWidget(), w->txtComponenteInicial);
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows().size(), 3) << joined(gridRows());

    // "Percentual" unticked: queried again, the percentages hidden, the rows the same.
    click(w->chkTipoValor[0]);
    // gridRows() starts below the heading, so index 1 is the Margem row. Its 30,00 is gone, but
    // the currency stays while the added value is still shown.
    EXPECT_EQ(gridRows()[1], "||Margem||R$|0,00|||");
    EXPECT_EQ(grid()->colWidth(3), 0);
    // The last update: its date and, without a caption, its user; a second printed line.
    click(w->chkDataAtual);
    EXPECT_EQ(gridRows()[1], "||Margem||R$|0,00||10/02/2024|ADMIN");
    EXPECT_GT(grid()->colWidth(8), 0);
    EXPECT_TRUE(matchesExpected(QStringLiteral("price_percents_options.txt"), print()));
    // "Valor Adicional" unticked as well.
    click(w->chkTipoValor[1]);
    // With both value columns off the currency cell empties too, yet the row itself remains.
    EXPECT_EQ(gridRows()[1], "||Margem|||||10/02/2024|ADMIN");
    EXPECT_EQ(grid()->colWidth(5), 0);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(PricePercentTest, RangesAreCheckedAndNothingFound) {
    openWindow();
    struct Case {
        QLineEdit* from;
        QLineEdit* to;
        const char* message;
    };
    const std::vector<Case> cases = {
        {w->txtFamiliaInicial, w->txtFamiliaFinal,
         "Família de Vendas inicial deverá ser menor que o final. Verifique e corrija"},
        {w->txtTabPrecoInicial, w->txtTabPrecoFinal,
         "Tabela de Preços inicial deverá ser menor que a final. Verifique e corrija"},
        {w->txtComponenteInicial, w->txtComponenteFinal,
         "Índice de Preço inicial deverá ser menor que o final. Verifique e corrija"},
    };
    for (const Case& c : cases) {
        // The final field's text is kept and put back, and the initial field cleared, so that each
        // pass has one wrong pair and the message can only be about that pair.
        const QString end = c.to->text();
        c.from->setText("Z");
        c.to->setText("A");
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        click(w->cmdConsultar);
        EXPECT_EQ(QApplication::focusWidget(), c.from) << c.message;
        EXPECT_FALSE(grid()->isVisible()) << c.message;
        c.from->clear();
        c.to->setText(end);
    }
    // Equal bounds pass; an index line nobody uses finds nothing.
    w->txtComponenteInicial->setText("03");
    w->txtComponenteFinal->setText("03");
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(), QStringList{"FA|TB1|Frete|0,00|R$|12,50|Familia A - Tabela padrao||"});
    w->txtComponenteInicial->setText("05");
    w->txtComponenteFinal->setText("09");
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(), QStringList{"||Sem movimento||||||"});
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdGeraArq->isEnabled());
}

}  // namespace
