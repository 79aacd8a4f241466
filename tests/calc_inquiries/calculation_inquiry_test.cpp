// The calculation inquiry as a user works with it: type, item, date and quantity typed
// and confirmed with Enter, "Consultar", the option boxes clicked, "Imprimir"; then
// what the grid shows (texts, bold totals, red inactive items, yellow old costs,
// hidden detail rows), the messages, the printed pages, and a database left as it was.
#include "calc_inquiries/calculation_inquiry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "calc_inquiries/calculation_inquiry_window.h"
#include "calc_inquiries/cost_rows.h"
#include "calculation/statement_inputs.h"
#include "common/kit/field_options.h"
#include "common/kit/item_search_query.h"
#include "common/kit/print_layout.h"
#include "common/kit/result_grid.h"
#include "common/kit/result_table.h"
#include "common/kit/test_hooks.h"
#include "common/services/session.h"
#include "inquiry_fixture.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "platform/test_hooks.h"
#include "support/expected_file.h"

using calc_inquiries::InquiryColumn;
using platform::MsgAnswer;

namespace {

const QColor Red(255, 0, 0);
const QColor Yellow(255, 255, 0);

class CalculationInquiryTest : public inquirytest::InquiryFixture {
  protected:
    // PROD (fabricated) of 2 C1 (purchased) and 1 SUB (fabricated) of 3 C2 (purchased,
    // inactive); PROD's sheet gives sub-centre SC1 a demand of 3 for 10 units, at the
    // rates 40, 8 and 6,5 of component 002 (MOD).
    void product() {
        item("PROD", "F");
        item("C1", "C");
        item("SUB", "F");
        item("C2", "C");
        revision("PROD");
        line("PROD", "C1", 2);
        line("PROD", "SUB", 1);
        line("SUB", "C2", 3);
        sheet("PROD", "SC1", 10.0, 3, 0);
        rate("SC1", "002", 40, 8, 6.5, "20240301", "20241231");
        inactive("C2");
    }
    void standardBudgets() {
        budget("P", "C1", "20240115", "001", 10, 250, 50, 40);
        budget("P", "C2", "20231231", "001", 1, 1, 2, 3);
        budget("P", "C2", "20231231", "002", 1, 0.5, 0, 0);
    }

