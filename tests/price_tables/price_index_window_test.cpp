// The valued price indices (frmConQvOrcFV) as a user works with it: the ranges and the
// price table typed, a type chosen, currencies ticked; then the grid, the printed pages
// and the export file.
#include "price_tables/price_index_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "common/services/text.h"
#include "price_fixture.h"
#include "support/bounded_reads.h"
#include "support/window_driver.h"

using platform::MsgAnswer;
using price_tables::frmConQvOrcFV;
using testsupport::click;
using testsupport::tick;
using testsupport::typeInto;

namespace {

class PriceIndexWindowTest : public pricetest::PriceFixture {
  protected:
    void SetUp() override {
        PriceFixture::SetUp();
        // P1: unit costs 100 R$, 20 US$ and 10 EUR on 15/01/2024; a later budget in June.
        unitBudget("M", "P1", "01", "20240115", 100, 20, 10);
        unitBudget("M", "P1", "01", "20240620", 200, 40, 20);
        unitBudget("M", "P2", "01", "20240110", 50, 10, 5);
        unitBudget("P", "P2", "01", "20240110", 70, 14, 7);  // another type: not read
        unitBudget("M", "P9", "01", "20240110", 10, 2, 1);   // FB has no index lines in TB1
        w = open<frmConQvOrcFV>();
    }
    void query(const QString& from = {}, const QString& to = {}) {
        typeInto(w->txtTabPreco, "TB1");
        typeInto(w->txtInicial, from);
        typeInto(w->txtFinal, to);
        choose(w->txtTipoOrcInicial, 0);
        click(w->cmdConsultar);
    }
    frmConQvOrcFV* w = nullptr;
};

TEST_F(PriceIndexWindowTest, EachIndexLineAddsToTheUnitCostInEveryTickedCurrency) {
    EXPECT_TRUE(w->caption().startsWith(" Índices de preço valorizados - ADMIN (METALEX) - "))
        << w->caption().toStdString();
    EXPECT_EQ(w->chkMoeda[1]->text(), "US$");
    query("01012024", "31032024");
    EXPECT_EQ(gridRows(0).first(),
              "Família|Produto|Rv|Descrição|Moeda|Índice|Percentual|Vlr. Adicional|Data|Qtd. "
              "Orçada|Cst.Orçado Unit.|Acréscimo|Preço em R$|Cst.Orçado Unit.|Acréscimo|Preço em "
              "US$|Cst.Orçado Unit.|Acréscimo|Preço em EUR");
    // 100 → 110 → 115 → 123 in reais; the 8 reais of freight are 1,60 dollars and 2 euros
    // at the rates of the budget date.
    EXPECT_EQ(gridRows(),
              (QStringList{
                  "FA|P1|01|Item "
                  "P1|R$|Impostos|10,00|0,00|15/01/"
                  "2024|2,000|100,00|10,00|110,00|20,00|2,00|22,00|10,00|1,00|11,00",
                  "||||R$|Margem|5,00|0,00||||5,00|115,00||1,00|23,00||0,50|11,50",
                  "||||R$|Frete|0,00|8,00||||8,00|123,00||1,60|24,60||2,00|13,50",
                  "|||Preço Final|||||||100,00|23,00|123,00|20,00|4,60|24,60|10,00|3,50|13,50",
                  "||||||||||||||||||",
                  "|P2|01|Item "
                  "P2|R$|Impostos|10,00|0,00|10/01/"
                  "2024|2,000|50,00|5,00|55,00|10,00|1,00|11,00|5,00|0,50|5,50",
                  "||||R$|Margem|5,00|0,00||||2,50|57,50||0,50|11,50||0,25|5,75",
                  "||||R$|Frete|0,00|8,00||||8,00|65,50||1,60|13,10||2,00|7,75",
                  "|||Preço Final|||||||50,00|15,50|65,50|10,00|3,10|13,10|5,00|2,75|7,75",
                  "||||||||||||||||||",
              }));
    // The inactive item's code and description in red, on its first row only.
    EXPECT_EQ(grid()->cellForeColor(6, 1), QColor(255, 0, 0));
    EXPECT_EQ(grid()->cellForeColor(6, 3), QColor(255, 0, 0));
    EXPECT_NE(grid()->cellForeColor(1, 1), QColor(255, 0, 0));
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(matchesExpected(QStringLiteral("price_indices.txt"), print()));
    const QStringList file = exported();
    EXPECT_EQ(fields(file.value(4)),
              "|||Preço Final|||||||100,00|23,00|123,00|20,00|4,60|24,60|10,00|3,50|13,50");
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// A price on a half of its last cent rounds as the decimal it is, half away from zero:
// 1,30 plus 5 % is 1,365, just below the half in binary, and its price is 1,37 (the
// increment 0,07 what the price adds to the cost shown), as the generation prices it.
TEST_F(PriceIndexWindowTest, APriceOnAHalfCentRoundsAsItsDecimalAwayFromZero) {
    percent(QStringLiteral("FB"), QStringLiteral("TB1"), QStringLiteral("01"), QStringLiteral("R$"),
            5, 0);
    const std::pair<const char*, double> costs[] = {{"P4", 0.70}, {"P5", 1.30}, {"P6", 1.90}};
    for (const auto& [code, cost] : costs) {
        item(QString::fromLatin1(code), QStringLiteral("FB"), QStringLiteral("MA"));
        budget("M", QString::fromLatin1(code), "01", "20240110", "001", 1, cost, 0, 0);
    }
    query();
    // Each item's final price in reais: cost, increment and price.
    QStringList finals;
    QString item;
    for (const QString& row : gridRows()) {
        const QStringList cells = row.split(u'|');
        if (!cells.value(1).isEmpty()) item = cells.value(1);
        if (cells.value(3) == QStringLiteral("Preço Final"))
            finals << item + u' ' + cells.mid(10, 3).join(u' ');
    }
    EXPECT_EQ(finals.mid(finals.size() - 4),
              QStringList({"P4 0,70 0,04 0,74", "P5 1,30 0,07 1,37", "P6 1,90 0,10 2,00",
                           "P9 10,00 0,50 10,50"}));
}

// Each figure is rounded only as it is shown: a line's increment is its own, not the
// difference of the rounded prices around it. 5,742 for 3 units is 1,914 (shown 1,91);
// 30 % of it adds 0,5742 (shown 0,57) up to 2,4882 (shown 2,49): on the screen, the
// printout and the exported file.
TEST_F(PriceIndexWindowTest, ALinesIncrementIsItsOwnRoundedOnlyAsShown) {
    percent(QStringLiteral("FB"), QStringLiteral("TB1"), QStringLiteral("01"), QStringLiteral("R$"),
            30, 0);
    item(QStringLiteral("P7"), QStringLiteral("FB"), QStringLiteral("MA"));
    budget("M", QStringLiteral("P7"), "01", "20240110", "001", 3, 5.742, 0, 0);
    query();
    const QStringList rows = gridRows();
    const qsizetype first = rows.indexOf(QRegularExpression(QStringLiteral("^[^|]*\\|P7\\|.*")));
    ASSERT_GE(first, 0) << rows.join(u'\n').toStdString();
    EXPECT_EQ(rows.value(first).section(u'|', 10, 12), "1,91|0,57|2,49");
    const QString closing = rows.value(first + 1);
    EXPECT_EQ(closing.section(u'|', 3, 3), "Preço Final");
    EXPECT_EQ(closing.section(u'|', 10, 12), "1,91|0,57|2,49");
    const QString printed = print();
    EXPECT_TRUE(printed.contains(QRegularExpression(QStringLiteral("R\\$ +0,57 +2,49\\n"))))
        << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("0,58"))) << printed.toStdString();
    const QStringList file = exported();
    EXPECT_TRUE(file.filter(QStringLiteral("0,57")).size() >= 2) << file.join(u'\n').toStdString();
    EXPECT_TRUE(file.filter(QStringLiteral("0,58")).isEmpty()) << file.join(u'\n').toStdString();
}

