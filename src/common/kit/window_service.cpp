#include "common/kit/window_service.h"

#include <QApplication>
#include <QChildEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QResizeEvent>
#include <QWindowStateChangeEvent>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/focus.h"
#include "common/kit/window_layout.h"
#include "common/kit/window_registry.h"
#include "common/services/permissions.h"
#include "common/services/session.h"
#include "platform/qt_dialogs.h"
#include "platform/widget_helpers.h"

namespace common {

namespace {

QMdiArea* areaOf(QWidget* widget) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* area = qobject_cast<QMdiArea*>(w)) return area;
    return nullptr;
}

// The frame's buttons: the close button alone for a window of one size; otherwise
// the area's own (flags 0).
Qt::WindowFlags frameFlags(QWidget* window) {
    const auto* child = qobject_cast<ChildWindow*>(window);
    if (!child || child->hasSizeButtons()) return {};
    return Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

// What the session's user lacks, now, to open a window of the function.
Standing openingStandingNow(int functionCode) {
    const UserContext& c = ctx();
    return WriterStandingNow(session().db(), c.companyCode, c.userMatricula, functionCode);
}

// While a window's frame changes its state (maximised, restored, minimised), Qt hides and
// shows it and hands the keys from control to control: none of its controls hears of the
// focus coming or going, so none is left (its check run) nor entered (its text selected).
// A box shown again while the keys passed through it starts its caret blinking: it hears
// that it lost them as the hold ends (and no more), so one caret blinks, where the keys are.
class FocusHeld : public QObject {
  public:
    explicit FocusHeld(QWidget* frame) : frame_(frame) { qApp->installEventFilter(this); }
    ~FocusHeld() override {
        if (qApp) qApp->removeEventFilter(this);
        for (const QPointer<QWidget>& passed : passedThrough_) {
            if (!passed || passed->hasFocus()) continue;
            // Past every event filter: the window's own watchers heard nothing come either.
            QFocusEvent lost(QEvent::FocusOut, Qt::OtherFocusReason);
            static_cast<QObject*>(passed)->event(&lost);
        }
    }
    FocusHeld(const FocusHeld&) = delete;
    FocusHeld& operator=(const FocusHeld&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool inFrame = frame_ && widget && (widget == frame_ || frame_->isAncestorOf(widget));
        if (type == QEvent::Show && inFrame && qobject_cast<QLineEdit*>(widget) &&
            widget->hasFocus())
            passedThrough_.emplace_back(widget);
        if (type != QEvent::FocusIn && type != QEvent::FocusOut &&
            type != QEvent::FocusAboutToChange)
            return false;
        return inFrame;
    }

  private:
    QPointer<QWidget> frame_;
    std::vector<QPointer<QWidget>> passedThrough_;
};

}  // namespace

