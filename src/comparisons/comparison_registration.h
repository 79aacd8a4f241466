#pragma once

namespace comparisons {

// Registers the cost comparison windows with the window service.
void RegisterWindows();

}  // namespace comparisons
