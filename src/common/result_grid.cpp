#include "common/result_grid.h"

#include <QFont>
#include <QFontMetricsF>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/dialogs.h"
#include "platform/grid.h"

namespace common {

namespace {

QString rightTrimmed(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    return text.left(n);
}

// The width a text asks in the bold font it is shown in.
int boldFittedWidth(const platform::Grid& grid, const QString& text) {
    QFont bold = grid.font();
    bold.setBold(true);
    return static_cast<int>(
        std::ceil(QFontMetricsF(bold).horizontalAdvance(u' ' + rightTrimmed(text) + u' ') *
                  platform::TwipsPerPixel));
}

void writeRow(platform::Grid& grid, const ResultTable& table, int r, const ResultRow& row,
              std::vector<int>& widths) {
    for (int c = 0; c < table.cols(); ++c) {
        const QString text = c < row.cells.size() ? row.cells[c] : QString();
        const auto listed = [c](const std::vector<int>& cells) {
            return std::find(cells.begin(), cells.end(), c) != cells.end();
        };
        const bool boldCell = listed(row.boldCells);
        const bool bold = row.bold || boldCell;
        // A cell made bold on its own asks the width of its bold text.
        if (table.column(c).width == FitWidth)
            widths[c] = std::max(widths[c],
                                 boldCell ? boldFittedWidth(grid, text) : FittedWidth(grid, text));
        if (r > 0) grid.setCellAlignment(r, c, table.column(c).alignment);
        grid.setTextMatrix(r, c, text);
        if (bold) grid.setCellFontBold(r, c, true);
        if (row.foreColor.isValid() && (row.foreColorCells.empty() || listed(row.foreColorCells)))
            grid.setCellForeColor(r, c, row.foreColor);
        if (row.backColor.isValid()) grid.setCellBackColor(r, c, row.backColor);
    }
    if (row.hidden) grid.setRowHeightTwips(r, 0);
}

// The description column takes up what the grid has to spare (less a margin for the
// scroll bar) and, where the table says so, gives back what the others lack.
void fitDescription(const platform::Grid& grid, const ResultTable& table,
                    std::vector<int>& widths) {
    const auto d = std::find_if(table.columns().begin(), table.columns().end(),
                                [](const ResultColumn& c) { return c.description; });
    if (d == table.columns().end()) return;
    const int c = static_cast<int>(d - table.columns().begin());
    int total = 0;
    for (int w : widths) total += w;
    const int room = grid.gridWidth() - 400;
    if (total < room)
        widths[c] = room - (total - widths[c]);
    else if (table.descriptionShrinks() && total > room && widths[c] > total - room)
        widths[c] -= total - room;
}

}  // namespace

int FittedWidth(const platform::Grid& grid, const QString& text) {
    return grid.textWidth(u' ' + rightTrimmed(text) + u' ');
}

void ShowResult(platform::Grid& grid, ResultTable& table, const ResultButtons& buttons) {
    const bool empty = table.isEmpty();
    const int rows = table.rowCount() + (empty ? 1 : 0);
    grid.setUpdatesEnabled(false);
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setRows(1);
    grid.setCols(table.cols());
    grid.clear();
    grid.setRows(rows);
    for (int r = 0; r < rows; ++r) grid.setRowHeightTwips(r, -1);

    std::vector<int> widths(table.cols(), 0);
    for (int c = 0; c < table.cols(); ++c) {
        grid.setColAlignment(c, table.column(c).alignment);
        if (table.column(c).width != FitWidth) widths[c] = table.column(c).width;
    }
    for (int r = 0; r < table.rowCount(); ++r) writeRow(grid, table, r, table.row(r), widths);
    if (empty) {
        ResultRow none;
        const int at = table.emptyColumn();
        for (int c = 0; c < table.cols(); ++c)
            none.cells << (c == at ? table.emptyText() : QString());
        writeRow(grid, table, rows - 1, none, widths);
        if (table.cols() > at && widths[at] == HiddenWidth && !table.emptyText().isEmpty())
            widths[at] = FittedWidth(grid, table.emptyText());
    }
    fitDescription(grid, table, widths);
    for (int c = 0; c < table.cols(); ++c) grid.setColWidth(c, widths[c]);
    table.setShownWidths(widths);

    grid.setUpdatesEnabled(true);
    grid.setEnabled(true);
    grid.show();
    // Focused first: a grid taking the focus without a current cell of its own would
    // make the top left cell current.
    grid.setFocus();
    grid.setFixedRows(table.fixedRows());
    grid.setFixedCols(table.fixedCols());
    grid.setRow(std::min(table.fixedRows(), rows - 1));
    grid.setCol(0);

    for (QWidget* b : {buttons.print, buttons.exportFile})
        if (b) b->setEnabled(!empty);
    if (!table.complete()) platform::showMessage(table.capacityMessage());
}

}  // namespace common