// A grid too small for every item reads the items it can show and one more, five rows
// each here: the items without a budget in the period or of the type are not read at
// all, and the rows shown are those of a whole read.
TEST_F(PriceIndexWindowTest, AGridThatCannotHoldEveryItemReadsOnlyWhatItShows) {
    item(QStringLiteral("P3"), QStringLiteral("FA"), QStringLiteral("MA"));
    item(QStringLiteral("P4"), QStringLiteral("FA"), QStringLiteral("MA"));
    item(QStringLiteral("P5"), QStringLiteral("FA"), QStringLiteral("MA"));
    item(QStringLiteral("P6"), QStringLiteral("FA"), QStringLiteral("MA"));
    unitBudget("M", "P3", "01", "20231201", 30, 6, 3);  // in force before the period
    unitBudget("M", "P4", "01", "20240201", 40, 8, 4);
    unitBudget("P", "P5", "01", "20240201", 50, 10, 5);  // another type
    unitBudget("M", "P6", "01", "20240301", 60, 12, 6);
    query("01012024", "31032024");
    const QStringList all = gridRows();
    ASSERT_EQ(all.size(), 20) << all.join(u'\n').toStdString();
    EXPECT_TRUE(all[15].startsWith("|P6|01|")) << all[15].toStdString();
    const int columns = w->result().cols();
    // Cut on an item's first row, its "Preço Final", its blank row, inside its lines.
    for (const int fit : {1, 4, 5, 6, 7, 10, 12, 16, 19}) {
        SCOPED_TRACE(fit);
        const QStringList sent =
            consultCut(w->cmdConsultar, fit, columns, QStringLiteral("ADFIT_FAM_VENDA"),
                       {common::InquiryCapacityMessage});
        EXPECT_EQ(gridRows(), all.mid(0, fit));
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::InquiryCapacityMessage});
        EXPECT_TRUE(testsupport::EveryReadBounded(sent));
    }
}

