#include "common/kit/busy.h"

#include <QEvent>
#include <QWidget>

#include "common/kit/focus.h"

namespace common {

BusyScope::BusyScope(QWidget* window) {
    if (!window) return;
    line_ = qobject_cast<QLabel*>(findControl(window, QStringLiteral("lblComentário")));
    // An action run inside another's scope (a list read by an action of its window)
    // leaves the line to it.
    if (!line_ || line_->text() == BusyHint) {
        line_ = nullptr;
        return;
    }
    after_ = line_->text();
    line_->setText(BusyHint);
    line_->installEventFilter(this);
    // Painted now: the event loop, which would paint it, waits for the statement. A
    // repaint runs no other event, so nothing the user or a timer asks starts meanwhile.
    if (line_->isVisible()) line_->repaint();
}

BusyScope::~BusyScope() {
    if (!line_) return;
    line_->removeEventFilter(this);
    if (line_->text() != BusyHint) after_ = line_->text();
    line_->setText(after_);
}

bool BusyScope::eventFilter(QObject* watched, QEvent* event) {
    // A hint written while the work runs waits for its end.
    if (watched == line_ && event->type() == QEvent::Paint && line_->text() != BusyHint) {
        after_ = line_->text();
        line_->setText(BusyHint);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace common
