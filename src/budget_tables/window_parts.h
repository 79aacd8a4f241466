#pragma once

#include <QString>
#include <Qt>

class QLabel;
class QLineEdit;
class QWidget;

namespace common {
class FormBuilder;
}

namespace budget_tables {

// The caption label FormBuilder put above a control, given its own name; nullptr when
// the control has none.
QLabel* CaptionLabel(QWidget* form, QWidget* control, const QString& name);
// A bordered label that shows a description or a total.
QLabel* BoxLabel(QWidget* form, const QString& name, Qt::Alignment alignment = Qt::AlignLeft);
// The red mark beside a code whose record is inactive ("Item Inativo").
QLabel* InactiveMark(common::FormBuilder& form, const QString& name);
// A labelled text box that shows what another window passed and takes no focus.
QLineEdit* LockedBox(common::FormBuilder& form, const QString& name, const QString& caption,
                     int width);

}  // namespace budget_tables
