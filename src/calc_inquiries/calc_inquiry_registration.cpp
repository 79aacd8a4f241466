/*
 * Hands three window classes to the shared window registry, each under its class name and a number
 * of its own; no window is opened here.
 */
#include "calc_inquiries/calc_inquiry_registration.h"

#include "calc_inquiries/calculation_inquiry_window.h"
#include "calc_inquiries/process_cost_windows.h"
#include "common/kit/window_registry.h"

namespace calc_inquiries {

void RegisterWindows() {
    common::registerWindow<frmConQvCor>(QStringLiteral("frmConQvCor"), 351);
    common::registerWindow<frmConQvCPro>(QStringLiteral("frmConQvCPro"), 352);
    common::registerWindow<frmConQvCPre>(QStringLiteral("frmConQvCPre"), 353);
}

}  // namespace calc_inquiries
