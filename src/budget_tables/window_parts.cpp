/*
 * Builds two small widgets for the budget windows through the form builder: a box that only shows
 * text and a red label.
 */
#include "budget_tables/window_parts.h"

#include <QLabel>
#include <QLineEdit>

#include "common/focus.h"
#include "common/form_builder.h"

namespace budget_tables {

QLineEdit* LockedBox(common::FormBuilder& form, const QString& name, const QString& caption,
                     int width) {
    QLineEdit* box = form.text(name, caption, width);
    box->setReadOnly(true);
    // Read-only alone would still let Tab or a click put the caret in the box.
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QLabel* InactiveMark(common::FormBuilder& form, const QString& name) {
    QLabel* mark = form.label(name);
    common::ColourLabel(mark, Qt::red, true);
    return mark;
}

}  // namespace budget_tables
