#pragma once

// A turn of the mouse wheel as the window system delivers it, for the tests that check
// what the wheel changes.

#include <QCoreApplication>
#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <QWindow>

// Qt's test library sends no wheel; Qt's GUI library exports the entry its platform
// plugins deliver one through, whose header is among Qt's private ones (not installed).
// Delivered so, the turn is the user's own: Qt gives the focus first to the control under
// the pointer that takes it from the wheel, as it does on the desktop.
class QWindowSystemInterface {
  public:
    static bool handleWheelEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                 QPoint pixelDelta, QPoint angleDelta, Qt::KeyboardModifiers mods,
                                 Qt::ScrollPhase phase, Qt::MouseEventSource source);
};

namespace testsupport {

// Whether a turn over the middle of `control` reaches it: no other widget covers that
// point in its window.
inline bool underThePointer(QWidget* control) {
    QWidget* top = control->window();
    QWidget* at = top->childAt(control->mapTo(top, control->rect().center()));
    return at && (at == control || control->isAncestorOf(at));
}

// The wheel turned `notches` notches over the middle of `control`: towards the user (the
// next entry, the page below) for a positive count, away from him for a negative one.
inline void turnWheel(QWidget* control, int notches) {
    QWidget* top = control->window();
    const QPoint at = control->mapTo(top, control->rect().center());
    QWindowSystemInterface::handleWheelEvent(top->windowHandle(), at, top->mapToGlobal(at),
                                             QPoint(), QPoint(0, -120 * notches), Qt::NoModifier,
                                             Qt::NoScrollPhase, Qt::MouseEventNotSynthesized);
    QCoreApplication::processEvents();
}

}  // namespace testsupport
