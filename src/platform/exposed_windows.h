#pragma once

namespace platform {

// Writes "exposed NAME" on standard output, once per window, as each top-level window
// is first on screen (NAME its widget's object name): what a measurement of the start
// waits for. Nothing else changes.
void reportWindowsExposed();

}  // namespace platform
