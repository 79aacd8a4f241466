#include "common/kit/window_service.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QResizeEvent>

#include "common/kit/child_window.h"
#include "common/kit/window_layout.h"
#include "common/kit/window_registry.h"
#include "common/services/permissions.h"
#include "common/services/session.h"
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

}  // namespace

void WindowService::setArea(QMdiArea* area) {
    if (area_) area_->viewport()->removeEventFilter(this);
    area_ = area;
    if (area_) area_->viewport()->installEventFilter(this);
}

bool WindowService::eventFilter(QObject* watched, QEvent* event) {
    // A window waiting on a detail raised above the others keeps the detail above it.
    if (event->type() == QEvent::ZOrderChange)
        if (QMdiSubWindow* detail = detailOf(qobject_cast<QMdiSubWindow*>(watched)))
            detail->raise();
    // A window fitted to the area as it was, before a window manager's frame took its
    // room, would stand past its bottom until something placed it again.
    if (event->type() == QEvent::Resize && area_ && watched == area_->viewport()) {
        const auto* resized = static_cast<const QResizeEvent*>(event);
        if (resized->size().height() < resized->oldSize().height() ||
            resized->size().width() < resized->oldSize().width())
            for (QMdiSubWindow* sub : area_->subWindowList()) KeepInArea(sub);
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
        connect(child, &ChildWindow::closed, this, [this, formName] {
            open_.remove(formName);
            emit functionClosed(formName);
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

QMdiSubWindow* WindowService::addChild(QWidget* opener, QWidget* window, Qt::WindowFlags flags) {
    openedBy(opener, window);
    QMdiArea* area = areaOf(opener);
    if (!area) return nullptr;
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

bool WindowService::openDetail(QWidget* master, QWidget* detail, QPoint offset) {
    openedBy(master, detail);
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
    // The master waits on its detail: off until the detail closes (its opener's
    // BackFromDetail turns it on), it takes no keys, and brought forward by any route it
    // brings the detail in front of it.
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

WindowService& windowService() {
    static WindowService service;
    return service;
}

}  // namespace common
