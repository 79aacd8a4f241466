/*
 * Plays the user against the common child window: keys and clicks go in, and the field texts, the
 * focus, the counted checks and the message boxes are compared with what is expected. The fixture
 * opens a fresh, active window on a test database, because the focus can be tested only in an
 * active window. Look-ups are answered by hooks that a test puts into the global pickers, and a
 * message is announced to the scripted dialogs before the action that raises it. The window counts
 * runs of its own checks by name, which tells a field that passed from one that was not reached.
 * Tests on ranges, families and the returning focus build their own windows.
 */
#include "common/kit/child_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <memory>

#include "common/kit/busy.h"
#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/kit/limited_text.h"
#include "common/kit/pick_list.h"
#include "common/kit/window_caption.h"
#include "common/services/field_checks.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error_numbers.h"
#include "platform/system.h"
#include "support/test_database.h"
#include "support/typing.h"
#include "support/window_driver.h"
#include "test_child_window.h"

using platform::MsgAnswer;
using testsupport::TestChildWindow;

namespace {

// Row 0 of the grid is the header and the data begins at row 1. visualRect answers in viewport
// coordinates, so a click at this point must be sent to the grid's viewport, not to the grid.
QPoint cellCentre(platform::Grid* g, int r, int c) {
    return g->visualRect(g->model()->index(r, c)).center();
}

// Finds the hint line by its object name, accent included. The result is not tested for null, so
// the window must have that label.
QString hint(QWidget* window) { return window->findChild<QLabel*>("lblComentário")->text(); }

class ChildWindowTest : public testsupport::DatabaseTest {
  protected:
    // The pickers are reset before the window exists, so a hook left by an earlier test cannot
    // answer here. A window that does not become active ends the set-up, since the focus checks
    // would then fail for the wrong reason.
    void SetUp() override {
        DatabaseTest::SetUp();
        common::resetPickers();
        w = std::make_unique<TestChildWindow>();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
    }
    void TearDown() override {
        // The window goes first, while the database and session it was opened on are still there.
        // The picker and help hooks are cleared because tests store lambdas in them that refer to
        // their own local variables, which are gone by now.
        w.reset();
        common::resetPickers();
        common::session().showHelp = nullptr;
        DatabaseTest::TearDown();
    }

    // A failed ASSERT returns from this helper, not from the calling test, which goes on after
    // reporting the failure.
    void focus(QWidget* field) {
        field->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), field);
    }
    // Selecting the whole text first makes the keys replace the old content. The text goes in as
    // key events, so input masks and key handling take part, which setText would pass by.
    void type(QLineEdit* field, const QString& text) {
        focus(field);
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    void press(QWidget* field, int key) { QTest::keyClick(field, Qt::Key(key)); }
    // Key by key, accented letters too.
    void typeKeys(QWidget* field, const QString& text) {
        for (QChar ch : text) {
            // Plain ASCII can go through keyClick. For other letters the event is built by hand
            // from the capital's code and the text itself: "ç" is sent as key U+00C7 with the text
            // "ç".
            if (ch.unicode() < 128)
                QTest::keyClick(field, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key(ch.toUpper().unicode()),
                                    QString(ch), Qt::NoModifier);
        }
    }
    // Types into a field and presses Enter in it.
    void enterText(QLineEdit* field, const QString& text) {
        type(field, text);
        press(field, Qt::Key_Return);
    }
    // Shows the real pick list without a modal loop, lets the test act on it as the
    // user would, and returns what it picked.
    void scriptPickList(std::function<void(common::frmGridAll&)> act) {
        // The hook runs later, when F2 is pressed, so it keeps its own copy of `act`. The list
        // lives on the hook's stack and is shown without exec(), which lets `act` run in line once
        // the list is on screen.
        common::pickers().pickList = [this, act](QWidget* caller) {
            common::frmGridAll list(caller);
            list.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
            shownCaption = list.windowTitle();
            shownRows.clear();
            // The rows are read before `act`, which may close the list. Counting starts at 1 to
            // leave the header out, and each row becomes "code|name".
            for (int r = 1; r < list.grid()->rows(); ++r)
                shownRows << list.grid()->textMatrix(r, 0) + '|' + list.grid()->textMatrix(r, 1);
            act(list);
            listStillOpen = list.isVisible();
            // The list took the activation; without giving it back, the focus checks that follow
            // in the test would not see the caller's field.
            caller->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(caller));
            return list.picked();
        };
    }

    std::unique_ptr<TestChildWindow> w;
    // What the last scripted list showed and whether `act` left it open. They are kept in the
    // fixture because the list itself is destroyed when the hook returns.
    QString shownCaption;
    QStringList shownRows;
    bool listStillOpen = false;
};

// ----- Pick lists

TEST_F(ChildWindowTest, F2OpensThePickListAndADoubleClickWritesTheCodeAndChecksOnce) {
    insert("GRLAUNIM", {"AUNIM_CODIGO", "AUNIM_DESC_ABREV"}, {"UN  ", "Unidade"});
    insert("GRLAUNIM", {"AUNIM_CODIGO", "AUNIM_DESC_ABREV"}, {"KG  ", "Quilograma"});
    insert("GRLAUNIM", {"AUNIM_CODIGO", "AUNIM_DESC_ABREV"}, {"XX  ", "Excluída pelo filtro"});
    // UN was inserted first but the list shows KG before it, so grid row 2 is UN. The third unit
    // must not appear at all.
    scriptPickList([](common::frmGridAll& list) {
        QTest::mouseDClick(list.grid()->viewport(), Qt::LeftButton, {},
                           cellCentre(list.grid(), 2, 1));
    });

    focus(w->txtUnidade);
    EXPECT_EQ(hint(w.get()), "Informe a unidade de medida. F2 - Consulta");
    press(w->txtUnidade, Qt::Key_F2);

    EXPECT_EQ(shownCaption, "Selecione uma Unidade de Medida");
    EXPECT_EQ(shownRows, QStringList({"KG  |Quilograma", "UN  |Unidade"}));  // "?" bound
    EXPECT_EQ(w->txtUnidade->text(), "UN  ");
    // Two would mean that the pick and the focus moving on had both run the check.
    EXPECT_EQ(w->checks["unidade"], 1);
    EXPECT_EQ(QApplication::focusWidget(), w->txtData);  // the check passed and moved on
    EXPECT_FALSE(listStillOpen);
}

// The keyboard picks as the double-click does: the arrows move the highlight and
// Enter writes its code into the field, whose check runs once.
TEST_F(ChildWindowTest, EnterInThePickListWritesTheHighlightedCodeAndChecksOnce) {
    insert("GRLAUNIM", {"AUNIM_CODIGO", "AUNIM_DESC_ABREV"}, {"UN  ", "Unidade"});
    insert("GRLAUNIM", {"AUNIM_CODIGO", "AUNIM_DESC_ABREV"}, {"KG  ", "Quilograma"});
    // The highlight starts on the first data row, KG, so a single Down reaches UN.
    scriptPickList([](common::frmGridAll& list) {
        QTest::keyClick(list.grid(), Qt::Key_Down);
        QTest::keyClick(list.grid(), Qt::Key_Return);
    });
    // An old code in the field shows that the pick replaces the text and is not added to it.
    w->txtUnidade->setText("CX");
    focus(w->txtUnidade);
    press(w->txtUnidade, Qt::Key_F2);
    EXPECT_FALSE(listStillOpen);
    EXPECT_EQ(w->txtUnidade->text(), "UN  ");
    EXPECT_EQ(w->checks["unidade"], 1);
    EXPECT_EQ(QApplication::focusWidget(), w->txtData);
}

