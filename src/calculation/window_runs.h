#pragma once

#include <QString>

#include "calculation/cost_engine.h"
#include "calculation/memory_inputs.h"
#include "platform/database.h"

namespace calculation {

// The runs of the calculation windows, widget-free: the inputs read into memory
// and the budgets stored in batches, through the engine as the range benchmark
// drives it. Each run reads its inputs afresh, so that what was changed since the
// last one is seen.
RunResult RunRange(platform::Database& db, const CostSettings& settings, const QString& dbKind,
                   const CalculationRequest& request, const RangeSelection& ranges);

// Limits the inputs to what one product needs (nothing when it may not be
// calculated at that revision): for one product this is the fastest way, in the
// windows and in the inquiries alike.
void LimitToProduct(MemoryInputs& inputs, const QString& item, const QString& revision,
                    const Sources& sources);

// The one-item run, read for the product only.
RunResult RunItem(platform::Database& db, const CostSettings& settings, const QString& dbKind,
                  const CalculationRequest& request, const QString& item, const QString& revision);

}  // namespace calculation
