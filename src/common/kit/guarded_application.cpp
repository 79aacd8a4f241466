#include "common/kit/guarded_application.h"

#include <QAbstractEventDispatcher>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QScrollBar>
#include <QThread>
#include <QWidget>
#include <memory>
#include <optional>
#include <unordered_map>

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

// The gesture that work left for later carries: the user's action and the right of the
// window it was in. Filled as the gesture's delivery ends; until then (work run by a box's
// own loop inside the gesture) the gesture under way is the one in force.
struct Carried {
    bool known = false;
    quint64 action = 0;
    std::optional<int> right;
};

// What the program posts to itself is delivered in the order posted: a mark is posted
// before and after each delivery of a gesture (and of work it left for later), and what
// is posted between the two is work of that gesture. A mark without a gesture closes.
class GestureMark : public QEvent {
  public:
    explicit GestureMark(std::shared_ptr<Carried> gesture)
        : QEvent(markType()), gesture(std::move(gesture)) {}
    static QEvent::Type markType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    const std::shared_ptr<Carried> gesture;
};

// The gesture whose posted work is delivered now (between its marks), the gesture (or
// work of one) being delivered, and the single-shot timers started in one: Qt makes each
// such timer a child of the event dispatcher, and its tick is delivered to it.
std::shared_ptr<Carried> markedGesture;
std::shared_ptr<Carried> deliveredGesture;
std::unordered_map<const QObject*, std::shared_ptr<Carried>> timersOfGestures;

void postMark(std::shared_ptr<Carried> gesture) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new GestureMark(std::move(gesture)));
}

// A key, a click or a wheel turn of the user's is a gesture while it is delivered, with
// everything it runs and the work it leaves for later: a call queued or a method invoked
// (posted to the program itself) and a single-shot timer started while it was delivered.
// Any other timer's tick, what the program posted to itself otherwise and a window's
// activation are not, even when delivered inside one (a box's own loop).
class GestureDelivery {
  public:
    GestureDelivery(const QObject* receiver, const QEvent* event)
        : onWindowThread_(QThread::currentThread() == QCoreApplication::instance()->thread()),
          was_(session().gestureDeliveries),
          wasAction_(session().userAction),
          wasRight_(session().gestureRight),
          wasDelivered_(deliveredGesture) {
        Session& s = session();
        // Only the window thread's deliveries are the user's (a file list's own thread
        // delivers too).
        if (!onWindowThread_) return;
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
                if (s.gestureDeliveries++ == 0) {
                    deliveredGesture = std::make_shared<Carried>();
                    opened_ = deliveredGesture;
                    began_ = true;
                    postMark(opened_);
                }
                break;
            case QEvent::MetaCall:
                if (markedGesture) {
                    carry(markedGesture);
                    break;
                }
                s.gestureDeliveries = 0;
                break;
            case QEvent::Timer:
                if (const auto timer = timersOfGestures.find(receiver);
                    timer != timersOfGestures.end()) {
                    const std::shared_ptr<Carried> gesture = timer->second;
                    timersOfGestures.erase(timer);
                    carry(gesture);
                    break;
                }
                s.gestureDeliveries = 0;
                break;
            // A window activated (back from a box the gesture showed) follows it.
            case QEvent::ActivationChange:
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
            case QEvent::ApplicationStateChange:
                s.gestureDeliveries = 0;
                break;
            case QEvent::ChildAdded:
            case QEvent::ChildRemoved:
                if (receiver == QAbstractEventDispatcher::instance()) {
                    const QObject* timer = static_cast<const QChildEvent*>(event)->child();
                    if (event->type() == QEvent::ChildRemoved)
                        timersOfGestures.erase(timer);
                    else if (s.inGesture() && deliveredGesture)
                        timersOfGestures[timer] = deliveredGesture;
                }
                break;
            default:
                break;
        }
    }
    ~GestureDelivery() {
        if (!onWindowThread_) return;
        Session& s = session();
        if (began_) {
            // The gesture is known now: the work it left carries it as it was.
            opened_->known = true;
            opened_->action = s.userAction;
            opened_->right = s.gestureRight;
        }
        if (opened_) postMark(nullptr);
        s.gestureDeliveries = was_;
        if (carried_) {
            s.userAction = wasAction_;
            s.gestureRight = wasRight_;
        }
        deliveredGesture = wasDelivered_;
    }
    GestureDelivery(const GestureDelivery&) = delete;
    GestureDelivery& operator=(const GestureDelivery&) = delete;

  private:
    // Work a gesture left is delivered as part of it, and what it leaves in turn too.
    void carry(const std::shared_ptr<Carried>& gesture) {
        Session& s = session();
        ++s.gestureDeliveries;
        if (gesture->known) {
            carried_ = true;
            s.userAction = gesture->action;
            s.gestureRight = gesture->right;
        }
        deliveredGesture = gesture;
        opened_ = gesture;
        postMark(gesture);
    }

    bool onWindowThread_;
    int was_;
    quint64 wasAction_;
    std::optional<int> wasRight_;
    std::shared_ptr<Carried> wasDelivered_;
    std::shared_ptr<Carried> opened_;
    bool began_ = false;
    bool carried_ = false;
};
// A control whose value the wheel turns: a list box, a number or date box of Qt's, a
// slider (a scroll bar scrolls what holds it, and is none); nullptr when the receiver
// lies in none.
QWidget* turnedByTheWheel(QObject* receiver) {
    for (auto* w = qobject_cast<QWidget*>(receiver); w; w = w->parentWidget()) {
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w)))
            return w;
        if (w->isWindow()) break;
    }
    return nullptr;
}

// The wheel turns only the control that has the focus: a control it would turn without
// it lets the turn go on to what holds it, which may scroll. What the user sees in a box
// he is not in (a budget type, a record shown, a value typed in a grid) changes only as
// he changes it there.
class WheelWhereTheFocusIs : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        QWidget* control = turnedByTheWheel(watched);
        if (!control || control->hasFocus()) return false;
        event->ignore();
        return true;
    }
};

// No control takes the focus under the wheel: Qt gives it first to the control under
// the pointer whose focus policy takes the wheel (a list box, a number box), and the
// field the user was in would lose it, its record and typing with it.
void noFocusUnderTheWheel(QObject* receiver) {
    for (auto* w = qobject_cast<QWidget*>(receiver); w; w = w->parentWidget()) {
        if ((w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        if (w->isWindow()) break;
    }
}

}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    installEventFilter(new WheelWhereTheFocusIs(this));
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        const Delivery delivery;
        if (event->type() == GestureMark::markType() && receiver == this) {
            markedGesture = static_cast<GestureMark*>(event)->gesture;
            return true;
        }
        const GestureDelivery gesture(receiver, event);
        if (event->type() == QEvent::Wheel) noFocusUnderTheWheel(receiver);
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
