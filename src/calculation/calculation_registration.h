#pragma once

namespace calculation {

// The calculation and readjustment windows of the menu "2-. &Movimento".
void RegisterWindows();

}  // namespace calculation