TEST_F(ChildWindowTest, LeavingThePickListWithoutAPickWritesNothingAndChecksNothing) {
    insert("GRLAUNIM", {"AUNIM_CODIGO", "AUNIM_DESC_ABREV"}, {"UN  ", "Unidade"});
    const std::vector<std::pair<const char*, std::function<void(common::frmGridAll&)>>> ways = {
        {"Esc", [](common::frmGridAll& l) { QTest::keyClick(l.grid(), Qt::Key_Escape); }},
        {"Cancelar",
         [](common::frmGridAll& l) {
             QTest::mouseClick(l.findChild<QPushButton*>("cmdFim"), Qt::LeftButton);
         }},
        {"double-click on the header",
         [](common::frmGridAll& l) {
             // This double-click must leave the list open, so Esc has to close it afterwards; only
             // then do the expectations shared by the three ways hold.
             QTest::mouseDClick(l.grid()->viewport(), Qt::LeftButton, {},
                                cellCentre(l.grid(), 0, 0));
             QTest::keyClick(l.grid(), Qt::Key_Escape);
         }},
    };
    for (const auto& [name, act] : ways) {
        SCOPED_TRACE(name);
        w->txtUnidade->setText("KG");
        // The counter is emptied for each way, and reading a name that was not counted gives 0.
        w->checks.clear();
        scriptPickList(act);
        focus(w->txtUnidade);
        press(w->txtUnidade, Qt::Key_F2);
        EXPECT_FALSE(listStillOpen);
        EXPECT_EQ(w->txtUnidade->text(), "KG");
        EXPECT_EQ(w->checks["unidade"], 0);
        EXPECT_EQ(QApplication::focusWidget(), w->txtUnidade);
    }
}

// ----- Date fields

TEST_F(ChildWindowTest, DateFieldChecksNormalisesAndMovesOn) {
    struct Case {
        const char* typed;
        const char* shown;    // after Enter
        const char* message;  // "" when accepted
    };
    // A two-digit year gets its century when the date exists: 290224 becomes 29/02/2024, but
    // 290223 is no leap day and stays 29/02/23. 1502202 has a year of three digits and is refused
    // as typed. A blank box shows the mask's two slashes.
    const Case cases[] = {
        {"290224", "29/02/2024", ""},
        {"010223", "01/02/2023", ""},
        {"010299", "01/02/1999", ""},
        {"15032024", "15/03/2024", ""},
        {"", "//", ""},  // blank passes
        {"31022023", "31/02/2023", "Data inválida, formato incorreto."},
        {"00012023", "00/01/2023", "Data inválida, formato incorreto."},
        {"290223", "29/02/23", "Data inválida, formato incorreto."},
        {"1502202", "15/02/202", "Data inválida, formato incorreto."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w->txtData->clear();
        w->checks.clear();
        // The answer has to be queued before Enter is sent, because the check shows its box while
        // the key is still being handled.
        if (*c.message) dialogs->expectMessage(MsgAnswer::Ok, c.message);
        enterText(w->txtData, c.typed);
        EXPECT_EQ(w->txtData->text(), c.shown);
        EXPECT_EQ(w->failed(w->txtData), *c.message != 0);
        EXPECT_EQ(QApplication::focusWidget(), *c.message ? w->txtData : w->txtDataInicial);
        EXPECT_EQ(w->checks["data"], *c.message ? 0 : 1);  // the window's check follows
    }
    // The last case is a refused one, so there is a message to look at here.
    EXPECT_EQ(dialogs->messages().back().icon, platform::MsgIcon::Warning);
}

// While a message box of a check waits for OK nothing runs: the hint line says what the
// control with the focus says, not that the program is working, and after the box too.
TEST_F(ChildWindowTest, WhileAMessageWaitsTheHintLineSaysWhatTheFocusedControlSays) {
    const std::map<QWidget*, QString> hints = {
        {w->txtUnidade, "Informe a unidade de medida. F2 - Consulta"},
        {w->txtData, "Informe a data. F2 - Calendário"},
        {w->txtDataInicial, "Informe a data inicial"},
        {w->txtDataFinal, "Informe a data final"}};
    QStringList shown, said;
    // Runs while a box is up. It records the line as shown and, beside it, the hint that belongs
    // to whichever control has the focus at that moment, so the two lists can be compared at the
    // end.
    dialogs->whileMessageShown([&](const platform::MessageRequest&) {
        shown << hint(w.get());
        const auto it = hints.find(QApplication::focusWidget());
        // This text matches no hint, so a focus that went somewhere unexpected shows up as a
        // difference.
        said << (it == hints.end() ? QStringLiteral("(no field)") : it->second);
    });
    dialogs->expectMessage(MsgAnswer::Ok, "Data inválida");
    enterText(w->txtData, "31022023");
    EXPECT_EQ(hint(w.get()), "Informe a data. F2 - Calendário");
    dialogs->expectMessage(MsgAnswer::Ok, "Unidade de medida deve ser informada");
    enterText(w->txtUnidade, " ");
    EXPECT_EQ(hint(w.get()), "Informe a unidade de medida. F2 - Consulta");
    type(w->txtDataInicial, "02012024");
    dialogs->expectMessage(MsgAnswer::Ok, "Data Final deve ser maior ou igual a data inicial");
    enterText(w->txtDataFinal, "01012024");
    // The callback refers to local variables of this test, so it is taken out before they go.
    dialogs->whileMessageShown(nullptr);
    // Without the count, two empty lists would be equal and the test would pass with no box seen.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown, said);
    EXPECT_FALSE(shown.contains(common::BusyHint));
}

TEST_F(ChildWindowTest, ASixDigitDateGetsItsCenturyWhenTheFieldIsLeft) {
    // No Enter here: moving the focus away is what completes the year. The black text afterwards
    // shows that leaving the field did not colour it.
    type(w->txtData, "010299");
    focus(w->txtQuantidade);
    EXPECT_EQ(w->txtData->text(), "01/02/1999");
    EXPECT_EQ(w->txtData->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(ChildWindowTest, AFinalDateBeforeTheInitialOneIsRefusedOnEnterAndOnReplay) {
    const QString message = "Data Final deve ser maior ou igual a data inicial";
    enterText(w->txtDataInicial, "10022024");
    EXPECT_EQ(QApplication::focusWidget(), w->txtDataFinal);  // initial hands on to final

    dialogs->expectMessage(MsgAnswer::Ok, message);
    enterText(w->txtDataFinal, "010224");
    // The year is completed before the comparison: 010224 becomes 01/02/2024 and is then refused
    // for lying before 10/02/2024. The refused text keeps its full form.
    EXPECT_EQ(w->txtDataFinal->text(), "01/02/2024");
    EXPECT_TRUE(w->failed(w->txtDataFinal));
    EXPECT_EQ(QApplication::focusWidget(), w->txtDataFinal);

    // The same pair replayed by "Consultar": same message, no move to the button.
    w->cboTipo->setCurrentIndex(0);
    // With a type and a unit in place, the replay gets as far as the dates.
    w->txtUnidade->setText("UN");
    dialogs->expectMessage(MsgAnswer::Ok, message);
    QTest::mouseClick(w->cmdConsultar, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), w->txtDataFinal);
    EXPECT_EQ(w->queries, 0);

    // A valid pair (or a blank final date) moves on to the action button.
    enterText(w->txtDataFinal, "10022024");
    // The two dates are now the same day, which passes: the final date may equal the initial one.
    EXPECT_EQ(QApplication::focusWidget(), w->cmdConsultar);
    w->txtDataFinal->clear();
    focus(w->txtDataFinal);
    press(w->txtDataFinal, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->cmdConsultar);
    // The two refusals above account for both messages, so the valid pair and the blank final date
    // raised none.
    EXPECT_EQ(dialogs->messages().size(), 2u);
}

TEST_F(ChildWindowTest, ABadInitialDateStopsTheFinalOneWithoutMarkingIt) {
    const QString message = "Data inválida, formato incorreto.";
    // Typed without Enter, so the bad date has not been checked yet. The check of the final date
    // has to look at the initial one first and send the user back there.
    type(w->txtDataInicial, "31022023");
    dialogs->expectMessage(MsgAnswer::Ok, message);
    enterText(w->txtDataFinal, "01032023");
    EXPECT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), w->txtDataInicial);
    EXPECT_TRUE(w->failed(w->txtDataInicial));
    EXPECT_FALSE(w->failed(w->txtDataFinal));

    // "Consultar" stops at the initial date, the first failure.
    w->txtUnidade->setText("UN");
    // The unit and the quantity are made valid so that the date is what stops the replay.
    w->txtQuantidade->setText("1");
    dialogs->expectMessage(MsgAnswer::Ok, message);
    QTest::mouseClick(w->cmdConsultar, Qt::LeftButton);
    EXPECT_EQ(dialogs->messages().size(), 2u);
    EXPECT_EQ(QApplication::focusWidget(), w->txtDataInicial);
    EXPECT_TRUE(w->failed(w->txtDataInicial));
    EXPECT_FALSE(w->failed(w->txtDataFinal));
    EXPECT_EQ(w->queries, 0);

    // Once the initial date is right the pair passes.
    enterText(w->txtDataInicial, "28022023");
    enterText(w->txtDataFinal, "01032023");
    // The failed mark is not permanent: a check that passes takes it off again.
    EXPECT_FALSE(w->failed(w->txtDataInicial));
    EXPECT_FALSE(w->failed(w->txtDataFinal));
    EXPECT_EQ(QApplication::focusWidget(), w->cmdConsultar);
    EXPECT_EQ(dialogs->messages().size(), 2u);
}

