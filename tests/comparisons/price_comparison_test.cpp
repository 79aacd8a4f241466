// Budgeted cost against the price of a price table (frmConQvOrcPM) as a user works
// with it: the table typed, the type chosen, "Consultar", then what the grid shows and
// what the printer received.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "common/services/session.h"
#include "comparison_fixture.h"
#include "comparisons/price_window.h"
#include "support/bounded_reads.h"
#include "support/window_driver.h"

using comparisons::frmConQvOrcPM;
using platform::MsgAnswer;
using testsupport::click;
using testsupport::joined;
using testsupport::typeInto;

namespace {

class PriceComparisonTest : public comparisontest::ComparisonFixture {
  protected:
    void SetUp() override {
        ComparisonFixture::SetUp();
        // P1: two periods of the table and three budgets of the type.
        item("P1", "FA", "MA");
        price("P1", "20240101", "20240630", "R$   ", 100);
        price("P1", "20240701", "20241231", "R$   ", 200);
        for (const char* date : {"20240315", "20240510", "20240801"})
            budget("M", "P1", "01", date, "001", 1, 60, 10, 10);
        // A budget of another type is never read.
        budget("P", "P1", "01", "20240801", "001", 1, 999, 999, 999);
        // The other cost currencies at par with the real, the base, long before: a real is
        // converted as it stands, and no rate is taken for want of one.
        for (const char* code : {"US$  ", "EUR  "}) exchangeRate(code, "20000101", 1.0);
    }

    void price(const QString& item, const QString& from, const QString& to, const QString& currency,
               double value, const QString& table = "TB1  ") {
        insert(
            "VNDATITM",
            {"ATITM_EMPRESA", "ATITM_UNIDADE", "ATITM_COD_ITEM", "ATITM_TABELA_PRECO",
             "ATITM_DATA_INICIAL", "ATITM_DATA_FIN", "ATITM_MOEDA", "ATITM_VALOR"},
            {"01", reporttest::kUnit, common::padTo(item, 16), table, from, to, currency, value});
    }
    void exchangeRate(const QString& currency, const QString& date, double value) {
        insert("GRLACOTA", {"ACOTA_MOEDA_COTA", "ACOTA_DATA_COTA", "ACOTA_VALOR_COTA"},
               {currency, date, value});
    }

