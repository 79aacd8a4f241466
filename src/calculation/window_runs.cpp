#include "calculation/window_runs.h"

namespace calculation {

RunResult RunRange(platform::Database& db, const CostSettings& settings, const QString& dbKind,
                   const CalculationRequest& request, const RangeSelection& ranges) {
    MemoryInputs inputs(db, settings.company, settings.unit, dbKind);
    // The selection is kept: the engine's own asks for it again are answered from it.
    inputs.preloadRange(request.budgetType, ranges, request.sources);
    BatchBudgetWriter writer(db);
    return CostEngine(settings, inputs, writer).calculateRange(request, ranges);
}

void LimitToProduct(MemoryInputs& inputs, const QString& item, const QString& revision,
                    const Sources& sources) {
    std::vector<Product> products;
    if (std::optional<Product> product = inputs.findProduct(item, revision, sources))
        products.push_back(*product);
    inputs.limitTo(products);
}

RunResult RunItem(platform::Database& db, const CostSettings& settings, const QString& dbKind,
                  const CalculationRequest& request, const QString& item, const QString& revision) {
    MemoryInputs inputs(db, settings.company, settings.unit, dbKind);
    LimitToProduct(inputs, item, revision, request.sources);
    inputs.preload(request.budgetType, request.sources);
    BatchBudgetWriter writer(db);
    return CostEngine(settings, inputs, writer).calculateItem(request, item, revision);
}

}  // namespace calculation
