/*
 * Builds a form from top to bottom in one vertical layout, with captioned controls set side by
 * side in grids inside it. Methods that add small controls go through place(), which fills the
 * current grid from left to right, and row() starts the next line. body() and note() add a
 * full-width widget and close the grid, so the next placed control opens a new one beneath. When
 * the form is a ChildWindow, it supplies its own buttons, result grid and hint label.
 */
#include "common/form_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/child_window.h"
#include "platform/grid.h"

namespace common {

// window_ is null when the form is not a ChildWindow, and the methods below branch on that.
FormBuilder::FormBuilder(QWidget* form)
    : form_(form), window_(dynamic_cast<ChildWindow*>(form)), layout_(new QVBoxLayout(form)) {}

template <class W>
W* FormBuilder::named(const QString& name) {
    auto* w = new W(form_);
    w->setObjectName(name);
    return w;
}

void FormBuilder::row() {
    if (!fields_) {
        fields_ = new QGridLayout;
        layout_->addLayout(fields_);
    }
    // From -1 this gives 1, so captions go in grid row 0 and controls in row 1; the next call
    // gives rows 2 and 3.
    row_ += 2;  // a caption line and a field line
    column_ = 0;
}

void FormBuilder::place(QWidget* control, const QString& caption) {
    if (row_ < 0) row();
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, form_);
        label->setBuddy(control);
        fields_->addWidget(label, row_ - 1, column_);
    }
    fields_->addWidget(control, row_, column_);
    ++column_;
}

void FormBuilder::body(QWidget* control) {
    layout_->addWidget(control, 1);
    fields_ = nullptr;
    row_ = -1;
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

QLabel* FormBuilder::label(const QString& name, const QString& text, bool bordered) {
    auto* l = named<QLabel>(name);
    l->setText(text);
    place(l);
    if (bordered) {
        l->setFrameShape(QFrame::Box);
        // place() has already advanced column_, so the label sits in column_ - 1.
        fields_->setColumnStretch(column_ - 1, 1);
    }
    return l;
}

QLabel* FormBuilder::note(const QString& name, const QString& text) {
    auto* l = named<QLabel>(name);
    l->setText(text);
    layout_->addWidget(l);
    fields_ = nullptr;
    row_ = -1;
    return l;
}

QPushButton* FormBuilder::button(const QString& name, const QString& caption) {
    auto* b = named<QPushButton>(name);
    b->setText(caption);
    // In a dialog an auto-default button would be pressed by Enter from another control.
    b->setAutoDefault(false);
    place(b);
    return b;
}

void FormBuilder::buttons(unsigned standard) {
    if (window_) layout_->addWidget(window_->declareButtons(standard));
}

platform::Grid* FormBuilder::resultGrid() {
    platform::Grid* grid = window_ ? window_->declareResultGrid()
                                   : named<platform::Grid>(QStringLiteral("grdconsulta"));
    layout_->addWidget(grid, 1);
    return grid;
}

QLabel* FormBuilder::hint() {
    QLabel* label = nullptr;
    if (window_) {
        label = window_->hintLabel();
    } else {
        label = named<QLabel>(QStringLiteral("lblComentário"));
        label->setFrameShape(QFrame::Box);
    }
    layout_->addWidget(label);
    return label;
}

}  // namespace common
