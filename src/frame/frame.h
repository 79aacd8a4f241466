#pragma once

#include <QString>

class QWidget;

// What the start-up and login on one side and the main window on the other ask
// of each other.
namespace frame {

// Shows the main window, creating it on first use (the main window defines it).
void ShowMainWindow();

// The main window, or nullptr before it exists (the main window defines it).
QWidget* MainWindow();

// True when the system was started by hand, through the login window (the
// start-up defines it).
bool StartedByHand();

// Shows the login window again after "Volta" on the login road, emptied for the next
// login (the login window defines it); false when there is none.
bool ShowLoginWindowAgain();

}  // namespace frame
