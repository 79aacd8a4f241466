#include "common/kit/limited_text.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include "common/services/field_checks.h"
#include "platform/dialogs.h"
#include "platform/ui.h"

namespace common {

LimitedTextEdit::LimitedTextEdit(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent), maxLength_(maxLength) {
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

std::optional<QString> LimitedTextEdit::refusal(const QString& inserted) const {
    const QTextCursor cursor = textCursor();
    QString after = toPlainText();
    after.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(),
                  inserted);
    return RefusedEntry(after, maxLength_, true);
}

void LimitedTextEdit::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly()) {
        QString inserted = event->text();
        if (platform::isEnterKey(event->key())) inserted = QStringLiteral("\n");
        const bool typing = !inserted.isEmpty() && !inserted.at(0).isNull() &&
                            (inserted == QStringLiteral("\n") || inserted.at(0).isPrint());
        if (typing && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            refusal(inserted)) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool LimitedTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText() && QPlainTextEdit::canInsertFromMimeData(source);
}

void LimitedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    // A paste that does not fit whole is refused whole, never cut, and the user is
    // told why, as in a one-line box.
    if (const std::optional<QString> refused = refusal(source->text())) {
        platform::showMessage(*refused, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        activateWindow();
        setFocus();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace common
