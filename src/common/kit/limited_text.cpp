#include "common/kit/limited_text.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>
#include <memory>

#include "common/services/field_checks.h"
#include "platform/dialogs.h"
#include "platform/widget_helpers.h"

namespace common {

LimitedTextEdit::LimitedTextEdit(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent), maxLength_(maxLength) {
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedTextEdit::changed);
}

void LimitedTextEdit::changed() {
    if (restoring_) return;
    const QString text = toPlainText();
    const std::optional<QString> refused = RefusedEntry(text, maxLength_, true);
    if (!refused) {
        accepted_ = text;
        return;
    }
    if (isReadOnly()) return;
    restoring_ = true;
    setPlainText(accepted_);
    moveCursor(QTextCursor::End);
    restoring_ = false;
    platform::showMessage(*refused, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    activateWindow();
    setFocus();
}

namespace {

// The text a key puts into the box, as Qt's text boxes decide it: a format character
// whatever the modifiers, otherwise a printable one without Ctrl; Enter a line break.
QString keyText(const QKeyEvent* event) {
    if (platform::isEnterKey(event->key())) return QStringLiteral("\n");
    const QString text = event->text();
    if (text.isEmpty()) return {};
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format) return text;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier)) return {};
    if (first.isPrint() || first.category() == QChar::Other_PrivateUse) return text;
    if (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()) return text;
    return {};
}

}  // namespace

bool LimitedTextEdit::admits(const QString& inserted, bool typed) {
    if (isReadOnly()) return true;
    const QTextCursor cursor = textCursor();
    QString after = toPlainText();
    after.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(),
                  inserted);
    const std::optional<QString> refused = RefusedEntry(after, maxLength_, true);
    if (!refused) return true;
    // A key past the limit is only not taken; what the user cannot see is told.
    if (typed && !RefusedEntry(after, 0, true)) return false;
    platform::showMessage(*refused, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    activateWindow();
    setFocus();
    return false;
}

void LimitedTextEdit::keyPressEvent(QKeyEvent* event) {
    const QString inserted = keyText(event);
    if (!inserted.isEmpty() && !admits(inserted, true)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty() || admits(event->commitString())) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // Refused: what was being composed goes, nothing is committed.
    QInputMethodEvent nothing;
    QPlainTextEdit::inputMethodEvent(&nothing);
    event->accept();
}

void LimitedTextEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is the box's own while it runs and gone after, not left to be deleted
    // later: a refused "Colar" brings the window back in front while the menu closes.
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    menu->exec(event->globalPos());
}

bool LimitedTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText() && QPlainTextEdit::canInsertFromMimeData(source);
}

void LimitedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    // A paste that does not fit whole is refused whole, never cut.
    if (admits(source->text())) QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace common
