#pragma once

// The ways a text gets into a text box under the user's hand, each driven as the user
// (or the desktop) brings it, for the tests that hold every box to one rule.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <functional>
#include <vector>

namespace testsupport {

// The invisible characters that change how a text shows: direction embeddings and
// overrides, isolates, line and paragraph separators, zero-width marks and joiners.
inline const std::vector<char32_t>& formatCharacters() {
    static const std::vector<char32_t> all = {
        U'\x202A', U'\x202B', U'\x202C', U'\x202D', U'\x202E', U'\x2066', U'\x2067', U'\x2068',
        U'\x2069', U'\x2028', U'\x2029', U'\x200B', U'\x200C', U'\x200D', U'\x200E', U'\x200F'};
    return all;
}

inline QString boxText(const QWidget* box) {
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(box)) return plain->toPlainText();
    return qobject_cast<const QLineEdit*>(box)->text();
}

// The box holds `text` with the caret at its end, nothing selected.
inline void setBoxText(QWidget* box, const QString& text) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->setPlainText(text);
        plain->moveCursor(QTextCursor::End);
    } else {
        auto* edit = qobject_cast<QLineEdit*>(box);
        edit->setText(text);
        edit->end(false);
    }
}

// The standard context menu the box shows, its "Colar" chosen.
inline void pasteFromContextMenu(QWidget* box) {
    bool chosen = false;
    // The menu may run a loop of its own (a field's) or only pop up (a bare box's).
    const auto choose = [&chosen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        // The entry that names Ctrl+V, in whatever language the menu is.
        const QString shortcut =
            u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* action : menu->actions())
            if (action->text().endsWith(shortcut)) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        menu->close();
    };
    QTimer::singleShot(0, box, choose);
    QWidget* target = box;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) target = plain->viewport();
    const QPoint at(4, 4);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    for (int i = 0; i < 10 && !chosen; ++i) QCoreApplication::processEvents();
}

struct EntryWay {
    const char* name;
    // Brings the text into the box that has the focus, at its caret.
    std::function<void(QWidget* box, const QString& text)> enter;
    // Whether this desktop offers the way (a selection for the middle button).
    std::function<bool()> offered = [] { return true; };
};

inline const std::vector<EntryWay>& entryWays() {
    static const std::vector<EntryWay> ways = {
        {"typed",
         [](QWidget* box, const QString& text) {
             for (const QChar ch : text)
                 QTest::sendKeyEvent(QTest::Click, box, Qt::Key(ch.toUpper().unicode()),
                                     QString(ch), Qt::NoModifier);
         }},
        {"committed by an input method",
         [](QWidget* box, const QString& text) {
             QInputMethodEvent composing(text, {});
             QApplication::sendEvent(box, &composing);
             QInputMethodEvent commit;
             commit.setCommitString(text);
             QApplication::sendEvent(box, &commit);
         }},
        {"pasted with Ctrl+V",
         [](QWidget* box, const QString& text) {
             QApplication::clipboard()->setText(text);
             QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
         }},
        {"pasted from the context menu",
         [](QWidget* box, const QString& text) {
             QApplication::clipboard()->setText(text);
             pasteFromContextMenu(box);
         }},
        {"dropped",
         [](QWidget* box, const QString& text) {
             QWidget* target = box;
             if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) target = plain->viewport();
             QMimeData data;
             data.setText(text);
             const QPointF at(target->width() - 3, target->height() / 2);
             QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                                   Qt::NoModifier);
             QApplication::sendEvent(target, &enter);
             QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(target, &drop);
         }},
        {"pasted with the middle button",
         [](QWidget* box, const QString& text) {
             QApplication::clipboard()->setText(text, QClipboard::Selection);
             QWidget* target = box;
             if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) target = plain->viewport();
             QTest::mouseClick(target, Qt::MiddleButton, {},
                               QPoint(target->width() - 3, target->height() / 2));
         },
         [] { return QApplication::clipboard()->supportsSelection(); }},
    };
    return ways;
}

}  // namespace testsupport
