// Budgeted cost against average stock cost (frmConQvOrcCM) as a user works with it: the
// ranges typed, the boxes clicked, "Consultar", then what the grid shows, the detail
// window of an item, what the printer received and the messages of refused parameters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/services/session.h"
#include "comparison_fixture.h"
#include "comparisons/average_cost_window.h"
#include "comparisons/component_cost_window.h"
#include "support/window_driver.h"

using comparisons::frmConQvOrcCM;
using comparisons::frmConQvOrcCMD;
using platform::MsgAnswer;
using testsupport::click;
using testsupport::joined;

namespace {

const QColor Red(255, 0, 0);

class AverageCostTest : public comparisontest::ComparisonFixture {
  protected:
    void SetUp() override {
        ComparisonFixture::SetUp();
        // A1 (inactive) and A2 of family A, B1 of family B; N1 has no stock.
        item("A1", "FA", "MA", "01", "IN");
        item("A2", "FA", "MA");
        item("B1", "FB", "MB");
        item("N1", "FA", "MA");
        // Averages: A1 MAP 10, MOD 5, CIF 3 (18 in all); A2 MAP 10,001; B1 MAP 15.
        stockMove("A1", "20240301", "+", 10,
                  {{0, {100, 20, 10}}, {1, {50, 10, 5}}, {2, {30, 6, 3}}});
        stockMove("A2", "20240301", "+", 1, {{0, {10.001, 2, 1}}});
        stockMove("B1", "20240301", "+", 2, {{0, {30, 6, 3}}});
        budget("M", "A1", "01", "20240601", "001", 1, 10, 2, 1);
        budget("P", "A1", "01", "20240101", "001", 1, 11, 2, 1);
        budget("P", "A1", "01", "20240601", "001", 1, 12, 2, 1);
        budget("P", "A1", "01", "20240601", "002", 2, 10, 2, 1);
        budget("P", "A1", "01", "20240601", "009", 1, 4, 1, 1);
        budget("P", "A2", "01", "20240601", "001", 1, 10.004, 2, 1);
        budget("P", "B1", "01", "20240601", "001", 1, 10, 2, 1);
        budget("P", "N1", "01", "20240601", "001", 1, 7, 1, 1);
        // No budget: a line of quantity 0.
        budget("U", "A2", "01", "20240601", "001", 0, 9, 9, 9);
    }

    frmConQvOrcCM* w = nullptr;
    void openWindow() { w = open<frmConQvOrcCM>(); }

