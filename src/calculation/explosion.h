#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "calculation/calculation_inputs.h"

namespace calculation {

// A row of a work table (grdCalculo, grdCalculoP): one occurrence of an item in
// the structure being exploded.
struct WorkRow {
    QString parent, parentRevision;  // row 0: the exploded item itself
    QString item, revision;          // the revision as the parent's line names it
    QString level;                   // "1" for the exploded item, "2" below it...; "P" left to cost
    QString procedence;
    double quantity = 0.0;  // for the exploded quantity
    double usage = 1.0;     // per unit of the exploded item
    int parentRow = -1;     // the row it was expanded from, for the path of a cycle
};
using WorkTable = std::vector<WorkRow>;

inline constexpr size_t DefaultRowLimit = 1000000;

// Called with every structure line an explosion reads, before it is used.
using LineSeen = std::function<void(const StructureLine& line)>;

// What an explosion that goes on past a cycle and the row limit leaves besides its
// work table, for a window that shows the structure rather than costs it. Passed to
// an explosion, it turns both stops into notes: a component standing on its own
// ancestor path is appended, flagged and not exploded again, its path named once;
// at the row limit the rows so far are kept and the table is marked cut.
struct ExplosionTrace {
    struct Row {
        int depth = 0;              // 0 for the exploded item, 1 for its components...
        double lineQuantity = 1.0;  // per unit of its parent; the sum of merged lines
        bool cycle = false;         // stands on its own ancestor path: not exploded
    };
    std::vector<Row> rows;  // one per row of the work table, in its order
    QStringList cycles;     // "Estrutura circular: A → B → A", one per cycle met
    bool cut = false;       // the row limit was reached
};

// The structure exploded level by level, breadth first, each occurrence of an item
// with its own subtree (types P and E, and every sub-item). A component standing
// on its own ancestor path, or a table beyond the row limit, throws ProductStopped,
// unless a trace is given (see ExplosionTrace); the table then holds at most
// `rowLimit` rows. `seen`, when given, is told of every line read.
WorkTable ExplodeLevels(CalculationInputs& inputs, const Sources& sources, const QString& item,
                        const QString& revision, const QString& procedence, double quantity,
                        size_t rowLimit = DefaultRowLimit, ExplosionTrace* trace = nullptr,
                        const LineSeen& seen = {});

// The direct components with every phantom among them dissolved into its own
// components (types U and M). Each occurrence of a phantom, nested ones too, is
// dissolved with its own usage; a component other than a phantom that a phantom
// lists again is added to the row it already has under that phantom. Rows marked
// "1" are the product and the phantoms, "P" the components to cost from stock.
// Cycles and the row limit as for ExplodeLevels; every row a phantom brings in has
// depth 1 in the trace.
WorkTable ExplodeStructurePhantom(CalculationInputs& inputs, const Sources& sources,
                                  const QString& item, const QString& revision,
                                  const QString& procedence, double quantity,
                                  size_t rowLimit = DefaultRowLimit,
                                  ExplosionTrace* trace = nullptr, const LineSeen& seen = {});

// One level: the seed row (the item itself, level "1") and its direct components in
// structure order, each at level "1" with its usage per unit of the item and its
// quantity for `quantity` units. The structure inquiries show a structure a level at
// a time and guard the paths they expand themselves; one level never repeats itself.
WorkTable ExplodeOneLevel(CalculationInputs& inputs, const Sources& sources, const QString& item,
                          const QString& revision, const QString& procedence, double quantity);
// The same from the item revision's structure lines, read beforehand.
WorkTable OneLevelOf(const std::vector<StructureLine>& lines, const Sources& sources,
                     const QString& item, const QString& revision, const QString& procedence,
                     double quantity);

}  // namespace calculation
