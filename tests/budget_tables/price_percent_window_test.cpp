// The price-formation percentages and their copy as a user works with them: family,
// price table and currency typed and confirmed with Enter, percentages or added values
// typed into the grid, buttons clicked; then what the windows show, the messages they
// gave and what the database holds.
#include "budget_tables/price_percent_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "budget_fixture.h"
#include "budget_tables/price_line_grid_view.h"
#include "budget_tables/price_percent_copy.h"
#include "budget_tables/price_percent_copy_window.h"
#include "budget_tables/price_percent_store.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "platform/grid.h"
#include "support/typing.h"
#include "support/window_driver.h"

using namespace budget_tables;
using budgettest::kUnit;
using common::padTo;
using platform::MsgAnswer;
using platform::MsgIcon;

using testsupport::click;
using testsupport::typeInto;

namespace {

// The record buttons and the copy dialog give the same text when a family is locked, so both tests
// compare with this constant.
const QString kInUse = QStringLiteral("Família de Vendas em uso, tente mais tarde");

// Drives the real window against the test database. A message a test expects is announced to
// dialogs before the action that brings it up, and the tests then look at the messages recorded,
// so an unexpected one shows as well.
class PricePercentWindowTest : public budgettest::BudgetFixture {
  protected:
    void SetUp() override {
        BudgetFixture::SetUp();
        priceRegisters();
        windowSession();
        // A new pair is offered this currency as long as no stored pair has been shown; the tests
        // that include without typing a currency rely on it.
        common::ctx().companyCurrency = QStringLiteral("R$");
    }
    void TearDown() override {
        // The window goes first, while the database and session it works with still exist; the
        // base is torn down last.
        w.reset();
        common::resetPickers();
        BudgetFixture::TearDown();
    }

    void open() {
        w = std::make_unique<frmMovQvTOrcPFam>();
        // The focus checks need an active window. If it cannot be shown, the failure leaves open()
        // at this point, before the focus is set.
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
        w->txtFamilia->setFocus();
    }

    // The pair typed, and Enter on the currency the key leads on to: the values next.
    void typeKey(const QString& family, const QString& table) {
        typeInto(w->txtFamilia, family);
        typeInto(w->txtTabPreco, table);
        // Focus on the currency proves that both codes were accepted, because a refused code keeps
        // the focus on its own field. The check does not stop the test, so Enter is sent in either
        // case.
        EXPECT_EQ(QApplication::focusWidget(), w->txtMoeda);
        QTest::keyClick(w->txtMoeda, Qt::Key_Return);
    }
    // A value typed into a cell (row 1 is the first index line, column 2 the
    // percentage, column 3 the added value).
    void typeValue(int row, int col, const QString& text) {
        testsupport::typeIntoCell(w->grdCadOrca, row, col, text);
    }
    QString cell(int row, int col) const { return w->grdCadOrca->textMatrix(row, col); }
    QStringList line(int row) const { return {cell(row, 2), cell(row, 3)}; }
    QString label(const char* name) const { return testsupport::labelText(w.get(), name); }
    // Seven columns are read: family, price table, currency, the two descriptions, date and user.
    QStringList browse() const { return testsupport::gridLines(w->grdconsulta, 7); }
    // Summarises the record buttons in four places, a dash for one that cannot be used: I--- for a
    // pair not yet stored, -AEC for a stored one and ---- while no pair is shown.
    QString recordButtons() const { return budgettest::RecordButtons(*w); }
    // The rows with their date and user.
    QStringList rowsWithAuthors() {
        // Reads the table directly, so what the window wrote is checked without passing through
        // the code that wrote it. Ordering by the first three columns makes positions in the list
        // predictable.
        const auto r = db().read(QStringLiteral(
            "SELECT FAMILIA, TABELA_PRECO, LINHA, MOEDA, DATAATUAL, MATRATUAL FROM PercFamPV "
            "ORDER BY 1, 2, 3"));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            // The bound of six must match the columns of the SELECT. Codes are stored padded,
            // hence the trimming.
            for (int c = 0; c < 6; ++c) cells << r.value(i, c).toString().trimmed();
            out << cells.join(u'|');
        }
        return out;
    }

    std::unique_ptr<frmMovQvTOrcPFam> w;
};

// ----- Opening and the keys

