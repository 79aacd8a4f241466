// The platform's test hooks (test_hooks.h) and the answers they steer (hook_points.h):
// linked into the tests and the benchmarks alone, never into the program, which links
// no_test_hooks.cpp's answers instead.
#include "platform/test_hooks.h"

#include <algorithm>

#include "platform/database.h"
#include "platform/settings.h"

namespace platform {

namespace {

// Where the hooks put the workstation's settings file (empty: where the build put it),
// and the step of its reading they make fail, with the system error it meets.
QString systemFileElsewhere;
hook_points::SettingsFileStep failingStep = hook_points::SettingsFileStep::None;
int failingError = 0;
// How many times a settings file was read.
int fileReads = 0;
// 0: no write fails; otherwise the count of writes left until one does.
int failingWrite = 0;

}  // namespace

QString systemSettingsFile() {
    return systemFileElsewhere.isEmpty() ? QStringLiteral(CUSTO_SYSTEM_SETTINGS_FILE)
                                         : systemFileElsewhere;
}

namespace hook_points {

int settingsFileFailure(SettingsFileStep step) {
    return step != SettingsFileStep::None && step == failingStep ? failingError : 0;
}

bool settingsFileFails() { return failingStep != SettingsFileStep::None; }

void settingsFileRead() { ++fileReads; }

bool fileWriteFails() {
    if (failingWrite <= 0) return false;
    return --failingWrite == 0;
}

}  // namespace hook_points

namespace testHooks {

void setSystemSettingsFile(const QString& path) { systemFileElsewhere = path; }

void failSystemSettingsFile(SettingsFileStep step, int error) {
    failingStep = step;
    failingError = error;
}

int settingsFileReads() { return fileReads; }

void failNthFileWrite(int n) { failingWrite = std::max(n, 0); }

// The one way in to the trace a connection keeps.
struct StatementTrace {
    static void turn(Database& db, bool on) {
        db.trace_on_ = on;
        db.trace_.clear();
    }
    static const QStringList& of(const Database& db) { return db.trace_; }
    static void watch(Database& db, std::function<void(const QString&)> sent) {
        db.watchSent_ = std::move(sent);
    }
};

void traceStatements(Database& db, bool on) { StatementTrace::turn(db, on); }

const QStringList& statementTrace(const Database& db) { return StatementTrace::of(db); }

void watchStatements(Database& db, std::function<void(const QString&)> sent) {
    StatementTrace::watch(db, std::move(sent));
}

}  // namespace testHooks

}  // namespace platform
