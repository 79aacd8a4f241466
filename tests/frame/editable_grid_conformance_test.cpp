// Every grid of the windows that takes typed values, on the demo company's data: digits
// typed on the cell the user is on open its editor holding every one of them, whatever
// the user selected around the cell first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <memory>
#include <optional>

#include "all_windows.h"
#include "budget_tables/value_grid_view.h"
#include "common/kit/child_window.h"
#include "common/kit/window_registry.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "menu_of.h"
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
        if (!frametest::chooseMenuItemOf(*main, form)) continue;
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
        if (!frametest::chooseMenuItemOf(*main, form)) continue;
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

namespace {

// Whether a row written ("+") holds the figure in one of its cells.
bool storesFigure(const QStringList& written, double figure) {
    for (const QString& row : written) {
        if (!row.startsWith(u'+')) continue;
        for (const QString& cell : row.split(u'|')) {
            bool number = false;
            const double value = cell.toDouble(&number);
            if (number && std::abs(value - figure) < 1e-9) return true;
        }
    }
    return false;
}

double figureOf(const QString& typed) { return QString(typed).replace(u',', u'.').toDouble(); }

// Where the grid shows no cell: below its last row, or else right of its last column;
// nullopt when its cells fill it.
std::optional<QPoint> pastTheCells(const platform::Grid* g) {
    const QRect last = g->visualRect(g->model()->index(g->rows() - 1, g->cols() - 1));
    const QRect room = g->viewport()->rect();
    if (room.bottom() - last.bottom() > 4)
        return QPoint(last.center().x(), (last.bottom() + room.bottom()) / 2);
    if (room.right() - last.right() > 4)
        return QPoint((last.right() + room.right()) / 2, last.center().y());
    return std::nullopt;
}

void clickPastTheCells(platform::Grid* g) {
    const std::optional<QPoint> at = pastTheCells(g);
    ASSERT_TRUE(at && !g->indexAt(*at).isValid());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, *at);
}

}  // namespace

