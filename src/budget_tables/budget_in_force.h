#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "budget_tables/budget_table.h"

namespace platform {
class Database;
}

namespace budget_tables {

// The budget in force at a date for a type, item and revision, found by BudgetHistory
// for that one item: the rows of the greatest budget date not after `date` (YYYYMMDD),
// in component order, leaving out the rows whose budgeted quantity is 0, which hold no
// unit cost. Empty when the item has no budget up to that date.
std::vector<BudgetRow> BudgetInForce(platform::Database& db, const QString& type,
                                     const QString& item, const QString& revision,
                                     const QString& date);

// The unit cost of a row in each cost currency: its values divided by its budgeted
// quantity; none for a quantity of 0.
std::optional<CurrencyValues> UnitCosts(const BudgetRow& row);

// The budgets of one type for a range of items, read at once up to a date, to find
// the one in force at any date up to it (the valuations of stock and of the master
// plan, each line at its own date). Rows whose budgeted quantity is 0 hold no unit
// cost and are left out before anything else; a row whose quantity is NULL is kept, so
// that the unit cost it leaves unknown is told (unknownCosts).
class BudgetHistory {
  public:
    // One budget: its date and its rows, in component order.
    struct Budget {
        QString date;
        std::vector<BudgetRow> rows;
        // The item's unit cost in each currency: the sum over its rows of value over
        // quantity.
        CurrencyValues unitCosts() const;
        // Why the unit cost of the item in each currency is unknown: the first value
        // of its rows, or quantity, that is no number or NULL, named by column and row
        // (common/services/read_checks.h); empty when it is known.
        std::array<QString, 3> unknownCosts(const QString& item) const;
    };

    BudgetHistory() = default;
    // Items from `itemFrom` to `itemTo` (filled to their width), dates up to `upTo`
    // (YYYYMMDD; empty: every date).
    static BudgetHistory read(platform::Database& db, const QString& type, const QString& itemFrom,
                              const QString& itemTo, const QString& upTo = {});

    // The budget of the greatest date not after `date` for the item and revision (as
    // stored, blank-filled); none when the item has no budget up to that date.
    const Budget* inForce(const QString& item, const QString& revision, const QString& date) const;

    int budgetCount() const;

    // Every budget of the item and revision, oldest first; none when it has none.
    const std::vector<Budget>* budgets(const QString& item, const QString& revision) const;

    // The revisions of the item (as stored) that have budgets, in ascending order.
    QStringList revisions(const QString& item) const;

  private:
    // Per item and revision, its budgets by date, oldest first.
    QHash<QString, std::vector<Budget>> budgets_;
    // Per item, its revisions with budgets.
    QHash<QString, QStringList> revisions_;
};

}  // namespace budget_tables
