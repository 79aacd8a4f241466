#pragma once

#include <initializer_list>

class QAbstractButton;

namespace common {

class ChildWindow;

// An option that changes only what a shown result holds: a click on one of the boxes,
// or Enter on it, runs the window's query again while a result is shown ("Imprimir"
// on), never while the checks are replayed.
void RequeryOn(ChildWindow& window, std::initializer_list<QAbstractButton*> boxes);
// The query run again now, by the same rule.
void Requery(ChildWindow& window);

}  // namespace common
