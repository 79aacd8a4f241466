#include "platform/grid.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "platform/database.h"

namespace platform {

namespace {

constexpr int AlignRole = Qt::UserRole + 1;
const QColor FixedBackColor(0xD4, 0xD0, 0xC8);

[[noreturn]] void fail(int number, const QString& description) {
    throw Failure({number, description, QStringLiteral("Grid"), {}});
}

// A cell's text read as a number: the regional format first, then the plain one
// (raw keys are written with a point or no separator at all).
std::optional<double> numberOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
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
    static const QRegularExpression plain(
        QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)\\s*$"));
    if (!plain.match(text).hasMatch()) return numberOf(text);
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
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
            return (numberOf(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

struct SortKey {
    std::optional<double> number;
    QString text;
};

}  // namespace

// Draws the cells with their alignment codes and the fixed rows and columns in grey.
class GridDelegate : public QStyledItemDelegate {
  public:
    explicit GridDelegate(Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment =
            qtAlignment(grid_->cellAlignment(index.row(), index.column()), option->text);
        if (grid_->isFixed(index.row(), index.column()) &&
            !index.data(Qt::BackgroundRole).isValid())
            option->backgroundBrush = FixedBackColor;
    }

  private:
    Grid* grid_;
};

Grid::Grid(QWidget* parent) : QTableWidget(parent) {
    setItemDelegate(new GridDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(
        std::max(16, static_cast<int>(std::ceil(QFontMetricsF(font()).height())) + 2));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    // A new grid has a heading row and one data row of two columns.
    setColumnCount(2);
    setRowCount(2);
    colWidths_.assign(2, -1);
    colAlignments_.assign(2, align::General);
    fixedRows_ = 1;
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!syncing_) pullSelection();
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!syncing_) pullSelection();
    });
}

Grid::~Grid() = default;

// ---- shape ----------------------------------------------------------------------

void Grid::checkShape(int rows, int cols) const {
    if (rows < 0 || cols < 0) fail(GridBadIndex, QStringLiteral("Valor inválido para a grade"));
    if (static_cast<qint64>(rows) * cols > capacity_)
        fail(GridCapacityExceeded, QStringLiteral("Memória insuficiente"));
}

void Grid::setRows(int n) {
    checkShape(n, cols());
    {
        SyncGuard guard(this);
        setRowCount(n);
    }
    fixedRows_ = std::min(fixedRows_, n);
    clampCurrent();
    if (mergeMode_ != merge::Never && !mergeRows_.isEmpty()) refreshMerges();
}

void Grid::setCols(int n) {
    checkShape(rows(), n);
    {
        SyncGuard guard(this);
        setColumnCount(n);
    }
    colWidths_.resize(n, -1);
    colAlignments_.resize(n, align::General);
    fixedCols_ = std::min(fixedCols_, n);
    clampCurrent();
    if (mergeMode_ != merge::Never && !mergeRows_.isEmpty()) refreshMerges();
}

void Grid::addItem(const QString& tabbedTexts, int index) {
    const int n = rows();
    checkShape(n + 1, cols());
    int r = n;
    {
        SyncGuard guard(this);
        if (index < 0 || index >= n) {
            setRowCount(n + 1);
        } else {
            insertRow(index);
            r = index;
        }
    }
    const QStringList parts = tabbedTexts.split(u'\t');
    for (int c = 0; c < std::min<int>(parts.size(), cols()); ++c)
        if (!parts[c].isEmpty()) setTextMatrix(r, c, parts[c]);
    scheduleSelectionPush();
}

void Grid::setFixedRows(int n) {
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
        clearContents();
    }
    refreshMerges();
    scheduleSelectionPush();
}

// ---- cells ----------------------------------------------------------------------

void Grid::checkCell(int r, int c) const {
    if (r < 0 || r >= rows() || c < 0 || c >= cols())
        fail(GridBadIndex,
             QStringLiteral("Índice fora do intervalo da grade (%1, %2)").arg(r).arg(c));
}

