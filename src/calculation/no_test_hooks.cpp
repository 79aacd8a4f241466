// The program's answers where the tests steer the engine (test_hooks.h): the
// workstation's processors. Linked into the program alone; the tests and the benchmarks
// link test_hooks.cpp's instead.
#include "calculation/planned_run.h"
#include "platform/system.h"

namespace calculation {

int PlannedRunThreads() { return platform::usableProcessors(); }

}  // namespace calculation
