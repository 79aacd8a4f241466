#pragma once

namespace access_control {

// Registers the access-control windows for the main window's menu.
void RegisterWindows();

}  // namespace access_control
