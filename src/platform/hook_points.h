#pragma once

// Where the platform meets what the tests steer in place of the outside world (a full
// disk, the workstation's settings file; test_hooks.h): the platform's own files ask
// here. The answers are linked in, not set: the program links no_test_hooks.cpp's (the
// outside world as it is, the settings file where the build put it), the tests and the
// benchmarks test_hooks.cpp's, which the hooks steer. A program links one of the two:
// neither or both do not link (custo_no_test_hooks and custo_test_hooks, CMakeLists.txt
// at the top of the tree).

namespace platform::hook_points {

// The steps of reading the workstation's settings file.
enum class SettingsFileStep { None, Status, Open, Read };
// The system error (an errno value) that `step` of reading the workstation's settings
// file meets before it is tried; 0: none, the step is tried.
int settingsFileFailure(SettingsFileStep step);
// Whether some step of that reading fails so (the file is then read again each time).
bool settingsFileFails();
// Notes that a settings file was read.
void settingsFileRead();
// Whether this write to a file fails as on a full disk before it is tried.
bool fileWriteFails();

}  // namespace platform::hook_points
