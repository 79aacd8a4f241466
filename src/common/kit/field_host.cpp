#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QValidator>
#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "common/kit/calendar.h"
#include "common/kit/child_window.h"
#include "common/kit/field_entry_p.h"
#include "common/kit/field_text.h"
#include "common/kit/focus.h"
#include "common/kit/grid_cells.h"
#include "common/kit/item_search.h"
#include "common/kit/pick_list.h"
#include "common/kit/room_for_text.h"
#include "common/kit/tab_chain.h"
#include "common/services/errors.h"
#include "common/services/field_checks.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/grid.h"
#include "platform/qt_dialogs.h"
#include "platform/widget_helpers.h"

namespace common {

// ----- The host

namespace {

// The window's F-keys are the bare keys: with Ctrl, Alt, Shift or Meta they are
// another command (Ctrl+F4, Alt+F4), never the bare key's pick list or help.
bool bareKey(const QKeyEvent* key) {
    return !(key->modifiers() &
             (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier));
}
bool windowFKey(const QKeyEvent* key) {
    return bareKey(key) && key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F4;
}
// Ctrl+F4: the window closes as its "&Fim" closes it.
bool closesTheWindow(const QKeyEvent* key) {
    return key->key() == Qt::Key_F4 &&
           (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier |
                                Qt::MetaModifier)) == Qt::ControlModifier;
}
bool modifierAlone(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr;
}
// The one-line box a control types into: itself, or an editable list's box.
QLineEdit* boxOf(QObject* control) {
    if (auto* box = qobject_cast<QLineEdit*>(control)) return box;
    auto* combo = qobject_cast<QComboBox*>(control);
    return combo && combo->isEditable() ? combo->lineEdit() : nullptr;
}

}  // namespace

class FieldHost::Filter : public QObject {
  public:
    explicit Filter(FieldHost* host) : host_(host) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // What a field's check, look-up or focus handler meets (the user's gesture
        // refused, a failed read) is the host's to tell, here, before it crosses Qt's
        // delivery of the event.
        try {
            return host_->filter(watched, event);
        } catch (const std::exception& failure) {
            host_->failureEscaped(failure);
        } catch (...) {
            host_->failureEscaped(UnknownFailure());
        }
        return true;
    }

  private:
    FieldHost* host_;
};

FieldHost::FieldHost(QWidget* host, Variant variant)
    : host_(host), variant_(variant), filter_(std::make_unique<Filter>(this)) {
    WatchUserActions();
}

FieldHost::~FieldHost() = default;

FieldHost::Field& FieldHost::declare(QWidget* widget, Field::Kind kind) {
    // Fields are declared in tab order, so the declaration position is the tab index
    // unless the window has placed the field itself.
    if (!widget->property("tabIndex").isValid())
        widget->setProperty("tabIndex", static_cast<int>(fields_.size()));
    fields_.push_back(std::unique_ptr<Field>(new Field(this, widget, kind)));
    Field& f = *fields_.back();
    Step step;
    step.field = &f;
    steps_.push_back(step);
    // A list box made of an editable one (a budget type's, the login's companies) still
    // holds the text box it dropped, which Qt deletes only once the program is back in its
    // event loop. That box's focus is the list's: deleted after the window has put the keys
    // in the list (the first field of a window just opened from the menu), it would take
    // them from the list, and where no activation of the window follows (X without a window
    // manager, whose main window never stopped being active) they would stay nowhere. It
    // goes now, while the list has nothing to lose.
    if (auto* list = qobject_cast<QComboBox*>(widget); list && !list->isEditable())
        for (QLineEdit* dropped : list->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
            delete dropped;
    widget->installEventFilter(filter_.get());
    for (QWidget* inner : widget->findChildren<QWidget*>())
        inner->installEventFilter(filter_.get());
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) guardEntry(edit);
    for (QLineEdit* inner : widget->findChildren<QLineEdit*>()) guardEntry(inner);
    return f;
}

FieldHost::Field* FieldHost::find(const QWidget* widget) const {
    for (const auto& f : fields_)
        if (f->widget_ == widget) return f.get();
    return nullptr;
}

