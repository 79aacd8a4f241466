#pragma once

#include <QString>

// The whole program behind `main`: the demo creation, the usage text and the
// start-up with its event loop. Kept in a library so that a test can run the real
// road from the first argument to the exit code in a process of its own.
namespace app {

// The usage lines of `--help`.
QString UsageText();

// Runs the program with the process's arguments and answers its exit code. The
// session's database is closed before the application object goes, on every way out.
int RunProgram(int argc, char** argv);

}  // namespace app