void WindowService::setArea(QMdiArea* area) {
    if (area_) area_->viewport()->removeEventFilter(this);
    area_ = area;
    if (!area_) return;
    area_->viewport()->installEventFilter(this);
    // A window larger than the area is scrolled to, never squeezed.
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void WindowService::keepWindowsInArea(bool shrunk) {
    const QList<QMdiSubWindow*> windows = area_->subWindowList();
    for (auto it = own_.begin(); it != own_.end();)
        it = windows.contains(it.key()) ? std::next(it) : own_.erase(it);
    for (QMdiSubWindow* sub : windows) {
        if (sub->isMaximized() || sub->isMinimized()) continue;
        const auto kept = own_.constFind(sub);
        const bool made = kept != own_.cend();
        if (!shrunk && !made) continue;
        // Moved or sized since it was made room for (by the user, by its result): that
        // is its own now.
        if (made && sub->geometry() != kept->given) {
            own_.remove(sub);
            continue;
        }
        const QRect before = made ? kept->own : sub->geometry();
        if (!shrunk && made) sub->setGeometry(before);
        KeepInArea(sub);
        if (sub->geometry() == before)
            own_.remove(sub);
        else
            own_.insert(sub, {before, sub->geometry()});
    }
}

bool WindowService::keepKeys(QMdiSubWindow* frame, QEvent* event) {
    // Qt goes on with the change after this event (it shows the frame again): the keys
    // are held until it is done, and put back then.
    if (!changing_.contains(frame)) {
        Change change;
        // Where the user left the keys: minimised, where they were then (still there
        // while no other window took them); else in the window now.
        QWidget* focus = QApplication::focusWidget();
        if (minimisedKeys_.contains(frame)) {
            change = minimisedKeys_.take(frame);
            change.fromIcon = !change.keys || focus != change.keys;
        } else if (focus && frame->isAncestorOf(focus)) {
            change.keys = focus;
            if (auto* box = qobject_cast<QLineEdit*>(focus)) {
                change.text = box->text();
                change.cursor = box->cursorPosition();
                change.selectionStart = box->selectionStart();
                change.selectionLength = box->selectionLength();
            }
        }
        change.held = std::make_shared<FocusHeld>(frame);
        changing_.insert(frame, change);
        QMetaObject::invokeMethod(
            this, [this, frame = QPointer<QMdiSubWindow>(frame)] { stateChanged(frame); },
            Qt::QueuedConnection);
    }
    static_cast<QObject*>(frame)->event(event);
    return true;
}

void WindowService::stateChanged(QMdiSubWindow* frame) {
    // Those of frames gone meanwhile go with them.
    const QList<QMdiSubWindow*> windows = area_ ? area_->subWindowList() : QList<QMdiSubWindow*>();
    for (auto it = changing_.begin(); it != changing_.end();)
        it = windows.contains(it.key()) ? std::next(it) : changing_.erase(it);
    if (!frame || !changing_.contains(frame)) return;
    Change change = changing_.take(frame);
    if (frame->isMinimized()) {
        change.held.reset();
        if (change.keys) minimisedKeys_.insert(frame, change);
        return;
    }
    const bool inFront = frame->isVisible() && frame->mdiArea() &&
                         frame->mdiArea()->activeSubWindow() == frame &&
                         frame->widget()->isEnabled();
    if (!inFront) return;
    QWidget* keys = change.keys;
    const bool there = keys && keys->isVisible() && keys->isEnabled() && frame->isAncestorOf(keys);
    // The box the keys come back to with its text, caret and selection as the user left it.
    const auto asLeft = [&change, keys] {
        auto* box = qobject_cast<QLineEdit*>(keys);
        if (!box || QApplication::focusWidget() != box || box->text() != change.text) return;
        if (change.selectionLength <= 0)
            box->setCursorPosition(change.cursor);
        else if (change.cursor == change.selectionStart)
            box->setSelection(change.selectionStart + change.selectionLength,
                              -change.selectionLength);
        else
            box->setSelection(change.selectionStart, change.selectionLength);
    };
    if (there && !change.fromIcon) {
        // Back on the control that had them, as it was: it heard nothing meanwhile.
        if (QApplication::focusWidget() != keys) keys->setFocus(Qt::OtherFocusReason);
        asLeft();
        return;
    }
    // Shown again from its icon (the keys were in another window meanwhile), or their
    // control gone: back where the window last had them, as from another window, where
    // a box finds its selection again.
    if (QWidget* focus = QApplication::focusWidget(); focus && frame->isAncestorOf(focus))
        focus->clearFocus();
    change.held.reset();
    if (auto* host = dynamic_cast<FieldHost*>(frame->widget()))
        host->giveFocusBack(there ? keys : nullptr);
    if (there) {
        asLeft();
        RoomForTheNextKey(keys);
    }
}

bool WindowService::eventFilter(QObject* watched, QEvent* event) {
    // Every window of the area keeps its keys through a change of its state.
    if (event->type() == QEvent::ChildPolished && area_ && watched == area_->viewport())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(event)->child()))
            frame->installEventFilter(this);
    if (event->type() == QEvent::WindowStateChange)
        if (auto* frame = qobject_cast<QMdiSubWindow*>(watched); frame && frame->widget()) {
            // Maximised, minimised or restored; not made the active one.
            constexpr Qt::WindowStates sized = Qt::WindowMinimized | Qt::WindowMaximized;
            const Qt::WindowStates was = static_cast<QWindowStateChangeEvent*>(event)->oldState();
            if ((was & sized) != (frame->windowState() & sized)) return keepKeys(frame, event);
        }
    // A window waiting on a detail raised above the others keeps the detail above it.
    if (event->type() == QEvent::ZOrderChange)
        if (QMdiSubWindow* detail = detailOf(qobject_cast<QMdiSubWindow*>(watched)))
            detail->raise();
    // A window fitted to the area as it was, before a window manager's frame took its
    // room, would stand past its bottom until something placed it again: made smaller,
    // the area keeps its windows inside as far as their controls let them; made larger
    // again, it gives those it took room from the place and size they had.
    if (event->type() == QEvent::Resize && area_ && watched == area_->viewport()) {
        const auto* resized = static_cast<const QResizeEvent*>(event);
        keepWindowsInArea(resized->size().height() < resized->oldSize().height() ||
                          resized->size().width() < resized->oldSize().width());
    }
    return QObject::eventFilter(watched, event);
}

