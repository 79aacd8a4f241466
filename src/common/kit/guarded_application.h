#pragma once

#include <QApplication>
#include <exception>

namespace common {

// The program's application: the last guard where Qt delivers events. A failure that
// no handler ran through the handler policy (FieldHost::runAction) would otherwise
// cross Qt's event loop and end the program; here it is shown as an action's failure
// is, once, in the window it happened in, and the program goes on.
class GuardedApplication : public QApplication {
    Q_OBJECT
  public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // How many failures reached the guard since the program started.
    static int failuresCaught();
    // How many deliveries of events are under way, one inside another.
    static int deliveryDepth();

  private:
    static void failureEscaped(QObject* receiver, const std::exception& failure);
};

}  // namespace common
