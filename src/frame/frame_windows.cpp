/*
 * Registers frmTabAmb and compares the registered windows with the menu table.
 */
#include "frame/frame_windows.h"

#include "common/kit/window_registry.h"
#include "frame/menu_table.h"
#include "frame/screen_window.h"

namespace frame {

void RegisterFrameWindows() { common::registerWindow<frmTabAmb>(QStringLiteral("frmTabAmb"), 0); }

// Reports differences and corrects none. A window yields at most one message, since codes are
// compared only once a function item is found. frmTabAmb is registered with code 0, so its menu
// item must carry 0 too.
QStringList RegistrationMismatches() {
    QStringList mismatches;
    for (const common::RegisteredWindow& w : common::RegisteredWindows()) {
        const MenuEntry* item = findMenuEntryByForm(w.formName);
        if (!item || item->kind != MenuKind::Function)
            mismatches << QStringLiteral("%1: no menu item opens it").arg(w.formName);
        else if (item->code != w.functionCode)
            mismatches << QStringLiteral("%1: registered with code %2, its menu item %3 has %4")
                              .arg(w.formName)
                              .arg(w.functionCode)
                              .arg(item->name)
                              .arg(item->code);
    }
    return mismatches;
}

}  // namespace frame
