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

// The red mark beside a code whose record is inactive ("Item Inativo").
QLabel* InactiveMark(common::FormBuilder& form, const QString& name);
// A labelled text box that shows what another window passed and takes no focus.
QLineEdit* LockedBox(common::FormBuilder& form, const QString& name, const QString& caption,
                     int width);

}  // namespace budget_tables
