#pragma once

#ifndef CUSTO_INSIDE_custo_platform_core
#error \
    "platform/database_errors_p.h is private to custo_platform_core: use platform/database_errors.h, or move the code that needs it into custo_platform_core"
#endif

// Inside the database layer only: what the mapping of the drivers' failures and the
// messages of the connection share.

#include <QString>
#include <initializer_list>

namespace platform {

// Whether the text holds one of the needles, without regard to case.
bool containsAny(const QString& text, std::initializer_list<const char*> needles);

// A duration as the messages give it: "10 min", "90 s".
QString durationText(int seconds);

}  // namespace platform
