#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <Qt>

namespace platform {

// The hourglass for the length of a scope.
class WaitCursor {
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Return on the main keyboard or Enter on the keypad.
inline bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
inline bool isEnterKey(const QKeyEvent* event) { return event && isEnterKey(event->key()); }

}  // namespace platform
