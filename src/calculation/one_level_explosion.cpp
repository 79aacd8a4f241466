#include "calculation/explosion.h"
#include "calculation/read_checks.h"

namespace calculation {

WorkTable ExplodeOneLevel(CalculationInputs& inputs, const Sources& sources, const QString& item,
                          const QString& revision, const QString& procedence, double quantity) {
    const QString level = QStringLiteral("1");
    WorkTable t;
    t.push_back({item, revision, item, revision, level, procedence, quantity, 1.0, -1});
    for (const StructureLine& line : inputs.structureLines(item, revision, sources)) {
        CheckStructureLine(line, sources);
        t.push_back({line.product, line.productRevision, line.component, line.componentRevision,
                     level, line.procedence, quantity * line.quantity, line.quantity, 0});
    }
    return t;
}

}  // namespace calculation
