/*
 * Registers the window classes of the budget tables with the common window registry, each under
 * its class name and a number.
 */
#include "budget_tables/budget_registration.h"

#include "budget_tables/application_budget_window.h"
#include "budget_tables/budget_backup_window.h"
#include "budget_tables/budget_deletion_window.h"
#include "budget_tables/budget_operation_sheet_window.h"
#include "budget_tables/budget_structure_window.h"
#include "budget_tables/item_budget_window.h"
#include "budget_tables/price_percent_window.h"
#include "budget_tables/rate_window.h"
#include "common/kit/window_registry.h"

namespace budget_tables {

void RegisterWindows() {
    common::registerWindow<frmMovQvTOrcItem>(QStringLiteral("frmMovQvTOrcItem"), 211);
    common::registerWindow<frmMovQvTOrcApl>(QStringLiteral("frmMovQvTOrcApl"), 212);
    common::registerWindow<frmMovQvTOrcBck>(QStringLiteral("frmMovQvTOrcBck"), 218);
    common::registerWindow<frmMovQvTOrcItemE>(QStringLiteral("frmMovQvTOrcItemE"), 219);
    // The name and 216 are the same pair that the constructor of frmMovQvTabEst hands to
    // MaintenanceWindow, so the two places have to be changed together.
    common::registerWindow<frmMovQvTabEst>(QStringLiteral("frmMovQvTabEst"), 216);
    common::registerWindow<frmMovQvTabFop>(QStringLiteral("frmMovQvTabFop"), 217);
    common::registerWindow<frmMovQvTOrcTaxa>(QStringLiteral("frmMovQvTOrcTaxa"), 213);
    common::registerWindow<frmMovQvTOrcPFam>(QStringLiteral("frmMovQvTOrcPFam"), 214);
}

}  // namespace budget_tables
