/*
 * Drives two selection dialogs as a user would, with mouse and key events, and checks what they
 * list, sort, pick and report. The general list takes its caption, statement and parameters from
 * the shared common::ctx(), so a test must set them before the dialog is shown, which is when the
 * rows are read. The application list builds its own statement from filter boxes and reads only on
 * request. The fixtures fill the test database, and the outcome is read from the grid, result()
 * and picked(). Row 0 of a grid holds the headings, and codes keep the blanks they are stored
 * with.
 */
#include "common/kit/pick_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <iterator>

#include "common/services/session.h"
#include "platform/grid.h"
#include "platform/system.h"
#include "platform/test_hooks.h"
#include "support/test_database.h"

using platform::MsgAnswer;

namespace {

// The point is in the coordinates of the viewport, so the mouse events must be sent to
// g->viewport() and not to the grid itself.
QPoint cellCentre(platform::Grid* g, int r, int c) {
    return g->visualRect(g->model()->index(r, c)).center();
}

// Starts at row 1 to leave out the headings. The texts come in the order shown, so the result
// follows a sort.
QStringList column(platform::Grid* g, int c) {
    QStringList texts;
    for (int r = 1; r < g->rows(); ++r) texts << g->textMatrix(r, c);
    return texts;
}

// Waits until the window is active, because QApplication::focusWidget() and the focus events the
// tests rely on need an active window. A failed wait ends this helper only, not the test.
void show(QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// Runs the general list on the table of units. The statement lives in the shared context, so SetUp
// writes it anew for each test and a test may replace it with ask before showing the dialog.
class PickListTest : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // The excluded code is bound as a parameter, so the list also has to pass lookupParams on
        // to the database. It carries its two blanks, like the stored codes.
        ask("SELECT AUNIM_CODIGO AS Codigo, AUNIM_DESC_ABREV AS Nome FROM GRLAUNIM "
            "WHERE AUNIM_CODIGO <> ? ORDER BY 1",
            {"XX  "});
    }
    // The parameters are replaced along with the statement. Calling it with the statement alone
    // clears them; otherwise the "XX  " of SetUp would be bound to a statement that has no place
    // for it.
    void ask(const QString& sql, const QVariantList& params = {}) {
        common::ctx().lookupCaption = "Selecione uma Unidade de Medida";
        common::ctx().lookupSql = sql;
        common::ctx().lookupParams = params;
    }
    // The name is a QVariant so that a test can store a null one.
    void unit(const QString& code, const QVariant& name) {
        insert("GRLAUNIM", {"AUNIM_CODIGO", "AUNIM_DESC_ABREV"}, {code, name});
    }
};

// The rows go in out of order and come out by code: CX, KG, UN. The "XX  " row shows that the
// bound parameter takes effect, and the null name is shown as a single blank.
TEST_F(PickListTest, ListsTheCodesAndNamesOfTheLookupUnderItsCaption) {
    unit("UN  ", "Unidade");
    unit("KG  ", "Quilograma");
    unit("CX  ", QVariant(QMetaType(QMetaType::QString)));  // no name
    unit("XX  ", "Fora da lista");
    common::frmGridAll list;
    show(list);
    platform::Grid* g = list.grid();
    EXPECT_EQ(list.windowTitle(), "Selecione uma Unidade de Medida");
    EXPECT_EQ(g->textMatrix(0, 0), "Código");
    EXPECT_EQ(g->textMatrix(0, 1), "Descrição");
    EXPECT_EQ(column(g, 0), QStringList({"CX  ", "KG  ", "UN  "}));
    EXPECT_EQ(column(g, 1), QStringList({" ", "Quilograma", "Unidade"}));
    // With the heading row fixed, the highlight starts on row 1, the first unit, and the grid has
    // the focus so the keyboard works at once.
    EXPECT_EQ(g->fixedRows(), 1);
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), 0);
    EXPECT_EQ(QApplication::focusWidget(), g);
    // Short names: the name column fills the grid's width less 400 twips.
    EXPECT_EQ(g->colWidth(0) + g->colWidth(1), g->gridWidth() - 400);
    EXPECT_EQ(list.findChild<QLabel*>("lblMensagem")->text(),
              "Para escolher clique duas vezes, para ordenar selecione a coluna desejada.");

    // A row without a name can still be picked.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 1, 1));
    EXPECT_EQ(list.picked(), "CX  ");
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_FALSE(list.isVisible());
}

