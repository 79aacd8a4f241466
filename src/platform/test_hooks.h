#pragma once

// The platform's test hooks: what only the tests and the benchmarks call, to steer the
// platform where the outside world would (a full disk, the workstation's settings file)
// or to see what it did. They are defined in test_hooks.cpp, which only the tests and
// the benchmarks link (custo_test_hooks): a call from the program does not link.

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/hook_points.h"

namespace platform {

class Database;

namespace testHooks {

// Puts the workstation's settings file elsewhere; an empty path puts it back where the
// build put it (systemSettingsFile, settings.h).
void setSystemSettingsFile(const QString& path);

// The step of reading the workstation's settings file that failSystemSettingsFile makes
// fail.
using hook_points::SettingsFileStep;
// Makes that step fail with the system error `error` (an errno value), as a folder or a
// file the user may not read does even where the tests run as root. None puts the real
// reading back.
void failSystemSettingsFile(SettingsFileStep step, int error);

// How many times a settings file has been read.
int settingsFileReads();

// The nth write to a file from now on (1: the next one) fails as on a full disk; 0
// turns the failure off. Counts across calls of writeFileAtomically (files.h).
void failNthFileWrite(int n);

// Notes every statement `db` sends from now on (on its further connections too), the
// notes so far dropped; false stops noting and drops them too.
void traceStatements(Database& db, bool on);
// The statements noted so far, in the order they were sent.
const QStringList& statementTrace(const Database& db);
// Calls `sent` with each statement `db` sends from now on, as it goes and on the thread
// that sends it; an empty function stops it.
void watchStatements(Database& db, std::function<void(const QString&)> sent);

}  // namespace testHooks

}  // namespace platform
