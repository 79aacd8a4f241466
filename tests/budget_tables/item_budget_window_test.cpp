// The budgeted costs per item as a user works with them: keys typed and confirmed with
// Enter, values typed into the value grid, the buttons clicked; then what the window
// shows, the messages it gave and what the database holds.
#include "budget_tables/item_budget_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "budget_fixture.h"
#include "budget_tables/item_budget_copy.h"
#include "budget_tables/item_budget_copy_window.h"
#include "budget_tables/item_budget_store.h"
#include "budget_tables/value_grid_view.h"
#include "common/services/field_checks.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "platform/grid.h"
#include "platform/system.h"
#include "support/typing.h"
#include "support/window_driver.h"

using namespace budget_tables;
using common::padTo;
using platform::MsgAnswer;
using platform::MsgIcon;

using testsupport::click;
using testsupport::typeInto;

namespace {

// Compared in full by the tests in which another user holds an item's lock row. The window shows
// it from Alterar and Excluir, and the copy dialog shows it when an item of the copied range is
// held.
const QString kInUse = QStringLiteral("Código de Item em uso, tente mais tarde");

// Drives a real window against the fixture's database. A test seeds its rows first, calls open(),
// types keys and values, and then compares the screen, the messages kept by dialogs and the table
// rows read back as text. Seeding comes before open() where it decides what the window shows from
// the start, such as the cost components that make up the grid's rows. A message has to be
// announced with expectMessage before the action that raises it.
class ItemBudgetWindowTest : public budgettest::BudgetFixture {
  protected:
    // The base fixture goes first, so the session the window runs under is made on top of a
    // fixture that is already set up.
    void SetUp() override {
        BudgetFixture::SetUp();
        windowSession();
    }
    // The window is destroyed before the base fixture goes down, so it does not outlive the
    // database and the message driver it works with.
    void TearDown() override {
        w.reset();
        BudgetFixture::TearDown();
    }

    // Creates and shows the window with the focus on the type box, where typing a key begins. A
    // fatal failure in showActive leaves only this function, not the calling test.
    void open() {
        w = std::make_unique<frmMovQvTOrcItem>();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
        w->txtTipoOrc->setFocus();
    }

    // The index is the entry's place in the type box: 0 is "Custo Médio", stored as M, 1 is "Custo
    // Padrão", stored as P, and 2 is "Último Custo", stored as U.
    void chooseType(int index) { testsupport::chooseEntry(w->txtTipoOrc, index); }
    // Type, item, revision and date confirmed one after the other.
    void typeKey(int type, const QString& item, const QString& revision, const QString& date) {
        chooseType(type);
        typeInto(w->txtCodigoItem, item);
        typeInto(w->txtRevisao, revision);
        typeInto(w->txtDataOrc, date);
    }
    // A value typed into a cell of the value grid (row 1 is the first component,
    // column 2 the first currency).
    void typeValue(int row, int col, const QString& text) {
        testsupport::typeIntoCell(w->grdCadOrca, row, col, text);
    }
    // Row 0 holds the headings and column 1 the component's short name, so values start at row 1,
    // column 2.
    QString cell(int row, int col) const { return w->grdCadOrca->textMatrix(row, col); }
    QString label(const char* name) const { return testsupport::labelText(w.get(), name); }
    // The browse grid's shown columns, one line per row.
    QStringList browse() const { return testsupport::gridLines(w->grdconsulta, 6); }
    // Fixes the table and the program name of the lock row, leaving the item to the test. It hides
    // the base function of the same name, so the call inside has to be qualified.
    void lockedElsewhere(const QString& item) {
        BudgetFixture::lockedElsewhere("ENGAITCD", item, "ERPQVORCA");
    }

    // Null until open() has run, so the helpers above that use the window may be called only after
    // it.
    std::unique_ptr<frmMovQvTOrcItem> w;
};

// ----- Opening and the keys

TEST_F(ItemBudgetWindowTest, OpensWithItsCaptionAndAnEmptyValueGrid) {
    open();
    // Only the start of the caption is compared; what follows the last dash is left open.
    EXPECT_TRUE(
        w->caption().startsWith(QStringLiteral("Custos orçados por Item - ADMIN (METALEX) - ")))
        << w->caption().toStdString();
    EXPECT_EQ(cell(0, 1), QStringLiteral("Componente de Custo"));
    EXPECT_EQ(QStringList({cell(0, 2), cell(0, 3), cell(0, 4)}), QStringList({"R$", "US$", "EUR"}));
    ASSERT_EQ(w->grdCadOrca->rows(), 4);
    // Row 0 is the heading, hence r - 1 into the list of names. A value that was not read from the
    // table shows as a bare "0", while a stored one shows five decimals; later tests tell the two
    // apart by this.
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(cell(r, 1), QStringList({"MAP", "MOD", "CIF"})[r - 1]);
        EXPECT_EQ(QStringList({cell(r, 2), cell(r, 3), cell(r, 4)}), QStringList({"0", "0", "0"}));
    }
    // With no key confirmed there is no record to write, delete or copy, so the four record
    // buttons start disabled.
    for (QPushButton* b : {w->cmdIncluir, w->cmdAlterar, w->cmdExcluir, w->cmdCopia})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(label("lblComentário"), QStringLiteral("Selecione o tipo de orçamento."));
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(ItemBudgetWindowTest, WithoutCostComponentsTheWindowSaysSoAndCloses) {
    db().execute(QStringLiteral("DELETE FROM GRLACMPC"));
    // Announced before open(), because the box comes up while the window is opening and needs an
    // answer then.
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Informações insuficientes para cadastramento. "
                                          "Verifique Componentes de Custo e parâmetros de Custos"));
    open();
    // Gives the event loop a turn before visibility is checked, so that a close that was posted
    // instead of made at once has taken effect.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(dialogs->messages().back().icon, MsgIcon::None);
}

