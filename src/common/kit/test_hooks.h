#pragma once

// The window kit's test hooks: what only the tests and the benchmarks call, to steer
// the kit where the outside world would (the workstation's clock) or to undo what
// only a test does. They are defined in test_hooks.cpp, which only the tests and the
// benchmarks link (custo_test_hooks): a call from the program does not link.

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

#include "common/kit/field_host.h"

namespace common::testHooks {

// The clock of a report heading's "DATA :" (reportNow, print_layout.h); an empty
// function gives the workstation's clock back.
void setReportClock(std::function<QDateTime()> clock);

// Withdraws a form's registration (RegisterWindow, window_registry.h): a window a test
// registered of its own.
void unregisterWindow(const QString& formName);

// What reads when the user acts on a window other than by its buttons and F2 lists,
// as the window declared it (FieldHost::onRowDoubleClick, Field::readsRecord).
std::vector<ReadingHandler> readingHandlers(const FieldHost& host);

}  // namespace common::testHooks
