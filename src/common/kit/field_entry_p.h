#pragma once

#ifndef CUSTO_INSIDE_custo_common
#error \
    "common/kit/field_entry_p.h is private to custo_common: declare the field through common/kit/field_host.h, or move the code that needs it into custo_common"
#endif

#include <vector>

class QEvent;
class QLineEdit;
class QWidget;

namespace common {

// What the host's event filter asks of a text box it guards (field_host_entry.cpp).

// Whether the box's entry is under the host's rule (guardEntry gave it its validator).
bool entryGuarded(const QLineEdit* edit);
// An event that may bring text into a line edit: a key that types (or pastes), an
// input method's commit, a drop, the middle button's release.
bool carriesText(QEvent* event);

// The labels a field's check changed (a description, a status beside the code) show what
// it read for the text it checked: the user changing the text (typing, a paste, a pick)
// clears them, so that, left by any way (Tab, a click), the field stands beside no
// description of another text, until its check shows the new one's
// (field_descriptions.cpp).
void DescribedBy(QLineEdit* field, const std::vector<QWidget*>& labels);

}  // namespace common