TEST_F(PricePercentWindowTest, OpensWithItsCaptionAndOneGridRowPerIndexLine) {
    open();
    // Just the beginning of the caption is compared; what follows the last dash is left open.
    EXPECT_TRUE(w->caption().startsWith(
        QStringLiteral("Percentuais para formar preço de venda - ADMIN (METALEX) - ")))
        << w->caption().toStdString();
    EXPECT_EQ(QStringList({cell(0, 1), cell(0, 2), cell(0, 3)}),
              QStringList({"Índices de formação de Preço Venda", "Percentual", "Valor Adicional"}));
    EXPECT_EQ(w->grdCadOrca->cols(), 4);
    // One heading row and the three index lines of the registers.
    ASSERT_EQ(w->grdCadOrca->rows(), 4);
    EXPECT_EQ(cell(1, 1), QStringLiteral("Impostos"));
    EXPECT_EQ(cell(3, 1), QStringLiteral("Frete"));
    // Before a pair is shown the cells hold a plain 0; values read from the database appear as
    // 0,00. The tests use this to tell the two apart.
    EXPECT_EQ(line(2), QStringList({"0", "0"}));
    // The window class has this member, but this window is expected to create no button for it.
    EXPECT_EQ(w->cmdTodos, nullptr);
    EXPECT_EQ(recordButtons(), QStringLiteral("----"));
    // The hint belongs to the family field, where open() left the focus.
    EXPECT_EQ(label("lblComentário"),
              QStringLiteral("Informe uma Família de Vendas. F2 - Consulta Família de Vendas, F3 "
                             "- Com percentual informado, F4 - Com Itens com custo orçado"));
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(PricePercentWindowTest, EveryIndexLineHasItsRowBeyondEight) {
    // Nine more index lines with the three of the registers make twelve, and the heading brings
    // the grid to thirteen rows.
    for (int i = 4; i <= 12; ++i)
        insert("GRLADPCO", {"ADPCO_EMPRESA", "ADPCO_UNIDADE", "ADPCO_LINHA", "ADPCO_DESCRICAO"},
               {"01", kUnit, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')),
                QStringLiteral("Linha %1").arg(i)});
    // The stored value sits on the very last line, so loading the pair must fill rows past the
    // eighth too, not just create them.
    priceRow("FAM1", "T1", "12", "R$", 0, 3);
    open();
    ASSERT_EQ(w->grdCadOrca->rows(), 13);
    EXPECT_EQ(cell(12, 1), QStringLiteral("Linha 12"));
    typeKey("FAM1", "T1");
    EXPECT_EQ(line(12), QStringList({"0,00", "3,00"}));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(PricePercentWindowTest, WithoutIndexLinesTheWindowSaysSoAndCloses) {
    db().execute(QStringLiteral("DELETE FROM GRLADPCO"));
    // Announced before open(), since the message appears while the window is opening.
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Informações insuficientes para cadastramento. "
                                          "Verifique índices de formação de Preço Venda"));
    open();
    // Lets pending events run, so that the closing has taken effect before the visibility is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(dialogs->messages().back().icon, MsgIcon::None);
}

TEST_F(PricePercentWindowTest, EachCheckRefusesWithItsMessageAndKeepsTheFocus) {
    struct Case {
        const char* family;
        const char* table;
        const char* currency;  // nullptr: not typed
        const char* message;
        const char* field;
    };
    // The cases follow the order of the fields: a case gives valid values up to the field under
    // test and a wrong one there, so the message and the focus can be tied to that field.
    const Case cases[] = {
        {"", "", nullptr, "Família de Vendas inválida, não pode estar em branco.", "txtFamilia"},
        {"FAM9", "", nullptr, "Família de Vendas não cadastrada, verifique e corrija",
         "txtFamilia"},
        {"FAM1", "", nullptr, "Tabela de preços inválida, não pode ser brancos", "txtTabPreco"},
        {"FAM1", "T9", nullptr, "Tabela de preços não cadastrada. Verifique e corrija",
         "txtTabPreco"},
        {"FAM1", "T1", "", "Moeda inválida. Não pode estar em branco.", "txtMoeda"},
        {"FAM1", "T1", "XX", "Moeda não cadastrada. Verifique e corrija", "txtMoeda"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        typeInto(w->txtFamilia, QString::fromUtf8(c.family));
        // The table is typed after a family that passes. With a blank family or FAM9 the focus
        // stays on the family, and typing on would bring further messages.
        if (*c.family && QString::fromUtf8(c.family) != "FAM9")
            typeInto(w->txtTabPreco, QString::fromUtf8(c.table));
        if (c.currency) {
            // Focus first, text second: a new pair is offered the company's currency, and the text
            // set here must replace it. The blank case would otherwise be tested with R$.
            w->txtMoeda->setFocus();
            w->txtMoeda->setText(QString::fromUtf8(c.currency));
            QTest::keyClick(w->txtMoeda, Qt::Key_Return);
        }
        // Exactly one message: a refused field must not set off the check of the next one as well.
        ASSERT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Warning);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.field));
    }
}

