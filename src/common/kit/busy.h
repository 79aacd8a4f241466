#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/widget_helpers.h"

class QWidget;

namespace common {

// What the hint line says while the program works.
inline const QString BusyHint = QStringLiteral("Processando. Aguarde...");

// The hourglass, and BusyHint in the hint line of `window`, for the length of a scope,
// on the screen before the scope's first statement holds the program's one thread
// (a server that stopped answering holds it for the whole time-out). A hint the work
// writes meanwhile (a field it moves the focus to) shows once the scope ends; until
// then each painting of the line, a yield of the work included, shows BusyHint. While
// a message box of the work waits for the user, nothing runs: the line says what the
// control with the focus says, and BusyHint again once the box is answered.
class BusyScope : public QObject {
  public:
    explicit BusyScope(QWidget* window);
    ~BusyScope() override;
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Every live scope steps aside while a message box waits, and back after it.
    static void messageBoxWaits(bool waiting);
    void showHint(bool hint);

    platform::WaitCursor cursor_;
    QPointer<QLabel> line_;
    QString after_;       // what the line shows once the work is over
    bool aside_ = false;  // a message box waits: the line shows after_
};

}  // namespace common
