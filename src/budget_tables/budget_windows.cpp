#include "budget_tables/budget_windows.h"

#include "budget_tables/item_budget_window.h"
#include "common/window_registry.h"

namespace budget_tables {

void RegisterWindows() {
    common::registerWindow<frmMovQvTOrcItem>(QStringLiteral("frmMovQvTOrcItem"), 211);
}

}  // namespace budget_tables