FieldHost::Field* FieldHost::fieldOf(QObject* object) const {
    for (QObject* o = object; o && o != host_; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o))
            if (Field* f = find(w)) return f;
    return nullptr;
}

void FieldHost::orderTabChain() {
    // The fields Enter takes the user through: the boxes and lists, and what a field's
    // Enter goes on to (a tick box after the last date). A tick box or option that no
    // Enter reaches (one that queries again as it is clicked) is read where it stands,
    // whatever order the window declared it in: it keeps its place.
    std::set<const QWidget*> entered;
    for (const auto& f : fields_) entered.insert(f->next_.begin(), f->next_.end());
    std::vector<QWidget*> fields;
    for (const auto& f : fields_)
        if (qobject_cast<QLineEdit*>(f->widget_) || qobject_cast<QComboBox*>(f->widget_) ||
            qobject_cast<QPlainTextEdit*>(f->widget_) || entered.count(f->widget_))
            fields.push_back(f->widget_);
    std::stable_sort(fields.begin(), fields.end(), [](const QWidget* a, const QWidget* b) {
        return a->property("tabIndex").toInt() < b->property("tabIndex").toInt();
    });
    OrderTabChain(host_, fields);
}

QWidget* FieldHost::firstField() const {
    for (const auto& f : fields_)
        if (f->widget_->isEnabled() && f->kind_ != Field::Kind::FamilyOption) return f->widget_;
    return nullptr;
}

void FieldHost::installKeyPreview() {
    host_->installEventFilter(filter_.get());
    // A dialog the window owns handles its own keys.
    for (QWidget* w : host_->findChildren<QWidget*>())
        if (w->window() == host_->window()) w->installEventFilter(filter_.get());
    // Every text box of the window, declared as a field or not.
    for (QLineEdit* edit : host_->findChildren<QLineEdit*>())
        if (edit->window() == host_->window()) guardEntry(edit);
}

// ----- Events

