/*
 * Registers one inquiry window, frmConQvCor, with the shared window registry under number 351.
 */
#include "calc_inquiries/calc_inquiry_windows.h"

#include "calc_inquiries/calculation_inquiry_window.h"
#include "common/window_registry.h"

namespace calc_inquiries {

void RegisterWindows() { common::registerWindow<frmConQvCor>(QStringLiteral("frmConQvCor"), 351); }

}  // namespace calc_inquiries
