#include "common/kit/guarded_application.h"

#include <QWidget>

#include "common/kit/field_host.h"
#include "common/services/errors.h"
#include "common/services/session.h"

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
}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        const Delivery delivery;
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
        ShowError(failure);
    } catch (...) {
        // Showing it failed too (the rollback on a connection gone): nothing more can be
        // told, and the program still goes on.
    }
}

}  // namespace common