// The name column is as wide as its longest text with a blank on either side. The 80 letters
// exceed the space left in the grid, so the two columns together pass the width that short names
// would fill.
TEST_F(PickListTest, LongNamesWidenTheirColumnBeyondTheGrid) {
    const QString longName(80, 'n');
    ask("SELECT AAPLC_CODIGO AS CODIGO, AAPLC_DESCRICAO AS NOME FROM GRLAAPLC ORDER BY 1");
    insert("GRLAAPLC", {"AAPLC_CODIGO", "AAPLC_DESCRICAO"}, {"APL", longName});
    common::frmGridAll list;
    show(list);
    platform::Grid* g = list.grid();
    EXPECT_EQ(g->colWidth(1), g->textWidth(' ' + longName + ' '));
    EXPECT_GT(g->colWidth(0) + g->colWidth(1), g->gridWidth() - 400);
}

// An empty result still gives 2 rows, the headings and a blank one. Since that row looks like any
// other to the mouse, the double click has to be refused: the dialog stays open and picked() stays
// without a value.
TEST_F(PickListTest, AnEmptyListShowsOneBlankRowThatCannotBePicked) {
    common::frmGridAll list;
    show(list);
    platform::Grid* g = list.grid();
    EXPECT_EQ(g->rows(), 2);
    EXPECT_EQ(column(g, 0), QStringList({""}));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 1, 0));
    EXPECT_TRUE(list.isVisible());
    EXPECT_FALSE(list.picked());
}

// Units are present here, so a wrong pick would be possible; the three ways of leaving must still
// give Rejected and no code.
TEST_F(PickListTest, EscAndCancelarCloseWithoutAPick) {
    unit("UN  ", "Unidade");
    unit("KG  ", "Quilograma");
    const std::vector<std::pair<const char*, std::function<void(common::frmGridAll&)>>> ways = {
        {"Enter on Cancelar",
         [](common::frmGridAll& l) {
             // Enter means a pick on the grid, so the button has to take the focus for the same
             // key to cancel.
             auto* b = l.findChild<QPushButton*>("cmdFim");
             b->setFocus();
             QTest::keyClick(b, Qt::Key_Return);
         }},
        {"Esc", [](common::frmGridAll& l) { QTest::keyClick(l.grid(), Qt::Key_Escape); }},
        {"Cancelar",
         [](common::frmGridAll& l) {
             QTest::mouseClick(l.findChild<QPushButton*>("cmdFim"), Qt::LeftButton);
         }},
    };
    for (const auto& [name, act] : ways) {
        SCOPED_TRACE(name);
        common::frmGridAll list;
        show(list);
        // Done before each way of closing, to show that a sort by the heading leaves nothing
        // behind that a later cancel would return.
        QTest::mouseDClick(list.grid()->viewport(), Qt::LeftButton, {},
                           cellCentre(list.grid(), 0, 1));  // the header: sorts, picks nothing
        EXPECT_TRUE(list.isVisible());
        act(list);
        EXPECT_FALSE(list.isVisible());
        EXPECT_EQ(list.result(), QDialog::Rejected);
        EXPECT_FALSE(list.picked());
    }
}

// The keyboard picks as the mouse does: the arrows move the highlight, Enter (either
// key) picks the highlighted row, after a sort too.
TEST_F(PickListTest, EnterPicksTheHighlightedRow) {
    unit("UN  ", "Unidade");
    unit("KG  ", "Quilograma");
    unit("CX  ", "Volume");
    struct Case {
        const char* name;
        std::vector<int> keys;
        const char* picked;
    };
    const Case cases[] = {
        {"Enter at once: the first row", {Qt::Key_Return}, "CX  "},
        {"Down, Enter", {Qt::Key_Down, Qt::Key_Return}, "KG  "},
        {"Down, Down, keypad Enter", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter}, "UN  "},
        {"Down, Up, Enter", {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}, "CX  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        common::frmGridAll list;
        show(list);
        // The keys are sent straight to the grid, so this checks separately that a user's keys
        // would reach it too.
        ASSERT_EQ(QApplication::focusWidget(), list.grid());
        for (int key : c.keys) QTest::keyClick(list.grid(), Qt::Key(key));
        EXPECT_FALSE(list.isVisible());
        EXPECT_EQ(list.result(), QDialog::Accepted);
        EXPECT_EQ(list.picked(), c.picked);
    }
    // Sorted on the name, the highlight follows what the user sees.
    common::frmGridAll list;
    show(list);
    platform::Grid* g = list.grid();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 0, 1));
    ASSERT_EQ(column(g, 1), QStringList({"Quilograma", "Unidade", "Volume"}));
    // Row 3 was UN in code order and is Volume after the sort on names, so the pick must be "CX
    // ". A pick by the old position would give "UN  ".
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 3, 1));
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(list.picked(), "CX  ");
}