// ----- Quantities

TEST_F(ChildWindowTest, QuantityChecks) {
    struct Case {
        const char* typed;
        const char* shown;
        const char* message;
    };
    // Dot and comma both serve as the decimal sign in what is typed. An accepted number is
    // rewritten with dots for thousands and three decimals, so 1234,5 becomes 1.234,500, while a
    // refused text stays as typed for the user to correct. 99999999.999 still passes and 100000000
    // is too large.
    const Case cases[] = {
        {"99999999.999", "99.999.999,999", ""},
        {"1234,5", "1.234,500", ""},
        {"0", "0", "Quantidade inválida. Verifique e corrija"},
        {"-1", "-1", "Quantidade inválida. Verifique e corrija"},
        {"abc", "abc", "Quantidade inválida. Verifique e corrija"},
        {"12abc", "12abc", "Quantidade inválida. Verifique e corrija"},
        {"", "", "Quantidade inválida. Verifique e corrija"},
        {"100000000", "100000000", "Quantidade excede a permitida. Verifique e corrija"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w->txtQuantidade->clear();
        if (*c.message) dialogs->expectMessage(MsgAnswer::Ok, c.message);
        enterText(w->txtQuantidade, c.typed);
        EXPECT_EQ(w->txtQuantidade->text(), c.shown);
        // The cast gives both arms of the conditional a common type; a line edit and a button
        // pointer would not mix.
        EXPECT_EQ(QApplication::focusWidget(),
                  *c.message ? static_cast<QWidget*>(w->txtQuantidade) : w->cmdConsultar);
    }
}

TEST_F(ChildWindowTest, AQuantityLeftUncheckedShowsItsPlainNumber) {
    // Leaving the box turns the dot into a comma but adds no zeros: 1.5 becomes 1,5, and not the
    // 1,500 that Enter would show.
    type(w->txtQuantidade, "1.5");
    focus(w->txtItemInicial);
    EXPECT_EQ(w->txtQuantidade->text(), "1,5");
}

// ----- Budget type

// The type box is a list only: keys that are no entry's leave the entry chosen (a
// date typed too early does not land in it), and a box with no entry chosen is
// refused.
TEST_F(ChildWindowTest, BudgetTypeFollowsTheCaption) {
    struct Case {
        const char* name;
        int start;          // the entry chosen first (-1: none, as a window opens)
        int downs;          // Down presses from there
        const char* typed;  // then typed into the box; nullptr: nothing typed
        const char* code;   // "" when refused
    };
    // The code follows the entry chosen. Two Down presses from the first entry reach the one with
    // code U, and the date typed after that must leave it there.
    const Case cases[] = {
        {"Custo Médio", 0, 0, nullptr, "M"},
        {"Última Entrada", 0, 3, nullptr, "E"},
        {"Valor Cotação", 0, 4, nullptr, "C"},
        {"no entry chosen", -1, 0, nullptr, ""},
        {"a date typed", 0, 0, "01012024", "M"},
        {"a date typed after browsing", 0, 2, "3112/2024", "U"},
    };
    EXPECT_FALSE(w->cboTipo->isEditable());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->cboTipo->setCurrentIndex(c.start);
        focus(w->cboTipo);
        for (int i = 0; i < c.downs; ++i) press(w->cboTipo, Qt::Key_Down);
        // Taken after the Down presses and before the typing, so that a difference can come from
        // the typed keys alone.
        const QString shown = w->cboTipo->currentText();
        if (c.typed) typeKeys(w->cboTipo, QString::fromUtf8(c.typed));
        // Only the entries' own first letters move in a list; digits move nothing.
        if (c.typed && QString::fromUtf8(c.typed).front().isDigit()) {
            EXPECT_EQ(w->cboTipo->currentText(), shown);
        }
        // With no entry chosen the text is empty and findText gives -1, so both sides are false;
        // otherwise the text must be one of the entries.
        EXPECT_EQ(w->cboTipo->findText(w->cboTipo->currentText()) >= 0, c.start >= 0);
        if (!*c.code)
            dialogs->expectMessage(MsgAnswer::Ok,
                                   "Tipo de orçamento inválido, verifique e corrija");
        press(w->cboTipo, Qt::Key_Return);
        EXPECT_EQ(w->budgetType(w->cboTipo), c.code);
        EXPECT_EQ(QApplication::focusWidget(),
                  *c.code ? static_cast<QWidget*>(w->txtUnidade) : w->cboTipo);
    }
}

TEST_F(ChildWindowTest, BudgetTypeRangesGiveBlankAndZAndKeepTheirOrder) {
    common::ChildWindow rw("frmConQvFaixa", 0);
    auto* from = new QComboBox(&rw);
    auto* to = new QComboBox(&rw);
    auto* layout = new QVBoxLayout(&rw);
    layout->addWidget(from);
    layout->addWidget(to);
    rw.budgetTypeField(from, common::BudgetTypeList::RangeInitial).next(to);
    // rangeFrom ties this box to the initial one, so ValidateParams compares the pair and not just
    // each box by itself.
    rw.budgetTypeField(to, common::BudgetTypeList::RangeFinal).rangeFrom(from);
    EXPECT_EQ(from->itemText(0), "    ");
    EXPECT_EQ(to->itemText(5), "Último Custo");
    struct Case {
        int from, to;
        const char *fromCode, *toCode;
        bool refused;
    };
    // A blank initial type gives " " and a blank final one "Z". The codes C, E, M and U lie
    // between them, so a blank pair covers them all. Equal ends pass, as M to M shows.
    const Case cases[] = {
        {0, 0, " ", "Z", false},  // blank: every type
        {1, 2, "C", "E", false},
        {3, 3, "M", "M", false},
        {5, 3, "U", "M", true},  // Custo Médio sorts before Último Custo
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fromCode) + c.toCode);
        from->setCurrentIndex(c.from);
        to->setCurrentIndex(c.to);
        if (c.refused)
            dialogs->expectMessage(
                MsgAnswer::Ok, "Tipo de orçamento inicial maior que final, verifique e corrija");
        EXPECT_EQ(rw.ValidateParams(), !c.refused);
        EXPECT_EQ(rw.budgetType(from), c.fromCode);
        EXPECT_EQ(rw.budgetType(to), c.toCode);
    }
}

// ----- ValidateParams