    // The row's cells without their blanks, joined by "|", without the empty tail.
    QString shown(int r) const {
        QStringList cells;
        for (int c = 0; c < calc_inquiries::InquiryColumnCount; ++c) cells << cell(r, c).trimmed();
        while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
        return cells.join(u'|');
    }
    QStringList shownRows(int from = 2) const {
        QStringList out;
        for (int r = from; r < rows(); ++r) out << shown(r);
        return out;
    }
    int budgetRows() {
        return db()
            .read(QStringLiteral("SELECT COUNT(*) AS N FROM ORCAORCA"))
            .value(0, QStringLiteral("N"))
            .toInt();
    }
    // A click on the box itself (a wide box takes clicks only on its mark and text).
    static void click(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    bool hidden(int r) const { return w->grdconsulta->rowHeightTwips(r) == 0; }
    // The query failed as every query does: the standard error box, the grid cleared and
    // hidden, print and export off.
    void expectFailedAsAnyQuery() const {
        EXPECT_TRUE(dialogs->messages().front().text.startsWith(QStringLiteral("Error #  94")))
            << dialogs->messages().front().text.toStdString();
        EXPECT_FALSE(w->grdconsulta->isVisibleTo(w.get()));
        EXPECT_EQ(w->grdconsulta->textMatrix(0, 0), QString());
        EXPECT_FALSE(w->cmdImprimir->isEnabled());
        EXPECT_FALSE(w->cmdGeraArq->isEnabled());
    }
};

TEST_F(CalculationInquiryTest, StandardCostShowsEveryLevelItsCostRowsAndTheClosingTotals) {
    product();
    standardBudgets();
    const int stored = budgetRows();
    open();
    fill(1, "PROD", "30062024", "10");
    EXPECT_EQ(w->txtRevisao->text(), "01");
    EXPECT_EQ(w->lblDescProcedencia->text(), "F");
    platform::testHooks::traceStatements(db(), true);
    consult();
    const QStringList statements = platform::testHooks::statementTrace(db());
    platform::testHooks::traceStatements(db(), false);
    // Captions and lines aligned each their own way: "Proc." left over centred codes,
    // the quantities' and amounts' captions at the top right.
    platform::Grid* shownGrid = w->grdconsulta;
    EXPECT_EQ(shownGrid->cellAlignment(0, calc_inquiries::ColProcedence),
              platform::align::LeftCenter);
    EXPECT_EQ(shownGrid->cellAlignment(3, calc_inquiries::ColProcedence),
              platform::align::CenterCenter);
    EXPECT_EQ(shownGrid->cellAlignment(0, calc_inquiries::ColStructureQuantity),
              platform::align::RightTop);
    EXPECT_EQ(shownGrid->cellAlignment(3, calc_inquiries::ColStructureQuantity),
              platform::align::RightCenter);
    for (int c : {int(calc_inquiries::ColValue), calc_inquiries::ColValue + 2,
                  int(calc_inquiries::ColAccumulated)}) {
        EXPECT_EQ(shownGrid->cellAlignment(0, c), platform::align::RightTop) << c;
        EXPECT_EQ(shownGrid->cellAlignment(1, c), platform::align::RightTop) << c;
    }
    // The items' descriptions and status are read at once, not one item at a time:
    // the product's own check alone asks for one item's.
    EXPECT_EQ(statements.filter(QStringLiteral("AS STATUS")).size(), 1)
        << statements.join(u'\n').toStdString();

    EXPECT_EQ(shown(0),
              "Código de Item|Rv|Proc.|Qtd. Estr.|Nível|Qtd. Calc.|Componente|Valor em|"
              "Valor em|Valor em|Acumulado em|Acumulado em|Acumulado em|Descrição");
    EXPECT_EQ(shown(1), "||||Data|Demanda||R$|US$|EUR|R$|US$|EUR");
    const QStringList expected = {
        "PROD|01||||||||||||PROD",
        "PROD|01|F|1,000|0|10,000|Total Processo|120,00000|24,00000|19,50000||||PROD",
        "|||Taxas de: SC1|01/03/2024|3,000|MOD|40,00000|8,00000|6,50000",
        "||||||MOD|120,00000|24,00000|19,50000|120,00000|24,00000|19,50000",
        "",
        "C1|01|C|2,000|1|20,000|Total|500,00000|100,00000|80,00000||||C1",
        "|||Item|15/01/2024||MAP|500,00000|100,00000|80,00000|500,00000|100,00000|80,00000",
        "",
        "SUB|01|F|1,000|1|10,000||||||||SUB",
        "SUB|01||||||||||||SUB",
        "C2|01|C|3,000|2|30,000|Total|45,00000|60,00000|90,00000||||C2",
        "|||Item|31/12/2023||MAP|30,00000|60,00000|90,00000|530,00000|160,00000|170,00000",
        "|||Item|31/12/2023||MOD|15,00000|0,00000|0,00000|135,00000|24,00000|19,50000",
        "",
        "",
        "|||Total Itens|30/06/2024|10,000|MAP||||530,00000|160,00000|170,00000",
        "||||||MOD||||15,00000|0,00000|0,00000",
        "||||||Total Itens|545,00000|160,00000|170,00000",
        "",
        "|||Total Processo|30/06/2024|10,000|MAP||||0,00000|0,00000|0,00000",
        "||||||MOD||||120,00000|24,00000|19,50000",
        "||||||Total Processo|120,00000|24,00000|19,50000",
        "",
        "|||Custo Total|30/06/2024|10,000|MAP||||530,00000|160,00000|170,00000",
        "||||||MOD||||135,00000|24,00000|19,50000",
        "||||||Custo Total|665,00000|184,00000|189,50000"};
    EXPECT_EQ(shownRows(), expected);

    // Bold parents and totals; the inactive item red, on its heading too; an old cost
    // on a yellow date.
    platform::Grid* g = w->grdconsulta;
    EXPECT_TRUE(g->cellFontBold(2, 0));
    EXPECT_TRUE(g->cellFontBold(3, 6));
    EXPECT_TRUE(g->cellFontBold(3, 7));
    EXPECT_FALSE(g->cellFontBold(3, 0));
    EXPECT_EQ(g->cellForeColor(12, 0), Red);
    EXPECT_EQ(g->cellForeColor(12, 13), Red);
    EXPECT_NE(g->cellForeColor(7, 0), Red);
    EXPECT_EQ(g->cellBackColor(13, 4), Yellow);
    EXPECT_NE(g->cellBackColor(8, 4), Yellow);
    EXPECT_NE(g->cellBackColor(4, 4), Yellow);
    EXPECT_TRUE(g->cellFontBold(27, 6));
    EXPECT_FALSE(g->cellFontBold(3, 3));
    // The quantities' columns alike, the amounts' columns alike.
    EXPECT_EQ(g->colWidth(3), g->colWidth(5));
    EXPECT_EQ(g->colWidth(7), g->colWidth(12));
    EXPECT_EQ(g->colWidth(9), g->colWidth(10));
    // A bold total has the room its bold text takes.
    EXPECT_GE(g->colWidth(6),
              common::FittedWidth(*g, "Total Processo") + g->textWidth(QStringLiteral("999")));

    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->cmdGeraArq->isEnabled());
    EXPECT_EQ(w->hintLabel()->text(),
              "Consultando informações conforme parâmetros solicitados. F2-Copia seleção ");
    EXPECT_EQ(budgetRows(), stored);  // worked out, not stored
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(CalculationInquiryTest, LastEntryCostsPurchasedRowsFromReceiptsOrReceivingNotes) {
    product();
    // C1: a receipt of 4 worth 100 in MAP and 20 in MOD; C2: no receipt, two receiving
    // notes of the latest day, 10 worth 100 and 30 worth 500.
    move("C1", "20240510", "+", 4, 100, 20);
    receipt("C1", "20240510", "100000", 4);
    noteLine("N1", "1", "C2", 10, "20240601", 100);
    noteLine("N2", "1", "C2", 30, "20240601", 500);
    open();
    fill(3, "PROD", "30062024", "10");
    consult();

    const QStringList lines = shownRows();
    ASSERT_GE(lines.size(), 13);
    EXPECT_EQ(lines[0], "PROD|01||||||||||||PROD");
    EXPECT_EQ(lines[1],
              "PROD|01|F|1,000|0|10,000|Total Processo|120,00000|24,00000|19,50000||||PROD");
    EXPECT_EQ(lines[5], "C1|01|C|2,000|1|20,000|Total|600,00000|0,00000|0,00000||||C1");
    // "Item" and the date on the reading's first row only.
    EXPECT_EQ(lines[6],
              "|||Item|10/05/2024||MAP|500,00000|0,00000|0,00000|500,00000|0,00000|0,00000");
    EXPECT_EQ(lines[7], "||||||MOD|100,00000|0,00000|0,00000|220,00000|24,00000|19,50000");
    EXPECT_EQ(lines[11], "C2|01|C|3,000|2|30,000|Total|450,00000|0,00000|0,00000||||C2");
    EXPECT_EQ(lines[12],
              "|||Item|01/06/2024||MAP|450,00000|0,00000|0,00000|950,00000|0,00000|0,00000");
    EXPECT_EQ(lines.last(), "||||||Custo Total|1.170,00000|24,00000|19,50000");
}

TEST_F(CalculationInquiryTest, StockCostsShowPhantomsOperationsAndTheirComponentsAtLevelOne) {
    product();
    item("PH", "X");
    item("C3", "C");
    line("PROD", "PH", 1);
    line("PH", "C3", 4);
    sheet("PH", "SC1", 10.0, 1, 0);
    // Issues: C1 a year before the budget (yellow), SUB and C3 this year.
    move("C1", "20230815", "-", 2, 10, 4, "1");
    move("SUB", "20240620", "-", 5, 50, 0, "2");
    move("C3", "20240620", "-", 8, 16, 0, "3");
    open();
    fill(0, "PROD", "30062024", "10");
    consult();

    const QStringList expected = {
        "PROD|01||||||||||||PROD",
        "PROD|01|F|1,000|0|10,000|Total Processo|120,00000|24,00000|19,50000||||PROD",
        "|||Taxas de: SC1|01/03/2024|3,000|MOD|40,00000|8,00000|6,50000",
        "||||||MOD|120,00000|24,00000|19,50000|120,00000|24,00000|19,50000",
        "",
        "C1|01|C|2,000|1|20,000|Total|140,00000|0,00000|0,00000||||C1",
        "|||Item|15/08/2023||MAP|100,00000|0,00000|0,00000|100,00000|0,00000|0,00000",
        "||||||MOD|40,00000|0,00000|0,00000|160,00000|24,00000|19,50000",
        "",
        "SUB|01|F|1,000|1|10,000|Total|100,00000|0,00000|0,00000||||SUB",
        "|||Item|20/06/2024||MAP|100,00000|0,00000|0,00000|200,00000|0,00000|0,00000",
        "",
        "PH|01|X|1,000|1|10,000|Total Processo|40,00000|8,00000|6,50000||||PH",
        "|||Taxas de: SC1|01/03/2024|1,000|MOD|40,00000|8,00000|6,50000",
        "||||||MOD|40,00000|8,00000|6,50000|200,00000|32,00000|26,00000",
        "",
        "PH|01||||||||||||PH",
        "C3|01|C|4,000|1|40,000|Total|80,00000|0,00000|0,00000||||C3",
        "|||Item|20/06/2024||MAP|80,00000|0,00000|0,00000|280,00000|0,00000|0,00000",
        ""};
    const QStringList lines = shownRows();
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    EXPECT_EQ(lines.last(), "||||||Custo Total|480,00000|32,00000|26,00000");
    EXPECT_EQ(w->grdconsulta->cellBackColor(8, 4), Yellow);
    EXPECT_NE(w->grdconsulta->cellBackColor(12, 4), Yellow);
}

TEST_F(CalculationInquiryTest, LastCostTakesAFabricatedComponentFromItsProductionReceipt) {
    product();
    move("SUB", "20240620", "+", 5, 50, 10, "7");
    productionReceipt("SUB", "20240620", "100000", 5, "7", "NF");
    // A purchase receipt of SUB is never used for a fabricated item.
    open();
    fill(2, "PROD", "30062024", "10");
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Nenhum registro de estoque do item PROD, componente C1, na data "
                           "30/06/2024: o material custa zero");
    consult();
    const QStringList lines = shownRows();
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[5], "C1|01|C|2,000|1|20,000||||||||C1");  // no cost found
    EXPECT_EQ(lines[6], "SUB|01|F|1,000|1|10,000|Total|120,00000|0,00000|0,00000||||SUB");
    EXPECT_EQ(lines[7],
              "|||Item|20/06/2024||MAP|100,00000|0,00000|0,00000|100,00000|0,00000|0,00000");
    EXPECT_EQ(lines[8], "||||||MOD|20,00000|0,00000|0,00000|140,00000|24,00000|19,50000");
    EXPECT_FALSE(lines.join(u'\n').contains("C2|"));  // a fabricated component is not exploded
}

