/*
 * Turns data already read into the columns, heading rows and lines of three inquiry grids, without
 * touching a database or a widget. A result starts from its column set, parent and item lines fill
 * cells by fixed index, and the costed grid then has cost and detail lines added by CostedLines.
 * The range grid reuses the costed lines and inserts one hidden column. Item lines also carry a
 * LineData with the exact quantity and the place in the structure, which later expansions read
 * back. The number and date texts are cached per thread, so no locking is needed.
 */
#include "structure_inquiries/structure_rows.h"

#include <QHash>
#include <QStringBuilder>
#include <bit>

#include "common/kit/report_cells.h"
#include "common/services/field_checks.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace structure_inquiries {

using common::ResultColumn;
using common::ResultRow;
namespace align = platform::align;

namespace {

// The texts of the numbers written so far, by the number's bits: a structure's lines
// come back to the same few values (a component's unit values, a quantity of 1), and
// each is written once. Kept within bounds; -0 and 0 are told apart.
class WrittenNumbers {
  public:
    // The reference returned points into the hash and holds only until the next call on the same
    // object, which may clear or rehash it; copy the text before asking for another.
    template <typename Write>
    const QString& text(double value, Write write) {
        // Comparing bits rather than doubles also lets a NaN find its own entry, which == never
        // would.
        const quint64 bits = std::bit_cast<quint64>(value);
        if (const auto found = texts_.constFind(bits); found != texts_.constEnd()) return *found;
        // The whole cache is dropped when full: the 4097th distinct value empties it and becomes
        // its only entry.
        if (texts_.size() >= Bound) texts_.clear();
        return *texts_.insert(bits, write(value));
    }

  private:
    static constexpr qsizetype Bound = 4096;
    QHash<quint64, QString> texts_;
};

QString regionalValue(double value) { return common::FixedNumberText(value, 5); }

// The quantity's text, as common::QuantityText writes it.
const QString& quantityText(double value) {
    // Kept apart from the cache in ValueText because the same double reads differently there:
    // quantities show three decimals, values five.
    thread_local WrittenNumbers written;
    return written.text(value, [](double v) { return common::QuantityText(v); });
}

}  // namespace

// Returns a copy, unlike quantityText, so the caller's text outlives a clearing of the cache.
QString ValueText(double value) {
    thread_local WrittenNumbers written;
    return written.text(value, regionalValue);
}

// Text shorter than eight characters, empty included, comes back unchanged. Otherwise the parts
// are cut by position, so 20240315 gives 15/03/2024; nothing checks that they are digits.
QString ShownDate(const QString& d) {
    if (d.size() < 8) return d;
    // Most lines show the date of the line before.
    thread_local QString lastRead, lastShown;
    // lastRead starts empty and d has at least eight characters here, so the first call on a
    // thread always fills both.
    if (d != lastRead) {
        lastShown = d.mid(6, 2) + u'/' + d.mid(4, 2) + u'/' + d.left(4);
        lastRead = d;
    }
    return lastShown;
}

// The separator keeps different pairs apart: item AB with revision 1 and item A with revision B1
// would otherwise both give AB1. Trimming makes padded and unpadded codes equal.
QString PathKey(const QString& code, const QString& revision) {
    return QStringView(code).trimmed() % u'\x1f' % QStringView(revision).trimmed();
}

// The metatype check makes the cast valid; a row with no data, or data of another type, gives
// nullptr. The pointer looks into the row's own variant, so it must not be used after row.data is
// assigned.
const LineData* LineDataOf(const ResultRow& row) {
    return row.data.metaType() == QMetaType::fromType<LineData>()
               ? static_cast<const LineData*>(row.data.constData())
               : nullptr;
}

// Carried data wins over the cell, even when only PlaceLine wrote it and the quantity is still the
// initial 0.0. The cell is read back only on a row without LineData, and then with the rounding it
// was shown with.
double CalculatedQuantity(const ResultRow& row, int shownColumn) {
    if (const LineData* d = LineDataOf(row)) return d->quantity;
    return common::readRegionalNumber(row.cells.value(shownColumn));
}

// The existing data is copied first so that a path set by PlaceLine survives; PlaceLine does the
// same for the quantity, so the two may run in either order.
void KeepCalculatedQuantity(ResultRow& row, double quantity) {
    LineData d;
    if (const LineData* kept = LineDataOf(row)) d = *kept;
    d.quantity = quantity;
    row.data = QVariant::fromValue(std::move(d));
}