    using Cells = std::initializer_list<std::pair<int, QString>>;
    static QString row(Cells cells) { return comparisontest::GridRow(cells); }
};

const QString FamilyA = comparisontest::GridRow({{0, "FA"}, {18, "Familia A"}});
const QString FamilyB = comparisontest::GridRow({{0, "FB"}, {18, "Familia B"}});
const QString BlankRow = comparisontest::GridRow({});

TEST_F(AverageCostTest, SummaryFiltersByTheGreaterValueAtTwoDecimals) {
    openWindow();
    EXPECT_TRUE(w->caption().startsWith(
        "Compara Custos Orçados x Custo Médio do Item - ADMIN (METALEX) - "))
        << w->caption().toStdString();
    EXPECT_EQ(w->chkMoeda[0]->text(), "R$");
    EXPECT_FALSE(w->optVendas->isChecked());
    EXPECT_FALSE(w->optMateriais->isChecked());
    // Neither family kind chosen: "Consultar" reads sales families.
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_TRUE(w->optVendas->isChecked());

    const QStringList captions = gridRows(0).mid(0, 2);
    EXPECT_EQ(captions[0], row({{0, "Família"},
                                {1, "Produto"},
                                {2, "Rv"},
                                {3, "Tipo"},
                                {4, "Data"},
                                {6, "R$"},
                                {7, "R$"},
                                {8, "R$"},
                                {9, "%"},
                                {18, "Descrição"}}));
    EXPECT_EQ(captions[1],
              row({{6, "Custo Orçado"}, {7, "Custo Médio"}, {8, "Margem"}, {9, "Margem"}}));
    const QStringList all = {
        FamilyA,
        row({{1, "A1"},
             {2, "01"},
             {3, "Custo Médio"},
             {4, "01/06/2024"},
             {6, "10,00"},
             {7, "18,00"},
             {8, "8,00"},
             {9, "80,00"},
             {18, "Item A1"}}),
        row({{1, "A1"},
             {2, "01"},
             {3, "Custo Padrão"},
             {4, "01/06/2024"},
             {6, "21,00"},
             {7, "18,00"},
             {8, "-3,00"},
             {9, "-14,29"},
             {18, "Item A1"}}),
        BlankRow,
        row({{1, "A2"},
             {2, "01"},
             {3, "Custo Padrão"},
             {4, "01/06/2024"},
             {6, "10,00"},
             {7, "10,00"},
             {8, "0,00"},
             {9, "-0,03"},
             {18, "Item A2"}}),
        BlankRow,
        FamilyB,
        row({{1, "B1"},
             {2, "01"},
             {3, "Custo Padrão"},
             {4, "01/06/2024"},
             {6, "10,00"},
             {7, "15,00"},
             {8, "5,00"},
             {9, "50,00"},
             {18, "Item B1"}}),
    };
    EXPECT_EQ(joined(gridRows(2)), joined(all));
    platform::Grid* g = grid();
    EXPECT_TRUE(g->cellFontBold(2, 0));
    EXPECT_TRUE(g->cellFontBold(3, 1));
    EXPECT_EQ(g->cellForeColor(3, 1), Red);
    EXPECT_EQ(g->cellForeColor(3, 18), Red);
    EXPECT_NE(g->cellForeColor(6, 1), Red);
    // Unticked currencies and the component column are not seen.
    for (int c = 10; c <= 17; ++c) EXPECT_EQ(g->colWidth(c), 0) << c;
    EXPECT_EQ(g->colWidth(5), 0);
    EXPECT_GT(g->colWidth(6), 0);
    EXPECT_EQ(g->colWidth(6), g->colWidth(9));
    EXPECT_TRUE(w->cmdImprimir->isEnabled());

    // The export holds what the grid shows, the hidden currencies left out.
    const QStringList file = exported();
    ASSERT_GE(file.size(), 4);
    EXPECT_EQ(fields(file[0]), "Família|Produto|Rv|Tipo|Data|R$|R$|R$|%|Descrição");
    QStringList lines;
    for (const QString& line : file) lines << fields(line);
    EXPECT_TRUE(lines.contains("|A1|01|Custo Padrão|01/06/2024|21,00|18,00|-3,00|-14,29|Item A1"))
        << lines.join('\n').toStdString();

    // Only "Custo Médio": the items whose average is greater; A1's last budget is not
    // shown, so no blank row follows it. 10,004 against 10,001 is equal.
    click(w->chkCustoOrc);
    click(w->chkIguais);
    EXPECT_EQ(joined(gridRows(2)), joined({FamilyA, all[1], FamilyB, all[7]}));
    // Only "Iguais".
    click(w->chkIguais);
    click(w->chkCustoMedio);
    EXPECT_EQ(joined(gridRows(2)), joined({FamilyA, all[4], BlankRow}));
    EXPECT_TRUE(matchesExpected(QStringLiteral("average_cost_equal.txt"), print()));
    // None: refused; the result of "Iguais" went as the box was cleared.
    dialogs->expectMessage(
        MsgAnswer::Ok, "Pelo menos um tipo de valor deverá ser selecionado. Verifique e corrija");
    click(w->chkIguais);
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    click(w->cmdConsultar);
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->grdconsulta->isVisible());
}

