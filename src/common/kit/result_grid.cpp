#include "common/kit/result_grid.h"

#include <QEvent>
#include <QHash>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "common/services/read_checks.h"
#include "common/services/text.h"
#include "platform/dialogs.h"
#include "platform/grid.h"

namespace common {

namespace {

// The widths of the texts written in one showing, each text measured once: a column
// repeats many of its texts (dates, names, "TOTAL"), and measuring is the slowest
// part of filling a large grid.
class Widths {
  public:
    explicit Widths(const platform::Grid& grid) : grid_(grid) {}
    int fitted(const QString& text) {
        const auto it = known_.constFind(text);
        if (it != known_.constEnd()) return *it;
        const int w = FittedWidth(grid_, text);
        known_.insert(text, w);
        return w;
    }
    // A text shown bold, measured once in the grid's bold font.
    int fittedBold(const QString& text) {
        const auto it = knownBold_.constFind(text);
        if (it != knownBold_.constEnd()) return *it;
        const int w = grid_.boldTextWidth(u' ' + RightTrimmed(text) + u' ');
        knownBold_.insert(text, w);
        return w;
    }
    int extra() {
        if (extra_ < 0) extra_ = grid_.textWidth(QStringLiteral("999"));
        return extra_;
    }

  private:
    const platform::Grid& grid_;
    QHash<QString, int> known_;
    QHash<QString, int> knownBold_;
    int extra_ = -1;
};

// The text a column last fitted, by its characters' place: a column's cells often
// share one text (a date, a value written once), which then need not be looked up.
struct LastFitted {
    const QChar* data = nullptr;
    qsizetype size = -1;
    bool bold = false;
};

void writeRow(platform::Grid& grid, const ResultTable& table, int r, const ResultRow& row,
              std::vector<int>& widths, std::vector<LastFitted>& last, Widths& measured) {
    static const QString none;
    for (int c = 0; c < table.cols(); ++c) {
        const QString& text = c < row.cells.size() ? row.cells[c] : none;
        const CellStyle* own = row.styleOf(c);
        if (table.column(c).width == FitWidth) {
            // A caption across several columns asks its room of them together (below).
            const bool across = r == 0 && table.column(c).captionSpan > 1;
            const QString& fit = across ? none : own && own->fitText ? *own->fitText : text;
            // A bold cell of its own (a total) is wider than the grid's font measures
            // it: the room of "999" more, unless the cell names the text to fit.
            const bool bold = own && own->bold && !own->fitText;
            LastFitted& seen = last[c];
            if (fit.constData() != seen.data || fit.size() != seen.size || bold != seen.bold) {
                int extra = 0;
                if (bold && !text.trimmed().isEmpty()) extra = measured.extra();
                widths[c] = std::max(widths[c], measured.fitted(fit) + extra);
                // The text it names is the room the cell asks for; the cell's own text
                // in bold still shows whole where bold is wider than that room.
                if (own && own->bold && own->fitText && !text.trimmed().isEmpty())
                    widths[c] = std::max(widths[c], measured.fittedBold(text));
                seen = {fit.constData(), fit.size(), bold};
            }
        }
        // Each cell takes its column's alignment, which ShowResult sets, unless it has
        // its own.
        platform::Grid::CellFormat format;
        if (own && own->alignment) format.alignment = *own->alignment;
        format.bold = row.bold || (own && own->bold);
        format.underline = own && own->underline;
        format.foreColor = own && own->foreColor.isValid() ? own->foreColor : row.foreColor;
        format.backColor = own && own->backColor.isValid() ? own->backColor : row.backColor;
        grid.fillCell(r, c, text, format);
    }
    if (row.hidden) grid.setRowHeightTwips(r, 0);
}

// What a description keeps, however much the other columns of its grid lack: the room
// of so many characters (each as wide as an "n"), or its whole text where shorter, so
// that it still reads.
constexpr int ReadableCharacters = 20;
// What a browse asks room for as it is first shown: more than a readable description,
// for the other columns to take what their rows need beyond their captions.
constexpr int BrowseDescriptionCharacters = 30;

int roomOfCharacters(const platform::Grid& grid, int characters) {
    return FittedWidth(grid, QString(characters, u'n'));
}

// The description column takes up what the grid has to spare (less a margin for the
// scroll bar) and, where the table says so, gives back what the others lack, on a grid
// `gridTwips` wide, down to `readable` or its own need where less (the grid then
// scrolls sideways). `widths` holds what every column needs; the description's is
// returned.
int describedWidth(int gridTwips, const std::vector<int>& widths, int c, bool shrinks,
                   int readable) {
    int total = 0;
    for (int w : widths) total += w;
    const int room = gridTwips - 400;
    if (total < room) return room - (total - widths[c]);
    if (shrinks && total > room && widths[c] > total - room)
        return std::max(widths[c] - (total - room), std::min(widths[c], readable));
    return widths[c];
}

int descriptionColumn(const ResultTable& table) {
    const auto d = std::find_if(table.columns().begin(), table.columns().end(),
                                [](const ResultColumn& c) { return c.description; });
    return d == table.columns().end() ? -1 : static_cast<int>(d - table.columns().begin());
}

// Keeps a grid's description column fitted to the grid's width as it changes (the
// grid shown, the window resized): the room is the one the grid has on screen, not
// the one it had while hidden.
class DescriptionFit : public QObject {
  public:
    static DescriptionFit* of(platform::Grid& grid) {
        auto* fit = grid.findChild<DescriptionFit*>(name(), Qt::FindDirectChildrenOnly);
        return fit ? fit : new DescriptionFit(grid);
    }
    void set(int column, std::vector<int> needed, bool shrinks, int readable) {
        column_ = column;
        needed_ = std::move(needed);
        shrinks_ = shrinks;
        readable_ = readable;
    }
    bool shownBefore() const { return shown_; }
    // Whether a showing, with rows or none, may grow the grid's window. A record
    // window's browse, shown again after every key and write, grows it as it is first
    // shown and as it first shows rows, and never again: the window keeps that width.
    bool grows(const ResultTable& table) {
        const bool filled = !table.isEmpty();
        const bool first = !shown_ || (filled && !filled_);
        shown_ = true;
        filled_ = filled_ || filled;
        return first || table.kind() != ResultKind::Browse;
    }
    // The grid's width (twips) before its window grew into the area for its columns.
    void grewFrom(int twips) {
        if (grownFrom_ == 0 || twips < grownFrom_) grownFrom_ = twips;
    }
    // The description's width among `widths`. A description that gives back what the
    // others lack would give it all back on a grid grown just short of showing them
    // (a sliver of a column instead of a sideways scroll): on a grid wider than the one
    // its window grew from, it keeps at least the width it had there.
    int described(const platform::Grid& grid, const std::vector<int>& widths) const {
        const int w = describedWidth(grid.gridWidth(), widths, column_, shrinks_, readable_);
        if (!shrinks_ || grownFrom_ == 0 || grid.gridWidth() <= grownFrom_) return w;
        return std::max(w, describedWidth(grownFrom_, widths, column_, shrinks_, readable_));
    }
    void apply(platform::Grid& grid) const {
        if (column_ < 0 || column_ >= grid.cols() ||
            static_cast<int>(needed_.size()) != grid.cols())
            return;
        std::vector<int> widths = needed_;
        for (int c = 0; c < grid.cols(); ++c)
            if (c != column_) widths[c] = grid.colWidth(c);
        const int w = described(grid, widths);
        if (grid.colWidth(column_) != w) grid.setColWidth(column_, w);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) apply(*static_cast<platform::Grid*>(watched));
        return false;
    }

