// What enters a text box of a window on the kit, whatever brings it: the validator every
// line edit gets, and the host's test of what a paste, a drop or the box's own menu
// would put in it.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QValidator>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "common/kit/field_entry_p.h"
#include "common/kit/field_host.h"
#include "common/services/field_checks.h"

namespace common {

namespace {

// The one place a text box's text changes under the user's hand, whatever brought the
// text: Qt asks it about every key, input method commit, paste, drop and middle-button
// selection before the box takes it, and undoes what it calls invalid. It only notes
// the refusal: the box is told to the user once it is itself again.
//
// What the program puts in the box itself (a file chosen in a dialog, a copy, a
// record read, a default) passes the same rule when the box's text has changed: Qt
// cannot undo a text set that way, so a refused one is taken back here (`keptOf`) and
// the refusal told at once.
class EntryValidator : public QValidator {
  public:
    // `refused` gets the reason, and whether the program's own text was refused.
    EntryValidator(QLineEdit* edit, std::function<void(const QString&, bool)> refused)
        : QValidator(edit), edit_(edit), refused_(std::move(refused)) {
        if (!RefusedEntry(edit->text(), 0)) accepted_ = edit->text();
        QObject::connect(edit, &QLineEdit::textChanged, this,
                         [this](const QString& text) { changed(text); });
    }

    State validate(QString& input, int&) const override {
        // A text the program puts in the box (setText leaves it unmodified) is checked
        // once it is there (changed): only what the user changes is checked here.
        if (!edit_->isModified() || edit_->isReadOnly()) return Acceptable;
        const std::optional<QString> refused = RefusedEntry(input, 0);
        if (!refused) return Acceptable;
        refused_(*refused, false);
        return Invalid;
    }

  private:
    void changed(const QString& text) {
        if (restoring_) return;
        // A change of the user's has passed validate already.
        const std::optional<QString> refused =
            edit_->isModified() ? std::nullopt : RefusedEntry(text, 0);
        if (!refused) {
            accepted_ = text;
            return;
        }
        // A box the user cannot change shows what it is given.
        if (edit_->isReadOnly()) return;
        restoring_ = true;
        accepted_ = keptOf(text);
        edit_->setText(accepted_);
        restoring_ = false;
        refused_(*refused, true);
    }

    // What the box keeps of its former text once a text the program set is taken out:
    // all of it when the program only added to it (a pick or a name put in at the
    // caret), nothing when it put another text in its place (a record read), which
    // may be the record shown before and would then be saved where it never was.
    QString keptOf(const QString& text) const {
        const qsizetype held = accepted_.size();
        qsizetype before = 0;
        while (before < held && before < text.size() && text[before] == accepted_[before]) ++before;
        qsizetype after = 0;
        while (before + after < held && after < text.size() - before &&
               text[text.size() - 1 - after] == accepted_[held - 1 - after])
            ++after;
        return before + after == held ? accepted_ : QString();
    }

    QLineEdit* edit_;
    std::function<void(const QString&, bool)> refused_;
    QString accepted_;  // the box's last text the rule let in
    bool restoring_ = false;
};

}  // namespace

bool entryGuarded(const QLineEdit* edit) {
    return dynamic_cast<const EntryValidator*>(edit->validator()) != nullptr;
}

// Keys with Alt or Ctrl are the window's (mnemonics) or the box's commands.
bool carriesText(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) return true;
            const QString text = key->text();
            if (text.isEmpty() ||
                (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                return false;
            const QChar first = text.front();
            return first.isPrint() || first.category() == QChar::Other_Format ||
                   first.category() == QChar::Other_PrivateUse || first.isHighSurrogate();
        }
        case QEvent::InputMethod:
            return !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty();
        case QEvent::Drop:
            return true;
        case QEvent::MouseButtonRelease:
            return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
        default:
            return false;
    }
}

void FieldHost::guardEntry(QLineEdit* edit) {
    if (edit->validator()) return;
    edit->setValidator(
        new EntryValidator(edit, [this, edit](const QString& message, bool byProgram) {
            refusedBox_ = edit;
            refusedMessage_ = message;
            if (byProgram) ++programTextsRefused_;
            // The program's own text is already taken back: told now, unless an event
            // being handed to a box tells it once handled.
            if (byProgram && !deliveringEntry_) tellRefusal();
        }));
}

bool FieldHost::deliverEntry(QLineEdit* edit, QEvent* event) {
    // The box, and whatever else watches it, handle the event as ever; this host sees
    // it again and lets it pass.
    deliveringEntry_ = true;
    QCoreApplication::sendEvent(edit, event);
    deliveringEntry_ = false;
    // Handled whole: it is not passed on to the box's parents a second time.
    event->accept();
    tellRefusal();
    return true;
}

void FieldHost::tellRefusal() {
    QLineEdit* edit = std::exchange(refusedBox_, nullptr);
    if (!edit) return;
    Field* f = fieldOf(edit);
    // The box holds what it held before the entry, as the user left it.
    tellRefused(f ? f->widget_ : edit, f && !f->message_.isEmpty() ? f->message_ : refusedMessage_);
}

bool FieldHost::acceptsEntry(QLineEdit* edit, const QString& inserted) {
    // A masked box keeps its own form.
    if (edit->isReadOnly() || !edit->inputMask().isEmpty()) return true;
    const qsizetype after = edit->text().size() - edit->selectedText().size() + inserted.size();
    // What the text holds is told before its length: the box would cut it first.
    std::optional<QString> refused = RefusedEntry(inserted, 0);
    if (!refused && after > edit->maxLength()) refused = TooLongMessage(edit->maxLength());
    if (!refused) return true;
    refusedBox_ = edit;
    refusedMessage_ = *refused;
    tellRefusal();
    return false;
}

bool FieldHost::filterEntry(QLineEdit* edit, QEvent* event) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Qt types no control character and no more than the box's length itself:
            // what a paste brings is tested here.
            if (key->matches(QKeySequence::Paste))
                return !acceptsEntry(edit, clipboard->text(QClipboard::Clipboard));
            return false;
        }
        case QEvent::Drop: {
            const QMimeData* data = static_cast<QDropEvent*>(event)->mimeData();
            if (data && data->hasText() && !acceptsEntry(edit, data->text())) {
                event->ignore();
                return true;
            }
            return false;
        }
        case QEvent::MouseButtonRelease:
            // The middle button pastes the selection where the system has one.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                clipboard->supportsSelection())
                return !acceptsEntry(edit, clipboard->text(QClipboard::Selection));
            return false;
        case QEvent::ContextMenu: {
            // The box's own menu, whose "Colar" (the entry that names Ctrl+V) passes
            // the same test as Ctrl+V.
            std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
            const QString pasteKey =
                u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
            for (QAction* action : menu->actions()) {
                if (!action->text().endsWith(pasteKey)) continue;
                // Whatever the box connected it to.
                QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
                QObject::connect(action, &QAction::triggered, edit, [this, edit] {
                    if (!acceptsEntry(edit, QGuiApplication::clipboard()->text())) return;
                    edit->paste();
                    tellRefusal();
                });
            }
            menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        default:
            return false;
    }
}

}  // namespace common
