// A click on what takes no keys (a caption, the window's background) leaves the keys
// where the user had them, in every window of the registry on the demo company's data.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>
#include <optional>

#include "budget_tables/value_grid_view.h"
#include "common/kit/child_window.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "support/typing.h"
#include "support/window_driver.h"
#include "ways_out.h"

namespace {

using testsupport::clickCell;
using testsupport::settle;

class ClickKeepsKeys : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showQuietly());
    }
};

// A caption of the window the user can click: a label with a text, not the hint line.
QLabel* aCaption(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty() &&
            label->objectName() != QLatin1String("lblComentário") && label->frameShape() == 0)
            return label;
    return nullptr;
}

// A point of the window's own background, no control over it.
std::optional<QPoint> aBackgroundPoint(QWidget* window) {
    for (int y = 4; y < window->height(); y += 6)
        for (int x = 4; x < window->width(); x += 6)
            if (!window->childAt(x, y)) return QPoint(x, y);
    return std::nullopt;
}

// The first box the user can type into, as he clicks into it.
QLineEdit* aBox(QWidget* window) {
    for (QLineEdit* b : window->findChildren<QLineEdit*>())
        if (b->isVisible() && b->isEnabled() && !b->isReadOnly() && b->inputMask().isEmpty() &&
            !qobject_cast<QComboBox*>(b->parentWidget()))
            return b;
    return nullptr;
}

struct Click {
    const char* name;
    // false: the window has nothing of the kind
    std::function<bool(QWidget*)> click;
};

const Click Clicks[] = {
    {"a caption",
     [](QWidget* w) {
         QLabel* caption = aCaption(w);
         if (!caption) return false;
         QTest::mouseClick(caption, Qt::LeftButton);
         return true;
     }},
    {"the window's background",
     [](QWidget* w) {
         const std::optional<QPoint> at = aBackgroundPoint(w);
         if (!at) return false;
         QTest::mouseClick(w, Qt::LeftButton, {}, *at);
         return true;
     }},
};

}  // namespace

// Every window: a letter typed into a box, the caret after it or the box's text selected
// whole (as Tab leaves it), then a click on a caption or on the window's background. The
// keys stay in the box as they were: the next letter goes on after the first where the
// box has room for it, or replaces the text selected.
TEST_F(ClickKeepsKeys, AClickOnWhatTakesNoKeysLeavesThemInTheBox) {
    int windows = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        bool hasBox = true;
        for (const Click& click : Clicks) {
            for (const bool selected : {false, true}) {
                SCOPED_TRACE(form.toStdString() + ", " + click.name +
                             (selected ? ", its text selected" : ", the caret at its end"));
                QPointer<common::ChildWindow> window = openFromMenu(form);
                if (!window) {
                    hasBox = false;
                    break;
                }
                QLineEdit* box = aBox(window);
                if (!box) {
                    hasBox = false;
                    closeAllWindows();
                    break;
                }
                QTest::mouseClick(box, Qt::LeftButton);
                QTest::keyClick(box, Qt::Key_End);
                testsupport::typeKeys(QStringLiteral("1"));
                if (selected) box->selectAll();
                ASSERT_EQ(QApplication::focusWidget(), box);
                const QString typed = box->text();
                const int caret = box->cursorPosition();
                const QString selection = box->selectedText();
                if (!click.click(window)) {
                    closeAllWindows();
                    continue;
                }
                settle();
                ASSERT_TRUE(window);
                EXPECT_EQ(QApplication::focusWidget(), box)
                    << frametest::nameOf(QApplication::focusWidget()).toStdString();
                EXPECT_EQ(box->text(), typed);
                EXPECT_EQ(box->cursorPosition(), caret);
                EXPECT_EQ(box->selectedText(), selection);
                if (selected && !typed.isEmpty()) {
                    testsupport::typeKeys(QStringLiteral("2"));
                    EXPECT_EQ(box->text(), QStringLiteral("2"));
                } else if (!selected && typed.size() < box->maxLength()) {
                    testsupport::typeKeys(QStringLiteral("2"));
                    EXPECT_EQ(box->text(), typed + u'2');
                }
                ++windows;
                closeAllWindows();
            }
            if (!hasBox) break;
        }
    }
    EXPECT_GE(windows, 4 * 20);
}

