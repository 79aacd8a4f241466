// Planned and consumed component cost of production orders (frmConQvOrcCC) as a user
// works with it: the options and currencies chosen, "Consultar", then what the grid
// shows and what the printer received.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <limits>

#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "comparison_fixture.h"
#include "comparisons/comparison_rows.h"
#include "comparisons/consumption_window.h"
#include "support/bounded_reads.h"
#include "support/window_driver.h"

using comparisons::frmConQvOrcCC;
using platform::MsgAnswer;
using testsupport::click;
using testsupport::joined;
using testsupport::tick;
using testsupport::typeInto;

namespace {

QString row(std::initializer_list<std::pair<int, QString>> cells) {
    QStringList out(22, QString());
    for (const auto& [c, text] : cells) out[c] = text;
    return out.join(u'|');
}

class ConsumptionComparisonTest : public comparisontest::ComparisonFixture {
  protected:
    void SetUp() override {
        ComparisonFixture::SetUp();
        item("PA", "FA", "MA");
        item("PB", "FA", "MB");
        item("C1", "", "MB");
        item("C2", "", "MB", "01", "IN");  // inactive, and never budgeted
        order("0000000100", "PA", 10, 8, "20240601", "20240620");
        consumption("0000000100", "C1", 20, 16, 18);
        consumption("0000000100", "C2", 10, 8, 8);
        order("0000000101", "PB", 5, 5, "20240801", "20240810");
        consumption("0000000101", "C1", 10, 10, 0);
        // C1's budgets: of type E revision 01 (the first by type, then revision), of
        // type E revision 02, and of type M, one of them after the order's date.
        budget("E", "C1", "01", "20240301", "001", 1, 3, 1.5, 1);
        budget("E", "C1", "02", "20240501", "001", 1, 7, 7, 7);
        budget("M", "C1", "01", "20240501", "001", 1, 5, 2, 1);
        budget("M", "C1", "01", "20240501", "002", 1, 1, 1, 1);
        budget("M", "C1", "01", "20240701", "001", 1, 99, 99, 99);
        // A line of quantity 0 is no budget.
        budget("M", "C1", "01", "20240502", "001", 0, 5, 5, 5);
        // The stock moves allocated to order 100 for C1: 18 units.
        stockMove("C1", "20240610", "-", 18, {{0, {36, 36, 9}}, {1, {18, 18, 18}}}, "RQ",
                  "0000000500");
        insert("CSTACALO",
               {"ACALO_EMPRESA", "ACALO_UNIDADE", "ACALO_NUM_OP", "ACALO_COD_ITEM",
                "ACALO_DOCUMENTO", "ACALO_NUM_DOCUM", "ACALO_LOCALIZACAO", "ACALO_LOTE"},
               {"01", reporttest::kUnit, "0000000100", common::padTo("C1", 16), "RQ", "0000000500",
                "ALM01", "L0000000500"});
    }

    void order(const QString& number, const QString& item, double toMake, double made,
               const QString& effective, const QString& end) {
        insert("CPRAOPSF",
               {"AOPSF_EMPRESA", "AOPSF_UNIDADE", "AOPSF_NUM_OP", "AOPSF_COD_ITEM", "AOPSF_REVISAO",
                "AOPSF_QTD_FABRICAR", "AOPSF_QTD_FABRICAD", "AOPSF_DATA_EFET", "AOPSF_DATA_ENC",
                "AOPSF_DATA_TER"},
               {"01", reporttest::kUnit, number, common::padTo(item, 16), "01", toMake, made,
                effective, end, end});
    }
    void consumption(const QString& order, const QString& item, double toMake, double made,
                     double consumed) {
        insert(
            "VIEWQVGQTDOP",
            {"EMPRESA", "UNIDADE", "OP", "COD_ITEM", "QTDFABRICAR", "QTDFABRICADA", "QTDCONSUMIDA"},
            {"01", reporttest::kUnit, order, common::padTo(item, 16), toMake, made, consumed});
    }

