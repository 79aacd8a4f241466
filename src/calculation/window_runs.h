#pragma once

#include <QString>
#include <QStringList>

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

// Why a range selected no product, where a value that is no value is the cause: each
// item of the item range with item data in the company and unit and a structure (the
// one the run reads, at any revision) whose origin, released revision or family (the
// one the ranges bound) is NULL, named by the read checks' text ("Valor nulo na coluna
// ENGAITDT.AITDT_PROCEDENCIA do item VENT-100"), in code order. Empty when none is.
QStringList NoValueLeavingOut(platform::Database& db, const QString& company, const QString& unit,
                              const RangeSelection& ranges, const Sources& sources);

// The one-item run, read for the product only.
RunResult RunItem(platform::Database& db, const CostSettings& settings, const QString& dbKind,
                  const CalculationRequest& request, const QString& item, const QString& revision);

}  // namespace calculation
