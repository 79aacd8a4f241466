#include "budget_tables/budget_backup.h"

#include "budget_tables/budget_deletion.h"
#include "budget_tables/budget_table.h"
#include "common/services/field_checks.h"
#include "common/services/text.h"
#include "platform/database_errors.h"
#include "platform/database_rows.h"
#include "platform/error_numbers.h"

namespace budget_tables {

namespace {

const QString kBudgetColumns = QStringLiteral(
    "AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
    "AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
    "AORCA_VALOR_UNI_03");

// The five key columns of an archive row equal those of the budget row.
const QString kSameKey = QStringLiteral(
    "LOGAORCA.AORCA_TIPO = ORCAORCA.AORCA_TIPO "
    "AND LOGAORCA.AORCA_COD_ITEM = ORCAORCA.AORCA_COD_ITEM "
    "AND LOGAORCA.AORCA_REV_ITEM = ORCAORCA.AORCA_REV_ITEM "
    "AND LOGAORCA.AORCA_DATA = ORCAORCA.AORCA_DATA "
    "AND LOGAORCA.AORCA_COMPONENTE = ORCAORCA.AORCA_COMPONENTE");

// The archive row holds the budget row value for value: the key and the five other
// columns equal, a null matching a null.
QString sameRow() {
    QString sql = kSameKey;
    for (const char* column : {"AORCA_DT_ULT_ATUAL", "AORCA_QTD_ORCADA", "AORCA_VALOR_UNI_01",
                               "AORCA_VALOR_UNI_02", "AORCA_VALOR_UNI_03"})
        sql += QStringLiteral(
                   " AND (LOGAORCA.%1 = ORCAORCA.%1 "
                   "OR (LOGAORCA.%1 IS NULL AND ORCAORCA.%1 IS NULL))")
                   .arg(QLatin1String(column));
    return sql;
}

}  // namespace

QString LeftInPlaceMessage(int rows) {
    return QString::number(rows) +
           common::CountedAs(
               rows,
               QStringLiteral(" registro de orçamento até a data do corte não foi movido para o "
                              "backup: foi alterado ou incluído por outro usuário durante a "
                              "execução e continua no orçamento. Execute o backup novamente para "
                              "movê-lo."),
               QStringLiteral(" registros de orçamento até a data do corte não foram movidos "
                              "para o backup: foram alterados ou incluídos por outro usuário "
                              "durante a execução e continuam no orçamento. Execute o backup "
                              "novamente para movê-los."));
}

QString BackupDoneMessage(const BackupResult& result) {
    QString text = BudgetsAndRowsText(result.removedBudgets, result.removed,
                                      QStringLiteral("movido para o backup."),
                                      QStringLiteral("movidos para o backup.")) +
                   QStringLiteral("\n") + CountText(result.resultsReset) +
                   common::CountedAs(result.resultsReset,
                                     QStringLiteral(" resultado com a data do orçamento zerada."),
                                     QStringLiteral(" resultados com a data do orçamento zerada."));
    if (result.leftInPlace > 0)
        text += QStringLiteral("\n") + LeftInPlaceMessage(result.leftInPlace);
    return text;
}

std::optional<QDate> ReadCutOffDate(const QString& maskedText) {
    const QString digits = common::DateDigits(maskedText);
    if (digits.isEmpty()) return std::nullopt;
    return common::ReadDateDigits(digits);
}

BackupResult RunBudgetBackup(platform::Database& db, const QDate& cutOff, const QString& company,
                             const QString& unit, const std::function<void()>& afterArchive) {
    // Rows dated before the day after the cut-off are those on or before it.
    const QString dayAfter = cutOff.addDays(1).toString(QStringLiteral("yyyyMMdd"));
    BackupResult r;
    platform::Transaction tx(db);
    r.staleDropped = db.execute(
        QStringLiteral("DELETE FROM LOGAORCA WHERE EXISTS (SELECT 1 FROM ORCAORCA WHERE ") +
        kSameKey + QStringLiteral(")"));
    // A key the archive holds already is skipped through the archive's key index. A
    // NOT EXISTS over the archive was planned by PostgreSQL, on an archive analysed
    // empty, as a scan of the archive per budget row, which grows with every row this
    // statement inserts: quadratic.
    const QString copy = QStringLiteral(
                             "INSERT INTO LOGAORCA ( %1 ) SELECT %1 FROM ORCAORCA "
                             " WHERE AORCA_DATA < ? "
                             "ON CONFLICT (AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
                             "AORCA_COMPONENTE) DO NOTHING")
                             .arg(kBudgetColumns);
    // On PostgreSQL the copy also counts what it selected and keeps the snapshot it
    // read by: when it archived every row it selected, a budget still in the version
    // the copy read is the one the archive holds, and a plain delete of those versions
    // needs no comparison with the archive (the comparison doubled the run's time).
    // Other workstations may write between the copy and the delete: what they wrote
    // carries their transaction, outside that snapshot, and stays.
    QString copySnapshot;
    if (db.isPostgres()) {
        // Kept in a table of the transaction: a cursor, which reads go through, cannot
        // hold a write.
        db.execute(
            QStringLiteral("CREATE TEMPORARY TABLE budget_backup_copy (archived BIGINT, "
                           "selected BIGINT, snapshot TEXT) ON COMMIT DROP"));
        // The stale rows are gone, so no key of the budgets is in the archive and the
        // copy needs no look-up of each key there (which took half again the insert's
        // time). A key archived meanwhile by another workstation fails the plain copy:
        // it is undone and the copy that skips held keys runs instead.
        const QString counted = QStringLiteral(
            "WITH copied AS ( %1 RETURNING 1 ) "
            "INSERT INTO budget_backup_copy "
            "SELECT (SELECT COUNT(*) FROM copied), "
            "(SELECT COUNT(*) FROM ORCAORCA WHERE AORCA_DATA < ?), "
            "CAST(pg_current_snapshot() AS TEXT)");
        db.execute(QStringLiteral("SAVEPOINT budget_backup_copy"));
        try {
            db.execute(counted.arg(QStringLiteral("INSERT INTO LOGAORCA ( %1 ) SELECT %1 "
                                                  "FROM ORCAORCA WHERE AORCA_DATA < ?")
                                       .arg(kBudgetColumns)),
                       {dayAfter, dayAfter});
        } catch (const platform::Failure& f) {
            if (f.number() != platform::dberr::DuplicateKey) throw;
            db.execute(QStringLiteral("ROLLBACK TO SAVEPOINT budget_backup_copy"));
            db.execute(counted.arg(copy), {dayAfter, dayAfter});
        }
        db.execute(QStringLiteral("RELEASE SAVEPOINT budget_backup_copy"));
        const platform::RowSet copied =
            db.read(QStringLiteral("SELECT archived, selected, snapshot FROM budget_backup_copy"));
        r.archived = copied.value(0, 0).toInt();
        if (r.archived == copied.value(0, 1).toInt()) copySnapshot = copied.value(0, 2).toString();
    } else {
        r.archived = db.execute(copy, {dayAfter});
    }
    if (afterArchive) afterArchive();
    // The budgets up to the cut-off, counted as the user counts them; those with a row
    // left in place are taken off below.
    const QString budgetsUpTo = QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT DISTINCT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, "
        "AORCA_DATA FROM ORCAORCA WHERE AORCA_DATA < ?) budgets");
    const int budgetsBefore = db.read(budgetsUpTo, {dayAfter}).value(0, 0).toInt();
    // Another workstation may have changed a budget since it was copied, or entered
    // one again under a key archived long ago: only a row the archive holds as it
    // stands now is deleted; the others stay where they are and are counted.
    if (!copySnapshot.isEmpty()) {
        // A row version written before the oldest transaction still running at the
        // snapshot is one the copy read, and so one the archive holds. One written
        // later but before the snapshot's horizon may still be the work of a running
        // transaction: the snapshot lists only top-level transactions, and a version
        // written under a savepoint carries its subtransaction's number. That one is
        // deleted only when the archive holds it column for column; one written after
        // the horizon stays without a look at the archive.
        r.removed = db.execute(
            QStringLiteral("DELETE FROM ORCAORCA WHERE AORCA_DATA < ? "
                           "   AND (age(xmin) > age(xid(pg_snapshot_xmin(CAST(? AS pg_snapshot)))) "
                           "        OR (age(xmin) > age(xid(pg_snapshot_xmax(CAST(? AS "
                           "pg_snapshot)))) "
                           "            AND xmin <> ALL (ARRAY(SELECT xid(x) FROM "
                           "                pg_snapshot_xip(CAST(? AS pg_snapshot)) x)) "
                           "            AND EXISTS (SELECT 1 FROM LOGAORCA WHERE %1)))")
                .arg(sameRow()),
            {dayAfter, copySnapshot, copySnapshot, copySnapshot});
    } else {
        r.removed = db.execute(QStringLiteral("DELETE FROM ORCAORCA WHERE AORCA_DATA < ? "
                                              "   AND EXISTS (SELECT 1 FROM LOGAORCA WHERE %1)")
                                   .arg(sameRow()),
                               {dayAfter});
    }
    r.leftInPlace =
        db.read(QStringLiteral("SELECT COUNT(*) FROM ORCAORCA WHERE AORCA_DATA < ?"), {dayAfter})
            .value(0, 0)
            .toInt();
    // A budget with a row left in place is not counted as moved (its rows moved are):
    // counted without a read of the archive, which the delete spares.
    r.removedBudgets =
        budgetsBefore -
        (r.leftInPlace > 0 ? db.read(budgetsUpTo, {dayAfter}).value(0, 0).toInt() : 0);
    r.resultsReset = BudgetTable(db).resetResultsUpTo(cutOff.toString(QStringLiteral("yyyyMMdd")),
                                                      company, unit);
    tx.commit();
    return r;
}

}  // namespace budget_tables
