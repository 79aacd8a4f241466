/*
 * Ties four inquiry window classes to the names and numbers the main window's registry knows them
 * by; the registry is filled only when RegisterWindows is called, not by static initialisation.
 */
#include "structure_inquiries/structure_registration.h"

#include "common/kit/window_registry.h"
#include "structure_inquiries/budgeted_structure_window.h"
#include "structure_inquiries/operation_sheet_window.h"
#include "structure_inquiries/range_structure_window.h"
#include "structure_inquiries/structure_inquiry_window.h"

namespace structure_inquiries {

void RegisterWindows() {
    common::registerWindow<frmConQvEst>(QStringLiteral("frmConQvEst"), 315);
    common::registerWindow<frmConQvCoC>(QStringLiteral("frmConQvCoC"), 36);
    common::registerWindow<frmConQvCoF>(QStringLiteral("frmConQvCoF"), 37);
    common::registerWindow<frmConQvFop>(QStringLiteral("frmConQvFop"), 316);
}

}  // namespace structure_inquiries
