// The calculation windows' test hook (test_hooks.h): linked into what links the
// windows and reads what they measured (custo_calculation_windows_test_hooks), never
// into the program.
#include "calculation/calculation_window.h"
#include "calculation/test_hooks.h"

namespace calculation {

namespace testHooks {

// The one way in to the time a calculation window measured.
struct CalculationTime {
    static qint64 of(const CalculationWindow& window) { return window.calculationNanos_; }
};

qint64 calculationNanos(const CalculationWindow& window) { return CalculationTime::of(window); }

}  // namespace testHooks

}  // namespace calculation
