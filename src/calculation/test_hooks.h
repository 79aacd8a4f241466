#pragma once

// The engine's test hooks: what only the tests and the benchmarks call, to steer the
// engine where the workstation would (how many processors it has) or to read what it
// measured. The program never calls them; outside tests/ and bench/ only the engine's
// own files that define them include this header (scripts/check-dependencies holds it
// so).

#include <QtGlobal>

namespace calculation {

class CalculationWindow;

namespace testHooks {

// The threads a planned run works its writes out on, the caller included
// (PlannedRunThreads, planned_run.h); 0 gives back one per usable processor.
void setPlannedRunThreads(int threads);

// How long the calculation of a calculation window's last run took, its display left
// out (defined with the windows, custo_calculation_windows).
qint64 calculationNanos(const CalculationWindow& window);

}  // namespace testHooks

}  // namespace calculation
