#pragma once

#include <QString>

#include "calculation/cost_engine.h"
#include "platform/database.h"

namespace calculation {

// The runs of the calculation windows, widget-free: the inputs read into memory
// and the budgets stored in batches, through the engine as the range benchmark
// drives it. Each run reads its inputs afresh, so that what was changed since the
// last one is seen.
RunResult RunRange(platform::Database& db, const CostSettings& settings, const QString& dbKind,
                   const CalculationRequest& request, const RangeSelection& ranges);

}  // namespace calculation
