#pragma once

#include <QString>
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

// The structure exploded level by level, breadth first, each occurrence of an item
// with its own subtree (types P and E, and every sub-item). A component standing
// on its own ancestor path, or a table beyond the row limit, throws ProductStopped.
WorkTable ExplodeLevels(CalculationInputs& inputs, const Sources& sources, const QString& item,
                        const QString& revision, const QString& procedence, double quantity,
                        size_t rowLimit = DefaultRowLimit);

// The direct components with every phantom among them dissolved into its own
// components (types U and M). Each occurrence of a phantom, nested ones too, is
// dissolved with its own usage; a component other than a phantom that a phantom
// lists again is added to the row it already has under that phantom. Rows marked
// "1" are the product and the phantoms, "P" the components to cost from stock.
WorkTable ExplodePhantoms(CalculationInputs& inputs, const Sources& sources, const QString& item,
                          const QString& revision, const QString& procedence, double quantity,
                          size_t rowLimit = DefaultRowLimit);

// One level: the seed row (the item itself, level "1") and its direct components in
// structure order, each at level "1" with its usage per unit of the item and its
// quantity for `quantity` units. The structure inquiries show a structure a level at
// a time and guard the paths they expand themselves; one level never repeats itself.
WorkTable ExplodeOneLevel(CalculationInputs& inputs, const Sources& sources, const QString& item,
                          const QString& revision, const QString& procedence, double quantity);

}  // namespace calculation
