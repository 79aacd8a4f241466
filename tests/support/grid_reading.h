#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <cmath>
#include <string>

#include "platform/grid.h"

namespace testsupport {

// The tooltip the grid shows with the mouse on the visible part of a cell; empty when
// none.
inline QString CellTip(platform::Grid& grid, int row, int col) {
    QToolTip::hideText();
    (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
    const QRect cell =
        grid.visualRect(grid.model()->index(row, col)).intersected(grid.viewport()->rect());
    if (cell.isEmpty()) return {};
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid.viewport(), &help);
    QTest::qWait(20);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return tip;
}

// The pixels a cell needs to show its text whole: the text (without its trailing
// blanks) in the cell's font and the style's margin on each side.
inline int CellNeeds(const platform::Grid& grid, int row, int col) {
    QString text = grid.textMatrix(row, col);
    while (text.endsWith(u' ')) text.chop(1);
    const QVariant own = grid.model()->index(row, col).data(Qt::FontRole);
    const QFont font = own.isValid() ? qvariant_cast<QFont>(own) : grid.font();
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 2 * margin +
           1;
}

// The mouse on a cut cell shows its whole text; its column's border on the heading row
// (row 0) dragged to the right widens the column to `need` pixels at least.
inline ::testing::AssertionResult widenCutCell(platform::Grid& grid, int row, int col, int need) {
    const QString text = grid.textMatrix(row, col);
    QScrollBar* bar = grid.horizontalScrollBar();
    const auto border = [&] {
        return grid.columnViewportPosition(col) + grid.columnWidth(col) - 1;
    };
    grid.scrollTo(grid.model()->index(row, col));
    QCoreApplication::processEvents();
    if (const QString tip = CellTip(grid, row, col); tip != text)
        return ::testing::AssertionFailure() << "the cut cell's tooltip is \"" << tip.toStdString()
                                             << "\", not \"" << text.toStdString() << "\"";

    // The column's border in view, then dragged on the heading row.
    if (border() >= grid.viewport()->width()) {
        bar->setValue(bar->value() + border() - grid.viewport()->width() + 10);
        QCoreApplication::processEvents();
    }
    const int y = grid.visualRect(grid.model()->index(0, col)).center().y();
    const int from = border();
    const int to = from + need - grid.columnWidth(col) + 4;
    QTest::mouseMove(grid.viewport(), QPoint(from, y));
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, QPoint(from, y));
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(grid.viewport(), QPoint(from + (to - from) * step / 4, y));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, QPoint(to, y));
    QCoreApplication::processEvents();
    if (grid.columnWidth(col) < need)
        return ::testing::AssertionFailure() << "the dragged border left the column "
                                             << grid.columnWidth(col) << " px for " << need;

    return ::testing::AssertionSuccess();
}

// A cell read whole as a user reads it. One its column cuts (which `mustBeCut`
// requires): the mouse on it shows its whole text, and the border of its column on the
// heading row (row 0) dragged to the right widens the column to the text. Then the grid
// scrolls sideways until the column's end is in view, and the cell shows whole (no
// tooltip is needed).
inline ::testing::AssertionResult ReadsCellWhole(platform::Grid& grid, int row, int col,
                                                 bool mustBeCut = true) {
    // What the result's showing left to the event loop (the current cell brought into
    // view) is done before the user reaches for the grid.
    QTest::qWait(50);
    const QString text = grid.textMatrix(row, col);
    const int need = CellNeeds(grid, row, col);
    QScrollBar* bar = grid.horizontalScrollBar();
    const auto border = [&] {
        return grid.columnViewportPosition(col) + grid.columnWidth(col) - 1;
    };
    if (grid.columnWidth(col) >= need) {
        if (mustBeCut)
            return ::testing::AssertionFailure()
                   << "\"" << text.toStdString() << "\" is not cut: " << grid.columnWidth(col)
                   << " px for " << need;
    } else {
        if (auto cut = widenCutCell(grid, row, col, need); !cut) return cut;
    }
    // Scrolled sideways to the column's end.
    const int past = border() - grid.viewport()->width() + 1;
    if (past > 0) {
        (void)QTest::qWaitFor([bar] { return bar->isVisible(); }, 2000);
        if (bar->maximum() <= bar->value() || !bar->isVisible())
            return ::testing::AssertionFailure() << "the grid does not scroll sideways";
        bar->setValue(bar->value() + past);
        QCoreApplication::processEvents();
    }
    const QRect cell = grid.visualRect(grid.model()->index(row, col));
    if (cell.left() < 0 || cell.right() >= grid.viewport()->width())
        return ::testing::AssertionFailure()
               << "the cell lies at " << cell.left() << " to " << cell.right() << " in a view "
               << grid.viewport()->width() << " wide (scrolled " << bar->value() << " of "
               << bar->maximum() << ", " << past << " past)";
    if (const QString tip = CellTip(grid, row, col); !tip.isEmpty())
        return ::testing::AssertionFailure()
               << "the cell read whole still shows a tooltip: " << tip.toStdString();
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
