/*
 * Ties the comparison window classes to the window service: each call pairs a class, given as the
 * template argument, with its own name as text and a number, so a caller needs only this one
 * function and not the windows' headers.
 */
#include "comparisons/comparison_registration.h"

#include "common/kit/window_registry.h"
#include "comparisons/average_cost_window.h"
#include "comparisons/consumption_window.h"
#include "comparisons/invoice_value_window.h"
#include "comparisons/order_value_window.h"
#include "comparisons/price_window.h"
#include "comparisons/production_cost_window.h"

namespace comparisons {

void RegisterWindows() {
    common::registerWindow<frmConQvOrcCM>(QStringLiteral("frmConQvOrcCM"), 331);
    common::registerWindow<frmConQvOrcCs>(QStringLiteral("frmConQvOrcCs"), 333);
    common::registerWindow<frmConQvOrcCF>(QStringLiteral("frmConQvOrcCF"), 335);
    common::registerWindow<frmConQvOrcCP>(QStringLiteral("frmConQvOrcCP"), 336);
    common::registerWindow<frmConQvOrcPM>(QStringLiteral("frmConQvOrcPM"), 332);
    common::registerWindow<frmConQvOrcCC>(QStringLiteral("frmConQvOrcCC"), 334);
}

}  // namespace comparisons
