#pragma once

#include <QString>

namespace dbscripts {
// The statements that create every table of the program (SQLite and PostgreSQL alike).
QString schemaSql();
// The demo company, its parameters, users and items.
QString demoSql();
}  // namespace dbscripts