TEST_F(ItemBudgetWindowTest, EachKeyCheckRefusesWithItsMessageAndKeepsTheFocus) {
    // One refusal per entry. The item is typed in each case; a later field is typed only if its
    // string has a character, so a case stops at the field that is to be refused. The last member
    // is the object name of the box that must hold the focus afterwards.
    struct Case {
        const char* item;
        const char* revision;
        const char* date;
        const char* quantity;
        const char* message;
        const char* field;
    };
    // The dates and quantities sit on both sides of what is accepted: 31022024 is 31 February, a
    // quantity of 0 is refused as invalid and 100000000 as too large. That upper limit applies to
    // typing; a stored quantity of twelve digits is still shown, as the test of the widest figures
    // checks.
    const Case cases[] = {
        {"", "", "", "", "Código de item inválido, não pode estar em branco.", "txtCódigoItem"},
        {"ITEM-C", "", "", "",
         "Código de item não cadastrado ou não possui informações de estoque, verifique e "
         "corrija",
         "txtCódigoItem"},
        {"ITEM-D", "", "", "",
         "Código de item não cadastrado ou não possui informações de estoque, verifique e "
         "corrija",
         "txtCódigoItem"},
        {"ITEM-A", "09", "", "",
         "Revisão para o Código de Item não cadastrada, verifique e corrija", "txtRevisão"},
        {"ITEM-A", "01", "31022024", "", "Data inválida. Corrija e tente novamente.", "txtDataOrc"},
        {"ITEM-A", "01", "01012024", "0", "Quantidade inválida. Verifique e corrija",
         "txtQuantidade"},
        {"ITEM-A", "01", "01012024", "100000000",
         "Quantidade excede a permitida. Verifique e corrija", "txtQuantidade"},
    };
    open();
    // Each box also as a window manager treats it: the window has the activation
    // back only some time after the box has gone.
    for (const bool late : {false, true}) {
        // Lives for one pass of the loop. It stays empty in the first pass and is filled in the
        // second, so the delayed activation covers that pass alone and ends with it.
        std::optional<testsupport::BoxesTakeTheActivation> boxes;
        if (late) boxes.emplace(*dialogs);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message);
            SCOPED_TRACE(late ? "activation back late" : "activation back at once");
            // Drops the message of the case before, so that the count of one below speaks for this
            // case only.
            dialogs->clear();
            // The keys name no stored budget: typed again over what the case before left
            // typed, they ask nothing.
            dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
            chooseType(1);
            typeInto(w->txtCodigoItem, QString::fromUtf8(c.item));
            if (*c.revision) typeInto(w->txtRevisao, QString::fromUtf8(c.revision));
            if (*c.date) typeInto(w->txtDataOrc, QString::fromUtf8(c.date));
            if (*c.quantity) typeInto(w->txtQuantidade, QString::fromUtf8(c.quantity));
            ASSERT_EQ(dialogs->messages().size(), 1u)
                << dialogs->messageTexts().join('\n').toStdString();
            EXPECT_EQ(dialogs->messages().back().text, QString::fromUtf8(c.message));
            EXPECT_EQ(dialogs->messages().back().icon, MsgIcon::Warning);
            w->activateWindow();
            // Qt reports no focus widget while none of the application's windows is active.
            // Without this wait the next line could dereference a null pointer in the pass where
            // the activation comes back late.
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.field));
        }
    }
}

TEST_F(ItemBudgetWindowTest, AKnownItemFillsItsDescriptionRevisionAndBatch) {
    open();
    chooseType(1);
    typeInto(w->txtCodigoItem, "ITEM-A");
    EXPECT_EQ(label("lblDescrição"), QStringLiteral("Produto A"));
    EXPECT_EQ(label("lblDescProcedencia"), QStringLiteral("F"));
    // The revision and the batch quantity come from the item without being typed. The comma is the
    // decimal sign, so "500,000" is five hundred with three decimals, not half a million.
    EXPECT_EQ(w->txtRevisao->text(), QStringLiteral("02"));
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("500,000"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtRevisao);
    EXPECT_EQ(label("lblStatusInativo"), QString());
    // An inactive item is marked by its label but not refused: the list of messages stays empty to
    // the end.
    typeInto(w->txtCodigoItem, "ITEM-B");
    EXPECT_EQ(label("lblStatusInativo"), QStringLiteral("Item Inativo"));
    EXPECT_TRUE(dialogs->messages().empty());
}

// A new item, typed or picked from the item search over a budget on screen, leaves
// the window alike: the new item's labels, revision and batch, the record buttons off.
TEST_F(ItemBudgetWindowTest, ANewItemPickedClearsTheScreenAsOneTyped) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 250, 50);
    // What is on screen after the item changed, kept in three lists so that a failure tells
    // whether the cells, the labels or the key fields and the Alterar button differ.
    struct Shown {
        QStringList cells;
        QStringList labels;
        QStringList fields;
        bool operator==(const Shown&) const = default;
    };
    // Reads the nine value cells of the three components, then the labels and the fields. The
    // button's state joins the fields as "0" or "1", so a record button left enabled shows up as a
    // difference.
    const auto shown = [this] {
        Shown s;
        for (int r = 1; r < w->grdCadOrca->rows(); ++r)
            for (int c = 2; c <= 4; ++c) s.cells << cell(r, c);
        for (const char* name : {"lblDescrição", "lblStatusInativo", "lblTotalMoeda1",
                                 "lblTotalUnit1", "lblTotalMoeda2", "lblTotalUnit2"})
            s.labels << label(name);
        s.fields << w->txtRevisao->text() << w->txtDataOrc->text() << w->txtQuantidade->text()
                 << QString::number(w->cmdAlterar->isEnabled());
        return s;
    };
    std::optional<Shown> typed;
    // The first pass types the item and records the screen; the second picks it from the search
    // and must arrive at the same screen. The typed way is thus the standard for the picked one,
    // and no list of expected cells is needed.
    for (const bool picked : {false, true}) {
        SCOPED_TRACE(picked ? "picked" : "typed");
        // open() builds the new window before its assignment would destroy the old one, so the old
        // one is released first to keep two from being open together.
        w.reset();
        open();
        typeKey(1, "ITEM-A", "01", "01012024");
        // Makes sure a budget is on screen before the item changes. Without it both passes could
        // agree merely because there was nothing to clear.
        ASSERT_EQ(cell(1, 2), QStringLiteral("250,00000"));
        if (picked) {
            common::pickers().itemSearch = [](QWidget*,
                                              const std::vector<common::ItemSearchTick>&) {
                return std::optional<QString>(QStringLiteral("ITEM-B"));
            };
            w->txtCodigoItem->setFocus();
            QTest::keyClick(w->txtCodigoItem, Qt::Key_F2);
            common::resetPickers();
        } else {
            typeInto(w->txtCodigoItem, "ITEM-B");
        }
        EXPECT_EQ(w->txtCodigoItem->text().trimmed(), QStringLiteral("ITEM-B"));
        EXPECT_EQ(label("lblDescrição"), QStringLiteral("Produto B"));
        EXPECT_EQ(QApplication::focusWidget(), w->txtRevisao);
        if (!typed) {
            typed = shown();
        } else {
            const Shown now = shown();
            EXPECT_EQ(now.cells, typed->cells);
            EXPECT_EQ(now.labels, typed->labels);
            EXPECT_EQ(now.fields, typed->fields);
        }
    }
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// ----- Writes

