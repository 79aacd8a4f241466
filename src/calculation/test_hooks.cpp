// The engine's test hooks (test_hooks.h) and the count of threads they steer: linked
// into the tests and the benchmarks alone, never into the program, which links
// no_test_hooks.cpp's count instead. The windows' hook is window_test_hooks.cpp's.
#include "calculation/test_hooks.h"

#include <algorithm>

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

}  // namespace testHooks

}  // namespace calculation
