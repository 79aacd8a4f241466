#pragma once

#include <QString>

namespace bench {

// A new, empty database `name` with the schema on the PostgreSQL server reached by the
// ODBC connect string `server` (without the database); an old one of that name is
// dropped first. Returns the connect string of the new database.
QString freshPostgres(const QString& server, const QString& name);

}  // namespace bench
