#pragma once

// The ways an exchange rate (GRLACOTA.ACOTA_VALOR_COTA) is no rate, as each database keeps
// them, and what the box that names each says, for the tests of whatever converts a value
// between currencies.

#include <QString>
#include <QVariant>
#include <QVariantList>

#include "platform/database.h"

namespace testsupport {

struct SpoiledRate {
    const char* name;
    const char* valueSql;  // what the rate is set to; "?" binds `bound`
    QVariant bound;
    // How the box names it, before the rate's row (" do registro de cotação de US$ em ...").
    const char* said;
    bool sqliteOnly = false;
    bool postgresOnly = false;

    // Whether `db` keeps such a value: SQLite alone a text in a numeric column, PostgreSQL
    // alone NaN in its NUMERIC.
    bool keptBy(const platform::Database& db) const {
        return !(sqliteOnly && !db.isSqlite()) && !(postgresOnly && db.isSqlite());
    }
    // The rates `where` selects (a condition on GRLACOTA, its values `params`) spoiled so.
    void spoil(platform::Database& db, const QString& where, QVariantList params = {}) const {
        if (bound.isValid()) params.prepend(bound);
        db.execute(QStringLiteral("UPDATE GRLACOTA SET ACOTA_VALOR_COTA = ") +
                       QString::fromLatin1(valueSql) + QStringLiteral(" WHERE ") + where,
                   params);
    }
};

inline const SpoiledRate SpoiledRates[] = {
    {"null", "NULL", {}, "Valor nulo na coluna GRLACOTA.ACOTA_VALOR_COTA"},
    {"zero", "0", {}, "Valor zero na coluna GRLACOTA.ACOTA_VALOR_COTA"},
    {"negative", "-2.5", {}, "Valor negativo (-2,5) na coluna GRLACOTA.ACOTA_VALOR_COTA"},
    // SQLite keeps a text in a numeric column as written; PostgreSQL's NUMERIC holds NaN.
    {"text", "?", QStringLiteral("abc"),
     "Número inválido (texto) na coluna GRLACOTA.ACOTA_VALOR_COTA", true},
    {"NaN",
     "CAST('NaN' AS NUMERIC)",
     {},
     "Número inválido (NaN) na coluna GRLACOTA.ACOTA_VALOR_COTA",
     false,
     true},
};

}  // namespace testsupport
