#pragma once

namespace mail {

// Registers the internal mail's windows (menu 1.3 and the EMail menu).
void RegisterWindows();

}  // namespace mail