// A margin of 44,45 - 55,755 = -11,305 rounds as the decimal it is, half away from
// zero: -11,31, not -11,30 of the binary value just above it; the budget 55,755 shows
// 55,76. The grid, the page and the file alike.
TEST_F(AverageCostTest, AMarginOnAHalfRoundsAwayFromZero) {
    item("MOTOR-01", "FB", "MB");
    stockMove("MOTOR-01", "20240301", "+", 1, {{0, {44.45, 2, 1}}});
    budget("P", "MOTOR-01", "01", "20240601", "001", 1, 55.755, 2, 1);
    openWindow();
    click(w->cmdConsultar);
    const QString motor = row({{1, "MOTOR-01"},
                               {2, "01"},
                               {3, "Custo Padrão"},
                               {4, "01/06/2024"},
                               {6, "55,76"},
                               {7, "44,45"},
                               {8, "-11,31"},
                               {9, "-20,28"},
                               {18, "Item MOTOR-01"}});
    EXPECT_TRUE(gridRows(2).contains(motor)) << joined(gridRows(2));
    const QString pages = print();
    EXPECT_TRUE(pages.contains(QStringLiteral("-11,31"))) << pages.toStdString();
    EXPECT_FALSE(pages.contains(QStringLiteral("-11,30"))) << pages.toStdString();
    QStringList lines;
    for (const QString& line : exported()) lines << fields(line);
    EXPECT_TRUE(
        lines.contains("|MOTOR-01|01|Custo Padrão|01/06/2024|55,76|44,45|-11,31|-20,28|Item "
                       "MOTOR-01"))
        << lines.join('\n').toStdString();
}

// The "Maior Valor" boxes compare the two values to the cent as their cells show them,
// each rounded as its decimal, half away from zero: a budget of 1,005 (just below the
// half in binary) is 1,01, equal to an average of 1,01.
TEST_F(AverageCostTest, TheGreaterValueTestComparesCentsRoundedAsTheirDecimals) {
    struct Case {
        const char* item;
        double budget;
        double average;
        const char* shown;  // the boxes whose rows show it: O(rçado), M(édio), I(guais)
    };
    const Case cases[] = {
        {"E1", 1.005, 1.01, "I"}, {"E2", 2.675, 2.68, "I"}, {"E3", 1.015, 1.02, "I"},
        {"E4", 1.004, 1.00, "I"}, {"E5", 1.01, 1.005, "I"}, {"E6", 1.015, 1.01, "O"},
        {"E7", 1.004, 1.01, "M"},
    };
    for (const Case& c : cases) {
        const QString code = QString::fromLatin1(c.item);
        item(code, "FB", "MB");
        stockMove(code, "20240301", "+", 1, {{0, {c.average, 1, 1}}});
        budget("P", code, "01", "20240601", "001", 1, c.budget, 1, 1);
    }
    openWindow();
    // The items each box alone shows.
    const auto itemsShown = [&] {
        QString shown;
        for (const QString& line : gridRows(2)) {
            const QString code = line.section(u'|', 1, 1);
            if (code.startsWith(u'E')) shown += code;
        }
        return shown;
    };
    QString expected[3];
    for (const Case& c : cases)
        for (int box = 0; box < 3; ++box)
            if (QString::fromLatin1(c.shown).contains(QStringLiteral("OMI")[box]))
                expected[box] += QString::fromLatin1(c.item);
    click(w->chkCustoMedio);
    click(w->chkIguais);
    click(w->cmdConsultar);
    EXPECT_EQ(itemsShown(), expected[0]);
    click(w->chkCustoMedio);
    click(w->chkCustoOrc);
    EXPECT_EQ(itemsShown(), expected[1]);
    click(w->chkIguais);
    click(w->chkCustoMedio);
    EXPECT_EQ(itemsShown(), expected[2]);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    // Each shown as it is compared.
    const QStringList rows = gridRows(2);
    EXPECT_TRUE(rows.contains(row({{1, "E1"},
                                   {2, "01"},
                                   {3, "Custo Padrão"},
                                   {4, "01/06/2024"},
                                   {6, "1,01"},
                                   {7, "1,01"},
                                   {8, "0,01"},
                                   {9, "0,50"},
                                   {18, "Item E1"}})))
        << joined(rows);
}

