#pragma once

// The checked look-ups of the tests that walk the registered windows: the menu item of a
// form, its registration and the main window's action. A window that lacks one fails the
// test with its name and the file to change, and the test goes on to the next window.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QString>

#include "common/kit/window_registry.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"

namespace frametest {

// The menu item that opens the form, or nullptr after a failure naming the form.
inline const frame::MenuEntry* menuEntryOf(const QString& form) {
    const frame::MenuEntry* entry = frame::findMenuEntryByForm(form);
    if (entry && entry->kind == frame::MenuKind::Function) return entry;
    ADD_FAILURE() << "window " << form.toStdString()
                  << " has no menu item: add it to src/frame/menu_table.cpp";
    return nullptr;
}

// The object name of the form's menu item (mnuMovQvTabPreco), empty after a failure.
inline QString menuItemNameOf(const QString& form) {
    const frame::MenuEntry* entry = menuEntryOf(form);
    return entry ? entry->name : QString();
}

// The registration of the form, or nullptr after a failure naming the form.
inline const common::RegisteredWindow* registrationOf(const QString& form) {
    if (const common::RegisteredWindow* w = common::RegisteredWindowOf(form)) return w;
    ADD_FAILURE() << "window " << form.toStdString()
                  << " is not registered: register it in its folder's *_registration.cpp";
    return nullptr;
}

// The main window's action of the form's menu item, or nullptr after a failure.
inline QAction* menuActionOf(const frame::mdiMain& main, const QString& form) {
    const frame::MenuEntry* entry = menuEntryOf(form);
    if (!entry) return nullptr;
    QAction* action = main.menuItem(entry->name);
    if (!action)
        ADD_FAILURE() << "window " << form.toStdString() << ": the main window has no action "
                      << entry->name.toStdString();
    return action;
}

// The form's window opened as the user opens it from the menu: through its menu item's
// function (OpenFunction). A form without an item fails, and nothing opens.
inline void openFunctionOf(frame::mdiMain& main, const QString& form) {
    if (const frame::MenuEntry* entry = menuEntryOf(form)) main.OpenFunction(entry->name);
}

// The form's menu item chosen (its action triggered, as a click does); false, after a
// failure, when the form has none.
inline bool chooseMenuItemOf(frame::mdiMain& main, const QString& form) {
    QAction* action = menuActionOf(main, form);
    if (!action) return false;
    action->trigger();
    return true;
}

}  // namespace frametest
