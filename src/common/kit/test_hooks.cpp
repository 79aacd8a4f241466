// The window kit's test hooks (test_hooks.h) and the clock they steer: linked into the
// tests and the benchmarks alone, never into the program, which links
// no_test_hooks.cpp's clock instead.
#include "common/kit/test_hooks.h"

#include <algorithm>

#include "common/kit/print_layout.h"
#include "common/kit/window_registry_p.h"

namespace common {

namespace {

// The clock the hooks put in the workstation's place; none by default.
std::function<QDateTime()> reportClock;

}  // namespace

QDateTime reportNow() { return reportClock ? reportClock() : QDateTime::currentDateTime(); }

namespace testHooks {

void setReportClock(std::function<QDateTime()> clock) { reportClock = std::move(clock); }

void unregisterWindow(const QString& formName) {
    auto& windows = Registrations();
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [&](const RegisteredWindow& w) { return w.formName == formName; }),
                  windows.end());
}

std::vector<ReadingHandler> readingHandlers(const FieldHost& host) {
    return host.readingHandlers();
}

}  // namespace testHooks

}  // namespace common
