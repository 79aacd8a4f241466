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
// overrides, isolates, line and paragraph separators, zero-width marks and joiners;
// and one of each kind of those that show as nothing at all or as a blank (a soft
// hyphen, a grapheme joiner, Hangul fillers, vowel inherents, Mongolian variation
// selectors, the braille blank, variation selectors, a tag character).
inline const std::vector<char32_t>& formatCharacters() {
    static const std::vector<char32_t> all = {
        U'\x202A', U'\x202B',  U'\x202C',  U'\x202D',  U'\x202E',  U'\x2066', U'\x2067',
        U'\x2068', U'\x2069',  U'\x2028',  U'\x2029',  U'\x200B',  U'\x200C', U'\x200D',
        U'\x200E', U'\x200F',  U'\x00AD',  U'\x034F',  U'\x061C',  U'\x115F', U'\x1160',
        U'\x17B4', U'\x180B',  U'\x2800',  U'\x3164',  U'\xFE0F',  U'\xFFA0', U'\xFEFF',
        U'\x2064', U'\x1D173', U'\xE0041', U'\xE0100', U'\xE01EF', U'\x1BCA0'};
    return all;
}

// Every character that shows as nothing or as a blank although it is no control or
// format character: those of Unicode's Default_Ignorable_Code_Point property that are
// assigned and neither (U+034F, U+115F, U+1160, U+17B4, U+17B5, U+180B to U+180D,
// U+180F, U+3164, U+FE00 to U+FE0F, U+FFA0, U+E0100 to U+E01EF), and the braille
// blank U+2800.
inline const std::vector<char32_t>& invisibleCharacters() {
    static const std::vector<char32_t> all = [] {
        std::vector<char32_t> list = {U'\x034F', U'\x115F', U'\x1160', U'\x17B4',
                                      U'\x17B5', U'\x180B', U'\x180C', U'\x180D',
                                      U'\x180F', U'\x2800', U'\x3164', U'\xFFA0'};
        for (char32_t c = 0xFE00; c <= 0xFE0F; ++c) list.push_back(c);
        for (char32_t c = 0xE0100; c <= 0xE01EF; ++c) list.push_back(c);
        return list;
    }();
    return all;
}

// One character as a text (QString::fromUcs4 would drop U+FEFF as a byte order mark).
inline QString characterText(char32_t c) {
    if (!QChar::requiresSurrogates(c)) return QString(QChar(char16_t(c)));
    const QChar pair[] = {QChar(QChar::highSurrogate(c)), QChar(QChar::lowSurrogate(c))};
    return QString(pair, 2);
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

// Whether the character, brought this way into this box, is no longer itself once
// there: a text of several lines set by the program reads the line and paragraph
// separators as line breaks, which it takes.
inline bool becomesALineBreak(const EntryWay& way, const QWidget* box, char32_t c) {
    return qobject_cast<const QPlainTextEdit*>(box) && (c == 0x2028 || c == 0x2029) &&
           QByteArray(way.name) == "set by the program";
}

inline const std::vector<EntryWay>& entryWays() {
    static const std::vector<EntryWay> ways = {
        {"typed",
         [](QWidget* box, const QString& text) {
             // One key a character, as a keyboard sends one beyond the 16-bit range.
             for (const char32_t c : text.toUcs4()) {
                 const QString ch = characterText(c);
                 const Qt::Key key =
                     ch.size() == 1 ? Qt::Key(ch.front().toUpper().unicode()) : Qt::Key_unknown;
                 QTest::sendKeyEvent(QTest::Click, box, key, ch, Qt::NoModifier);
             }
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
        // The program's own filling: a file chosen in a dialog, a pick, a copy, a record
        // read, each put in the box whole.
        {"set by the program",
         [](QWidget* box, const QString& text) {
             if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
                 const int at = plain->textCursor().position();
                 const QString before = plain->toPlainText();
                 plain->setPlainText(before.left(at) + text + before.mid(at));
             } else {
                 auto* edit = qobject_cast<QLineEdit*>(box);
                 const int at = edit->cursorPosition();
                 const QString before = edit->text();
                 edit->setText(before.left(at) + text + before.mid(at));
             }
         }},
    };
    return ways;
}

}  // namespace testsupport