// A grid too small for every budget reads the lines it can show and one more, and more
// while its rows do not fill it: a budget of three lines makes one row, and N1, without
// stock, none. The rows and the message are those of a full read.
TEST_F(AverageCostTest, AGridThatCannotHoldEveryBudgetReadsOnlyWhatItShows) {
    openWindow();
    for (const bool detailed : {false, true}) {
        SCOPED_TRACE(detailed);
        // The box queries a shown result again: at the grid's full size first.
        grid()->setCapacity(common::DefaultResultCapacity);
        dialogs->clear();
        if (detailed != w->chkDetalhado->isChecked()) click(w->chkDetalhado);
        click(w->cmdConsultar);
        const QStringList all = gridRows(2);
        ASSERT_GE(all.size(), 8);
        const int columns = w->result().cols();
        for (int fit = 1; fit < all.size(); ++fit) {
            SCOPED_TRACE(fit);
            const QStringList sent = consultCut(w->cmdConsultar, fit + 1, columns,
                                                QStringLiteral("AORCA_QTD_ORCADA <> 0"),
                                                {common::InquiryCapacityMessage});
            EXPECT_EQ(joined(gridRows(2)), joined(all.mid(0, fit)));
            EXPECT_EQ(dialogs->messageTexts(), QStringList{common::InquiryCapacityMessage});
            ASSERT_FALSE(sent.isEmpty());
            for (const QString& statement : sent)
                EXPECT_TRUE(statement.contains(QStringLiteral("LIMIT ?")))
                    << statement.toStdString();
        }
    }
}

TEST_F(AverageCostTest, DetailedRowsShowUnbudgetedElementsInsideTheComponentRange) {
    openWindow();
    w->txtProdutoInicial->setFocus();
    click(w->cmdLimpar);
    // "Limpar" starts the user again at the family kind, the first of the fields.
    EXPECT_EQ(QApplication::focusWidget(), w->optVendas);
    EXPECT_TRUE(w->optVendas->isChecked());
    click(w->chkDetalhado);
    // The detailed mode locks the "Maior Valor" boxes ticked.
    EXPECT_FALSE(w->chkCustoOrc->isEnabled());
    EXPECT_TRUE(w->chkCustoOrc->isChecked());
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(gridRows(0)[0].split('|')[5], "Componente");
    const QStringList detailed = {
        FamilyA,
        row({{1, "A1"},
             {2, "01"},
             {3, "Custo Médio"},
             {4, "01/06/2024"},
             {5, "MAP"},
             {6, "10,00"},
             {7, "10,00"},
             {8, "0,00"},
             {9, "0,00"},
             {18, "Item A1"}}),
        row({{5, "MOD"}, {7, "5,00"}, {8, "5,00"}}),
        row({{5, "CIF"}, {7, "3,00"}, {8, "3,00"}}),
        row({{5, "TOTAL"}, {6, "10,00"}, {7, "18,00"}, {8, "8,00"}, {9, "80,00"}}),
        BlankRow,
        row({{3, "Custo Padrão"},
             {4, "01/06/2024"},
             {5, "MAP"},
             {6, "12,00"},
             {7, "10,00"},
             {8, "-2,00"},
             {9, "-16,67"}}),
        row({{5, "MOD"}, {6, "5,00"}, {7, "5,00"}, {8, "0,00"}, {9, "0,00"}}),
        // Component "009" is no cost element: no average.
        row({{5, "EMB"}, {6, "4,00"}, {7, "0,00"}, {8, "-4,00"}, {9, "-100,00"}}),
        row({{5, "CIF"}, {7, "3,00"}, {8, "3,00"}}),
        row({{5, "TOTAL"}, {6, "21,00"}, {7, "18,00"}, {8, "-3,00"}, {9, "-14,29"}}),
        BlankRow,
        BlankRow,
        row({{1, "A2"},
             {2, "01"},
             {3, "Custo Padrão"},
             {4, "01/06/2024"},
             {5, "MAP"},
             {6, "10,00"},
             {7, "10,00"},
             {8, "0,00"},
             {9, "-0,03"},
             {18, "Item A2"}}),
        row({{5, "TOTAL"}, {6, "10,00"}, {7, "10,00"}, {8, "0,00"}, {9, "-0,03"}}),
        BlankRow,
        BlankRow,
        FamilyB,
        row({{1, "B1"},
             {2, "01"},
             {3, "Custo Padrão"},
             {4, "01/06/2024"},
             {5, "MAP"},
             {6, "10,00"},
             {7, "15,00"},
             {8, "5,00"},
             {9, "50,00"},
             {18, "Item B1"}}),
        row({{5, "TOTAL"}, {6, "10,00"}, {7, "15,00"}, {8, "5,00"}, {9, "50,00"}}),
        BlankRow,
    };
    EXPECT_EQ(joined(gridRows(2)), joined(detailed));
    EXPECT_TRUE(grid()->cellFontBold(6, 5));
    EXPECT_TRUE(grid()->cellFontBold(6, 6));

    // Two currencies: both blocks shown, and the printout gives each detail two lines.
    click(w->chkMoeda[1]);
    EXPECT_GT(grid()->colWidth(10), 0);
    EXPECT_EQ(gridRows(2)[4].split(u'|').mid(10, 4).join(u'|'), "2,00|3,60|1,60|80,00");
    EXPECT_TRUE(matchesExpected(QStringLiteral("average_cost_detailed.txt"), print()));
    click(w->chkMoeda[1]);

    // The range "001" to "002": neither "009" nor the unbudgeted CIF.
    w->txtComponenteFinal->setText("002");
    click(w->cmdConsultar);
    const QStringList rows = gridRows(2);
    EXPECT_EQ(joined(rows.mid(5, 4)),
              joined({row({{3, "Custo Padrão"},
                           {4, "01/06/2024"},
                           {5, "MAP"},
                           {6, "12,00"},
                           {7, "10,00"},
                           {8, "-2,00"},
                           {9, "-16,67"}}),
                      row({{5, "MOD"}, {6, "5,00"}, {7, "5,00"}, {8, "0,00"}, {9, "0,00"}}),
                      row({{5, "TOTAL"}, {6, "17,00"}, {7, "18,00"}, {8, "1,00"}, {9, "5,88"}}),
                      BlankRow}));
}