// The key comes from cells 0 and 1, so code and revision must be written before the line is
// placed. The node shares ownership of its parent, which keeps the chain upwards alive even if the
// parent's row goes away.
PathRef PlaceLine(ResultRow& line, const PathRef& parent) {
    LineData d;
    if (const LineData* kept = LineDataOf(line)) d = *kept;
    d.path = std::make_shared<const PathNode>(
        PathNode{PathKey(line.cells.value(0), line.cells.value(1)), parent});
    // Taken before d is moved into the variant, which leaves d.path empty.
    PathRef placed = d.path;
    line.data = QVariant::fromValue(std::move(d));
    return placed;
}

// For a line without a place a new node is made on each call and not stored on the line, so
// compare places by key, not by pointer.
PathRef PathOf(const ResultRow& line) {
    if (const LineData* d = LineDataOf(line); d && d->path) return d->path;
    return std::make_shared<const PathNode>(
        PathNode{PathKey(line.cells.value(0), line.cells.value(1)), nullptr});
}

namespace {

// Every cell exists and is empty, so the line builders can assign by index without checking the
// size.
ResultRow blankRow(int cols) {
    ResultRow row;
    // Room for the block key that frmConQvCoF puts among the cells.
    row.cells.reserve(cols + 1);
    row.cells.resize(cols);
    return row;
}

void boldCell(ResultRow& row, int c, const QString& text, const QString& fit) {
    row.cells[c] = text;
    common::CellStyle& s = row.style(c);
    s.bold = true;
    s.fitText = fit;
}

// Changes only the text colour, so it can follow boldCell on a parent line without undoing the
// bold face.
void markInactive(ResultRow& row, int descriptionColumn) {
    row.style(0).foreColor = common::InactiveColor;
    row.style(descriptionColumn).foreColor = common::InactiveColor;
}

}  // namespace

// ----- frmConQvEst

namespace plain_structure {

std::vector<ResultColumn> ResultColumns() {
    // All columns start hidden and without caption; those not set below, 6 to 9 and 11, stay that
    // way.
    std::vector<ResultColumn> c(Columns,
                                ResultColumn{QString(), align::LeftCenter, common::HiddenWidth});
    c[0] = {QStringLiteral("Código de Item"), align::LeftCenter};
    c[1] = {QStringLiteral("Rv"), align::LeftCenter};
    c[2] = {QStringLiteral("Proc."), align::CenterCenter};
    c[3] = {QStringLiteral("Qtd. Estr."), align::RightCenter};
    c[4] = {QStringLiteral("Nível"), align::CenterCenter};
    c[5] = {QStringLiteral("Qtd. Calc."), align::RightCenter};
    c[10] = {QStringLiteral("Descrição"), align::LeftCenter, common::FitWidth, true};
    return c;
}

ResultRow ParentLine(const QString& code, const QString& revision, const QString& description,
                     bool inactive) {
    ResultRow row = blankRow(Columns);
    const QString d = common::RightTrimmed(description);
    boldCell(row, 0, code, BoldFit(code));
    boldCell(row, 1, revision, BoldFit(revision));
    boldCell(row, Description, d, BoldFit(d));
    if (inactive) markInactive(row, Description);
    return row;
}

ResultRow ItemLine(const calculation::WorkRow& r, const QString& level, const QString& description,
                   bool inactive) {
    ResultRow row = blankRow(Columns);
    row.cells[0] = r.item;
    row.cells[1] = r.revision;
    row.cells[2] = r.procedence;
    row.cells[3] = quantityText(r.usage);
    row.cells[Level] = level;
    row.cells[CalcQuantity] = quantityText(r.quantity);
    row.cells[Description] = description;
    // The cell's three decimals are not enough to calculate from: 0.0004 would read back as 0 and
    // every quantity derived from it would vanish.
    KeepCalculatedQuantity(row, r.quantity);
    if (inactive) markInactive(row, Description);
    return row;
}

}  // namespace plain_structure

// ----- frmConQvCoC

