#pragma once

#ifndef CUSTO_INSIDE_custo_platform_core
#error \
    "platform/connect_string_p.h is private to custo_platform_core: open a connection through platform/database.h, or move the code that needs it into custo_platform_core"
#endif

// Inside the database layer only: the keys of the connect strings.

#include <QString>

namespace platform {

// The SQLite file a connect string names (a path or "DBQ=path[;...]"), a relative
// path taken from baseDir.
QString sqlitePathFrom(const QString& connectString, const QString& baseDir);

// A key of an ODBC connect string is there already (keys match without regard to case).
bool hasConnectKey(const QString& connectString, const QString& key);

// The keep-alive keys psqlODBC knows, added for its drivers unless the connect
// string sets them itself: a server that vanished from the network is noticed.
QString withKeepAlive(const QString& connectString, int seconds);

}  // namespace platform