TEST_F(AverageCostTest, ADoubleClickOnAnItemOpensItsCostByComponent) {
    openWindow();
    click(w->cmdConsultar);
    platform::Grid* g = grid();
    // A family row opens nothing.
    QRect family = g->visualRect(g->model()->index(2, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, family.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, family.center());
    EXPECT_EQ(w->detail(), nullptr);
    EXPECT_TRUE(w->isEnabled());

    const QRect a1 = g->visualRect(g->model()->index(3, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, a1.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, a1.center());
    frmConQvOrcCMD* d = w->detail();
    ASSERT_NE(d, nullptr);
    QTRY_VERIFY(d->grdconsulta->isVisible());
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(w->TChaveRel->text(), "A1              ");
    EXPECT_EQ(d->caption(), "Custo do Item por Componente");
    EXPECT_EQ(d->txtProduto->text(), "A1              ");
    EXPECT_EQ(d->lblDescItem->text(), "Item A1");
    EXPECT_EQ(d->lblStatusInativo->text(), "Item Inativo");
    QStringList lines;
    platform::Grid* dg = d->grdconsulta;
    for (int r = 0; r < dg->rows(); ++r) {
        QStringList cells;
        for (int c = 1; c < dg->cols(); ++c) cells << dg->textMatrix(r, c).trimmed();
        lines << cells.join('|');
    }
    // The first eight components, each with the average of its own element.
    EXPECT_EQ(joined(lines),
              joined({"Componente de Custo|R$|US$|EUR", "MAP|10,00000|2,00000|1,00000",
                      "MOD|5,00000|1,00000|0,50000", "CIF|3,00000|0,60000|0,30000",
                      "BEN|0,00000|0,00000|0,00000", "CEP|0,00000|0,00000|0,00000",
                      "CEI|0,00000|0,00000|0,00000", "CGQ|0,00000|0,00000|0,00000",
                      "DBD|0,00000|0,00000|0,00000"}));
    EXPECT_EQ(dg->colWidth(0), 0);
    click(d->cmdFim);
    QTRY_VERIFY(w->detail() == nullptr);
    EXPECT_TRUE(w->isEnabled());
    // Back on the grid the double-click opened it from.
    EXPECT_EQ(QApplication::focusWidget(), w->grdconsulta);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// The item's cost by component is shown in the company's cost currencies: without them
// (the company's row gone, a currency null) a double-click on the item tells the user in
// one box naming the table and the key, or the column and the row, and no figure is
// shown; once they are mended the same double-click shows the item's figures.
TEST_F(AverageCostTest, TheCostByComponentShowsNoFigureWithoutItsCurrencies) {
    struct Case {
        const char* name;
        const char* spoil;
        const char* mend;
        const char* said;
    };
    const Case cases[] = {
        {"row missing", "DELETE FROM GRLAPCST",
         "INSERT INTO GRLAPCST (EMPRESA, UNIDADE, MOEDA_CUSTO1, MOEDA_CUSTO2, MOEDA_CUSTO3) "
         "VALUES ('01', '01      ', 'R$   ', 'US$  ', 'EUR  ')",
         "Informações insuficientes para consulta. Verifique parâmetros de Custos\nNenhum "
         "registro na tabela GRLAPCST para a empresa 01, unidade 01."},
        {"currency NULL", "UPDATE GRLAPCST SET MOEDA_CUSTO3 = NULL",
         "UPDATE GRLAPCST SET MOEDA_CUSTO3 = 'EUR  '",
         "Valor nulo na coluna GRLAPCST.MOEDA_CUSTO3 do parâmetro de custos da empresa 01, "
         "unidade 01"},
    };
    openWindow();
    click(w->cmdConsultar);
    platform::Grid* g = grid();
    const auto doubleClickA1 = [&] {
        const QRect a1 = g->visualRect(g->model()->index(3, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, a1.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, a1.center());
    };
    const auto closeDetail = [&] {
        if (!w->detail()) return;
        click(w->detail()->cmdFim);
        QTRY_VERIFY(w->detail() == nullptr);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute(QString::fromUtf8(c.spoil));
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.said));
        doubleClickA1();
        QTRY_VERIFY(!dialogs->messages().empty());
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join('\n').toStdString();
        if (frmConQvOrcCMD* d = w->detail()) EXPECT_FALSE(d->grdconsulta->isVisible());
        closeDetail();

        db().execute(QString::fromUtf8(c.mend));
        dialogs->clear();
        doubleClickA1();
        frmConQvOrcCMD* d = w->detail();
        ASSERT_NE(d, nullptr);
        QTRY_VERIFY(d->grdconsulta->isVisible());
        EXPECT_EQ(d->grdconsulta->textMatrix(0, 2).trimmed(), "R$");
        EXPECT_EQ(d->grdconsulta->textMatrix(1, 4).trimmed(), "1,00000");
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join('\n').toStdString();
        closeDetail();
    }
}

TEST_F(AverageCostTest, NothingSelectedShowsSemMovimento) {
    openWindow();
    w->txtProdutoInicial->setText("X");
    click(w->cmdConsultar);
    EXPECT_EQ(joined(gridRows(2)), joined({row({{0, "Sem movimento"}})}));
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdGeraArq->isEnabled());
}

// Each refused parameter: its message and where the focus goes, in the order the
// checks run.
TEST_F(AverageCostTest, RefusedParametersInOrder) {
    struct Case {
        std::function<void(frmConQvOrcCM*)> set;
        QString message;
        std::function<QWidget*(frmConQvOrcCM*)> focus;
    };
    const std::vector<Case> cases = {
        {[](frmConQvOrcCM* w) {
             w->txtFamiliaInicial->setText("B");
             w->txtFamiliaFinal->setText("A");
             w->txtProdutoInicial->setText("B");
             w->txtProdutoFinal->setText("A");
         },
         "O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija",
         [](frmConQvOrcCM* w) -> QWidget* { return w->txtFamiliaFinal; }},
        {[](frmConQvOrcCM* w) {
             w->txtProdutoInicial->setText("B");
             w->txtProdutoFinal->setText("A");
             w->txtInicial->setText("31022024");
         },
         "Código do Item inicial deverá ser menor que o final. Verifique e corrija",
         [](frmConQvOrcCM* w) -> QWidget* { return w->txtProdutoInicial; }},
        {[](frmConQvOrcCM* w) { w->txtInicial->setText("31022024"); },
         "Data inválida, formato incorreto.",
         [](frmConQvOrcCM* w) -> QWidget* { return w->txtInicial; }},
        {[](frmConQvOrcCM* w) {
             w->txtInicial->setText("01062024");
             w->txtFinal->setText("01012024");
         },
         "Data Final deve ser maior ou igual a data inicial",
         [](frmConQvOrcCM* w) -> QWidget* { return w->txtFinal; }},
        {[](frmConQvOrcCM* w) {
             w->txtTipoOrcInicial->setCurrentIndex(5);  // Último Custo
             w->txtTipoOrcFinal->setCurrentIndex(3);    // Custo Médio
         },
         "Tipo de orçamento inicial maior que final, verifique e corrija",
         [](frmConQvOrcCM* w) -> QWidget* { return w->txtTipoOrcFinal; }},
        {[](frmConQvOrcCM* w) {
             w->txtComponenteInicial->setText("003");
             w->txtComponenteFinal->setText("001");
             w->chkMoeda[0]->setChecked(false);
         },
         "Componente de Custo inicial deverá ser menor que o final. Verifique e corrija",
         [](frmConQvOrcCM* w) -> QWidget* { return w->txtComponenteInicial; }},
        {[](frmConQvOrcCM* w) { w->chkMoeda[0]->setChecked(false); },
         "Pelo menos um tipo de moeda deverá ser selecionado. Verifique e corrija", nullptr},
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
        EXPECT_FALSE(w->grdconsulta->isVisible());
    }
}

}  // namespace