// The currencies unreadable after the window opened: the currency's check ends with the
// one error box, saying what it was checking, and never says the currency is not on
// record; what was typed stays, the focus on it, for a retry.
TEST_F(PricePercentWindowTest, ACurrencyThatCannotBeReadIsNotSaidToBeMissing) {
    open();
    typeInto(w->txtFamilia, QStringLiteral("FAM1"));
    typeInto(w->txtTabPreco, QStringLiteral("T1"));
    // Renamed after the family and price table were accepted, so the read that fails is the
    // currency's own and not one made earlier.
    db().execute(QStringLiteral("ALTER TABLE GRLAMOED RENAME TO GRLAMOED_X"));
    dialogs->clear();
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("Error #"));
    w->txtMoeda->setFocus();
    w->txtMoeda->setText(QStringLiteral("R$"));
    QTest::keyClick(w->txtMoeda, Qt::Key_Return);
    ASSERT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_TRUE(dialogs->messages()[0].text.contains(
        QStringLiteral("\r  Erro na verificação da Moeda: R$")))
        << dialogs->messages()[0].text.toStdString();
    EXPECT_EQ(w->txtMoeda->text().trimmed(), QStringLiteral("R$"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtMoeda);
    // Gives the table its name back before the window and the fixture are torn down.
    db().execute(QStringLiteral("ALTER TABLE GRLAMOED_X RENAME TO GRLAMOED"));
}

TEST_F(PricePercentWindowTest, TheLookUpsOfferTheCodesTheirKeyNames) {
    // Makes the lists differ: this row is the one stored percentage, so F3 must offer FAM2 and T2
    // alone, while the budgeted item linked to FAM3 below is what F4 must find.
    priceRow("FAM2", "T2", "01", "R$", 5, 0);
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 1, 1);
    insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"},
           {padTo("ITEM-A", 16), padTo("FAM3", 10)});
    open();
    answerPickLists();
    // The keys are sent to the family field itself, so they reach it even if a confirmed pick has
    // moved the focus on.
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) QTest::keyClick(w->txtFamilia, key);
    w->txtTabPreco->setFocus();
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3}) QTest::keyClick(w->txtTabPreco, key);
    w->txtMoeda->setFocus();
    QTest::keyClick(w->txtMoeda, Qt::Key_F2);
    // The texts recorded give the title and the codes offered, in the order the lists were opened.
    // A field ends with its last pick: FAM3 from F4, T2 from F3 and R$, the first of the two
    // currencies.
    EXPECT_EQ(opened,
              QStringList({"Selecione uma Família de Vendas: FAM1,FAM2,FAM3",
                           "Selecione uma Família de Vendas: FAM2",
                           "Selecione uma Família de Vendas: FAM3",
                           "Selecione uma Tabela de Preços: T1,T2",
                           "Selecione uma Tabela de Preços: T2", "Selecione uma Moeda: R$,US$"}));
    // Each pick is confirmed as typed.
    EXPECT_EQ(w->txtFamilia->text().trimmed(), QStringLiteral("FAM3"));
    EXPECT_EQ(label("lblDescrição"), QStringLiteral("Hélices"));
    EXPECT_EQ(w->txtTabPreco->text().trimmed(), QStringLiteral("T2"));
    EXPECT_EQ(w->txtMoeda->text().trimmed(), QStringLiteral("R$"));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// ----- The grid: a percentage or an added value