const QTableWidgetItem* Grid::cellItemIfAny(int r, int c) const {
    checkCell(r, c);
    return item(r, c);
}

QTableWidgetItem* Grid::cellItem(int r, int c) {
    checkCell(r, c);
    QTableWidgetItem* it = item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(r, c, it);
    }
    return it;
}

QString Grid::textMatrix(int r, int c) const {
    const QTableWidgetItem* it = cellItemIfAny(r, c);
    return it ? it->text() : QString();
}

void Grid::setTextMatrix(int r, int c, const QString& text) {
    checkCell(r, c);
    if (text.isEmpty() && !item(r, c)) return;
    cellItem(r, c)->setText(text);
    if (mergeMode_ != merge::Never && mergeRows_.contains(r)) refreshMerges();
}

void Grid::fillCell(int r, int c, const QString& text, const CellFormat& format) {
    checkCell(r, c);
    const bool formatted = format.alignment >= 0 || format.bold || format.underline ||
                           format.foreColor.isValid() || format.backColor.isValid();
    if (!formatted && text.isEmpty() && !item(r, c)) return;
    if (item(r, c)) {
        // A cell already written goes the ordinary way.
        setTextMatrix(r, c, text);
        if (format.alignment >= 0) setCellAlignment(r, c, format.alignment);
        if (format.bold) setCellFontBold(r, c, true);
        if (format.underline) setCellFontUnderline(r, c, true);
        if (format.foreColor.isValid()) setCellForeColor(r, c, format.foreColor);
        if (format.backColor.isValid()) setCellBackColor(r, c, format.backColor);
        return;
    }
    // Written before it is placed, the item tells the model nothing.
    auto* it = new QTableWidgetItem;
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (!text.isEmpty()) it->setText(text);
    if (format.alignment >= 0) it->setData(AlignRole, format.alignment);
    if (format.bold || format.underline) {
        // Never made yet (its bold form is bold once made), or the font has changed.
        if (!fillBoldFont_.bold() || !(fillFont_ == font())) {
            fillFont_ = font();
            fillBoldFont_ = font();
            fillBoldFont_.setBold(true);
        }
        QFont f = format.bold ? fillBoldFont_ : fillFont_;
        if (format.underline) f.setUnderline(true);
        it->setFont(f);
    }
    if (format.foreColor.isValid()) it->setForeground(format.foreColor);
    if (format.backColor.isValid()) it->setBackground(format.backColor);
    SyncGuard guard(this);
    setItem(r, c, it);
}

// ---- current cell and selection -------------------------------------------------

void Grid::setRow(int r) {
    if (r < 0 || r >= rows()) fail(GridBadIndex, QStringLiteral("Linha inválida: %1").arg(r));
    row_ = rowSel_ = r;
    scheduleSelectionPush();
}

void Grid::setCol(int c) {
    if (c < 0 || c >= cols()) fail(GridBadIndex, QStringLiteral("Coluna inválida: %1").arg(c));
    col_ = colSel_ = c;
    scheduleSelectionPush();
}

void Grid::setRowSel(int r) {
    if (r < 0 || r >= rows()) fail(GridBadIndex, QStringLiteral("Linha inválida: %1").arg(r));
    rowSel_ = r;
    scheduleSelectionPush();
}

void Grid::setColSel(int c) {
    if (c < 0 || c >= cols()) fail(GridBadIndex, QStringLiteral("Coluna inválida: %1").arg(c));
    colSel_ = c;
    scheduleSelectionPush();
}

void Grid::clampCurrent() {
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
        if (pushPending_) pushSelection();
    });
}

void Grid::focusInEvent(QFocusEvent* event) {
    // The view would make its first cell current on focus when the cell set by
    // the program has not reached it yet.
    if (pushPending_) pushSelection();
    QTableWidget::focusInEvent(event);
}

