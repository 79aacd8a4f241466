// The user's mouse and keys on the grid: the clicks told, and a column's border in the
// heading rows dragged to widen or narrow the column.
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>

#include "platform/grid.h"

namespace platform {

void Grid::noteMouse(const QPoint& pos) {
    mouseRow_ = rowAt(pos.y());
    mouseCol_ = columnAt(pos.x());
}

// The heading rows hold the captions, as a header would: a column's right border
// there, within a few pixels, is a handle that widens or narrows the column.
int Grid::borderAt(const QPoint& pos) const {
    constexpr int Grip = 3;
    const int r = rowAt(pos.y());
    if (r < 0 || r >= fixedRows_) return -1;
    int found = -1;
    int nearest = Grip + 1;
    for (int c = 0; c < cols(); ++c) {
        if (isColumnHidden(c) || columnWidth(c) <= 0) continue;
        const int edge = columnViewportPosition(c) + columnWidth(c);
        const int distance = std::abs(pos.x() - edge);
        // The later of two borders at one place: the one the pointer reaches first
        // when it comes from the right is the one seen.
        if (distance <= Grip && distance <= nearest) {
            nearest = distance;
            found = c;
        }
    }
    return found;
}

void Grid::startResize(int c, const QPoint& pos) {
    resizing_ = c;
    resizeFromX_ = pos.x();
    resizeFromWidth_ = columnWidth(c);
    pressedOnGrid_ = false;
}

bool Grid::pressOnBorder(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    noteMouse(pos);
    if (event->button() != Qt::LeftButton) return false;
    const int c = borderAt(pos);
    if (c < 0) return false;
    startResize(c, pos);
    event->accept();
    return true;
}

bool Grid::pressOnHeading(QMouseEvent* event) {
    if (!fixedTakeNoCursor_) return false;
    const QPoint pos = event->position().toPoint();
    const int r = rowAt(pos.y());
    const int c = columnAt(pos.x());
    if (r < 0 || c < 0 || !isFixed(r, c)) return false;
    // The current cell stays where it was; the click is still told.
    pressedOnGrid_ = true;
    event->accept();
    return true;
}

void Grid::mousePressEvent(QMouseEvent* event) {
    if (pressOnBorder(event) || pressOnHeading(event)) return;
    pressedOnGrid_ = true;
    QTableView::mousePressEvent(event);
}

void Grid::mouseReleaseEvent(QMouseEvent* event) {
    noteMouse(event->position().toPoint());
    if (resizing_ >= 0) {
        const int c = resizing_;
        resizing_ = -1;
        if (borderAt(event->position().toPoint()) < 0) viewport()->unsetCursor();
        event->accept();
        emit columnResizedByUser(c);
        return;
    }
    QTableView::mouseReleaseEvent(event);
    if (!pressedOnGrid_) return;
    pressedOnGrid_ = false;
    emit mouseClicked();
    if (mouseRow_ >= 0 && mouseRow_ < fixedRows_) emit headerClicked(mouseCol_);
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a quick pair on a border drags it as the first did.
    if (pressOnBorder(event)) return;
    if (!pressOnHeading(event)) QTableView::mouseDoubleClickEvent(event);
    emit mouseDoubleClicked();
}

void Grid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    noteMouse(pos);
    if (resizing_ >= 0) {
        const int px = std::max(1, resizeFromWidth_ + pos.x() - resizeFromX_);
        if (px != columnWidth(resizing_)) setColWidth(resizing_, px * TwipsPerPixel);
        event->accept();
        return;
    }
    if (borderAt(pos) >= 0)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
    // A drag from a cell over the headings selects no heading.
    if (fixedTakeNoCursor_ && event->buttons() != Qt::NoButton) {
        const int r = rowAt(pos.y());
        const int c = columnAt(pos.x());
        if (r >= 0 && c >= 0 && isFixed(r, c)) return;
    }
    QTableView::mouseMoveEvent(event);
}

void Grid::keyPressEvent(QKeyEvent* event) {
    event->ignore();
    emit keyPressed(event);
    if (event->isAccepted()) return;
    if (event->matches(QKeySequence::SelectAll)) {
        // Every cell is highlighted around the cell the user is on, which stays the
        // current cell: read back as a block, the current cell would be the block's
        // corner opposite the cell the keyboard is on, a heading, and the keys typed
        // next would go nowhere (or, found as a cell's text, move the current cell).
        SyncGuard guard(this);
        QTableView::keyPressEvent(event);
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex Grid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if ((action != MoveNext && action != MovePrevious) || !currentIndex().isValid()) {
        const QModelIndex to = QTableView::moveCursor(action, modifiers);
        if (!fixedTakeNoCursor_ || !to.isValid() || !isFixed(to.row(), to.column())) return to;
        // Short of the headings: Left from the first cell after them stays there.
        const int r = std::max(to.row(), fixedRows_);
        const int c = std::max(to.column(), fixedCols_);
        if (r >= rows() || c >= cols()) return currentIndex();
        return model()->index(r, c);
    }
    // A grid that holds nothing below its headings (a browse of no record, a list that found
    // nothing) is one stop: Tab goes straight on to the next control.
    bool empty = true;
    for (int r = fixedRows_; empty && r < rows(); ++r)
        for (int c = 0; empty && c < cols(); ++c) empty = textMatrix(r, c).isEmpty();
    if (empty) return {};
    const int step = action == MoveNext ? 1 : -1;
    const int last = cols() - 1;
    int r = currentIndex().row();
    int v = horizontalHeader()->visualIndex(currentIndex().column());
    while (true) {
        v += step;
        if (v > last) {
            v = 0;
            ++r;
        } else if (v < 0) {
            v = last;
            --r;
        }
        if (r < 0 || r >= rows()) return {};
        if (r < fixedRows_ || isRowHidden(r)) continue;
        const int c = horizontalHeader()->logicalIndex(v);
        if (c < fixedCols_ || isColumnHidden(c) || columnWidth(c) == 0) continue;
        return model()->index(r, c);
    }
}

}  // namespace platform
