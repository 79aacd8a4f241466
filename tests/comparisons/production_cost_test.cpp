// Budgeted cost against production or issue cost (frmConQvOrcCs) as a user works with
// it: the operation and the type chosen, "Consultar", then what the grid shows and what
// the printer received.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "comparison_fixture.h"
#include "comparisons/production_cost_window.h"
#include "support/window_driver.h"

using comparisons::frmConQvOrcCs;
using platform::MsgAnswer;
using testsupport::click;
using testsupport::joined;
using testsupport::tick;

namespace {

class ProductionCostTest : public comparisontest::ComparisonFixture {
  protected:
    void SetUp() override {
        ComparisonFixture::SetUp();
        // S1 is sold, P1 and P2 are made; all of family A.
        item("S1", "FA", "MA");
        item("P1", "FA", "MA");
        item("P2", "FA", "MA");
        item("Z1", "FA", "MA");
        budget("M", "S1", "01", "20240601", "001", 1, 10, 2, 1);
        budget("M", "S1", "01", "20240601", "002", 1, 2, 1, 1);
        budget("M", "P1", "01", "20240601", "001", 1, 50, 10, 5);
        budget("M", "P2", "01", "20240601", "001", 1, 20, 4, 2);
        // Z1 has a budget and nothing to compare it with.
        budget("M", "Z1", "01", "20240601", "001", 1, 20, 4, 2);
        // Two invoices on one date (the greater number counts), one after the budget.
        issueInvoice("0000000101", "S1", "20240510", 2, {{0, {16, 4, 2}}, {1, {2, 2, 2}}});
        issueInvoice("0000000102", "S1", "20240510", 4, {{0, {48, 8, 4}}, {1, {8, 4, 4}}});
        issueInvoice("0000000103", "S1", "20240701", 1, {{0, {99, 9, 9}}});
        // P1: a finished order, and a later one closed but not finished (never read).
        productionOrder("0000000010", "P1", "01", "20240501", "20240502", 10,
                        {{0, {400, 80, 40}}, {2, {50, 10, 5}}});
        productionOrder("0000000011", "P1", "01", "20240520", "00000000", 10, {{0, {900, 90, 90}}});
        // P2: only an order closed and not finished: listed with no actual cost.
        productionOrder("0000000020", "P2", "01", "20240515", "00000000", 5, {{0, {100, 1, 1}}});
    }

