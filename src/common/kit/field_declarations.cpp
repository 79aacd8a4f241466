// The field host's declarations: what a window declares of each field and of its grids,
// and the fields put back to what they declare.
#include <QComboBox>
#include <QLineEdit>

#include "common/kit/field_host.h"
#include "common/kit/field_text.h"
#include "common/kit/room_for_text.h"
#include "common/services/field_checks.h"
#include "platform/grid.h"

namespace common {

FieldHost::Field& FieldHost::Field::hint(const QString& text) {
    hint_ = text;
    return *this;
}

FieldHost::Field& FieldHost::Field::next(QWidget* candidate) { return next({candidate}); }

// The order is the order of preference: advance gives the focus to the first candidate that is
// enabled and visible. A second call replaces the list. A list that isn't empty also makes Enter
// on this field go through enter(), even where the field has nothing to validate.
FieldHost::Field& FieldHost::Field::next(std::initializer_list<QWidget*> candidates) {
    next_.assign(candidates.begin(), candidates.end());
    return *this;
}

// The count is kept for the range-end text as well as for the box's limit. A masked box takes its
// length from its mask, so its limit is left alone.
FieldHost::Field& FieldHost::Field::width(int characters) {
    width_ = characters;
    if (auto* edit = qobject_cast<QLineEdit*>(widget_); edit && edit->inputMask().isEmpty())
        edit->setMaxLength(characters);
    return *this;
}

// Records the width without limiting what the box accepts, unlike width().
FieldHost::Field& FieldHost::Field::keyWidth(int characters) {
    width_ = characters;
    return *this;
}

// resetFields builds the text again from width_, so a later width() or keyWidth() changes what a
// reset writes here.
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

// One action a key: a second call for the same key replaces the first. handleKey looks up F2 to F4
// here, and in a dialog F2 alone.
FieldHost::Field& FieldHost::Field::onKey(int key, std::function<void()> action) {
    keys_[key] = std::move(action);
    return *this;
}

// Takes the place of the usual Enter: handleKey runs it and returns before enter() or the default
// button gets a turn.
FieldHost::Field& FieldHost::Field::onEnter(std::function<void()> action) {
    onEnter_ = std::move(action);
    return *this;
}

// Removes the F2 action declared so far, so it must come after the call that set one; a later
// onKey for F2 brings it back.
FieldHost::Field& FieldHost::Field::noLookup() {
    keys_.erase(Qt::Key_F2);
    return *this;
}

FieldHost::Field& FieldHost::Field::message(const QString& text) {
    message_ = text;
    return *this;
}

FieldHost::Field& FieldHost::Field::blankRefused(const QString& text) {
    blankAllowed_ = false;
    blankMessage_ = text;
    return *this;
}

// Called on the final field. The initial one must already be declared, or find() returns null and
// no link is made. A next() it already has is kept.
FieldHost::Field& FieldHost::Field::rangeFrom(QWidget* initial, const QString& messageText) {
    rangeFrom_ = initial;
    if (!messageText.isEmpty()) rangeMessage_ = messageText;
    // The initial date hands the focus on to the final one.
    if (Field* first = host_->find(initial); first && first->next_.empty())
        first->next_ = {widget_};
    return *this;
}

FieldHost::Field& FieldHost::Field::readsRecord() {
    readsRecord_ = true;
    return *this;
}

// Runs when the focus moves here from another control, not when it is given back after a message
// box or another window.
FieldHost::Field& FieldHost::Field::onFocusIn(std::function<void()> action) {
    onFocusIn_ = std::move(action);
    return *this;
}

// Runs after focusOut has normalised a date or quantity, so the action reads the final text.
FieldHost::Field& FieldHost::Field::onFocusOut(std::function<void()> action) {
    onFocusOut_ = std::move(action);
    return *this;
}

// Overrides the position declare() gave. orderTabChain sorts stably: the fifth field declared
// holds 4, and tabIndex(1) puts it just after an earlier field that also holds 1.
FieldHost::Field& FieldHost::Field::tabIndex(int position) {
    widget_->setProperty("tabIndex", position);
    return *this;
}

bool FieldHost::Field::validates() const {
    return check_ || kind_ == Kind::Date || kind_ == Kind::Quantity || kind_ == Kind::BudgetType;
}

// ----- The host's declarations

FieldHost::Field& FieldHost::field(QWidget* widget) { return declare(widget, Field::Kind::Plain); }

// The step joins the same list as the declared fields, so its place among them is that of this
// call. With no focus given, the initial field stands in.
void FieldHost::rangeTest(QWidget* initial, QWidget* final, const QString& message, QWidget* focus,
                          platform::MsgIcon icon) {
    steps_.push_back(Step{nullptr, initial, final, focus ? focus : initial, message, icon});
}

void FieldHost::finalCheck(std::function<bool()> test) {
    Step step;
    step.test = std::move(test);
    steps_.push_back(std::move(step));
}

// Connected on the first call alone, since a second connection would sort twice a click; later
// calls just replace the columns. The test must precede the assignment, which creates the entry.
void FieldHost::sortColumns(platform::Grid* grid, std::vector<SortColumn> columns) {
    if (!sortMaps_.count(grid))
        QObject::connect(grid, &platform::Grid::headerClicked, host_,
                         [this, grid](int column) { SortGridByHeader(grid, column); });
    sortMaps_[grid] = std::move(columns);
}

// As with sortColumns, the double click is hooked up once and a later call replaces the mapping.
void FieldHost::rowKeys(platform::Grid* grid, std::vector<std::pair<int, QWidget*>> columnFields,
                        QWidget* checkField) {
    if (!rowKeys_.count(grid)) onRowDoubleClick(grid, [this, grid] { LoadRowKeys(grid); });
    rowKeys_[grid] = RowKeys{std::move(columnFields), checkField};
}

// ----- Fields put back

void FieldHost::resetFields() {
    ReplayScope scope(this);
    for (const auto& f : fields_) {
        switch (f->kind_) {
            case Field::Kind::BudgetType:
                setBudgetType(static_cast<QComboBox*>(f->widget_), {});
                break;
            // Options keep their state, though their failed mark is cleared below.
            case Field::Kind::FamilyOption:
                break;
            default:
                // A range end wins over a resetTo text. Boxes and lists without either are
                // emptied, and other controls, such as tick boxes, are left as they are.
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

void FieldHost::keepRangeEndsWhole() {
    for (const auto& f : fields_) {
        auto* edit = qobject_cast<QLineEdit*>(f->widget_);
        if (!edit) continue;
        QString end;
        // A range end is either declared by rangeEnd() or recognised by its reset text: a
        // six-character text counts when it equals RangeEndText(6). A one-character reset text is
        // never taken for one.
        if (f->rangeEnd_)
            end = RangeEndText(f->width_);
        else if (f->resetText_ && f->resetText_->size() > 1 &&
                 *f->resetText_ == RangeEndText(int(f->resetText_->size())))
            end = *f->resetText_;
        if (end.isEmpty()) continue;
        KeepTextWhole(edit, end);
    }
}

}  // namespace common