// Enter must not close the dialog when there is nothing to pick, but Esc still does.
TEST_F(PickListTest, EnterOnAnEmptyListPicksNothing) {
    common::frmGridAll list;
    show(list);
    QTest::keyClick(list.grid(), Qt::Key_Return);
    EXPECT_TRUE(list.isVisible());
    EXPECT_FALSE(list.picked());
    QTest::keyClick(list.grid(), Qt::Key_Escape);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(list.result(), QDialog::Rejected);
}

// The statement returns C, B, A, so the first click has something to change.
TEST_F(PickListTest, HeaderClicksSortGenericallyAscendingFirst) {
    ask("SELECT AUNIM_CODIGO AS CODIGO, AUNIM_DESC_ABREV AS NOME FROM GRLAUNIM ORDER BY 1 DESC");
    unit("B   ", "10");
    unit("A   ", "9");
    unit("C   ", "100");
    common::frmGridAll list;
    show(list);
    platform::Grid* g = list.grid();
    // As texts the order would be 10, 100, 9; a column of numbers is compared by value.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 0, 1));
    EXPECT_EQ(column(g, 1), QStringList({"9", "10", "100"}));  // as numbers
    // The direction turns with each click on the headings, not per column: this is the first click
    // on the codes but the second on the grid, so it sorts downwards.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 0, 0));
    EXPECT_EQ(column(g, 0), QStringList({"C   ", "B   ", "A   "}));  // second direction
}

// The old text is put on the clipboard first, so the check cannot pass on what was there before.
// The copied cell keeps its blanks and is followed by a tab and a carriage return, and the list
// stays open.
TEST_F(PickListTest, F2OnTheListCopiesItsSelection) {
    unit("UN  ", "Unidade");
    common::frmGridAll list;
    show(list);
    platform::setClipboardText("antes");
    QTest::keyClick(list.grid(), Qt::Key_F2);
    EXPECT_EQ(platform::clipboardText(), "UN  \t\r");
    EXPECT_TRUE(list.isVisible());
}

TEST_F(PickListTest, AFullGridKeepsTheRowsReadSoFar) {
    for (const char* code : {"A   ", "B   ", "C   "}) unit(code, "x");
    common::frmGridAll list;
    // The capacity counts cells, headings included: 3 rows of 2 columns leave room for 2 units, so
    // C does not fit. It is set after the dialog is built and before it is shown, because showing
    // it reads the rows.
    list.grid()->setCapacity(3 * 2);
    // Queued before the dialog is shown, since the message comes up while the rows are being read.
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Informação selecionada excede a capacidade da consulta, não será "
                           "mostrada toda a informação");
    show(list);
    EXPECT_EQ(column(list.grid(), 0), QStringList({"A   ", "B   "}));
    EXPECT_TRUE(list.grid()->isVisible());
    EXPECT_EQ(list.grid()->fixedRows(), 1);
}

