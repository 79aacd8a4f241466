#pragma once

namespace reports {

// Registers the budget report windows that the menu opens.
void RegisterWindows();

}  // namespace reports