TEST_F(PricePercentWindowTest, ALineHoldsAPercentageOrAnAddedValueNotBoth) {
    open();
    typeKey("FAM1", "T1");
    EXPECT_EQ(QApplication::focusWidget(), w->grdCadOrca);
    // The cursor waits on the percentage of the first index line, ready for typing.
    EXPECT_EQ(w->grdCadOrca->row(), 1);
    EXPECT_EQ(w->grdCadOrca->col(), 2);
    typeValue(1, 2, "10");
    EXPECT_EQ(cell(1, 2), QStringLiteral("10"));
    // The cursor goes on to the same line's added value.
    EXPECT_EQ(w->grdCadOrca->row(), 1);
    EXPECT_EQ(w->grdCadOrca->col(), 3);
    struct Case {
        int row;
        int col;
        const char* typed;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {1, 3, "5", "Informe o percentual ou o valor, não ambos. Verifique e corrija"},
        // A zero beside the percentage is no value: taken, the percentage kept.
        {1, 3, "0", ""},
        {2, 2, "1000", "Percentual excede o permitido. Verifique e corrija"},
        {2, 2, "-1", "Valor inválido. Verifique e corrija"},
        // Written with two decimals these would be stored as zero.
        {2, 2, "0,004", "Percentual excede o permitido. Verifique e corrija"},
        {3, 3, "0,001", "Valor excede o permitido. Verifique e corrija"},
        {2, 2, "999,99", ""},
        {3, 3, "10000000000", "Valor excede o permitido. Verifique e corrija"},
        {3, 3, "9999999999,99", ""},
        {3, 2, "1", "Informe o percentual ou o valor, não ambos. Verifique e corrija"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs->clear();
        // Kept to show that a refusal changes nothing in the cell, whatever the earlier cases left
        // there.
        const QString before = cell(c.row, c.col);
        if (*c.message) dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        typeValue(c.row, c.col, QString::fromUtf8(c.typed));
        if (*c.message) {
            ASSERT_EQ(dialogs->messages().size(), 1u);
            EXPECT_EQ(cell(c.row, c.col), before);
            // Still typed over its cell, the cursor there, until an arrow drops it.
            QLineEdit* editor = w->grdCadOrca->editor();
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->text(), QString::fromUtf8(c.typed));
            EXPECT_EQ(w->grdCadOrca->row(), c.row);
            EXPECT_EQ(w->grdCadOrca->col(), c.col);
            // The arrow gives up the refused text and closes the editor, so the next case starts
            // from a grid that is not being edited.
            QTest::keyClick(editor, Qt::Key_Up);
            EXPECT_EQ(cell(c.row, c.col), before);
        } else {
            EXPECT_TRUE(dialogs->messages().empty());
            EXPECT_EQ(cell(c.row, c.col), QString::fromUtf8(c.typed));
        }
    }
    // The zero accepted beside it in the first cases did not wipe out this percentage.
    EXPECT_EQ(cell(1, 2), QStringLiteral("10"));
    // Delete empties a cell, after which the other column takes a value.
    w->grdCadOrca->setFocus();
    // Delete acts on the current cell, so row and column are set before the key is sent.
    w->grdCadOrca->setRow(1);
    w->grdCadOrca->setCol(2);
    QTest::keyClick(w->grdCadOrca, Qt::Key_Delete);
    // A deleted cell is empty text, not 0. Either way it counts as no value, as the 5 typed next
    // to it shows.
    EXPECT_EQ(cell(1, 2), QString());
    typeValue(1, 3, "5");
    EXPECT_EQ(cell(1, 3), QStringLiteral("5"));
    // Enter on the last line's added value goes on to Incluir.
    typeValue(3, 3, "7");
    EXPECT_EQ(QApplication::focusWidget(), w->cmdIncluir);
}

TEST_F(PricePercentWindowTest, KeysTypedOnACellStartItsValueAndNoneIsLost) {
    open();
    typeKey("FAM1", "T1");
    ASSERT_EQ(QApplication::focusWidget(), w->grdCadOrca);
    // Typed straight on the current cell, Enter after each value, no Enter to open it.
    testsupport::typeKeys("12,5");
    testsupport::pressKey(Qt::Key_Return);
    EXPECT_EQ(cell(1, 2), QStringLiteral("12,5"));
    EXPECT_EQ(w->grdCadOrca->col(), 3);
    // The cursor path is: Enter on row 1, column 2 leads to column 3; Down leads to row 2, column
    // 3; Enter there, the last column, leads to row 3, column 2.
    testsupport::pressKey(Qt::Key_Down);
    testsupport::typeKeys("1234567,89");
    testsupport::pressKey(Qt::Key_Return);
    EXPECT_EQ(cell(2, 3), QStringLiteral("1234567,89"));
    EXPECT_EQ(w->grdCadOrca->row(), 3);
    EXPECT_EQ(w->grdCadOrca->col(), 2);
    // The key after an Enter starts the next cell; the confirmed one keeps its value.
    testsupport::typeKeys("5");
    testsupport::pressKey(Qt::Key_Return);
    // The 5 was confirmed in column 2 of row 3, so this 2 opens the editor on column 3 and must
    // not be added to the 5.
    testsupport::typeKeys("2");
    EXPECT_EQ(cell(3, 2), QStringLiteral("5"));
    EXPECT_TRUE(w->grdCadOrca->editor()->isVisible());
    EXPECT_EQ(w->grdCadOrca->editor()->text(), QStringLiteral("2"));
    // An arrow drops it, as it drops any typing.
    testsupport::pressKey(Qt::Key_Left);
    EXPECT_EQ(cell(3, 3), QStringLiteral("0"));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    w->txtMoeda->setFocus();  // the company's currency, as in every new pair
    click(w->cmdIncluir);
    // The grid takes a decimal comma and the table holds plain two-decimal numbers: 12,5 becomes
    // 12.50 and 1234567,89 becomes 1234567.89.
    EXPECT_EQ(priceRows(), QStringList({"FAM1|T1|01|R$|12.50|0.00", "FAM1|T1|02|R$|0.00|1234567.89",
                                        "FAM1|T1|03|R$|5.00|0.00"}));
}