// Reading one row past the capacity is what tells a full list from a cut one. With 7 units, room
// for 6 must give the message, and room for exactly 7 must not.
TEST_F(PickListTest, AListReadsOnlyTheRowsItCanShowAndOneMore) {
    // Codes of several lengths, listed in code order.
    const QStringList codes = {"A   ", "AB  ", "ABC ", "ABCD", "B   ", "BB  ", "C   "};
    for (const QString& code : codes) unit(code, "x");
    for (const int fit : {1, 2, 6, 7, 8}) {
        SCOPED_TRACE(fit);
        const bool cut = fit < codes.size();
        if (cut)
            dialogs->expectMessage(MsgAnswer::Ok,
                                   "Informação selecionada excede a capacidade da consulta, não "
                                   "será mostrada toda a informação");
        common::frmGridAll list;
        // One row more for the headings, times 2 columns: room for 2 units is (1 + 2) * 2 = 6
        // cells, which lists "A   " and "AB  ".
        list.grid()->setCapacity((1 + fit) * 2);
        // The trace covers only the showing of the dialog. It is then narrowed to the table of
        // units, so other statements on the connection do not count.
        platform::testHooks::traceStatements(db(), true);
        show(list);
        const QStringList sent = platform::testHooks::statementTrace(db()).filter("GRLAUNIM");
        platform::testHooks::traceStatements(db(), false);
        EXPECT_EQ(column(list.grid(), 0), codes.mid(0, fit));
        EXPECT_TRUE(dialogs->allAnswered());
        // A single statement with a bound limit: the cut is made by the database, without a
        // separate count of the rows.
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent[0].trimmed().endsWith("LIMIT ?")) << sent[0].toStdString();
        list.close();
    }
}

// The table does not exist, so the read fails while the dialog opens. The message names the form
// held in the context, and the dialog stays open with the read still to be done.
TEST_F(PickListTest, AFailedReadIsShownAndTriedAgainWhenCancelarTakesTheFocus) {
    unit("UN  ", "Unidade");
    ask("SELECT CODIGO, NOME FROM TABELA_INEXISTENTE");
    common::ctx().currentFormName = "frmMovQvTeste";
    dialogs->expectMessage(MsgAnswer::Ok, "(Programa : frmMovQvTeste)");
    common::frmGridAll list;
    show(list);
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(dialogs->messageTexts().size(), 1);
    EXPECT_TRUE(dialogs->messageTexts().front().startsWith("Error #  "));

    // The statement is corrected in the context while the same dialog is open, which shows that
    // the second read takes it from there again.
    ask("SELECT AUNIM_CODIGO AS CODIGO, AUNIM_DESC_ABREV AS NOME FROM GRLAUNIM");
    // The grid takes the focus first because setFocus on a widget that already has it raises no
    // focus event, and that event is what starts the new read.
    list.grid()->setFocus();
    list.findChild<QPushButton*>("cmdFim")->setFocus();
    EXPECT_EQ(column(list.grid(), 0), QStringList({"UN  "}));
}

// ----- The application list

