#pragma once

#include <QString>

#include "common/kit/field_options.h"

class QComboBox;
class QLineEdit;
class QWidget;

// What the field host's parts (the core, the field kinds and the look-ups) share about
// the text of a field, whatever control it is.
namespace common {

QString fieldText(const QWidget* w);
void setFieldText(QWidget* w, const QString& text);
// A look-up's pick written as the user writes it: the whole text typed over in one
// edit, so that what follows the user's typing (a text box's textEdited, a list's
// activation) follows the pick too.
void typeFieldText(QWidget* w, const QString& text);
// A letter typed into a list box: the next entry after the one shown (round to the
// first) that starts with it, chosen as a pick in its list is (its activation); each
// press reaches the next, however quickly they follow. False when none does.
bool chooseNextStartingWith(QComboBox* combo, const QString& letter);
// A masked box holding nothing but its separators.
bool maskedBoxBlank(const QLineEdit* edit);
// The entry selected in the combo's list; -1 when the text shown is not that entry's
// (typed over it), even when it spells another entry that was never selected.
int selectedIndex(const QComboBox* combo);

}  // namespace common
