#include "calculation/window_runs.h"

#include "calculation/memory_inputs.h"

namespace calculation {

RunResult RunRange(platform::Database& db, const CostSettings& settings, const QString& dbKind,
                   const CalculationRequest& request, const RangeSelection& ranges) {
    MemoryInputs inputs(db, settings.company, settings.unit, dbKind);
    inputs.preload(request.budgetType, request.sources);
    BatchBudgetWriter writer(db);
    return CostEngine(settings, inputs, writer).calculateRange(request, ranges);
}

}  // namespace calculation