bool FieldHost::filter(QObject* watched, QEvent* event) {
    if (stopped_) return false;
    if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() != host_->window())
        return false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
        // A click ends an Alt letter's turns: the next press starts them again.
        if (event->type() == QEvent::MouseButtonPress) letterKey_ = 0;
        // The control the user's action starts from.
        if (auto* control = qobject_cast<QWidget*>(watched); control && control != host_) {
            userPressed_ = control;
            pressedInAction_ = session().userAction;
            // A button or box pressed may change the window's boxes and options (its own,
            // those that follow it): they are noted as they are.
            pressedChecks_.clear();
            if (qobject_cast<QAbstractButton*>(control))
                for (QAbstractButton* box : host_->findChildren<QAbstractButton*>())
                    if (box->isCheckable()) pressedChecks_.emplace_back(box, box->isChecked());
        }
    }
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && entryGuarded(edit)) {
        if (filterEntry(edit, event)) return true;
        if (!deliveringEntry_ && edit->inputMask().isEmpty() && carriesText(event))
            return deliverEntry(edit, event);
    }
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Keep the main window's shortcuts off the keys the window handles: F1 to
            // F4, Ctrl+F4, and a letter one of its buttons has as mnemonic, which the key
            // press then gives to that button or, shared, to each owner in turn.
            auto* key = static_cast<QKeyEvent*>(event);
            const bool ours =
                variant_ == Variant::Window
                    ? windowFKey(key) || (closesTheWindow(key) && endButton()) ||
                          letterOwners(key).windows()
                    : (key->key() == Qt::Key_F2 && bareKey(key)) || key->key() == Qt::Key_Escape;
            if (ours) event->accept();
            return ours;
        }
        case QEvent::KeyPress:
            if (browses(watched, event)) return true;
            return handleKey(watched, static_cast<QKeyEvent*>(event));
        case QEvent::Wheel:
            return browses(watched, event);
        case QEvent::FocusIn: {
            auto* control = qobject_cast<QWidget*>(watched);
            // The focus comes back to the control of the window that had it last: from
            // a menu, a pop-up, a message box or another window (one of the main
            // window's or another program's). No other control of the window took it
            // meanwhile (a window with a menu bar of its own lends it to its menus).
            const bool returned = control && control == windowFocus_;
            // The control takes the focus its own way first (Qt selects or places the
            // cursor), once, then the window marks it.
            bool delivered = false;
            const auto deliver = [&] {
                if (!std::exchange(delivered, true)) static_cast<QObject*>(watched)->event(event);
            };
            // The box comes back with its selection and caret as the user left it for the
            // other window (Qt takes the selection away with the focus, and may place the
            // caret as the focus comes back).
            if (const BoxLeft away = std::exchange(boxAway_, {});
                returned && away.box && away.box == boxOf(watched) &&
                away.box->text() == boxAwayText_ && !away.box->hasSelectedText()) {
                deliver();
                restoreSelection(away);
            }
            // The field the focus went to another window from, which another control of
            // the window takes it from now (the user came back with a click elsewhere in
            // it), is left now.
            if (lastMarked_ && control && control != lastMarked_ &&
                !lastMarked_->isAncestorOf(control))
                if (Field* left = find(lastMarked_)) focusOut(*left);
            noteKeysBeforeButton(control, static_cast<QFocusEvent*>(event)->reason());
            if (control && !qobject_cast<QMenuBar*>(control)) windowFocus_ = control;
            Field* f = find(control);
            if (!f) {
                if (control && !fieldOf(control)) controlFocusIn(control);
                return delivered;
            }
            // An empty masked box takes the digits typed next from its first position,
            // however it got the focus (back from a refusal the caret was left at its
            // end, where no digit goes).
            auto* edit = qobject_cast<QLineEdit*>(watched);
            const bool blank = edit && maskedBoxBlank(edit);
            // Never left for another control, the field is still marked.
            if (returned && f->widget_ == lastMarked_) {
                deliver();
                if (blank)
                    edit->setCursorPosition(0);
                else
                    RoomForTheNextKey(f->widget_);
                return true;
            }
            // The text the user left stays as the control placed it.
            deliver();
            if (blank) edit->setCursorPosition(0);
            focusIn(*f, returned ? FocusArrival::Returned : FocusArrival::Moved);
            // A click moved the focus here: the press that follows places the caret,
            // and the release selects the text again, as any move to the field does.
            QLineEdit* box = edit;
            if (auto* combo = qobject_cast<QComboBox*>(watched); combo && combo->isEditable())
                box = combo->lineEdit();
            const bool byClick = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
            clickedInto_ = box && !blank && !returned && byClick ? box : nullptr;
            return true;
        }
        case QEvent::FocusOut: {
            auto* control = qobject_cast<QWidget*>(watched);
            // As the box has it still: a click (or a button's Alt letter) takes away its
            // selection with the keys.
            if (auto* box = qobject_cast<QLineEdit*>(watched);
                box && (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason ||
                        static_cast<QFocusEvent*>(event)->reason() == Qt::ShortcutFocusReason))
                boxLeft_ = {box, box->selectionStart(),
                            static_cast<int>(box->selectedText().size()), box->cursorPosition()};
            Field* f = find(control);
            // A message box, a menu or another window in front (another of the main
            // window's area too) does not take the field's focus, nor a control's hint.
            if (control && FocusGoesToAnotherWindow(control, *static_cast<QFocusEvent*>(event))) {
                if (QLineEdit* box = boxOf(watched)) {
                    boxAway_ = {box, box->selectionStart(),
                                static_cast<int>(box->selectedText().size()),
                                box->cursorPosition()};
                    boxAwayText_ = box->text();
                }
                return false;
            }
            // The window's own frame takes the keys only for a moment (a click on what takes
            // no keys, the window maximised or restored) and gives them back: nothing is left.
            if (auto* frame = qobject_cast<QMdiSubWindow*>(host_->parentWidget());
                frame && QApplication::focusWidget() == frame)
                return false;
            if (f)
                focusOut(*f);
            else if (controlHints_.count(watched))
                ShowHint(host_, {});
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            // A click into an empty masked box puts the caret at its first position,
            // wherever it landed: the digits typed next fill the box in order.
            auto* edit = qobject_cast<QLineEdit*>(watched);
            if (edit && find(edit) && maskedBoxBlank(edit)) {
                watched->event(event);
                edit->setCursorPosition(0);
                return true;
            }
            if (edit && event->type() == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                (find(edit) || find(edit->parentWidget()))) {
                const bool moved = clickedInto_ == watched;
                clickedInto_ = nullptr;
                // The press placed the caret or the drag its selection; the release
                // changes neither, and goes on to the box (and to any watcher of its own).
                // The text is selected whole when this click brought the focus from
                // another control (unless the user dragged over a part of it), and when
                // it left the caret at the end of a filled masked box, where no digit
                // goes: the digits typed next replace the date instead of being dropped.
                const bool atMaskEnd = !edit->inputMask().isEmpty() &&
                                       edit->cursorPosition() >= edit->displayText().size();
                if (!edit->hasSelectedText() && (moved || atMaskEnd)) edit->selectAll();
                return false;
            }
            if (event->type() != QEvent::MouseButtonDblClick) return false;
            if (Field* f = fieldOf(watched); f && f->kind_ == Field::Kind::BudgetType)
                enter(f->widget_);
            return false;
        }
        default:
            return false;
    }
}

