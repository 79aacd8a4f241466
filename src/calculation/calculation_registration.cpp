/*
 * Enters three windows in the common registry, each under the text of its class name and with a
 * number, when RegisterWindows is called.
 */
#include "calculation/calculation_registration.h"

#include "calculation/item_calculation_window.h"
#include "calculation/range_calculation_window.h"
#include "calculation/readjustment_window.h"
#include "common/kit/window_registry.h"

namespace calculation {

void RegisterWindows() {
    common::registerWindow<frmMovQvCor>(QStringLiteral("frmMovQvCor"), 22);
    common::registerWindow<frmMovQvRItem>(QStringLiteral("frmMovQvRItem"), 23);
    common::registerWindow<frmMovQvCoU>(QStringLiteral("frmMovQvCoU"), 25);
}

}  // namespace calculation
