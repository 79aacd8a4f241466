/*
 * Snapshots the budget table as sorted text and rewrites it from raw rows, so that runs can start
 * from equal contents and their results be compared as string lists.
 */
#pragma once

// The budget table as two runs compare it: every stored row as the database gives
// its text, and the table put back to a given set of rows.
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "platform/database.h"

namespace calctest {

inline QStringList StoredBudgetTexts(platform::Database& db) {
    QStringList out;
    // Sorting by type, item, revision, date and component lets two lists be compared position by
    // position. The database itself casts quantity and values to text, so no conversion through
    // double hides a difference in decimals.
    db.readEach(QStringLiteral("SELECT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, "
                               "AORCA_DATA, AORCA_COMPONENTE, AORCA_DT_ULT_ATUAL, "
                               "CAST(AORCA_QTD_ORCADA AS VARCHAR(40)), "
                               "CAST(AORCA_VALOR_UNI_01 AS VARCHAR(40)), "
                               "CAST(AORCA_VALOR_UNI_02 AS VARCHAR(40)), "
                               "CAST(AORCA_VALOR_UNI_03 AS VARCHAR(40)) "
                               " FROM ORCAORCA ORDER BY 1, 2, 3, 4, 5"),
                {}, [&](const QVariantList& r) {
                    QStringList cells;
                    // A null QVariant becomes an empty cell, just as an empty text does.
                    for (const QVariant& v : r) cells << v.toString();
                    out << cells.join(u'|');
                });
    return out;
}

// Each row binds ten values by position, in the INSERT's column order; an empty vector leaves the
// table empty.
inline void RestoreBudgets(platform::Database& db, const std::vector<QVariantList>& rows) {
    // The delete and the inserts share one transaction, committed after the last row.
    platform::Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM ORCAORCA"));
    for (const QVariantList& r : rows)
        db.execute(QStringLiteral("INSERT INTO ORCAORCA (AORCA_TIPO, AORCA_COD_ITEM, "
                                  "AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
                                  "AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, "
                                  "AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
                                  "AORCA_VALOR_UNI_03) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                   r);
    tx.commit();
}

}  // namespace calctest
