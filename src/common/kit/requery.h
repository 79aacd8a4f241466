#pragma once

#include <initializer_list>

class QAbstractButton;
class QComboBox;

namespace common {

class ChildWindow;

// An option that changes only what a shown result holds: a click on one of the boxes,
// or Enter on it, runs the window's query again while a result is shown ("Imprimir"
// on), never while the checks are replayed.
void RequeryOn(ChildWindow& window, std::initializer_list<QAbstractButton*> boxes);
// The query run again now, by the same rule.
void Requery(ChildWindow& window);
// A list box (a budget type's) whose entry, changed by any route (a pick in its open
// list, the arrows, a letter, the wheel), lists again while the window shows a list
// (ChildWindow::listShown), the list a deletion left included; never while the checks
// are replayed.
void ListAgainOnChoice(ChildWindow& window, QComboBox* list);

}  // namespace common