WindowService::Opening WindowService::openFunction(const QString& formName, int functionCode) {
    // The hourglass while the standing is read and the window reads what it opens with.
    const platform::WaitCursor busy;
    if (const Standing standing = openingStandingNow(functionCode); standing != Standing::Held)
        return {Outcome::NotAllowed, nullptr, standing};
    if (const QPointer<QMdiSubWindow> sub = open_.value(formName)) {
        if (sub->isMinimized()) sub->showNormal();
        sub->raise();
        return {Outcome::Raised, sub};
    }

    const RegisteredWindow* registered = area_ ? RegisteredWindowOf(formName) : nullptr;
    // A window registered under another code than its item's is a programming error
    // (the conformance test refuses it): it is not opened.
    if (registered && registered->functionCode != functionCode) registered = nullptr;
    QWidget* window = registered ? registered->create() : nullptr;
    if (!window) return {Outcome::NotAvailable};
    if (window->objectName().isEmpty()) window->setObjectName(formName);
    // Child windows go when they close.
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = area_->addSubWindow(window, frameFlags(window));
    open_.insert(formName, sub);
    connect(window, &QObject::destroyed, this, [this, formName, frame = QPointer<QWidget>(sub)] {
        open_.remove(formName);
        emit functionClosed(formName);
        // The frame goes after its window, unless the frame itself is being
        // deleted (then the posted close is dropped with it).
        if (frame) QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
    });
    connect(sub, &QObject::destroyed, this, [this, formName] {
        open_.remove(formName);
        emit functionClosed(formName);
    });
    if (auto* child = qobject_cast<ChildWindow*>(window))
        connect(child, &ChildWindow::closed, this, [this, formName, child, frame = QPointer(sub)] {
            open_.remove(formName);
            emit functionClosed(formName);
            // Before it hides: the keys leaving a hidden window would go on to the next
            // window in the order the windows were made.
            if (!returns_.contains(child)) BackToTheLastUsed(frame);
        });
    sub->show();
    return {Outcome::Created, sub};
}

QWidget* WindowService::find(const QString& formName) const {
    const QPointer<QMdiSubWindow> sub = open_.value(formName);
    return sub ? sub->widget() : nullptr;
}

void WindowService::openedBy(QWidget* opener, QWidget* window) {
    if (!masters_.contains(window))
        connect(window, &QObject::destroyed, this, [this, window] { masters_.remove(window); });
    masters_.insert(window, opener);
    // Whichever way it opens, a window without a function of its own writes under the
    // right of the one that opened it (a window of the session without a code: none
    // but the user's standing).
    auto* child = qobject_cast<ChildWindow*>(window);
    const auto* host = dynamic_cast<const FieldHost*>(opener);
    if (child && child->functionCode() == 0)
        child->writesUnder(host ? host->writeRight().value_or(0) : 0);
}

