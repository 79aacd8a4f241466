#pragma once

#include <QString>
#include <Qt>
#include <initializer_list>

class QLabel;
class QLineEdit;
class QWidget;

namespace common {

class FormBuilder;

// The red mark beside a code whose record is inactive, whose text is `text` ("Item
// Inativo"): as wide as that text from the start, so that the fields beside and below it
// keep their places as it shows.
QLabel* InactiveMark(FormBuilder& form, const QString& name,
                     const QString& text = QStringLiteral("Item Inativo"));
// The labels that show what a code names (its description, a status) belong to the code
// they were read for: the user changing the code's text (typing, a paste, a pick) clears
// them, until the code's check shows the new one's. A field's check declares the labels
// it changes by itself; this names them from the start, for a description the window
// shows with a record before any check of the field ran, and for a record's key, whose
// check shows the whole record. A read-only box beside the code is such a label too.
void DescriptionsOf(QLineEdit* code, std::initializer_list<QWidget*> labels);
// A labelled text box that shows what another window passed and takes no focus.
QLineEdit* LockedBox(FormBuilder& form, const QString& name, const QString& caption, int width);

}  // namespace common