bool FieldHost::browses(QObject* watched, QEvent* event) {
    auto* combo = qobject_cast<QComboBox*>(watched);
    const Field* f = combo ? find(combo) : nullptr;
    if (!f || combo->view()->isVisible()) return false;
    QString letter;  // typed into a budget type's list
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::AltModifier) return false;  // Alt+Down opens the list
        switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                break;
            default: {
                // A letter typed into a budget type's list moves it to the entry that
                // starts so.
                const QString text = key->text();
                if (f->kind_ != Field::Kind::BudgetType || text.isEmpty() ||
                    !text.front().isPrint() ||
                    (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
                    return false;
                if (!text.front().isSpace()) letter = text;  // Space opens the list
                break;
            }
        }
    }
    // The box moves its entry as usual, and a change is chosen as a pick in its list
    // is; but the focus stays in the box, for the next key.
    const bool was = browsing_;
    browsing_ = true;
    if (letter.isEmpty())
        static_cast<QObject*>(combo)->event(event);
    else
        chooseNextStartingWith(combo, letter);
    browsing_ = was;
    return true;
}

void FieldHost::onChoice(QComboBox* combo, std::function<void()> action) {
    QObject::connect(
        combo, &QComboBox::activated, host_, [this, combo, action = std::move(action)] {
            const bool browsed = browsing_;
            action();
            if (!browsed) return;
            // Once what the choice shows is on screen (a result queried again takes
            // the focus), work it left for later too, the box has the keys back.
            QTimer::singleShot(0, combo, [combo] {
                if (!combo->hasFocus() && combo->isEnabled() && combo->isVisible() &&
                    combo->window()->isActiveWindow() && !QApplication::activeModalWidget() &&
                    !QApplication::activePopupWidget())
                    combo->setFocus(Qt::OtherFocusReason);
            });
        });
}

