#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "calculation/calculation_inputs.h"
#include "calculation/explosion.h"

namespace calc_inquiries {

// A row of an inquiry's work table: the engine's row, with what the result shows of
// it besides: its depth below the product and the quantity on its structure line.
struct ShownRow {
    calculation::WorkRow work;  // its level the engine's mark ("P": costed from stock)
    int depth = 0;              // 0 for the product, 1 for its components...
    double lineQuantity = 1.0;  // per unit of its parent; the sum of merged lines
    bool cycle = false;         // stands on its own ancestor path: shown, not exploded
};

struct ShownExplosion {
    std::vector<ShownRow> rows;
    QStringList cycles;  // "Estrutura circular: A → B → A", one per cycle met
    bool cut = false;    // the row limit was reached; the rows so far are kept
};

// The product's structure exploded by the engine (calculation/explosion.h), row for
// row in the same order and with the same quantities, for an inquiry that shows it:
// level by level (types P and E, and the process-cost inquiries), or the direct
// components with the phantoms dissolved (types U and M). Where the engine stops the
// product, on a component standing on its own ancestor path or beyond the row limit,
// the inquiry goes on: the component is shown and not exploded again, and the rows
// past the limit are left out. The rows keep the engine's marks: the pass number in
// level order, "P" for a component costed from stock. `seen`, when given, sees each
// structure line as the engine reads it.
ShownExplosion ExplodeLevelsShown(calculation::CalculationInputs& inputs,
                                  const calculation::Sources& sources, const QString& item,
                                  const QString& revision, const QString& procedence,
                                  double quantity, size_t rowLimit,
                                  const calculation::LineSeen& seen = {});
ShownExplosion ExplodePhantomsShown(calculation::CalculationInputs& inputs,
                                    const calculation::Sources& sources, const QString& item,
                                    const QString& revision, const QString& procedence,
                                    double quantity, size_t rowLimit,
                                    const calculation::LineSeen& seen = {});

}  // namespace calc_inquiries
