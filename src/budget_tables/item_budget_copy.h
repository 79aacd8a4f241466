#pragma once

#include <QString>

#include "budget_tables/budget_table.h"
#include "platform/database.h"

namespace budget_tables {

// The copy's own program id on the item locks.
inline const QString ItemBudgetCopyProgramId = QStringLiteral("ERPQVORCAC");

inline const QString CopyNoItemsMessage =
    QStringLiteral("Não existem itens a serem tratados no intervalo informado.");

// What to copy: the source budget, and the targets: every revision of the item
// range within the revision range, under the target type and date (YYYYMMDD).
struct CopyRequest {
    BudgetKey source;
    QString targetType;
    QString itemFrom;
    QString itemTo;
    QString revisionFrom;
    QString revisionTo;
    QString targetDate;
};

enum class CopyOutcome {
    Copied,    // the copy ran (copied and kept say what it did)
    NoItems,   // no item revision in the range: nothing written
    InUse,     // an item of the range is locked: nothing written, no lock left
    NoSource,  // the source budget has no rows: nothing written
};

struct CopyResult {
    CopyOutcome outcome = CopyOutcome::Copied;
    int copied = 0;   // target budgets written
    int kept = 0;     // target budgets left alone because they had rows
    QString message;  // what the window shows at the end
};

// Copies the source budget into every target budget key (type, item, revision, date)
// that has no row at all, so no budget ever mixes quantities; a target with any row
// is kept as it is. Every item of the range is locked for the copy and every lock is
// given back at the end, whatever happens. All the inserts are one transaction: a
// database failure rolls it back (nothing is copied) and is thrown as the database's
// platform::Failure once the locks are given back.
// Keys are filled (or cut) to their widths first; items of every company are copied.
CopyResult CopyItemBudgets(platform::Database& db, const CopyRequest& request);

// The closing message of a copy that ran.
QString CopySummaryMessage(int copied, int kept);

}  // namespace budget_tables