    frmConQvOrcCC* w = nullptr;
};

TEST_F(ConsumptionComparisonTest, ComponentsOfEachOrderAgainstTheirBudget) {
    w = open<frmConQvOrcCC>();
    tick(w->optFabricada);
    click(w->chkMoeda[1]);
    click(w->chkMoeda[0]);
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    const QStringList captions = gridRows(0).mid(0, 2);
    EXPECT_EQ(captions[0], row({{0, "Família"},
                                {1, "OP"},
                                {2, "Produto"},
                                {3, "Rv"},
                                {4, "U/M"},
                                {5, "Término"},
                                {6, "Efetivação"},
                                {7, "Qtd."},
                                {10, "US$"},
                                {11, "US$"},
                                {14, "Qtd."},
                                {17, "US$"},
                                {18, "US$"},
                                {21, "Descrição"}}));
    EXPECT_EQ(captions[1], row({{2, "Componente"},
                                {5, "Tipo Orc."},
                                {6, "Data Orc."},
                                {7, "Fabricada"},
                                {10, "Custo Orc."},
                                {11, "Custo Unit."},
                                {14, "Consumida"},
                                {17, "Custo Comp."},
                                {18, "Custo Unit."}}));
    // C1 of order 100: type E revision 01 of 01/03 (1,50 a unit) for 16 planned; 18
    // consumed at 2 + 1 a unit. C2: no budget and no moves.
    const QStringList expected = {
        row({{0, "MA"}, {21, "Materiais A"}}),
        row({{1, "0000000100"},
             {2, "PA"},
             {3, "01"},
             {4, "PC"},
             {5, "20/06/2024"},
             {6, "01/06/2024"},
             {7, "10,000"},
             {10, "a fabricar"},
             {14, "8,000"},
             {17, "fabricada"},
             {21, "Item PA"}}),
        row({{2, "C1"},
             {4, "PC"},
             {5, "Última Entrada"},
             {6, "01/03/2024"},
             {7, "16,000"},
             {10, "24,00"},
             {11, "1,50"},
             {14, "18,000"},
             {17, "54,00"},
             {18, "3,00"},
             {21, "Item C1"}}),
        row({{2, "C2"},
             {4, "PC"},
             {7, "8,000"},
             {10, "0,00"},
             {11, "0,00"},
             {14, "8,000"},
             {17, "0,00"},
             {18, "0,00"},
             {21, "Item C2"}}),
        row({{1, "0000000100"}, {2, "Nº de Comp."}, {3, "2"}, {10, "24,00"}, {17, "54,00"}}),
        row({}),
        row({{0, "MB"}, {21, "Materiais B"}}),
        row({{1, "0000000101"},
             {2, "PB"},
             {3, "01"},
             {4, "PC"},
             {5, "10/08/2024"},
             {6, "01/08/2024"},
             {7, "5,000"},
             {10, "a fabricar"},
             {14, "5,000"},
             {17, "fabricada"},
             {21, "Item PB"}}),
        row({{2, "C1"},
             {4, "PC"},
             {5, "Última Entrada"},
             {6, "01/03/2024"},
             {7, "10,000"},
             {10, "15,00"},
             {11, "1,50"},
             {14, "0,000"},
             {17, "0,00"},
             {18, "0,00"},
             {21, "Item C1"}}),
        row({{1, "0000000101"}, {2, "Nº de Comp."}, {3, "1"}, {10, "15,00"}, {17, "0,00"}}),
    };
    EXPECT_EQ(joined(gridRows(2)), joined(expected));
    const common::ResultTable& t = w->result();
    const auto colour = [&](int r, int c) {
        const common::CellStyle* s = t.row(r).styleOf(c);
        return s ? s->foreColor : QColor();
    };
    // Planned and consumed differ: both quantities and both costs red.
    for (int c : {7, 10, 14, 17}) EXPECT_EQ(colour(4, c), QColor(255, 0, 0)) << c;
    // The inactive component's code and description in magenta; equal values unmarked.
    EXPECT_EQ(colour(5, 2), QColor(255, 0, 255));
    EXPECT_EQ(colour(5, 21), QColor(255, 0, 255));
    for (int c : {7, 10, 14, 17}) EXPECT_FALSE(colour(5, c).isValid()) << c;
    // Only currency 2 is shown; the unit costs are kept, never shown.
    for (int c : {8, 9, 11, 12, 13, 15, 16, 18, 19, 20}) EXPECT_EQ(grid()->colWidth(c), 0) << c;
    EXPECT_GT(grid()->colWidth(10), 0);
    EXPECT_EQ(grid()->colWidth(10), grid()->colWidth(17));
    EXPECT_TRUE(matchesExpected(QStringLiteral("consumption_comparison.txt"), print()));
    const QStringList file = exported();
    ASSERT_FALSE(file.isEmpty());

    // One type chosen: its latest budget on or before the order's date, both components
    // summed (5 + 1 in R$, 2 + 1 in US$); no type name.
    w->txtTipoOrcInicial->setCurrentIndex(3);  // Custo Médio
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(1)[0].split(u'|')[5], "");
    EXPECT_EQ(gridRows(4)[0], row({{2, "C1"},
                                   {4, "PC"},
                                   {6, "01/05/2024"},
                                   {7, "16,000"},
                                   {10, "48,00"},
                                   {11, "3,00"},
                                   {14, "18,000"},
                                   {17, "54,00"},
                                   {18, "3,00"},
                                   {21, "Item C1"}}));
}

