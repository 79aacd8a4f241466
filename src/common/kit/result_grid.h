#pragma once

#include <functional>

#include "common/kit/result_table.h"

class QWidget;

namespace platform {
class Grid;
}

namespace common {

// The buttons a shown result switches: on when it has rows, off otherwise.
struct ResultButtons {
    QWidget* print = nullptr;       // cmdImprimir
    QWidget* exportFile = nullptr;  // cmdGeraArq
    // What the grid's owner does once the grid is shown and before a box is raised
    // about the result (its frame grown to the grid, so that nothing is drawn squeezed
    // behind the box).
    std::function<void()> shown;
};

// Shows the result in the grid: hidden columns at width 0, the others fitted to their
// widest text (a blank on each side) or at their fixed width, the description column
// taking the room left, the fixed rows, the empty row ("Sem movimento") when there is
// no data, the first data cell current and the grid shown with the focus. A result
// cut short tells the user its kind's capacity message, one that left items out names
// them, both once the grid is shown and its owner has laid it out. Records the widths shown in
// the table, for the export.
void ShowResult(platform::Grid& grid, ResultTable& table, const ResultButtons& buttons = {});

// The width a cell's text asks of its column: its text without trailing blanks and a
// blank on each side.
int FittedWidth(const platform::Grid& grid, const QString& text);

}  // namespace common

namespace common {

// A window whose result the export window and the printout read: its result table and
// the grid that shows it.
class ResultSource {
  public:
    virtual ~ResultSource() = default;
    virtual const ResultTable& result() const = 0;
    virtual platform::Grid* resultGrid() const = 0;
    // The grid was sorted by the user: the result follows.
    virtual void resultSorted(int column, int order) = 0;
};

}  // namespace common
