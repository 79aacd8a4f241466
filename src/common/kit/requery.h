#pragma once

#include <functional>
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

// The result a window shows belongs to the controls its query read: a text box, list box,
// tick box or option of the window (outside its result grid) that the user changes (a
// key, a paste, a pick, a row's keys, an entry chosen by any way, a click, a letter)
// runs `drop` (the result let go: "Imprimir", "Gera Arq." and the buttons that act on
// the rows shown off), unless the same gesture queried again or showed the result again
// (an option that changes only what is shown: RequeryOn, a layout redrawn; QueryRuns).
// Installed once the window's own handlers are connected, as it is first shown.
void ResultFollowsControls(ChildWindow& window, std::function<void()> drop);
// The window queried again (its checks passed) or showed its result again, in the user's
// gesture under way: what the gesture changed has the result it shows.
void QueryRuns(ChildWindow& window);

}  // namespace common