TEST_F(ItemBudgetWindowTest, IncluirStoresOnlyTheComponentsWithAValue) {
    open();
    typeKey(1, "ITEM-A", "01", "01012024");
    // No budget is stored under this key, so the key offers Incluir and not Alterar; a stored key
    // gives the reverse, as the Alterar tests check.
    EXPECT_TRUE(w->cmdIncluir->isEnabled());
    EXPECT_FALSE(w->cmdAlterar->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->txtQuantidade);
    typeInto(w->txtQuantidade, "10");
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("10,000"));
    typeValue(1, 2, "250");
    // Row 3 is the third component and column 3 the second currency, so this value must land in
    // the row of component 003 as its second value. Component 002 gets no value and therefore no
    // row.
    typeValue(3, 3, "5,5");
    EXPECT_EQ(cell(3, 3), QStringLiteral("5,5"));
    click(w->cmdIncluir);

    // Each line reads type, item, revision, date, component, quantity and three values. The table
    // side uses a decimal point and a date with the year first, while the screen uses a comma and
    // the day first.
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240101|001|10.000|250.00000|0.00000|0.00000",
                           "P|ITEM-A|01|20240101|003|10.000|0.00000|5.50000|0.00000"}));
    // The item is locked while the budget is written; no lock row may remain once Incluir is done.
    EXPECT_TRUE(lockRows().isEmpty());
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    // The budget shown again from the table, with its totals and unit costs.
    EXPECT_EQ(cell(1, 2), QStringLiteral("250,00000"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("0"));
    // The total adds up a currency's column and the unit cost divides it by the quantity: 250 / 10
    // = 25 in the first currency and 5,5 / 10 = 0,55 in the second.
    EXPECT_EQ(label("lblTotalMoeda1"), QStringLiteral("250,00000"));
    EXPECT_EQ(label("lblTotalUnit1"), QStringLiteral("25,00000"));
    EXPECT_EQ(label("lblTotalMoeda2"), QStringLiteral("5,50000"));
    EXPECT_EQ(label("lblTotalUnit2"), QStringLiteral("0,55000"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigoItem);
    // The date is taken from the server's clock, because the browse grid's last column shows when
    // the budget was last written.
    const QString today = common::ServerNow().date().toString("dd/MM/yyyy");
    EXPECT_EQ(browse(), QStringList({"ITEM-A|01|Custo Padrão|01/01/2024|Produto A|" + today}));
}

TEST_F(ItemBudgetWindowTest, ABudgetAnotherUserStoredMeanwhileIsReportedNotDoubled) {
    open();
    typeKey(1, "ITEM-A", "01", "01012024");
    ASSERT_TRUE(w->cmdIncluir->isEnabled());
    typeInto(w->txtQuantidade, "10");
    typeValue(1, 2, "250");
    // Another workstation stores the same budget before Incluir.
    auto other = fresh->connect();
    // This row belongs to component 002, while the window is about to insert 001. The two would
    // not meet on the component, so the refusal has to come from looking at the whole budget:
    // type, item, revision and date. The item is padded to 16 characters, as the table keeps it.
    other->execute(QStringLiteral("INSERT INTO ORCAORCA (AORCA_TIPO, AORCA_COD_ITEM, "
                                  "AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
                                  "AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, "
                                  "AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {"P", padTo("ITEM-A", 16), "01", "20240101", "002", "20240105", 4, 8, 0, 0});
    dialogs->expectMessage(MsgAnswer::Ok, BudgetAlreadyExistsMessage);
    click(w->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240101|002|4.000|8.00000|0.00000|0.00000"}));
    EXPECT_TRUE(lockRows().isEmpty());
    // The window shows the budget as it is stored now.
    EXPECT_EQ(cell(1, 2), QStringLiteral("0"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("8,00000"));
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("4,000"));
}

TEST_F(ItemBudgetWindowTest, AlterarToAllZerosDeletesTheBudgetAndResetsOnlyThisUnitsResults) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 100);
    budgetRow("P", "ITEM-A", "01", "20240101", "002", 10, 50);
    budgetRow("P", "ITEM-A", "02", "20240101", "001", 4, 8);
    // The three results differ in their first two values alone. Only the one under 01 and 01
    // belongs to the company and unit the window works for, so it alone may be reset.
    resultRow("01", "01", "P", "ITEM-A", "01", "20240101");
    resultRow("01", "02", "P", "ITEM-A", "01", "20240101");
    resultRow("02", "01", "P", "ITEM-A", "01", "20240101");
    open();
    typeKey(1, "ITEM-A", "01", "01012024");
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("10,000"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("100,00000"));
    EXPECT_FALSE(w->cmdIncluir->isEnabled());
    EXPECT_TRUE(w->cmdAlterar->isEnabled());
    EXPECT_TRUE(w->cmdCopia->isEnabled());
    // Delete empties a cell; a typed 0 is a zero.
    w->grdCadOrca->setFocus();
    w->grdCadOrca->setRow(1);
    w->grdCadOrca->setCol(2);
    QTest::keyClick(w->grdCadOrca, Qt::Key_Delete);
    EXPECT_EQ(cell(1, 2), QString());
    // The first component is now an empty cell and the second a typed zero. Both count as no
    // value, so no component is left and Alterar removes the budget altogether.
    typeValue(2, 2, "0");
    click(w->cmdAlterar);

    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|02|20240101|001|4.000|8.00000|0.00000|0.00000"}));
    // A result is reset by setting its budget date to 00000000; the row itself stays. Revision 02
    // keeps its budget above, since it is a different key.
    EXPECT_EQ(resultRows(), QStringList({"01|01|P|ITEM-A|01|00000000", "01|02|P|ITEM-A|01|20240101",
                                         "02|01|P|ITEM-A|01|20240101"}));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    // Nothing is stored for the key any more: only Incluir would be offered for it.
    EXPECT_EQ(cell(2, 2), QStringLiteral("0"));
}

TEST_F(ItemBudgetWindowTest, AlterarWithANewQuantityWritesItIntoEveryRowOfTheBudget) {
    // Nine components: the grid shows the first eight. The budget also holds a row of a
    // component only another company keeps.
    for (int i = 4; i <= 9; ++i)
        insert(
            "GRLACMPC", {"ACMPC_EMPRESA", "ACMPC_UNIDADE", "ACMPC_CODIGO", "ACMPC_ABREVIADA"},
            {"01", budgettest::kUnit, QStringLiteral("00%1").arg(i), QStringLiteral("C%1").arg(i)});
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 100);
    budgetRow("P", "ITEM-A", "01", "20240101", "005", 10, 30);
    // Components 009 and X01 have rows in the budget but no row in the grid. They must take the
    // new quantity all the same, or the rows of one budget would disagree on it.
    budgetRow("P", "ITEM-A", "01", "20240101", "009", 10, 20);
    budgetRow("P", "ITEM-A", "01", "20240101", "X01", 10, 5);
    budgetRow("P", "ITEM-A", "02", "20240101", "009", 10, 7);  // another budget
    open();
    typeKey(1, "ITEM-A", "01", "01012024");
    // One heading row and eight components.
    ASSERT_EQ(w->grdCadOrca->rows(), 9);
    ASSERT_TRUE(w->cmdAlterar->isEnabled());
    typeInto(w->txtQuantidade, "20");
    click(w->cmdAlterar);

    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    // The four rows of the budget go from 10 to 20 and keep their values, also those the grid
    // could not show. The last line has the same component 009 under revision 02 and keeps its 10.
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240101|001|20.000|100.00000|0.00000|0.00000",
                           "P|ITEM-A|01|20240101|005|20.000|30.00000|0.00000|0.00000",
                           "P|ITEM-A|01|20240101|009|20.000|20.00000|0.00000|0.00000",
                           "P|ITEM-A|01|20240101|X01|20.000|5.00000|0.00000|0.00000",
                           "P|ITEM-A|02|20240101|009|10.000|7.00000|0.00000|0.00000"}));
    // The lines of budgetRows() leave out the date of the last update, so the rows are read again
    // through the store to check that each one was stamped with today's date.
    ItemBudgetStore store(db(), "01", budgettest::kUnit);
    for (const BudgetRow& row : store.load({"P", "ITEM-A", "01", "20240101"}))
        EXPECT_EQ(row.lastUpdate, today()) << row.component.toStdString();
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("20,000"));
}

