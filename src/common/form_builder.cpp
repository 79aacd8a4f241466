#include "common/form_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/child_window.h"
#include "platform/grid.h"

namespace common {

FormBuilder::FormBuilder(ChildWindow* window)
    : window_(window), layout_(new QVBoxLayout(window)) {}

template <class W>
W* FormBuilder::named(const QString& name) {
    auto* w = new W(window_);
    w->setObjectName(name);
    return w;
}

void FormBuilder::row() {
    if (!fields_) {
        fields_ = new QGridLayout;
        layout_->addLayout(fields_);
    }
    row_ += 2;  // a caption line and a field line
    column_ = 0;
}

void FormBuilder::place(QWidget* control, const QString& caption) {
    if (row_ < 0) row();
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, window_);
        label->setBuddy(control);
        fields_->addWidget(label, row_ - 1, column_);
    }
    fields_->addWidget(control, row_, column_);
    ++column_;
}

QLineEdit* FormBuilder::text(const QString& name, const QString& caption, int width) {
    auto* box = named<QLineEdit>(name);
    if (width > 0) box->setMaxLength(width);
    place(box, caption);
    return box;
}

QComboBox* FormBuilder::combo(const QString& name, const QString& caption) {
    auto* box = named<QComboBox>(name);
    box->setEditable(true);
    place(box, caption);
    return box;
}

QCheckBox* FormBuilder::check(const QString& name, const QString& caption, bool checked) {
    auto* box = named<QCheckBox>(name);
    box->setText(caption);
    box->setChecked(checked);
    place(box);
    return box;
}

QRadioButton* FormBuilder::option(const QString& name, const QString& caption, bool checked) {
    auto* box = named<QRadioButton>(name);
    box->setText(caption);
    box->setChecked(checked);
    place(box);
    return box;
}

QLabel* FormBuilder::label(const QString& name, const QString& text) {
    auto* l = named<QLabel>(name);
    l->setText(text);
    place(l);
    return l;
}

void FormBuilder::buttons(unsigned standard) { layout_->addWidget(window_->declareButtons(standard)); }

platform::Grid* FormBuilder::resultGrid() {
    platform::Grid* grid = window_->declareResultGrid();
    layout_->addWidget(grid, 1);
    return grid;
}

QLabel* FormBuilder::hint() {
    QLabel* label = window_->hintLabel();
    layout_->addWidget(label);
    return label;
}

}  // namespace common
