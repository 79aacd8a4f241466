/*
 * Copies the quantity of one application budget line to the item revisions of ENGAIREV that lie
 * within two ranges and have no line yet for that application. CopyApplicationBudgets checks the
 * ranges, takes the application's lock, reads the source quantity and inserts the new lines with
 * one statement. Each refusal sets an outcome and a message and returns before anything is
 * inserted.
 */
#include "budget_tables/application_budget_copy.h"

#include "budget_tables/budget_records.h"
#include "budget_tables/write_results.h"
#include "common/services/read_checks.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/database_rows.h"

namespace budget_tables {

using common::padTo;

// Brings the four bounds to key form first, since they are compared as text and later bound in the
// query. Equal bounds pass and select a single value. When both ranges are reversed, only the
// items are reported.
ApplicationCopyRange CheckApplicationCopyRange(const QString& itemFrom, const QString& itemTo,
                                               const QString& revisionFrom,
                                               const QString& revisionTo) {
    ApplicationCopyRange r;
    r.itemFrom = common::KeyText(itemFrom, ItemWidth);
    r.itemTo = common::KeyText(itemTo, ItemWidth);
    r.revisionFrom = common::KeyText(revisionFrom, RevisionWidth);
    r.revisionTo = common::KeyText(revisionTo, RevisionWidth);
    if (r.itemFrom > r.itemTo) {
        r.failure = ApplicationCopyRange::Failure::Items;
        r.message = ItemRangeMessage;
    } else if (r.revisionFrom > r.revisionTo) {
        r.failure = ApplicationCopyRange::Failure::Revisions;
        r.message = RevisionRangeMessage;
    }
    return r;
}

ApplicationCopyResult CopyApplicationBudgets(platform::Database& db, const QString& company,
                                             const QString& unit,
                                             const ApplicationCopyRequest& request) {
    ApplicationCopyResult r;
    r.range = CheckApplicationCopyRange(request.itemFrom, request.itemTo, request.revisionFrom,
                                        request.revisionTo);
    if (!r.range.ok()) {
        r.outcome = ApplicationCopyOutcome::RangeRefused;
        r.message = r.range.message;
        return r;
    }
    const ApplicationBudgetKey source = request.source.padded();
    const QString co = padTo(company, 2);
    const QString un = padTo(unit, 8);

    // The lock is on the whole application, not on the source line, because the copy adds lines
    // for many items. It is declared before the transaction and so is destroyed after it.
    RecordLock lock(db, ApplicationLockTable, source.application, ApplicationCopyProgramId);
    if (!lock.take()) {
        r.outcome = ApplicationCopyOutcome::InUse;
        r.message = ApplicationInUseMessage;
        return r;
    }
    const platform::RowSet stored = db.read(
        QStringLiteral("SELECT AORPR_QTD_ORCADA FROM ORCAORPR "
                       " WHERE AORPR_EMPRESA = ? AND AORPR_UNIDADE = ? AND AORPR_APLICACAO = ? "
                       "   AND AORPR_COD_PRODUTO = ? AND AORPR_REV_PRODUTO = ?"),
        {co, un, source.application, source.item, source.revision});
    if (stored.isEmpty()) {
        r.outcome = ApplicationCopyOutcome::NoSource;
        r.message = ApplicationCopyNoSourceMessage;
        return r;
    }
    // A quantity that is no value is copied nowhere: nothing is written.
    const QVariant quantity = stored.value(0, 0);
    // The result is not used: the call is here for its check of the quantity, and the lambda
    // supplies the text that identifies the row.
    common::FigureOf(quantity, QStringLiteral("ORCAORPR.AORPR_QTD_ORCADA"), [&] {
        return common::ApplicationLineWhere(source.item, source.revision, source.application);
    });
    // Both ends of each range are included. Item revisions that already have a line, the source
    // among them, are skipped and keep their quantity: if 5 fall within the ranges and 2 have
    // lines, 3 are inserted and counted. Company, unit and application are bound twice, for the
    // new rows and for the NOT EXISTS test.
    platform::Transaction tx(db);
    // By position, in the table's column order.
    r.copied = db.execute(
        QStringLiteral("INSERT INTO ORCAORPR SELECT ?, ?, ?, AIREV_COD_ITEM, AIREV_REV_ITEM, ?, "
                       "       CAST(? AS NUMERIC(15,3)), ?, ? "
                       "  FROM ENGAIREV "
                       " WHERE AIREV_COD_ITEM >= ? AND AIREV_COD_ITEM <= ? "
                       "   AND AIREV_REV_ITEM >= ? AND AIREV_REV_ITEM <= ? "
                       "   AND NOT EXISTS (SELECT 1 FROM ORCAORPR "
                       "                    WHERE AORPR_EMPRESA = ? AND AORPR_UNIDADE = ? "
                       "                      AND AORPR_APLICACAO = ? "
                       "                      AND AORPR_COD_PRODUTO = AIREV_COD_ITEM "
                       "                      AND AORPR_REV_PRODUTO = AIREV_REV_ITEM)"),
        {co, un, source.application, TodayText(), common::DecText3x14(quantity),
         ApplicationLineType, ApplicationLineNoDate, r.range.itemFrom, r.range.itemTo,
         r.range.revisionFrom, r.range.revisionTo, co, un, source.application});
    tx.commit();
    // The outcome keeps its initial value here, even when no line was inserted; the count in
    // copied tells the difference.
    return r;
}

}  // namespace budget_tables