TEST_F(ItemBudgetWindowTest, ExcluirDeletesTheLoadedBudgetWithoutAQuestion) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 100);
    budgetRow("P", "ITEM-A", "01", "20240201", "001", 10, 70);
    resultRow("01", "01", "P", "ITEM-A", "01", "20240101");
    open();
    typeKey(1, "ITEM-A", "01", "01012024");
    // A date typed over the one shown, not confirmed, takes the record buttons away at
    // once: nothing is deleted until the keys on screen name the budget shown again.
    w->txtDataOrc->setText("01022024");
    EXPECT_FALSE(w->cmdExcluir->isEnabled());
    EXPECT_FALSE(w->cmdAlterar->isEnabled());
    // Sent straight to the disabled button, which Qt does not let react to the mouse. Both budgets
    // must still be there afterwards.
    QTest::mouseClick(w->cmdExcluir, Qt::LeftButton);
    EXPECT_EQ(budgetRows().size(), 2);
    // Confirming the keys again shows the first budget again and gives the buttons back; Excluir
    // then removes that one and leaves the one of 1 February.
    typeKey(1, "ITEM-A", "01", "01012024");
    click(w->cmdExcluir);
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240201|001|10.000|70.00000|0.00000|0.00000"}));
    EXPECT_EQ(resultRows(), QStringList({"01|01|P|ITEM-A|01|00000000"}));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(ItemBudgetWindowTest, AnItemInUseElsewhereIsRefusedAndNothingIsWritten) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 100);
    open();
    typeKey(1, "ITEM-A", "01", "01012024");
    typeValue(2, 2, "40");
    // The lock is set after the budget is on screen and a value typed, so it is the write that has
    // to notice it, not the loading of the keys.
    lockedElsewhere("ITEM-A");
    const QStringList before = budgetRows();
    for (QPushButton* button : {w->cmdAlterar, w->cmdExcluir}) {
        SCOPED_TRACE(button->objectName().toStdString());
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, kInUse);
        click(button);
        ASSERT_EQ(dialogs->messages().size(), 1u);
        EXPECT_EQ(dialogs->messages()[0].text, kInUse);
        EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::None);
        EXPECT_EQ(budgetRows(), before);
        // The lock found here is the other user's. The refused write must neither remove it nor
        // leave one of its own beside it.
        EXPECT_EQ(lockRows(), QStringList({"ENGAITCD|ITEM-A|JOAO|ERPQVORCA"}));
        // A refusal must hand the window back ready for use: clearing and navigation are enabled
        // again.
        EXPECT_TRUE(w->cmdLimpar->isEnabled());
        EXPECT_TRUE(w->cmdProximo->isEnabled());
    }
}

TEST_F(ItemBudgetWindowTest, AFailureHalfWayThroughASaveLeavesTheBudgetAsItWas) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 100);
    budgetRow("P", "ITEM-A", "01", "20240101", "002", 10, 50);
    // Makes writes for the third component fail. The values typed below ask for a change to 001,
    // the removal of 002 and a new row for 003, so the failure comes in a save that has other rows
    // to write as well.
    failWritesOfComponent("003");
    open();
    typeKey(1, "ITEM-A", "01", "01012024");
    typeValue(1, 2, "110");
    typeValue(2, 2, "0");
    typeValue(3, 2, "5");
    const QStringList before = budgetRows();
    // No text is given, as the box carries the database's own error text; the check below looks
    // for the simulated failure inside it.
    dialogs->expectMessage(MsgAnswer::Ok);  // the error box
    click(w->cmdAlterar);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_TRUE(dialogs->messages()[0].text.contains("falha simulada"))
        << dialogs->messages()[0].text.toStdString();
    EXPECT_EQ(budgetRows(), before);
    EXPECT_TRUE(lockRows().isEmpty());
    // The failed save must have ended its transaction. Left open, it would hold its locks and draw
    // the next write into the same transaction.
    EXPECT_FALSE(db().inTransaction());
    // The window stays open with what the user typed, to be written again.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(cell(1, 2), QStringLiteral("110"));
    EXPECT_EQ(cell(3, 2), QStringLiteral("5"));
    EXPECT_TRUE(w->cmdLimpar->isEnabled());
    // The focus stays on the button that failed, so the user can press it again at once.
    EXPECT_EQ(QApplication::focusWidget(), w->cmdAlterar);
}

TEST_F(ItemBudgetWindowTest, ExcluirOnARowLockedInTheDatabaseSaysSoWithAFullStop) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 100);
    open();
    typeKey(1, "ITEM-A", "01", "01012024");
    // The other connection lets go only after the click has returned, in this same thread, so the
    // click can end only by running into its lock timeout. A short one keeps the test from waiting
    // long.
    db().setLockTimeout(200);
    auto other = fresh->connect();
    other->begin();
    // Has no condition, so it touches every budget row. It is rolled back below, and its date must
    // not appear in the table.
    other->execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_DT_ULT_ATUAL = '20990101'"));
    // PostgreSQL locks the row; SQLite the whole file, so the item lock cannot be taken:
    // the database locked either way, never the item "in use" (no holder was read).
    const QString expected =
        QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário.");
    dialogs->expectMessage(MsgAnswer::Ok, expected);
    click(w->cmdExcluir);
    other->rollback();
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].text, expected);
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240101|001|10.000|100.00000|0.00000|0.00000"}));
    EXPECT_TRUE(lockRows().isEmpty());
}

