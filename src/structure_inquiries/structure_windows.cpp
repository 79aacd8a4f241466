/*
 * Enters two window classes in the registry, each under its class name as a string and with a
 * number of its own.
 */
#include "structure_inquiries/structure_windows.h"

#include "common/window_registry.h"
#include "structure_inquiries/budgeted_structure_window.h"
#include "structure_inquiries/structure_inquiry_window.h"

namespace structure_inquiries {

void RegisterWindows() {
    common::registerWindow<frmConQvEst>(QStringLiteral("frmConQvEst"), 315);
    common::registerWindow<frmConQvCoC>(QStringLiteral("frmConQvCoC"), 36);
}

}  // namespace structure_inquiries
