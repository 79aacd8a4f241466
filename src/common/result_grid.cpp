#include "common/result_grid.h"

#include <QHash>
#include <QWidget>
#include <algorithm>

#include "platform/dialogs.h"
#include "platform/grid.h"

namespace common {

namespace {

QString rightTrimmed(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    return text.left(n);
}

// The width a cell's text asks, measured once per distinct text of a result: a
// result of many rows repeats most of its texts (blanks, codes, captions).
class CellWidths {
  public:
    explicit CellWidths(const platform::Grid& grid) : grid_(grid) {}
    int operator()(const QString& text) {
        const auto hit = known_.constFind(text);
        if (hit != known_.constEnd()) return *hit;
        const int w = FittedWidth(grid_, text);
        known_.insert(text, w);
        return w;
    }
    // What a bold text asks more than the grid's font measures: the room of "999".
    int boldRoom() {
        if (boldRoom_ < 0) boldRoom_ = grid_.textWidth(QStringLiteral("999"));
        return boldRoom_;
    }

  private:
    const platform::Grid& grid_;
    QHash<QString, int> known_;
    int boldRoom_ = -1;
};

void writeRow(platform::Grid& grid, const ResultTable& table, int r, const ResultRow& row,
              std::vector<int>& widths, CellWidths& fitted) {
    for (int c = 0; c < table.cols(); ++c) {
        const QString text = c < row.cells.size() ? row.cells[c] : QString();
        const CellStyle* own = row.styleOf(c);
        if (table.column(c).width == FitWidth) {
            // A bold cell of its own (a total) is wider than the grid's font measures
            // it: the room of "999" more, unless the cell names the text to fit.
            int extra = 0;
            if (own && own->bold && !own->fitText && !text.trimmed().isEmpty())
                extra = fitted.boldRoom();
            widths[c] =
                std::max(widths[c], fitted(own && own->fitText ? *own->fitText : text) + extra);
        }
        // The cells take their column's alignment (set for the whole column).
        grid.setTextMatrix(r, c, text);
        if (row.bold || (own && own->bold)) grid.setCellFontBold(r, c, true);
        const QColor fore = own && own->foreColor.isValid() ? own->foreColor : row.foreColor;
        const QColor back = own && own->backColor.isValid() ? own->backColor : row.backColor;
        if (fore.isValid()) grid.setCellForeColor(r, c, fore);
        if (back.isValid()) grid.setCellBackColor(r, c, back);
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
    CellWidths fitted(grid);
    for (int r = 0; r < table.rowCount(); ++r)
        writeRow(grid, table, r, table.row(r), widths, fitted);
    if (empty) {
        ResultRow none;
        const int at = table.emptyColumn();
        for (int c = 0; c < table.cols(); ++c)
            none.cells << (c == at ? table.emptyText() : QString());
        writeRow(grid, table, rows - 1, none, widths, fitted);
        if (table.cols() > at && widths[at] == HiddenWidth && !table.emptyText().isEmpty())
            widths[at] = FittedWidth(grid, table.emptyText());
    }
    for (const std::vector<int>& group : table.equalWidths()) {
        int widest = 0;
        for (int c : group)
            if (c < table.cols()) widest = std::max(widest, widths[c]);
        for (int c : group)
            if (c < table.cols() && widths[c] != HiddenWidth) widths[c] = widest;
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
    if (!table.mergedRows().empty()) {
        grid.setMergeCells(platform::merge::RestrictAll);
        for (int r = 0; r < rows; ++r) grid.setMergeRow(r, false);
        for (int r : table.mergedRows()) grid.setMergeRow(r, true);
    } else if (grid.mergeCells() != platform::merge::Never) {
        grid.setMergeCells(platform::merge::Never);
    }
    grid.setRow(std::min(table.fixedRows(), rows - 1));
    grid.setCol(0);

    for (QWidget* b : {buttons.print, buttons.exportFile})
        if (b) b->setEnabled(!empty);
    if (!table.complete()) platform::showMessage(table.capacityMessage());
}

}  // namespace common
