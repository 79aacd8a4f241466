/*
 * Enters each access-control window class in the common registry under its own class name as text,
 * with a function constant that ties the window to a right.
 */
#include "access/access_registration.h"

#include "access/admin_windows.h"
#include "access/authorisation_window.h"
#include "access/company_access_window.h"
#include "access/function_window.h"
#include "common/kit/window_registry.h"

namespace access_control {

void RegisterWindows() {
    common::registerWindow<frmTabQVFun>(QStringLiteral("frmTabQVFun"), CatalogueFunction);
    common::registerWindow<frmTabQVPer>(QStringLiteral("frmTabQVPer"), AuthorisationFunction);
    common::registerWindow<frmTabQVPerEmp>(QStringLiteral("frmTabQVPerEmp"), CompanyAccessFunction);
    common::registerWindow<frmTabQVConPer>(QStringLiteral("frmTabQVConPer"),
                                           AuthorisationInquiryFunction);
    common::registerWindow<frmConTabCon>(QStringLiteral("frmConTabCon"), ConnectionInquiryFunction);
    common::registerWindow<frmTabQVImp>(QStringLiteral("frmTabQVImp"), PrintParamsFunction);
    // This window is entered with 0 in place of a function constant, so no function code is tied
    // to it here.
    common::registerWindow<frmGridConFun>(QStringLiteral("frmGridConFun"), 0);
}

}  // namespace access_control
