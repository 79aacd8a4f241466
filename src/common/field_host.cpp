/*
 * Gives a window or dialog its keyboard-driven fields, with hints, look-up keys, checks and
 * movement on Enter. The window declares its fields in tab order; each declaration stores a Field
 * and a validation step and installs one shared event filter. That filter turns focus and key
 * events into marking, look-ups and enter(), which checks a field and passes the focus on.
 * ValidateParams() later replays the same checks in declared order without advancing. Grid
 * sorting, key loading from a grid row and run(), which wraps actions with rollback and error
 * messages, build on the same host.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "common/calendar.h"
#include "common/child_window.h"
#include "common/errors.h"
#include "common/field_checks.h"
#include "common/focus.h"
#include "common/grid_cells.h"
#include "common/item_search.h"
#include "common/pick_list.h"
#include "common/session.h"
#include "common/sqldialect.h"
#include "common/text.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/ui.h"

namespace common {

namespace {

const QString DateMessage = QStringLiteral("Data inválida, formato incorreto.");
const QString DateRangeMessage =
    QStringLiteral("Data Final deve ser maior ou igual a data inicial");
const QString QuantityInvalid = QStringLiteral("Quantidade inválida. Verifique e corrija");
const QString QuantityTooLarge =
    QStringLiteral("Quantidade excede a permitida. Verifique e corrija");
const QString BudgetTypeInvalid = QStringLiteral("Tipo de orçamento inválido, verifique e corrija");
const QString BudgetTypeOrder =
    QStringLiteral("Tipo de orçamento inicial maior que final, verifique e corrija");

// A widget that is neither a text box nor a combo reads as empty text.
QString fieldText(const QWidget* w) {
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->currentText();
    return {};
}

// Sets the text from code, which raises no textEdited. In a combo that is not editable, a text
// missing from the list gives index -1 and leaves nothing selected.
void setFieldText(QWidget* w, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text));
    }
}

// A look-up's pick written as the user writes it: the whole text typed over in one
// edit, so that what follows the user's typing (a text box's textEdited, a list's
// activation) follows the pick too.
void typeFieldText(QWidget* w, const QString& text) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(w);
    auto* combo = qobject_cast<QComboBox*>(w);
    if (combo && combo->isEditable()) edit = combo->lineEdit();
    if (edit) {
        // With everything selected, insert() replaces the old text, and an empty pick is typed as
        // a deletion. Unlike setText(), both count as editing, and insert() still obeys the mask
        // and the maximum length.
        edit->selectAll();
        if (text.isEmpty())
            edit->del();
        else
            edit->insert(text);
    } else if (combo) {
        // Choosing an entry from code does not emit the activation signals, so they are emitted by
        // hand. A text missing from the list clears the selection and signals nothing.
        const int index = combo->findText(text);
        combo->setCurrentIndex(index);
        if (index >= 0) {
            emit combo->activated(index);
            emit combo->textActivated(text);
        }
    }
}

// A masked box holding nothing but its separators.
bool maskedBoxBlank(const QLineEdit* edit) {
    // Applies to masked boxes only. A date box showing just its two slashes is blank; one digit is
    // enough to make it not blank.
    if (edit->inputMask().isEmpty()) return false;
    for (const QChar ch : edit->text())
        if (ch.isLetterOrNumber()) return false;
    return true;
}

// The entry selected in the combo's list; -1 when the text shown is not that entry's
// (typed over it), even when it spells another entry that was never selected.
int selectedIndex(const QComboBox* combo) {
    const int current = combo->currentIndex();
    if (current >= 0 && combo->itemText(current) == combo->currentText()) return current;
    return -1;
}

int sortOrder(SortKind kind, bool ascending) {
    using namespace platform::sortorder;
    switch (kind) {
        case SortKind::Numeric:
            return ascending ? NumericAscending : NumericDescending;
        case SortKind::Text:
            return ascending ? StringAscending : StringDescending;
        case SortKind::Generic:
            break;
    }
    return ascending ? GenericAscending : GenericDescending;
}

}  // namespace

// ----- Pickers

namespace {
Pickers programPickers() {
    Pickers p;
    p.pickList = [](QWidget* caller) { return frmGridAll::choose(caller); };
    p.applicationList = [](QWidget* caller) { return frmGridAplicacao::choose(caller); };
    p.itemSearch = [](QWidget* caller, const std::vector<ItemSearchTick>& ticks) {
        return SearchItem(caller ? caller->window() : nullptr, ticks);
    };
    p.calendar = [](QWidget* field, const QDate& date) { return GetDate(field, date); };
    return p;
}
}  // namespace

// One set shared by all hosts and returned by reference: assigning a member changes which picker
// every look-up opens from then on, until resetPickers() restores the program's own.
Pickers& pickers() {
    static Pickers p = programPickers();
    return p;
}

void resetPickers() { pickers() = programPickers(); }

// ----- Field declarations

FieldHost::Field& FieldHost::Field::hint(const QString& text) {
    hint_ = text;
    return *this;
}

FieldHost::Field& FieldHost::Field::next(QWidget* candidate) { return next({candidate}); }

// Candidates are kept in order of preference; advance() takes the first one that is enabled and
// visible. A second call replaces the list.
FieldHost::Field& FieldHost::Field::next(std::initializer_list<QWidget*> candidates) {
    next_.assign(candidates.begin(), candidates.end());
    return *this;
}

// Stores the width that ValidateParams() pads to and also limits typing, except in a masked box,
// where the mask already fixes the length.
FieldHost::Field& FieldHost::Field::width(int characters) {
    width_ = characters;
    if (auto* edit = qobject_cast<QLineEdit*>(widget_); edit && edit->inputMask().isEmpty())
        edit->setMaxLength(characters);
    return *this;
}

// Stores the width without limiting what can be typed.
FieldHost::Field& FieldHost::Field::keyWidth(int characters) {
    width_ = characters;
    return *this;
}

// Marks the field as the upper end of a range and fills it at once; resetFields() puts the same
// end text back. The width must be known first, since the text is made from it.
FieldHost::Field& FieldHost::Field::rangeEnd(int characters) {
    width(characters);
    rangeEnd_ = true;
    setFieldText(widget_, RangeEndText(characters));
    return *this;
}

FieldHost::Field& FieldHost::Field::padded() {
    padded_ = true;
    return *this;
}

FieldHost::Field& FieldHost::Field::resetTo(const QString& text) {
    resetText_ = text;
    return *this;
}

// The request is a function so that it runs at the key press and can use what the other fields
// hold then. Capturing this is sound because the host keeps each Field on the heap, where its
// address does not change.
FieldHost::Field& FieldHost::Field::pickList(std::function<std::optional<LookupRequest>()> request,
                                             int key) {
    return onKey(key,
                 [this, request = std::move(request)] { host_->openPickList(*this, request); });
}

FieldHost::Field& FieldHost::Field::itemSearch(std::vector<ItemSearchTick> ticks) {
    return onKey(Qt::Key_F2,
                 [this, ticks = std::move(ticks)] { host_->openItemSearch(*this, ticks); });
}

// Unlike the overload with a fixed list, this one works out the ticks at each key press.
FieldHost::Field& FieldHost::Field::itemSearch(std::function<std::vector<ItemSearchTick>()> ticks) {
    return onKey(Qt::Key_F2,
                 [this, ticks = std::move(ticks)] { host_->openItemSearch(*this, ticks()); });
}

FieldHost::Field& FieldHost::Field::applicationList(int key) {
    return onKey(key, [this] { host_->openApplicationList(*this); });
}

// One action per key: a later call for the same key replaces the earlier one. handleKey() looks
// these up for F2 to F4 only, and a dialog passes on only F2.
FieldHost::Field& FieldHost::Field::onKey(int key, std::function<void()> action) {
    keys_[key] = std::move(action);
    return *this;
}

// Replaces the normal Enter handling: handleKey() runs this action and stops, so neither the
// field's check nor its move to the next field follows unless the action asks for them.
FieldHost::Field& FieldHost::Field::onEnter(std::function<void()> action) {
    onEnter_ = std::move(action);
    return *this;
}

// Also removes the calendar that dateField() sets up on F2.
FieldHost::Field& FieldHost::Field::noLookup() {
    keys_.erase(Qt::Key_F2);
    return *this;
}

FieldHost::Field& FieldHost::Field::message(const QString& text) {
    message_ = text;
    return *this;
}

// Used by the date check and by the single budget types. The date check falls back to the field's
// general message when this text is empty.
FieldHost::Field& FieldHost::Field::blankRefused(const QString& text) {
    blankAllowed_ = false;
    blankMessage_ = text;
    return *this;
}

// Names the field that holds the start of the range. Declare that field first, because it is
// looked up here to receive its next field, and it is given one only if it has none yet. The start
// field must not name this one as its own start, or the two date checks would call each other
// without end.
FieldHost::Field& FieldHost::Field::rangeFrom(QWidget* initial, const QString& messageText) {
    rangeFrom_ = initial;
    if (!messageText.isEmpty()) rangeMessage_ = messageText;
    // The initial date hands the focus on to the final one.
    if (Field* first = host_->find(initial); first && first->next_.empty())
        first->next_ = {widget_};
    return *this;
}

FieldHost::Field& FieldHost::Field::onFocusIn(std::function<void()> action) {
    onFocusIn_ = std::move(action);
    return *this;
}

FieldHost::Field& FieldHost::Field::onFocusOut(std::function<void()> action) {
    onFocusOut_ = std::move(action);
    return *this;
}

FieldHost::Field& FieldHost::Field::tabIndex(int position) {
    widget_->setProperty("tabIndex", position);
    return *this;
}

// Tells ValidateParams() and the Enter key whether the field has a check to run; a plain field
// without check_ has none.
bool FieldHost::Field::validates() const {
    return check_ || kind_ == Kind::Date || kind_ == Kind::Quantity || kind_ == Kind::BudgetType;
}

// ----- The host

class FieldHost::Filter : public QObject {
  public:
    explicit Filter(FieldHost* host) : host_(host) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        return host_->filter(watched, event);
    }

  private:
    FieldHost* host_;
};

FieldHost::FieldHost(QWidget* host, Variant variant)
    : host_(host), variant_(variant), filter_(std::make_unique<Filter>(this)) {}

// Defined here, where Filter is a complete type, as the unique_ptr that owns it needs for its
// deletion.
FieldHost::~FieldHost() = default;

// Common path of the field declarations: stores the field, adds its validation step and starts
// filtering its events.
FieldHost::Field& FieldHost::declare(QWidget* widget, Field::Kind kind) {
    // Fields are declared in tab order, so the declaration position is the tab index
    // unless the window has placed the field itself.
    if (!widget->property("tabIndex").isValid())
        widget->setProperty("tabIndex", static_cast<int>(fields_.size()));
    // Each Field is allocated separately, so the pointers and references held by steps and look-up
    // lambdas stay good when the vector grows.
    fields_.push_back(std::unique_ptr<Field>(new Field(this, widget, kind)));
    Field& f = *fields_.back();
    Step step;
    step.field = &f;
    steps_.push_back(step);
    widget->installEventFilter(filter_.get());
    // The parts inside a widget, such as the line edit of an editable combo, receive the keys
    // themselves. Only children that exist now are covered, so a combo must be made editable
    // before it is declared.
    for (QWidget* inner : widget->findChildren<QWidget*>())
        inner->installEventFilter(filter_.get());
    return f;
}

FieldHost::Field& FieldHost::field(QWidget* widget) { return declare(widget, Field::Kind::Plain); }

// Sets up a date box with its mask, messages and calendar key. A mask the window has already set
// is kept.
FieldHost::Field& FieldHost::dateField(QLineEdit* box) {
    if (box->inputMask().isEmpty()) box->setInputMask(QStringLiteral("99/99/9999"));
    Field& f = declare(box, Field::Kind::Date);
    f.message_ = DateMessage;
    f.rangeMessage_ = DateRangeMessage;
    f.keys_[Qt::Key_F2] = [this, &f] { openCalendar(f); };
    return f;
}

FieldHost::Field& FieldHost::quantityField(QLineEdit* box) {
    return declare(box, Field::Kind::Quantity);
}

// Prepares a budget type combo. The caption list matters because codes are looked up by index, so
// NoInsert keeps typed text from becoming an extra entry. Captions are added only to an empty
// combo. budgetList_ is set before setBudgetType(), which reads it to choose the starting code.
FieldHost::Field& FieldHost::budgetTypeField(QComboBox* combo, BudgetTypeList list) {
    if (combo->count() == 0)
        combo->addItems(list == BudgetTypeList::Single         ? SingleBudgetTypeCaptions()
                        : list == BudgetTypeList::SingleByCode ? CodeOrderBudgetTypeCaptions()
                                                               : RangeBudgetTypeCaptions());
    combo->setInsertPolicy(QComboBox::NoInsert);
    Field& f = declare(combo, Field::Kind::BudgetType);
    f.budgetList_ = list;
    setBudgetType(combo, {});
    return f;
}

// Adds a test that the first text does not sort after the second. It runs at the point in the
// sequence where it was declared, so declare it after both fields. The comparison is by text,
// where "9" sorts after "10". Without a focus widget, a refusal sends the focus to the initial
// field.
void FieldHost::rangeTest(QWidget* initial, QWidget* final, const QString& message, QWidget* focus,
                          platform::MsgIcon icon) {
    steps_.push_back(Step{nullptr, initial, final, focus ? focus : initial, message, icon});
}

// Adds a test of the window's own at this point in the sequence. When it returns false,
// ValidateParams() stops without a message, so the test has to tell the user itself.
void FieldHost::finalCheck(std::function<bool()> test) {
    Step step;
    step.test = std::move(test);
    steps_.push_back(std::move(step));
}

// Declares both ends of a family range, chained so that Enter goes from one to the other and then
// to next. The initial field is returned for further settings.
FieldHost::Field& FieldHost::familyRange(
    QLineEdit* from, QLineEdit* to, const std::function<std::optional<LookupRequest>()>& families,
    QWidget* next, int width) {
    Field& initial =
        field(from)
            .hint(QStringLiteral("Informe o Código da Família inicial. F2 - Consulta Famílias."))
            .width(width)
            .padded()
            .pickList(families)
            .next(to);
    field(to)
        .hint(QStringLiteral("Informe o Código da Família final. F2 - Consulta Famílias."))
        .rangeEnd(width)
        .padded()
        .pickList(families)
        .next(next);
    return initial;  // the fields are kept apart: a reference stays good
}

void FieldHost::applicationRange(QLineEdit* from, QLineEdit* to,
                                 const std::function<std::optional<LookupRequest>()>& applications,
                                 QWidget* next) {
    field(from)
        .hint(QStringLiteral("Informe o Código da Aplicação inicial. F2 - Consulta Aplicações."))
        .width(15)
        .padded()
        .resetTo(QString())
        .pickList(applications)
        .next(to);
    field(to)
        .hint(QStringLiteral("Informe o Código da Aplicação final. F2 - Consulta Aplicações."))
        .rangeEnd(15)
        .padded()
        .pickList(applications)
        .next(next);
}

// Registers the two options that choose between sales and material families. Both buttons must
// exist; the label and callbacks may be left out, as SwitchFamilyKind() tests them before use.
void FieldHost::familyKind(FamilyKindOptions options) {
    familyKind_ = std::move(options);
    for (QRadioButton* option : {familyKind_->sales, familyKind_->materials}) {
        declare(option, Field::Kind::FamilyOption).hint_ = familyKind_->hint;
        QObject::connect(option, &QAbstractButton::clicked, host_, [this] { SwitchFamilyKind(); });
    }
}

// The signal is connected only the first time a grid is given; a second connection would sort
// twice for each click. A later call just replaces the column list.
void FieldHost::sortColumns(platform::Grid* grid, std::vector<SortColumn> columns) {
    if (!sortMaps_.count(grid))
        QObject::connect(grid, &platform::Grid::headerClicked, host_,
                         [this, grid](int column) { SortGridByHeader(grid, column); });
    sortMaps_[grid] = std::move(columns);
}

// Says which grid columns fill which fields on a double click. As with sorting, a grid is
// connected once and later calls replace its entry.
void FieldHost::rowKeys(platform::Grid* grid, std::vector<std::pair<int, QWidget*>> columnFields,
                        QWidget* checkField) {
    if (!rowKeys_.count(grid))
        QObject::connect(grid, &platform::Grid::mouseDoubleClicked, host_,
                         [this, grid] { LoadRowKeys(grid); });
    rowKeys_[grid] = RowKeys{std::move(columnFields), checkField};
}

FieldHost::Field* FieldHost::find(const QWidget* widget) const {
    for (const auto& f : fields_)
        if (f->widget_ == widget) return f.get();
    return nullptr;
}

// Climbs the parents up to the host, so an event on an inner part, such as a combo's line edit, is
// traced to the declared field around it. find() matches the declared widget only.
FieldHost::Field* FieldHost::fieldOf(QObject* object) const {
    for (QObject* o = object; o && o != host_; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o))
            if (Field* f = find(w)) return f;
    return nullptr;
}

// The first enabled field in declared order. The family options are passed over, and null means
// that no field qualifies.
QWidget* FieldHost::firstField() const {
    for (const auto& f : fields_)
        if (f->widget_->isEnabled() && f->kind_ != Field::Kind::FamilyOption) return f->widget_;
    return nullptr;
}

// Filters the host and the children it has now, so call it after the controls are built.
// Installing the same filter again on a declared field is harmless: Qt moves it instead of calling
// it twice.
void FieldHost::installKeyPreview() {
    host_->installEventFilter(filter_.get());
    // A dialog the window owns handles its own keys.
    for (QWidget* w : host_->findChildren<QWidget*>())
        if (w->window() == host_->window()) w->installEventFilter(filter_.get());
}

// ----- Events

bool FieldHost::filter(QObject* watched, QEvent* event) {
    if (stopped_) return false;
    // Events of dialogs the host owns are left alone, because those widgets belong to another
    // window.
    if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() != host_->window())
        return false;
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Keep the main window's shortcuts off the keys the window handles: F1 to
            // F4, and a letter one of its buttons has as mnemonic, which the key press
            // then gives to that button.
            auto* key = static_cast<QKeyEvent*>(event);
            const bool ours =
                variant_ == Variant::Window
                    ? (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F4) || mnemonicOwner(key)
                    : (key->key() == Qt::Key_F2 || key->key() == Qt::Key_Escape);
            // Accepting a ShortcutOverride makes Qt send the key as an ordinary KeyPress instead
            // of firing a shortcut; handleKey() then receives it.
            if (ours) event->accept();
            return ours;
        }
        case QEvent::KeyPress:
            return handleKey(watched, static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn: {
            // Matches the declared widget itself, so focus events on its inner parts do not mark
            // the field a second time.
            Field* f = find(qobject_cast<QWidget*>(watched));
            if (!f) return false;
            // Back from a message box or another window, the field the user was in
            // never lost the focus: it is not marked again, and the text keeps its
            // cursor where the typing stopped.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (f->widget_ == lastMarked_ &&
                (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason))
                return false;
            // The control takes the focus its own way first (Qt selects or places the
            // cursor), then the window marks it.
            static_cast<QObject*>(watched)->event(event);
            focusIn(*f);
            // The event was already delivered by hand above; returning false would deliver it
            // again. The masked box case below does the same.
            return true;
        }
        case QEvent::FocusOut: {
            Field* f = find(qobject_cast<QWidget*>(watched));
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A message box or another window in front does not take the field's focus.
            if (f && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                focusOut(*f);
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
            if (event->type() != QEvent::MouseButtonDblClick) return false;
            // A double click on a budget type combo counts as Enter: it checks the choice and
            // moves on.
            if (Field* f = fieldOf(watched); f && f->kind_ == Field::Kind::BudgetType)
                enter(f->widget_);
            return false;
        }
        default:
            return false;
    }
}

// Works through the keys in a fixed order: button mnemonics, F1, the look-up keys, Escape, then
// Enter. Returning true consumes the key; returning false lets it go on to the control.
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

    if (variant_ == Variant::Window) {
        if (QAbstractButton* button = mnemonicOwner(event)) {
            // As a click: the focus goes to the button, which acts when it is enabled.
            if (button->isEnabled()) {
                button->setFocus(Qt::ShortcutFocusReason);
                button->click();
            }
            // Consumed even when the button is disabled, so the letter does not end up in a field
            // or a menu.
            return true;
        }
    }
    if (key == Qt::Key_F1) {
        if (variant_ != Variant::Window) return false;
        // Help opens only with a topic above 0 and a help function set for the session; F1 is
        // consumed either way.
        if (helpTopic() > 0 && session().showHelp) session().showHelp(helpTopic());
        return true;
    }
    if (key >= Qt::Key_F2 && key <= Qt::Key_F4) {
        if (variant_ == Variant::Dialog && key != Qt::Key_F2) return false;
        if (f && f->keys_.count(key)) {
            // Called through a copy, because an action that declares the key anew would otherwise
            // destroy the function while it is running. The Enter action below is copied for the
            // same reason.
            const auto action = f->keys_.at(key);
            action();
        } else if (key == Qt::Key_F2) {
            // Focus may be on a part inside the grid, so the search climbs from the target towards
            // the host. Only grids with these two names copy their selection, and only when the
            // field declared no F2 of its own.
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
        // A field with neither a check nor a next field is not handled here; its Enter goes on to
        // the button cases below.
        if (f && (f->validates() || !f->next_.empty() || f->kind_ == Field::Kind::FamilyOption)) {
            enter(f->widget_);
            return true;
        }
        if (auto* button = qobject_cast<QPushButton*>(target)) {
            if (button->isEnabled()) button->click();
            return true;
        }
        // Enter is consumed even if the default button is disabled, so it has no other effect.
        if (defaultButton_) {
            if (defaultButton_->isEnabled()) defaultButton_->click();
            return true;
        }
        // With nothing to act on, a dialog swallows Enter while a window lets it pass.
        return variant_ == Variant::Dialog;
    }
    return false;
}

// Finds the visible button whose caption has the pressed letter as its mnemonic: Alt+G matches
// "&Gera". Shift is ignored, but Alt together with Ctrl or Meta does not match. If only disabled
// buttons match, the first of them is returned so that the caller can still consume the key.
QAbstractButton* FieldHost::mnemonicOwner(const QKeyEvent* event) const {
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    if (modifiers != Qt::AltModifier) return nullptr;
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(event->key())));
    // Of two buttons with one letter, the enabled one.
    QAbstractButton* owner = nullptr;
    for (QAbstractButton* button : host_->findChildren<QAbstractButton*>()) {
        if (button->window() != host_->window() || !button->isVisibleTo(host_)) continue;
        if (QKeySequence::mnemonic(button->text()) != pressed) continue;
        if (button->isEnabled()) return button;
        if (!owner) owner = button;
    }
    return owner;
}

void FieldHost::focusIn(Field& f) {
    // Lets filter() recognise this field when the focus returns from a message box, so that it is
    // not marked again.
    lastMarked_ = f.widget_;
    MarkFocus(host_, f.widget_, f.hint_);
    if (f.onFocusIn_) f.onFocusIn_();
}

// Tidies the text, removes the mark and then calls the window's own action, which therefore sees
// the tidied text. No check runs here and nothing is refused, so the user can leave a field with a
// wrong value; enter() and ValidateParams() do the checking.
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

// ----- Checks

bool FieldHost::enter(QWidget* widget) {
    Field* f = find(widget);
    if (!f) return true;
    f->failed_ = false;
    bool ok = true;
    switch (f->kind_) {
        case Field::Kind::Date:
            if (!f->rangeFrom_) {
                ok = checkDate(*f);
                break;
            }
            switch (checkDateRange(*f)) {
                case Verdict::Passed:
                    break;
                case Verdict::Refused:
                    ok = false;
                    break;
                case Verdict::Stopped:
                    // The initial date refused and holds the focus; this one is not at fault.
                    return false;
            }
            break;
        case Field::Kind::Quantity:
            ok = checkQuantity(*f);
            break;
        case Field::Kind::BudgetType:
            ok = checkBudgetType(*f);
            break;
        case Field::Kind::FamilyOption:
            SwitchFamilyKind();
            // The options have no value to refuse; SwitchFamilyKind() decides where the focus
            // goes.
            return true;
        case Field::Kind::Plain:
            break;
    }
    if (ok && f->check_) ok = f->check_();
    f->failed_ = !ok;
    if (ok) advance(f->next_);
    return ok;
}

// Runs the same check as Enter, but under the scope in which advance() leaves the focus alone. A
// refusal still shows its message and takes the focus.
bool FieldHost::replay(QWidget* field) {
    ReplayScope scope(this);
    return enter(field);
}

int FieldHost::declaredWidth(QWidget* field) const {
    const Field* f = find(field);
    return f ? f->width_ : 0;
}

bool FieldHost::failed(QWidget* field) const {
    const Field* f = find(field);
    return f && f->failed_;
}

// Checks the whole form before an action and stops at the first refusal, whose field is left with
// the focus. The steps run in the order they were declared, mixing field checks, range tests and
// the window's own tests.
bool FieldHost::ValidateParams() {
    // All padding is done before the first step, because the range tests compare the texts as they
    // stand and need both ends at full width.
    for (const auto& f : fields_) {
        if (!f->padded_ || f->width_ <= 0) continue;
        QString text = fieldText(f->widget_);
        setFieldText(f->widget_, padTo(QuoteToSpace(text), f->width_));
    }
    for (const Step& step : steps_) {
        if (step.test) {
            if (!step.test()) return false;
        } else if (step.field) {
            if (step.field->validates() && !replay(step.field->widget_)) return false;
        } else if (fieldText(step.initial).compare(fieldText(step.final)) > 0) {
            // Reached only when the initial text sorts after the final one: "B" to "A" is refused,
            // while "A" to "A" passes.
            return refuse(step.focus, step.message, step.icon);
        }
    }
    return true;
}

// Returns false in all cases, so a check can end with "return refuse(...)". The focus is set last,
// after the message box has closed and the window is in front again. A null field leaves the focus
// where it is.
bool FieldHost::refuse(QWidget* field, const QString& message, platform::MsgIcon icon) {
    platform::showMessage(message, platform::MsgButtons::Ok, icon);
    backInFront();
    if (field) field->setFocus();
    return false;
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

// Moves to the first candidate that can take the focus. isVisibleTo() looks at visibility within
// the host, so it also works before the host is shown. If none qualifies, the focus stays. Nothing
// happens during a replay, or validating would make the focus jump from field to field.
void FieldHost::advance(const std::vector<QWidget*>& candidates) {
    if (replaying_) return;
    for (QWidget* w : candidates) {
        if (w && w->isEnabled() && w->isVisibleTo(host_)) {
            w->setFocus();
            return;
        }
    }
}

void FieldHost::activateForm() { host_->activateWindow(); }

// A blank date passes unless blankRefused() was declared. A readable date is written back in the
// box's own form, so a short entry ends up complete.
bool FieldHost::checkDate(Field& f) {
    auto* box = static_cast<QLineEdit*>(f.widget_);
    const QString digits = DateDigits(box->text());
    if (digits.isEmpty()) {
        if (f.blankAllowed_) return true;
        return refuse(box, f.blankMessage_.isEmpty() ? f.message_ : f.blankMessage_);
    }
    const std::optional<QDate> date = ReadDateDigits(digits);
    if (!date) return refuse(box, f.message_);
    box->setText(DateFieldDigits(*date));
    return true;
}

// Checks the final date by itself, then against the initial one. If either is blank there is
// nothing to compare and the range passes. The same day at both ends passes; a final date of 9 May
// with an initial one of 10 May is refused on the final field.
FieldHost::Verdict FieldHost::checkDateRange(Field& f) {
    if (!checkDate(f)) return Verdict::Refused;
    auto* final = static_cast<QLineEdit*>(f.widget_);
    auto* initial = qobject_cast<QLineEdit*>(f.rangeFrom_);
    if (!initial || DateDigits(final->text()).isEmpty()) return Verdict::Passed;
    if (DateDigits(initial->text()).isEmpty()) return Verdict::Passed;
    // A bad initial date ends the check there: its own check has said why and marked
    // the initial field, not this one.
    if (!replay(initial)) return Verdict::Stopped;
    // Read again here, because both checks may have rewritten their boxes.
    const auto from = ReadDateDigits(DateDigits(initial->text()));
    const auto to = ReadDateDigits(DateDigits(final->text()));
    if (from && to && *to < *from) {
        refuse(final, f.rangeMessage_);
        return Verdict::Refused;
    }
    return Verdict::Passed;
}

bool FieldHost::checkQuantity(Field& f) {
    auto* box = static_cast<QLineEdit*>(f.widget_);
    double q = 0.0;
    switch (ReadQuantity(box->text(), &q)) {
        case QuantityVerdict::Invalid:
            return refuse(box, QuantityInvalid);
        case QuantityVerdict::TooLarge:
            return refuse(box, QuantityTooLarge);
        case QuantityVerdict::Ok:
            break;
    }
    // Rewrites the box from the number that was read, so the text shown matches the value that was
    // checked.
    box->setText(QuantityText(q));
    return true;
}

// Turns the combo's choice into a code kept in budgetCode_. The old code is cleared first, so a
// missing or unknown type in a single list leaves no earlier code behind for budgetType() to
// return.
bool FieldHost::checkBudgetType(Field& f) {
    auto* combo = static_cast<QComboBox*>(f.widget_);
    f.budgetCode_.clear();
    const bool blank = combo->currentText().trimmed().isEmpty();
    const int index = selectedIndex(combo);
    if (f.budgetList_ == BudgetTypeList::Single || f.budgetList_ == BudgetTypeList::SingleByCode) {
        // A window may name its own texts for a blank and for an unknown type.
        if (blank && !f.blankMessage_.isEmpty()) return refuse(combo, f.blankMessage_);
        const QString code = blank ? QString()
                             : f.budgetList_ == BudgetTypeList::Single
                                 ? SingleBudgetTypeCode(index)
                                 : CodeOrderBudgetTypeCode(index);
        if (code.isEmpty())
            return refuse(combo, f.message_.isEmpty() ? BudgetTypeInvalid : f.message_);
        f.budgetCode_ = code;
        return true;
    }
    const bool final = f.budgetList_ == BudgetTypeList::RangeFinal;
    // In a range, a blank or the first entry means no limit on that side: " " sorts before the
    // letters and "Z" ends them, so " " to "Z" spans the codes between.
    if (blank || index == 0) {
        f.budgetCode_ = final ? QStringLiteral("Z") : QStringLiteral(" ");
    } else {
        const QString code = RangeBudgetTypeCode(index);
        if (code.isEmpty()) return refuse(combo, BudgetTypeInvalid);
        f.budgetCode_ = code;
    }
    if (final && f.rangeFrom_) {
        // This is the code stored by the initial combo's last check, not a fresh reading, so
        // declare the initial field first and ValidateParams() will have updated it. Codes compare
        // as text: initial "M" with final "C" is refused, while equal codes pass.
        const QString initialCode = budgetType(qobject_cast<QComboBox*>(f.rangeFrom_));
        if (f.budgetCode_.compare(initialCode) < 0) return refuse(combo, BudgetTypeOrder);
    }
    return true;
}

// Returns the code kept by the last check or setBudgetType(); a selection changed since then does
// not show until the field is checked again. An undeclared combo gives an empty text.
QString FieldHost::budgetType(QComboBox* combo) const {
    const Field* f = find(combo);
    return f ? f->budgetCode_ : QString();
}

void FieldHost::resetBudgetTypeRange(QComboBox* from, QComboBox* to) {
    from->setCurrentIndex(0);
    to->setCurrentIndex(0);
    setBudgetType(from, QStringLiteral(" "));
    setBudgetType(to, QStringLiteral("Z"));
}

// A given code is only stored, and the caller is responsible for selecting the matching entry. An
// empty code selects the first entry and stores the code that belongs to it in this kind of list.
void FieldHost::setBudgetType(QComboBox* combo, const QString& code) {
    Field* f = find(combo);
    if (!f) return;
    if (!code.isEmpty()) {
        f->budgetCode_ = code;
        return;
    }
    // The first entry of the list and its code.
    combo->setCurrentIndex(0);
    switch (f->budgetList_) {
        case BudgetTypeList::Single:
            f->budgetCode_ = QStringLiteral("M");
            break;
        case BudgetTypeList::SingleByCode:
            f->budgetCode_ = QStringLiteral("C");
            break;
        case BudgetTypeList::RangeInitial:
            f->budgetCode_ = QStringLiteral(" ");
            break;
        case BudgetTypeList::RangeFinal:
            f->budgetCode_ = QStringLiteral("Z");
            break;
    }
}

// ----- Look-ups

void FieldHost::openPickList(Field& f,
                             const std::function<std::optional<LookupRequest>()>& request) {
    // The window can call off the look-up by returning no request; nothing opens and the focus
    // stays.
    const std::optional<LookupRequest> r = request();
    if (!r) return;
    // The caption and query must be set before the picker opens, since the picker is given only
    // the calling widget.
    SetLookup(r->caption, r->sql, r->params);
    const std::optional<QString> pick = pickers().pickList(host_);
    deliver(f, pick);
}

void FieldHost::openItemSearch(Field& f, const std::vector<ItemSearchTick>& ticks) {
    ctx().lookupCaption = QStringLiteral("Selecione um Código de Item");
    deliver(f, pickers().itemSearch(host_, ticks));
}

void FieldHost::openApplicationList(Field& f) { deliver(f, pickers().applicationList(host_)); }

// A blank box is filled with the server's date to give the calendar a starting day, and cleared
// again if nothing is picked. An existing text is kept on cancel. A picked date is typed in and
// then checked like an Enter.
void FieldHost::openCalendar(Field& f) {
    auto* box = static_cast<QLineEdit*>(f.widget_);
    const bool wasBlank = DateDigits(box->text()).isEmpty();
    if (wasBlank) box->setText(DateFieldDigits(ServerNow().date()));
    std::optional<QDate> picked;
    // A text that is no date opens nothing.
    if (const auto date = ReadDateDigits(DateDigits(box->text()))) {
        picked = pickers().calendar(box, *date);
        backInFront();
    }
    if (picked)
        typeFieldText(box, DateFieldDigits(*picked));
    else if (wasBlank)
        box->clear();
    box->setFocus();
    if (picked) enter(box);
}

// The pick goes into the field that asked for it and runs its Enter check once.
void FieldHost::deliver(Field& f, const std::optional<QString>& pick) {
    backInFront();
    f.widget_->setFocus();
    // Without a pick the field keeps its text, has the focus back and is not checked.
    if (!pick) return;
    typeFieldText(f.widget_, *pick);
    enter(f.widget_);
}

// ----- Grids and options

void FieldHost::SortGridByHeader(platform::Grid* grid, int column) {
    if (grid->mouseRow() != 0) return;
    const auto map = sortMaps_.find(grid);
    if (map == sortMaps_.end()) return;
    for (const SortColumn& c : map->second) {
        if (c.column != column) continue;
        // One toggle serves all columns and grids of the host. With ascendingFirst set and the
        // toggle off, a click sorts ascending and turns the toggle on, so the next click sorts
        // descending, on another such column too.
        const bool ascending = sortToggle_ ? !c.ascendingFirst : c.ascendingFirst;
        grid->setCol(c.key);
        grid->sort(c.key, sortOrder(c.kind, ascending));
        // A host that owns the result behind this grid is told of the new order, so it can follow
        // the sorting.
        if (auto* source = dynamic_cast<ResultSource*>(host_);
            source && source->resultGrid() == grid)
            source->resultSorted(c.key, sortOrder(c.kind, ascending));
        sortToggle_ = !sortToggle_;
        return;
    }
}

// Copies the keys of a double-clicked row into their fields, then runs the check field's Enter.
// The heading, a click outside the rows and a row with an empty first cell are ignored. The texts
// are typed in, so whatever reacts to the user's editing reacts here too.
void FieldHost::LoadRowKeys(platform::Grid* grid) {
    const auto keys = rowKeys_.find(grid);
    if (keys == rowKeys_.end() || grid->mouseRow() <= 0) return;
    const int row = grid->row();
    if (row <= 0 || row >= grid->rows() || grid->textMatrix(row, 0).isEmpty()) return;
    for (const auto& [column, widget] : keys->second.columnFields)
        typeFieldText(widget, grid->textMatrix(row, column));
    keys->second.checkField->setFocus();
    enter(keys->second.checkField);
}

// Gives the caption, table and columns for a family look-up according to the option ticked; no
// value when the options were not declared or neither is ticked.
std::optional<FamilySource> FieldHost::familySource() const {
    if (!familyKind_) return std::nullopt;
    if (familyKind_->sales->isChecked())
        return FamilySource{QStringLiteral("Selecione uma Família de Vendas"),
                            QStringLiteral("GRLAFAVE"), QStringLiteral("AFAVE_CODIGO"),
                            QStringLiteral("AFAVE_DESCRICAO")};
    if (familyKind_->materials->isChecked())
        return FamilySource{QStringLiteral("Selecione uma Família de Materiais"),
                            QStringLiteral("GRLACOMC"), QStringLiteral("ACOMC_COD_COMC"),
                            QStringLiteral("ACOMC_DESCR_COMC")};
    return std::nullopt;
}

// Follows a change of family option, by click or by Enter. The label is updated even during a
// replay, but the query and the focus are not touched then. With results on screen they are
// fetched again; otherwise the focus goes to the field the window named.
void FieldHost::SwitchFamilyKind() {
    if (!familyKind_) return;
    const FamilyKindOptions& o = *familyKind_;
    if (o.label) {
        if (o.sales->isChecked()) o.label->setText(QStringLiteral("Família de Vendas"));
        if (o.materials->isChecked()) o.label->setText(QStringLiteral("Família de Materiais"));
    }
    if (replaying_) return;
    if (o.resultsShown && o.resultsShown()) {
        if (o.requery) o.requery();
    } else if (o.focusOtherwise) {
        o.focusOtherwise->setFocus();
    }
}

// Returns the fields to their starting values: budget types to the first entry, range ends to
// their end text, other text boxes and combos to the resetTo() text or blank. Family options keep
// their choice, and earlier failures are forgotten.
void FieldHost::resetFields() {
    ReplayScope scope(this);
    for (const auto& f : fields_) {
        switch (f->kind_) {
            case Field::Kind::BudgetType:
                setBudgetType(static_cast<QComboBox*>(f->widget_), {});
                break;
            case Field::Kind::FamilyOption:
                break;
            default:
                if (f->rangeEnd_)
                    setFieldText(f->widget_, RangeEndText(f->width_));
                else if (qobject_cast<QLineEdit*>(f->widget_) ||
                         qobject_cast<QComboBox*>(f->widget_))
                    setFieldText(f->widget_, f->resetText_.value_or(QString()));
                break;
        }
        f->failed_ = false;
    }
}

QString FieldHost::lockedMessage() const { return RecordLockedMessage; }
QString FieldHost::relatedRowsMessage() const { return RelatedRowsMessage; }
QString FieldHost::duplicateMessage() const { return DuplicateRecordMessage; }

bool FieldHost::runAction(const std::function<void()>& work, const std::function<void()>& finish,
                          const ActionPolicy& policy) {
    return run(work, finish, true, policy);
}

// Runs an action with a wait cursor, rolls back an unfinished transaction and reports the failure.
// The result tells whether work() completed; finish() runs in either case and does not change it.
// In a nested call exceptions pass through to the outer run(), so the outer action is the one that
// rolls back.
bool FieldHost::run(const std::function<void()>& work, const std::function<void()>& finish,
                    bool switchButtons, const ActionPolicy& policy) {
    // An action started by another (a refresh after a write) is part of it: its
    // failure ends the outer action, which alone maps it.
    if (acting_) {
        work();
        if (finish) finish();
        return true;
    }
    acting_ = true;
    bool done = false;
    {
        // The inner block ends the wait cursor before finish() runs.
        platform::WaitCursor wait;
        if (switchButtons) enableButtons(false);
        try {
            work();
            done = true;
        } catch (const std::exception& failure) {
            // What the action wrote in a transaction it did not finish is undone.
            if (session().hasDatabase() && session().db().inTransaction())
                session().db().rollback();
            // Called after the rollback, so the transaction is not held open while the user reads
            // the message.
            showFailure(failure, policy);
        }
        if (switchButtons) enableButtons(true);
    }
    // Cleared before finish(), so an action started from there counts as an outer one, with its
    // own rollback and messages.
    acting_ = false;
    if (finish) {
        try {
            finish();
        } catch (const std::exception& failure) {
            showFailure(failure, policy);
        }
    }
    return done;
}

// Decides what a failure leads to. Numbers listed in passedOver end here in silence, without the
// policy's closing step. Exceptions that are not platform::Failure have number 0 and can never be
// passed over.
void FieldHost::showFailure(const std::exception& failure, const ActionPolicy& policy) {
    const auto* f = dynamic_cast<const platform::Failure*>(&failure);
    const int number = f ? f->number() : 0;
    if (f && std::find(policy.passedOver.begin(), policy.passedOver.end(), number) !=
                 policy.passedOver.end())
        return;
    // A failure that was not shown does not close anything either.
    if (!showMapped(failure, number, policy)) return;
    switch (policy.then) {
        case ActionPolicy::Then::Stay:
            return;
        case ActionPolicy::Then::CloseWindow:
            return closeHost();
        case ActionPolicy::Then::CloseProgram:
            return session().requestMainWindowClose();
    }
}

// Shows the message that suits the failure and returns whether one was shown. A missing current
// record and a cancelled print return false, as the user needs no message. Numbers without a case,
// 0 among them, go to ShowError().
bool FieldHost::showMapped(const std::exception& failure, int number, const ActionPolicy& policy) {
    switch (number) {
        case platform::dberr::NoCurrentRecord:
        case platform::PrintCancelled:
            return false;
        case platform::dberr::RecordLocked:
            platform::showMessage(
                policy.lockedMessage.isEmpty() ? lockedMessage() : policy.lockedMessage,
                platform::MsgButtons::Ok, platform::MsgIcon::Warning);
            return true;
        case platform::dberr::RelatedRecordsExist:
        case platform::dberr::RelatedRecordsExistDelete:
            platform::showMessage(relatedRowsMessage(), platform::MsgButtons::Ok,
                                  platform::MsgIcon::Warning);
            return true;
        case platform::dberr::DuplicateKey:
            platform::showMessage(duplicateMessage(), platform::MsgButtons::Ok,
                                  platform::MsgIcon::Warning);
            return true;
        default:
            ShowError(failure);
            return true;
    }
}

void FieldHost::closeHost() { host_->close(); }

}  // namespace common