TEST_F(ChildWindowTest, ValidateParamsStopsAtTheFirstFailingField) {
    w->txtUnidade->clear();  // the window's own check refuses a blank unit
    // A second bad value further on: if the replay did not stop at the unit, this would raise
    // another message.
    w->txtQuantidade->setText("0");
    dialogs->expectMessage(MsgAnswer::Ok, "Unidade de medida deve ser informada");
    QTest::mouseClick(w->cmdConsultar, Qt::LeftButton);
    EXPECT_EQ(dialogs->messages().size(), 1u);  // the quantity was never tested
    EXPECT_EQ(QApplication::focusWidget(), w->txtUnidade);
    // The unit's check ran once and the checks behind it did not run, which is what stopping at
    // the first failure means.
    EXPECT_EQ(w->checks["unidade"], 1);
    EXPECT_EQ(w->checks["data"], 0);
    EXPECT_EQ(w->checks["item"], 0);
    EXPECT_EQ(w->queries, 0);
}

TEST_F(ChildWindowTest, ValidateParamsPadsTheRangesAndTestsThemInOrder) {
    w->txtUnidade->setText("UN");
    w->txtQuantidade->setText("1");
    // The apostrophe must not stay in the code: it becomes a blank, giving "B 1". That sorts after
    // "A", so the range is refused.
    w->txtItemInicial->setText("B'1");
    w->txtItemFinal->setText("A");
    dialogs->expectMessage(MsgAnswer::Ok, "Código do Item inicial deverá ser menor que o final");
    QTest::mouseClick(w->cmdConsultar, Qt::LeftButton);
    // The initial item took the focus and, not being the first field, lost its blanks.
    EXPECT_EQ(w->txtItemInicial->text(), "B 1");
    // The final item did not receive the focus and so keeps its padding to 16 characters: "A" and
    // 15 blanks.
    EXPECT_EQ(w->txtItemFinal->text(), "A               ");
    EXPECT_EQ(w->txtUnidade->text(), "UN  ");
    EXPECT_EQ(QApplication::focusWidget(), w->txtItemInicial);
    EXPECT_EQ(w->queries, 0);

    w->txtItemFinal->setText("ZZZZZZZZZZZZZZZZ");
    QTest::mouseClick(w->cmdConsultar, Qt::LeftButton);
    EXPECT_EQ(w->queries, 1);
    // Nothing cleared the counter in between, so it covers both clicks on "Consultar".
    EXPECT_EQ(w->checks["item"], 2);
    // Replayed checks move no focus.
    focus(w->txtItemFinal);
    // Called directly and not by a click, so the focus starts in a field and must still be there
    // afterwards.
    EXPECT_TRUE(w->ValidateParams());
    EXPECT_EQ(QApplication::focusWidget(), w->txtItemFinal);
}

// ----- Focus

TEST_F(ChildWindowTest, FieldsAfterTheFirstLoseTheirTrailingBlanksOnTakingTheFocus) {
    // The fields are declared in tab order.
    EXPECT_EQ(w->cboTipo->property("tabIndex").toInt(), 0);
    // The index decides what happens to trailing blanks: the field at 0 keeps them, and the ones
    // after it lose them when they take the focus.
    EXPECT_EQ(w->txtUnidade->property("tabIndex").toInt(), 1);
    EXPECT_EQ(w->txtItemFinal->property("tabIndex").toInt(), 8);

    type(w->txtUnidade, "UN");
    type(w->txtQuantidade, "1");
    type(w->txtItemInicial, "A");
    type(w->txtItemFinal, "M");
    QTest::mouseClick(w->cmdConsultar, Qt::LeftButton);
    // The padding looked at next is done by the replay, so the query must have run first.
    ASSERT_EQ(w->queries, 1);
    // "Consultar" padded the ranges and the unit to their widths ...
    EXPECT_EQ(w->txtUnidade->text(), "UN  ");
    EXPECT_EQ(w->txtItemInicial->text(), "A               ");
    EXPECT_EQ(w->txtItemFinal->text(), "M               ");

    // ... and each loses its blanks when the user comes back to it.
    QTest::mouseClick(w->txtItemFinal, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), w->txtItemFinal);
    EXPECT_EQ(w->txtItemFinal->text(), "M");
    EXPECT_EQ(w->txtItemInicial->text(), "A               ");  // not yet visited
    // Going back with the keyboard counts as a visit just like the click before it.
    QTest::keyClick(w->txtItemFinal, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->txtItemInicial);
    EXPECT_EQ(w->txtItemInicial->text(), "A");
    QTest::mouseClick(w->txtUnidade, Qt::LeftButton);
    EXPECT_EQ(w->txtUnidade->text(), "UN");
}

TEST_F(ChildWindowTest, TheFirstFieldKeepsItsTrailingBlanks) {
    common::ChildWindow rw("frmConQvFaixa", 0);
    auto* from = new QLineEdit(&rw);
    auto* to = new QLineEdit(&rw);
    auto* note = new QLineEdit(&rw);
    auto* layout = new QVBoxLayout(&rw);
    for (QLineEdit* e : {from, to, note}) layout->addWidget(e);
    layout->addWidget(rw.hintLabel());
    // Declared first, this field gets tab index 0 and `to` comes after it. With `note` placed at 0
    // by hand, there are two fields that keep their blanks and one that does not.
    rw.field(from).width(8).padded().next(to);
    rw.field(to).rangeEnd(8).padded();
    rw.field(note).width(8).padded().tabIndex(0);  // placed first by the window itself
    rw.show();
    rw.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rw));

    from->setFocus();
    QTest::keyClicks(from, "AB");
    QTest::keyClick(from, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), to);
    to->selectAll();
    QTest::keyClicks(to, "CD");
    note->setText("x");
    // Pads the three boxes to 8 characters, which sets up the clicks that follow: "AB" gets six
    // blanks and "x" gets seven.
    ASSERT_TRUE(rw.ValidateParams());
    EXPECT_EQ(from->text(), "AB      ");
    EXPECT_EQ(to->text(), "CD      ");
    EXPECT_EQ(note->text(), "x       ");

    QTest::mouseClick(from, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), from);
    EXPECT_EQ(from->text(), "AB      ");
    QTest::mouseClick(note, Qt::LeftButton);
    EXPECT_EQ(note->text(), "x       ");
    // The one field that is not at index 0: its six blanks go as soon as it is clicked.
    QTest::mouseClick(to, Qt::LeftButton);
    EXPECT_EQ(to->text(), "CD");
}

// ----- ResetForm

TEST_F(ChildWindowTest, RangeEndsStartAndResetAsZToTheFieldWidth) {
    // Sixteen times Z fills the width with the highest letter, so a range the user leaves alone is
    // open at its upper end.
    EXPECT_EQ(w->txtItemFinal->text(), QString(16, 'Z'));
    // A result is put on show first. Otherwise the later checks that the grid is hidden and the
    // buttons are off could pass without the reset doing anything.
    w->fillGrid({{"A", "01012024"}});
    w->txtItemFinal->setText("ABC");
    w->txtItemInicial->setText("AB");
    w->txtData->setText("01012024");
    w->cboTipo->setCurrentIndex(3);
    // Switched off on purpose, to see that the reset switches it on again.
    w->cmdConsultar->setEnabled(false);

    QTest::mouseClick(w->cmdLimpar, Qt::LeftButton);
    EXPECT_EQ(w->txtItemFinal->text(), QString(16, 'Z'));
    EXPECT_EQ(w->txtItemInicial->text(), "");
    EXPECT_EQ(w->txtData->text(), "//");
    EXPECT_EQ(w->cboTipo->currentIndex(), 0);
    EXPECT_EQ(w->budgetType(w->cboTipo), "M");
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdGeraArq->isEnabled());
    EXPECT_TRUE(w->cmdConsultar->isEnabled());
    EXPECT_TRUE(w->grdconsulta->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), w->cboTipo);
    // This asks that no entry exists at all. Reading a counter by name would itself add an entry,
    // so none is read before this line.
    EXPECT_TRUE(w->checks.empty());  // defaults are set in verification mode
}

