// The program's answers where the tests steer the platform (hook_points.h): the outside
// world as it is. Linked into the program alone; the tests and the benchmarks link
// test_hooks.cpp's instead.
#include "platform/hook_points.h"
#include "platform/settings.h"

namespace platform {

QString systemSettingsFile() { return QStringLiteral(CUSTO_SYSTEM_SETTINGS_FILE); }

namespace hook_points {

int settingsFileFailure(SettingsFileStep) { return 0; }

bool settingsFileFails() { return false; }

void settingsFileRead() {}

bool fileWriteFails() { return false; }

}  // namespace hook_points

}  // namespace platform
