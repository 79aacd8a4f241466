// The mouse wheel and the list boxes over every window the menu opens, its record or
// result shown, as a user meets them: a wheel turned over a control he is not in (a
// budget type, a number or date box, a grid, the grid whose value he is typing) changes
// nothing the window shows or holds, nor where his keys are, though it may scroll what
// holds it; a list box he changes from within, by the arrows, a letter or the wheel,
// does what a pick in its open list does, and the window acts on the entry it shows.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <utility>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "support/wheel.h"
#include "support/window_driver.h"
#include "window_screen.h"

namespace {

using platform::MsgAnswer;

class WheelAndListsOnTheDemo : public frametest::DemoWindowsTest {
  protected:
    void close(common::ChildWindow* window) {
        window->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The window of a form, opened from its menu with its record or result shown and the
    // focus in it; nullptr when it closed itself.
    common::ChildWindow* openShown(const QString& form) {
        QCoreApplication::processEvents();
        testsupport::showActive(main.get());
        common::ChildWindow* window = openFromMenu(form);
        if (!window) return nullptr;
        frametest::showRecordOrResult(window);
        QCoreApplication::processEvents();
        if (!window->isAncestorOf(QApplication::focusWidget())) window->cmdFim->setFocus();
        return window;
    }
};

std::string lines(const QStringList& seen) { return seen.join(u'\n').toStdString(); }

// What the user sees and where his keys are: every box, list, tick, label and grid cell,
// every button on or off, the value being typed in a grid and the control with the focus.
QStringList seen(QWidget* window) {
    QStringList out = frametest::shownIn(window) + frametest::typedIn(window);
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(box->parentWidget()))
            out << box->objectName() +
                       (box->isVisible() ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
    const QWidget* focus = QApplication::focusWidget();
    out << QStringLiteral("focus ") +
               (focus ? focus->objectName() + u'/' +
                            QString::fromLatin1(focus->metaObject()->className())
                      : QStringLiteral("none"));
    return out;
}

// The grids of the window as shown, every cell: what its query or its choice showed.
QStringList results(QWidget* window) {
    QStringList out;
    for (const QString& line : frametest::shownIn(window))
        for (const platform::Grid* grid : window->findChildren<platform::Grid*>())
            if (line.startsWith(grid->objectName())) out << line;
    return out;
}

// The controls a wheel may be turned over: list boxes, text boxes (codes, numbers,
// dates) and grids, shown, enabled and under the pointer at their middle.
std::vector<QWidget*> wheelTargets(QWidget* window) {
    std::vector<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool box =
            qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget());
        if (!box && !qobject_cast<QComboBox*>(w) && !qobject_cast<platform::Grid*>(w)) continue;
        if (w->isVisible() && w->isEnabled() && testsupport::underThePointer(w)) out.push_back(w);
    }
    return out;
}

// A value being typed in the window's value grid, its editor left open over the first
// value cell; nullptr where the window has no value grid.
QLineEdit* typingInTheValueGrid(QWidget* window, const QString& text) {
    auto* editor = window->findChild<QLineEdit*>(QStringLiteral("txtValor1"));
    if (!editor) return nullptr;
    auto* grid = qobject_cast<platform::Grid*>(editor->parentWidget()->parentWidget());
    if (!grid || !grid->isVisible() || !grid->isEnabled()) return nullptr;
    grid->setFocus();
    grid->setRow(1);
    grid->setCol(2);
    QTest::keyClick(grid, Qt::Key_Return);
    if (!editor->isVisible()) return nullptr;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
}