// Another connection holds the database while "Alterar" takes the item's lock: one box,
// nothing written, and what the user typed stays on screen for him to write again once
// the other lets go.
TEST_F(ItemBudgetWindowTest, AlterarOnADatabaseHeldElsewhereKeepsWhatWasTyped) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 3, 100);
    open();
    typeKey(1, "ITEM-A", "01", "01012024");
    // A value that needs all five decimals, so the second click also shows that it was written
    // whole from the screen and not recomputed.
    typeValue(1, 2, "333,33333");
    db().setLockTimeout(200);
    auto other = fresh->connect();
    other->begin();
    other->execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_DT_ULT_ATUAL = '20990101'"));
    const QString expected =
        QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário");
    dialogs->expectMessage(MsgAnswer::Ok, expected);
    click(w->cmdAlterar);
    other->rollback();
    ASSERT_EQ(dialogs->messages().size(), 1u);
    // Compared by its beginning, so the text may go on after it, whereas the Excluir test compares
    // its message whole, full stop included.
    EXPECT_TRUE(dialogs->messages()[0].text.startsWith(expected))
        << dialogs->messages()[0].text.toStdString();
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240101|001|3.000|100.00000|0.00000|0.00000"}));
    EXPECT_EQ(cell(1, 2), QStringLiteral("333,33333")) << "the typed value was lost";
    EXPECT_TRUE(w->cmdAlterar->isEnabled());
    // Once the other lets go, the same button writes what was typed.
    click(w->cmdAlterar);
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240101|001|3.000|333.33333|0.00000|0.00000"}));
}

TEST_F(ItemBudgetWindowTest, LimparClearsTheBudgetAndStartsAgainAtTheItem) {
    budgetRow("U", "ITEM-A", "01", "20240101", "001", 10, 100);
    open();
    // The type is the third entry on purpose: the check below that the box is back at "Custo
    // Médio" would prove nothing had that type been chosen here.
    typeKey(2, "ITEM-A", "01", "01012024");
    ASSERT_EQ(label("lblTotalMoeda1"), QStringLiteral("100,00000"));
    click(w->cmdLimpar);
    EXPECT_EQ(w->txtTipoOrc->currentText(), QStringLiteral("Custo Médio"));
    for (QLineEdit* box : {w->txtCodigoItem, w->txtRevisao, w->txtQuantidade})
        EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();
    // The date box may still hold the separators of its format when it is empty, so its digits are
    // checked and not its text.
    EXPECT_TRUE(common::DateDigits(w->txtDataOrc->text()).isEmpty());
    EXPECT_EQ(label("lblDescrição"), QString());
    EXPECT_EQ(cell(1, 2), QStringLiteral("0"));
    for (const char* name : {"lblTotalMoeda1", "lblTotalUnit1"}) EXPECT_EQ(label(name), "0");
    for (QPushButton* b : {w->cmdIncluir, w->cmdAlterar, w->cmdExcluir, w->cmdCopia})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigoItem);
    // Limpar clears the screen alone; the stored budget stays in the table.
    EXPECT_EQ(budgetRows().size(), 1);
}

TEST_F(ItemBudgetWindowTest, ButtonsAndTheBrowseGridShowTheirHints) {
    open();
    // The hint belongs to whichever control has the focus, so giving each the focus in turn is
    // enough. The blank at the end of the browse grid's hint is part of the text compared.
    const std::pair<QWidget*, const char*> hints[] = {
        {w->cmdAnterior, "Exibir o registro anterior"},
        {w->cmdProximo, "Exibir o próximo registro"},
        {w->cmdLimpar, "Cancelar a operação em andamento"},
        {w->cmdFim, "Terminar a execução do programa"},
        {w->grdconsulta,
         "Selecione o registro para alteração, selecione a coluna para ordenação. F2-Copia "
         "seleção "},
        {w->txtDataOrc, "Informe a data do orçamento. F2 - Consulta Calendário."},
    };
    for (const auto& [control, hint] : hints) {
        control->setFocus();
        EXPECT_EQ(label("lblComentário"), QString::fromUtf8(hint));
    }
    // A button's hint goes when it loses the focus.
    w->cmdFim->setFocus();
    w->grdCadOrca->setFocus();
    EXPECT_EQ(label("lblComentário"), QString());
}

// ----- The value grid

// A stored budget whose quantity and values are as wide as their columns hold (15,3 and
// 19,5), negative and positive: the quantity box and every value cell show them whole,
// sign and leading digits, and so does the editor opened on a cell; Alterar with
// nothing changed writes none of them.
TEST_F(ItemBudgetWindowTest, TheWidestStoredFiguresShowWholeWithTheirSign) {
    // Twelve digits before the comma fill a 15,3 column and fourteen a 19,5 one. Whole numbers of
    // this size are still exact in a double, so the figures expected below are not blurred by the
    // conversion.
    budgetRow("P", "ITEM-A", "01", "20240101", "001", -999999999999.0, -99999999999999.0,
              12345678901234.0, -0.00001);
    open();
    typeKey(1, "ITEM-A", "01", "01012024");
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("-999.999.999.999,000"));
    EXPECT_FALSE(testsupport::cutBox(w->txtQuantidade)) << w->txtQuantidade->width() << " px";
    const QStringList figures = {QStringLiteral("-99.999.999.999.999,00000"),
                                 QStringLiteral("12.345.678.901.234,00000"),
                                 QStringLiteral("-0,00001")};
    ValueGridView* grid = w->grdCadOrca;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(figures[i].toStdString());
        EXPECT_EQ(cell(1, 2 + i), figures[i]);
        // cell() gives the text the grid holds and shownText() the text it shows in the column, so
        // a column that is too narrow fails here and not above. The width printed on failure is
        // converted from twips to pixels.
        EXPECT_EQ(grid->shownText(1, 2 + i), figures[i])
            << grid->colWidth(2 + i) / platform::TwipsPerPixel << " px";
        grid->setFocus();
        grid->setRow(1);
        grid->setCol(2 + i);
        // Enter on a cell opens the editor over it with the value already there; Down leaves the
        // editor again without changing the cell.
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_TRUE(grid->editor()->isVisible());
        EXPECT_EQ(grid->editor()->text(), figures[i]);
        EXPECT_FALSE(testsupport::cutBox(grid->editor())) << grid->editor()->width() << " px";
        QTest::keyClick(grid->editor(), Qt::Key_Down);
        EXPECT_EQ(cell(1, 2 + i), figures[i]);
    }
    const QStringList stored = budgetRows();
    // Some figures are negative, which typing would refuse. Whether Alterar is enabled and whether
    // it gives a message is left open here; what counts is that the rows are the same afterwards.
    dialogs->acceptAllMessages();
    if (w->cmdAlterar->isEnabled()) click(w->cmdAlterar);
    EXPECT_EQ(budgetRows(), stored);
}