TEST_F(CalculationInquiryTest, OptionBoxesRefreshAShownResultAndNothingElse) {
    product();
    standardBudgets();
    open();
    fill(1, "PROD", "30062024", "10");
    // Before a result, a click runs nothing.
    click(w->chkMoeda[1]);
    ASSERT_FALSE(w->chkMoeda[1]->isChecked()) << "first";
    EXPECT_EQ(w->grdconsulta->isVisible(), false);
    click(w->chkMoeda[1]);
    consult();
    platform::Grid* g = w->grdconsulta;
    ASSERT_GT(g->colWidth(8), 0);

    // A currency unticked: its columns hidden, its cells still written.
    click(w->chkMoeda[1]);
    ASSERT_FALSE(w->chkMoeda[1]->isChecked()) << w->chkMoeda[1]->geometry().width();
    EXPECT_EQ(g->colWidth(8), 0);
    EXPECT_EQ(g->colWidth(11), 0);
    EXPECT_GT(g->colWidth(7), 0);
    EXPECT_EQ(cell(8, 8).trimmed(), "100,00000");

    // "Valor Acumulado" unticked: the accumulated columns hidden.
    click(w->chkUltData);
    EXPECT_EQ(g->colWidth(10), 0);
    EXPECT_GT(g->colWidth(7), 0);

    // "Detalhado" unticked: the detail rows stay, hidden; the totals stay shown.
    click(w->chkUltData);
    click(w->chkComponente);
    EXPECT_FALSE(w->chkUltData->isChecked());
    EXPECT_FALSE(w->chkUltData->isEnabled());
    EXPECT_TRUE(hidden(4));
    EXPECT_TRUE(hidden(8));
    EXPECT_FALSE(hidden(3));
    EXPECT_FALSE(hidden(7));
    EXPECT_EQ(shown(7), "C1|01|C|2,000|1|20,000|Total|500,00000|100,00000|80,00000||||C1");
    click(w->chkComponente);
    EXPECT_TRUE(w->chkUltData->isEnabled());
    EXPECT_FALSE(w->chkUltData->isChecked());
    EXPECT_FALSE(hidden(8));

    // Enter in a box refreshes without changing it.
    w->grdconsulta->hide();
    w->chkFOOrc->setFocus();
    QTest::keyClick(w->chkFOOrc, Qt::Key_Return);
    EXPECT_TRUE(w->chkFOOrc->isChecked());
    EXPECT_TRUE(w->grdconsulta->isVisible());

    // The last currency unticked: the message, and the result of the currencies it was
    // read with goes.
    w->chkMoeda[0]->setChecked(false);
    dialogs->expectMessage(MsgAnswer::Ok, "Pelo menos um tipo de valor deverá ser selecionado");
    click(w->chkMoeda[2]);
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());

    // After "Limpar" no box refreshes anything.
    QTest::mouseClick(w->cmdLimpar, Qt::LeftButton);
    EXPECT_EQ(w->txtTipoOrcInicial->currentText(), "Custo Médio");
    EXPECT_TRUE(w->txtCodigoItem->text().isEmpty());
    EXPECT_EQ(w->txtQuantidade->text(), "1");
    EXPECT_TRUE(w->chkMoeda[1]->isChecked());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    click(w->chkFOOrc);
    EXPECT_FALSE(w->grdconsulta->isVisible());
}