namespace costed_structure {

namespace {

// With k the currency, 0 to 2, values take columns 8 to 10 and unit values 12 to 14, with the
// description between them at 11. Groups take three columns per position from 17: position 7,
// currency 2 gives 17 + 21 + 2 = 40, the last of the 41.
int valueColumn(int k) { return 8 + k; }
int unitColumn(int k) { return 12 + k; }
int groupColumn(int position, int k) { return FirstGroup + 3 * position + k; }

}  // namespace

std::vector<ResultColumn> ResultColumns(const CostLayout& layout) {
    const int hidden = common::HiddenWidth;
    std::vector<ResultColumn> c(layout.cols(), ResultColumn{QString(), align::RightCenter});
    c[0] = {QStringLiteral("Código de Item"), align::LeftCenter};
    c[1] = {QStringLiteral("Rv"), align::LeftCenter};
    c[2] = {QStringLiteral("Proc."), align::CenterCenter};
    c[3] = {QStringLiteral("U/M"), align::CenterCenter};
    c[4] = {QStringLiteral("Qtd. Estr."), align::RightCenter};
    c[Level] = {QStringLiteral("Nível"), align::CenterCenter};
    c[CalcQuantity] = {QStringLiteral("Qtd. Calc."), align::RightCenter};
    c[Detail] = {QStringLiteral("Data Orc."), align::LeftCenter};
    c[Description] = {QStringLiteral("Descrição"), align::LeftCenter, common::FitWidth,
                      !layout.columns};
    c[Family] = {QStringLiteral("Família"), align::LeftCenter};
    c[Marker] = {QString(), align::LeftCenter, hidden};
    for (int k = 0; k < 3; ++k) {
        // A currency that is not ticked keeps its columns at hidden width, so the column indexes
        // are the same whatever is ticked.
        const int width = layout.ticked[k] ? common::FitWidth : hidden;
        c[valueColumn(k)] = {QStringLiteral("Valor em"), align::RightCenter, width};
        c[unitColumn(k)] = {QStringLiteral("Vlr.Unit. em"), align::RightCenter, width};
        // The group columns exist only in this layout; with 17 columns, index 17 would already be
        // past the end.
        if (layout.columns)
            for (int p = 0; p < 8; ++p)
                c[groupColumn(p, k)] = {layout.components.abbreviations[p], align::RightCenter,
                                        width};
    }
    return c;
}

QStringList HeadingRow(const CostLayout& layout) {
    QStringList cells;
    for (int c = 0; c < layout.cols(); ++c) cells << QString();
    cells[Detail] = QStringLiteral("Componente");
    for (int k = 0; k < 3; ++k) {
        // Completes the caption above it: "Valor em" in the first row, the currency code in this
        // one.
        cells[valueColumn(k)] = layout.currencies[k];
        cells[unitColumn(k)] = layout.currencies[k];
        if (layout.columns)
            for (int p = 0; p < 8; ++p) cells[groupColumn(p, k)] = layout.currencies[k];
    }
    return cells;
}

ResultRow ParentLine(const CostLayout& layout, const QString& code, const QString& revision,
                     const QString& description, bool inactive) {
    ResultRow row = blankRow(layout.cols());
    const QString d = common::RightTrimmed(description);
    boldCell(row, 0, code, BoldFit(code));
    boldCell(row, 1, revision, BoldFit(revision));
    boldCell(row, Description, d, BoldFit(d));
    // Only the product's line gets this mark; item, detail and blank lines leave the cell empty.
    row.cells[Marker] = QStringLiteral("P");
    if (inactive) markInactive(row, Description);
    return row;
}

// The date and value cells stay empty here; WriteCost fills them once the cost is known.
ResultRow ItemLine(const CostLayout& layout, const calculation::WorkRow& r, const QString& level,
                   const ItemData& data, bool inactive) {
    ResultRow row = blankRow(layout.cols());
    row.cells[0] = r.item;
    row.cells[1] = r.revision;
    row.cells[2] = r.procedence;
    row.cells[3] = data.unitOfMeasure;
    row.cells[4] = quantityText(r.usage);
    row.cells[Level] = level;
    row.cells[CalcQuantity] = quantityText(r.quantity);
    row.cells[Description] = data.description;
    row.cells[Family] = data.family;
    KeepCalculatedQuantity(row, r.quantity);
    if (inactive) markInactive(row, Description);
    return row;
}

namespace {

// A bold value is fitted to its text and three digits more.
const QString& valueFit(double value) {
    thread_local WrittenNumbers written;
    // ValueText keeps its own cache, so calling it while this one is being filled does not disturb
    // it.
    return written.text(value, [](double v) { return ValueText(v) + QStringLiteral("999"); });
}

}  // namespace

void WriteCost(ResultRow& line, const LineCost& cost, const CostLayout& layout) {
    if (!cost.found()) return;
    // Fitting to a fixed pattern instead of the date itself gives each dated line the same width;
    // the text is built once.
    static const QString dateFit = BoldFit(QStringLiteral("99/99/9999"));
    // The date and the six values below.
    line.cellStyles.reserve(line.cellStyles.size() + 7);
    boldCell(line, Detail, ShownDate(cost.date), dateFit);
    for (int k = 0; k < 3; ++k) {
        boldCell(line, valueColumn(k), ValueText(cost.values[k]), valueFit(cost.values[k]));
        boldCell(line, unitColumn(k), ValueText(cost.unitValues[k]), valueFit(cost.unitValues[k]));
    }
    // The group cells are plain text, without the bold style and fit of the totals. Position 2,
    // currency 1 lands in column 17 + 6 + 1 = 24.
    if (layout.columns)
        for (int p = 0; p < 8; ++p)
            for (int k = 0; k < 3; ++k)
                line.cells[groupColumn(p, k)] = ValueText(cost.byPosition[p][k]);
}

std::vector<ResultRow> DetailLines(const LineCost& cost, const CostLayout& layout,
                                   bool descending) {
    std::vector<ResultRow> lines;
    // Each component that is not zero has its line, also when they sum to zero.
    if (!layout.detailLines()) return lines;
    for (const ComponentCost& c : cost.components) {
        if (!c.shown()) continue;
        ResultRow row = blankRow(layout.cols());
        // The abbreviation shares the column that holds the budget date on the item line. Code and
        // revision stay empty and no LineData is attached.
        row.cells[Detail] = c.abbreviation;
        for (int k = 0; k < 3; ++k) {
            row.cells[valueColumn(k)] = ValueText(c.values[k]);
            row.cells[unitColumn(k)] = ValueText(c.unitValues[k]);
        }
        lines.push_back(std::move(row));
    }
    if (descending) std::reverse(lines.begin(), lines.end());
    return lines;
}

ResultRow BlankLine(const CostLayout& layout) { return blankRow(layout.cols()); }

// Runs after markInactive when called from CostedLines, and colours the same two cells, so an
// inactive item without budget shows in magenta.
void MarkWithoutBudget(ResultRow& line) {
    line.style(0).foreColor = WithoutBudgetColor;
    line.style(Description).foreColor = WithoutBudgetColor;
}

// The item line is always the first row returned. With three detail lines a first pass gives five
// rows, the blank one last, and an expansion four; without details there is just the item line.
std::vector<ResultRow> CostedLines(ResultRow line, const LineCost& cost, const CostLayout& layout,
                                   bool firstPass) {
    WriteCost(line, cost, layout);
    if (!cost.found()) MarkWithoutBudget(line);
    std::vector<ResultRow> details = DetailLines(cost, layout, !firstPass);
    const bool separated = firstPass && !details.empty();
    std::vector<ResultRow> rows;
    rows.reserve(1 + details.size() + (separated ? 1 : 0));
    rows.push_back(std::move(line));
    for (ResultRow& d : details) rows.push_back(std::move(d));
    if (separated) rows.push_back(BlankLine(layout));
    return rows;
}

// The sizing both cost windows give their grid: the empty text in the first column,
// a description that shrinks, the quantities and each currency's block equally wide.
void SizeCostGrid(common::ResultTable& table) {
    // Every column named here lies below 16, so the same sizing fits the range grid, whose extra
    // column goes in at 16.
    table.setEmptyText(common::NoMovementText, 0);
    table.setDescriptionShrinks(true);
    table.addEqualWidths({4, 6});
    table.addEqualWidths({8, 9, 10});
    table.addEqualWidths({12, 13, 14});
}

common::ResultTable ResultShape(const CostLayout& layout) {
    common::ResultTable table(ResultColumns(layout));
    table.addHeadingRow(HeadingRow(layout));
    SizeCostGrid(table);
    // Each component's abbreviation reads as one caption over its three columns.
    if (layout.columns) table.setMergedRows({0});
    return table;
}

}  // namespace costed_structure