void WindowService::returnsTo(QWidget* window, const Return& back) {
    if (!returns_.contains(window)) {
        // Wherever it closes from: a kit window tells it once, a dialog as it finishes;
        // any other as it goes.
        if (auto* child = qobject_cast<ChildWindow*>(window))
            connect(child, &ChildWindow::closed, this, [this, window] { closing(window); });
        else if (auto* dialog = qobject_cast<QDialog*>(window))
            connect(dialog, &QDialog::finished, this, [this, window] { closing(window); });
        connect(window, &QObject::destroyed, this, [this, window] { closing(window); });
    }
    returns_.insert(window, back);
}

void WindowService::closing(const QWidget* window) {
    const auto found = returns_.find(window);
    if (found == returns_.end()) return;
    const Return back = found.value();
    returns_.erase(found);
    if (!back.opener) return;
    if (back.detail)
        BackFromDetail(back.opener, back.control);
    else
        GiveBackTo(back.opener, back.control);
}

void WindowService::broughtBy(QWidget* window, QWidget* opener) {
    if (!returns_.contains(window) || !opener || window->isAncestorOf(opener)) return;
    returns_[window] = {opener, nullptr, false};
}

QMdiSubWindow* WindowService::addChild(QWidget* opener, QWidget* window, Qt::WindowFlags flags) {
    openedBy(opener, window);
    // Back to the control of the opener that had the keys last (a detail's master names
    // its own).
    if (!returns_.contains(window)) returnsTo(window, {opener, nullptr, false});
    QMdiArea* area = areaOf(opener);
    if (!area) {
        // Standing by itself, it gives the activation back to its opener's window.
        platform::ActiveAgainOnClose(window, opener);
        return nullptr;
    }
    QMdiSubWindow* sub = area->addSubWindow(window, flags ? flags : frameFlags(window));
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(area, &QMdiArea::subWindowActivated, this, &WindowService::detailInFront,
            Qt::UniqueConnection);
    return sub;
}

QMdiSubWindow* WindowService::detailOf(const QMdiSubWindow* frame) const {
    // A window waiting on a detail it opened (a dialog on its record, the address book
    // of a message) is off until the detail closes; the detail activated last is the one.
    QWidget* master = frame ? frame->widget() : nullptr;
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!master || !area || master->isEnabled()) return nullptr;
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QMdiSubWindow* detail = *it;
        if (detail != frame && detail->isVisible() && detail->widget() &&
            masters_.value(detail->widget()) == master)
            return detail;
    }
    return nullptr;
}

void WindowService::detailInFront(QMdiSubWindow* activated) {
    // Brought forward by any route (its function chosen again, its "Janela" entry, a
    // click on its frame, the cascade), a window waiting on a detail brings the detail
    // with it, in front and with the keys: nothing typed lands in a window that takes
    // nothing.
    QMdiSubWindow* detail = detailOf(activated);
    if (!detail) return;
    if (detail->isMinimized()) detail->showNormal();
    detail->mdiArea()->setActiveSubWindow(detail);
}