// ----- Writes

TEST_F(PricePercentWindowTest, IncluirStoresTheLinesWithAValueInTheDefaultCurrency) {
    open();
    typeKey("FAM1", "T1");
    // The pair has no stored rows, so it can be included but not altered or deleted.
    EXPECT_EQ(recordButtons(), QStringLiteral("I---"));
    // With no pair shown since opening, the currency comes from the company.
    w->txtMoeda->setFocus();
    EXPECT_EQ(w->txtMoeda->text(), QStringLiteral("R$"));
    typeValue(1, 2, "18");
    typeValue(3, 3, "12,5");
    click(w->cmdIncluir);
    EXPECT_EQ(priceRows(), QStringList({"FAM1|T1|01|R$|18.00|0.00", "FAM1|T1|03|R$|0.00|12.50"}));
    EXPECT_EQ(rowsWithAuthors(), QStringList({"FAM1|T1|01|R$|" + today() + "|ADMIN",
                                              "FAM1|T1|03|R$|" + today() + "|ADMIN"}));
    EXPECT_TRUE(lockRows().isEmpty());
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    // The family is confirmed again and the price table waits.
    EXPECT_EQ(QApplication::focusWidget(), w->txtTabPreco);
    EXPECT_EQ(recordButtons(), QStringLiteral("-AEC"));  // writable at once
    const QString shownToday = common::ServerNow().date().toString("dd/MM/yyyy");
    // The browse grid shows the new pair without reopening the window. Its two lines share
    // currency, date and user and so make one row.
    EXPECT_EQ(browse(),
              QStringList({"FAM1|T1|R$|Ventiladores|Tabela um|" + shownToday + "|ADMIN"}));

    // The next new pair takes the currency of the pair shown.
    typeKey("FAM1", "T1");
    EXPECT_EQ(line(1), QStringList({"18,00", "0,00"}));
    EXPECT_EQ(label("lblMoedaPadrao").trimmed(), QStringLiteral("R$"));
    // Emptied so that the R$ found after the next key was filled in by the window and is not left
    // over from FAM1.
    w->txtMoeda->setText(QString());
    typeKey("FAM2", "T2");
    EXPECT_EQ(w->txtMoeda->text().trimmed(), QStringLiteral("R$"));
}

// A percentage or an added value typed on a half of its last place rounds as the
// decimal typed, half away from zero (2,675 is just below the half in binary): the
// cell shows it so and the table holds what the cell shows.
TEST_F(PricePercentWindowTest, ATypedValueOnAHalfRoundsAsItsDecimalAwayFromZero) {
    open();
    typeKey("FAM1", "T1");
    w->txtMoeda->setFocus();
    typeValue(1, 2, "2,675");
    typeValue(2, 3, "1,005");
    // 4,004 loses its third decimal and shows as 4, without trailing zeros. It is accepted because
    // something remains after rounding, unlike the 0,004 refused in the test above.
    typeValue(3, 2, "4,004");
    EXPECT_EQ(line(1).first(), QStringLiteral("2,68"));
    // In hundredths 1,005 is 100,5, a half, which goes up to 101 and gives 1,01.
    EXPECT_EQ(line(2).last(), QStringLiteral("1,01"));
    EXPECT_EQ(line(3).first(), QStringLiteral("4"));
    click(w->cmdIncluir);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(priceRows(), QStringList({"FAM1|T1|01|R$|2.68|0.00", "FAM1|T1|02|R$|0.00|1.01",
                                        "FAM1|T1|03|R$|4.00|0.00"}));
}