namespace {

// Budgets read and every one of them filtered out by "Maior Valor": "Sem movimento",
// and the result can still be printed and exported.
TEST_F(AverageCostTest, FilteredOutResultCanBePrinted) {
    openWindow();
    w->txtProdutoInicial->setText("B1");
    w->txtProdutoFinal->setText("B1");
    // B1's average (15) is greater than its budget (10): only "Custo Orçado" keeps none.
    click(w->chkCustoMedio);
    click(w->chkIguais);
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(joined(gridRows(2)), joined({row({{0, "Sem movimento"}})}));
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->cmdGeraArq->isEnabled());
    const QString page = print();
    EXPECT_TRUE(page.contains(" - ITENS COM MAIOR VALOR NO CUSTO ORÇADO")) << page.toStdString();
    EXPECT_TRUE(page.contains("\nSem movimento")) << page.toStdString();
}

// The average of the moves that make the stock: a receipt of 5 worth 50,00, a
// correction that takes 10,00 off (no issue: it counts as stored) and an issue of 2
// worth 16,00, stored as the suite stores it (positive) or negative.
class AverageOfBothStorings : public comparisontest::ComparisonFixture,
                              public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        ComparisonFixture::SetUp();
        issuesStoredNegative = GetParam();
        item("C5", "FA", "MA");
        stockMove("C5", "20240301", "+", 5, {{0, {50, 10, 5}}}, "NF", "0000000011");
        stockMove("C5", "20240302", "+", 0, {{0, {-10, -2, -1}}}, "AJ", "0000000012");
        stockMove("C5", "20240303", "-", 2, {{0, {16, 3.2, 1.6}}}, "RQ", "0000000013");
        budget("P", "C5", "01", "20240601", "001", 1, 10, 2, 1);
    }
};

TEST_P(AverageOfBothStorings, ACorrectionTakesValueOffAndAnIssueTakesStockOff) {
    auto* w = open<frmConQvOrcCM>();
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    // 3 left worth 24,00: 8,00 a unit, 2,00 below the budget.
    EXPECT_EQ(joined(gridRows(2).mid(0, 2)),
              joined({FamilyA, comparisontest::GridRow({{1, "C5"},
                                                        {2, "01"},
                                                        {3, "Custo Padrão"},
                                                        {4, "01/06/2024"},
                                                        {6, "10,00"},
                                                        {7, "8,00"},
                                                        {8, "-2,00"},
                                                        {9, "-20,00"},
                                                        {18, "Item C5"}})}));
}

INSTANTIATE_TEST_SUITE_P(Storings, AverageOfBothStorings, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "IssuesStoredNegative" : "AsTheSuiteStoresThem";
                         });

}  // namespace
