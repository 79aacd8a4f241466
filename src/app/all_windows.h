#pragma once

// Every subsystem's windows registered for the menu to open: the program does it at
// its start, and a test that walks every window registers the same list.
namespace app {

void RegisterAllWindows();

}  // namespace app
