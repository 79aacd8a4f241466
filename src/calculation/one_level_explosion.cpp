/*
 * Lists an item and its direct components as a work table, without going further down.
 * ExplodeOneLevel reads the structure lines and OneLevelOf turns them into rows, so a caller that
 * already holds the lines can use the latter alone.
 */
#include "calculation/explosion.h"
#include "calculation/number_checks.h"

namespace calculation {

WorkTable ExplodeOneLevel(CalculationInputs& inputs, const Sources& sources, const QString& item,
                          const QString& revision, const QString& procedence, double quantity) {
    return OneLevelOf(inputs.structureLines(item, revision, sources), sources, item, revision,
                      procedence, quantity);
}

WorkTable OneLevelOf(const std::vector<StructureLine>& lines, const Sources& sources,
                     const QString& item, const QString& revision, const QString& procedence,
                     double quantity) {
    const QString level = QStringLiteral("1");
    WorkTable t;
    t.reserve(lines.size() + 1);
    // The item's own row must come first, at index 0; its last field is -1, where each component's
    // is 0.
    t.push_back({item, revision, item, revision, level, procedence, quantity, 1.0, -1});
    for (const StructureLine& line : lines) {
        // Checked before it is multiplied: 3 of the item with a line quantity of 2 gives 6, beside
        // the 2 itself.
        CheckStructureLine(line, sources);
        t.push_back({line.product, line.productRevision, line.component, line.componentRevision,
                     level, line.procedence, quantity * line.quantity, line.quantity, 0});
    }
    return t;
}

}  // namespace calculation
