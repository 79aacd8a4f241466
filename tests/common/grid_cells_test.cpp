/*
 * Checks the helpers that size and align cells of the result grids and copy a selection to the
 * clipboard. A grid is reached by its number, 1 for grdconsulta and 2 for grdConsultaT, in a given
 * window or in the active one. Fitting a cell also makes it the current cell, shows its column if
 * hidden and leaves the writing of the text to the caller. Copying works from the grid's current
 * selection.
 */
#include "common/kit/grid_cells.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>
#include <vector>

#include "common/kit/focus.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/system.h"

using platform::Grid;
namespace align = platform::align;

namespace {

// A result window: grdconsulta above grdConsultaT, both 5 by 4 and lettered a0, b0, ...
struct ResultWindow {
    QWidget window;
    Grid* grid;
    Grid* second;

    ResultWindow() {
        auto* layout = new QVBoxLayout(&window);
        grid = new Grid(&window);
        grid->setObjectName("grdconsulta");
        second = new Grid(&window);
        second->setObjectName("grdConsultaT");
        layout->addWidget(grid);
        layout->addWidget(second);
        for (Grid* g : {grid, second}) {
            g->setCols(4);
            g->setRows(5);
            // The letter gives the column and the digit the row, so row 2, column 1 holds "b2" and
            // a wrong cell shows at once.
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 4; ++c)
                    g->setTextMatrix(r, c, QChar(u'a' + c) + QString::number(r));
        }
    }
};

QString copied(Grid* grid) {
    common::CopyGridSelection(grid);
    return platform::clipboardText();
}

}  // namespace

// The width needed is that of the text with one blank on each side. A column already wider, such
// as 5000 for "12,50", keeps its width; sixty X's make it grow.
TEST(FitCell, WidensToTheTextNeverNarrowsAndSetsTheCell) {
    ResultWindow w;
    w.grid->setColWidth(1, 5000);
    common::FitFormCell(1, &w.window, 2, 1, align::RightCenter, "12,50");
    EXPECT_EQ(w.grid->colWidth(1), 5000);
    EXPECT_EQ(w.grid->row(), 2);
    EXPECT_EQ(w.grid->col(), 1);
    EXPECT_EQ(w.grid->cellAlignment(2, 1), align::RightCenter);
    EXPECT_EQ(w.grid->textMatrix(2, 1), "b2");  // the caller writes the text

    const QString longText(60, u'X');
    common::FitFormCell(1, &w.window, 3, 1, align::LeftCenter, longText);
    EXPECT_EQ(w.grid->colWidth(1), w.grid->textWidth(" " + longText + " "));

    common::FitFormCell(2, &w.window, 1, 3, align::CenterCenter, "Z");
    EXPECT_EQ(w.second->col(), 3);
    EXPECT_EQ(w.second->cellAlignment(1, 3), align::CenterCenter);
    // Fitting a cell in the second grid must not move the current cell of the first.
    EXPECT_EQ(w.grid->col(), 1);
}

TEST(FitCell, RefilledGridShowsOnlyTheColumnsThatGetText) {
    ResultWindow w;
    w.grid->setColWidth(3, 2000);
    // The argument is a count, not a last index: 3 hides columns 0, 1 and 2, and column 3 keeps
    // its 2000.
    common::ZeroColWidths(&w.window, 3);
    EXPECT_TRUE(w.grid->isColumnHidden(0));
    EXPECT_TRUE(w.grid->isColumnHidden(1));
    EXPECT_TRUE(w.grid->isColumnHidden(2));
    EXPECT_EQ(w.grid->colWidth(3), 2000);

    common::FitFormCell(1, &w.window, 1, 1, align::LeftCenter, "Descrição");
    EXPECT_FALSE(w.grid->isColumnHidden(1));
    EXPECT_EQ(w.grid->colWidth(1), w.grid->textWidth(" Descrição "));
    EXPECT_TRUE(w.grid->isColumnHidden(0));
    EXPECT_TRUE(w.grid->isColumnHidden(2));
}

