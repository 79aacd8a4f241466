/*
 * Enters the budget report windows in the window registry, tying a window class to its name and
 * number.
 */
#include "reports/report_registration.h"

#include "common/kit/window_registry.h"
#include "reports/application_budget_report_window.h"
#include "reports/application_lines_window.h"
#include "reports/budget_cost_window.h"
#include "reports/items_without_budget_window.h"
#include "reports/master_plan_window.h"
#include "reports/price_percent_report_window.h"
#include "reports/rate_report_window.h"
#include "reports/stock_valuation_window.h"

namespace reports {

// Name and number must match what the window itself hands to ReportWindow: frmConQvTOrcTaxa passes
// the same name and 312 in its constructor. A new window needs its header included above and its
// own line here.
void RegisterWindows() {
    common::registerWindow<frmConQvTOrcItem>(QStringLiteral("frmConQvTOrcItem"), 311);
    common::registerWindow<frmConQvTOrcTaxa>(QStringLiteral("frmConQvTOrcTaxa"), 312);
    common::registerWindow<frmConQvTOrcPFam>(QStringLiteral("frmConQvTOrcPFam"), 313);
    common::registerWindow<frmConQvIteso>(QStringLiteral("frmConQvIteso"), 314);
    common::registerWindow<frmConQvOrcAP>(QStringLiteral("frmConQvOrcAP"), 321);
    common::registerWindow<frmConQvTOrcApl>(QStringLiteral("frmConQvTOrcApl"), 322);
    common::registerWindow<frmConQvTOrcMsv>(QStringLiteral("frmConQvTOrcMsv"), 381);
    common::registerWindow<frmConQvTOrcEstq>(QStringLiteral("frmConQvTOrcEstq"), 382);
}

}  // namespace reports
