#include "calculation/window_runs.h"

#include "calculation/memory_inputs.h"

namespace calculation {

RunResult RunRange(platform::Database& db, const CostSettings& settings, const QString& dbKind,
                   const CalculationRequest& request, const RangeSelection& ranges) {
    MemoryInputs inputs(db, settings.company, settings.unit, dbKind);
    // The selection is kept: the engine's own asks for it again are answered from it.
    const std::vector<Product> products = inputs.selectProducts(ranges, request.sources);
    if (products.empty() || MemoryInputs::closureIsCheaper(products.size(), inputs.itemCount()))
        inputs.limitTo(products);
    inputs.preload(request.budgetType, request.sources);
    BatchBudgetWriter writer(db);
    return CostEngine(settings, inputs, writer).calculateRange(request, ranges);
}

}  // namespace calculation
