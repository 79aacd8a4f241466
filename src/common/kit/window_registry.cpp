#include "common/kit/window_registry.h"

#include <algorithm>

#include "common/kit/test_hooks.h"

namespace common {

namespace {

std::vector<RegisteredWindow>& registry() {
    static std::vector<RegisteredWindow> windows;
    return windows;
}

}  // namespace

void RegisterWindow(const QString& formName, int functionCode, WindowFactory create) {
    RegisteredWindow entry{formName, functionCode, std::move(create)};
    auto& windows = registry();
    const auto same = std::find_if(windows.begin(), windows.end(), [&](const RegisteredWindow& w) {
        return w.formName == formName;
    });
    if (same != windows.end())
        *same = std::move(entry);
    else
        windows.push_back(std::move(entry));
}

void testHooks::unregisterWindow(const QString& formName) {
    auto& windows = registry();
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [&](const RegisteredWindow& w) { return w.formName == formName; }),
                  windows.end());
}

const RegisteredWindow* RegisteredWindowOf(const QString& formName) {
    const auto& windows = registry();
    const auto found = std::find_if(windows.begin(), windows.end(), [&](const RegisteredWindow& w) {
        return w.formName == formName;
    });
    return found == windows.end() ? nullptr : &*found;
}

const std::vector<RegisteredWindow>& RegisteredWindows() { return registry(); }

}  // namespace common
