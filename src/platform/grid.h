#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <vector>

#include "platform/error_numbers.h"

class QKeyEvent;

namespace platform {

class GridModel;
class TextAdvances;

// Column widths, row heights and text widths of the grid are in twips, the unit the
// windows lay out in: 15 twips to a screen pixel.
constexpr int TwipsPerPixel = 15;

// Cell alignment codes as the windows give them.
namespace align {
constexpr int LeftTop = 0;
constexpr int LeftCenter = 1;
constexpr int LeftBottom = 2;
constexpr int CenterTop = 3;
constexpr int CenterCenter = 4;
constexpr int CenterBottom = 5;
constexpr int RightTop = 6;
constexpr int RightCenter = 7;
constexpr int RightBottom = 8;
constexpr int General = 9;  // text to the left, numbers to the right
}  // namespace align

// Sort orders of `Grid::sort`.
namespace sortorder {
constexpr int GenericAscending = 1;  // numbers (numerically) before texts
constexpr int GenericDescending = 2;
// Numerically, for the hidden raw keys: a plain number with a "." decimal point reads
// the same in every regional setting; other texts as regional numbers, else 0.
constexpr int NumericAscending = 3;
constexpr int NumericDescending = 4;
constexpr int StringNoCaseAscending = 5;
constexpr int StringNoCaseDescending = 6;
constexpr int StringAscending = 7;  // case-sensitive
constexpr int StringDescending = 8;
}  // namespace sortorder

// The order in which a sort puts the texts (sortorder::...): position i of the result
// holds the index of the text that goes there. Equal keys keep their order.
std::vector<int> SortPermutation(const QStringList& texts, int order);

// Cell merging modes; only rows marked with setMergeRow merge.
namespace merge {
constexpr int Never = 0;
constexpr int Free = 1;
constexpr int RestrictRows = 2;  // a row merges only inside the spans of the row above
constexpr int RestrictColumns = 3;
constexpr int RestrictAll = 4;
}  // namespace merge

// The result grid of the windows. Fixed rows and columns are ordinary rows and columns
// drawn as headings (grey) and left in place by sorting. The current cell (row, col)
// and the selection end (rowSel, colSel) are the grid's own; a user's mouse or
// keyboard selection updates them (Ctrl+A highlights every cell and leaves them where
// they were, so that what is typed next goes into the cell the user is on). A column
// of width 0 is hidden, and so is a row of height 0. The grid is read-only for the
// user. A new grid has 2 rows and 2 columns, the first row fixed and no fixed column.
// The cells are held by the grid's own model, a text and a shared format each.
class Grid : public QTableView {
    Q_OBJECT
  public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // Shape. Growing beyond capacity() cells throws Failure GridCapacityExceeded and
    // leaves the shape as it was.
    int rows() const;
    int cols() const;
    void setRows(int n);
    void setCols(int n);
    // Appends a row (or inserts it at `index`) whose cells are the tab-separated texts.
    void addItem(const QString& tabbedTexts, int index = -1);
    int fixedRows() const { return fixedRows_; }
    int fixedCols() const { return fixedCols_; }
    void setFixedRows(int n);
    void setFixedCols(int n);
    // The fixed rows and columns are headings only (a grid whose other cells take typed
    // values): neither the keys nor the mouse make one of their cells the current cell,
    // and the arrows, Home, End and the pages stop at the first cell below and right of
    // them.
    void setFixedCellsTakeNoCursor(bool on) { fixedTakeNoCursor_ = on; }
    int capacity() const { return capacity_; }
    void setCapacity(int cells) { capacity_ = cells; }
    // Empties every cell and its formatting; rows, columns and widths stay.
    void clear();

    // Cells. A row or column out of range throws Failure GridBadIndex.
    QString textMatrix(int r, int c) const;
    void setTextMatrix(int r, int c, const QString& text);
    // The text the cell draws: its whole text where its column has room for it, else
    // its start and an ellipsis ("-99.999.9…"). A text is never cut silently, and a
    // figure never loses its sign or leading digits (right-aligned, a cut text would
    // lose its start); the whole text is then the cell's tooltip.
    QString shownText(int r, int c) const;

    // A column of figures names the widest figure its cells hold (a stored column's
    // widest value, with its sign), for the widths it is fitted to and the checks that
    // hold it; "" for any other column.
    void setColFigure(int c, const QString& widest);
    QString colFigure(int c) const { return colFigures_.value(c); }

    // Current cell and selection end. Setting row or col also moves the selection end.
    int row() const { return row_; }
    int col() const { return col_; }
    int rowSel() const { return rowSel_; }
    int colSel() const { return colSel_; }
    void setRow(int r);
    void setCol(int c);
    void setRowSel(int r);
    void setColSel(int c);

    // Sizes in twips.
    int colWidth(int c) const;
    void setColWidth(int c, int twips);
    int rowHeightTwips(int r) const;
    void setRowHeightTwips(int r, int twips);
    int gridWidth() const { return width() * TwipsPerPixel; }
    // Width and height of a text in the grid's font.
    int textWidth(const QString& text) const;
    // The same text in the grid's font made bold.
    int boldTextWidth(const QString& text) const;
    int textHeight() const;

