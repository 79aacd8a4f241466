// The writes of a planned product, worked out from the plan's own lists with the
// arithmetic of the sequence, in its order.
#include "calculation/cost_rules.h"
#include "calculation/planned_run.h"
#include "calculation/rounding.h"

namespace calculation {

// The cost of a row of the item for its quantity, added to the table as the
// readers and the operation cost add it.
void PlannedRun::addCost(int id, double quantity, CostTable& table) const {
    const HotItem& p = hot_[id];
    if (p.kind == OriginKind::Purchased)
        for (int m = p.materials.first; m < p.materials.end(); ++m) {
            const auto& [e, v] = values_[m];
            table.addMaterialAt(e, Money{v[0] * quantity, v[1] * quantity, v[2] * quantity});
        }
    addOperations(p, quantity, table);
}

void PlannedRun::addOperations(const HotItem& p, double quantity, CostTable& table) const {
    if (p.operations.count == 0) return;
    const double q = StoredNumber(quantity, 7);
    for (int o = p.operations.first; o < p.operations.end(); ++o) {
        const OpGroup& g = groups_[o];
        double demand = 0.0;
        for (int i = g.lines.first; i < g.lines.end(); ++i) {
            const OpLine& l = opLines_[i];
            demand += LineDemand(q, timeFactor_, l.batch, l.execution, l.setup);
        }
        const double d = Rounded(demand, 3);
        for (int r = g.rates.first; r < g.rates.end(); ++r) {
            const auto& [e, v] = values_[r];
            table.addProcessAt(e, Money{v[0] * d, v[1] * d, v[2] * d});
        }
    }
}

// The budget of a fabricated or phantom item for a row of this quantity: its own
// explosion, every row costed.
void PlannedRun::addItemWrite(Worker& worker, int id, double quantity,
                              std::vector<BudgetWrite>& out) const {
    const std::vector<CompactRow>& subRows = worker.rows;
    explode(id, worker.rows, [](int) {});
    worker.itemCost.clear();
    const size_t rows = subRows.size();
    for (size_t r = 0; r < rows; ++r) {
        // The values a few rows ahead are asked for while this one is costed.
        if (r + 8 < rows) {
            const HotItem& ahead = hot_[static_cast<size_t>(subRows[r + 8].id)];
            if (ahead.materials.count > 0)
                Prefetch(&values_[static_cast<size_t>(ahead.materials.first)]);
        }
        const CompactRow& s = subRows[r];
        addCost(s.id, quantity * s.usage, worker.itemCost);
    }
    const PlanItem& p = items_[id];
    AddBudgetWrites(worker.itemCost, {worker.budgetType, p.item, p.revision, worker.budgetDate, {}},
                    worker.budgetDate, quantity * 1.0, out);
}

// The budget of a purchased row of this quantity (type E).
void PlannedRun::addRowWrite(Worker& worker, int id, double quantity,
                             std::vector<BudgetWrite>& out) const {
    worker.rowCost.clear();
    addCost(id, quantity, worker.rowCost);
    const PlanItem& p = items_[id];
    AddBudgetWrites(worker.rowCost,
                    {worker.budgetType,
                     p.item,
                     p.revision,
                     p.found ? sourceDates_[static_cast<size_t>(id)] : worker.budgetDate,
                     {}},
                    worker.budgetDate, quantity, out);
}

}  // namespace calculation
