// The field host's declarations: what a window declares of each field.
#include <QLineEdit>

#include "common/kit/field_host.h"
#include "common/kit/field_text.h"
#include "common/services/field_checks.h"

namespace common {

FieldHost::Field& FieldHost::Field::hint(const QString& text) {
    hint_ = text;
    return *this;
}

FieldHost::Field& FieldHost::Field::next(QWidget* candidate) { return next({candidate}); }

FieldHost::Field& FieldHost::Field::next(std::initializer_list<QWidget*> candidates) {
    next_.assign(candidates.begin(), candidates.end());
    return *this;
}

FieldHost::Field& FieldHost::Field::width(int characters) {
    width_ = characters;
    if (auto* edit = qobject_cast<QLineEdit*>(widget_); edit && edit->inputMask().isEmpty())
        edit->setMaxLength(characters);
    return *this;
}

FieldHost::Field& FieldHost::Field::keyWidth(int characters) {
    width_ = characters;
    return *this;
}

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

FieldHost::Field& FieldHost::Field::onKey(int key, std::function<void()> action) {
    keys_[key] = std::move(action);
    return *this;
}

FieldHost::Field& FieldHost::Field::onEnter(std::function<void()> action) {
    onEnter_ = std::move(action);
    return *this;
}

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

bool FieldHost::Field::validates() const {
    return check_ || kind_ == Kind::Date || kind_ == Kind::Quantity || kind_ == Kind::BudgetType;
}

}  // namespace common