TEST(ApplicationListStatement, FiltersAsTyped) {
    struct Case {
        const char* name;
        common::ApplicationFilter filter;
        QStringList conditions;  // in the statement, in order
        QVariantList params;     // after company and unit
    };
    // A single character in the code or short name is ignored, but the status is compared with one
    // character. Asking for both open and closed, or for neither, sets no condition on the mark.
    // The conditions given here are those of interest in the case; the mark is checked for all
    // cases in the loop.
    const Case cases[] = {
        {"open only by default", {}, {"AAPLC_ENCERRADA = 'N'"}, {}},
        {"one character filters nothing", {.code = "A", .shortName = "B"}, {}, {}},
        {"patterns bound as typed",
         {.code = "A%", .shortName = "VEN_", .description = "O'Brien%", .costCentre = "VE%"},
         {"AAPLC_CODIGO LIKE ?", "AAPLC_ABREVIADA LIKE ?", "AAPLC_DESCRICAO LIKE ?",
          "AAPDT_CENTRO LIKE ?"},
         {"A%", "VEN_", "O'Brien%", "VE%"}},
        {"status", {.status = "A"}, {"AAPLC_STATUS = ?"}, {"A"}},
        {"closed only", {.open = false, .closed = true}, {"AAPLC_ENCERRADA = 'S'"}, {}},
        {"both", {.open = true, .closed = true}, {}, {}},
        {"neither", {.open = false, .closed = false}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const common::Statement s = common::ApplicationListStatement(c.filter, "01", "01      ");
        // The whole list is compared, so a filter that is ignored must leave no parameter behind
        // either.
        EXPECT_EQ(s.params, QVariantList({"01", "01      "}) + c.params);
        EXPECT_FALSE(s.sql.contains("O'Brien"));
        // Equal counts show that no LIKE was added for a box that filters nothing.
        EXPECT_EQ(s.sql.count("LIKE"), c.conditions.filter("LIKE").count());
        for (const QString& condition : c.conditions) EXPECT_TRUE(s.sql.contains(condition));
        // The mark limits the list only when exactly one of the two situations is asked for.
        EXPECT_EQ(s.sql.contains("AAPLC_ENCERRADA = "), c.filter.open != c.filter.closed);
        EXPECT_TRUE(s.sql.endsWith(" ORDER BY AAPLC_CODIGO"));
    }
}

// Sets up five applications that differ in one respect at a time. The tests expect to see only the
// ones of unit "01" that allow budgets: two open, APL-A1 and BPL-B1, and one closed, APL-A2.
// APL-SEM has no budgets and APL-OUTRA belongs to unit "02", so neither may turn up with any
// filter.
class ApplicationListTest : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        insert("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
               {"PDRA", "PARAM-SIS      ", "PARAMSIS01      "});
        insert("SUPAEMPR", {"AEMPR_TIPO", "AEMPR_CODIGO", "AEMPR_RAZAO_SOCIAL", "AEMPR_NOME_ABREV"},
               {"C", "00012", "Cliente Ventura      ", "VENTURA"});
        //          code        closed  cad         enc         unit        budgets
        application("APL-A1", "N", "20240102", "        ", "01      ", "S");
        application("APL-A2", "S", "20230510", "20240701", "01      ", "S");
        application("BPL-B1", "N", "20231201", "        ", "01      ", "S");
        application("APL-SEM", "N", "20240101", "        ", "01      ", "N");
        application("APL-OUTRA", "N", "20240101", "        ", "02      ", "S");
    }
    // Writes the application and its row for a unit under the same key, the code padded to 15
    // characters. The date of registration also fills the start and update dates, and an open
    // application passes 8 blanks as its closing date.
    void application(const QString& code, const QString& closed, const QString& registered,
                     const QString& closedOn, const QString& unit, const QString& budgets) {
        const QString key = common::padTo(code, 15);
        insert("GRLAAPLC",
               {"AAPLC_CODIGO", "AAPLC_DESCRICAO", "AAPLC_ABREVIADA", "AAPLC_TIPO_EMPR",
                "AAPLC_COD_EMPR", "AAPLC_STATUS", "AAPLC_ENCERRADA", "AAPLC_DATA_CAD",
                "AAPLC_DATA_INI", "AAPLC_DATA_ATU", "AAPLC_DATA_ENC", "AAPLC_MATR_ENC"},
               {key, "Aplicação " + code + "   ", code.left(3), "C", "00012", "A", closed,
                registered, registered, registered, closedOn, "ADMIN          "});
        insert("GRLAAPDT",
               {"AAPDT_EMPRESA", "AAPDT_UNIDADE", "AAPDT_APLICACAO", "AAPDT_CENTRO",
                "AAPDT_PERMITE_ORC", "AAPDT_PERMITE_ENT", "AAPDT_PERMITE_SAI"},
               {"01", unit, key, "VENDAS         ", budgets, "S", "N"});
    }
    // The lookup is by object name and gives null for a name the dialog does not have.
    QLineEdit* box(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
    QCheckBox* check(QDialog& d, const char* name) { return d.findChild<QCheckBox*>(name); }
    // The list is filled by this button and not by opening the dialog, so filters must be set
    // before the call.
    void process(QDialog& d) {
        QTest::mouseClick(d.findChild<QPushButton*>("cmdConsultar"), Qt::LeftButton);
    }
};

