#include "common/kit/busy.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "common/kit/focus.h"
#include "platform/dialogs.h"

namespace common {

namespace {

std::vector<BusyScope*>& liveScopes() {
    static std::vector<BusyScope*> scopes;
    return scopes;
}

}  // namespace

void BusyScope::messageBoxWaits(bool waiting) {
    for (BusyScope* scope : liveScopes()) scope->showHint(waiting);
}

void BusyScope::showHint(bool hint) {
    if (!line_ || aside_ == hint) return;
    // What the work wrote meanwhile is the focused control's own hint.
    if (line_->text() != BusyHint) after_ = line_->text();
    aside_ = hint;
    line_->setText(hint ? after_ : BusyHint);
}

BusyScope::BusyScope(QWidget* window) {
    static const bool watching = [] {
        platform::watchMessageBoxes(&BusyScope::messageBoxWaits);
        return true;
    }();
    (void)watching;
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
    liveScopes().push_back(this);
    // Painted now: the event loop, which would paint it, waits for the statement. A
    // repaint runs no other event, so nothing the user or a timer asks starts meanwhile.
    if (line_->isVisible()) line_->repaint();
}

BusyScope::~BusyScope() {
    auto& scopes = liveScopes();
    scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
    if (!line_) return;
    line_->removeEventFilter(this);
    if (line_->text() != BusyHint) after_ = line_->text();
    line_->setText(after_);
}

bool BusyScope::eventFilter(QObject* watched, QEvent* event) {
    // A hint written while the work runs waits for its end.
    if (watched == line_ && !aside_ && event->type() == QEvent::Paint &&
        line_->text() != BusyHint) {
        after_ = line_->text();
        line_->setText(BusyHint);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace common
