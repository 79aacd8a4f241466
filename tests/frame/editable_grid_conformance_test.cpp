// Every grid of the windows that takes typed values, on the demo company's data: digits
// typed on the cell the user is on open its editor holding every one of them, whatever
// the user selected around the cell first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <memory>

#include "all_windows.h"
#include "budget_tables/value_grid_view.h"
#include "common/kit/child_window.h"
#include "common/kit/window_registry.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "support/test_database.h"
#include "support/typing.h"
#include "support/window_driver.h"

namespace {

class EditableGrids : public frametest::DemoWindowsTest {};

using testsupport::centreOf;
using testsupport::clickCell;

// The digits of a cell's text, in order.
QString digitsOf(const QString& text) {
    return QString(text).remove(QRegularExpression(QStringLiteral("[^0-9]")));
}

// How the user selects cells around the one he clicked before typing.
struct Selection {
    const char* name;
    // The cell clicked is the last value of its row, else the first.
    bool lastOfRow;
    void (*make)(platform::Grid*);
    // What it selected besides the cell clicked.
    bool (*wide)(const platform::Grid*);
};

}  // namespace

TEST_F(EditableGrids, DigitsTypedOverASelectionAllGoIntoTheCellTheUserIsOn) {
    dialogs->acceptAllMessages();
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    const auto selected = [](const platform::Grid* g) {
        return static_cast<int>(g->selectionModel()->selectedIndexes().size());
    };
    const Selection selections[] = {
        {"Ctrl+A", false,
         [](platform::Grid* g) { QTest::keyClick(g, Qt::Key_A, Qt::ControlModifier); },
         [](const platform::Grid* g) {
             return g->selectionModel()->isSelected(g->model()->index(0, 0)) &&
                    g->selectionModel()->isSelected(
                        g->model()->index(g->rows() - 1, g->cols() - 1));
         }},
        {"a range by a shift-click", false,
         [](platform::Grid* g) { clickCell(g, g->rows() - 1, g->cols() - 1, Qt::ShiftModifier); },
         [](const platform::Grid* g) {
             return g->selectionModel()->isSelected(
                 g->model()->index(g->rows() - 1, g->cols() - 1));
         }},
        {"the row by Shift+Home", true,
         [](platform::Grid* g) { QTest::keyClick(g, Qt::Key_Home, Qt::ShiftModifier); },
         [](const platform::Grid* g) {
             // Its values: the captions take no cursor, nor the end of a selection.
             for (int c = g->fixedCols(); c < g->cols(); ++c)
                 if (!g->selectionModel()->isSelected(g->model()->index(g->rowSel(), c)))
                     return false;
             return true;
         }},
    };
    // Of every length the cells take, the first digit the only one too.
    const QString typed[] = {QStringLiteral("345"), QStringLiteral("98"), QStringLiteral("7")};

    int grids = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        const frame::MenuEntry* item = frame::findMenuEntryByForm(form);
        ASSERT_NE(item, nullptr);
        main->menuItem(item->name)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* window = qobject_cast<common::ChildWindow*>(main->openWindow(form));
        if (!window) continue;
        for (auto* grid : window->findChildren<budget_tables::ValueGridView*>()) {
            SCOPED_TRACE(grid->objectName().toStdString());
            // As the window opens: every value "0", to be typed over.
            ASSERT_TRUE(grid->isVisible() && grid->isEnabled());
            // Rows below the heading, each with its value columns.
            ASSERT_GE(grid->rows(), 3);
            const int lastRow = grid->rows() - 1;
            const int firstValue = grid->fixedCols();
            ASSERT_GT(grid->cols(), firstValue);
            int n = 0;
            for (const Selection& selection : selections) {
                SCOPED_TRACE(selection.name);
                const QString& digits = typed[n % std::size(typed)];
                // The first value of a row above the last one, or the last value of the
                // last row (a row takes a percentage or an added value, not both).
                const int row = selection.lastOfRow ? lastRow : std::min(1 + n, lastRow - 1);
                const int col = selection.lastOfRow ? grid->cols() - 1 : firstValue;
                ++n;
                clickCell(grid, row, col);
                ASSERT_EQ(QApplication::focusWidget(), grid);
                ASSERT_EQ(grid->row(), row);
                ASSERT_EQ(grid->col(), col);
                selection.make(grid);
                ASSERT_GT(selected(grid), 1);
                ASSERT_TRUE(selection.wide(grid));
                testsupport::typeKeys(digits);
                QLineEdit* editor = grid->editor();
                EXPECT_TRUE(editor->isVisible());
                EXPECT_EQ(QApplication::focusWidget(), editor);
                EXPECT_EQ(editor->text(), digits);
                EXPECT_EQ(grid->row(), row);
                EXPECT_EQ(grid->col(), col);
                if (!editor->isVisible()) continue;
                QTest::keyClick(editor, Qt::Key_Return);
                EXPECT_TRUE(digitsOf(grid->textMatrix(row, col)).startsWith(digits))
                    << grid->textMatrix(row, col).toStdString();
            }
            ++grids;
        }
        window->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closeAllWindows();
    }
    EXPECT_GE(grids, 3);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
}