void Grid::pushSelection() {
    pushPending_ = false;
    if (rows() == 0 || cols() == 0) return;
    SyncGuard guard(this);
    const QModelIndex from = model()->index(std::min(row_, rowSel_), std::min(col_, colSel_));
    const QModelIndex to = model()->index(std::max(row_, rowSel_), std::max(col_, colSel_));
    selectionModel()->setCurrentIndex(model()->index(rowSel_, colSel_),
                                      QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
}

// The user's selection: the current index is where it ends, the opposite corner of
// the selected block is where it began.
void Grid::pullSelection() {
    const QModelIndex cur = selectionModel()->currentIndex();
    if (!cur.isValid()) return;
    pushPending_ = false;
    rowSel_ = cur.row();
    colSel_ = cur.column();
    row_ = rowSel_;
    col_ = colSel_;
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.size() == 1) {
        const QTableWidgetSelectionRange& g = ranges.front();
        if (cur.row() >= g.topRow() && cur.row() <= g.bottomRow() &&
            cur.column() >= g.leftColumn() && cur.column() <= g.rightColumn()) {
            row_ = cur.row() == g.topRow() ? g.bottomRow() : g.topRow();
            col_ = cur.column() == g.leftColumn() ? g.rightColumn() : g.leftColumn();
        }
    }
}

// ---- sizes ----------------------------------------------------------------------

int Grid::colWidth(int c) const {
    if (c < 0 || c >= cols()) fail(GridBadIndex, QStringLiteral("Coluna inválida: %1").arg(c));
    const int w = c < static_cast<int>(colWidths_.size()) ? colWidths_[c] : -1;
    return w < 0 ? horizontalHeader()->defaultSectionSize() * TwipsPerPixel : w;
}

void Grid::setColWidth(int c, int twips) {
    if (c < 0 || c >= cols()) fail(GridBadIndex, QStringLiteral("Coluna inválida: %1").arg(c));
    if (static_cast<int>(colWidths_.size()) < cols()) colWidths_.resize(cols(), -1);
    colWidths_[c] = twips < 0 ? -1 : twips;
    if (twips == 0) {
        setColumnHidden(c, true);
        return;
    }
    setColumnHidden(c, false);
    const int px = twips < 0
                       ? horizontalHeader()->defaultSectionSize()
                       : std::max(1, static_cast<int>(std::lround(twips / double(TwipsPerPixel))));
    setColumnWidth(c, px);
}

int Grid::rowHeightTwips(int r) const {
    if (r < 0 || r >= rows()) fail(GridBadIndex, QStringLiteral("Linha inválida: %1").arg(r));
    return isRowHidden(r) ? 0 : rowHeight(r) * TwipsPerPixel;
}

void Grid::setRowHeightTwips(int r, int twips) {
    if (r < 0 || r >= rows()) fail(GridBadIndex, QStringLiteral("Linha inválida: %1").arg(r));
    if (twips == 0) {
        setRowHidden(r, true);
        return;
    }
    setRowHidden(r, false);
    setRowHeight(
        r, twips < 0 ? verticalHeader()->defaultSectionSize()
                     : std::max(1, static_cast<int>(std::lround(twips / double(TwipsPerPixel)))));
}

int Grid::textWidth(const QString& text) const {
    return static_cast<int>(
        std::ceil(QFontMetricsF(font()).horizontalAdvance(text) * TwipsPerPixel));
}

int Grid::textHeight() const {
    return static_cast<int>(std::ceil(QFontMetricsF(font()).height() * TwipsPerPixel));
}

// ---- alignment and formatting ---------------------------------------------------

int Grid::colAlignment(int c) const {
    if (c < 0 || c >= cols()) fail(GridBadIndex, QStringLiteral("Coluna inválida: %1").arg(c));
    return c < static_cast<int>(colAlignments_.size()) ? colAlignments_[c] : align::General;
}