// Every window with a value grid: a value typed into a cell, without Enter, then a click on
// a caption or on the window's background. The value is still being typed, the box open
// over its cell with the keys in it: the next digit goes on after it, and Enter takes it.
TEST_F(ClickKeepsKeys, AClickOnWhatTakesNoKeysLeavesThemInTheGridBox) {
    int grids = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        for (const Click& click : Clicks) {
            SCOPED_TRACE(form.toStdString() + ", " + click.name);
            QPointer<common::ChildWindow> window = openFromMenu(form);
            if (!window) break;
            auto* grid = window->findChild<budget_tables::ValueGridView*>();
            if (!grid) {
                closeAllWindows();
                break;
            }
            frametest::showRecordOrResult(window);
            const int col = grid->fixedCols();
            clickCell(grid, 1, col);
            testsupport::typeKeys(QStringLiteral("5"));
            ASSERT_TRUE(grid->editor()->isVisible());
            ASSERT_TRUE(click.click(window));
            settle();
            ASSERT_TRUE(window);
            QLineEdit* editor = grid->editor();
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), editor)
                << frametest::nameOf(QApplication::focusWidget()).toStdString();
            EXPECT_EQ(grid->row(), 1);
            EXPECT_EQ(grid->col(), col);
            testsupport::typeKeys(QStringLiteral("7"));
            EXPECT_EQ(editor->text(), QStringLiteral("57"));
            QTest::keyClick(editor, Qt::Key_Return);
            EXPECT_TRUE(grid->textMatrix(1, col).startsWith(QStringLiteral("57")))
                << grid->textMatrix(1, col).toStdString();
            ++grids;
            closeAllWindows();
        }
    }
    EXPECT_EQ(grids, 3 * 2);
}

// Every value grid: a value typed into a cell, then a click on another value column's
// heading or on another row's caption. The value typed is taken into its cell, and the
// cursor moves to that column (in its row) or that row (in its column), as a spreadsheet
// moves it: the next key types there, never over the value the click took.
TEST_F(ClickKeepsKeys, AClickOnAHeadingOrCaptionTakesTheValueAndMovesTheCursorThere) {
    int grids = 0;
    QStringList wrong;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        for (const bool heading : {true, false}) {
            const QString name =
                form + (heading ? QStringLiteral(", a heading") : QStringLiteral(", a caption"));
            QPointer<common::ChildWindow> window = openFromMenu(form);
            if (!window) break;
            auto* grid = window->findChild<budget_tables::ValueGridView*>();
            if (!grid) {
                closeAllWindows();
                break;
            }
            frametest::showRecordOrResult(window);
            const int col = grid->fixedCols();
            const int to = heading ? col + 1 : 2;
            if ((heading && to >= grid->cols()) || (!heading && to >= grid->rows())) {
                wrong << name + QStringLiteral(": no second value column or row");
                closeAllWindows();
                continue;
            }
            clickCell(grid, 1, col);
            testsupport::typeKeys(QStringLiteral("111"));
            if (!grid->editor()->isVisible()) {
                wrong << name + QStringLiteral(": no editor");
                closeAllWindows();
                continue;
            }
            if (heading)
                clickCell(grid, 0, to);
            else
                clickCell(grid, to, grid->fixedCols() - 1);
            settle();
            const int wantRow = heading ? 1 : to;
            const int wantCol = heading ? to : col;
            if (grid->row() != wantRow || grid->col() != wantCol)
                wrong << name + QStringLiteral(": the cursor is on %1,%2, not %3,%4")
                                    .arg(grid->row())
                                    .arg(grid->col())
                                    .arg(wantRow)
                                    .arg(wantCol);
            // The next key opens the cell clicked to with it (a row may refuse a second
            // value beside the first: it is not confirmed).
            testsupport::typeKeys(QStringLiteral("7"));
            if (!grid->textMatrix(1, col).startsWith(QStringLiteral("111")))
                wrong << name + QStringLiteral(": the cell typed reads ") +
                             grid->textMatrix(1, col);
            if (!grid->editor()->isVisible() || grid->editor()->text() != QStringLiteral("7") ||
                grid->row() != wantRow || grid->col() != wantCol)
                wrong << name + QStringLiteral(": 7 typed, the editor holds ") +
                             grid->editor()->text() +
                             QStringLiteral(" on %1,%2").arg(grid->row()).arg(grid->col());
            if (grid->editor()->isVisible()) QTest::keyClick(grid->editor(), Qt::Key_Escape);
            ++grids;
            closeAllWindows();
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_EQ(grids, 3 * 2);
}
