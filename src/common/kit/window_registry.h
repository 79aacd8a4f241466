#pragma once

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace common {

// The windows the menu's function items open. Each subsystem folder registers its
// windows in one function (frame::RegisterFrameWindows, ...), which main calls once;
// the main window creates a window from its registration when its item is chosen.
// A form's name and function code are written in three places, which must agree: its
// registration here (the subsystem's *_registration.cpp), the menu table's item for the
// form (src/frame/menu_table.cpp) and the window's own constructor (the name and code it
// gives ChildWindow). The conformance test (tests/frame/window_conformance_test.cpp)
// opens every registered window from its menu item and holds the three equal.
using WindowFactory = std::function<QWidget*()>;

struct RegisteredWindow {
    QString formName;      // frmConQvOrcCM
    int functionCode;      // 331; 0 for a window whose menu item has no code
    WindowFactory create;  // a new parentless window
};

// Registers (or registers again, replacing) the window of a form.
void RegisterWindow(const QString& formName, int functionCode, WindowFactory create);
template <class W>
void registerWindow(const QString& formName, int functionCode) {
    RegisterWindow(formName, functionCode, [] { return new W; });
}

// The registration of a form, or nullptr.
const RegisteredWindow* RegisteredWindowOf(const QString& formName);
// Every registration, in the order they were made.
const std::vector<RegisteredWindow>& RegisteredWindows();

}  // namespace common