  private:
    explicit DescriptionFit(platform::Grid& grid) : QObject(&grid) {
        setObjectName(name());
        grid.installEventFilter(this);
        // A description the user widened or narrowed keeps his width until the next
        // result.
        connect(&grid, &platform::Grid::columnResizedByUser, this, [this](int c) {
            if (c == column_) column_ = -1;
        });
    }
    static QString name() { return QStringLiteral("common_descriptionFit"); }

    int column_ = -1;
    std::vector<int> needed_;
    bool shrinks_ = false;
    int readable_ = 0;
    int grownFrom_ = 0;
    bool shown_ = false;
    bool filled_ = false;
};

// The window of a shown result widened, within the main window's free area, as far as
// its grid needs to show every column whole (`neededTwips`, with the margin of the
// scroll bar): a description is cut only where the screen has no more room.
void widenForColumns(platform::Grid* grid, int neededTwips) {
    if (!grid->isVisible()) return;
    QMdiSubWindow* sub = nullptr;
    for (QWidget* w = grid->parentWidget(); w && !sub; w = w->parentWidget())
        sub = qobject_cast<QMdiSubWindow*>(w);
    if (!sub || !sub->mdiArea()) return;
    if (QWidget* window = sub->widget(); window && window->layout()) window->layout()->activate();
    const int lack =
        (neededTwips + 400 + platform::TwipsPerPixel - 1) / platform::TwipsPerPixel - grid->width();
    const int room = sub->mdiArea()->viewport()->width() - sub->geometry().right() - 1;
    const int grow = std::min(lack, room);
    if (grow <= 0) return;
    DescriptionFit::of(*grid)->grewFrom(grid->gridWidth());
    sub->resize(sub->width() + grow, sub->height());
}

}  // namespace