// A stock quantity or a consumed quantity that is no number (NaN on PostgreSQL, an
// infinity on SQLite) gives its component no cost: those cells and the order's total
// stay empty, never an invented number, the rest of the result is shown, and the message
// after the query names each item, order and column.
TEST_F(ConsumptionComparisonTest, ANumberReadThatIsNoneLeavesItsCellsEmptyAndIsNamed) {
    const QString bad = invalidNumberSql();
    const QString shown = db().isSqlite() ? QStringLiteral("Infinito") : QStringLiteral("NaN");
    db().execute(QStringLiteral("UPDATE ADMATRNS SET ATRNS_QTD_ESTOQUE = ") + bad +
                     QStringLiteral(" WHERE ATRNS_COD_ITEM = ?"),
                 {common::padTo("C1", 16)});
    db().execute(QStringLiteral("UPDATE VIEWQVGQTDOP SET QTDCONSUMIDA = ") + bad +
                     QStringLiteral(" WHERE COD_ITEM = ?"),
                 {common::padTo("C2", 16)});
    w = open<frmConQvOrcCC>();
    tick(w->optFabricada);
    click(w->chkMoeda[1]);
    click(w->chkMoeda[0]);
    const QString invalid = QStringLiteral("Número inválido (") + shown + QStringLiteral(")");
    dialogs->expectMessage(MsgAnswer::Ok,
                           invalid +
                               QStringLiteral(" na coluna ADMATRNS.ATRNS_QTD_ESTOQUE do item C1, "
                                              "OP 0000000100\n") +
                               invalid +
                               QStringLiteral(" na coluna VIEWQVGQTDOP.QTDCONSUMIDA do item C2, "
                                              "OP 0000000100"));
    click(w->cmdConsultar);
    EXPECT_EQ(joined(gridRows(4).mid(0, 3)),
              joined({row({{2, "C1"},
                           {4, "PC"},
                           {5, "Última Entrada"},
                           {6, "01/03/2024"},
                           {7, "16,000"},
                           {10, "24,00"},
                           {11, "1,50"},
                           {14, "18,000"},
                           {21, "Item C1"}}),
                      row({{2, "C2"},
                           {4, "PC"},
                           {7, "8,000"},
                           {10, "0,00"},
                           {11, "0,00"},
                           {18, "0,00"},
                           {21, "Item C2"}}),
                      row({{1, "0000000100"}, {2, "Nº de Comp."}, {3, "2"}, {10, "24,00"}})}));
    // Order 101 as ever.
    EXPECT_EQ(gridRows().last(),
              row({{1, "0000000101"}, {2, "Nº de Comp."}, {3, "1"}, {10, "15,00"}, {17, "0,00"}}));
    const QString pages = print();
    EXPECT_FALSE(pages.contains(QStringLiteral("92.233.720"))) << pages.toStdString();
    // No figure reads "nan" or "inf"; the closing lines name the value read.
    const QString figures = pages.left(pages.indexOf(common::LeftOutHeading));
    EXPECT_TRUE(pages.contains(common::LeftOutHeading));
    EXPECT_FALSE(figures.contains(
        QRegularExpression("\\b(nan|inf)\\b", QRegularExpression::CaseInsensitiveOption)))
        << pages.toStdString();
}

