#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "calculation/explosion.h"
#include "common/kit/result_table.h"

// Row expansion of the structure inquiries, without widgets: a line of the result
// stands for an item at some level; expanding it inserts the item's direct components
// right below it (and below its cost detail lines), one level deeper. Each line knows
// the line it stands under (PlaceLine), so neither an expansion nor the walk that
// expands every line reads more than the line itself and what it inserts.
namespace structure_inquiries {

// Where a window keeps what the expansion reads: code, revision and procedência are
// columns 0 to 2 in every window.
struct ExpansionColumns {
    int level = 0;         // "Nível"
    int calcQuantity = 0;  // "Qtd. Calc."
    int detail = 0;        // filled on cost detail lines only
};

enum class ExpansionOutcome {
    NotQualified,     // the product's line, a detail, blank or caption line: nothing done
    AlreadyExpanded,  // the next line is already one level deeper
    Expanded,         // its components were inserted (possibly none)
    OnOwnPath,        // the item stands on its own ancestor path: not expanded again
    CapacityStop      // the result is full: the rows inserted so far stay
};

struct ExpansionResult {
    ExpansionOutcome outcome = ExpansionOutcome::NotQualified;
    int inserted = 0;  // rows inserted
    // The first cycle met, top first ("A", "B", "A"); empty when none.
    QStringList cyclePath;
};

// The one-level explosion of a line: code, revision, procedência and quantity.
using ExplodeLine = std::function<calculation::WorkTable(
    const QString& item, const QString& revision, const QString& procedence, double quantity)>;
// The rows one component adds: its line and whatever goes under it (cost details);
// `level` is the level its line shows.
using ComponentRows =
    std::function<std::vector<common::ResultRow>(const calculation::WorkRow& component, int level)>;
// Whether a line with a code may be opened (the window's own rule); none: every one.
using LineQualifies = std::function<bool(const common::ResultRow& line)>;

// ExpandGridRow on row `row` of the table (a double-click), when its code is not blank
// and `qualifies` accepts it. The message naming a cycle is the caller's.
ExpansionResult ExpandRow(common::ResultTable& table, int row, const ExpansionColumns& cols,
                          const LineQualifies& qualifies, const ExplodeLine& explode,
                          const ComponentRows& rowsOf);

// The walk of "Explodir Estrutura" from row `start` to the end: every line that
// qualifies and carries no mark in `markerColumn` is marked "E" and expanded, the lines
// the expansions insert included, depth first in display order. An item standing on
// its own path is shown but not expanded again. The rows are laid out in their final
// order as the walk goes, so it costs what it inserts. At the grid's capacity the walk
// stops, keeping every line it had and what fitted of the last expansion.
struct WalkResult {
    bool capacityStop = false;
    QStringList cyclePath;  // the first cycle met, top first; empty when none
};
WalkResult ExpandAll(common::ResultTable& table, int start, const ExpansionColumns& cols,
                     int markerColumn, const LineQualifies& qualifies, const ExplodeLine& explode,
                     const ComponentRows& rowsOf);

// The message naming a cycle's path.
QString CycleMessage(const QStringList& path);

}  // namespace structure_inquiries