void Grid::setColAlignment(int c, int code) {
    if (c < 0 || c >= cols()) fail(GridBadIndex, QStringLiteral("Coluna inválida: %1").arg(c));
    if (static_cast<int>(colAlignments_.size()) < cols())
        colAlignments_.resize(cols(), align::General);
    colAlignments_[c] = code;
    viewport()->update();
}

int Grid::cellAlignment(int r, int c) const {
    const QTableWidgetItem* it = cellItemIfAny(r, c);
    if (it) {
        const QVariant v = it->data(AlignRole);
        if (v.isValid()) return v.toInt();
    }
    return colAlignment(c);
}

void Grid::setCellAlignment(int r, int c, int code) { cellItem(r, c)->setData(AlignRole, code); }

QColor Grid::cellForeColor(int r, int c) const {
    const QTableWidgetItem* it = cellItemIfAny(r, c);
    if (it && it->data(Qt::ForegroundRole).isValid()) return it->foreground().color();
    return palette().color(QPalette::Text);
}

void Grid::setCellForeColor(int r, int c, const QColor& color) {
    cellItem(r, c)->setForeground(color);
}

QColor Grid::cellBackColor(int r, int c) const {
    const QTableWidgetItem* it = cellItemIfAny(r, c);
    if (it && it->data(Qt::BackgroundRole).isValid()) return it->background().color();
    return isFixed(r, c) ? FixedBackColor : palette().color(QPalette::Base);
}

void Grid::setCellBackColor(int r, int c, const QColor& color) {
    cellItem(r, c)->setBackground(color);
}

bool Grid::cellFontBold(int r, int c) const {
    const QTableWidgetItem* it = cellItemIfAny(r, c);
    if (!it) return false;
    const QVariant v = it->data(Qt::FontRole);
    return v.isValid() && v.value<QFont>().bold();
}

void Grid::setCellFontBold(int r, int c, bool bold) {
    QTableWidgetItem* it = cellItem(r, c);
    const QVariant v = it->data(Qt::FontRole);
    QFont f = v.isValid() ? v.value<QFont>() : font();
    f.setBold(bold);
    it->setFont(f);
}

bool Grid::cellFontUnderline(int r, int c) const {
    const QTableWidgetItem* it = cellItemIfAny(r, c);
    if (!it) return false;
    const QVariant v = it->data(Qt::FontRole);
    return v.isValid() && v.value<QFont>().underline();
}

void Grid::setCellFontUnderline(int r, int c, bool underline) {
    QTableWidgetItem* it = cellItem(r, c);
    const QVariant v = it->data(Qt::FontRole);
    QFont f = v.isValid() ? v.value<QFont>() : font();
    f.setUnderline(underline);
    it->setFont(f);
}

void Grid::setFormatString(const QString& format) {
    formatString_ = format;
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
            if (code >= 0) {
                setColAlignment(c, code);
                caption.remove(0, 1);
            }
        }
        setTextMatrix(0, c, caption);
        setColWidth(c, textWidth(u' ' + caption + u' '));
    }
}

// ---- sorting --------------------------------------------------------------------

std::vector<int> SortPermutation(const QStringList& texts, int order) {
    const int n = static_cast<int>(texts.size());
    std::vector<SortKey> keys(n);
    const bool numeric =
        order == sortorder::NumericAscending || order == sortorder::NumericDescending;
    for (int i = 0; i < n; ++i) {
        keys[i].text = texts[i];
        keys[i].number = numeric ? keyNumberOf(keys[i].text) : numberOf(keys[i].text);
    }
    const bool descending = order % 2 == 0;
    auto less = [&](int a, int b) -> bool {
        const SortKey& x = keys[a];
        const SortKey& y = keys[b];
        switch (order) {
            case sortorder::NumericAscending:
            case sortorder::NumericDescending:
                return x.number.value_or(0) < y.number.value_or(0);
            case sortorder::StringNoCaseAscending:
            case sortorder::StringNoCaseDescending:
                return x.text.compare(y.text, Qt::CaseInsensitive) < 0;
            case sortorder::StringAscending:
            case sortorder::StringDescending:
                return x.text.compare(y.text, Qt::CaseSensitive) < 0;
            default:
                if (x.number && y.number) return *x.number < *y.number;
                if (x.number || y.number) return x.number.has_value();
                return x.text.compare(y.text, Qt::CaseInsensitive) < 0;
        }
    };
    std::vector<int> perm(n);
    std::iota(perm.begin(), perm.end(), 0);
    std::stable_sort(perm.begin(), perm.end(),
                     [&](int a, int b) { return descending ? less(b, a) : less(a, b); });
    return perm;
}

