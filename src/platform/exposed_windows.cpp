/*
 * Prints a line for each window when it first appears, by filtering the events of the whole
 * application. The installing function creates a single filter, owned by the application, which
 * remembers the windows it has told of.
 */
#include "platform/exposed_windows.h"

#include <QApplication>
#include <QSet>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace platform {

namespace {

class ExposedReporter : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose) return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window || !window->isExposed() || told_.contains(window)) return false;
        told_.insert(window);
        QString name = window->objectName();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowHandle() == window) name = widget->objectName();
        std::printf("exposed %s\n", qPrintable(name));
        // Output to a pipe is buffered, so without the flush a waiting reader would get the line
        // late.
        std::fflush(stdout);
        return false;
    }

  private:
    QSet<QObject*> told_;
};

}  // namespace

void reportWindowsExposed() {
    static ExposedReporter* reporter = nullptr;
    if (reporter || !QCoreApplication::instance()) return;
    reporter = new ExposedReporter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(reporter);
}

}  // namespace platform
