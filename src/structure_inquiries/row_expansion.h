#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "calculation/explosion.h"
#include "common/result_table.h"

// Row expansion of the structure inquiries, without widgets: a line of the result
// stands for an item at some level; expanding it inserts the item's direct components
// right below it (and below its cost detail lines), one level deeper.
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

// The codes (trimmed) from the top line down to `row`: the lines it stands under,
// found by their levels, and itself.
QStringList AncestorPath(const common::ResultTable& table, int row, const ExpansionColumns& cols);

// ExpandGridRow on row `row` of the table, when `qualifies` accepts it (its code is
// not blank is tested here). The message naming a cycle is the caller's.
ExpansionResult ExpandRow(common::ResultTable& table, int row, const ExpansionColumns& cols,
                          const std::function<bool(int row)>& qualifies, const ExplodeLine& explode,
                          const ComponentRows& rowsOf);

// The message naming a cycle's path.
QString CycleMessage(const QStringList& path);

}  // namespace structure_inquiries
