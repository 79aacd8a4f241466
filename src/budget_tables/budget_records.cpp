#include "budget_tables/budget_records.h"

#include "budget_tables/budget_table.h"
#include "budget_tables/item_budget_store.h"
#include "common/errors.h"
#include "common/field_checks.h"
#include "common/session.h"
#include "common/sqldialect.h"
#include "common/text.h"
#include "platform/database.h"
#include "platform/grid.h"

namespace budget_tables {

HeaderSort BudgetGridSort(int clickedColumn, bool toggle) {
    namespace so = platform::sortorder;
    switch (clickedColumn) {
        case 3:
            return {6, toggle ? so::NumericDescending : so::NumericAscending};
        case 5:
            return {7, toggle ? so::NumericDescending : so::NumericAscending};
        default:
            return {clickedColumn, toggle ? so::StringAscending : so::StringDescending};
    }
}

bool RevisionExists(platform::Database& db, const QString& item, const QString& revision) {
    return !db.read(QStringLiteral("SELECT AIREV_REV_ITEM FROM ENGAIREV "
                                   " WHERE AIREV_COD_ITEM = ? AND AIREV_REV_ITEM = ?"),
                    {common::padTo(item, ItemWidth), common::KeyText(revision, RevisionWidth)})
                .isEmpty();
}

}  // namespace budget_tables