bool FieldHost::handleKey(QObject* watched, QKeyEvent* event) {
    const int key = event->key();
    // The key belongs to the focused control when it reached this one from there (the
    // control itself, or a container or the window the key passed on to); a key sent
    // to a control straight belongs to that control.
    QWidget* focus = QApplication::focusWidget();
    auto* receiver = qobject_cast<QWidget*>(watched);
    QObject* target = watched;
    if (focus && host_->isAncestorOf(focus) &&
        (!receiver || receiver == focus || receiver->isAncestorOf(focus)))
        target = focus;
    Field* f = fieldOf(target);
    // Any other key than the modifiers ends an Alt letter's turns.
    const int lastLetter = modifierAlone(key) ? letterKey_ : std::exchange(letterKey_, 0);

    if (variant_ == Variant::Window) {
        if (const LetterOwners owners = letterOwners(event); owners.windows()) {
            letterKey_ = lastLetter;
            pressLetter(owners, key);
            return true;
        }
        if (closesTheWindow(event)) {
            QAbstractButton* end = endButton();
            if (!end) return false;
            if (end->isEnabled() && end->isVisibleTo(host_)) end->click();
            return true;
        }
    }
    // An F-key with a modifier is none of the window's F-keys.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F4 && !bareKey(event)) return false;
    if (key == Qt::Key_F1) {
        if (variant_ != Variant::Window) return false;
        if (helpTopic() > 0 && session().showHelp) session().showHelp(helpTopic());
        return true;
    }
    if (key >= Qt::Key_F2 && key <= Qt::Key_F4) {
        if (variant_ == Variant::Dialog && key != Qt::Key_F2) return false;
        if (f && f->keys_.count(key)) {
            const auto action = f->keys_.at(key);
            // One action of the user's: a failure a look-up told and went on from is not
            // told again, and none crosses Qt's delivery of the key.
            const OneTelling telling;
            try {
                action();
            } catch (const std::exception& failure) {
                failureEscaped(failure);
            }
        } else if (key == Qt::Key_F2) {
            for (QObject* o = target; o && o != host_; o = o->parent()) {
                auto* grid = qobject_cast<platform::Grid*>(o);
                // The browse grid, and the value grid of the maintenance windows.
                if (grid && (grid->objectName() == QLatin1String("grdconsulta") ||
                             grid->objectName() == QLatin1String("grdCadOrca"))) {
                    CopyGridSelection(grid);
                    break;
                }
            }
        }
        return true;  // consumed also where nothing is declared
    }
    if (key == Qt::Key_Escape) {
        if (variant_ != Variant::Dialog) return false;
        host_->close();
        return true;
    }
    if (platform::isEnterKey(key)) {
        if (f && f->onEnter_) {
            const auto action = f->onEnter_;
            action();
            return true;
        }
        if (f && (f->validates() || !f->next_.empty() || f->kind_ == Field::Kind::FamilyOption)) {
            enter(f->widget_);
            return true;
        }
        if (auto* button = qobject_cast<QPushButton*>(target)) {
            if (button->isEnabled()) button->click();
            return true;
        }
        if (defaultButton_) {
            if (defaultButton_->isEnabled()) defaultButton_->click();
            return true;
        }
        return variant_ == Variant::Dialog;
    }
    return false;
}

FieldHost::LetterOwners FieldHost::letterOwners(const QKeyEvent* event) const {
    LetterOwners owners;
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    if (modifiers != Qt::AltModifier || modifierAlone(event->key())) return owners;
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(event->key())));
    for (QAbstractButton* button : host_->findChildren<QAbstractButton*>()) {
        if (button->window() != host_->window() || !button->isVisibleTo(host_) ||
            QKeySequence::mnemonic(button->text()) != pressed)
            continue;
        // A disabled button keeps its letter, but would neither act nor take the focus.
        if (button->isEnabled())
            owners.controls.push_back(button);
        else
            ++owners.disabled;
    }
    // A letter of the bar's alone is the bar's, as Qt gives it.
    if (!owners.windows()) return owners;
    if (auto* main = qobject_cast<QMainWindow*>(host_->window())) {
        owners.bar = qobject_cast<QMenuBar*>(main->menuWidget());
        owners.title = TitleOfLetter(owners.bar, pressed);
    }
    return owners;
}

void FieldHost::pressLetter(const LetterOwners& owners, int key) {
    const std::size_t count = owners.controls.size() + (owners.title ? 1 : 0);
    if (count == 0) return;  // a disabled button's alone
    if (count == 1 && owners.controls.size() == 1 && owners.disabled == 0) {
        // As a click: the focus goes to the button, which acts.
        QAbstractButton* button = owners.controls.front();
        button->setFocus(Qt::ShortcutFocusReason);
        button->click();
        return;
    }
    letterTurn_ = letterKey_ == key ? (letterTurn_ + 1) % count : 0;
    letterKey_ = key;
    if (letterTurn_ < owners.controls.size())
        owners.controls[letterTurn_]->setFocus(Qt::ShortcutFocusReason);
    else
        OpenTheBarAt(owners.bar, owners.title);
}

