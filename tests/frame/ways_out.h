#pragma once

// The ways a user leaves a window or a dialog the program opened: its "Fim" (or its
// cancelling button), that button's Alt letter, Esc where it has one, the X of its frame.

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QString>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QWindow>

namespace frametest {

// A way out of a window or dialog.
enum class Way { End, EndLetter, Escape, Cross };

inline const char* nameOf(Way way) {
    switch (way) {
        case Way::End:
            return "its Fim";
        case Way::EndLetter:
            return "its Fim's Alt letter";
        case Way::Escape:
            return "Esc";
        case Way::Cross:
            return "the X of its frame";
    }
    return "";
}

// A window or control by its object name, or its class where it has none.
inline QString nameOf(const QWidget* w) {
    if (!w) return QStringLiteral("nothing");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// The button that leaves a window without doing anything: its "Fim", "Cancelar" or
// "Voltar", the OK of "Sobre", the Cancel of Qt's own dialogs.
inline QAbstractButton* endButtonOf(QWidget* window) {
    for (const char* name : {"cmdFim", "cmdok"})
        if (auto* b = window->findChild<QPushButton*>(QString::fromLatin1(name));
            b && b->isVisible() && b->isEnabled())
            return b;
    for (auto* box : window->findChildren<QDialogButtonBox*>())
        if (QAbstractButton* b = box->button(QDialogButtonBox::Cancel); b && b->isVisible())
            return b;
    return nullptr;
}

// Whether the window's frame has an X: a window of fixed buttons names it among them.
inline bool hasCross(const QWidget* window) {
    const QWidget* frame = qobject_cast<const QMdiSubWindow*>(window->parentWidget())
                               ? window->parentWidget()
                               : window;
    const Qt::WindowFlags flags = frame->windowFlags();
    return !(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowCloseButtonHint);
}

// The X of a window's frame: in the main window's area, the close button of its title
// bar clicked; a window of its own gets the close its window manager's X sends.
inline void clickTheCross(QWidget* window) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        QStyleOptionTitleBar bar;
        bar.initFrom(frame);
        bar.subControls = QStyle::SC_All;
        bar.titleBarFlags = frame->windowFlags();
        bar.titleBarState = int(frame->windowState());
        const int border = 4;
        const int height = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame);
        bar.rect = QRect(border, border, frame->width() - 2 * border, height - border);
        const QRect cross = frame->style()->subControlRect(QStyle::CC_TitleBar, &bar,
                                                           QStyle::SC_TitleBarCloseButton, frame);
        // The pointer brought over the X first: the frame presses what lies under it.
        QTest::mouseMove(frame, frame->rect().center());
        QTest::mouseMove(frame, cross.center());
        QTest::mouseClick(frame, Qt::LeftButton, {}, cross.center());
        return;
    }
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

// Whether the window has that way out; if so the window is left that way.
inline bool leave(QWidget* window, Way way) {
    QWidget* keys = QApplication::focusWidget();
    if (!keys || !window->isAncestorOf(keys)) keys = window;
    switch (way) {
        case Way::End: {
            QAbstractButton* end = endButtonOf(window);
            if (!end) return false;
            QTest::mouseClick(end, Qt::LeftButton);
            return true;
        }
        case Way::EndLetter: {
            QAbstractButton* end = endButtonOf(window);
            if (!end) return false;
            const QKeySequence letter = QKeySequence::mnemonic(end->text());
            if (letter.isEmpty()) return false;
            QTest::keyClick(keys, letter[0].key(), Qt::AltModifier);
            return true;
        }
        case Way::Escape:
            // The program's own dialogs and Qt's; a window of the main window's area has
            // none.
            if (!qobject_cast<QDialog*>(window)) return false;
            QTest::keyClick(keys, Qt::Key_Escape);
            return true;
        case Way::Cross:
            if (!hasCross(window)) return false;
            clickTheCross(window);
            return true;
    }
    return false;
}

}  // namespace frametest