// Goes through the list with the filters as they stand on opening: open applications only.
TEST_F(ApplicationListTest, ListsTheOpenBudgetApplicationsOfTheUnit) {
    common::frmGridAplicacao list;
    show(list);
    EXPECT_EQ(list.windowTitle(), "Selecione uma Aplicação");
    EXPECT_TRUE(check(list, "chkSituacao(0)")->isChecked());
    EXPECT_FALSE(check(list, "chkSituacao(1)")->isChecked());
    EXPECT_TRUE(check(list, "CheckTipo(1)")->isChecked());
    process(list);
    platform::Grid* g = list.grid();
    EXPECT_EQ(column(g, 0), QStringList({"APL-A1         ", "BPL-B1         "}));
    EXPECT_EQ(g->textMatrix(1, 1), "Aplicação APL-A1");
    EXPECT_EQ(g->textMatrix(1, 2), "VENDAS");
    // The stored 20240102 is shown as day, month and year; the blank closing date becomes 10
    // blanks, the width of a date. Texts such as the centre lose their padding, but the code in
    // column 0 keeps it because it is what picked() returns.
    EXPECT_EQ(g->textMatrix(1, 3), "02/01/2024");
    EXPECT_EQ(g->textMatrix(1, 6), QString(10, ' '));
    EXPECT_EQ(g->textMatrix(1, 7), "ADMIN");
    EXPECT_EQ(g->textMatrix(1, 11), "Cliente Ventura");
    EXPECT_EQ(g->textMatrix(1, 14), "20240102");
    EXPECT_EQ(g->textMatrix(1, 17), "        ");
    // Columns 14 to 17 have no width: they carry the raw dates, year first, which sort in time
    // order as they are.
    for (int c = 14; c < 18; ++c) EXPECT_EQ(g->colWidth(c), 0);
    EXPECT_EQ(g->textMatrix(0, 4), "Início");
    EXPECT_EQ(g->fixedCols(), 1);
    EXPECT_EQ(QApplication::focusWidget(), g);

    // The registration date sorts by its raw column, ascending first.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 0, 3));
    EXPECT_EQ(column(g, 0), QStringList({"BPL-B1         ", "APL-A1         "}));

    // Row 2 held BPL-B1 before the sort; the pick must follow the rows as they now stand.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 2, 1));
    EXPECT_EQ(list.picked(), "APL-A1         ");
    EXPECT_FALSE(list.isVisible());
}

TEST_F(ApplicationListTest, FiltersAndSituations) {
    struct Case {
        const char* name;
        const char* code;
        bool open, closed;
        QStringList codes;
    };
    // "A%" leaves out BPL-B1, while a lone "B" leaves in APL-A1. The apostrophe matches nothing,
    // and the single blank text expected there is the empty row of a grid without results.
    const Case cases[] = {
        {"both situations", "", true, true, {"APL-A1", "APL-A2", "BPL-B1"}},
        {"closed only", "", false, true, {"APL-A2"}},
        {"neither", "", false, false, {"APL-A1", "APL-A2", "BPL-B1"}},
        {"A% lists the codes starting with A", "A%", true, true, {"APL-A1", "APL-A2"}},
        {"one character is no filter", "B", true, false, {"APL-A1", "BPL-B1"}},
        {"an apostrophe is only a character", "O'%", true, true, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so no box keeps the text or marks of the one before.
        common::frmGridAplicacao list;
        show(list);
        box(list, "txtCódigo")->setText(c.code);
        check(list, "chkSituacao(0)")->setChecked(c.open);
        check(list, "chkSituacao(1)")->setChecked(c.closed);
        process(list);
        QStringList codes;
        for (const QString& code : column(list.grid(), 0)) codes << code.trimmed();
        EXPECT_EQ(codes, c.codes);
    }
    // None of the cases may raise a message, not even the one that finds nothing.
    EXPECT_TRUE(dialogs->messages().empty());
}

// An application without its closed mark is open: listed among the open ones, not among
// the closed.
TEST_F(ApplicationListTest, AnApplicationWithoutItsMarkIsOpen) {
    application("CPL-C1", "N", "20240301", "        ", "01      ", "S");
    db().execute(
        QStringLiteral("UPDATE GRLAAPLC SET AAPLC_ENCERRADA = NULL "
                       "WHERE AAPLC_CODIGO = 'CPL-C1         '"));
    // First open only, then closed only: CPL-C1 must join the first list and leave the second as
    // it was.
    for (const bool open : {true, false}) {
        common::frmGridAplicacao list;
        show(list);
        check(list, "chkSituacao(0)")->setChecked(open);
        check(list, "chkSituacao(1)")->setChecked(!open);
        process(list);
        QStringList codes;
        for (const QString& code : column(list.grid(), 0)) codes << code.trimmed();
        EXPECT_EQ(codes,
                  open ? QStringList({"APL-A1", "BPL-B1", "CPL-C1"}) : QStringList({"APL-A2"}));
    }
    EXPECT_TRUE(dialogs->messages().empty());
}

// Enter passes from one text box to the next and skips the check box, which Tab does stop at.
// After the last box it reaches the button without pressing it, so the dialog is still open.
TEST_F(ApplicationListTest, EnterMovesThroughTheFiltersWithTheirHints) {
    common::frmGridAplicacao list;
    show(list);
    QLineEdit* code = box(list, "txtCódigo");
    code->setFocus();
    EXPECT_EQ(list.findChild<QLabel*>("lblComentário")->text(),
              "Escolha o código que deseja consultar. Use % ou _ para definir filtros");
    const char* order[] = {"txtNome", "txtStatus", "txtRazão", "txtCentroCustos"};
    QWidget* at = code;
    for (const char* name : order) {
        // The key goes to the widget that has just received the focus, so a wrong step would lead
        // the rest of the path astray; the name is checked at each step.
        QTest::keyClick(at, Qt::Key_Return);
        at = QApplication::focusWidget();
        EXPECT_EQ(at->objectName(), name);
    }
    QTest::keyClick(at, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), list.findChild<QPushButton*>("cmdConsultar"));
    EXPECT_TRUE(list.isVisible());
    // Esc is sent to the button here: it closes the dialog from there as well, without a pick.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(list.isVisible());
    EXPECT_FALSE(list.picked());
}

