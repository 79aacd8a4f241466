#pragma once

// The engine's test hooks: what only the tests and the benchmarks call, to steer the
// engine where the workstation would (how many processors it has) or to read what it
// measured. They are defined in test_hooks.cpp, which only the tests and the benchmarks
// link (custo_test_hooks), and the windows' in window_test_hooks.cpp, which what reads a
// window links by name (custo_calculation_windows_test_hooks): a call from the program
// does not link.

#include <QtGlobal>

namespace calculation {

class CalculationWindow;

namespace testHooks {

// The threads a planned run works its writes out on, the caller included
// (PlannedRunThreads, planned_run.h); 0 gives back one per usable processor.
void setPlannedRunThreads(int threads);

// How long the calculation of a calculation window's last run took, its display left
// out (custo_calculation_windows_test_hooks).
qint64 calculationNanos(const CalculationWindow& window);

}  // namespace testHooks

}  // namespace calculation
