/*
 * Calls the registration function of each subsystem in turn; a new subsystem needs its header
 * included and its call added here, or its windows stay unregistered.
 */
#include "all_windows.h"

#include "access/access_registration.h"
#include "budget_tables/budget_registration.h"
#include "calc_inquiries/calc_inquiry_registration.h"
#include "calculation/calculation_registration.h"
#include "comparisons/comparison_registration.h"
#include "frame/frame_windows.h"
#include "mail/mail_registration.h"
#include "price_tables/price_table_registration.h"
#include "reports/report_registration.h"
#include "structure_inquiries/structure_registration.h"

namespace app {

// RunProgram calls this after creating the application object and before frame::Main starts the
// login.
void RegisterAllWindows() {
    frame::RegisterFrameWindows();
    budget_tables::RegisterWindows();
    calc_inquiries::RegisterWindows();
    structure_inquiries::RegisterWindows();
    reports::RegisterWindows();
    calculation::RegisterWindows();
    price_tables::RegisterWindows();
    mail::RegisterWindows();
    comparisons::RegisterWindows();
    access_control::RegisterWindows();
}

}  // namespace app
