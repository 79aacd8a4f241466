#pragma once

#include <QString>
#include <array>
#include <vector>

#include "calculation/stored_budget_lines.h"
#include "common/services/bounded_read.h"
#include "platform/database.h"

namespace calculation {

// The selection of the readjustment window: that of the cost reports and a range of
// procedences.
struct ReadjustmentFilter : BudgetCostFilter {
    QString procedenceFrom = QStringLiteral(" "), procedenceTo = QStringLiteral("Z");
};

// The stored budgets of the selection, grouped by family, item and revision; at most
// `limit` lines.
std::vector<StoredBudgetLine> SelectBudgetsToReadjust(platform::Database& db,
                                                      const QString& company, const QString& unit,
                                                      const ReadjustmentFilter& filter,
                                                      int limit = common::Unbounded);

// The same for a grid that shows `limit` lines at most, the budgets with a number that
// is none taken out and named in `leftOut` (ReadShownBudgetLines).
std::vector<StoredBudgetLine> SelectShownBudgetsToReadjust(platform::Database& db,
                                                           const QString& company,
                                                           const QString& unit,
                                                           const ReadjustmentFilter& filter,
                                                           int limit, QStringList& leftOut);

// value + value * percent / 100, as stored: 5 decimals, never below zero.
double ReadjustedValue(double value, double percent);

// A readjusted value the table cannot hold, in the words of the value grids.
inline const QString ReadjustedValueTooLargeMessage =
    QStringLiteral("Valor excede o permitido. Verifique e corrija");

struct ReadjustmentResult {
    int rows = 0;          // readjusted
    bool refused = false;  // a new value the table cannot hold: nothing was written
    QString invalid;       // refused for a value stored now that is no number, named
};

// Readjusts each budget row of the lines once (a row the family join repeats
// counts once) in the ticked currencies, from the values stored now, and stamps
// it with `stamp` (YYYYMMDD). Every new value is worked out before the first is
// written: one the table cannot hold (above 9.999.999.999,99999) refuses the whole
// readjustment, as does a value stored now that is no number (named in `invalid`).
// One transaction: a failure changes nothing and is thrown.
ReadjustmentResult ReadjustBudgets(platform::Database& db,
                                   const std::vector<StoredBudgetLine>& lines, double percent,
                                   const std::array<bool, 3>& currencies, const QString& stamp);

}  // namespace calculation
