#pragma once

// Keys pressed as a user presses them: each one reaches whichever widget has the
// focus at that moment, so a key that moves the focus sends the next one elsewhere.

#include <QApplication>
#include <QString>
#include <QTest>

namespace testsupport {

// One key on the widget with the focus.
inline void pressKey(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    if (target) QTest::keyClick(target, key);
}

// Characters typed one by one on the widget with the focus.
inline void typeKeys(const QString& text) {
    for (QChar ch : text) {
        QWidget* target = QApplication::focusWidget();
        if (!target) return;
        QTest::keyClick(target, ch.toLatin1());
    }
}

}  // namespace testsupport
