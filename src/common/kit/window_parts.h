#pragma once

#include <QString>
#include <Qt>

class QLabel;
class QLineEdit;
class QWidget;

namespace common {

class FormBuilder;

// The red mark beside a code whose record is inactive ("Item Inativo").
QLabel* InactiveMark(FormBuilder& form, const QString& name);
// A labelled text box that shows what another window passed and takes no focus.
QLineEdit* LockedBox(FormBuilder& form, const QString& name, const QString& caption, int width);

}  // namespace common