    frmConQvOrcPM* w = nullptr;
    void openWindow() {
        w = open<frmConQvOrcPM>();
        typeInto(w->txtTabPreco, "TB1");
        choose(w->txtTipoOrcInicial, 0);  // Custo Médio
    }
    // Date, price in R$ and item code of each data row.
    QStringList dataRows() const {
        QStringList out;
        for (const QString& row : gridRows(2)) {
            const QStringList c = row.split(u'|');
            if (c[3].isEmpty()) continue;
            out << c[1] + u' ' + c[3] + u' ' + c[6];
        }
        return out;
    }
};

TEST_F(PriceComparisonTest, BudgetsHeldAgainstThePriceOfTheirPeriod) {
    openWindow();
    struct Case {
        const char* name;
        bool latestValidity, latestDate;
        const char *from, *to;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {"defaults", true, true, "", "", {"P1 01/08/2024 200,00"}},
        {"every period", false, true, "", "", {"P1 10/05/2024 100,00", " 01/08/2024 200,00"}},
        {"every period and date",
         false,
         false,
         "",
         "",
         {"P1 15/03/2024 100,00", " 10/05/2024 100,00", " 01/08/2024 200,00"}},
        {"a validity range", true, true, "01012024", "30092024", {"P1 10/05/2024 100,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->chkUltVigencia->setChecked(c.latestValidity);
        w->chkUltData->setChecked(c.latestDate);
        w->txtInicial->setText(c.from);
        w->txtFinal->setText(c.to);
        click(w->cmdConsultar);
        EXPECT_EQ(joined(dataRows()), joined(c.rows));
    }
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// An item in two sales families is compared under each; by material family once.
// A grid too small for every budget reads the prices it can show and one more, and more
// while its rows do not fill it: a price is a row for each budget in its period, and P2,
// without a budget, none. The rows and the message are those of a full read.
TEST_F(PriceComparisonTest, AGridThatCannotHoldEveryBudgetReadsOnlyWhatItShows) {
    item("P2", "FA", "MA");
    price("P2", "20240101", "20241231", "R$   ", 50);
    item("P3", "FA", "MA");
    price("P3", "20240101", "20241231", "R$   ", 70);
    budget("M", "P3", "01", "20240201", "001", 3, 100, 10, 10);
    openWindow();
    // Every period and every budget date in it.
    w->chkUltVigencia->setChecked(false);
    w->chkUltData->setChecked(false);
    click(w->cmdConsultar);
    const QStringList all = gridRows(2);
    ASSERT_GE(all.size(), 6);
    const int columns = w->result().cols();
    for (int fit = 1; fit < all.size(); ++fit) {
        SCOPED_TRACE(fit);
        const QStringList sent =
            consultCut(w->cmdConsultar, fit + 1, columns, QStringLiteral("ORDER BY 1, 3, 8, 9"),
                       {common::InquiryCapacityMessage});
        EXPECT_EQ(gridRows(2).join(u'\n').toStdString(), all.mid(0, fit).join(u'\n').toStdString());
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::InquiryCapacityMessage});
        EXPECT_TRUE(testsupport::EveryReadBounded(sent));
    }
}

TEST_F(PriceComparisonTest, AnItemInTwoSalesFamiliesIsComparedUnderEach) {
    insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"},
           {common::padTo("P1", 16), common::padTo("FB", 10)});
    openWindow();
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(joined(dataRows()), joined({"P1 01/08/2024 200,00", "P1 01/08/2024 200,00"}));
    const QStringList rows = gridRows(2);
    EXPECT_EQ(rows.filter(QRegularExpression(QStringLiteral("^F[AB]\\|"))).size(), 2)
        << joined(rows);
    testsupport::tick(w->optMateriais);
    click(w->cmdConsultar);
    EXPECT_EQ(joined(dataRows()), joined({"P1 01/08/2024 200,00"})) << joined(gridRows(2));
}

TEST_F(PriceComparisonTest, ConvertedPriceMarginsAndRevisions) {
    // P2 is priced in US$: R$ counts as the base (no rate), EUR has its own rate.
    item("P2", "FA", "MA");
    price("P2", "20240101", "20241231", "US$  ", 10);
    exchangeRate("US$  ", "20240101", 5);
    exchangeRate("EUR  ", "20240101", 4);
    budget("M", "P2", "01", "20240601", "001", 2, 120, 16, 25);
    // A budget of a revision that is not the released one is never compared.
    budget("M", "P2", "02", "20240701", "001", 1, 1, 1, 1);
    // A budget of quantity 0 is no budget.
    budget("M", "P2", "01", "20240602", "001", 0, 5, 5, 5);
    openWindow();
    w->txtProdutoInicial->setText("P2");
    w->txtProdutoFinal->setText("P2");
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    const QStringList rows = gridRows(0);
    EXPECT_EQ(rows[0], comparisontest::GridRow({{0, "Família"},
                                                {1, "Produto"},
                                                {2, "Rv"},
                                                {3, "Data"},
                                                {6, "R$"},
                                                {7, "R$"},
                                                {8, "R$"},
                                                {9, "%"},
                                                {10, "US$"},
                                                {11, "US$"},
                                                {12, "US$"},
                                                {13, "%"},
                                                {14, "EUR"},
                                                {15, "EUR"},
                                                {16, "EUR"},
                                                {17, "%"},
                                                {18, "Descrição"}}));
    // R$: 10 x 5 = 50 against 60; US$ unchanged, 10 against 8; EUR 10 x 5 / 4 = 12,50
    // against 12,50.
    EXPECT_EQ(joined(rows.mid(2)), joined({comparisontest::GridRow({{0, "FA"}, {18, "Familia A"}}),
                                           comparisontest::GridRow({{1, "P2"},
                                                                    {2, "01"},
                                                                    {3, "01/06/2024"},
                                                                    {4, "US$"},
                                                                    {5, "10,00"},
                                                                    {6, "50,00"},
                                                                    {7, "60,00"},
                                                                    {8, "-10,00"},
                                                                    {9, "-16,67"},
                                                                    {10, "10,00"},
                                                                    {11, "8,00"},
                                                                    {12, "2,00"},
                                                                    {13, "25,00"},
                                                                    {14, "12,50"},
                                                                    {15, "12,50"},
                                                                    {16, "0,00"},
                                                                    {17, "0,00"},
                                                                    {18, "Item P2"}})}));
    // The negative margin is red, its percentage and a margin of 0 are not.
    const common::ResultRow& data = w->result().row(3);
    ASSERT_NE(data.styleOf(8), nullptr);
    EXPECT_EQ(data.styleOf(8)->foreColor, QColor(255, 0, 0));
    EXPECT_TRUE(data.styleOf(9) == nullptr || !data.styleOf(9)->foreColor.isValid());
    EXPECT_TRUE(data.styleOf(16) == nullptr || !data.styleOf(16)->foreColor.isValid());
    // The price's own currency and value are kept for the printout, not shown.
    EXPECT_EQ(grid()->colWidth(4), 0);
    EXPECT_EQ(grid()->colWidth(5), 0);
    // An unticked currency is left empty and hidden.
    click(w->chkMoeda[1]);
    EXPECT_EQ(gridRows(3)[0].split(u'|')[10], "");
    EXPECT_EQ(grid()->colWidth(10), 0);
    EXPECT_TRUE(matchesExpected(QStringLiteral("price_comparison.txt"), print()));
}

TEST_F(PriceComparisonTest, OverlappingPeriodsAreTwoRecords) {
    // Two periods of P3 hold the same budget date, at the same price.
    item("P3", "FB", "MB");
    price("P3", "20240101", "20241231", "R$   ", 80);
    price("P3", "20240301", "20241231", "R$   ", 80);
    budget("M", "P3", "01", "20240601", "001", 1, 50, 5, 5);
    openWindow();
    w->txtProdutoInicial->setText("P3");
    w->txtProdutoFinal->setText("P3");
    w->chkUltVigencia->setChecked(false);
    click(w->cmdConsultar);
    // Each period compares the budget once: 80 against 50, never against 100.
    QStringList budgets;
    for (const QString& row : gridRows(2))
        if (!row.split(u'|')[3].isEmpty()) budgets << row.split(u'|')[7];
    EXPECT_EQ(budgets, QStringList({"50,00", "50,00"}));
}

// A query made with the keyboard alone: Enter from the price table on through the
// dates and the ranges reaches the type, which a query needs, then "Consultar".
TEST_F(PriceComparisonTest, EnterReachesEveryFieldAQueryNeeds) {
    w = open<frmConQvOrcPM>();
    typeInto(w->txtTabPreco, "TB1");
    typeInto(w->txtInicial, "01012024");
    typeInto(w->txtFinal, "31122024");
    const std::initializer_list<QWidget*> order = {w->txtFamiliaFinal, w->txtProdutoInicial,
                                                   w->txtProdutoFinal, w->txtTipoOrcInicial};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    QTest::keyClick(w->txtTipoOrcInicial, Qt::Key_Down);  // "Custo Médio"
    QTest::keyClick(w->txtTipoOrcInicial, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->cmdConsultar);
    QTest::keyClick(w->cmdConsultar, Qt::Key_Return);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(joined(dataRows()), joined({"P1 01/08/2024 200,00"}));
}

TEST_F(PriceComparisonTest, PriceTableChecks) {
    w = open<frmConQvOrcPM>();
    dialogs->expectMessage(MsgAnswer::Ok, "Tabela de preços inválida, não pode ser brancos");
    testsupport::enterOn(w->txtTabPreco);
    EXPECT_EQ(QApplication::focusWidget(), w->txtTabPreco);
    dialogs->expectMessage(MsgAnswer::Ok, "Tabela de preços não cadastrada. Verifique e corrija");
    typeInto(w->txtTabPreco, "TB9");
    EXPECT_EQ(QApplication::focusWidget(), w->txtTabPreco);
    // A known table goes on to the dates; its type must be chosen before a query.
    typeInto(w->txtTabPreco, "TB1");
    EXPECT_EQ(w->txtTabPreco->text(), "TB1  ");
    EXPECT_EQ(QApplication::focusWidget(), w->txtInicial);
    // Both validity dates given: on to the families; an open end: on to the type.
    typeInto(w->txtInicial, "01012024");
    EXPECT_EQ(QApplication::focusWidget(), w->txtFinal);
    typeInto(w->txtFinal, "31122024");
    EXPECT_EQ(QApplication::focusWidget(), w->txtFamiliaInicial);
    typeInto(w->txtFinal, "");
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
    w->txtInicial->clear();
    dialogs->expectMessage(MsgAnswer::Ok, "Tipo de orçamento inválido, verifique e corrija");
    click(w->cmdConsultar);
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
    // No currency ticked.
    choose(w->txtTipoOrcInicial, 0);
    for (QCheckBox* box : w->chkMoeda) box->setChecked(false);
    dialogs->expectMessage(
        MsgAnswer::Ok, "Pelo menos um tipo de valor deverá ser selecionado. Verifique e corrija");
    click(w->cmdConsultar);
    EXPECT_EQ(dialogs->messages().size(), 4u) << dialogs->messageTexts().join('\n').toStdString();
    // "Limpar" keeps "Ult. Vigência" as it was.
    w->chkUltVigencia->setChecked(false);
    click(w->cmdLimpar);
    EXPECT_FALSE(w->chkUltVigencia->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), w->txtTabPreco);
}

}  // namespace
