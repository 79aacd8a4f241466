// The hint line at the foot of every window the menu opens, as it opens and with its
// record or result shown: it says what the control with the focus says, whichever
// control the focus came from and however it came (Tab, the Alt letter of a button, Enter
// into a grid's value), never a hint left behind by the field before.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "platform/grid.h"
#include "support/window_driver.h"

namespace {

class HintLineOnTheDemo : public frametest::DemoWindowsTest {
  protected:
    void close(common::ChildWindow* window) {
        window->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

std::string hintOf(QWidget* window) {
    auto* line = window->findChild<QLabel*>(QStringLiteral("lblComentário"));
    return line ? line->text().toStdString() : std::string("(no hint line)");
}

// The controls Tab goes through: shown, enabled, taking the focus from Tab.
std::vector<QWidget*> tabbed(QWidget* window) {
    std::vector<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !qobject_cast<QComboBox*>(w->parentWidget()) && w->window() == window->window())
            out.push_back(w);
    return out;
}

// The focus moved to `control` as Tab moves it.
void tabInto(QWidget* control) {
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

// The enabled buttons whose Alt letter is `letter`, in the window's order.
std::vector<QAbstractButton*> owners(QWidget* window, const QKeySequence& letter) {
    std::vector<QAbstractButton*> out;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == letter)
            out.push_back(b);
    return out;
}

}  // namespace

// For every control Tab goes through, the line it shows once the focus reaches it is the
// same from two fields with hints of their own; so for the button that takes the focus
// from a letter it shares with a title of the bar or another button, and for a value
// being typed into a grid.
TEST_F(HintLineOnTheDemo, TheHintLineSaysWhatTheFocusedControlSaysWhereverTheFocusCameFrom) {
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    cancelEveryLookUp();
    dialogs->acceptAllMessages();
    std::vector<QKeySequence> barLetters;
    for (QAction* title : main->menuBar()->actions())
        if (title->isVisible() && title->isEnabled())
            barLetters.push_back(QKeySequence::mnemonic(title->text()));
    int windows = 0;
    int controls = 0;
    int letters = 0;
    int grids = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        for (const bool shown : {false, true}) {
            const QString form = registered.formName;
            SCOPED_TRACE(form.toStdString() + (shown ? " its record shown" : " as it opens"));
            QCoreApplication::processEvents();
            ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
            common::ChildWindow* window = openFromMenu(form);
            if (!window) continue;
            if (shown) frametest::showRecordOrResult(window);
            QCoreApplication::processEvents();
            // Two text boxes whose hints differ, to come from.
            std::vector<QLineEdit*> from;
            std::vector<std::string> said;
            for (QWidget* w : tabbed(window)) {
                auto* box = qobject_cast<QLineEdit*>(w);
                if (!box || from.size() == 2) continue;
                tabInto(box);
                const std::string hint = hintOf(window);
                if (hint.empty() || (!said.empty() && said.front() == hint)) continue;
                from.push_back(box);
                said.push_back(hint);
            }
            if (from.size() < 2) {
                close(window);
                continue;
            }
            // `arrive` from each box in turn; what the line says then, the same both times.
            const auto sameFromEither = [&](const char* way, const std::function<void()>& arrive,
                                            QWidget* at) {
                std::vector<std::string> lines;
                for (QLineEdit* box : from) {
                    tabInto(box);
                    QTest::keyClick(box, Qt::Key_End);  // a key: no letter's turn under way
                    arrive();
                    if (QApplication::focusWidget() != at) return false;
                    lines.push_back(hintOf(window));
                }
                EXPECT_EQ(lines[0], lines[1]) << way << " to " << at->objectName().toStdString()
                                              << " from " << from[0]->objectName().toStdString()
                                              << " and " << from[1]->objectName().toStdString();
                return true;
            };
            for (QWidget* control : tabbed(window)) {
                if (control == from[0] || control == from[1]) continue;
                if (sameFromEither(
                        "Tab", [control] { tabInto(control); }, control))
                    ++controls;
            }
            // A letter the window's buttons share with a title of the bar or with one
            // another gives its first button the focus.
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                const QKeySequence letter = QKeySequence::mnemonic(button->text());
                if (letter.isEmpty()) continue;
                const std::vector<QAbstractButton*> sharing = owners(window, letter);
                const bool bar =
                    std::find(barLetters.begin(), barLetters.end(), letter) != barLetters.end();
                if (sharing.empty() || sharing.front() != button || (sharing.size() < 2 && !bar))
                    continue;
                SCOPED_TRACE(letter.toString().toStdString());
                if (sameFromEither(
                        "Alt letter",
                        [letter] {
                            QTest::keyClick(QApplication::focusWidget(), letter[0].key(),
                                            Qt::AltModifier);
                        },
                        button))
                    ++letters;
            }
            // A value typed in a grid: Enter on one of its value cells opens its box.
            if (auto* editor = window->findChild<QLineEdit*>(QStringLiteral("txtValor1"))) {
                auto* grid = qobject_cast<platform::Grid*>(editor->parentWidget()->parentWidget());
                if (grid && grid->isVisible() && grid->isEnabled() &&
                    sameFromEither(
                        "Enter into the grid",
                        [grid] {
                            tabInto(grid);
                            grid->setRow(1);
                            grid->setCol(2);
                            QTest::keyClick(grid, Qt::Key_Return);
                        },
                        editor))
                    ++grids;
                if (editor->isVisible()) QTest::keyClick(editor, Qt::Key_Up);  // the value dropped
            }
            close(window);
            ++windows;
        }
    }
    EXPECT_GE(windows, 40);
    EXPECT_GE(controls, 300);
    EXPECT_GE(letters, 20);
    // 2.1.1, 2.1.3 and 2.1.4, each as it opens and with its record shown.
    EXPECT_GE(grids, 3);
}