TEST_F(ItemBudgetWindowTest, RefusedValuesLeaveTheCellAsItWas) {
    open();
    typeKey(1, "ITEM-A", "01", "01012024");
    struct Case {
        const char* typed;
        const char* message;
    };
    // The third value has ten digits before the comma and is refused as too large, although the
    // column could hold it. With nine, as in 999999999,999995, a value is accepted, which the
    // rounding test covers.
    for (const Case& c :
         {Case{"-1", "Valor inválido. Verifique e corrija"},
          Case{"abc", "Valor inválido. Verifique e corrija"},
          Case{"9999999999,999999", "Valor excede o permitido. Verifique e corrija"}}) {
        SCOPED_TRACE(c.typed);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        typeValue(1, 2, QString::fromUtf8(c.typed));
        EXPECT_EQ(dialogs->messages().size(), 1u);
        // The cell keeps its old value while the refused text stays in the editor, so the user can
        // correct it instead of typing it all again.
        EXPECT_EQ(cell(1, 2), QStringLiteral("0"));
        // Still typed over its cell, the cursor there, until an arrow drops it.
        QLineEdit* editor = w->grdCadOrca->editor();
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.typed));
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(w->grdCadOrca->row(), 1);
        EXPECT_EQ(w->grdCadOrca->col(), 2);
        QTest::keyClick(editor, Qt::Key_Up);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(cell(1, 2), QStringLiteral("0"));
    }
    // An arrow key drops what was typed and moves the cursor.
    ValueGridView* grid = w->grdCadOrca;
    grid->setFocus();
    grid->setRow(2);
    grid->setCol(3);
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClicks(grid->editor(), "77");
    QTest::keyClick(grid->editor(), Qt::Key_Up);
    EXPECT_EQ(cell(2, 3), QStringLiteral("0"));
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(grid->col(), 3);
    // F2 copies the grid's selection.
    grid->setFocus();
    grid->setRow(1);
    grid->setCol(2);
    QTest::keyClick(grid, Qt::Key_F2);
    // The copied line begins with the component although the cursor is on the first currency. Each
    // cell is followed by a tab and the row ends with a carriage return.
    EXPECT_EQ(platform::clipboardText(), QStringLiteral("MAP\t0\t\r"));
    // Enter on the last value of the last row goes on to the first enabled record button.
    typeValue(3, 4, "1");
    // The key has no stored budget, so Alterar is disabled and Incluir is the first record button
    // that can take the focus.
    EXPECT_EQ(QApplication::focusWidget(), w->cmdIncluir);
}