// ----- Grid

TEST_F(ChildWindowTest, HeaderClicksSortDatesByTheirRawKeysWithOneToggle) {
    w->fillGrid({{"B", "05012024"}, {"C", "20122023"}, {"A", "01022024"}});
    // Joins the codes from top to bottom, which makes the order of the rows easy to compare as one
    // short string.
    auto codes = [&] {
        QString s;
        for (int r = 1; r < w->grdconsulta->rows(); ++r) s += w->grdconsulta->textMatrix(r, 0);
        return s;
    };
    auto clickHeader = [&](int c) {
        QTest::mouseClick(w->grdconsulta->viewport(), Qt::LeftButton, {},
                          cellCentre(w->grdconsulta, 0, c));
    };
    clickHeader(1);
    // Sorted as text, 01/02/2024 would come before 05/01/2024 and 20/12/2023 and give ABC.
    EXPECT_EQ(codes(), "CBA");  // 2023-12-20, 2024-01-05, 2024-02-01: by date, not by text
    // The result follows the grid, so that it prints and exports as shown.
    const common::ResultTable& shown = w->result();
    EXPECT_EQ(shown.text(1, 0) + shown.text(2, 0) + shown.text(3, 0), "CBA");
    clickHeader(1);
    EXPECT_EQ(codes(), "ABC");
    clickHeader(1);
    EXPECT_EQ(codes(), "CBA");
    // The toggle is the window's: the code column now sorts in its second direction.
    clickHeader(0);
    EXPECT_EQ(codes(), "ABC");
    EXPECT_EQ(shown.text(1, 0) + shown.text(2, 0) + shown.text(3, 0), "ABC");
    // A click below the header sorts nothing.
    QTest::mouseClick(w->grdconsulta->viewport(), Qt::LeftButton, {},
                      cellCentre(w->grdconsulta, 2, 1));
    EXPECT_EQ(codes(), "ABC");
}

TEST_F(ChildWindowTest, F2OnTheGridCopiesTheSelection) {
    w->fillGrid({{"B", "05012024"}, {"C", "20122023"}});
    // Row and column set one corner of the selection and the two calls after them the opposite
    // one: rows 1 to 2, columns 0 to 2, with the hidden date key as the last column.
    w->grdconsulta->setRow(1);
    w->grdconsulta->setCol(0);
    w->grdconsulta->setRowSel(2);
    w->grdconsulta->setColSel(2);
    focus(w->grdconsulta);
    // A known text goes in first, so a copy that did nothing cannot pass on what an earlier test
    // left.
    platform::setClipboardText("antes");
    press(w->grdconsulta, Qt::Key_F2);
    // Tabs part the cells and a carriage return ends each row. The hidden column still counts as a
    // cell but is empty, which is why a tab stands right before each return.
    EXPECT_EQ(platform::clipboardText(), "B\t05/01/2024\t\rC\t20/12/2023\t\r");  // raw key hidden
}

// ----- Item search and calendar

TEST_F(ChildWindowTest, ItemSearchPickGoesIntoTheFieldAndChecksOnce) {
    std::vector<common::ItemSearchTick> ticked;
    // The hook reads this when it is called, so changing it changes the next answer. An empty
    // optional stands for a search left without a pick.
    std::optional<QString> answer = "ITEM-001        ";
    common::pickers().itemSearch = [&](QWidget*, const std::vector<common::ItemSearchTick>& t) {
        ticked = t;
        return answer;
    };
    w->txtCodigoItem->setText("OLD");
    focus(w->txtCodigoItem);
    press(w->txtCodigoItem, Qt::Key_F2);
    ASSERT_EQ(ticked.size(), 1u);
    EXPECT_EQ(ticked[0].pair, common::ItemSearchPair::Orcamento);
    EXPECT_EQ(ticked[0].which, common::Presence::With);
    // The code goes in with its blanks, all 16 characters, and is not trimmed on the way.
    EXPECT_EQ(w->txtCodigoItem->text(), "ITEM-001        ");
    EXPECT_EQ(w->checks["item"], 1);

    // The second F2 finds the same hook without an answer: the text, the count and the focus must
    // stay as the pick left them.
    answer.reset();
    press(w->txtCodigoItem, Qt::Key_F2);
    EXPECT_EQ(w->txtCodigoItem->text(), "ITEM-001        ");
    EXPECT_EQ(w->checks["item"], 1);
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigoItem);
}

TEST_F(ChildWindowTest, CalendarOnF2) {
    std::optional<QDate> openedOn;
    std::optional<QDate> answer;
    // Stands in for the calendar: it notes the date it was asked to open on and returns the case's
    // answer at once, so nothing waits for a user.
    common::pickers().calendar = [&](QWidget* field, const QDate& date) {
        EXPECT_EQ(field, w->txtData);
        openedOn = date;
        return answer;
    };
    struct Case {
        const char* name;
        const char* before;
        std::optional<QDate> answer;
        std::optional<QDate> openedOn;
        const char* after;
        int checks;
    };
    const QDate today = QDate::currentDate();  // the workstation's clock for this kind
    // A blank box opens on today, and 010299 opens on 01/02/1999, so the century is worked out
    // before the calendar is shown. An impossible date keeps the calendar from opening. The check
    // runs when a day was picked, not after Esc.
    const Case cases[] = {
        {"blank, Esc", "", std::nullopt, today, "//", 0},
        {"blank, pick", "", QDate(2024, 3, 15), today, "15/03/2024", 1},
        {"date, Esc", "01022024", std::nullopt, QDate(2024, 2, 1), "01/02/2024", 0},
        {"six digits", "010299", QDate(1999, 2, 3), QDate(1999, 2, 1), "03/02/1999", 1},
        {"no date: no calendar", "31022023", std::nullopt, std::nullopt, "31/02/2023", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->txtData->setText(c.before);
        w->checks.clear();
        // Emptied for each case; otherwise the last one, which expects no calendar, would find the
        // date left by the case before.
        openedOn.reset();
        answer = c.answer;
        focus(w->txtData);
        press(w->txtData, Qt::Key_F2);
        EXPECT_EQ(openedOn, c.openedOn);
        EXPECT_EQ(w->txtData->text(), c.after);
        EXPECT_EQ(w->checks["data"], c.checks);
    }
}

// A date typed after a click into the empty box, wherever the click landed: the
// digits fill it in order. A box that holds a date keeps the caret where clicked.
TEST_F(ChildWindowTest, AClickAnywhereInAnEmptyDateBoxStartsTheTypingAtItsFirstPosition) {
    QLineEdit* box = w->txtData;
    const int y = box->height() / 2;
    const struct {
        const char* where;
        // The outer points lie a few pixels inside the box, so the clicks still hit it.
        int x;
    } clicks[] = {{"left edge", 2}, {"middle", box->width() / 2}, {"right end", box->width() - 3}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.where);
        box->clear();
        // The focus starts elsewhere, so the click has to bring it to the box and place the caret
        // as well.
        focus(w->txtUnidade);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(c.x, y));
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClicks(box, "30062024");
        EXPECT_EQ(box->text(), "30/06/2024");
        // The same with the box already focused.
        box->clear();
        // This time the click changes no focus, so the caret must be put right by the click
        // itself.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(c.x, y));
        QTest::keyClicks(box, "01072024");
        EXPECT_EQ(box->text(), "01/07/2024");
    }
    // The box now holds 01/07/2024. A click at its right end leaves the caret after the tenth
    // character and does not move it to the start.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, y));
    EXPECT_EQ(box->cursorPosition(), box->displayText().size());
}

