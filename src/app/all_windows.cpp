#include "all_windows.h"

#include "access/access_windows.h"
#include "budget_tables/budget_windows.h"
#include "calc_inquiries/calc_inquiry_windows.h"
#include "calculation/calculation_windows.h"
#include "comparisons/comparison_windows.h"
#include "frame/frame_windows.h"
#include "mail/mail_windows.h"
#include "price_tables/price_table_windows.h"
#include "reports/report_windows.h"
#include "structure_inquiries/structure_windows.h"

namespace app {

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