bool WindowService::openDetail(QWidget* master, QWidget* detail, QPoint offset, QWidget* backTo) {
    openedBy(master, detail);
    // Closed whichever way, also unshown below, it turns its master on again: the master
    // turned itself off to open it.
    returnsTo(detail, {master, backTo, true});
    detail->setAttribute(Qt::WA_DeleteOnClose);
    // The detail's right is its own function's or, without one, its master's.
    const auto* host = dynamic_cast<const FieldHost*>(detail);
    if (!host) host = dynamic_cast<const FieldHost*>(master);
    // A detail whose own loading failed has told the user so: there is nothing to show.
    if (const auto* own = dynamic_cast<const FieldHost*>(detail); own && own->hasFailed()) {
        detail->close();
        return false;
    }
    Standing standing = Standing::Held;
    bool read = false;
    const auto readStanding = [&] {
        standing = openingStandingNow(host ? host->writeRight().value_or(0) : 0);
        read = true;
    };
    // The read is the master's action: a failure is shown as its failures are, or,
    // inside an action of the master's already, ends that action, which shows it.
    auto* masterHost = dynamic_cast<FieldHost*>(master);
    try {
        if (masterHost)
            masterHost->runAction(readStanding);
        else
            readStanding();
    } catch (...) {
        detail->close();
        throw;
    }
    if (!read) {
        detail->close();
        return false;
    }
    if (standing != Standing::Held) {
        // Told here, it is not told again by the activation that follows.
        TellRefusal(standing, OpeningRefusal(standing));
        detail->close();
        return false;
    }
    // The master waits on its detail: off until the detail closes (BackFromDetail turns it
    // on), it takes no keys, and brought forward by any route it brings the detail in
    // front of it.
    master->setEnabled(false);
    if (QMdiSubWindow* sub = addChild(master, detail)) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(master->parentWidget()))
            frame->installEventFilter(this);
        sub->show();
        sub->move(master->parentWidget()->pos() + offset);
        // Beside its master, within the area and with its caption whole where there
        // is room.
        WidenToCaption(sub);
        KeepInArea(sub);
        sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        // Standing by itself it has no parent to take it away: it goes with its
        // master.
        connect(master, &QObject::destroyed, detail, [detail] { delete detail; });
        detail->show();
        detail->move(master->pos() + offset);
    }
    return true;
}

QWidget* WindowService::masterOf(const QWidget* detail) const { return masters_.value(detail); }

void WindowService::announceChange(const QString& what, QWidget* source) {
    emit dataChanged(what, source);
}

void BackFromDetail(QWidget* master, QWidget* control) {
    master->setEnabled(true);
    auto* frame = qobject_cast<QMdiSubWindow*>(master->parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (frame && !(area && area->subWindowList().contains(frame) && frame->isVisible())) return;
    // The focus first: activated without it, the window would hand it to a control of
    // its own choosing, which would take it as a new entry.
    if (auto* host = dynamic_cast<FieldHost*>(master)) host->giveFocusBack(control);
    if (frame)
        area->setActiveSubWindow(frame);
    else
        master->activateWindow();
}

void GiveBackTo(QWidget* opener, QWidget* control) {
    auto* frame = qobject_cast<QMdiSubWindow*>(opener->parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (frame && !(area && area->subWindowList().contains(frame) && frame->isVisible())) return;
    if (!opener->isVisible()) return;
    // The focus first, as BackFromDetail gives it: activated without it, the window would
    // hand it to a control of its own choosing.
    if (auto* host = dynamic_cast<FieldHost*>(opener); host && opener->isEnabled())
        host->giveFocusBack(control);
    if (frame)
        area->setActiveSubWindow(frame);
    else
        platform::awaitActivation(opener);
}

void BackToTheLastUsed(QMdiSubWindow* closing) {
    QMdiArea* area = closing ? closing->mdiArea() : nullptr;
    if (!area || area->activeSubWindow() != closing) return;
    const QList<QMdiSubWindow*> used = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = used.crbegin(); it != used.crend(); ++it) {
        QMdiSubWindow* before = *it;
        QWidget* window = before->widget();
        if (before == closing || !before->isVisible() || before->isMinimized() || !window ||
            !window->isVisible())
            continue;
        // The focus first, on the control of that window the keys were on (a window waiting
        // on a detail brings the detail in front as it is activated).
        if (QWidget* keys = window->focusWidget();
            window->isEnabled() && keys && keys->isVisible() && keys->isEnabled())
            keys->setFocus(Qt::OtherFocusReason);
        area->setActiveSubWindow(before);
        return;
    }
}

WindowService& windowService() {
    static WindowService service;
    return service;
}

}  // namespace common
