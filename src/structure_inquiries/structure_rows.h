#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

#include "calculation/explosion.h"
#include "common/kit/report_cells.h"
#include "common/kit/result_table.h"
#include "structure_inquiries/budgeted_cost.h"
#include "structure_inquiries/structure_inquiry_store.h"

// The lines the structure inquiries write, without widgets: what each cell of a
// parent line, an item line, a cost and a cost detail line holds, and how it looks.
namespace structure_inquiries {

// An inactive item's code and description.
using common::InactiveColor;
// A line without stored budgeted cost.
inline const QColor WithoutBudgetColor = QColor(255, 0, 255);

// "##,###,##0.00000" in the regional form.
QString ValueText(double value);
// YYYYMMDD as DD/MM/YYYY.
QString ShownDate(const QString& yyyymmdd);
// A bold cell is fitted to its text and five blanks, room for the bold face.
inline QString BoldFit(const QString& text) { return text + QStringLiteral("     "); }

// Where a line stands in the structure: its item (code and revision, trimmed) and the
// line it stands under. A line a query writes points to the product's line, a line an
// expansion inserts to the expanded one: a path is read upwards and never copied.
struct PathNode {
    QString key;
    std::shared_ptr<const PathNode> parent;
};
using PathRef = std::shared_ptr<const PathNode>;
QString PathKey(const QString& code, const QString& revision);

// What an item line carries with it, unseen: its exact calculated quantity (the cell
// shows it with three decimals) and its place in the structure.
struct LineData {
    double quantity = 0.0;
    PathRef path;
};
const LineData* LineDataOf(const common::ResultRow& row);

// The calculated quantity of an item line: the one it carries, or its cell's.
double CalculatedQuantity(const common::ResultRow& row, int shownColumn);
void KeepCalculatedQuantity(common::ResultRow& row, double quantity);
// The line's place: under `parent` (nothing: the top of the structure). Returns it.
PathRef PlaceLine(common::ResultRow& line, const PathRef& parent);
// The line's place as it carries it; a line without one stands alone.
PathRef PathOf(const common::ResultRow& line);

// ----- The structure inquiry without cost (frmConQvEst): 12 columns

namespace plain_structure {
constexpr int Columns = 12;
constexpr int Level = 4;
constexpr int CalcQuantity = 5;
constexpr int Detail = 6;
constexpr int Description = 10;

std::vector<common::ResultColumn> ResultColumns();
common::ResultRow ParentLine(const QString& code, const QString& revision,
                             const QString& description, bool inactive);
// The line of a row of the one-level explosion; the product's own row shows level 0.
common::ResultRow ItemLine(const calculation::WorkRow& row, const QString& level,
                           const QString& description, bool inactive);
}  // namespace plain_structure

// ----- The structure with budgeted cost (frmConQvCoC): "Linhas" (17 columns) or
// "Colunas" (41)

namespace costed_structure {
constexpr int Level = 5;
constexpr int CalcQuantity = 6;
constexpr int Detail = 7;
constexpr int Description = 11;
constexpr int Family = 15;
constexpr int Marker = 16;
constexpr int FirstGroup = 17;

// What the options and the loaded settings make of the grid.
struct CostLayout {
    bool columns = false;  // "Colunas"
    bool detailed = true;  // "Detalhado"
    std::array<bool, 3> ticked{true, true, true};
    std::array<QString, 3> currencies;  // trailing blanks removed
    CostComponents components;

    int cols() const { return columns ? 41 : 17; }
    // Cost detail lines under each line: "Detalhado" in "Linhas" only.
    bool detailLines() const { return detailed && !columns; }
};

std::vector<common::ResultColumn> ResultColumns(const CostLayout& layout);
// Row 1 of the captions: "Componente" and the currency codes.
QStringList HeadingRow(const CostLayout& layout);
// The empty result of the layout: its columns, its caption rows and its sizing.
common::ResultTable ResultShape(const CostLayout& layout);
void SizeCostGrid(common::ResultTable& table);
common::ResultRow ParentLine(const CostLayout& layout, const QString& code, const QString& revision,
                             const QString& description, bool inactive);
common::ResultRow ItemLine(const CostLayout& layout, const calculation::WorkRow& row,
                           const QString& level, const ItemData& data, bool inactive);
// The date and values of the budget found written on the line (nothing when none).
void WriteCost(common::ResultRow& line, const LineCost& cost, const CostLayout& layout);
// A cost detail line per component with a value, in the order read, or the other way
// round (lines inserted under an expanded line).
std::vector<common::ResultRow> DetailLines(const LineCost& cost, const CostLayout& layout,
                                           bool descending);
common::ResultRow BlankLine(const CostLayout& layout);
// Code and description of a line without budget in magenta.
void MarkWithoutBudget(common::ResultRow& line);
// An item line with its cost written (in magenta when it has none) and what goes below
// it: its detail lines, and in a query's first pass a blank line after them; under an
// expanded line (`firstPass` false) the details read the other way round.
std::vector<common::ResultRow> CostedLines(common::ResultRow line, const LineCost& cost,
                                           const CostLayout& layout, bool firstPass);
}  // namespace costed_structure

// ----- The exploded structures of a range of products (frmConQvCoF): the "Linhas" columns of
// frmConQvCoC (0 to 15), then the product block's key and the row marker, both hidden.

namespace range_structure {
constexpr int Columns = 18;
constexpr int BlockKey = 16;
constexpr int Marker = 17;

// The cost layout of this window: always in lines.
std::vector<common::ResultColumn> ResultColumns(const costed_structure::CostLayout& layout);
// The empty result: the columns, frmConQvCoC's caption rows and sizing.
common::ResultTable ResultShape(const costed_structure::CostLayout& layout);
// A row of frmConQvCoC's lines with the block key put in its place (empty on the
// lines an expansion inserts).
common::ResultRow WithBlockKey(common::ResultRow row, const QString& key);
}  // namespace range_structure

}  // namespace structure_inquiries

Q_DECLARE_METATYPE(structure_inquiries::LineData)
