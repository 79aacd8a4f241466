#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "budget_tables/budget_table.h"

namespace platform {
class Database;
}

namespace budget_tables {

// The budget in force at a date for a type, item and revision, as every reader of the
// budgeted costs takes it: the rows of the greatest budget date not after `date`
// (YYYYMMDD), in component order, leaving out the rows whose budgeted quantity is 0,
// which hold no unit cost. Empty when the item has no budget up to that date.
std::vector<BudgetRow> BudgetInForce(platform::Database& db, const QString& type,
                                     const QString& item, const QString& revision,
                                     const QString& date);

// The unit cost of a row in each cost currency: its values divided by its budgeted
// quantity; none for a quantity of 0.
std::optional<CurrencyValues> UnitCosts(const BudgetRow& row);

}  // namespace budget_tables
