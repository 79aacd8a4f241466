#include "budget_tables/window_parts.h"

#include <QLabel>
#include <QLineEdit>

#include "common/focus.h"
#include "common/form_builder.h"

namespace budget_tables {

QLabel* CaptionLabel(QWidget* form, QWidget* control, const QString& name) {
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (label->buddy() == control) {
            label->setObjectName(name);
            return label;
        }
    }
    return nullptr;
}

QLabel* BoxLabel(QWidget* form, const QString& name, Qt::Alignment alignment) {
    auto* label = new QLabel(form);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QLineEdit* LockedBox(common::FormBuilder& form, const QString& name, const QString& caption,
                     int width) {
    QLineEdit* box = form.text(name, caption, width);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QLabel* InactiveMark(common::FormBuilder& form, const QString& name) {
    QLabel* mark = form.label(name);
    common::ColourLabel(mark, Qt::red, true);
    return mark;
}

}  // namespace budget_tables
