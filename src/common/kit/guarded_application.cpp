#include "common/kit/guarded_application.h"

#include <QWidget>

#include "common/kit/field_host.h"
#include "common/services/errors.h"
#include "common/services/permissions.h"
#include "common/services/session.h"
#include "platform/database_errors.h"
#include "platform/error_numbers.h"

namespace common {

namespace {
int caught = 0;
int depth = 0;

class Delivery {
  public:
    Delivery() { ++depth; }
    ~Delivery() { --depth; }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
};

// A key, a click or a wheel turn of the user's is a gesture while it is delivered, with
// everything it runs; a timer's tick, what the program posted to itself and a window's
// activation are not, even when delivered inside one (a box's own loop).
class GestureDelivery {
  public:
    explicit GestureDelivery(const QEvent* event) : was_(session().gestureDeliveries) {
        Session& s = session();
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
                ++s.gestureDeliveries;
                break;
            case QEvent::Timer:
            case QEvent::MetaCall:
            // A window activated (back from a box the gesture showed) follows it.
            case QEvent::ActivationChange:
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
            case QEvent::ApplicationStateChange:
                s.gestureDeliveries = 0;
                break;
            default:
                break;
        }
    }
    ~GestureDelivery() { session().gestureDeliveries = was_; }
    GestureDelivery(const GestureDelivery&) = delete;
    GestureDelivery& operator=(const GestureDelivery&) = delete;

  private:
    int was_;
};
}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        const Delivery delivery;
        const GestureDelivery gesture(event);
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        failureEscaped(receiver, failure);
    } catch (...) {
        failureEscaped(receiver, UnknownFailure());
    }
    return true;
}

int GuardedApplication::failuresCaught() { return caught; }

int GuardedApplication::deliveryDepth() { return depth; }

void GuardedApplication::failureEscaped(QObject* receiver, const std::exception& failure) {
    ++caught;
    try {
        // The window or dialog the event was for shows it as its own action's failure;
        // anything else (a timer of no window) names the window activated last.
        for (QObject* o = receiver; o; o = o->parent()) {
            if (auto* host = dynamic_cast<FieldHost*>(o)) {
                host->failureEscaped(failure);
                return;
            }
        }
        if (session().hasDatabase() && session().db().inTransaction()) session().db().rollback();
        // A gesture refused for the user's standing says why, as a window's action does.
        const platform::ErrorInfo info = ErrorInfoOf(failure);
        if (info.number == platform::dberr::NoPermission && !info.description.isEmpty())
            TellRefusal(StandingOfRefusal(info.description), info.description);
        else
            ShowError(failure);
    } catch (...) {
        // Showing it failed too (the rollback on a connection gone): nothing more can be
        // told, and the program still goes on.
    }
}

}  // namespace common