TEST(FitCell, WorksOnTheActiveWindow) {
    ResultWindow background;
    ResultWindow w;
    w.window.show();
    w.window.activateWindow();
    // Activation is asynchronous; without the wait, the calls below that name no window could run
    // before this one is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    ASSERT_EQ(common::activeForm(), &w.window);

    common::ZeroColWidths(2);
    EXPECT_TRUE(w.grid->isColumnHidden(1));
    EXPECT_FALSE(background.grid->isColumnHidden(1));
    common::FitCellConsulta(4, 1, align::LeftCenter, "texto");
    EXPECT_EQ(w.grid->row(), 4);
    EXPECT_EQ(w.grid->colWidth(1), w.grid->textWidth(" texto "));
    common::FitCell(2, 3, 2, align::RightCenter, "1");
    EXPECT_EQ(w.second->row(), 3);
}

TEST(FitCell, AWindowWithoutTheGridFails) {
    QWidget bare;
    try {
        common::FitFormCell(1, &bare, 0, 0, align::LeftCenter, "x");
        FAIL() << "no failure";
    } catch (const platform::Failure& e) {
        // The same failure number as for a missing button.
        EXPECT_EQ(e.number(), common::ControlNotFound);
    }
}

// Each copied cell is followed by a tab, the last one too, and each row by a carriage return.
TEST(CopyGridSelection, RowsTopDownVisibleColumnsTabsAndCarriageReturns) {
    struct Case {
        const char* name;
        int row, col, rowSel, colSel;
        int fixedCols;
        int hiddenCol;  // -1: none
        QString expected;
    };
    // Rows are put in order whichever way the selection ran, but columns are not: from column 2 to
    // column 0 there is nothing to copy, and three rows give only "\r\r\r". With a fixed column,
    // copying starts at column 0 instead of the starting column and still stops at the ending one.
    const std::vector<Case> cases = {
        {"top down", 1, 1, 2, 2, 0, -1, "b1\tc1\t\rb2\tc2\t\r"},
        {"bottom to top", 2, 1, 1, 2, 0, -1, "b1\tc1\t\rb2\tc2\t\r"},
        {"one cell", 3, 0, 3, 0, 0, -1, "a3\t\r"},
        {"ends left of its start: only the row ends", 1, 2, 3, 0, 0, -1, "\r\r\r"},
        {"fixed first column copies from column 0", 1, 2, 2, 2, 1, -1,
         "a1\tb1\tc1\t\ra2\tb2\tc2\t\r"},
        {"hidden column skipped", 4, 0, 4, 3, 0, 2, "a4\tb4\td4\t\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultWindow w;
        w.grid->setFixedCols(c.fixedCols);
        if (c.hiddenCol >= 0) w.grid->setColWidth(c.hiddenCol, 0);
        // Row and column set where the selection starts; the two calls after them set where it
        // ends.
        w.grid->setRow(c.row);
        w.grid->setCol(c.col);
        w.grid->setRowSel(c.rowSel);
        w.grid->setColSel(c.colSel);
        // The first two cases expect the same text, so without this a copy that did nothing could
        // pass on what the previous case left.
        platform::setClipboardText("old");
        EXPECT_EQ(copied(w.grid), c.expected);
    }
}

TEST(CopyGridSelection, CopiesWhatTheUserSelectedWithTheMouse) {
    ResultWindow w;
    w.window.resize(500, 400);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    // Cell positions come from the laid-out view, so the window must be shown before they are
    // asked for.
    auto centre = [&](int r, int c) {
        return w.grid->visualRect(w.grid->model()->index(r, c)).center();
    };
    // From the lower right cell up and to the left.
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, centre(3, 2));
    // Shift extends the selection from the cell clicked first, which stays its start.
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(2, 1));
    // Column 2 is where the selection began, column 1 where it ended: nothing but the
    // row ends, as the grid has no fixed column.
    EXPECT_EQ(copied(w.grid), "\r\r");

    // The selection is unchanged, but copying now runs from column 0 to column 1, where it ended,
    // for rows 2 and 3.
    w.grid->setFixedCols(1);
    EXPECT_EQ(copied(w.grid), "a2\tb2\t\ra3\tb3\t\r");
}