// Back in the window after a refusal or another window, an empty date box takes the
// date typed next, wherever its caret was left.
TEST_F(ChildWindowTest, AnEmptyDateBoxTakesTheDigitsTypedWhenTheWindowComesBack) {
    QLineEdit* box = w->txtData;
    for (const Qt::FocusReason reason :
         {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::TabFocusReason}) {
        SCOPED_TRACE(reason);
        box->clear();
        focus(box);
        // The caret is put at the end on purpose, where the mask has no place left for a digit:
        // unless it moves when the focus returns, the typed date is lost.
        box->setCursorPosition(box->displayText().size());
        // The two events are sent by hand because that lets the test choose the reason for the
        // focus change, which a real change of window would decide for itself.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(box, &out);
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(box, &in);
        QTest::keyClicks(box, "31122024");
        EXPECT_EQ(box->text(), "31/12/2024");
    }
    // A box that holds a date keeps its caret where the typing stopped.
    box->setText(QStringLiteral("31122024"));
    // Position 3 is neither the start nor the end, so a caret moved to either of them would be
    // noticed.
    box->setCursorPosition(3);
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(box, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(box, &in);
    EXPECT_EQ(box->cursorPosition(), 3);
}

// ----- The focus coming back

namespace {

// One text field of every kind a window declares: a code (the first field, keeping its
// blanks), a description (losing them when the focus moves to it), a date and a
// quantity box, a range end, a list box one may type in, and a text of several lines.
class EveryTextField : public common::ChildWindow {
  public:
    EveryTextField() : ChildWindow(QStringLiteral("frmConQvCampos"), 0) {
        setCaption(QStringLiteral("Campos"));
        common::FormBuilder form(this);
        txtCodigo = form.text(QStringLiteral("txtCódigo"), QStringLiteral("Código"), 10);
        txtDescricao = form.text(QStringLiteral("txtDescrição"), QStringLiteral("Descrição"), 40);
        form.row();
        txtData = form.text(QStringLiteral("txtData"), QStringLiteral("Data"));
        txtQuantidade = form.text(QStringLiteral("txtQuantidade"), QStringLiteral("Quantidade"));
        form.row();
        txtItemFinal = form.text(QStringLiteral("txtItemFinal"), QStringLiteral("Item final"));
        cboTipo = form.combo(QStringLiteral("cboTipo"), QStringLiteral("Tipo"));
        // Editable, the list box has a line edit inside, and that is where the clicks and keys of
        // the test below go.
        cboTipo->setEditable(true);
        txtMensagem = new common::LimitedTextEdit(200, this);
        txtMensagem->setObjectName(QStringLiteral("txtMensagem"));
        form.body(txtMensagem);
        form.buttons(ClearButton | EndButton);
        form.hint();
        // The declarations follow the tab order, which makes the code the first field and so the
        // one that keeps its trailing blanks.
        field(txtCodigo).hint(QStringLiteral("Informe o código"));
        field(txtDescricao).hint(QStringLiteral("Informe a descrição"));
        dateField(txtData).hint(QStringLiteral("Informe a data"));
        quantityField(txtQuantidade).hint(QStringLiteral("Informe a quantidade"));
        // Starts out as sixteen Z, so typing into it shows whether the old text is replaced.
        field(txtItemFinal).rangeEnd(16);
        field(cboTipo).hint(QStringLiteral("Informe o tipo"));
        field(txtMensagem).hint(QStringLiteral("Corpo do texto"));
    }

    QLineEdit* txtCodigo;
    QLineEdit* txtDescricao;
    QLineEdit* txtData;
    QLineEdit* txtQuantidade;
    QLineEdit* txtItemFinal;
    QComboBox* cboTipo;
    common::LimitedTextEdit* txtMensagem;
};

// The order of the casts picks the right setter. The last cast is not tested, so the widget must
// be one of these three kinds.
void setText(QWidget* field, const QString& text) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        plain->setPlainText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(field))
        combo->setEditText(text);
    else
        qobject_cast<QLineEdit*>(field)->setText(text);
}

// The counterpart of setText. For an editable list box currentText() is what stands in its edit
// line, even when that is no entry of the list.
QString textOf(const QWidget* field) {
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(field)) return plain->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(field)) return combo->currentText();
    return qobject_cast<const QLineEdit*>(field)->text();
}

}  // namespace