// ----- frmConQvCoF

namespace range_structure {

std::vector<ResultColumn> ResultColumns(const costed_structure::CostLayout& layout) {
    std::vector<ResultColumn> c = costed_structure::ResultColumns(layout);
    // Moves the row marker from 16 to 17 and leaves columns 0 to 15 in place. The 18 columns
    // expected here come out only with a layout in lines.
    c.insert(c.begin() + BlockKey, ResultColumn{QString(), align::LeftCenter, common::HiddenWidth});
    return c;
}

common::ResultTable ResultShape(const costed_structure::CostLayout& layout) {
    // The qualifier is needed: CostLayout belongs to costed_structure, so argument-dependent
    // lookup would find that namespace's ResultColumns too and the call would be ambiguous.
    common::ResultTable table(range_structure::ResultColumns(layout));
    QStringList heading = costed_structure::HeadingRow(layout);
    // The heading needs the same insertion as the columns, or it would be one cell short and out
    // of step from column 16 on.
    heading.insert(BlockKey, QString());
    table.addHeadingRow(heading);
    costed_structure::SizeCostGrid(table);
    return table;
}

// Apply this last, once the line is complete: costed_structure's Marker index no longer fits
// afterwards. The styles set on costed lines are all on columns below 16, so they stay with their
// cells.
ResultRow WithBlockKey(ResultRow row, const QString& key) {
    row.cells.insert(BlockKey, key);
    return row;
}

}  // namespace range_structure

}  // namespace structure_inquiries