TEST_F(PricePercentWindowTest, AlterarChangesLinesAndGivesEveryRowOfThePairTheCurrency) {
    // Four kinds of row: one whose currency alone changes, one to be emptied, one with no line in
    // the grid, and one of another pair that must stay as it is.
    priceRow("FAM1", "T1", "01", "R$", 18, 0);
    priceRow("FAM1", "T1", "02", "R$", 30, 0);
    priceRow("FAM1", "T1", "09", "US$", 2, 0);  // a line no longer among the index lines
    priceRow("FAM2", "T1", "01", "R$", 5, 0);
    open();
    typeKey("FAM1", "T1");
    EXPECT_EQ(recordButtons(), QStringLiteral("-AEC"));
    EXPECT_EQ(line(1), QStringList({"18,00", "0,00"}));
    EXPECT_EQ(w->txtMoeda->text().trimmed(), QStringLiteral("R$"));
    typeValue(2, 2, "0");
    typeValue(3, 3, "4");
    typeInto(w->txtMoeda, "US$");
    click(w->cmdAlterar);
    EXPECT_EQ(priceRows(), QStringList({"FAM1|T1|01|US$|18.00|0.00", "FAM1|T1|03|US$|0.00|4.00",
                                        "FAM1|T1|09|US$|2.00|0.00", "FAM2|T1|01|R$|5.00|0.00"}));
    EXPECT_EQ(
        rowsWithAuthors(),
        QStringList({"FAM1|T1|01|US$|" + today() + "|ADMIN", "FAM1|T1|03|US$|" + today() + "|ADMIN",
                     "FAM1|T1|09|US$|20200101|OUTRO", "FAM2|T1|01|R$|20200101|OUTRO"}));
    EXPECT_TRUE(lockRows().isEmpty());
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(PricePercentWindowTest, ExcluirDeletesThePairWithoutAQuestion) {
    priceRow("FAM1", "T1", "01", "R$", 18, 0);
    priceRow("FAM1", "T1", "02", "R$", 30, 0);
    priceRow("FAM1", "T2", "01", "R$", 10, 0);
    open();
    typeKey("FAM1", "T1");
    // No message is announced here, and the empty list checked below shows that no question was
    // asked.
    click(w->cmdExcluir);
    // The same family's other price table survives, since deletion goes by family and price table
    // together.
    EXPECT_EQ(priceRows(), QStringList({"FAM1|T2|01|R$|10.00|0.00"}));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(PricePercentWindowTest, AFamilyInUseElsewhereIsRefusedAndNothingIsWritten) {
    priceRow("FAM1", "T1", "01", "R$", 18, 0);
    open();
    typeKey("FAM1", "T1");
    typeValue(2, 2, "5");
    // The lock is taken after the pair was loaded and a value typed, so the refusal must come from
    // the button's own attempt to write, not from loading.
    lockedElsewhere("GRLAFAVE", "FAM1", "ERPQVORCFC");
    const QStringList before = priceRows();
    for (QPushButton* button : {w->cmdAlterar, w->cmdExcluir}) {
        SCOPED_TRACE(button->objectName().toStdString());
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, kInUse);
        click(button);
        ASSERT_EQ(dialogs->messages().size(), 1u);
        EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::None);
        EXPECT_EQ(priceRows(), before);
        // The other user's lock is still the one row after both refusals, so neither button
        // removed it or left its own.
        EXPECT_EQ(lockRows(), QStringList({"GRLAFAVE|FAM1|JOAO|ERPQVORCFC"}));
    }
}

// ----- Navigation and the browse grid

TEST_F(PricePercentWindowTest, NavigationStepsByFamilyAndPriceTableAndWraps) {
    priceRow("FAM1", "T1", "01", "R$", 1, 0);
    priceRow("FAM1", "T2", "01", "US$", 2, 0);
    priceRow("FAM2", "T1", "02", "R$", 3, 0);
    open();
    struct Step {
        bool next;
        const char* family;
        const char* table;
    };
    // Nothing is shown at first, so the first Próximo lands on the first pair. The steps go
    // forward past the end, then back past the beginning and on to FAM1 with T2.
    const Step steps[] = {
        {true, "FAM1", "T1"},  {true, "FAM1", "T2"},
        {true, "FAM2", "T1"},  {true, "FAM1", "T1"},  // past the last: the first
        {false, "FAM2", "T1"},                        // before the first: the last
        {false, "FAM1", "T2"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.family) + s.table);
        click(s.next ? w->cmdProximo : w->cmdAnterior);
        EXPECT_EQ(w->txtFamilia->text().trimmed(), QString::fromUtf8(s.family));
        EXPECT_EQ(w->txtTabPreco->text().trimmed(), QString::fromUtf8(s.table));
        // Arriving by navigation loads the pair completely, with the focus in the values and no
        // Enter on the key fields needed.
        EXPECT_EQ(QApplication::focusWidget(), w->grdCadOrca);
        EXPECT_EQ(recordButtons(), QStringLiteral("-AEC"));
    }
    // The steps end on FAM1 with T2, so its values, currency and table description must have
    // replaced those of the pairs passed on the way.
    EXPECT_EQ(line(1), QStringList({"2,00", "0,00"}));
    EXPECT_EQ(w->txtMoeda->text().trimmed(), QStringLiteral("US$"));
    EXPECT_EQ(label("lblDescriçãoTP"), QStringLiteral("Tabela dois"));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// The hidden sort key is a plain number, sorted as such whatever the regional setting.