// Typing goes on where it stopped when the focus comes back to the field: from the main
// window's menu (opened with Alt or a click, closed with Escape), from a message box a
// menu item showed, from another program's window or another window of the program.
// Moved to from another field, the field's text is selected whole as before.
TEST_F(ChildWindowTest, TypedTextStaysWhenTheFocusComesBackFromAMenuABoxOrAnotherWindow) {
    // The fixture's own window is dropped so that it cannot compete with the main window for the
    // activation.
    w.reset();
    QMainWindow main;
    // The mnemonics matter below: Alt+J opens this menu and A then triggers its item.
    QMenu* help = main.menuBar()->addMenu(QStringLiteral("A&juda"));
    QObject::connect(help->addAction(QStringLiteral("&Ajuda")), &QAction::triggered, [] {
        platform::showMessage(QStringLiteral("Ajuda indisponível"), platform::MsgButtons::Ok,
                              platform::MsgIcon::Information);
    });
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(900, 700);
    // Created without an owner and handed to the MDI area, which deletes it together with the main
    // window at the end of the test.
    auto* fields = new EveryTextField;
    QMdiSubWindow* frame = area->addSubWindow(fields);
    auto* other = new QWidget;
    auto* otherBox = new QLineEdit(other);
    QMdiSubWindow* otherFrame = area->addSubWindow(other);
    main.show();
    fields->show();
    other->show();
    // The two frames are kept apart: the fields take up x 0 to 560 and the other window starts at
    // 600, so a click meant for one does not land on the other.
    otherFrame->move(600, 400);
    frame->move(0, 0);
    frame->resize(560, 460);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    area->setActiveSubWindow(frame);
    testsupport::BoxesTakeTheActivation boxes(*dialogs);

    // One Escape closes the menu and gives the keys back to the window, as the main
    // window's menu bar does.
    common::EscapeLeavesTheMenuBar(main.menuBar());
    // Sends a single Escape to the open menu. The callers then check that no popup is left, so one
    // key has to be enough.
    const auto escapeToTheWindow = [&] {
        QWidget* at = QApplication::activePopupWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyClick(at, Qt::Key_Escape);
    };
    // Plays the window manager's part after a box or a foreign window, and lets the queued events
    // run so that the focus has settled before the next keys.
    const auto windowManagerActivates = [&main] {
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        QCoreApplication::processEvents();
    };
    // A way of leaving the field and coming back. When it returns, the main window must be active
    // and the focus must be in the field it started from.
    struct Away {
        const char* name;
        std::function<void()> goAndComeBack;
    };
    const Away aways[] = {
        {"menu opened with Alt, closed with Escape",
         [&] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::AltModifier);
             EXPECT_EQ(QApplication::activePopupWidget(), help);
             escapeToTheWindow();
             EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
         }},
        {"menu opened with a click, closed with Escape",
         [&] {
             QTest::mouseClick(main.menuBar(), Qt::LeftButton, {},
                               main.menuBar()->actionGeometry(help->menuAction()).center());
             EXPECT_EQ(QApplication::activePopupWidget(), help);
             escapeToTheWindow();
             EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
         }},
        {"menu item answered with a box",
         [&] {
             dialogs->expectMessage(platform::MsgAnswer::Ok, QStringLiteral("Ajuda indisponível"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::AltModifier);
             ASSERT_EQ(QApplication::activePopupWidget(), help);
             QTest::keyClick(help, Qt::Key_A);
             EXPECT_TRUE(dialogs->allAnswered());
             windowManagerActivates();
         }},
        {"another program's window",
         [&] {
             // A separate top-level window that takes the activation. It is local, so it
             // disappears only after the main window has been activated again.
             QWidget elsewhere;
             elsewhere.resize(200, 100);
             elsewhere.show();
             elsewhere.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
             windowManagerActivates();
         }},
        {"another window of the program",
         [&] {
             QTest::mouseClick(otherBox, Qt::LeftButton);
             ASSERT_EQ(QApplication::focusWidget(), otherBox);
             // Back with a click on the window's title bar.
             const int bar = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
             QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() / 2, bar / 2));
             QCoreApplication::processEvents();
         }},
    };
    struct Kind {
        QWidget* field;
        QString reset;  // what the field holds before the focus moves to it
        // `first` is typed before leaving and `then` after coming back. If the return selected the
        // text, `then` would replace `first`, and `expected` would not hold both.
        QString first, then, expected;
        // Typed after a click that moved the focus to the field holding `expected`.
        QString replacing, replaced;
    };
    // The description's "ab " ends in a blank on purpose: a return treated like a move from
    // another field would strip it and give "abcd" in place of "ab cd". The range end starts with
    // its Zs, which the first keys must replace. Four digits in the date box leave it half filled,
    // as 02/02/.
    const Kind kinds[] = {
        {fields->txtCodigo, QString(), "ab", "cd", "abcd", "9", "9"},
        {fields->txtDescricao, QString(), "ab ", "cd", "ab cd", "x", "x"},
        {fields->txtData, QString(), "1503", "2024", "15/03/2024", "0202", "02/02/"},
        {fields->txtQuantidade, QString(), "12", "5", "125", "9", "9"},
        {fields->txtItemFinal, QString(16, u'Z'), "ab", "cd", "abcd", "x", "x"},
        {fields->cboTipo, QString(), "ab", "cd", "abcd", "x", "x"},
        {fields->txtMensagem, QString(), "ab", "cd", "abcd", "x", "x"},
    };
    for (const Kind& k : kinds) {
        // Seven kinds of field and five ways away make 35 rounds, each starting again from the
        // field's reset text.
        for (const Away& away : aways) {
            SCOPED_TRACE(k.field->objectName().toStdString() + ", " + away.name);
            if (auto* edit = qobject_cast<QLineEdit*>(k.field))
                edit->setText(k.reset);
            else if (auto* combo = qobject_cast<QComboBox*>(k.field))
                combo->setEditText(k.reset);
            else
                fields->txtMensagem->setPlainText(k.reset);
            (k.field == fields->txtCodigo ? fields->txtDescricao : fields->txtCodigo)
                ->setFocus(Qt::TabFocusReason);
            // Focus was put on another field just before, because setFocus on a widget that
            // already has it changes nothing. The Tab reason makes this a move between fields, so
            // the old text is selected and the keys replace it.
            k.field->setFocus(Qt::TabFocusReason);
            // The focus may sit in a widget inside the field, so a child of it counts as well.
            ASSERT_TRUE(k.field == QApplication::focusWidget() ||
                        k.field->isAncestorOf(QApplication::focusWidget()));
            // No target is named: the keys go wherever the focus is, as a user's would.
            testsupport::typeKeys(k.first);
            away.goAndComeBack();
            ASSERT_TRUE(QApplication::focusWidget() == k.field ||
                        k.field->isAncestorOf(QApplication::focusWidget()))
                << (QApplication::focusWidget()
                        ? QApplication::focusWidget()->objectName().toStdString()
                        : "no focus");
            testsupport::typeKeys(k.then);
            EXPECT_EQ(textOf(k.field), k.expected);
            EXPECT_TRUE(dialogs->allAnswered());

            // Moved to from another field, the text is selected whole.
            (k.field == fields->txtCodigo ? fields->txtDescricao : fields->txtCodigo)
                ->setFocus(Qt::TabFocusReason);
            k.field->setFocus(Qt::TabFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(k.field)) {
                EXPECT_EQ(edit->selectedText(), edit->text());
            } else if (k.field == fields->txtMensagem) {
                EXPECT_EQ(fields->txtMensagem->textCursor().selectedText(), k.expected);
            }

            // Moved to with a click from another field, a box of one line is selected
            // whole as well, wherever the click landed: the key typed next takes the
            // text's place. In a text of several lines the click places the caret, as a
            // click into a message must not leave it whole to the next key.
            QWidget* target = k.field;
            // The click must go to the widget that receives the mouse: the edit line inside the
            // list box, or the viewport of the text of several lines.
            if (auto* combo = qobject_cast<QComboBox*>(k.field)) target = combo->lineEdit();
            const bool several = k.field == fields->txtMensagem;
            if (several) target = fields->txtMensagem->viewport();
            // Near the left edge, in the middle and near the right edge, because the place of the
            // click must not decide whether the text is selected.
            for (const int x : {4, target->width() / 2, target->width() - 4}) {
                SCOPED_TRACE(x);
                // Goes to another field first each time, so that the click under test is one that
                // brings the focus.
                QTest::mouseClick(
                    k.field == fields->txtCodigo ? fields->txtDescricao : fields->txtCodigo,
                    Qt::LeftButton);
                // The text is put back while the focus is elsewhere, since the round before has
                // replaced it.
                setText(k.field, k.expected);
                QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(x, target->height() / 2));
                ASSERT_TRUE(QApplication::focusWidget() == k.field ||
                            k.field->isAncestorOf(QApplication::focusWidget()));
                testsupport::typeKeys(k.replacing);
                // The message's one line stands above the click: the caret goes to its end.
                EXPECT_EQ(textOf(k.field), several ? k.expected + k.replacing : k.replaced);
            }
            // Already in a filled masked box, a click anywhere leaves no digit typed
            // after it dropped: it overwrites from the caret, or (at the end, where no
            // digit goes) replaces the whole.
            if (auto* edit = qobject_cast<QLineEdit*>(k.field);
                edit && !edit->inputMask().isEmpty()) {
                // Unlike the loop above, no other field is visited, so these clicks land in a box
                // that already has the focus.
                for (const int x : {4, edit->width() / 2, edit->width() - 4}) {
                    SCOPED_TRACE(x);
                    setText(k.field, k.expected);
                    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
                    testsupport::typeKeys(k.replacing);
                    // The caret's place varies with the click, so this looks for the typed digits
                    // in a row. From the start, 0202 over 15/03/2024 gives 02/02/2024, whose
                    // digits contain 0202.
                    EXPECT_TRUE(common::DateDigits(edit->text()).contains(k.replacing))
                        << edit->text().toStdString();
                }
            }
        }
    }
}

// ----- Browse grid

TEST_F(ChildWindowTest, ADoubleClickOnARowLoadsItsKeysAndRunsTheCheck) {
    // Ties column 0 of the grid to the item field and names that field as the one whose check runs
    // after a row is loaded.
    w->rowKeys(w->grdconsulta, {{0, w->txtCodigoItem}}, w->txtCodigoItem);
    w->fillGrid({{"ITEM-A", "05012024"}, {"ITEM-B", "20122023"}});
    // The click is on column 1 but the key comes from column 0: the row counts, not the cell that
    // was hit.
    QTest::mouseDClick(w->grdconsulta->viewport(), Qt::LeftButton, {},
                       cellCentre(w->grdconsulta, 2, 1));
    EXPECT_EQ(w->txtCodigoItem->text(), "ITEM-B");
    EXPECT_EQ(w->checks["item"], 1);

    w->txtCodigoItem->clear();
    QTest::mouseDClick(w->grdconsulta->viewport(), Qt::LeftButton, {},
                       cellCentre(w->grdconsulta, 0, 1));
    // Row 0 is the header. Loading it would have put a column title into the field and raised the
    // count to 2.
    EXPECT_EQ(w->txtCodigoItem->text(), "");
    EXPECT_EQ(w->checks["item"], 1);
}

// ----- Family kind

