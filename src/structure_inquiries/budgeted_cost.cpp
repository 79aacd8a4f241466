/*
 * Turns the rows of one budget into the cost of a structure line, per component, per position and
 * in total. ComponentsOf supplies the positions that BudgetedCost matches the rows against.
 */
#include "structure_inquiries/budgeted_cost.h"

namespace structure_inquiries {

CostComponents ComponentsOf(const calculation::CostSettings& settings) {
    CostComponents c;
    for (int p = 0; p < 8; ++p) {
        c.codes[p] = settings.components[p];
        c.abbreviations[p] = settings.abbreviations[p].trimmed();
    }
    return c;
}

LineCost BudgetedCost(const std::vector<calculation::StandardCostRow>& budget, double quantity,
                      const CostComponents& components) {
    LineCost cost;
    for (const calculation::StandardCostRow& row : budget) {
        cost.date = row.date;
        for (int p = 0; p < 8; ++p) {
            // An empty position is passed over, or a row with an empty component would match it.
            // The codes are compared untrimmed.
            if (components.codes[p].isEmpty() || components.codes[p] != row.component) continue;
            ComponentCost c;
            c.position = p;
            c.abbreviation = components.abbreviations[p];
            for (int k = 0; k < 3; ++k) {
                c.unitValues[k] = row.unitValues[k];
                c.values[k] = quantity * row.unitValues[k];
                // Quantity 10 at 2.5 adds 25 here and to the total, but 2.5 to the unit total.
                cost.byPosition[p][k] += c.values[k];
                cost.values[k] += c.values[k];
                cost.unitValues[k] += c.unitValues[k];
            }
            cost.components.push_back(c);
        }
    }
    return cost;
}

}  // namespace structure_inquiries