// Every grid that takes typed values, its window's record shown: a value typed into the
// first value cell, without Enter, then the user goes on by a key that moves the cursor
// or a click on another cell. The box over the cell is left only with its value taken (as
// Enter takes it) or dropped (the arrows): Tab, Shift+Tab, a page key and a click take
// it, then move; Home and End stay in the box; the box never stays open over a cell the
// cursor left; a click on the grid where it shows no value (a caption, a heading, the
// corner, the room past its cells) takes it as a click on another cell does: on a row's
// caption the cursor goes to that row, on a column's heading to that column, as a
// spreadsheet moves it; elsewhere it stays. A value the check refuses keeps the cursor and the box
// on its cell, told once. The next key typed goes where the user sees the keys, and "Alterar"
// stores what the cells show.
TEST_F(EditableGrids, AValueTypedIsLeftOnlyTakenOrDropped) {
    dialogs->acceptAllMessages();
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    enum class Left {
        Taken,    // in its cell as Enter takes it, the box closed
        Dropped,  // the cell as it was, the box closed
        Typing    // the box still open over its cell, the keys in it
    };
    struct Way {
        const char* name;
        void (*go)(budget_tables::ValueGridView*);
        Left left;
        // Where the cursor is after it, from the first value of the first row (-1: the
        // last row, the last value); `inGrid`: the keys on the grid (else on the control
        // before it).
        int row, col;
        bool inGrid;
        // In the box, a "7" typed goes before what it holds (else after it).
        bool prepends = false;
        // Whether the grid has what the way clicks on (when not, the way is not tried).
        bool (*has)(const platform::Grid*) = nullptr;
    };
    const Way ways[] = {
        {"Enter", [](auto* g) { QTest::keyClick(g->editor(), Qt::Key_Return); }, Left::Taken, 0, 1,
         true},
        {"Tab", [](auto* g) { QTest::keyClick(g->editor(), Qt::Key_Tab); }, Left::Taken, 0, 1,
         true},
        {"Shift+Tab",
         [](auto* g) { QTest::keyClick(g->editor(), Qt::Key_Backtab, Qt::ShiftModifier); },
         Left::Taken, 0, 0, false},
        {"Page Down", [](auto* g) { QTest::keyClick(g->editor(), Qt::Key_PageDown); }, Left::Taken,
         -1, 0, true},
        {"a click on another cell", [](auto* g) { clickCell(g, 2, g->fixedCols() + 1); },
         Left::Taken, 1, 1, true},
        // The grid clicked where it has no value, the cursor staying on the cell.
        {"a click on a row's caption", [](auto* g) { clickCell(g, 2, g->fixedCols() - 1); },
         Left::Taken, 1, 0, true},
        {"a click on a column's heading", [](auto* g) { clickCell(g, 0, g->fixedCols() + 1); },
         Left::Taken, 0, 1, true},
        {"a click on the corner", [](auto* g) { clickCell(g, 0, g->fixedCols() - 1); }, Left::Taken,
         0, 0, true},
        {"a click past the cells", [](auto* g) { clickPastTheCells(g); }, Left::Taken, 0, 0, true,
         false, [](const platform::Grid* g) { return pastTheCells(g).has_value(); }},
        {"Left", [](auto* g) { QTest::keyClick(g->editor(), Qt::Key_Left); }, Left::Dropped, 0, 0,
         true},
        {"Right", [](auto* g) { QTest::keyClick(g->editor(), Qt::Key_Right); }, Left::Dropped, 0, 1,
         true},
        {"Up", [](auto* g) { QTest::keyClick(g->editor(), Qt::Key_Up); }, Left::Dropped, 0, 0,
         true},
        {"Down", [](auto* g) { QTest::keyClick(g->editor(), Qt::Key_Down); }, Left::Dropped, 1, 0,
         true},
        {"Home", [](auto* g) { QTest::keyClick(g->editor(), Qt::Key_Home); }, Left::Typing, 0, 0,
         false, true},
        {"End", [](auto* g) { QTest::keyClick(g->editor(), Qt::Key_End); }, Left::Typing, 0, 0,
         false},
        {"Page Up", [](auto* g) { QTest::keyClick(g->editor(), Qt::Key_PageUp); }, Left::Typing, 0,
         0, false},
        {"Ctrl+Home",
         [](auto* g) { QTest::keyClick(g->editor(), Qt::Key_Home, Qt::ControlModifier); },
         Left::Typing, 0, 0, false},
        {"Ctrl+End",
         [](auto* g) { QTest::keyClick(g->editor(), Qt::Key_End, Qt::ControlModifier); },
         Left::Taken, -1, -1, true},
    };
    // Two values every check refuses (below zero, beyond the limit).
    const QString refused[] = {QStringLiteral("-1"), QStringLiteral("99999999999999")};

    int grids = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        bool hasGrid = true;
        for (const Way& way : ways) {
            for (int attempt = 0; attempt <= static_cast<int>(std::size(refused)) && hasGrid;
                 ++attempt) {
                const bool refuses = attempt > 0;
                // A refused value is tried on the ways that take one.
                if (refuses && way.left != Left::Taken) break;
                // A value each cell takes, another for each try: what a try stores is no
                // change for the next.
                const int index = static_cast<int>(&way - ways);
                const QString takes = QStringLiteral("%1,5").arg(1 + index * 3 + attempt);
                const QString then = way.prepends ? u'7' + takes : takes + u'7';
                const QString typed = refuses ? refused[attempt - 1] : takes;
                SCOPED_TRACE(form.toStdString() + ", " + way.name + ", " + typed.toStdString());
                QPointer<common::ChildWindow> window = openFromMenu(form);
                if (!window) {
                    hasGrid = false;
                    break;
                }
                auto* grid = window->findChild<budget_tables::ValueGridView*>();
                if (!grid) {
                    hasGrid = false;
                    closeAllWindows();
                    break;
                }
                frametest::showRecordOrResult(window);
                ASSERT_TRUE(window->cmdAlterar && window->cmdAlterar->isEnabled());
                if (way.has && !way.has(grid)) {
                    closeAllWindows();
                    break;
                }
                const int c0 = grid->fixedCols();
                const int lastRow = grid->rows() - 1;
                ASSERT_GE(lastRow, 2);
                const QString before = grid->textMatrix(1, c0);
                const QStringList stored = frametest::writtenRows(db());
                clickCell(grid, 1, c0);
                testsupport::typeKeys(typed);
                ASSERT_TRUE(grid->editor()->isVisible());
                ASSERT_EQ(grid->editor()->text(), typed);
                dialogs->clear();
                way.go(grid);
                testsupport::settle();
                QLineEdit* editor = grid->editor();
                const QStringList told = dialogs->messageTexts();
                if (refuses) {
                    // Told once; the box open over its cell with what was typed, the keys
                    // in it; then corrected there.
                    EXPECT_EQ(told.size(), 1) << told.join(u'|').toStdString();
                    for (const QString& text : told)
                        EXPECT_TRUE(text.endsWith(QStringLiteral("Verifique e corrija")))
                            << text.toStdString();
                    EXPECT_TRUE(editor->isVisible());
                    EXPECT_EQ(editor->text(), typed);
                    EXPECT_EQ(QApplication::focusWidget(), editor);
                    EXPECT_EQ(grid->row(), 1);
                    EXPECT_EQ(grid->col(), c0);
                    EXPECT_EQ(grid->textMatrix(1, c0), before);
                    if (!editor->isVisible()) {
                        closeAllWindows();
                        continue;
                    }
                    editor->selectAll();
                    testsupport::typeKeys(takes);
                    QTest::keyClick(editor, Qt::Key_Return);
                    EXPECT_EQ(grid->textMatrix(1, c0), takes);
                } else {
                    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
                    EXPECT_EQ(editor->isVisible(), way.left == Left::Typing);
                    const int row = way.row < 0 ? lastRow : 1 + way.row;
                    EXPECT_EQ(grid->row(), row);
                    const int col = way.col < 0 ? grid->cols() - 1 : c0 + way.col;
                    EXPECT_EQ(grid->col(), col);
                    EXPECT_EQ(grid->textMatrix(1, c0), way.left == Left::Taken ? typed : before);
                    if (way.left == Left::Typing) {
                        EXPECT_EQ(QApplication::focusWidget(), editor);
                        testsupport::typeKeys(QStringLiteral("7"));
                        EXPECT_EQ(editor->text(), then);
                    } else if (way.inGrid) {
                        // The next key starts a value in the cell the cursor is on.
                        EXPECT_EQ(QApplication::focusWidget(), grid);
                        testsupport::typeKeys(QStringLiteral("7"));
                        EXPECT_TRUE(editor->isVisible());
                        EXPECT_EQ(editor->text(), QStringLiteral("7"));
                        EXPECT_EQ(grid->row(), row);
                        EXPECT_EQ(grid->col(), col);
                        QTest::keyClick(editor, Qt::Key_Up);  // dropped
                    } else {
                        EXPECT_NE(QApplication::focusWidget(), editor);
                        EXPECT_NE(QApplication::focusWidget(), grid);
                    }
                }
                // "Alterar" stores what the cells show, and what the box holds.
                const QString kept = way.left == Left::Typing && !refuses
                                         ? then
                                         : (way.left == Left::Dropped ? QString() : takes);
                // Shift+Tab may leave the keys on a key field, whose entry turns "Alterar" off.
                if (!way.inGrid && !window->cmdAlterar->isEnabled()) {
                    closeAllWindows();
                    continue;
                }
                dialogs->clear();
                testsupport::click(window->cmdAlterar);
                testsupport::settle();
                EXPECT_TRUE(dialogs->messageTexts().isEmpty())
                    << dialogs->messageTexts().join(u'|').toStdString();
                const QStringList written =
                    frametest::writtenBetween(stored, frametest::writtenRows(db()));
                if (kept.isEmpty())
                    EXPECT_FALSE(storesFigure(written, figureOf(takes)))
                        << written.join(u'\n').toStdString();
                else
                    EXPECT_TRUE(storesFigure(written, figureOf(kept)))
                        << written.join(u'\n').toStdString();
                if (attempt == 0 && &way == &ways[0]) ++grids;
                closeAllWindows();
            }
            if (!hasGrid) break;
        }
    }
    EXPECT_GE(grids, 3);
}
