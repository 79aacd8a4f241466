/*
 * Ties each of the three budget window classes to its own name as text and a distinct number in
 * the common window registry.
 */
#include "budget_tables/budget_windows.h"

#include "budget_tables/item_budget_window.h"
#include "budget_tables/price_percent_window.h"
#include "budget_tables/rate_window.h"
#include "common/window_registry.h"

namespace budget_tables {

void RegisterWindows() {
    common::registerWindow<frmMovQvTOrcItem>(QStringLiteral("frmMovQvTOrcItem"), 211);
    common::registerWindow<frmMovQvTOrcTaxa>(QStringLiteral("frmMovQvTOrcTaxa"), 213);
    common::registerWindow<frmMovQvTOrcPFam>(QStringLiteral("frmMovQvTOrcPFam"), 214);
}

}  // namespace budget_tables
