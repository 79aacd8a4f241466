#pragma once

#include <QString>
#include <array>
#include <vector>

#include "calculation/calculation_inputs.h"
#include "calculation/cost_settings.h"

namespace structure_inquiries {

using calculation::Money;

// The cost components of the company and unit, in code order (CostComponentTable):
// code and abbreviation of at most 8; a position without a component holds "".
struct CostComponents {
    std::array<QString, 8> codes;
    std::array<QString, 8> abbreviations;  // trailing blanks removed
};

// The components of the company's cost settings.
CostComponents ComponentsOf(const calculation::CostSettings& settings);

// One component of a line's budget, matched to its position.
struct ComponentCost {
    int position = 0;  // 0 to 7
    QString abbreviation;
    Money values{};      // for the line's quantity
    Money unitValues{};  // per unit
    bool shown() const { return values[0] != 0.0 || values[1] != 0.0 || values[2] != 0.0; }
};

// The budgeted cost of one structure line for its calculated quantity: the budget
// date found, the values and unit values per cost currency, the values per component
// position and the components in the order read. Each line is worked out afresh, so
// nothing of one line shows on the next.
struct LineCost {
    QString date;  // YYYYMMDD of the budget read; empty when none was
    Money values{};
    Money unitValues{};
    std::array<Money, 8> byPosition{};
    std::vector<ComponentCost> components;
    // A line with all three values 0 shows no cost (no budget, zero values, zero
    // quantity).
    bool found() const { return values[0] != 0.0 || values[1] != 0.0 || values[2] != 0.0; }
};

// ShowBudgetedCost's arithmetic over the rows of the latest budget: a component in
// none of the positions is left out of everything.
LineCost BudgetedCost(const std::vector<calculation::StandardCostRow>& budget, double quantity,
                      const CostComponents& components);

}  // namespace structure_inquiries