TEST_F(PricePercentWindowTest, TheNumericColumnSortsByItsNumberWhateverTheRegionalSetting) {
    priceRow("FAM1", "T1", "01", "R$", 1, 0, "20240315");
    priceRow("FAM1", "T2", "01", "R$", 2, 0, "20221201");
    priceRow("FAM2", "T1", "01", "US$", 3, 0, "20231201");
    open();
    ASSERT_EQ(browse().size(), 3);
    // Ult. Atual.
    for (const QLocale& regional : testsupport::RegionalSettings()) {
        SCOPED_TRACE(regional.name().toStdString());
        // Sorts on the date column, the sixth, and reads back family and price table to name the
        // rows. By date the order is 2022, 2023, 2024, that is FAM1 T2, FAM2 T1, FAM1 T1; either
        // direction is accepted.
        const QStringList got = testsupport::sortedBy(w->grdconsulta, 5, {0, 1}, regional);
        EXPECT_TRUE(testsupport::inOrderEitherWay(got, {"FAM1 T2", "FAM2 T1", "FAM1 T1"}))
            << got.join(u' ').toStdString();
    }
}

TEST_F(PricePercentWindowTest, TheBrowseGridListsEveryPairAndADoubleClickLoadsOne) {
    priceRow("FAM1", "T1", "01", "R$", 1, 0, "20240101");
    priceRow("FAM1", "T1", "02", "R$", 2, 0, "20240301");
    priceRow("FAM2", "T2", "01", "US$", 3, 0, "20240101");
    open();
    // A pair whose lines were written on two days is listed twice.
    EXPECT_EQ(browse(), QStringList({"FAM1|T1|R$|Ventiladores|Tabela um|01/01/2024|OUTRO",
                                     "FAM1|T1|R$|Ventiladores|Tabela um|01/03/2024|OUTRO",
                                     "FAM2|T2|US$|Motores|Tabela dois|01/01/2024|OUTRO"}));
    platform::Grid* grid = w->grdconsulta;
    // Row 0 is the heading, so model row 3 is the third pair, FAM2 with T2.
    const QRect third = grid->visualRect(grid->model()->index(3, 0));
    // A plain click comes before the double click, as with a real mouse, and makes this row the
    // current one.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, third.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(w->txtFamilia->text().trimmed(), QStringLiteral("FAM2"));
    EXPECT_EQ(w->txtTabPreco->text().trimmed(), QStringLiteral("T2"));
    EXPECT_EQ(line(1), QStringList({"3,00", "0,00"}));
    EXPECT_EQ(label("lblDescrição"), QStringLiteral("Motores"));
    EXPECT_EQ(recordButtons(), QStringLiteral("-AEC"));
    EXPECT_EQ(QApplication::focusWidget(), w->grdCadOrca);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// ----- The copy

TEST_F(PricePercentWindowTest, TheCopyAddsMissingLinesOnlyAndSaysHowMany) {
    priceRow("FAM1", "T1", "01", "R$", 18, 0);
    priceRow("FAM1", "T1", "02", "R$", 30, 0);
    priceRow("FAM1", "T2", "01", "US$", 0, 7);
    priceRow("FAM2", "T1", "01", "US$", 5, 0);  // kept
    open();
    typeKey("FAM1", "T1");
    click(w->cmdCopia);
    // The test has no pointer to the copy dialog, so it looks among the application's top-level
    // windows for a visible one of that class.
    frmMovQvTOrcPFamC* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmMovQvTOrcPFamC*>(top))
            if (d->isVisible()) dialog = d;
    ASSERT_NE(dialog, nullptr);
    // The main window is blocked while the copy is open and must be usable again once it is
    // closed.
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(dialog->caption(), QStringLiteral("Copiar Informações de orçamento"));
    EXPECT_EQ(dialog->txtFamilia->text(), padTo("FAM1", 10));
    EXPECT_TRUE(dialog->txtFamilia->isReadOnly());
    EXPECT_TRUE(dialog->txtMoeda->isReadOnly());
    EXPECT_EQ(dialog->lblDescricao->text(), QStringLiteral("Ventiladores"));
    EXPECT_EQ(dialog->lblMoedaPadrao->text().trimmed(), QStringLiteral("R$"));
    // Ten Z, the full width of a family code, is offered as the end so that the range reaches past
    // ordinary codes.
    EXPECT_EQ(dialog->txtFamiliaFinal->text(), QString(10, u'Z'));
    // The dialog must be the active window before typing, or the focus checks on its fields would
    // fail.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));

    typeInto(dialog->txtFamiliaInicial, "FAM3");
    typeInto(dialog->txtFamiliaFinal, "FAM2");
    EXPECT_EQ(QApplication::focusWidget(), dialog->cmdIncluir);
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("O Código do item inicial deverá ser menor ou igual a "
                                          "final. Verifique e corrija."));
    click(dialog->cmdIncluir);
    // The refused range wrote nothing: the four seeded rows are all there is.
    EXPECT_EQ(priceRows().size(), 4);

    // FAM1 to FAM3: FAM1 keeps its own, FAM2 keeps T1 01, FAM3 receives everything.
    dialogs->clear();
    // Set directly and not confirmed with Enter, so the button has to take the range from the
    // fields as they stand when clicked.
    dialog->txtFamiliaInicial->setText("FAM1");
    dialog->txtFamiliaFinal->setText("FAM3");
    PriceCopyResult expected;
    // Three source lines for three families make nine. New are T1 02 and T2 01 for FAM2 and all
    // three for FAM3, five in all; the other four were already there.
    expected.copied = 5;
    expected.kept = 4;
    dialogs->expectMessage(MsgAnswer::Ok, PriceCopySummaryMessage(expected));
    click(dialog->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Information);
    EXPECT_EQ(priceRows(), QStringList({"FAM1|T1|01|R$|18.00|0.00", "FAM1|T1|02|R$|30.00|0.00",
                                        "FAM1|T2|01|US$|0.00|7.00", "FAM2|T1|01|US$|5.00|0.00",
                                        "FAM2|T1|02|R$|30.00|0.00", "FAM2|T2|01|US$|0.00|7.00",
                                        "FAM3|T1|01|R$|18.00|0.00", "FAM3|T1|02|R$|30.00|0.00",
                                        "FAM3|T2|01|US$|0.00|7.00"}));
    // FAM1 and FAM2 now have three rows apiece, so index 6 is the first row of FAM3, stamped with
    // the day and user of the copy.
    EXPECT_EQ(rowsWithAuthors()[6], "FAM3|T1|01|R$|" + today() + "|ADMIN");
    EXPECT_TRUE(lockRows().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), dialog->cmdFim);

    // A family of the range in use: nothing written, no lock of the copy left.
    dialogs->clear();
    // Takes away the three rows just copied, leaving six, so that the copy has something to write
    // again and the unchanged count of six shows that it was held back by the lock.
    db().execute(QStringLiteral("DELETE FROM PercFamPV WHERE FAMILIA = ?"), {padTo("FAM3", 10)});
    lockedElsewhere("GRLAFAVE", "FAM3", "ERPQVORCF");
    dialogs->expectMessage(MsgAnswer::Ok, kInUse);
    click(dialog->cmdIncluir);
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::None);
    EXPECT_EQ(priceRows().size(), 6);
    EXPECT_EQ(lockRows(), QStringList({"GRLAFAVE|FAM3|JOAO|ERPQVORCF"}));

    // Limpar resets the range to its starting values but keeps the source family, which is
    // read-only here.
    click(dialog->cmdLimpar);
    EXPECT_EQ(dialog->txtFamiliaInicial->text(), QString());
    EXPECT_EQ(dialog->txtFamiliaFinal->text(), QString(10, u'Z'));
    EXPECT_EQ(dialog->txtFamilia->text(), padTo("FAM1", 10));
    click(dialog->cmdFim);
    // The dialog is deleted later, not at once, and processing ordinary events need not carry that
    // out; the deletion is forced here before checking that the main window is enabled again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->isEnabled());
}

}  // namespace