// Every grid that takes typed values: its heading row and its caption columns are fixed,
// and neither the keys nor the mouse put the cursor on them. Left from the first value
// column and Up from the first row stay; Home, Ctrl+Home and Page Up stop at the first
// value; a click or a double-click on a caption, or on a heading, leaves the cursor where
// it was. The digits typed next go into the value the cursor is on.
TEST_F(EditableGrids, TheCaptionsTakeNoCursor) {
    dialogs->acceptAllMessages();
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    struct Move {
        const char* name;
        void (*make)(platform::Grid*);
        // Where the cursor is after it, from the second value of the second row.
        int row, col;  // -1: as it was; 1 and 0 count from the first value row and column
    };
    const Move moves[] = {
        {"Left twice",
         [](platform::Grid* g) {
             QTest::keyClick(g, Qt::Key_Left);
             QTest::keyClick(g, Qt::Key_Left);
         },
         1, 0},
        {"Home", [](platform::Grid* g) { QTest::keyClick(g, Qt::Key_Home); }, 1, 0},
        {"Ctrl+Home",
         [](platform::Grid* g) { QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier); }, 0, 0},
        {"Up twice",
         [](platform::Grid* g) {
             QTest::keyClick(g, Qt::Key_Up);
             QTest::keyClick(g, Qt::Key_Up);
         },
         0, 1},
        {"Page Up", [](platform::Grid* g) { QTest::keyClick(g, Qt::Key_PageUp); }, 0, 1},
        {"a click on the row's caption",
         [](platform::Grid* g) { clickCell(g, 2, g->fixedCols() - 1); }, -1, -1},
        {"a double-click on the row's caption",
         [](platform::Grid* g) {
             const int caption = g->fixedCols() - 1;
             clickCell(g, 2, caption);
             QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, centreOf(g, 2, caption));
         },
         -1, -1},
        {"a click on the column's heading",
         [](platform::Grid* g) { clickCell(g, 0, g->fixedCols() + 1); }, -1, -1},
        {"a click on the corner", [](platform::Grid* g) { clickCell(g, 0, g->fixedCols() - 1); },
         -1, -1},
    };

    int grids = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        const frame::MenuEntry* item = frame::findMenuEntryByForm(form);
        ASSERT_NE(item, nullptr);
        main->menuItem(item->name)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* window = qobject_cast<common::ChildWindow*>(main->openWindow(form));
        if (!window) continue;
        for (auto* grid : window->findChildren<budget_tables::ValueGridView*>()) {
            SCOPED_TRACE(grid->objectName().toStdString());
            const int firstRow = grid->fixedRows();
            const int firstValue = grid->fixedCols();
            ASSERT_GE(firstRow, 1);
            ASSERT_GE(firstValue, 1);
            ASSERT_GE(grid->rows(), firstRow + 2);
            ASSERT_GE(grid->cols(), firstValue + 2);
            for (const Move& move : moves) {
                SCOPED_TRACE(move.name);
                const int row = firstRow + 1;
                const int col = firstValue + 1;
                clickCell(grid, row, col);
                ASSERT_EQ(grid->row(), row);
                ASSERT_EQ(grid->col(), col);
                move.make(grid);
                EXPECT_FALSE(grid->editor()->isVisible());
                const int toRow = move.row < 0 ? row : firstRow + move.row;
                const int toCol = move.col < 0 ? col : firstValue + move.col;
                EXPECT_EQ(grid->row(), toRow);
                EXPECT_EQ(grid->col(), toCol);
                EXPECT_EQ(grid->currentIndex(), grid->model()->index(toRow, toCol));
                // What is typed next goes into that value and no caption.
                testsupport::typeKeys(QStringLiteral("75"));
                EXPECT_TRUE(grid->editor()->isVisible());
                EXPECT_EQ(grid->editor()->text(), QStringLiteral("75"));
                QTest::keyClick(grid->editor(), Qt::Key_Return);
                EXPECT_TRUE(
                    digitsOf(grid->textMatrix(toRow, toCol)).startsWith(QStringLiteral("75")))
                    << grid->textMatrix(toRow, toCol).toStdString();
                for (int c = 0; c < firstValue; ++c)
                    EXPECT_FALSE(grid->textMatrix(toRow, c).contains(QStringLiteral("75")));
                // Emptied again (a row takes a percentage or an added value, not both).
                clickCell(grid, toRow, toCol);
                QTest::keyClick(grid, Qt::Key_Delete);
            }
            ++grids;
        }
        window->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closeAllWindows();
    }
    EXPECT_GE(grids, 3);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
}
