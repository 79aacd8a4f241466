#pragma once

#ifndef CUSTO_INSIDE_custo_common
#error \
    "common/kit/field_entry_p.h is private to custo_common: declare the field through common/kit/field_host.h, or move the code that needs it into custo_common"
#endif

class QEvent;
class QLineEdit;

namespace common {

// What the host's event filter asks of a text box it guards (field_host_entry.cpp).

// Whether the box's entry is under the host's rule (guardEntry gave it its validator).
bool entryGuarded(const QLineEdit* edit);
// An event that may bring text into a line edit: a key that types (or pastes), an
// input method's commit, a drop, the middle button's release.
bool carriesText(QEvent* event);

}  // namespace common