// The order whose total lacks a component's cost prints and exports with the reason:
// the page and the file end with the lines the screen told, once.
TEST_F(ConsumptionComparisonTest, ThePrintoutAndTheFileSayWhatTheTotalsLeftOut) {
    const QString bad = invalidNumberSql();
    db().execute(QStringLiteral("UPDATE VIEWQVGQTDOP SET QTDCONSUMIDA = ") + bad +
                     QStringLiteral(" WHERE COD_ITEM = ?"),
                 {common::padTo("C2", 16)});
    w = open<frmConQvOrcCC>();
    tick(w->optFabricada);
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("VIEWQVGQTDOP.QTDCONSUMIDA"));
    click(w->cmdConsultar);
    expectLeftOutLinesCloseThePrintoutAndTheFile();
}

TEST_F(ConsumptionComparisonTest, OrderRangeAndMessagesInOrder) {
    w = open<frmConQvOrcCC>();
    typeInto(w->txtOPInicial, " 42 ");
    click(w->cmdConsultar);
    EXPECT_EQ(w->txtOPInicial->text(), "0000000042");
    EXPECT_EQ(w->txtOPFinal->text(), "9999999999");
    w->txtOPInicial->setText("100");
    w->txtOPFinal->setText("99");
    dialogs->expectMessage(MsgAnswer::Ok, "Número de OP final deve ser maior ou igual ao inicial");
    click(w->cmdConsultar);
    EXPECT_EQ(QApplication::focusWidget(), w->txtOPInicial);
    w->txtOPFinal->setText("101");
    for (QCheckBox* box : w->chkMoeda) box->setChecked(false);
    dialogs->expectMessage(
        MsgAnswer::Ok, "Pelo menos um tipo de moeda deverá ser selecionado. Verifique e corrija");
    click(w->cmdConsultar);
    EXPECT_EQ(dialogs->messages().size(), 2u) << dialogs->messageTexts().join('\n').toStdString();
    // A range without orders.
    w->chkMoeda[0]->setChecked(true);
    w->txtOPInicial->setText("200");
    w->txtOPFinal->setText("300");
    click(w->cmdConsultar);
    EXPECT_EQ(joined(gridRows(2)), joined({row({{0, "Sem movimento"}})}));
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
}

TEST_F(ConsumptionComparisonTest, AFullGridStopsWithOneMessageAndAnIncompletePrintout) {
    w = open<frmConQvOrcCC>();
    // Room for the captions and four rows: the first order is cut after its components.
    w->grdconsulta->setCapacity(22 * 6);
    dialogs->expectMessage(MsgAnswer::Ok, common::InquiryCapacityMessage);
    click(w->cmdConsultar);
    EXPECT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(gridRows(2).size(), 4);
    EXPECT_FALSE(w->result().complete());
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(print().contains(common::IncompleteResultLine));
}

// A grid too small for every order reads the components it can show and one more, and
// more while its rows do not fill it: a component is a row, its family, order, totals
// and the blank row between orders more, and a cut read ends before the order it may
// have split. Orders of one, two and three components, codes of several lengths: at
// every size the rows, totals and message are the first of a full read.
TEST_F(ConsumptionComparisonTest, AGridThatCannotHoldEveryOrderReadsOnlyWhatItShows) {
    item("C333", "", "MB");
    item("C4444444444", "", "MB");
    order("0000000102", "PB", 7, 3, "20240901", "20240915");
    consumption("0000000102", "C1", 7, 3, 2);
    consumption("0000000102", "C333", 14, 6, 7);
    consumption("0000000102", "C4444444444", 3.5, 1.5, 1);
    order("0000000103", "PA", 3, 1, "20240602", "20240625");
    consumption("0000000103", "C2", 6, 2, 5);
    w = open<frmConQvOrcCC>();
    click(w->cmdConsultar);
    const QStringList all = gridRows(2);
    ASSERT_EQ(all.size(), 20);
    const int columns = w->result().cols();
    for (int fit = 1; fit < all.size(); ++fit) {
        SCOPED_TRACE(fit);
        const QStringList sent =
            consultCut(w->cmdConsultar, fit + 1, columns, QStringLiteral("ORDER BY 1, 3, 12"),
                       {common::InquiryCapacityMessage});
        EXPECT_EQ(joined(gridRows(2)), joined(all.mid(0, fit)));
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::InquiryCapacityMessage});
        EXPECT_TRUE(testsupport::EveryReadBounded(sent));
    }
}

