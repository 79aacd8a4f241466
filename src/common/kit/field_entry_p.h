#pragma once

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