TEST_F(CalculationInquiryTest, ConsultarReplaysTheChecksAndRefusesTheTypeNotYetCalculable) {
    product();
    open();
    // No date yet.
    chooseType(1);
    typeInto(w->txtCodigoItem, "PROD");
    typeInto(w->txtQuantidade, "5");
    dialogs->expectMessage(MsgAnswer::Ok, "Data inválida. Corrija e tente novamente.");
    consult();
    EXPECT_EQ(QApplication::focusWidget(), w->txtDataOrc);
    typeInto(w->txtDataOrc, "300624");
    EXPECT_EQ(w->txtDataOrc->text(), "30/06/2024");

    // Type C with no currency ticked: only the type's message.
    chooseType(4);
    for (QCheckBox* box : w->chkMoeda) box->setChecked(false);
    dialogs->expectMessage(MsgAnswer::Ok, "Tipo de orçamento para calculo ainda não disponível");
    consult();
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
    EXPECT_FALSE(w->grdconsulta->isVisible());
    // The replay kept the revision and quantity the user typed.
    EXPECT_EQ(w->txtQuantidade->text(), "5,000");

    dialogs->expectMessage(MsgAnswer::Ok, "Código de item não cadastrado ou não possui estrutura");
    typeInto(w->txtCodigoItem, "C1");
    EXPECT_TRUE(w->lblDescricao->text().isEmpty());
}

TEST_F(CalculationInquiryTest, TheItemSearchIsPresetByTheSourceBoxes) {
    product();
    open();
    std::vector<common::ItemSearchTick> asked;
    common::pickers().itemSearch = [&](QWidget*, const std::vector<common::ItemSearchTick>& t) {
        asked = t;
        return std::optional<QString>(QStringLiteral("PROD"));
    };
    w->chkFOOrc->setChecked(false);
    w->txtCodigoItem->setFocus();
    QTest::keyClick(w->txtCodigoItem, Qt::Key_F2);
    common::resetPickers();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].pair, common::ItemSearchPair::EstruturaOrc);
    EXPECT_EQ(asked[1].pair, common::ItemSearchPair::FOEng);
    EXPECT_EQ(asked[1].which, common::Presence::Without);
    // The pick ran the item check.
    EXPECT_EQ(w->txtCodigoItem->text().trimmed(), "PROD");
    EXPECT_EQ(w->txtRevisao->text(), "01");
}

