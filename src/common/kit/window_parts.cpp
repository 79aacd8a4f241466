#include "common/kit/window_parts.h"

#include <QLabel>
#include <QLineEdit>

#include "common/kit/focus.h"
#include "common/kit/form_builder.h"

namespace common {

QLineEdit* LockedBox(FormBuilder& form, const QString& name, const QString& caption, int width) {
    QLineEdit* box = form.text(name, caption, width);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QLabel* InactiveMark(FormBuilder& form, const QString& name) {
    QLabel* mark = form.label(name);
    common::ColourLabel(mark, Qt::red, true);
    return mark;
}

}  // namespace common