    frmConQvOrcCs* w = nullptr;
    void openWindow() { w = open<frmConQvOrcCs>(); }
    using Cells = std::initializer_list<std::pair<int, QString>>;
    static QString row(Cells cells) { return comparisontest::GridRow(cells); }
};

const QString FamilyA = comparisontest::GridRow({{0, "FA"}, {18, "Familia A"}});
const QString BlankRow = comparisontest::GridRow({});

TEST_F(ProductionCostTest, IssueCostFromTheLatestInvoiceBeforeEachBudget) {
    openWindow();
    // A fresh window asks for the type first.
    dialogs->expectMessage(MsgAnswer::Ok, "Tipo de orçamento inválido, verifique e corrija");
    click(w->cmdConsultar);
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
    // "de Saída" and "de Vendas" were chosen before the type was checked.
    EXPECT_TRUE(w->optSaida->isChecked());
    EXPECT_TRUE(w->optVendas->isChecked());
    choose(w->txtTipoOrcInicial, 0);  // Custo Médio
    EXPECT_EQ(QApplication::focusWidget(), w->optVendas);
    w->chkMoeda[1]->setChecked(false);
    w->chkMoeda[2]->setChecked(false);
    click(w->cmdConsultar);
    EXPECT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    const QStringList captions = gridRows(0).mid(0, 2);
    EXPECT_EQ(captions[0], row({{0, "Família"},
                                {1, "Produto"},
                                {2, "Rv"},
                                {3, "Data Orc."},
                                {4, "Data Saída"},
                                {6, "R$"},
                                {7, "R$"},
                                {8, "R$"},
                                {9, "%"},
                                {18, "Descrição"}}));
    EXPECT_EQ(captions[1],
              row({{6, "Custo Orçado"}, {7, "Custo Saída"}, {8, "Margem"}, {9, "Margem"}}));
    // Invoice 102 of 10/05: MAP 12 and MOD 2 a unit.
    const QStringList issue = {
        FamilyA,
        row({{1, "S1"},
             {2, "01"},
             {3, "01/06/2024"},
             {4, "10/05/2024"},
             {6, "12,00"},
             {7, "14,00"},
             {8, "2,00"},
             {9, "16,67"},
             {18, "Item S1"}}),
    };
    EXPECT_EQ(joined(gridRows(2)), joined(issue));

    // Detailed: each component against its element.
    click(w->chkDetalhado);
    EXPECT_EQ(joined(gridRows(2)),
              joined({FamilyA,
                      row({{1, "S1"},
                           {2, "01"},
                           {3, "01/06/2024"},
                           {4, "10/05/2024"},
                           {5, "MAP"},
                           {6, "10,00"},
                           {7, "12,00"},
                           {8, "2,00"},
                           {9, "20,00"},
                           {18, "Item S1"}}),
                      row({{5, "MOD"}, {6, "2,00"}, {7, "2,00"}, {8, "0,00"}, {9, "0,00"}}),
                      row({{5, "TOTAL"}, {6, "12,00"}, {7, "14,00"}, {8, "2,00"}, {9, "16,67"}}),
                      BlankRow}));
    EXPECT_TRUE(matchesExpected(QStringLiteral("issue_cost_detailed.txt"), print()));

    // A start after the invoices leaves nothing to compare.
    w->txtInicial->setText("15052024");
    click(w->cmdConsultar);
    EXPECT_EQ(joined(gridRows(2)), joined({row({{0, "Sem movimento"}})}));
}

TEST_F(ProductionCostTest, ProductionCostFromTheLatestFinishedOrder) {
    openWindow();
    tick(w->optProducao);
    choose(w->txtTipoOrcInicial, 0);
    w->chkMoeda[2]->setChecked(false);
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(gridRows(0)[0].split('|')[4], "Data Prod.");
    EXPECT_EQ(gridRows(0)[1].split('|')[7], "Custo Prod.");
    const QStringList production = {
        FamilyA,
        row({{1, "P1"},
             {2, "01"},
             {3, "01/06/2024"},
             {4, "01/05/2024"},
             {6, "50,00"},
             {7, "45,00"},
             {8, "-5,00"},
             {9, "-10,00"},
             {10, "10,00"},
             {11, "9,00"},
             {12, "-1,00"},
             {13, "-10,00"},
             {18, "Item P1"}}),
        BlankRow,
        row({{1, "P2"},
             {2, "01"},
             {3, "01/06/2024"},
             {6, "20,00"},
             {7, "0,00"},
             {8, "-20,00"},
             {9, "-100,00"},
             {10, "4,00"},
             {11, "0,00"},
             {12, "-4,00"},
             {13, "-100,00"},
             {18, "Item P2"}}),
    };
    EXPECT_EQ(joined(gridRows(2)), joined(production));
    EXPECT_EQ(grid()->colWidth(14), 0);
    EXPECT_TRUE(matchesExpected(QStringLiteral("production_cost.txt"), print()));

    // "Limpar" keeps the operation and puts the type on "Custo Médio".
    click(w->cmdLimpar);
    EXPECT_TRUE(w->optProducao->isChecked());
    EXPECT_EQ(w->txtTipoOrcInicial->currentText(), "Custo Médio");
    // The user starts again at the family kind, as in CM; not at the operation.
    EXPECT_EQ(QApplication::focusWidget(), w->optVendas);
    EXPECT_TRUE(w->optVendas->isChecked());
    // The currency boxes all off: refused after the type, family, item and date checks.
    for (QCheckBox* box : w->chkMoeda) box->setChecked(false);
    dialogs->expectMessage(
        MsgAnswer::Ok, "Pelo menos um tipo de valor deverá ser selecionado. Verifique e corrija");
    click(w->cmdConsultar);
}

// Each refused parameter: its message and where the focus goes, in the order the
// checks run.
TEST_F(ProductionCostTest, RefusedParametersInOrder) {
    struct Case {
        std::function<void(frmConQvOrcCs*)> set;
        QString message;
        std::function<QWidget*(frmConQvOrcCs*)> focus;
    };
    const auto items = [](frmConQvOrcCs* w) {
        w->txtProdutoInicial->setText("B");
        w->txtProdutoFinal->setText("A");
    };
    const std::vector<Case> cases = {
        {[&](frmConQvOrcCs* w) {
             // The type list takes no typed text: no entry chosen is its invalid type.
             w->txtTipoOrcInicial->setCurrentIndex(-1);
             w->txtFamiliaInicial->setText("B");
             w->txtFamiliaFinal->setText("A");
         },
         "Tipo de orçamento inválido, verifique e corrija",
         [](frmConQvOrcCs* w) -> QWidget* { return w->txtTipoOrcInicial; }},
        {[&](frmConQvOrcCs* w) {
             w->txtFamiliaInicial->setText("B");
             w->txtFamiliaFinal->setText("A");
             items(w);
         },
         "O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija",
         [](frmConQvOrcCs* w) -> QWidget* { return w->txtFamiliaFinal; }},
        {[&](frmConQvOrcCs* w) {
             items(w);
             w->txtInicial->setText("310224");
         },
         "Código do Item inicial deverá ser menor que o final. Verifique e corrija",
         [](frmConQvOrcCs* w) -> QWidget* { return w->txtProdutoInicial; }},
        {[](frmConQvOrcCs* w) { w->txtInicial->setText("310224"); },
         "Data inválida, formato incorreto.",
         [](frmConQvOrcCs* w) -> QWidget* { return w->txtInicial; }},
        {[](frmConQvOrcCs* w) {
             w->txtInicial->setText("02012024");
             w->txtFinal->setText("01012024");
             for (QCheckBox* box : w->chkMoeda) box->setChecked(false);
         },
         "Data Final deve ser maior ou igual a data inicial",
         [](frmConQvOrcCs* w) -> QWidget* { return w->txtFinal; }},
        {[](frmConQvOrcCs* w) {
             for (QCheckBox* box : w->chkMoeda) box->setChecked(false);
             w->txtComponenteInicial->setText("003");
             w->txtComponenteFinal->setText("001");
         },
         "Pelo menos um tipo de valor deverá ser selecionado. Verifique e corrija", nullptr},
        {[](frmConQvOrcCs* w) {
             w->txtComponenteInicial->setText("003");
             w->txtComponenteFinal->setText("001");
         },
         "Componente de Custo inicial deverá ser menor que o final. Verifique e corrija",
         [](frmConQvOrcCs* w) -> QWidget* { return w->txtComponenteInicial; }},
    };
    openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        click(w->cmdLimpar);
        c.set(w);
        const size_t before = dialogs->messages().size();
        dialogs->expectMessage(MsgAnswer::Ok, c.message);
        click(w->cmdConsultar);
        // One message, the first check that fails.
        ASSERT_EQ(dialogs->messages().size(), before + 1)
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_EQ(dialogs->messages().back().text, c.message);
        if (c.focus) {
            EXPECT_EQ(QApplication::focusWidget(), c.focus(w));
        }
    }
}