// The entry picked in the box's open list, as a click on it picks it.
void pickInTheList(QComboBox* list, int index) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    view->setCurrentIndex(list->model()->index(index, list->modelColumn()));
    QTest::keyClick(view, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// A way the user changes a list box's entry from within it; the entry it leaves.
struct Route {
    const char* name;
    std::function<int(QComboBox*)> change;
};

// The next entry, or the one before at the end of the list.
int byArrow(QComboBox* list) {
    const bool last = list->currentIndex() + 1 >= list->count();
    QTest::keyClick(list, last ? Qt::Key_Up : Qt::Key_Down);
    return list->currentIndex();
}

// The first letter of the next entry that starts with a letter of its own.
int byLetter(QComboBox* list) {
    for (int step = 1; step < list->count(); ++step) {
        const int index = (list->currentIndex() + step) % list->count();
        const QString caption = list->itemText(index);
        const QChar first = caption.isEmpty() ? QChar() : caption.front().toLower();
        if (first < u'a' || first > u'z') continue;
        // The first entry from here on that starts with it is the one the letter reaches.
        for (int s = 1; s < list->count(); ++s) {
            const int reached = (list->currentIndex() + s) % list->count();
            if (list->itemText(reached).front().toLower() == first) {
                QTest::keyClick(list, first.toLatin1());
                return reached;
            }
        }
    }
    return list->currentIndex();
}

// The wheel turned one notch, towards the next entry (or the one before at the end).
int byWheel(QComboBox* list) {
    const bool last = list->currentIndex() + 1 >= list->count();
    testsupport::turnWheel(list, last ? -1 : 1);
    return list->currentIndex();
}

}  // namespace

// Every window of the registry with its record or result shown, and a value being typed
// in its value grid where it has one: the wheel, turned both ways over every list box,
// text box and grid the focus is not in, changes no entry, text, record, result or button
// and leaves the focus and the value being typed where they were; nothing is told and
// nothing written.
TEST_F(WheelAndListsOnTheDemo, TheWheelOverAControlWithoutTheFocusChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    cancelEveryLookUp();
    dialogs->acceptAllMessages();
    int windows = 0;
    int lists = 0;
    int typing = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        common::ChildWindow* window = openShown(form);
        if (!window) continue;  // it missed what it needs, and said so
        if (typingInTheValueGrid(window, QStringLiteral("7"))) ++typing;
        dialogs->clear();
        const QStringList stored = frametest::everyTable(db());
        const QStringList before = seen(window);
        QWidget* focus = QApplication::focusWidget();
        for (QWidget* control : wheelTargets(window)) {
            if (control == focus) continue;
            SCOPED_TRACE(control->objectName().toStdString());
            if (qobject_cast<QComboBox*>(control)) ++lists;
            for (const int notches : {1, -1, 2}) {
                testsupport::turnWheel(control, notches);
                EXPECT_EQ(lines(seen(window)), lines(before));
            }
        }
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(frametest::everyTable(db()), stored);
        close(window);
        ++windows;
    }
    EXPECT_GE(windows, 40);
    EXPECT_GE(lists, 20);
    // 2.1.1, 2.1.3 and 2.1.4 type their values in a grid.
    EXPECT_EQ(typing, 3);
}