void Grid::sort(int c, int order) {
    if (c < 0 || c >= cols()) fail(GridBadIndex, QStringLiteral("Coluna inválida: %1").arg(c));
    const int first = fixedRows_;
    const int n = rows() - first;
    if (n < 2) return;

    QStringList texts;
    for (int i = 0; i < n; ++i) {
        const QTableWidgetItem* it = item(first + i, c);
        texts << (it ? it->text() : QString());
    }
    const std::vector<int> perm = SortPermutation(texts, order);

    const int nc = cols();
    std::vector<QTableWidgetItem*> taken(static_cast<size_t>(n) * nc);
    std::vector<int> heights(n);
    {
        SyncGuard guard(this);
        const QSignalBlocker block(model());
        for (int i = 0; i < n; ++i) {
            heights[i] = rowHeightTwips(first + i);
            for (int k = 0; k < nc; ++k) taken[size_t(i) * nc + k] = takeItem(first + i, k);
        }
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < nc; ++k)
                if (QTableWidgetItem* it = taken[size_t(perm[i]) * nc + k])
                    setItem(first + i, k, it);
    }
    for (int i = 0; i < n; ++i)
        if (heights[perm[i]] != heights[i]) setRowHeightTwips(first + i, heights[perm[i]]);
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
    if (on)
        mergeRows_.insert(r);
    else
        mergeRows_.remove(r);
    refreshMerges();
}

void Grid::refreshMerges() {
    clearSpans();
    if (mergeMode_ == merge::Never || mergeRows_.isEmpty()) return;
    const bool restrictRows = mergeMode_ == merge::RestrictRows || mergeMode_ == merge::RestrictAll;
    const int nc = cols();
    // Group of every column in the row above: equal numbers = one merged span.
    std::vector<int> above(nc);
    std::iota(above.begin(), above.end(), 0);
    const int last = std::min(rows() - 1, *std::max_element(mergeRows_.begin(), mergeRows_.end()));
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

// ---- mouse and keys -------------------------------------------------------------

void Grid::noteMouse(const QPoint& pos) {
    mouseRow_ = rowAt(pos.y());
    mouseCol_ = columnAt(pos.x());
}

void Grid::mousePressEvent(QMouseEvent* event) {
    noteMouse(event->position().toPoint());
    pressedOnGrid_ = true;
    QTableWidget::mousePressEvent(event);
}

void Grid::mouseReleaseEvent(QMouseEvent* event) {
    noteMouse(event->position().toPoint());
    QTableWidget::mouseReleaseEvent(event);
    if (!pressedOnGrid_) return;
    pressedOnGrid_ = false;
    emit mouseClicked();
    if (mouseRow_ >= 0 && mouseRow_ < fixedRows_) emit headerClicked(mouseCol_);
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event) {
    noteMouse(event->position().toPoint());
    QTableWidget::mouseDoubleClickEvent(event);
    emit mouseDoubleClicked();
}

void Grid::mouseMoveEvent(QMouseEvent* event) {
    noteMouse(event->position().toPoint());
    QTableWidget::mouseMoveEvent(event);
}

void Grid::keyPressEvent(QKeyEvent* event) {
    event->ignore();
    emit keyPressed(event);
    if (event->isAccepted()) return;
    QTableWidget::keyPressEvent(event);
}

}  // namespace platform
