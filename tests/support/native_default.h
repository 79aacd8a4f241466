#pragma once

#include <QString>

#include "platform/settings.h"
#include "support/test_database.h"

namespace testsupport {

// On PostgreSQL the program reads and writes many rows through the server's own client
// library unless the setting "postgres_native" is off (0), as in a run of the suite through
// ODBC alone (CUSTO_ORCADO_POSTGRES_NATIVE=0). A test that checks that default is skipped
// then: GTEST_SKIP() << NativeTurnedOff.
inline bool nativeTurnedOff() {
    return onPostgres() && !platform::readSwitch(QStringLiteral("postgres_native"), true).on;
}

inline constexpr const char* NativeTurnedOff =
    "checks the server's own client library, turned off here (postgres_native 0)";

}  // namespace testsupport
