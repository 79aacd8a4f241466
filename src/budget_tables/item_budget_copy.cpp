/*
 * Copies one stored budget to the item revisions of a range that have no rows yet under the target
 * type and date. The items are listed first, then all locked, then the source is read and checked,
 * and only after that does one transaction list the targets and insert. Each early return carries
 * its own outcome and message, while a database failure or a figure that is no value leaves as an
 * exception.
 */
#include "budget_tables/item_budget_copy.h"

#include <vector>

#include "budget_tables/budget_records.h"
#include "budget_tables/item_budget_store.h"
#include "budget_tables/write_results.h"
#include "common/services/read_checks.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "platform/database_rows.h"

namespace budget_tables {

using common::padTo;

QString CopySummaryMessage(int copied, int kept) {
    return QStringLiteral("Orçamentos copiados: %1. Orçamentos mantidos por já existirem: %2.")
        .arg(copied)
        .arg(kept);
}

CopyResult CopyItemBudgets(platform::Database& db, const CopyRequest& request) {
    const QString itemFrom = common::KeyText(request.itemFrom, ItemWidth);
    const QString itemTo = common::KeyText(request.itemTo, ItemWidth);
    const QString revisionFrom = common::KeyText(request.revisionFrom, RevisionWidth);
    const QString revisionTo = common::KeyText(request.revisionTo, RevisionWidth);

    // EXISTS drops items without a revision in the range, so they are not locked either. A range
    // typed backwards, such as items B to A, matches nothing and ends as NoItems.
    const platform::RowSet items = db.read(
        QStringLiteral("SELECT AITCD_COD_ITEM FROM ENGAITCD "
                       " WHERE AITCD_COD_ITEM >= ? AND AITCD_COD_ITEM <= ? "
                       "   AND EXISTS (SELECT 1 FROM ENGAIREV "
                       "                WHERE ENGAITCD.AITCD_COD_ITEM = ENGAIREV.AIREV_COD_ITEM "
                       "                  AND ENGAIREV.AIREV_REV_ITEM >= ? "
                       "                  AND ENGAIREV.AIREV_REV_ITEM <= ? ) "
                       " ORDER BY 1"),
        {itemFrom, itemTo, revisionFrom, revisionTo});
    if (items.isEmpty()) return NothingDone<CopyResult>(CopyOutcome::NoItems, CopyNoItemsMessage);

    // Declared outside the block below so that it outlives the transaction: tx is closed first, by
    // commit or by an exception, and the locks are given back after it.
    RangeLocks locks(db, ItemLockTable, ItemBudgetCopyProgramId);
    if (!locks.takeAll(items)) return NothingDone<CopyResult>(CopyOutcome::InUse, ItemInUseMessage);

    CopyResult r;
    {
        const QString today = TodayText();
        BudgetTable table(db);
        // Read once, before any insert, so each target receives the same rows. If the source's own
        // key lies among the targets, it has rows there and is counted as kept.
        const std::vector<BudgetRow> source = table.readBudget(request.source.padded());
        if (source.empty())
            return NothingDone<CopyResult>(CopyOutcome::NoSource, CopyNoSourceMessage);
        // A value that is no value is copied nowhere: nothing is written.
        for (const BudgetRow& row : source)
            if (const auto text = NoValueOf(row)) throw common::NoFigureRead(*text);

        platform::Transaction tx(db);
        // Each target key with a note of whether it has rows, read under the locks.
        const platform::RowSet targets = db.read(
            QStringLiteral(
                "SELECT AIREV_COD_ITEM, AIREV_REV_ITEM, "
                "  (SELECT COUNT(*) FROM ORCAORCA "
                "    WHERE AORCA_TIPO = ? AND AORCA_COD_ITEM = AIREV_COD_ITEM "
                "      AND AORCA_REV_ITEM = AIREV_REV_ITEM AND AORCA_DATA = ?) AS STORED "
                "  FROM ENGAIREV "
                " WHERE AIREV_COD_ITEM >= ? AND AIREV_COD_ITEM <= ? "
                "   AND AIREV_REV_ITEM >= ? AND AIREV_REV_ITEM <= ? "
                " ORDER BY 1, 2"),
            {request.targetType, request.targetDate, itemFrom, itemTo, revisionFrom, revisionTo});
        for (int i = 0; i < targets.rowCount(); ++i) {
            if (targets.value(i, 2).toInt() > 0) {
                ++r.kept;
                continue;
            }
            const BudgetKey target{request.targetType, targets.value(i, 0).toString(),
                                   targets.value(i, 1).toString(), request.targetDate};
            // Only the key and the date of last update differ from the source. A source of 8 rows
            // and 3 free targets makes 24 inserts, yet copied ends at 3 because it counts budgets.
            for (const BudgetRow& row : source)
                table.insertRow(target, row.component, today, row.quantity, row.values);
            ++r.copied;
        }
        tx.commit();
        // Built after the commit has returned, so the counts never describe inserts that were
        // rolled back.
        r.message = CopySummaryMessage(r.copied, r.kept);
    }
    return r;
}

}  // namespace budget_tables