TEST_F(CalculationInquiryTest, AStructureHoldingItsOwnProductIsShownOnceAndNamed) {
    product();
    standardBudgets();
    line("SUB", "PROD", 1);
    open();
    fill(1, "PROD", "30062024", "10");
    dialogs->expectMessage(MsgAnswer::Ok, "Estrutura circular: PROD → SUB → PROD");
    consult();
    const QStringList lines = shownRows();
    // PROD stands under SUB, marked, and is neither exploded nor costed again.
    EXPECT_TRUE(lines.contains("PROD|01|F|1,000|2|10,000|Estrutura circular|||||||PROD"))
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression("^C1\\|")).size(), 1);
    EXPECT_EQ(lines.filter(QRegularExpression("^PROD\\|.*Total Processo")).size(), 1);
    EXPECT_EQ(lines.last(), "||||||Custo Total|665,00000|184,00000|189,50000");
    // The window stays usable.
    dialogs->expectMessage(MsgAnswer::Ok, "Estrutura circular");
    consult();
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
}

TEST_F(CalculationInquiryTest, AFullGridKeepsItsRowsAndSaysSoOnceWithOneRefreshQueued) {
    product();
    standardBudgets();
    open();
    fill(1, "PROD", "30062024", "10");
    w->grdconsulta->setCapacity(15 * 8);
    dialogs->expectMessage(MsgAnswer::Ok, common::InquiryCapacityMessage);
    consult();
    EXPECT_EQ(rows(), 8);
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->cmdGeraArq->isEnabled());
    EXPECT_FALSE(w->result().complete());

    // The printout ends with the line saying it is incomplete.
    std::optional<platform::PrintJob> printed;
    platform::setPrintSink([&](const platform::PrintJob& job) { printed = job; });
    platform::PrintSetup landscape;
    landscape.orientation = platform::Orientation::Landscape;
    dialogs->answerPrintSetup(landscape);
    QTest::mouseClick(w->cmdImprimir, Qt::LeftButton);
    platform::setPrintSink({});
    ASSERT_TRUE(printed.has_value());
    const QStringList page = printed->pageLines(0);
    EXPECT_TRUE(page.join(u'\n').contains(common::IncompleteResultLine));
}

// Answers as the scripted dialogs do, and the first time the capacity message is
// up, the user clicks an option box: the query under way must not run another
// inside it, and runs once more after it.
class ClickingDialogs : public testsupport::ScriptedDialogs {
  public:
    std::function<void()> onCapacity;
    MsgAnswer message(const platform::MessageRequest& request) override {
        if (onCapacity && request.text.contains(common::InquiryCapacityMessage)) {
            auto click = std::move(onCapacity);
            onCapacity = nullptr;
            click();
        }
        return ScriptedDialogs::message(request);
    }
};

TEST_F(CalculationInquiryTest, AnOptionClickedWhileAQueryRunsRunsItOnceAfterIt) {
    product();
    standardBudgets();
    dialogs.reset();
    auto clicking = std::make_unique<ClickingDialogs>();
    ClickingDialogs* d = clicking.get();
    dialogs = std::move(clicking);
    open();
    fill(1, "PROD", "30062024", "10");
    w->grdconsulta->setCapacity(15 * 8);
    int nested = 0;
    d->onCapacity = [&] {
        click(w->chkMoeda[2]);
        click(w->chkMoeda[1]);
        nested = static_cast<int>(d->messages().size());
    };
    d->expectMessage(MsgAnswer::Ok, common::InquiryCapacityMessage);
    d->expectMessage(MsgAnswer::Ok, common::InquiryCapacityMessage);
    consult();
    // The clicks started nothing while the first query was up; one query followed.
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(d->messages().size(), 2u);
    EXPECT_EQ(w->grdconsulta->colWidth(8), 0);
    EXPECT_EQ(w->grdconsulta->colWidth(9), 0);
    EXPECT_GT(w->grdconsulta->colWidth(7), 0);
}

TEST_F(CalculationInquiryTest, ASheetLineWithoutABatchIsLeftOutAndNamedOnce) {
    product();
    sheet("PROD", "SC2", 0.0, 5, 1, QStringLiteral("020"));
    sheet("PROD", "SC2", 0.0, 5, 1, QStringLiteral("030"));
    open();
    fill(1, "PROD", "30062024", "10");
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Lote de produção não positivo na folha de operações do item PROD, "
                           "subcentro SC2");
    consult();
    EXPECT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(shown(3),
              "PROD|01|F|1,000|0|10,000|Total Processo|120,00000|24,00000|19,50000||||PROD");
}