TEST_F(ChildWindowTest, TheFamilyKindSwitchesLabelPickListAndShownResults) {
    common::ChildWindow fw("frmConQvFamilia", 0);
    auto* sales = new QRadioButton("de Vendas", &fw);
    auto* materials = new QRadioButton("de Materiais", &fw);
    auto* label = new QLabel("Família", &fw);
    auto* family = new QLineEdit(&fw);
    auto* layout = new QVBoxLayout(&fw);
    for (QWidget* c : {static_cast<QWidget*>(sales), static_cast<QWidget*>(materials),
                       static_cast<QWidget*>(label), static_cast<QWidget*>(family)})
        layout->addWidget(c);
    bool shown = false;
    int requeries = 0;
    // The window asks the first function whether a result is on show and calls the second to query
    // again, so the test steers one through `shown` and counts the other.
    fw.familyKind({sales, materials, label, [&] { return shown; }, [&] { ++requeries; }, family});
    std::vector<QString> captions;
    // Built when F2 is pressed, not when the field is declared, so the list follows the kind
    // chosen at that moment. With neither chosen there is no request and no list.
    fw.field(family).pickList([&]() -> std::optional<common::LookupRequest> {
        const auto source = fw.familySource();
        if (!source) return std::nullopt;
        // The kinds differ in table and columns; the aliases CODIGO and NOME give the list the
        // same two columns for either.
        return common::LookupRequest{source->caption, "SELECT " + source->codeColumn +
                                                          " AS CODIGO, " + source->nameColumn +
                                                          " AS NOME FROM " + source->table};
    });
    // Notes the caption of the list about to open and picks nothing, so the field stays as it is.
    common::pickers().pickList = [&](QWidget*) -> std::optional<QString> {
        captions.push_back(common::ctx().lookupCaption);
        return std::nullopt;
    };
    fw.show();
    fw.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fw));

    focus(family);
    press(family, Qt::Key_F2);  // neither kind chosen: nothing opens
    EXPECT_TRUE(captions.empty());

    // Eight pixels from the left lands on the button's circle. The layout may stretch the widget,
    // and its middle could then lie beyond the part that takes clicks.
    QTest::mouseClick(materials, Qt::LeftButton, {}, QPoint(8, materials->height() / 2));
    EXPECT_EQ(label->text(), "Família de Materiais");
    EXPECT_EQ(QApplication::focusWidget(), family);  // no result shown
    press(family, Qt::Key_F2);
    EXPECT_EQ(captions, std::vector<QString>{"Selecione uma Família de Materiais"});

    shown = true;
    QTest::mouseClick(sales, Qt::LeftButton, {}, QPoint(8, sales->height() / 2));
    EXPECT_EQ(label->text(), "Família de Vendas");
    EXPECT_EQ(requeries, 1);

    // Limpar puts the design option back without a query.
    sales->setChecked(false);
    // `shown` is still true here, so a change of kind by the user would query again. The count
    // staying at 1 shows that the reset is not taken for one.
    fw.ResetForm();
    EXPECT_FALSE(sales->isChecked());
    EXPECT_FALSE(materials->isChecked());
    EXPECT_EQ(requeries, 1);
}

// ----- Keys, activation, closing

TEST_F(ChildWindowTest, F1OpensTheHelpOfTheFunctionCodeAndF2ElsewhereDoesNothing) {
    std::vector<int> topics;
    common::session().showHelp = [&](int code) { topics.push_back(code); };
    focus(w->txtQuantidade);
    press(w->txtQuantidade, Qt::Key_F1);
    // The help hook gets the window's function code once, whichever field had the focus.
    EXPECT_EQ(topics, std::vector<int>{TestChildWindow::FunctionCode});

    w->txtQuantidade->setText("12");
    press(w->txtQuantidade, Qt::Key_F2);  // no look-up here: consumed, nothing shown
    press(w->txtQuantidade, Qt::Key_F3);
    EXPECT_EQ(w->txtQuantidade->text(), "12");
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(ChildWindowTest, ActivationRegistersTheWindowAndClosingEmitsClosedOnce) {
    // Another window has to take the activation first, otherwise activating the window under test
    // would change nothing.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Any other name will do: it shows that the activation writes the name anew and that the test
    // does not read an old value.
    common::ctx().currentFormName = "outra";
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(common::ctx().currentFormName, "frmConQvTeste");
    EXPECT_EQ(common::ctx().currentFormCaption, "Janela de teste");

    QSignalSpy closed(w.get(), &common::ChildWindow::closed);
    QTest::mouseClick(w->cmdFim, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(closed.count(), 1);
    // The window is already closed, so this second close must not emit the signal again.
    w->close();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(ChildWindowTest, InsideTheMainWindowActivationAndCloseGoThroughTheFrame) {
    w.reset();
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto* a = new TestChildWindow;
    // Both windows are of one class, so they need different object names for the context to tell
    // which is active.
    a->setObjectName("frmJanelaA");
    QMdiSubWindow* frameA = area->addSubWindow(a);
    a->show();
    auto* b = new TestChildWindow;
    b->setObjectName("frmJanelaB");
    area->addSubWindow(b);
    b->show();

    // The second window was shown last, so this has to switch back to the first, and the name
    // registered must follow.
    area->setActiveSubWindow(frameA);
    EXPECT_EQ(common::ctx().currentFormName, "frmJanelaA");

    // A QPointer turns null if closing deletes the frame, so the later test accepts a frame that
    // is gone as well as one that is only hidden.
    QPointer<QMdiSubWindow> watchA = frameA;
    QSignalSpy closed(a, &common::ChildWindow::closed);
    QTest::mouseClick(a->cmdFim, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(!watchA || !watchA->isVisible());
    // With the first window closed the area activates the one that remains, which must register
    // itself without any click.
    EXPECT_EQ(common::ctx().currentFormName, "frmJanelaB");
}

// A window opened with what it reads is captioned with who is at work; one whose opening
// failed keeps its plain title, after the failure was told (or passed over, for 3021).
TEST_F(ChildWindowTest, OpeningCaptionsTheWindowWithTheSessionOrKeepsThePlainTitle) {
    const QString title = QStringLiteral("Tabela de Preços");
    // The part of the caption that does not change with the clock: title, the user's number and
    // the company's short name in brackets. The time follows after the last dash.
    const QString session = title + " - " + common::ctx().userMatricula.trimmed() + " (" +
                            common::ctx().companyShortName + ") - ";
    struct Case {
        const char* name;
        int failure;          // 0: the opening runs to its end
        const char* message;  // the box the failure shows, "" for none
    };
    const Case cases[] = {
        {"opened", 0, ""},
        {"failed", 3075, "Erro de sintaxe"},
        {"no record", platform::dberr::NoCurrentRecord, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the caption found afterwards was set by this opening.
        w->setCaption(QString());
        dialogs->clear();
        if (*c.message) dialogs->expectMessage(MsgAnswer::Ok, c.message);
        bool opened = false;
        // A failure thrown while opening must be dealt with inside this call; one that escaped
        // would end the test here instead of reaching the checks below.
        common::OpenWithSessionCaption(*w, title, [&] {
            if (c.failure != 0) {
                platform::ErrorInfo failure;
                failure.number = c.failure;
                failure.description = QStringLiteral("Erro de sintaxe");
                throw platform::Failure(failure);
            }
            opened = true;
        });
        // The flag is set as the last step, so it tells an opening that ran to its end from one
        // cut short.
        EXPECT_EQ(opened, c.failure == 0);
        if (c.failure == 0) {
            EXPECT_TRUE(w->caption().startsWith(session)) << w->caption().toStdString();
            // The date and time the server's, as every caption shows them.
            EXPECT_EQ(w->caption().size(), session.size() + 19) << w->caption().toStdString();
        } else {
            EXPECT_EQ(w->caption(), title);
        }
        EXPECT_EQ(dialogs->messages().size(), *c.message ? 1u : 0u);
    }
}

}  // namespace