// Every list box of every window with its record or result shown, changed from within it
// by the arrows, a letter and the wheel: the entry changes and the keys stay in the box;
// the window then holds the code of the entry it shows and shows the result that a pick
// of the same entry in the open list shows (a window that queries again on a choice has
// queried again).
TEST_F(WheelAndListsOnTheDemo, AListChangedFromWithinByAnyKeyOrTheWheelDoesWhatAPickDoes) {
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    cancelEveryLookUp();
    dialogs->acceptAllMessages();
    const Route routes[] = {{"arrow", byArrow}, {"letter", byLetter}, {"wheel", byWheel}};
    int lists = 0;
    int requeried = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        common::ChildWindow* window = openShown(form);
        if (!window) continue;
        for (QComboBox* list : window->findChildren<QComboBox*>()) {
            if (!list->isVisible() || !list->isEnabled() || list->count() < 2) continue;
            SCOPED_TRACE(list->objectName().toStdString());
            ++lists;
            for (const Route& route : routes) {
                SCOPED_TRACE(route.name);
                // The list last closed may still be handing the activation back.
                ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
                list->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
                ASSERT_EQ(QApplication::focusWidget(), list);
                const int from = list->currentIndex();
                const QStringList shownBefore = results(window);
                const int reached = route.change(list);
                QCoreApplication::processEvents();
                EXPECT_NE(reached, from);
                EXPECT_EQ(list->currentIndex(), reached);
                EXPECT_EQ(QApplication::focusWidget(), list);
                const QString actedOn = window->budgetType(list);
                const QStringList shown = results(window);
                if (shown != shownBefore) ++requeried;
                // The same entry picked in the open list, as the window's choice is made.
                pickInTheList(list, reached);
                EXPECT_EQ(list->currentIndex(), reached);
                EXPECT_EQ(window->budgetType(list), actedOn);
                EXPECT_EQ(lines(results(window)), lines(shown));
            }
        }
        close(window);
    }
    EXPECT_GE(lists, 20);
    // 2.1.9 and the comparisons of 3.3.3, 3.3.5 and 3.3.6 query again on a choice.
    EXPECT_GE(requeried, 4);
}

// 2.1.9 with the Custo Padrão budgets of HELICE-30 to MOTOR-01 listed: a wheel turned
// over "Tipo" from the item field leaves the type and the list as they were; the arrow
// in "Tipo" makes it "Último Custo" and lists that type's budgets again, and "Excluir"
// deletes those, as the box names them, and no other.
TEST_F(WheelAndListsOnTheDemo, TheDeletionDeletesTheBudgetsOfTheTypeItsBoxShows) {
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    cancelEveryLookUp();
    common::ChildWindow* window = openFromMenu(QStringLiteral("frmMovQvTOrcItemE"));
    ASSERT_NE(window, nullptr);
    auto* type = window->findChild<QComboBox*>(QStringLiteral("txtTipoOrcInicial"));
    auto* from = window->findChild<QLineEdit*>(QStringLiteral("txtProdutoInicial"));
    auto* to = window->findChild<QLineEdit*>(QStringLiteral("txtProdutoFinal"));
    testsupport::chooseEntry(type, 1);
    ASSERT_EQ(type->currentText().toStdString(), "Custo Padrão");
    testsupport::typeInto(from, QStringLiteral("HELICE-30"));
    testsupport::typeInto(to, QStringLiteral("MOTOR-01"));
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("Deseja consultar os registros?"));
    testsupport::click(window->cmdConsultar);
    const QString budgets = QStringLiteral(
        "ORCAORCA WHERE AORCA_COD_ITEM LIKE 'HELICE-30%' OR AORCA_COD_ITEM LIKE 'MOTOR-01%'");
    const auto ofType = [&](const char* code) {
        QStringList out;
        for (const QString& row : frametest::storedRows(db(), budgets))
            if (row.startsWith(QString::fromLatin1(code) + u'|')) out << row;
        return out;
    };
    const QStringList standard = ofType("P");
    const QStringList last = ofType("U");
    ASSERT_EQ(standard.size(), 6);
    ASSERT_EQ(last.size(), 2);
    const QStringList listed = results(window);

    to->setFocus();
    testsupport::turnWheel(type, 1);
    EXPECT_EQ(type->currentText().toStdString(), "Custo Padrão");
    EXPECT_EQ(QApplication::focusWidget(), to);
    EXPECT_EQ(lines(results(window)), lines(listed));

    type->setFocus();
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("Deseja consultar os registros?"));
    QTest::keyClick(type, Qt::Key_Down);
    QCoreApplication::processEvents();
    ASSERT_EQ(type->currentText().toStdString(), "Último Custo");
    EXPECT_NE(lines(results(window)), lines(listed));
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("Deseja prosseguir?"));
    dialogs->expectMessage(MsgAnswer::Ok);
    testsupport::click(window->cmdExcluir);
    EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(ofType("P"), standard);
    EXPECT_EQ(ofType("U"), QStringList());
}
