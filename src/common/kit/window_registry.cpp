/*
 * Keeps one table of window factories, unique by form name, that registration fills and lookups
 * scan linearly.
 */
#include "common/kit/window_registry.h"

#include <algorithm>

#include "common/kit/window_registry_p.h"

namespace common {

std::vector<RegisteredWindow>& Registrations() {
    // Built on the first call, so it exists however early a registration runs.
    static std::vector<RegisteredWindow> windows;
    return windows;
}

void RegisterWindow(const QString& formName, int functionCode, WindowFactory create) {
    RegisteredWindow entry{formName, functionCode, std::move(create)};
    auto& windows = Registrations();
    const auto same = std::find_if(windows.begin(), windows.end(), [&](const RegisteredWindow& w) {
        return w.formName == formName;
    });
    // A form registered again keeps its place in the order; only a new name grows the vector.
    if (same != windows.end())
        *same = std::move(entry);
    else
        windows.push_back(std::move(entry));
}

const RegisteredWindow* RegisteredWindowOf(const QString& formName) {
    const auto& windows = Registrations();
    const auto found = std::find_if(windows.begin(), windows.end(), [&](const RegisteredWindow& w) {
        return w.formName == formName;
    });
    // Points into the vector: registering a new form may reallocate it and invalidate this
    // pointer.
    return found == windows.end() ? nullptr : &*found;
}

const std::vector<RegisteredWindow>& RegisteredWindows() { return Registrations(); }

}  // namespace common