// A sub-centre without a rate at the date costs nothing, a purchased component without a
// standard cost at the date too, and a line of two units without a factor row (or with a
// factor of 0) is taken as it stands (a factor of 1), as are the operation times with a
// factor of 0, as the calculation costs them: the same figures as with a rate or a cost of
// 0, equal units or a factor of 1, and named in the box after the rows.
TEST_F(CalculationInquiryTest, ASubcentreWithoutARateAtTheDateIsNamedOnce) {
    struct Case {
        const char* equivalent;  // the same figures, without a word
        const char* spoil;
        const char* told;
        const char* before = "";  // run first, for both
    };
    const char* timeUnits =
        "INSERT INTO GRLAPPLN (EMPRESA, UNIDADE, UM_ORIGEM, UM_DESTINO) "
        "VALUES ('01', '01      ', 'MIN ', 'HR  ')";
    const Case cases[] = {
        {"UPDATE ORCAORCA SET AORCA_VALOR_UNI_01 = 0, AORCA_VALOR_UNI_02 = 0, "
         "AORCA_VALOR_UNI_03 = 0 WHERE AORCA_COD_ITEM = 'C1              '",
         "UPDATE ORCAORCA SET AORCA_DATA = '20240701' WHERE AORCA_COD_ITEM = 'C1              '",
         "Nenhum custo padrão na tabela ORCAORCA do item PROD, componente C1, na data "
         "30/06/2024: o material custa zero. Cadastre o custo em 2.1.1 Custos orçados por Item, "
         "campos Tipo (Custo Padrão), Código do Item C1 e Data Orçamento"},
        {"UPDATE EstruturaOrc SET UnidProjeto = 'PC  '",
         "UPDATE EstruturaOrc SET UnidProjeto = 'CX  ' WHERE Componente = 'C2              '",
         "Valor 0 na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de CX para PC do item SUB, "
         "componente C2: a quantidade é tomada como está. Cadastre o fator de CX para PC na "
         "conversão de unidades do sistema, ou corrija a unidade da linha em 2.1.6 Estrutura para "
         "Orçamento, campo Unid. Medida",
         "INSERT INTO GRLAFCNV (AFCNV_UM_ORIGEM, AFCNV_UM_DESTINO, AFCNV_FATOR) "
         "VALUES ('CX  ', 'PC  ', 0)"},
        {"INSERT INTO GRLAFCNV (AFCNV_UM_ORIGEM, AFCNV_UM_DESTINO, AFCNV_FATOR) "
         "VALUES ('MIN ', 'HR  ', 1)",
         "UPDATE GRLAFCNV SET AFCNV_FATOR = 0 WHERE AFCNV_UM_ORIGEM = 'MIN '",
         "Valor 0 na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de MIN para HR dos tempos "
         "das operações: os tempos são tomados como estão",
         timeUnits},
        {"UPDATE ORCATAXA SET ATAXA_VALOR_01 = 0, ATAXA_VALOR_02 = 0, ATAXA_VALOR_03 = 0",
         "UPDATE ORCATAXA SET ATAXA_DATA_FINAL = '20240531'",
         "Nenhuma taxa na tabela ORCATAXA do item PROD, subcentro SC1, na data 30/06/2024: as "
         "operações nesse subcentro custam zero. Cadastre a taxa em 2.1.3 Taxas de Custo Orçado "
         "por Subcentro, campos Subcentro, Data Inicial e Data Final"},
        {"UPDATE EstruturaOrc SET UnidProjeto = 'PC  '",
         "UPDATE EstruturaOrc SET UnidProjeto = 'G   ' WHERE Componente = 'C1              '",
         "Nenhum fator na tabela GRLAFCNV de G para PC do item PROD, componente C1: a quantidade "
         "é tomada como está. Cadastre o fator de G para PC na conversão de unidades do sistema, "
         "ou corrija a unidade da linha em 2.1.6 Estrutura para Orçamento, campo Unid. Medida"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spoil);
        TearDown();
        SetUp();
        product();
        standardBudgets();
        if (*c.before) db().execute(QString::fromUtf8(c.before));
        db().execute(QString::fromUtf8(c.equivalent));
        open();
        fill(1, "PROD", "30062024", "10");
        consult();
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'\n').toStdString();
        const QStringList equivalent = shownRows();
        db().execute(QString::fromUtf8(c.spoil));
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.told));
        consult();
        EXPECT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join(u'\n').toStdString();
        EXPECT_TRUE(w->grdconsulta->isVisible());
        EXPECT_EQ(shownRows(), equivalent);
    }
}

// A number read that is no number (NaN on PostgreSQL, an infinity on SQLite) is not
// shown as a cell: the query fails as any query does, its box saying where the number
// stands, as the calculation's run does.
// A component the stock types value from a record it lacks at the date costs nothing,
// as the calculation costs it, and is named once in the box after the rows: a purchased
// one (type E values SUB by its components), or fabricated SUB itself (types M and U).
TEST_F(CalculationInquiryTest, AComponentWithoutAStockRecordIsNamedOnce) {
    struct Case {
        int type;  // the place in the type box
        const char* told;
    };
    const Case cases[] = {
        {0,
         "Nenhum registro de estoque do item PROD, componente SUB, na data 30/06/2024: o "
         "material custa zero"},
        {2,
         "Nenhum registro de estoque do item PROD, componente SUB, na data 30/06/2024: o "
         "material custa zero"},
        {3,
         "Nenhum registro de estoque do item SUB, componente C2, na data 30/06/2024: o "
         "material custa zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TearDown();
        SetUp();
        product();
        // C1 has an issue and a receipt; SUB and C2 have nothing.
        move("C1", "20240601", "-", 2, 10, 4);
        move("C1", "20240605", "+", 4, 8, 0, "3");
        receipt("C1", "20240605", "100000", 4, "NF", "3");
        open();
        fill(c.type, "PROD", "30062024", "10");
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.told));
        consult();
        EXPECT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join(u'\n').toStdString();
        EXPECT_TRUE(w->grdconsulta->isVisible());
        EXPECT_TRUE(shownRows().join(u'\n').contains("C1|01|C|2,000|1|20,000|Total|"));
    }
}