// The issue cost is what the invoice's moves took out: its issue, stored as the suite
// stores it (positive) or negative, less what came back on the same document.
class IssueCostOfBothStorings : public comparisontest::ComparisonFixture,
                                public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        ComparisonFixture::SetUp();
        issuesStoredNegative = GetParam();
        item("S2", "FA", "MA");
        budget("M", "S2", "01", "20240601", "001", 1, 10, 2, 1);
        // 3 issued worth 30,00, 1 back worth 12,00: 2 worth 18,00.
        issueInvoice("0000000201", "S2", "20240510", 3, {{0, {30, 6, 3}}});
        stockMove("S2", "20240511", "+", 1, {{0, {12, 2.4, 1.2}}}, "NF", "0000000201");
    }
};

TEST_P(IssueCostOfBothStorings, AReturnOnTheInvoiceComesOff) {
    auto* w = open<frmConQvOrcCs>();
    choose(w->txtTipoOrcInicial, 0);  // Custo Médio
    w->chkMoeda[1]->setChecked(false);
    w->chkMoeda[2]->setChecked(false);
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(joined(gridRows(2)), joined({FamilyA, comparisontest::GridRow({{1, "S2"},
                                                                             {2, "01"},
                                                                             {3, "01/06/2024"},
                                                                             {4, "10/05/2024"},
                                                                             {6, "10,00"},
                                                                             {7, "9,00"},
                                                                             {8, "-1,00"},
                                                                             {9, "-10,00"},
                                                                             {18, "Item S2"}})}));
}

INSTANTIATE_TEST_SUITE_P(Storings, IssueCostOfBothStorings, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "IssuesStoredNegative" : "AsTheSuiteStoresThem";
                         });

}  // namespace
