/*
 * Enters the mail window classes in the registry by name; for frmConEMLGer the name and the 0
 * repeat what its constructor gives ChildWindow.
 */
#include "mail/mail_registration.h"

#include "common/kit/window_registry.h"
#include "mail/attach_params_window.h"
#include "mail/compose_window.h"
#include "mail/mail_inquiry_window.h"

namespace mail {

void RegisterWindows() {
    common::registerWindow<frmTabQVImpEmail>(QStringLiteral("frmTabQVImpEmail"), 13);
    common::registerWindow<frmMovEMLEn>(QStringLiteral("frmMovEMLEn"), 0);
    common::registerWindow<frmConEMLGer>(QStringLiteral("frmConEMLGer"), 0);
}

}  // namespace mail