TEST_F(CalculationInquiryTest, ANumberReadThatIsNoNumberIsNamedInsteadOfShown) {
    struct Case {
        const char* name;
        int type;  // 0 M, 1 P
        const char* update;
        const char* key;
        const char* column;
        const char* where;
    };
    const std::vector<Case> cases{
        {"budgeted value", 1,
         "UPDATE ORCAORCA SET AORCA_VALOR_UNI_02 = %1 WHERE AORCA_COD_ITEM = ?", "C1",
         "ORCAORCA.AORCA_VALOR_UNI_02", "item C1, componente 001"},
        {"structure quantity", 1, "UPDATE EstruturaOrc SET Quantidade = %1 WHERE Componente = ?",
         "C2", "EstruturaOrc.Quantidade", "item SUB, componente C2"},
        {"rate", 1, "UPDATE ORCATAXA SET ATAXA_VALOR_03 = %1 WHERE ATAXA_SUBCENTRO = ?", "SC1",
         "ORCATAXA.ATAXA_VALOR_03", "item PROD, subcentro SC1, componente 002"},
        {"stock issue", 0, "UPDATE ADMATRNS SET ATRNS_QTD_ESTOQUE = %1 WHERE ATRNS_COD_ITEM = ?",
         "C1", "ADMATRNS.ATRNS_QTD_ESTOQUE", "item C1, data 20240601"},
    };
    const QString invalid = invalidNumberSql();
    const QString shownValue = db().isSqlite() ? QStringLiteral("Infinito") : QStringLiteral("NaN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.reset();
        TearDown();
        SetUp();
        product();
        standardBudgets();
        move("C1", "20240601", "-", 2, 10, 4);
        const int width = QLatin1String(c.key) == QLatin1String("SC1") ? 15 : 16;
        db().execute(QString::fromLatin1(c.update).arg(invalid),
                     {common::padTo(QLatin1String(c.key), width)});
        open();
        fill(c.type, "PROD", "30062024", "10");
        dialogs->expectMessage(
            MsgAnswer::Ok, QStringLiteral("Número inválido (%1) na coluna %2 do %3")
                               .arg(shownValue, QLatin1String(c.column), QLatin1String(c.where)));
        consult();
        ASSERT_EQ(dialogs->messages().size(), 1u);
        expectFailedAsAnyQuery();
    }
}

// Lines typed in grams of items kept in KG show and cost in KG: the result is the
// one of the same structure typed in KG, on every budget type.
TEST_F(CalculationInquiryTest, ALineTypedInItsProjectUnitIsShownAndCostedInTheStockUnit) {
    product();
    standardBudgets();
    move("C1", "20240601", "-", 2, 10, 4);
    move("C2", "20240601", "-", 1, 3, 0);
    // A record of every kind the stock types read, so that none is named.
    move("SUB", "20240601", "-", 1, 5, 0, "2");
    for (const char* purchased : {"C1", "C2"}) {
        move(purchased, "20240605", "+", 4, 8, 0, "3");
        receipt(purchased, "20240605", "100000", 4, "NF", "3");
    }
    move("SUB", "20240605", "+", 2, 6, 0, "4");
    productionReceipt("SUB", "20240605", "100000", 2, "4", "NF");
    open();
    std::vector<QStringList> inKilograms;
    for (int type : {0, 1, 2, 3}) {
        fill(type, "PROD", "30062024", "10");
        consult();
        inKilograms.push_back(shownRows());
    }
    EXPECT_TRUE(inKilograms[1].join('\n').contains("C1|01|C|2,000|1|20,000"))
        << inKilograms[1].join('\n').toStdString();
    typedInGrams("C1");
    typedInGrams("C2");
    for (int type : {0, 1, 2, 3}) {
        SCOPED_TRACE(type);
        fill(type, "PROD", "30062024", "10");
        consult();
        EXPECT_EQ(shownRows(), inKilograms[type]);
    }
    EXPECT_TRUE(dialogs->messages().empty());
}

