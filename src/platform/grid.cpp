/*
 * Implements a table widget whose cells the program fills and formats by row and column number.
 * The model stores the cells sparsely, each with a text and an index into a shared table of
 * formats, and the delegate turns them into what is drawn. The grid keeps its own current cell and
 * selection: the program's moves reach the view later, in one push, while the user's moves are
 * pulled back at once. Changes of shape run under a guard, so that the view's own reactions are
 * not taken for the user's. Merged spans are derived from the texts and rebuilt from scratch.
 */
#include "platform/grid.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "platform/database.h"

namespace platform {

namespace {

// A cell without an alignment code of its own.
constexpr int NoAlignment = std::numeric_limits<int>::min();
const QColor FixedBackColor(0xD4, 0xD0, 0xC8);

[[noreturn]] void failGrid(int number, const QString& description) {
    throw Failure({number, description, QStringLiteral("Grid"), {}});
}

// A cell's text read as a number: the regional format first, then the plain one
// (raw keys are written with a point or no separator at all).
std::optional<double> numberOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    // With a regional format that uses a decimal comma, "1,5" is read here as one and a half. The
    // plain format is tried only when this one refuses the text, so a text valid in both takes its
    // regional meaning.
    double v = QLocale().toDouble(t, &ok);
    if (!ok) v = QLocale::c().toDouble(t, &ok);
    if (!ok) return std::nullopt;
    return v;
}

// A raw sort key read as a number: a plain number (a sign, digits and at most one "."
// as decimal point, no thousands separators) is read the same in every regional
// setting, so "1.500" is one and a half whether the screens show "1.500" for a
// thousand and a half or not; any other text as a cell's text.
std::optional<double> keyNumberOf(const QString& text) {
    // Accepts "-3", "5." and ".5"; "1,5" and "1.2.3" do not match and go to numberOf. Being
    // static, the pattern is built once and not again for every key of a sort.
    static const QRegularExpression plain(
        QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)\\s*$"));
    if (!plain.match(text).hasMatch()) return numberOf(text);
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    // A run of digits too large for a double matches the pattern and still fails to convert; it
    // then counts as no number.
    if (!ok) return std::nullopt;
    return v;
}

Qt::Alignment qtAlignment(int code, const QString& text) {
    switch (code) {
        case align::LeftTop:
            return Qt::AlignLeft | Qt::AlignTop;
        case align::LeftCenter:
            return Qt::AlignLeft | Qt::AlignVCenter;
        case align::LeftBottom:
            return Qt::AlignLeft | Qt::AlignBottom;
        case align::CenterTop:
            return Qt::AlignHCenter | Qt::AlignTop;
        case align::CenterCenter:
            return Qt::AlignCenter;
        case align::CenterBottom:
            return Qt::AlignHCenter | Qt::AlignBottom;
        case align::RightTop:
            return Qt::AlignRight | Qt::AlignTop;
        case align::RightCenter:
            return Qt::AlignRight | Qt::AlignVCenter;
        case align::RightBottom:
            return Qt::AlignRight | Qt::AlignBottom;
        default:
            // Any code without a case of its own lands here: the text decides, numbers to the
            // right and everything else to the left, so "12" and "12 m" in one column stand on
            // opposite sides.
            return (numberOf(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

// What a row is sorted by. The number is empty when the text cannot be read as one, which the
// comparison must tell apart from zero.
struct SortKey {
    std::optional<double> number;
    QString text;
};

}  // namespace

// One cell: its text and its format, an index into the grid's table of formats
// (0: none of its own).
struct GridCell {
    QString text;
    int format = 0;
};

// A cell's formatting; a grid holds each distinct one once, its cells refer to it.
struct GridFormat {
    int alignment = NoAlignment;
    bool bold = false;
    bool underline = false;
    QColor foreColor;  // invalid: none of its own
    QColor backColor;
    bool operator==(const GridFormat& o) const {
        return alignment == o.alignment && bold == o.bold && underline == o.underline &&
               foreColor == o.foreColor && backColor == o.backColor;
    }
};

// The cells of a grid: per row the cells written so far (a row never written holds
// none), each a text and a shared format.
class GridModel : public QAbstractTableModel {
  public:
    explicit GridModel(Grid* grid) : QAbstractTableModel(grid), grid_(grid) {
        // Entry 0 is the unformatted cell. It has to exist before any lookup, since a new GridCell
        // refers to it and the table is indexed without a check.
        formats_.emplace_back();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : cols_;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const GridCell* cell = cellIfAny(index.row(), index.column());
        if (!cell) return {};
        const GridFormat& f = formats_[cell->format];
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                // A null text means that no text was set, and the view gets no value; an empty
                // text that is not null is still handed over as a value.
                return cell->text.isNull() ? QVariant() : QVariant(cell->text);
            case Qt::FontRole:
                if (f.bold || f.underline) return fontOf(f.bold, f.underline);
                return {};
            case Qt::ForegroundRole:
                if (f.foreColor.isValid()) return QBrush(f.foreColor);
                return {};
            case Qt::BackgroundRole:
                if (f.backColor.isValid()) return QBrush(f.backColor);
                return {};
            default:
                return {};
        }
    }

    // Returns nullptr for a column past the cells the row holds, which is how an unwritten cell
    // looks. The row itself is not checked: callers must pass one that exists.
    const GridCell* cellIfAny(int r, int c) const {
        const std::vector<GridCell>& row = rows_[static_cast<size_t>(r)];
        return c < static_cast<int>(row.size()) ? &row[static_cast<size_t>(c)] : nullptr;
    }
    // Whether the cell holds a text or a format.
    bool written(int r, int c) const {
        const GridCell* cell = cellIfAny(r, c);
        return cell && (!cell->text.isNull() || cell->format != 0);
    }
    // Makes room on the first write to a row, for all columns at once. A row filled when the grid
    // had 3 columns still holds 3 cells after it grows to 5, and is extended here when column 3 or
    // 4 is written. The reference is good only until the row is resized or the rows move.
    GridCell& cellToWrite(int r, int c) {
        std::vector<GridCell>& row = rows_[static_cast<size_t>(r)];
        if (static_cast<int>(row.size()) <= c) row.resize(static_cast<size_t>(cols_));
        return row[static_cast<size_t>(c)];
    }
    // The reference points into formats_, which intern may reallocate. Code that changes a format
    // therefore copies it first, as fillCell and reformat do.
    const GridFormat& formatOf(int r, int c) const {
        const GridCell* cell = cellIfAny(r, c);
        return formats_[cell ? static_cast<size_t>(cell->format) : 0];
    }
    // The index of a format in the table, added when new.
    int intern(const GridFormat& f) {
        // The default format maps to 0 without entering the hash index, so a cell stripped of its
        // formatting counts as having none again in written().
        if (f == formats_.front()) return 0;
        const size_t h = qHashMulti(0, f.alignment, f.bold, f.underline, f.foreColor.isValid(),
                                    f.foreColor.rgba(), f.backColor.isValid(), f.backColor.rgba());
        // Different formats may share a hash, so each candidate is compared in full. Entries that
        // no cell refers to any longer stay until clearCells, which keeps the indices held by
        // other cells valid.
        const auto [from, to] = formatIndex_.equal_range(h);
        for (auto it = from; it != to; ++it)
            if (formats_[static_cast<size_t>(it->second)] == f) return it->second;
        const int i = static_cast<int>(formats_.size());
        formats_.push_back(f);
        formatIndex_.emplace(h, i);
        return i;
    }
    // With signals blocked no index is built, which makes a long fill cheaper; whoever blocks them
    // has to refresh the view afterwards.
    void changed(int r, int c) {
        if (signalsBlocked()) return;
        const QModelIndex i = index(r, c);
        emit dataChanged(i, i);
    }

    void setRowCount(int n) {
        const int old = rowCount();
        if (n > old) {
            // The last row is inclusive: growing from 2 to 5 rows announces rows 2 to 4. The
            // change must lie between the begin and end calls, or the view's idea of the shape
            // parts from the model's.
            beginInsertRows({}, old, n - 1);
            rows_.resize(static_cast<size_t>(n));
            endInsertRows();
        } else if (n < old) {
            beginRemoveRows({}, n, old - 1);
            rows_.resize(static_cast<size_t>(n));
            endRemoveRows();
        }
    }
    void insertRowAt(int r) {
        beginInsertRows({}, r, r);
        rows_.insert(rows_.begin() + r, std::vector<GridCell>());
        endInsertRows();
    }
    void setColumnCount(int n) {
        const int old = cols_;
        if (n > old) {
            beginInsertColumns({}, old, n - 1);
            // Growing leaves the stored rows short; cellToWrite extends them when needed.
            cols_ = n;
            endInsertColumns();
        } else if (n < old) {
            beginRemoveColumns({}, n, old - 1);
            cols_ = n;
            // Cells beyond the new edge are really dropped, so their old texts do not come back
            // when the grid is widened again.
            for (std::vector<GridCell>& row : rows_)
                if (static_cast<int>(row.size()) > n) row.resize(static_cast<size_t>(n));
            endRemoveColumns();
        }
    }
    // Every cell empty and unformatted; the shape stays.
    void clearCells() {
        beginResetModel();
        // Swapping with an empty vector gives the memory back, which clear() on the row would not
        // do.
        for (std::vector<GridCell>& row : rows_) std::vector<GridCell>().swap(row);
        // Table and index are emptied together: a position left in formatIndex_ would point past
        // the end of formats_. Entry 0 stays for the cells written next.
        formats_.resize(1);
        formatIndex_.clear();
        endResetModel();
    }
    // Row first + i takes the cells of row first + perm[i]; the view is not told.
    void permuteRows(int first, const std::vector<int>& perm) {
        // Rows go through a second vector so that none is overwritten before it has been moved.
        // With first 1 and perm {2, 0, 1}, row 1 takes old row 3, row 2 old row 1 and row 3 old
        // row 2. Each number must occur once in perm, or a row would be moved from twice.
        std::vector<std::vector<GridCell>> moved(perm.size());
        for (size_t i = 0; i < perm.size(); ++i)
            moved[i] = std::move(rows_[static_cast<size_t>(first + perm[i])]);
        for (size_t i = 0; i < perm.size(); ++i)
            rows_[static_cast<size_t>(first) + i] = std::move(moved[i]);
    }
    void fontChanged() { fontsMade_ = false; }

  private:
    // The grid's font, bold or underlined as a cell asks.
    QFont fontOf(bool bold, bool underline) const {
        if (!fontsMade_) {
            // Slot 0 is bold only, slot 1 underlined only and slot 2 both, the order the selection
            // below relies on. They are built on first use and kept until fontChanged, so that
            // painting does not derive a font for each cell.
            for (int i = 0; i < 3; ++i) {
                fonts_[i] = grid_->font();
                fonts_[i].setBold(i != 1);
                fonts_[i].setUnderline(i != 0);
            }
            fontsMade_ = true;
        }
        return fonts_[bold && underline ? 2 : bold ? 0 : 1];
    }

    Grid* grid_;
    std::vector<std::vector<GridCell>> rows_;
    int cols_ = 0;
    std::vector<GridFormat> formats_;                   // [0]: no format of its own
    std::unordered_multimap<size_t, int> formatIndex_;  // hash of a format -> its index
    mutable QFont fonts_[3];                            // bold, underlined, both
    mutable bool fontsMade_ = false;
};

// Draws the cells with their alignment codes and the fixed rows and columns in grey.
class GridDelegate : public QStyledItemDelegate {
  public:
    explicit GridDelegate(Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Settled before fittedText replaces the text, because general alignment judges the whole
        // text as a number.
        option->displayAlignment =
            qtAlignment(grid_->cellAlignment(index.row(), index.column()), option->text);
        option->text = grid_->fittedText(option->text, option->font, option->rect.width());
        // The grey of fixed cells gives way to a background the cell has of its own.
        if (grid_->isFixed(index.row(), index.column()) &&
            !index.data(Qt::BackgroundRole).isValid())
            option->backgroundBrush = FixedBackColor;
    }

  private:
    Grid* grid_;
};

Grid::Grid(QWidget* parent) : QTableView(parent), cells_(new GridModel(this)) {
    setModel(cells_);
    setItemDelegate(new GridDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    // Font height rounded up plus 2 pixels, and no less than 16: a height of 15.3 gives 18, while
    // a height of 11 would give 13 and is raised to 16.
    verticalHeader()->setDefaultSectionSize(
        std::max(16, static_cast<int>(std::ceil(QFontMetricsF(font()).height())) + 2));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    // A column wider than the view (one the user widened to read it) scrolls into
    // view bit by bit, to its end, instead of column by column.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The pointer over a column border of the heading rows says it can be dragged.
    viewport()->setMouseTracking(true);
    // A new grid has a heading row and one data row of two columns.
    cells_->setColumnCount(2);
    cells_->setRowCount(2);
    // A width of -1 stands for the default one, so that colWidth can tell it from a width that was
    // set.
    colWidths_.assign(2, -1);
    colAlignments_.assign(2, align::General);
    fixedRows_ = 1;
    // Connected after setModel, which creates the selection model used here; another setModel
    // would replace it and leave these connections on the old one. While syncing_ is set the
    // change comes from the grid itself, and pulling it back would overwrite the position being
    // pushed.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!syncing_) pullSelection();
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!syncing_) pullSelection();
    });
}

Grid::~Grid() = default;

// ---- shape ----------------------------------------------------------------------

int Grid::rows() const { return cells_->rowCount(); }

int Grid::cols() const { return cells_->columnCount(); }

void Grid::checkShape(int rows, int cols) const {
    if (rows < 0 || cols < 0) failGrid(GridBadIndex, QStringLiteral("Valor inválido para a grade"));
    // Multiplied in 64 bits: 100000 rows of 50000 columns make 5000000000 cells, more than an int
    // holds. The check comes before any change, so a refused size leaves the grid and its rows as
    // they were.
    if (static_cast<qint64>(rows) * cols > capacity_)
        failGrid(GridCapacityExceeded, QStringLiteral("Memória insuficiente"));
}

void Grid::setRows(int n) {
    checkShape(n, cols());
    {
        // Removing rows can make the view choose another current cell. The guard covers only the
        // model's change; clampCurrent then settles the position from the grid's own numbers.
        SyncGuard guard(this);
        cells_->setRowCount(n);
    }
    fixedRows_ = std::min(fixedRows_, n);
    clampCurrent();
    if (mergeMode_ != merge::Never && !mergeRows_.isEmpty()) refreshMerges();
}

void Grid::setCols(int n) {
    checkShape(rows(), n);
    {
        SyncGuard guard(this);
        cells_->setColumnCount(n);
    }
    colWidths_.resize(n, -1);
    colAlignments_.resize(n, align::General);
    // Figures belong to column numbers, so those of removed columns go too. Otherwise a column
    // added later under the same number would inherit one.
    for (auto it = colFigures_.begin(); it != colFigures_.end();)
        it = it.key() >= n ? colFigures_.erase(it) : std::next(it);
    fixedCols_ = std::min(fixedCols_, n);
    clampCurrent();
    if (mergeMode_ != merge::Never && !mergeRows_.isEmpty()) refreshMerges();
}

// Adds one row, before the given index or at the end when the index is negative or past the last
// row. The texts are split at tabs: "A", an empty part and "B" fill columns 0 and 2 and leave
// column 1 unwritten. Parts beyond the last column are ignored.
void Grid::addItem(const QString& tabbedTexts, int index) {
    const int n = rows();
    checkShape(n + 1, cols());
    int r = n;
    {
        SyncGuard guard(this);
        if (index < 0 || index >= n) {
            cells_->setRowCount(n + 1);
        } else {
            cells_->insertRowAt(index);
            r = index;
        }
    }
    const QStringList parts = tabbedTexts.split(u'\t');
    for (int c = 0; c < std::min<int>(parts.size(), cols()); ++c)
        if (!parts[c].isEmpty()) setTextMatrix(r, c, parts[c]);
    scheduleSelectionPush();
}

void Grid::setFixedRows(int n) {
    // Clamped, since sort starts at this row and takes the rest as data.
    fixedRows_ = std::clamp(n, 0, rows());
    viewport()->update();
}

void Grid::setFixedCols(int n) {
    fixedCols_ = std::clamp(n, 0, cols());
    viewport()->update();
}

void Grid::clear() {
    {
        SyncGuard guard(this);
        cells_->clearCells();
    }
    // The spans were built from texts that are now gone. The model's reset also drops the view's
    // selection, so the grid's own is scheduled to be put back.
    refreshMerges();
    scheduleSelectionPush();
}

// ---- cells ----------------------------------------------------------------------

void Grid::checkCell(int r, int c) const {
    if (r < 0 || r >= rows() || c < 0 || c >= cols())
        failGrid(GridBadIndex,
                 QStringLiteral("Índice fora do intervalo da grade (%1, %2)").arg(r).arg(c));
}

QString Grid::textMatrix(int r, int c) const {
    checkCell(r, c);
    const GridCell* cell = cells_->cellIfAny(r, c);
    return cell ? cell->text : QString();
}

void Grid::setTextMatrix(int r, int c, const QString& text) {
    checkCell(r, c);
    // Emptying a cell that holds nothing would only allocate its row. A cell with a text or a
    // format goes on, so that its old text is replaced.
    if (text.isEmpty() && !cells_->written(r, c)) return;
    cells_->cellToWrite(r, c).text = text;
    cells_->changed(r, c);
    if (mergeMode_ != merge::Never && mergeRows_.contains(r)) refreshMerges();
}

// Sets text and format in one step, with one change signal. In the format a negative alignment, a
// false flag and an invalid colour mean "not set": this call can make a cell bold but cannot take
// bold away, for which setCellFontBold is there.
void Grid::fillCell(int r, int c, const QString& text, const CellFormat& format) {
    checkCell(r, c);
    const bool formatted = format.alignment >= 0 || format.bold || format.underline ||
                           format.foreColor.isValid() || format.backColor.isValid();
    const bool written = cells_->written(r, c);
    if (!formatted && text.isEmpty() && !written) return;
    // A cell already written keeps what the format does not set.
    GridFormat f = cells_->formatOf(r, c);
    if (format.alignment >= 0) f.alignment = format.alignment;
    if (format.bold) f.bold = true;
    if (format.underline) f.underline = true;
    if (format.foreColor.isValid()) f.foreColor = format.foreColor;
    if (format.backColor.isValid()) f.backColor = format.backColor;
    GridCell& cell = cells_->cellToWrite(r, c);
    // An unwritten cell that gets only a format keeps its null text; a written one takes the empty
    // text and so loses its old one.
    if (!text.isEmpty() || written) cell.text = text;
    cell.format = cells_->intern(f);
    cells_->changed(r, c);
    if (written && mergeMode_ != merge::Never && mergeRows_.contains(r)) refreshMerges();
}

// Changes the format of one cell.
template <typename Change>
void Grid::reformat(int r, int c, Change change) {
    // All the single-format setters come through here. Each one reads the whole format, changes
    // one part and stores it as a shared entry, so other cells with the old format are not
    // affected.
    checkCell(r, c);
    GridFormat f = cells_->formatOf(r, c);
    change(f);
    cells_->cellToWrite(r, c).format = cells_->intern(f);
    cells_->changed(r, c);
}

// ---- current cell and selection -------------------------------------------------

void Grid::setRow(int r) {
    if (r < 0 || r >= rows()) failGrid(GridBadIndex, QStringLiteral("Linha inválida: %1").arg(r));
    // Moving the current row also collapses the selection to it, so the far end is set afterwards:
    // setRow(2) then setRowSel(5) selects rows 2 to 5, while the reverse order leaves row 2 alone.
    // setCol and setColSel work the same way.
    row_ = rowSel_ = r;
    scheduleSelectionPush();
}

void Grid::setCol(int c) {
    if (c < 0 || c >= cols()) failGrid(GridBadIndex, QStringLiteral("Coluna inválida: %1").arg(c));
    col_ = colSel_ = c;
    scheduleSelectionPush();
}

void Grid::setRowSel(int r) {
    if (r < 0 || r >= rows()) failGrid(GridBadIndex, QStringLiteral("Linha inválida: %1").arg(r));
    rowSel_ = r;
    scheduleSelectionPush();
}

void Grid::setColSel(int c) {
    if (c < 0 || c >= cols()) failGrid(GridBadIndex, QStringLiteral("Coluna inválida: %1").arg(c));
    colSel_ = c;
    scheduleSelectionPush();
}

void Grid::clampCurrent() {
    // In a grid without rows or columns the position rests at 0, though no such cell exists;
    // pushSelection returns early in that case.
    const int maxRow = std::max(rows() - 1, 0);
    const int maxCol = std::max(cols() - 1, 0);
    row_ = std::clamp(row_, 0, maxRow);
    rowSel_ = std::clamp(rowSel_, 0, maxRow);
    col_ = std::clamp(col_, 0, maxCol);
    colSel_ = std::clamp(colSel_, 0, maxCol);
    scheduleSelectionPush();
}

// Filling a grid moves the current cell once per cell; the view follows once the
// program is back in the event loop instead of at every move.
void Grid::scheduleSelectionPush() {
    if (pushPending_) return;
    pushPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Looked at again when the timer fires: a focus change may have pushed already, or the
        // user may have selected something in the meantime, which pullSelection lets win.
        if (pushPending_) pushSelection();
    });
}