int FittedWidth(const platform::Grid& grid, const QString& text) {
    return grid.textWidth(u' ' + RightTrimmed(text) + u' ');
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
    Widths measured(grid);
    for (int c = 0; c < table.cols(); ++c) {
        grid.setColAlignment(c, table.column(c).alignment);
        if (table.column(c).width != FitWidth)
            widths[c] = table.column(c).width;
        else if (!table.column(c).fitText.isEmpty())
            widths[c] = measured.fitted(table.column(c).fitText);
    }
    std::vector<LastFitted> last(table.cols());
    {
        // The cells written without telling the view of each one; it hears of them
        // all at once below.
        const QSignalBlocker quiet(grid.model());
        for (int r = 0; r < table.rowCount(); ++r)
            writeRow(grid, table, r, table.row(r), widths, last, measured);
    }
    if (rows > 0 && table.cols() > 0)
        emit grid.model()->dataChanged(grid.model()->index(0, 0),
                                       grid.model()->index(rows - 1, table.cols() - 1));
    if (empty) {
        ResultRow none;
        const int at = table.emptyColumn();
        for (int c = 0; c < table.cols(); ++c)
            none.cells << (c == at ? table.emptyText() : QString());
        writeRow(grid, table, rows - 1, none, widths, last, measured);
        if (table.cols() > at && widths[at] == HiddenWidth && !table.emptyText().isEmpty())
            widths[at] = FittedWidth(grid, table.emptyText());
    }
    // A caption across several columns: the last of them widened where together they
    // are narrower than it.
    for (int c = 0; c < table.cols(); ++c) {
        const int n = std::min(table.column(c).captionSpan, table.cols() - c);
        if (n < 2) continue;
        int together = 0;
        for (int k = c; k < c + n; ++k) together += widths[k];
        const int need = measured.fitted(table.column(c).caption);
        if (together < need && table.column(c + n - 1).width == FitWidth)
            widths[c + n - 1] += need - together;
    }
    for (const std::vector<int>& group : table.equalWidths()) {
        int widest = 0;
        for (int c : group)
            if (c < table.cols()) widest = std::max(widest, widths[c]);
        for (int c : group)
            if (c < table.cols() && widths[c] != HiddenWidth) widths[c] = widest;
    }
    const int description = descriptionColumn(table);
    const int readable = roomOfCharacters(grid, ReadableCharacters);
    int neededTwips = 0;
    for (int w : widths) neededTwips += w;
    DescriptionFit* fit = DescriptionFit::of(grid);
    // A browse, which grows its window only as it is first shown and as it first shows
    // rows, asks room for a readable description from the start, whatever texts it
    // shows first.
    if (description >= 0 && table.kind() == ResultKind::Browse && !fit->shownBefore()) {
        const int room = roomOfCharacters(grid, BrowseDescriptionCharacters);
        if (widths[description] < room) neededTwips += room - widths[description];
    }
    fit->set(description, widths, table.descriptionShrinks(), readable);
    if (description >= 0) widths[description] = fit->described(grid, widths);
    for (int c = 0; c < table.cols(); ++c) grid.setColWidth(c, widths[c]);
    table.setShownWidths(widths);

    grid.setUpdatesEnabled(true);
    grid.setEnabled(true);
    grid.show();
    // Once the window has laid the grid out at its place. A browse grown no more keeps its
    // window's width, its description giving back what the rows need.
    if (fit->grows(table))
        QTimer::singleShot(0, &grid, [g = &grid, neededTwips] { widenForColumns(g, neededTwips); });
    // Focused first: a grid taking the focus without a current cell of its own would
    // make the top left cell current.
    grid.setFocus();
    grid.setFixedRows(table.fixedRows());
    grid.setFixedCols(table.fixedCols());
    if (!table.mergedRows().empty()) {
        grid.setMergeCells(platform::merge::RestrictAll);
        for (int r = 0; r < rows; ++r) grid.setMergeRow(r, false);
        for (int r : table.mergedRows()) grid.setMergeRow(r, true);
    } else {
        if (grid.mergeCells() != platform::merge::Never) grid.setMergeCells(platform::merge::Never);
        grid.clearSpans();
    }
    // A caption over the columns after it: one caption cell across them, showing the
    // first caption among them.
    for (int c = 0; c < table.cols(); ++c) {
        const int n = std::min(table.column(c).captionSpan, table.cols() - c);
        if (n < 2) continue;
        for (int k = c; k < c + n && grid.textMatrix(0, c).isEmpty(); ++k)
            if (!table.column(k).caption.isEmpty())
                grid.setTextMatrix(0, c, table.column(k).caption);
        grid.setSpan(0, c, 1, n);
    }
    grid.setRow(std::min(table.fixedRows(), rows - 1));
    grid.setCol(0);

    for (QWidget* b : {buttons.print, buttons.exportFile})
        if (b) b->setEnabled(!empty);
    if (buttons.shown) buttons.shown();
    if (table.tellCapacity()) platform::showMessage(table.capacityMessage());
    if (table.tellLeftOut())
        platform::showMessage(LeftOutMessage(table.leftOut()), platform::MsgButtons::Ok,
                              platform::MsgIcon::Warning);
    if (table.tellNotes())
        platform::showMessage(table.notes().join(u'\n'), platform::MsgButtons::Ok,
                              platform::MsgIcon::Warning);
}

}  // namespace common
