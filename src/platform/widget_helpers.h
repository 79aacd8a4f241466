#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <Qt>

// Small helpers every window shares: the hourglass, placing a window over another,
// and Enter on a focused command button.
namespace platform {

// The hourglass for the length of a scope.
class WaitCursor {
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Places a window that is not a child of `over` (it must stay enabled while
// `over` is disabled) centred over it, as a dialog is placed over its owner, kept
// inside the screen's free area.
inline void centreOver(QWidget* window, const QWidget* over) {
    if (!window || !over) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(over->frameGeometry().center());
    if (const QScreen* screen = over->screen()) {
        const QRect free = screen->availableGeometry();
        frame.moveLeft(qMax(free.left(), qMin(frame.left(), free.right() + 1 - frame.width())));
        frame.moveTop(qMax(free.top(), qMin(frame.top(), free.bottom() + 1 - frame.height())));
    }
    window->move(frame.topLeft());
}

// Return on the main keyboard or Enter on the keypad.
inline bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
inline bool isEnterKey(const QKeyEvent* event) { return event && isEnterKey(event->key()); }

namespace detail {

// Clicks the command button that Enter reaches: the one with the focus.
class EnterClicksButton : public QObject {
  public:
    using QObject::QObject;

    static QString name() { return QStringLiteral("platform_enterClicksFocusedButton"); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent*>(event))) {
            auto* button = qobject_cast<QAbstractButton*>(watched);
            if (button && button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace detail

// Enter or Return on a focused command button of `window` clicks it, for windows
// that move the focus to a button so that the next Enter presses it. No button
// becomes a default button, and Enter in any other control is left to it; check
// boxes and option buttons keep Space as their only key. Covers the buttons that
// exist at the call (calling again adds the ones created since); the filter
// belongs to the window.
inline void enterClicksFocusedButton(QWidget* window) {
    if (!window) return;
    QObject* filter =
        window->findChild<QObject*>(detail::EnterClicksButton::name(), Qt::FindDirectChildrenOnly);
    if (!filter) {
        filter = new detail::EnterClicksButton(window);
        filter->setObjectName(detail::EnterClicksButton::name());
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) continue;
        // Installing again only moves it to the front: the button still sees it once.
        button->installEventFilter(filter);
    }
}

}  // namespace platform
