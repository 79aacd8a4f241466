// The engine's test hooks (test_hooks.h) and the count of threads they steer: linked
// into the tests and the benchmarks alone, never into the program, which links
// no_test_hooks.cpp's count instead.
#include "calculation/test_hooks.h"

#include <algorithm>

#include "calculation/calculation_window.h"
#include "calculation/planned_run.h"
#include "platform/system.h"

namespace calculation {

namespace {

int configuredThreads = 0;  // 0: one per usable processor

}  // namespace

int PlannedRunThreads() {
    if (configuredThreads > 0) return configuredThreads;
    return platform::usableProcessors();
}

namespace testHooks {

void setPlannedRunThreads(int threads) { configuredThreads = std::max(0, threads); }

// The one way in to the time a calculation window measured.
struct CalculationTime {
    static qint64 of(const CalculationWindow& window) { return window.calculationNanos_; }
};

qint64 calculationNanos(const CalculationWindow& window) { return CalculationTime::of(window); }

}  // namespace testHooks

}  // namespace calculation
