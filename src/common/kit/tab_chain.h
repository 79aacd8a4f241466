#pragma once

#include <vector>

class QWidget;

namespace common {

// The window's Tab chain: every control of the window that Tab reaches in the order its
// layouts place it (rows top down, each left to right; the button bar left to right),
// its fields in the order Enter takes them (`fields`: the window's declared fields
// ordered by their "tabIndex"), each in the place of the one before it in that order.
// Tab thus goes from a field to the field Enter goes to, stopping on the way only at what
// stands between them (an option, a button beside a field); Shift+Tab goes back. A
// choice between options is one stop, at the option chosen (the first, none chosen yet),
// whatever chose it.
void OrderTabChain(QWidget* window, const std::vector<QWidget*>& fields);

// The controls of the window that Tab reaches, in the order its layouts place them: the
// rows of a grid of fields top down, each left to right, the items of a row or column in
// their order, a container's own layout where it stands; a control outside every layout
// after them, by where it stands.
std::vector<QWidget*> ControlsInLayoutOrder(QWidget* window);

}  // namespace common
