#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {
class Grid;
}

namespace common {

// The grid a selector names on a window: 1 is grdconsulta, any other number
// grdConsultaT. Throws platform::Failure ControlNotFound when the window lacks it.
platform::Grid* gridOf(QWidget* window, int selector);

// Prepares a cell before the caller writes its text: widens the column to the text
// with a blank on each side (never narrows it; a hidden column shows again), makes the
// cell current and gives it the alignment code.
void FitFormCell(int selector, QWidget* window, int row, int col, int alignment,
                 const QString& text);
// The same on the active window.
void FitCell(int selector, int row, int col, int alignment, const QString& text);
// FitCell on grdconsulta of the active window.
void FitCellConsulta(int row, int col, int alignment, const QString& text);

// Hides columns 0 to n - 1 of grdconsulta, so that FitCell widens them afresh.
void ZeroColWidths(QWidget* window, int n);
void ZeroColWidths(int n);

// Puts the grid's selection on the clipboard: rows top down, each cell of a visible
// column followed by a tab, each row by a carriage return. A grid with fixed columns
// is copied from column 0.
void CopyGridSelection(platform::Grid* grid);

// The row of `grid` that held `cells` (at `row`, before the grid was filled again) the
// current one again, at column `col`: the nearest row that holds them now; nothing where
// none does.
void MarkRowAgain(platform::Grid& grid, int row, int col, const QStringList& cells);

}  // namespace common