void Grid::focusInEvent(QFocusEvent* event) {
    // The view would make its first cell current on focus when the cell set by
    // the program has not reached it yet.
    if (pushPending_) pushSelection();
    QTableView::focusInEvent(event);
}

void Grid::pushSelection() {
    pushPending_ = false;
    if (rows() == 0 || cols() == 0) return;
    SyncGuard guard(this);
    // The current cell and the far end may lie in any order, while a selection range needs its top
    // left and bottom right corners.
    const QModelIndex from = model()->index(std::min(row_, rowSel_), std::min(col_, colSel_));
    const QModelIndex to = model()->index(std::max(row_, rowSel_), std::max(col_, colSel_));
    // The view's current index is the far end, the same reading pullSelection uses, so that a
    // pushed block extended by the user keeps its starting corner.
    selectionModel()->setCurrentIndex(model()->index(rowSel_, colSel_),
                                      QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
}

// The user's selection: the current index is where it ends, the opposite corner of
// the selected block is where it began.
void Grid::pullSelection() {
    const QModelIndex cur = selectionModel()->currentIndex();
    if (!cur.isValid()) return;
    // The user's choice replaces a move of the program that has not reached the view yet.
    pushPending_ = false;
    rowSel_ = cur.row();
    colSel_ = cur.column();
    // Starts as a single cell; this stands when the selection is not one block containing the
    // current index.
    row_ = rowSel_;
    col_ = colSel_;
    const QItemSelection ranges = selectionModel()->selection();
    if (ranges.size() == 1) {
        const QItemSelectionRange& g = ranges.front();
        if (cur.row() >= g.top() && cur.row() <= g.bottom() && cur.column() >= g.left() &&
            cur.column() <= g.right()) {
            // Dragging from row 2 to row 5 ends at 5, the bottom, so the start is the top, 2.
            // Dragging from 5 up to 2 ends at the top, so the start is the bottom, 5. Columns
            // follow the same rule.
            row_ = cur.row() == g.top() ? g.bottom() : g.top();
            col_ = cur.column() == g.left() ? g.right() : g.left();
        }
    }
}

// ---- sizes ----------------------------------------------------------------------

int Grid::colWidth(int c) const {
    if (c < 0 || c >= cols()) failGrid(GridBadIndex, QStringLiteral("Coluna inválida: %1").arg(c));
    const int w = c < static_cast<int>(colWidths_.size()) ? colWidths_[c] : -1;
    // A default width is given in twips too, converted from the header's pixels.
    return w < 0 ? horizontalHeader()->defaultSectionSize() * TwipsPerPixel : w;
}

void Grid::setColWidth(int c, int twips) {
    if (c < 0 || c >= cols()) failGrid(GridBadIndex, QStringLiteral("Coluna inválida: %1").arg(c));
    if (static_cast<int>(colWidths_.size()) < cols()) colWidths_.resize(cols(), -1);
    // The width is stored as asked, in twips, so colWidth returns it without the rounding to
    // pixels. Every negative value becomes -1, the default; 0 hides the column.
    colWidths_[c] = twips < 0 ? -1 : twips;
    if (twips == 0) {
        setColumnHidden(c, true);
        return;
    }
    setColumnHidden(c, false);
    // A very small positive width still gets 1 pixel, because only 0 is meant to hide a column.
    const int px = twips < 0
                       ? horizontalHeader()->defaultSectionSize()
                       : std::max(1, static_cast<int>(std::lround(twips / double(TwipsPerPixel))));
    setColumnWidth(c, px);
}

int Grid::rowHeightTwips(int r) const {
    if (r < 0 || r >= rows()) failGrid(GridBadIndex, QStringLiteral("Linha inválida: %1").arg(r));
    // Unlike column widths, heights are not stored by the grid but read back from the view, so the
    // answer is in whole pixels and may differ slightly from the value set.
    return isRowHidden(r) ? 0 : rowHeight(r) * TwipsPerPixel;
}

void Grid::setRowHeightTwips(int r, int twips) {
    if (r < 0 || r >= rows()) failGrid(GridBadIndex, QStringLiteral("Linha inválida: %1").arg(r));
    if (twips == 0) {
        setRowHidden(r, true);
        return;
    }
    setRowHidden(r, false);
    setRowHeight(
        r, twips < 0 ? verticalHeader()->defaultSectionSize()
                     : std::max(1, static_cast<int>(std::lround(twips / double(TwipsPerPixel)))));
}

// ---- alignment and formatting ---------------------------------------------------

int Grid::colAlignment(int c) const {
    if (c < 0 || c >= cols()) failGrid(GridBadIndex, QStringLiteral("Coluna inválida: %1").arg(c));
    return c < static_cast<int>(colAlignments_.size()) ? colAlignments_[c] : align::General;
}

void Grid::setColAlignment(int c, int code) {
    if (c < 0 || c >= cols()) failGrid(GridBadIndex, QStringLiteral("Coluna inválida: %1").arg(c));
    // Filled up with the general code, so that columns without an alignment go on being aligned by
    // their text.
    if (static_cast<int>(colAlignments_.size()) < cols())
        colAlignments_.resize(cols(), align::General);
    colAlignments_[c] = code;
    viewport()->update();
}

int Grid::cellAlignment(int r, int c) const {
    checkCell(r, c);
    // NoAlignment is distinct from the general code: a cell set to general on purpose overrides
    // its column, while one without a code follows it.
    const int own = cells_->formatOf(r, c).alignment;
    return own != NoAlignment ? own : colAlignment(c);
}

void Grid::setCellAlignment(int r, int c, int code) {
    reformat(r, c, [code](GridFormat& f) { f.alignment = code; });
}

QColor Grid::cellForeColor(int r, int c) const {
    checkCell(r, c);
    const QColor& own = cells_->formatOf(r, c).foreColor;
    return own.isValid() ? own : palette().color(QPalette::Text);
}

void Grid::setCellForeColor(int r, int c, const QColor& color) {
    reformat(r, c, [&color](GridFormat& f) { f.foreColor = color; });
}

QColor Grid::cellBackColor(int r, int c) const {
    checkCell(r, c);
    const QColor& own = cells_->formatOf(r, c).backColor;
    if (own.isValid()) return own;
    return isFixed(r, c) ? FixedBackColor : palette().color(QPalette::Base);
}

void Grid::setCellBackColor(int r, int c, const QColor& color) {
    reformat(r, c, [&color](GridFormat& f) { f.backColor = color; });
}

bool Grid::cellFontBold(int r, int c) const {
    checkCell(r, c);
    return cells_->formatOf(r, c).bold;
}

void Grid::setCellFontBold(int r, int c, bool bold) {
    reformat(r, c, [bold](GridFormat& f) { f.bold = bold; });
}

bool Grid::cellFontUnderline(int r, int c) const {
    checkCell(r, c);
    return cells_->formatOf(r, c).underline;
}

void Grid::setCellFontUnderline(int r, int c, bool underline) {
    reformat(r, c, [underline](GridFormat& f) { f.underline = underline; });
}

void Grid::setFormatString(const QString& format) {
    formatString_ = format;
    // One section per column: "<Nome|^UF|>Valor" gives three captions aligned left, centre and
    // right. Columns are added when there are too few and are not removed when there are more.
    const QStringList sections = format.split(u'|');
    if (cols() < sections.size()) setCols(static_cast<int>(sections.size()));
    if (rows() < 1) setRows(1);
    for (int c = 0; c < sections.size(); ++c) {
        QString caption = sections[c];
        if (!caption.isEmpty()) {
            const QChar mark = caption.front();
            const int code = mark == u'<'   ? align::LeftCenter
                             : mark == u'^' ? align::CenterCenter
                             : mark == u'>' ? align::RightCenter
                                            : -1;
            // Only a recognised mark is cut off, and only one. A section without a mark keeps its
            // first letter and leaves the column's alignment as it was.
            if (code >= 0) {
                setColAlignment(c, code);
                caption.remove(0, 1);
            }
        }
        setTextMatrix(0, c, caption);
        // One blank on each side keeps the caption off the cell's borders. An empty section still
        // gets the width of two blanks, so its column is not hidden by a width of 0.
        setColWidth(c, textWidth(u' ' + caption + u' '));
    }
}

// ---- sorting --------------------------------------------------------------------

std::vector<int> SortPermutation(const QStringList& texts, int order) {
    // The result names, for each place, the old position of the text that goes there: "10", "9",
    // "100" in ascending numeric order give {1, 0, 2}.
    const int n = static_cast<int>(texts.size());
    std::vector<SortKey> keys(n);
    const bool numeric =
        order == sortorder::NumericAscending || order == sortorder::NumericDescending;
    for (int i = 0; i < n; ++i) {
        keys[i].text = texts[i];
        // Numeric orders read raw keys, where "1.500" is one and a half; the other orders read the
        // text as the regional format shows it.
        keys[i].number = numeric ? keyNumberOf(keys[i].text) : numberOf(keys[i].text);
    }
    // Even codes sort downwards, so the parity of the codes in sortorder carries meaning and a new
    // one must respect it.
    const bool descending = order % 2 == 0;
    auto less = [&](int a, int b) -> bool {
        const SortKey& x = keys[a];
        const SortKey& y = keys[b];
        switch (order) {
            case sortorder::NumericAscending:
            case sortorder::NumericDescending:
                // A text that is no number sorts as 0, between the negative and the positive ones.
                return x.number.value_or(0) < y.number.value_or(0);
            case sortorder::StringNoCaseAscending:
            case sortorder::StringNoCaseDescending:
                return x.text.compare(y.text, Qt::CaseInsensitive) < 0;
            case sortorder::StringAscending:
            case sortorder::StringDescending:
                return x.text.compare(y.text, Qt::CaseSensitive) < 0;
            default:
                // The general order puts numbers first, by value, then texts without regard to
                // case: "b", "10", "A", "9" come out as 9, 10, A, b. Descending turns the whole
                // order round, texts first.
                if (x.number && y.number) return *x.number < *y.number;
                if (x.number || y.number) return x.number.has_value();
                return x.text.compare(y.text, Qt::CaseInsensitive) < 0;
        }
    };
    std::vector<int> perm(n);
    std::iota(perm.begin(), perm.end(), 0);
    // Descending swaps the arguments instead of reversing the result, so rows with equal keys keep
    // their earlier order in both directions. This lets a sort by one column follow a sort by
    // another.
    std::stable_sort(perm.begin(), perm.end(),
                     [&](int a, int b) { return descending ? less(b, a) : less(a, b); });
    return perm;
}

void Grid::sort(int c, int order) {
    if (c < 0 || c >= cols()) failGrid(GridBadIndex, QStringLiteral("Coluna inválida: %1").arg(c));
    // Fixed rows are headings and keep their place. The current cell and the selection keep their
    // row numbers, not the rows they were on.
    const int first = fixedRows_;
    const int n = rows() - first;
    if (n < 2) return;

    QStringList texts;
    texts.reserve(n);
    for (int i = 0; i < n; ++i) {
        const GridCell* cell = cells_->cellIfAny(first + i, c);
        texts << (cell ? cell->text : QString());
    }
    const std::vector<int> perm = SortPermutation(texts, order);

    const int nc = cols();
    std::vector<int> heights(n);
    // All heights are read before any is set, because heights belong to positions in the view and
    // have to travel with the rows.
    for (int i = 0; i < n; ++i) heights[i] = rowHeightTwips(first + i);
    cells_->permuteRows(first, perm);
    // Setting a height is a call into the view, so it is made only where the moved row's height
    // differs from the one at that place.
    for (int i = 0; i < n; ++i)
        if (heights[perm[i]] != heights[i]) setRowHeightTwips(first + i, heights[perm[i]]);
    // permuteRows is silent, so the whole sorted area is announced here in one signal.
    emit model()->dataChanged(model()->index(first, 0), model()->index(rows() - 1, nc - 1));
    if (mergeMode_ != merge::Never && !mergeRows_.isEmpty()) refreshMerges();
    viewport()->update();
}

// ---- merging --------------------------------------------------------------------

void Grid::setMergeCells(int mode) {
    mergeMode_ = mode;
    refreshMerges();
}

void Grid::setMergeRow(int r, bool on) {
    // Marks a row number, not its contents: the mark stays in place when rows are sorted or
    // inserted. A number past the last row has no effect until the grid grows that far.
    if (on)
        mergeRows_.insert(r);
    else
        mergeRows_.remove(r);
    refreshMerges();
}

void Grid::refreshMerges() {
    // Old spans go first, also when merging has just been turned off; any left over would hide
    // cells that are separate now.
    clearSpans();
    if (mergeMode_ == merge::Never || mergeRows_.isEmpty()) return;
    const bool restrictRows = mergeMode_ == merge::RestrictRows || mergeMode_ == merge::RestrictAll;
    const int nc = cols();
    // Group of every column in the row above: equal numbers = one merged span.
    std::vector<int> above(nc);
    std::iota(above.begin(), above.end(), 0);
    const int last = std::min(rows() - 1, *std::max_element(mergeRows_.begin(), mergeRows_.end()));
    // Rows that do not merge are walked through too, because above must describe the row directly
    // before. Such a row puts each column in a group of its own, so under the restricted modes
    // nothing merges right below it.
    for (int r = 0; r <= last; ++r) {
        std::vector<int> groups(nc);
        std::iota(groups.begin(), groups.end(), 0);
        if (mergeRows_.contains(r)) {
            int c = 0;
            while (c < nc) {
                const QString t = textMatrix(r, c);
                int e = c;
                // Empty cells stay apart: merging them would only hide grid lines.
                if (!t.isEmpty()) {
                    // With the restricted modes a span may not reach across a border of the row
                    // above. Below "A", "A", "B", whose groups are 0, 0 and 2, three cells "x"
                    // merge in columns 0 and 1, and column 2 stays apart. Row 0 has nothing above
                    // it and is free.
                    while (e + 1 < nc && textMatrix(r, e + 1) == t &&
                           (!restrictRows || r == 0 || above[e + 1] == above[c]))
                        ++e;
                }
                if (e > c) setSpan(r, c, 1, e - c + 1);
                for (int k = c; k <= e; ++k) groups[k] = c;
                c = e + 1;
            }
        }
        above = std::move(groups);
    }
}

void Grid::changeEvent(QEvent* event) {
    // The cached bold and underlined fonts derive from the grid's font. They are dropped before
    // the base class handles the change, so a repaint builds them from the new one.
    if (event->type() == QEvent::FontChange) cells_->fontChanged();
    QTableView::changeEvent(event);
}

void Grid::setColFigure(int c, const QString& widest) {
    if (c < 0 || c >= cols())
        failGrid(GridBadIndex, QStringLiteral("Índice fora do intervalo da grade (0, %1)").arg(c));
    // An empty text takes the entry away, so the map holds only columns that have a figure.
    if (widest.isEmpty())
        colFigures_.remove(c);
    else
        colFigures_.insert(c, widest);
}

}  // namespace platform