// An item in two sales families is valued under each, with each family's index lines.
TEST_F(PriceIndexWindowTest, AnItemInTwoSalesFamiliesIsValuedUnderEachWithItsLines) {
    insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"},
           {common::padTo("P1", 16), common::padTo("FB", 10)});
    percent(QStringLiteral("FB"), QStringLiteral("TB1"), QStringLiteral("01"), QStringLiteral("R$"),
            20, 0);
    query("01012024", "31032024");
    const QStringList rows = gridRows();
    ASSERT_EQ(rows.size(), 16) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows[0].startsWith("FA|P1|01|Item P1|R$|Impostos|10,00|")) << rows[0].toStdString();
    EXPECT_EQ(rows.mid(10),
              (QStringList{
                  "FB|P1|01|Item "
                  "P1|R$|Impostos|20,00|0,00|15/01/"
                  "2024|2,000|100,00|20,00|120,00|20,00|4,00|24,00|10,00|2,00|12,00",
                  "|||Preço Final|||||||100,00|20,00|120,00|20,00|4,00|24,00|10,00|2,00|12,00",
                  "||||||||||||||||||",
                  "|P9|01|Item "
                  "P9|R$|Impostos|20,00|0,00|10/01/"
                  "2024|2,000|10,00|2,00|12,00|2,00|0,40|2,40|1,00|0,20|1,20",
                  "|||Preço Final|||||||10,00|2,00|12,00|2,00|0,40|2,40|1,00|0,20|1,20",
                  "||||||||||||||||||",
              }));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// A budget value that is no number (NaN on PostgreSQL, an infinity on SQLite) leaves
