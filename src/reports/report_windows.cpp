/*
 * Registers the window class frmConQvTOrcItem under its own name and number 311.
 */
#include "reports/report_windows.h"

#include "common/window_registry.h"
#include "reports/budget_cost_window.h"

namespace reports {

void RegisterWindows() {
    common::registerWindow<frmConQvTOrcItem>(QStringLiteral("frmConQvTOrcItem"), 311);
}

}  // namespace reports