// A line typed in grams whose factor to KG is no factor (NULL, negative), or whose unit
// or its component's stock unit is none (NULL, blank), is never costed as 1: the query
// fails as any query does, naming the column and the row; mended, the same query shows
// the structure typed in KG.
TEST_F(CalculationInquiryTest, ALineWhoseUnitFactorIsNoFactorIsNamedInsteadOfShown) {
    product();
    standardBudgets();
    move("C2", "20240601", "-", 1, 3, 0);
    open();
    fill(1, "PROD", "30062024", "10");
    consult();
    const QStringList inKilograms = shownRows();
    typedInGrams("C2");
    const QString factor =
        QStringLiteral(" na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de G para KG");
    const QString mendFactor =
        QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = 0.001 WHERE AFCNV_UM_ORIGEM = 'G   '");
    const QString projectUnit = QStringLiteral(
        "UPDATE EstruturaOrc SET UnidProjeto = %1 WHERE Componente = 'C2              '");
    const QString stockUnit = QStringLiteral(
        "UPDATE ENGAITCD SET AITCD_UNID_MEDIDA = %1 WHERE AITCD_COD_ITEM = 'C2              '");
    struct Case {
        QString spoil, mend, told;
    };
    const Case cases[] = {
        {QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = NULL WHERE AFCNV_UM_ORIGEM = 'G   '"),
         mendFactor, QStringLiteral("Valor nulo") + factor},
        {QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = -0.001 WHERE AFCNV_UM_ORIGEM = 'G   '"),
         mendFactor, QStringLiteral("Valor negativo (-0,001)") + factor},
        {projectUnit.arg(QStringLiteral("NULL")), projectUnit.arg(QStringLiteral("'G   '")),
         QStringLiteral("Valor nulo ou em branco na coluna EstruturaOrc.UnidProjeto do item SUB, "
                        "componente C2")},
        {projectUnit.arg(QStringLiteral("'    '")), projectUnit.arg(QStringLiteral("'G   '")),
         QStringLiteral("Valor nulo ou em branco na coluna EstruturaOrc.UnidProjeto do item SUB, "
                        "componente C2")},
        {stockUnit.arg(QStringLiteral("NULL")), stockUnit.arg(QStringLiteral("'KG  '")),
         QStringLiteral("Valor nulo ou em branco na coluna ENGAITCD.AITCD_UNID_MEDIDA do item C2")},
        {stockUnit.arg(QStringLiteral("''")), stockUnit.arg(QStringLiteral("'KG  '")),
         QStringLiteral("Valor nulo ou em branco na coluna ENGAITCD.AITCD_UNID_MEDIDA do item C2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spoil.toStdString());
        db().execute(c.spoil);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, c.told);
        consult();
        ASSERT_EQ(dialogs->messages().size(), 1u);
        expectFailedAsAnyQuery();
        db().execute(c.mend);
        dialogs->clear();
        consult();
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(shownRows(), inKilograms);
    }
}

TEST_F(CalculationInquiryTest, ThePrintoutFollowsItsPageModel) {
    product();
    standardBudgets();
    common::ctx().companyName = QStringLiteral("METALEX INDUSTRIAL LTDA");
    common::testHooks::setReportClock([] { return QDateTime(QDate(2024, 7, 1), QTime(9, 30)); });
    open();
    fill(1, "PROD", "30062024", "10");
    // Currency 2 unticked: the other two packed to the right.
    w->chkMoeda[1]->setChecked(false);
    consult();
    auto print = [this] {
        std::optional<platform::PrintJob> printed;
        platform::setPrintSink([&](const platform::PrintJob& job) { printed = job; });
        platform::PrintSetup landscape;
        landscape.orientation = platform::Orientation::Landscape;
        dialogs->answerPrintSetup(landscape);
        QTest::mouseClick(w->cmdImprimir, Qt::LeftButton);
        platform::setPrintSink({});
        QString text;
        if (!printed) return text;
        for (int p = 0; p < static_cast<int>(printed->pages().size()); ++p) {
            text += QStringLiteral("--- página %1 ---\n").arg(p + 1);
            for (const QString& l : printed->pageLines(p)) text += l + u'\n';
        }
        return text;
    };
    EXPECT_TRUE(testsupport::MatchesExpectedFile(
        QStringLiteral(EXPECTED_DIR), QStringLiteral("calculation_inquiry.txt"), print()));
    // "Detalhado" unticked: the hidden rows are neither printed nor counted, and the
    // heading follows the result shown.
    click(w->chkComponente);
    EXPECT_TRUE(testsupport::MatchesExpectedFile(
        QStringLiteral(EXPECTED_DIR), QStringLiteral("calculation_inquiry_totals.txt"), print()));
    // A date typed after the query: the heading keeps the one the lines were worked
    // out for.
    typeInto(w->txtDataOrc, "15082024");
    const QString again = print();
    EXPECT_TRUE(again.contains("30/06/2024")) << again.toStdString();
    EXPECT_FALSE(again.contains("15/08/2024")) << again.toStdString();
    common::testHooks::setReportClock({});
}

TEST(InquiryAmounts, AnAmountWiderThanItsFieldComesBackWhole) {
    EXPECT_EQ(common::AmountIn("1.234,50000", 17), "      1.234,50000");
    EXPECT_EQ(common::AmountIn("1.234.567.890,12345", 17), "1.234.567.890,12345");
    EXPECT_EQ(calc_inquiries::ValueText(-0.000001), "0,00000");
    EXPECT_EQ(calc_inquiries::ValueText(1234567.891234), "1.234.567,89123");
    EXPECT_EQ(calc_inquiries::QuantityText(0.0005), "0,001");
}

TEST_F(CalculationInquiryTest, AProductThatMayNotBeCalculatedShowsNoMovementWithoutPrintOrExport) {
    product();
    const calculation::CostSettings settings =
        calculation::LoadCostSettings(db(), QStringLiteral("01"));
    calculation::StatementInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
    calc_inquiries::CalculationInquiry inquiry(
        settings, inputs, [](const QString&) { return calc_inquiries::ItemFacts{}; });
    calc_inquiries::InquiryParameters p;
    p.budgetType = QStringLiteral("P");
    p.item = common::padTo("C1", 16);  // purchased: no structure to calculate
    p.revision = QStringLiteral("01");
    p.budgetDate = QDate(2024, 6, 30);
    common::ResultTable table = calc_inquiries::InquiryTable({}, settings.costCurrencies);
    inquiry.run(p, table);
    EXPECT_TRUE(table.isEmpty());

    platform::Grid grid;
    QPushButton print, file;
    print.setEnabled(true);
    file.setEnabled(true);
    common::ShowResult(grid, table, {&print, &file, {}});
    EXPECT_EQ(grid.textMatrix(2, 0), "Sem movimento");
    EXPECT_FALSE(print.isEnabled());
    EXPECT_FALSE(file.isEnabled());
}

}  // namespace