// Follows the keyboard path from opening to picking. The same key does two things: on the button
// it lists the applications, on the grid it picks one.
TEST_F(ApplicationListTest, OpensOnProcessarWithTheDesignHintAndEnterOnTheGridPicks) {
    common::frmGridAplicacao list;
    show(list);
    auto* processar = list.findChild<QPushButton*>("cmdConsultar");
    auto* hint = list.findChild<QLabel*>("lblComentário");
    EXPECT_EQ(QApplication::focusWidget(), processar);
    EXPECT_EQ(hint->text(), "Para escolher clique duas vezes");
    EXPECT_TRUE(column(list.grid(), 0).join("").trimmed().isEmpty());  // nothing listed yet

    // Enter on the button lists the applications and hands the focus to the grid.
    QTest::keyClick(processar, Qt::Key_Return);
    platform::Grid* g = list.grid();
    EXPECT_EQ(column(g, 0), QStringList({"APL-A1         ", "BPL-B1         "}));
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(hint->text(),
              "Consultando Aplicações. Para escolher clique duas vezes, para ordenar selecione a "
              "coluna. F2-Copia seleção ");

    // Enter on the grid does not list again: it picks the highlighted row.
    box(list, "txtCódigo")->setText("B%");
    QApplication::processEvents();  // as between the user's keys
    // Down moves the highlight from APL-A1 to the second row, BPL-B1.
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(column(g, 0), QStringList({"APL-A1         ", "BPL-B1         "}));
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_EQ(list.picked(), "BPL-B1         ");
}

TEST_F(ApplicationListTest, FilterBoxesLoseTheirTrailingBlanksOnTakingTheFocus) {
    common::frmGridAplicacao list;
    show(list);
    // The place of a name in this array is its expected tabIndex, from 0 for cmdConsultar to 10
    // for the grid.
    const char* order[] = {"cmdConsultar",   "txtCódigo", "CheckTipo(1)",    "txtNome",
                           "txtStatus",      "txtRazão",  "txtCentroCustos", "chkSituacao(0)",
                           "chkSituacao(1)", "cmdFim",    "grdconsulta"};
    for (int i = 0; i < static_cast<int>(std::size(order)); ++i) {
        SCOPED_TRACE(order[i]);
        // The names hold accented letters, hence the conversion from UTF-8.
        auto* w = list.findChild<QWidget*>(QString::fromUtf8(order[i]));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->property("tabIndex").toInt(), i);
    }

    QLineEdit* code = box(list, "txtCódigo");
    // The dialog opens on the button, at index 0, so one Tab reaches the code box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), code);
    QTest::keyClicks(code, "APL%  ");
    QTest::keyClick(code, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "CheckTipo(1)");
    // Leaving the box changes nothing; the blanks go when the focus comes back to it. Code that
    // reads the box in between still finds them.
    EXPECT_EQ(code->text(), "APL%  ");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), code);
    EXPECT_EQ(code->text(), "APL%");

    QLineEdit* centre = box(list, "txtCentroCustos");
    // The text is set while another widget has the focus, so the click below makes the box take it
    // and lose the 3 blanks, as it does by keyboard.
    centre->setText("VE%   ");
    QTest::mouseClick(centre, Qt::LeftButton);
    EXPECT_EQ(centre->text(), "VE%");
}

}  // namespace
