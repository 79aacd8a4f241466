/*
 * Sizes, fills and re-marks the cells of a window's result grids. The fitting functions all end in
 * FitFormCell, the shorter ones supplying the active window or selector 1, and leave the cell
 * current for the caller's text. Columns only grow there, so ZeroColWidths must run before a
 * refill that should narrow them. Copying and re-marking take the grid itself.
 */
#include "common/kit/grid_cells.h"

#include <algorithm>
#include <cstdlib>

#include "common/kit/focus.h"
#include "platform/database_errors.h"
#include "platform/grid.h"
#include "platform/system.h"

namespace common {

platform::Grid* gridOf(QWidget* window, int selector) {
    const QString name =
        selector == 1 ? QStringLiteral("grdconsulta") : QStringLiteral("grdConsultaT");
    // A control of that name that is no platform::Grid casts to null and fails below as not found.
    auto* grid = qobject_cast<platform::Grid*>(requireControl(window, name));
    if (!grid)
        throw platform::Failure({ControlNotFound,
                                 QStringLiteral("Controle não encontrado: %1").arg(name),
                                 window->objectName(),
                                 {}});
    return grid;
}

void FitFormCell(int selector, QWidget* window, int row, int col, int alignment,
                 const QString& text) {
    platform::Grid* grid = gridOf(window, selector);
    const int width = grid->textWidth(u' ' + text + u' ');
    if (width > grid->colWidth(col)) grid->setColWidth(col, width);
    grid->setRow(row);
    grid->setCol(col);
    grid->setCellAlignment(row, col, alignment);
}

void FitCell(int selector, int row, int col, int alignment, const QString& text) {
    FitFormCell(selector, activeForm(), row, col, alignment, text);
}

void FitCellConsulta(int row, int col, int alignment, const QString& text) {
    FitCell(1, row, col, alignment, text);
}

void ZeroColWidths(QWidget* window, int n) {
    platform::Grid* grid = gridOf(window, 1);
    for (int c = 0; c < std::min(n, grid->cols()); ++c) grid->setColWidth(c, 0);
}

void ZeroColWidths(int n) { ZeroColWidths(activeForm(), n); }

void CopyGridSelection(platform::Grid* grid) {
    QString text;
    if (grid && grid->rows() > 0 && grid->cols() > 0) {
        // With fixed columns the selection's own start is ignored: col 3 to colSel 5 copies
        // columns 0 to 5.
        const int firstCol = grid->fixedCols() > 0 ? 0 : grid->col();
        const int lastCol = grid->colSel();
        for (int r = std::min(grid->row(), grid->rowSel());
             r <= std::max(grid->row(), grid->rowSel()); ++r) {
            for (int c = firstCol; c <= lastCol; ++c) {
                if (grid->colWidth(c) > 0) text += grid->textMatrix(r, c) + u'\t';
            }
            text += u'\r';
        }
    }
    platform::setClipboardText(text);
}

void MarkRowAgain(platform::Grid& grid, int row, int col, const QStringList& cells) {
    // The column count is compared first, which keeps cells[c] in range; the texts must then match
    // exactly.
    const auto holds = [&](int r) {
        if (grid.cols() != cells.size()) return false;
        for (int c = 0; c < grid.cols(); ++c)
            if (grid.textMatrix(r, c) != cells[c]) return false;
        return true;
    };
    if (row < grid.rows() && grid.row() == row && holds(row)) return;
    int found = -1;
    // The strict comparison keeps the upper row on a tie: for row 5, matches at 3 and 7 give 3,
    // while 3 and 6 give 6.
    for (int r = grid.fixedRows(); r < grid.rows(); ++r)
        if (holds(r) && (found < 0 || std::abs(r - row) < std::abs(found - row))) found = r;
    if (found < 0) return;
    grid.setRow(found);
    grid.setCol(col);
}

}  // namespace common