TEST_F(ItemBudgetWindowTest, KeysTypedOnACellStartItsValueAndNoneIsLost) {
    open();
    typeKey(1, "ITEM-A", "01", "01012024");
    ValueGridView* grid = w->grdCadOrca;
    grid->setFocus();
    // Typed straight on the cells, each value confirmed with Enter, which moves on.
    for (const char* typed : {"1234567,891", "7", "0,33333"}) {
        // The keys go to whatever has the focus, not to a named widget. The first one reaches the
        // grid, which opens the editor, and the rest reach the editor; a character lost in that
        // handover would show in the cells below.
        testsupport::typeKeys(QString::fromUtf8(typed));
        testsupport::pressKey(Qt::Key_Return);
    }
    EXPECT_EQ(cell(1, 2), QStringLiteral("1234567,891"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("7"));
    EXPECT_EQ(cell(1, 4), QStringLiteral("0,33333"));
    // Three values fill the three currencies of row 1, so the third Enter moves on to the first
    // currency of row 2.
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(grid->col(), 2);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(ItemBudgetWindowTest, SmallValuesAreStoredAsTypedAndOnesFiveDecimalsCannotHoldRefused) {
    open();
    typeKey(1, "ITEM-A", "01", "01012024");
    typeInto(w->txtQuantidade, "10");
    // Written with five decimals, 0,000004 would be a value of zero.
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Valor excede o permitido. Verifique e corrija"));
    typeValue(1, 2, "0,000004");
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(cell(1, 2), QStringLiteral("0"));
    // Small values show as numbers, never in exponent form, and are stored as typed.
    typeValue(1, 2, "0,00005");
    // Half of the fifth decimal rounds up, so 0,000005 becomes 0,00001 and is accepted, while
    // 0,000004 above would become zero. In the same way 0,123456 becomes 0,12346. A plain number
    // conversion would write 0,00005 as 5e-05.
    typeValue(1, 3, "0,000005");
    typeValue(2, 2, "0,123456");
    EXPECT_EQ(cell(1, 2), QStringLiteral("0,00005"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("0,00001"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("0,12346"));
    click(w->cmdIncluir);
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240101|001|10.000|0.00005|0.00001|0.00000",
                           "P|ITEM-A|01|20240101|002|10.000|0.12346|0.00000|0.00000"}));
    // Still the single message from the refused value; the three accepted ones and the save added
    // none.
    EXPECT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(cell(1, 2), QStringLiteral("0,00005"));

    // Altered to another small value: the change is seen and written.
    typeKey(1, "ITEM-A", "01", "01012024");
    typeInto(w->txtQuantidade, "10");
    // Old and new value differ by 0,00002. With four decimals both would read 0,0001, so comparing
    // them any more coarsely than they are stored would miss the change.
    typeValue(1, 2, "0,00007");
    click(w->cmdAlterar);
    EXPECT_EQ(budgetRows().first(),
              QStringLiteral("P|ITEM-A|01|20240101|001|10.000|0.00007|0.00001|0.00000"));
}

// A typed value on a half of its last place rounds as the decimal typed, half away
// from zero: the cell shows it so and the table holds what the cell shows, whichever
// side of the half the binary value lies on (1,234565 is just below it in binary).
TEST_F(ItemBudgetWindowTest, ATypedValueOnAHalfRoundsAsItsDecimalAwayFromZero) {
    struct Case {
        const char* typed;
        const char* shown;   // in the cell once confirmed
        const char* stored;  // in the table
    };
    // The first five lie exactly on a half as decimals. In the third, the rounding carries through
    // all the digits: 999999999,999995 becomes 1000000000. The last, 1,234564, lies below the half
    // and must go down, which catches rounding that goes up regardless.
    const Case cases[] = {
        {"1,234565", "1,23457", "1.23457"},
        {"3,000015", "3,00002", "3.00002"},
        {"999999999,999995", "1000000000", "1000000000.00000"},
        {"2,000005", "2,00001", "2.00001"},
        {"0,000015", "0,00002", "0.00002"},
        {"1,234564", "1,23456", "1.23456"},
    };
    open();
    typeKey(1, "ITEM-A", "01", "01012024");
    typeInto(w->txtQuantidade, "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeValue(1, 2, QString::fromLatin1(c.typed));
        EXPECT_EQ(cell(1, 2), QString::fromLatin1(c.shown));
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join('\n').toStdString();
        // The table is empty in the first case only, so that one is stored with Incluir; each
        // later case changes the row the one before left, which is why one row is expected
        // throughout.
        const bool first = budgetRows().isEmpty();
        click(first ? w->cmdIncluir : w->cmdAlterar);
        ASSERT_EQ(budgetRows().size(), 1) << budgetRows().join('\n').toStdString();
        EXPECT_EQ(budgetRows().first(),
                  QStringLiteral("P|ITEM-A|01|20240101|001|1.000|%1|0.00000|0.00000")
                      .arg(QString::fromLatin1(c.stored)));
        // Confirms the keys again, so the next value is typed over the budget as it is now stored.
        typeKey(1, "ITEM-A", "01", "01012024");
        typeInto(w->txtQuantidade, "1");
    }
}

// ----- Navigation and the browse grid

TEST_F(ItemBudgetWindowTest, NavigationStepsByTypeAndItemAndWrapsWithinTheType) {
    budgetRow("M", "ITEM-B", "01", "20230101", "001", 1, 1);
    // ITEM-A has two budgets of type P, and the steps below show only revision 02, which has both
    // the later date and the higher revision. Navigation moves from item to item, not from budget
    // to budget.
    budgetRow("P", "ITEM-A", "01", "20230101", "001", 1, 2);
    budgetRow("P", "ITEM-A", "02", "20240301", "001", 1, 3);
    budgetRow("P", "ITEM-B", "01", "20240101", "001", 1, 4);
    open();
    struct Step {
        bool next;
        const char* type;
        const char* item;
        const char* revision;
        const char* date;
    };
    chooseType(0);
    typeInto(w->txtCodigoItem, "ITEM-B");
    // The two directions differ at the edge of a type. Next goes from the last item of M to the
    // first of P, yet from the last of P back to the first of P. Previous goes from the first item
    // of P to M, and there, on the first item of all, stays within M.
    const Step steps[] = {
        {true, "Custo Padrão", "ITEM-A", "02", "01/03/2024"},  // M ITEM-B: on to type P
        {true, "Custo Padrão", "ITEM-B", "01", "01/01/2024"},
        {true, "Custo Padrão", "ITEM-A", "02", "01/03/2024"},  // last: wraps within P
        {false, "Custo Médio", "ITEM-B", "01", "01/01/2023"},  // back to type M
        {false, "Custo Médio", "ITEM-B", "01", "01/01/2023"},  // first: wraps within M
    };
    for (const Step& s : steps) {
        click(s.next ? w->cmdProximo : w->cmdAnterior);
        EXPECT_EQ(QStringList({w->txtTipoOrc->currentText(), w->txtCodigoItem->text().trimmed(),
                               w->txtRevisao->text(), w->txtDataOrc->text()}),
                  QStringList({QString::fromUtf8(s.type), s.item, s.revision, s.date}));
        // The focus returns to the item after each step, so the next item can be typed straight
        // away.
        EXPECT_EQ(QApplication::focusWidget(), w->txtCodigoItem);
    }
    EXPECT_EQ(label("lblDescrição"), QStringLiteral("Produto B"));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// The hidden sort key is a plain number, sorted as such whatever the regional setting.
TEST_F(ItemBudgetWindowTest, TheNumericColumnSortsByItsNumberWhateverTheRegionalSetting) {
    budgetRow("P", "ITEM-A", "01", "20230101", "001", 1, 1, 0, 0, "20240315");
    budgetRow("P", "ITEM-A", "01", "20230601", "001", 1, 1, 0, 0, "20221201");
    budgetRow("P", "ITEM-A", "01", "20220101", "001", 1, 1, 0, 0, "20231201");
    open();
    chooseType(1);
    typeInto(w->txtCodigoItem, "ITEM-A");
    ASSERT_EQ(browse().size(), 3);
    // Ult. Atual., the budgets by their dates.
    for (const QLocale& regional : testsupport::RegionalSettings()) {
        SCOPED_TRACE(regional.name().toStdString());
        // Sorts by the last update, column 5, and returns the budget dates in column 3. The
        // updates run 01/12/2022, 01/12/2023, 15/03/2024, which puts the budget dates at
        // 01/06/2023, 01/01/2022, 01/01/2023, an order that sorting by those dates would not give.
        // Ascending and descending are both accepted.
        const QStringList got = testsupport::sortedBy(w->grdconsulta, 5, {3}, regional);
        EXPECT_TRUE(testsupport::inOrderEitherWay(got, {"01/06/2023", "01/01/2022", "01/01/2023"}))
            << got.join(u' ').toStdString();
    }
}

TEST_F(ItemBudgetWindowTest, TheBrowseGridListsTheItemsBudgetsAndADoubleClickLoadsOne) {
    budgetRow("P", "ITEM-A", "01", "20230101", "001", 2, 2, 0, 0, "20230105");
    budgetRow("P", "ITEM-A", "02", "20240301", "001", 3, 30, 0, 0, "20240302");
    budgetRow("M", "ITEM-A", "01", "20240101", "001", 1, 1, 0, 0, "20240102");
    budgetRow("P", "ITEM-B", "01", "20240101", "001", 1, 4);
    open();
    chooseType(1);
    typeInto(w->txtCodigoItem, "ITEM-A");
    EXPECT_EQ(browse(), QStringList({"ITEM-A|02|Custo Padrão|01/03/2024|Produto A|02/03/2024",
                                     "ITEM-A|01|Custo Padrão|01/01/2023|Produto A|05/01/2023"}));
    click(w->cmdTodos);
    EXPECT_EQ(browse().size(), 4);
    // Confirming the item again narrows the list from all four budgets back to two.
    typeInto(w->txtCodigoItem, "ITEM-A");
    ASSERT_EQ(browse().size(), 2);

    platform::Grid* grid = w->grdconsulta;
    // Row 0 of the model is the heading, so index 2 is the second budget, that of 01/01/2023. The
    // rectangle is in the viewport's coordinates, so the clicks have to go to the viewport and not
    // to the grid.
    const QRect second = grid->visualRect(grid->model()->index(2, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(w->txtRevisao->text(), QStringLiteral("01"));
    EXPECT_EQ(w->txtDataOrc->text(), QStringLiteral("01/01/2023"));
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("2,000"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("2,00000"));
    EXPECT_TRUE(w->cmdAlterar->isEnabled());
    // The double click ends where confirming a whole key by hand does: the budget is loaded and
    // the quantity has the focus.
    EXPECT_EQ(QApplication::focusWidget(), w->txtQuantidade);
    // Entering a key field changes nothing: the record stays writable.
    w->txtRevisao->setFocus();
    EXPECT_TRUE(w->cmdAlterar->isEnabled());
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// ----- The copy dialog

TEST_F(ItemBudgetWindowTest, TheCopyFillsOnlyBudgetKeysWithoutRowsAndSaysHowMany) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 250, 50);
    budgetRow("P", "ITEM-A", "01", "20240101", "003", 10, 5, 0, 1);
    budgetRow("U", "ITEM-A", "02", "20240201", "002", 3, 9);
    open();
    typeKey(1, "ITEM-A", "01", "01012024");
    click(w->cmdCopia);
    // The test looks for the dialog among the application's top-level windows and takes the
    // visible one. click() has returned while the dialog is open, so the dialog does not hold the
    // test in an event loop of its own.
    auto* dialog = QApplication::topLevelWidgets().isEmpty() ? nullptr : [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmMovQvTOrcItemC*>(top))
                if (d->isVisible()) return d;
        return static_cast<frmMovQvTOrcItemC*>(nullptr);
    }();
    ASSERT_NE(dialog, nullptr);
    // The main window is disabled for as long as the copy dialog is open, so the budget being
    // copied cannot be changed beneath it.
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(dialog->caption(), QStringLiteral("Copiar Informações de orçamento"));
    EXPECT_EQ(dialog->txtTipoOrc->text(), QStringLiteral("Custo Padrão"));
    EXPECT_EQ(dialog->txtCodigoItem->text().trimmed(), QStringLiteral("ITEM-A"));
    EXPECT_EQ(dialog->txtDataOrc->text(), QStringLiteral("01/01/2024"));
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));

    // A revision range the wrong way round.
    dialog->txtTipoOrcInicial->setCurrentIndex(2);
    dialog->txtRevisaoInicial->setText("02");
    dialog->txtRevisaoFinal->setText("01");
    dialog->txtInicial->setText("01022024");
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("O Código da revisão inicial deverá ser menor ou igual "
                                          "a final. Verifique e corrija."));
    // The dialog in front while the box shows; the focus then on the field the refusal
    // names, not on "&Fim".
    bool inFront = false;
    // The callback refers to inFront and dialog, both local to this test, and stays in place for
    // later boxes. It is therefore removed further down, once the last message has been answered.
    dialogs->whileMessageShown(
        [&](const platform::MessageRequest&) { inFront = dialog->isActiveWindow(); });
    click(dialog->cmdIncluir);
    EXPECT_TRUE(inFront);
    EXPECT_EQ(budgetRows().size(), 3);
    EXPECT_EQ(QApplication::focusWidget(), dialog->txtRevisaoFinal);

    // Type "Último Custo", every item and revision, 01/02/2024: ITEM-A 02 has a row
    // there already and is kept whole.
    dialogs->clear();
    dialog->txtRevisaoInicial->clear();
    dialog->txtRevisaoFinal->setText("ZZ");
    // Three budgets are filled, ITEM-A 01, ITEM-B 01 and ITEM-C 01, and one is kept, ITEM-A 02.
    // The source has two components, so 3 x 2 = 6 rows join the 3 already there, which makes the 9
    // counted later.
    dialogs->expectMessage(MsgAnswer::Ok, CopySummaryMessage(3, 1));
    click(dialog->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    // The copies carry the source's quantity and values under the new type and date. ITEM-C
    // receives one too, although the window refuses it as a typed key.
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240101|001|10.000|250.00000|50.00000|0.00000",
                           "P|ITEM-A|01|20240101|003|10.000|5.00000|0.00000|1.00000",
                           "U|ITEM-A|01|20240201|001|10.000|250.00000|50.00000|0.00000",
                           "U|ITEM-A|01|20240201|003|10.000|5.00000|0.00000|1.00000",
                           "U|ITEM-A|02|20240201|002|3.000|9.00000|0.00000|0.00000",
                           "U|ITEM-B|01|20240201|001|10.000|250.00000|50.00000|0.00000",
                           "U|ITEM-B|01|20240201|003|10.000|5.00000|0.00000|1.00000",
                           "U|ITEM-C|01|20240201|001|10.000|250.00000|50.00000|0.00000",
                           "U|ITEM-C|01|20240201|003|10.000|5.00000|0.00000|1.00000"}));
    EXPECT_TRUE(lockRows().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), dialog->cmdFim);

    // An item of the range in use: nothing copied, no lock of the copy left.
    dialogs->clear();
    lockedElsewhere("ITEM-B");
    // No budget has this date yet, so each item of the range would have something to receive. That
    // the count stays at 9 then means the lock on ITEM-B also held back the items that were free.
    dialog->txtInicial->setText("01032024");
    dialogs->expectMessage(MsgAnswer::Ok, kInUse);
    inFront = false;
    click(dialog->cmdIncluir);
    EXPECT_TRUE(inFront);
    EXPECT_EQ(budgetRows().size(), 9);
    EXPECT_EQ(lockRows(), QStringList({"ENGAITCD|ITEM-B|JOAO|ERPQVORCA"}));
    // Refused, the focus is back on "&Incluir": Enter tries again, the dialog stays.
    EXPECT_EQ(QApplication::focusWidget(), dialog->cmdIncluir);
    dialogs->expectMessage(MsgAnswer::Ok, kInUse);
    QTest::keyClick(dialog->cmdIncluir, Qt::Key_Return);
    // Checks that the second box really came: an expected message that was not shown would still
    // be waiting for its answer.
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog->cmdIncluir);
    dialogs->whileMessageShown(nullptr);

    // The revision boxes take eight characters as typed.
    for (QLineEdit* box : {dialog->txtRevisaoInicial, dialog->txtRevisaoFinal}) {
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("0123456789"));
        EXPECT_EQ(box->text(), QStringLiteral("01234567"));
    }

    click(dialog->cmdFim);
    // The closed dialog is deleted through a deferred delete, which processEvents() would leave
    // pending, so that event is sent explicitly. The dialog pointer must not be used after this
    // line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->isEnabled());
}

}  // namespace