void FieldHost::focusIn(Field& f, FocusArrival arrival) {
    lastMarked_ = f.widget_;
    MarkFocus(host_, f.widget_, f.hint_, arrival);
    // Given back (a window closed, a box or another program left), the field is where
    // the user left it: nothing is read again, and nothing told, for a window he did not
    // act on.
    if (arrival == FocusArrival::Returned) return;
    if (f.onFocusIn_) f.onFocusIn_();
}

void FieldHost::controlHint(QWidget* control, const QString& hint) {
    controlHints_[control] = hint;
    control->installEventFilter(filter_.get());
}

void FieldHost::controlFocusIn(QWidget* control) {
    const auto hint = controlHints_.find(control);
    if (hint != controlHints_.end())
        ShowHint(host_, hint->second);
    else if (variant_ == Variant::Window)
        ShowHint(host_, {});
}

void FieldHost::focusOut(Field& f) {
    if (f.kind_ == Field::Kind::Date) {
        // NormaliseDateField: a six-digit date keeps its four-digit year.
        auto* box = static_cast<QLineEdit*>(f.widget_);
        QString digits = DateDigits(box->text());
        if (digits.size() == 6) box->setText(ExpandYear(digits));
    } else if (f.kind_ == Field::Kind::Quantity) {
        auto* box = static_cast<QLineEdit*>(f.widget_);
        box->setText(PlainQuantityText(box->text()));
    }
    UnmarkFocus(f.widget_);
    lastMarked_ = nullptr;
    if (f.onFocusOut_) f.onFocusOut_();
}

// Back from a dialog, the focus is placed once the window is in front again: placed
// while it is not, what the window does next (a grid shown) would decide it.
void FieldHost::backInFront() {
    activateForm();
    platform::awaitActivation(host_);
}

void FieldHost::advance(std::initializer_list<QWidget*> candidates) {
    advance(std::vector<QWidget*>(candidates));
}

void FieldHost::advance(const std::vector<QWidget*>& candidates) {
    // A list box browsed with the keys or the wheel keeps them.
    if (replaying_ || browsing_) return;
    for (QWidget* w : candidates) {
        if (w && w->isEnabled() && w->isVisibleTo(host_)) {
            w->setFocus();
            return;
        }
    }
}

void FieldHost::giveFocusBack(QWidget* control) {
    if (control) windowFocus_ = control;
    control = windowFocus_;
    if (!control || !control->isEnabled() || !control->isVisibleTo(host_)) return;
    control->setFocus(Qt::OtherFocusReason);
}

void FieldHost::keysBackAfterQuestion(QWidget* keys) {
    backInFront();
    // A value taken from a grid's box as the question came is being typed again, the
    // keys in the box.
    for (const TypedValueBox& box : typedValueBoxes_)
        if (box.openAgain && box.openAgain(keys)) return;
    // The caret and selection as the box had them before the button took the keys.
    if (keys && host_->isAncestorOf(keys)) keysBackFromClick(keys);
}

void FieldHost::keysBackFromClick(QWidget* keys) {
    giveFocusBack(keys);
    const BoxLeft left = std::exchange(boxLeft_, {});
    if (!left.box || left.box != keys || !left.box->hasFocus()) return;
    restoreSelection(left);
}

void FieldHost::restoreSelection(const BoxLeft& left) {
    if (left.selectionLength <= 0)
        left.box->setCursorPosition(left.cursor);
    else if (left.cursor == left.selectionStart)
        // Selected towards its start (Shift+Home): the caret stays at the start.
        left.box->setSelection(left.selectionStart + left.selectionLength, -left.selectionLength);
    else
        left.box->setSelection(left.selectionStart, left.selectionLength);
}

void FieldHost::noteKeysBeforeButton(QWidget* control, Qt::FocusReason reason) {
    // Taken by the press itself, the keys were the user's elsewhere; reached by Tab, the
    // button is where he put them.
    const bool pressed = qobject_cast<QAbstractButton*>(control) && control != windowFocus_ &&
                         (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason);
    pressedButton_ = pressed ? control : nullptr;
    keysBeforeButton_ = pressed ? windowFocus_.data() : nullptr;
}

void FieldHost::activateForm() { host_->activateWindow(); }

}  // namespace common