    // Alignment codes (align::...). A cell without its own alignment follows its
    // column's, and a column's is General until set.
    int colAlignment(int c) const;
    void setColAlignment(int c, int code);
    int cellAlignment(int r, int c) const;
    void setCellAlignment(int r, int c, int code);

    // Per-cell formatting.
    QColor cellForeColor(int r, int c) const;
    void setCellForeColor(int r, int c, const QColor& color);
    QColor cellBackColor(int r, int c) const;
    void setCellBackColor(int r, int c, const QColor& color);
    bool cellFontBold(int r, int c) const;
    void setCellFontBold(int r, int c, bool bold);
    bool cellFontUnderline(int r, int c) const;
    void setCellFontUnderline(int r, int c, bool underline);

    // A cell written whole, as setTextMatrix and the per-cell setters would leave it,
    // for filling many cells of a cleared grid: its formatting goes in with its text
    // instead of cell by cell, and the view is not told of it (the filler tells it of
    // all the cells at once). Merged rows are not refreshed.
    struct CellFormat {
        int alignment = -1;  // align::...; -1: the column's
        bool bold = false;
        bool underline = false;
        QColor foreColor;  // invalid: none of its own
        QColor backColor;
    };
    void fillCell(int r, int c, const QString& text, const CellFormat& format);

    // "<Código|^Cadastro|>Valor": captions of row 0, column alignments ("<" left,
    // "^" centred, ">" right) and widths that fit the captions; adds columns as needed.
    void setFormatString(const QString& format);
    QString formatString() const { return formatString_; }

    // Sorts the rows below the fixed rows by column c (sortorder::...); equal keys keep
    // their order.
    void sort(int c, int order);

    // Adjacent cells of equal text in a mergeable row are shown as one.
    void setMergeCells(int mode);
    int mergeCells() const { return mergeMode_; }
    void setMergeRow(int r, bool on);
    bool mergeRow(int r) const { return mergeRows_.contains(r); }

    // The cell under the mouse at its last event over the grid; -1 outside the cells.
    int mouseRow() const { return mouseRow_; }
    int mouseCol() const { return mouseCol_; }

  signals:
    void mouseClicked();
    void mouseDoubleClicked();
    // A click released on a fixed row, with the column under the mouse.
    void headerClicked(int col);
    // The user dragged the border of column col on a fixed row to a new width.
    void columnResizedByUser(int col);
    // A slot that handles the key accepts the event; the grid then ignores it.
    void keyPressed(QKeyEvent* event);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab go from cell to cell below the fixed rows and right of the fixed
    // columns, the hidden ones passed over, and past the last cell (before the first) on
    // to the window's next (previous) control, never round the grid again: the grid is no
    // trap for the keyboard. A grid with no text below its fixed rows is one stop.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // A cell its column cuts shows its whole text as a tooltip.
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    friend class GridDelegate;
    friend class GridModel;

    // The text a cell `width` pixels wide draws in `font` (see shownText).
    QString fittedText(const QString& text, const QFont& font, int width) const;
    // The pixels a cell leaves its text: the style's margin on each side.
    int textMargin() const;

    void checkCell(int r, int c) const;
    template <typename Change>
    void reformat(int r, int c, Change change);
    void checkShape(int rows, int cols) const;
    void noteMouse(const QPoint& pos);
    void scheduleSelectionPush();
    void pushSelection();
    void pullSelection();
    void clampCurrent();
    void refreshMerges();
    bool isFixed(int r, int c) const { return r < fixedRows_ || c < fixedCols_; }
    // The column whose right border on a fixed row lies under the point; -1 if none.
    int borderAt(const QPoint& pos) const;
    void startResize(int c, const QPoint& pos);
    // A left press on a column border starts its drag (true: the press is taken).
    bool pressOnBorder(QMouseEvent* event);

    GridModel* cells_;
    // The text widths of the grid's font (kept with the font they were made for).
    mutable TextAdvances* advances_ = nullptr;
    mutable QFont advancesFont_;
    int capacity_ = 350000;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int row_ = 0, col_ = 0, rowSel_ = 0, colSel_ = 0;
    int mouseRow_ = -1, mouseCol_ = -1;
    int mergeMode_ = merge::Never;
    QSet<int> mergeRows_;
    std::vector<int> colWidths_;      // twips; -1: the view's default width
    std::vector<int> colAlignments_;  // align codes
    QHash<int, QString> colFigures_;  // the widest figure of a column of figures
    QString formatString_;
    bool pushPending_ = false;
    int syncing_ = 0;  // the grid itself is changing the view's selection or shape
    struct SyncGuard {
        explicit SyncGuard(Grid* g) : grid(g) { ++grid->syncing_; }
        ~SyncGuard() { --grid->syncing_; }
        Grid* grid;
    };
    bool pressedOnGrid_ = false;
    bool fixedTakeNoCursor_ = false;
    // A press on a fixed cell that takes no cursor: the view does not see it.
    bool pressOnHeading(QMouseEvent* event);
    // A column border being dragged: the column, where the drag began and its width
    // then, in pixels.
    int resizing_ = -1;
    int resizeFromX_ = 0;
    int resizeFromWidth_ = 0;
};

}  // namespace platform