// What an order consumed is what its allocated moves took out: its issues, stored as
// the suite stores them (positive) or negative, less what came back.
class ConsumptionOfBothStorings : public ConsumptionComparisonTest,
                                  public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        issuesStoredNegative = GetParam();
        ConsumptionComparisonTest::SetUp();
        item("C3", "", "MB");
        item("C4", "", "MB");
        order("0000000102", "PA", 10, 10, "20240601", "20240620");
        // C3: 10 and 8 issued, 4 back: 14 worth 160,00 / 32,00 / 16,00.
        consumption("0000000102", "C3", 14, 14, 14);
        allocated("C3", "-", 10, {100, 20, 10}, "RQ", "0000000601");
        allocated("C3", "-", 8, {90, 18, 9}, "RQ", "0000000602");
        allocated("C3", "+", 4, {30, 6, 3}, "DV", "0000000603");
        // C4: all 5 back, worth 10,00 / 2,00 / 1,00 less than they went out.
        consumption("0000000102", "C4", 5, 5, 0);
        allocated("C4", "-", 5, {50, 10, 5}, "RQ", "0000000604");
        allocated("C4", "+", 5, {40, 8, 4}, "DV", "0000000605");
    }
    // A move of the item allocated to order 102, MAP valued.
    void allocated(const QString& item, const QString& sign, double quantity,
                   const std::array<double, 3>& map, const QString& document,
                   const QString& number) {
        stockMove(item, "20240610", sign, quantity, {{0, map}}, document, number);
        insert("CSTACALO",
               {"ACALO_EMPRESA", "ACALO_UNIDADE", "ACALO_NUM_OP", "ACALO_COD_ITEM",
                "ACALO_DOCUMENTO", "ACALO_NUM_DOCUM", "ACALO_LOCALIZACAO", "ACALO_LOTE"},
               {"01", reporttest::kUnit, "0000000102", common::padTo(item, 16), document, number,
                "ALM01", "L" + number});
    }
};

TEST_P(ConsumptionOfBothStorings, IssuesLessReturnsAreTheConsumption) {
    w = open<frmConQvOrcCC>();
    typeInto(w->txtOPInicial, "102");
    typeInto(w->txtOPFinal, "102");
    click(w->chkMoeda[1]);
    click(w->chkMoeda[2]);
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    // Per component: consumed, then cost and unit cost in R$, US$ and EUR.
    QStringList consumed;
    for (const QString& line : gridRows(2)) {
        const QStringList cells = line.split(u'|');
        if (cells[2] != "C3" && cells[2] != "C4") continue;
        consumed << QStringList{cells[2],  cells[14], cells[15], cells[16],
                                cells[17], cells[18], cells[19], cells[20]}
                        .join(u'|');
    }
    // C3: 160,00 over 14 (11,43 a unit); C4: nothing consumed, its unit cost the
    // value left, not divided.
    EXPECT_EQ(joined(consumed), joined({"C3|14,000|160,00|11,43|32,00|2,29|16,00|1,14",
                                        "C4|0,000|0,00|10,00|0,00|2,00|0,00|1,00"}));
    EXPECT_EQ(gridRows(2).last(), row({{1, "0000000102"},
                                       {2, "Nº de Comp."},
                                       {3, "2"},
                                       {8, "0,00"},
                                       {10, "0,00"},
                                       {12, "0,00"},
                                       {15, "160,00"},
                                       {17, "32,00"},
                                       {19, "16,00"}}));
}

INSTANTIATE_TEST_SUITE_P(Storings, ConsumptionOfBothStorings, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "IssuesStoredNegative" : "AsTheSuiteStoresThem";
                         });

// The comparisons' own fast text of an amount: a value that is no number has none, a
// huge one shows its digits, never a rounding past what a whole number holds.
TEST(ComparisonValueText, NoNumberGivesNoTextAndAHugeOneItsDigits) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {12345678.9, "12.345.678,90"},
        {-0.004, "0,00"},
        {-1234.5, "-1.234,50"},
        {9999999999999.99, "9.999.999.999.999,99"},
        {9.3e16, "93.000.000.000.000.000,00"},
        {-1e17, "-100.000.000.000.000.000,00"},
        {nan, ""},
        {inf, ""},
        {-inf, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(comparisons::ComparisonValueText(c.value), QString::fromLatin1(c.expected))
            << c.value;
}

}  // namespace