// that currency of the item without values, the other currencies and items valued as
// ever; the message after the query names the item and the column. An index line's
// percentage that is no number does the same for every currency of its family's items.
TEST_F(PriceIndexWindowTest, ANumberReadThatIsNoneLeavesItsCurrencyEmptyAndIsNamed) {
    const QString bad = invalidNumberSql();
    const QString shown = db().isSqlite() ? QStringLiteral("Infinito") : QStringLiteral("NaN");
    db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_02 = ") + bad +
                     QStringLiteral(" WHERE AORCA_COD_ITEM = ? AND AORCA_DATA = '20240115' "
                                    "AND AORCA_COMPONENTE = '001'"),
                 {common::padTo("P1", 16)});
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Número inválido (") + shown +
                               QStringLiteral(") na coluna ORCAORCA.AORCA_VALOR_UNI_02 do item "
                                              "P1, componente 001"));
    query("01012024", "31032024");
    const QStringList rows = gridRows();
    EXPECT_EQ(rows.mid(0, 4),
              (QStringList{
                  "FA|P1|01|Item "
                  "P1|R$|Impostos|10,00|0,00|15/01/2024|2,000|100,00|10,00|110,00||||10,00|1,00|"
                  "11,00",
                  "||||R$|Margem|5,00|0,00||||5,00|115,00|||||0,50|11,50",
                  "||||R$|Frete|0,00|8,00||||8,00|123,00|||||2,00|13,50",
                  "|||Preço Final|||||||100,00|23,00|123,00||||10,00|3,50|13,50",
              }));
    EXPECT_EQ(rows.value(8),
              "|||Preço Final|||||||50,00|15,50|65,50|10,00|3,10|13,10|5,00|2,75|7,75");
    for (const QString& row : rows)
        EXPECT_FALSE(row.contains(
            QRegularExpression("\\b(nan|inf)\\b", QRegularExpression::CaseInsensitiveOption)))
            << row.toStdString();

    db().execute(QStringLiteral("UPDATE PercFamPV SET PERCPRECO = ") + bad +
                 QStringLiteral(" WHERE LINHA = '02'"));
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Número inválido (") + shown +
                               QStringLiteral(") na coluna PercFamPV.PERCPRECO do item P2, "
                                              "índice 02"));
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows().value(8), "|||Preço Final|||||||||||||||");
}

TEST_F(PriceIndexWindowTest, WithoutDatesTheLatestBudgetIsValuedAtItsOwnRates) {
    query();
    const QStringList rows = gridRows();
    EXPECT_TRUE(rows.first().startsWith("FA|P1|01|Item P1|R$|Impostos|10,00|0,00|20/06/2024|"))
        << rows.first().toStdString();
    // In June a dollar is worth 6 reais: the freight is 1,33 dollars.
    EXPECT_EQ(rows.value(2).section(u'|', 13, 15), "|1,33|47,33");
}

TEST_F(PriceIndexWindowTest, UntickingACurrencyQueriesAgainAndItPrintsTheOthers) {
    query("01012024", "31032024");
    tick(w->chkMoeda[0]);
    EXPECT_FALSE(w->chkMoeda[0]->isChecked());
    for (int c = 10; c <= 12; ++c) {
        EXPECT_EQ(grid()->colWidth(c), 0) << c;
        EXPECT_EQ(grid()->textMatrix(0, c), "") << c;
    }
    EXPECT_EQ(grid()->textMatrix(4, 15), "24,60");
    // Currency 1 unticked: the printout shows the dollars and the euros.
    const QString pages = print();
    EXPECT_TRUE(pages.contains("US$")) << pages.toStdString();
    EXPECT_TRUE(pages.contains("24,60"));
    EXPECT_FALSE(pages.contains("123,00"));
    EXPECT_TRUE(matchesExpected(QStringLiteral("price_indices_without_reais.txt"), pages));
}

TEST_F(PriceIndexWindowTest, ThePriceTableMustBeGivenAndHaveIndexLines) {
    dialogs->expectMessage(MsgAnswer::Ok, "Tabela de preços inválida, não pode ser brancos");
    typeInto(w->txtTabPreco, "");
    EXPECT_EQ(QApplication::focusWidget(), w->txtTabPreco);
    insert("GRLATAPR", {"EMPRESA", "UNIDADE", "TABELA_PRECO", "DESC_TAB_PRECO"},
           {"01", pricetest::kUnit, "TB2  ", "Sem indices"});
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Tabela de preços não cadastrada ou não possui índices de preço "
                           "associados. Verifique e corrija");
    typeInto(w->txtTabPreco, "TB2");
    typeInto(w->txtTabPreco, "TB1");
    EXPECT_EQ(QApplication::focusWidget(), w->txtComponenteInicial);
}

TEST_F(PriceIndexWindowTest, NothingReadShowsSemMovimentoAndOffersNoPrintout) {
    typeInto(w->txtProdutoInicial, "X");
    query();
    EXPECT_EQ(gridRows(), QStringList{"Sem movimento||||||||||||||||||"});
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdGeraArq->isEnabled());
}

}  // namespace
