#pragma once

#include <QString>
#include <array>
#include <vector>

#include "budget_tables/budget_in_force.h"
#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "common/services/lookups.h"
#include "platform/database.h"

// The master plan valued at budgeted cost (menu 3.8.1), without widgets: the master
// plan's quantities summed per application, product, revision and contractual date,
// each valued at the budget of the type in force on its own contractual date, and
// the printout.
namespace reports {

// The selection: codes padded to their widths, dates YYYYMMDD or empty for an open
// end.
struct MasterPlanFilter {
    QString applicationFrom, applicationTo = QString(15, u'Z');
    QString itemFrom, itemTo = QString(16, u'Z');
    QString dateFrom, dateTo;
    QString type = QStringLiteral("M");
};

// One sum of master-plan lines.
struct MasterPlanLine {
    QString application, item, revision, description, date;  // the contractual date
    double quantity = 0.0;
};

// At most `limit` sums (each is a grid row).
std::vector<MasterPlanLine> ReadMasterPlan(platform::Database& db, const QString& company,
                                           const QString& unit, const MasterPlanFilter& filter,
                                           int limit = common::Unbounded);

enum MasterPlanColumn {
    PlanApplication = 0,
    PlanItem,
    PlanRevision,
    PlanDate,
    PlanQuantity,
    PlanBudgetDate,
    PlanValue1,
    PlanValue2,
    PlanValue3,
    PlanUnitCost1,
    PlanUnitCost2,
    PlanUnitCost3,
    PlanDescription,
    // Hidden: what columns 3 to 11 sort by.
    PlanDateKey,
    PlanQuantityKey,
    PlanBudgetDateKey,
    PlanValueKey1,
    PlanValueKey2,
    PlanValueKey3,
    PlanUnitCostKey1,
    PlanUnitCostKey2,
    PlanUnitCostKey3,
    MasterPlanColumnCount
};

// Two caption rows, the currency codes on the second; an unticked currency's
// columns are hidden, and so are the sort keys.
common::ResultTable MasterPlanTable(const std::array<QString, 3>& currencies,
                                    const std::array<bool, 3>& shown);

// One row per sum, valued at the budget in force on its contractual date; one
// without a budget is valued at zero, in magenta. False when the table was full.
bool FillMasterPlan(common::ResultTable& table, const std::vector<MasterPlanLine>& lines,
                    const budget_tables::BudgetHistory& budgets, const std::array<bool, 3>& shown,
                    const common::InactiveTest& inactive);

// The parameters of the query that filled the grid, as the printout shows them.
struct MasterPlanReportParams {
    QString applicationFrom, applicationTo, itemFrom, itemTo;
    QString dateFrom, dateTo;  // the fields' digits DDMMYYYY, empty when blank
    QString typeText;
    std::array<bool, 3> shown{true, true, true};
};

inline const QString MasterPlanMenuCaption = QStringLiteral("3.8.1-. Plano Mestre");

// The printout over the table in the order the grid shows it.
common::GridReport MasterPlanReport(const MasterPlanReportParams& p,
                                    const std::array<QString, 3>& currencies,
                                    const common::ResultTable* table);

}  // namespace reports
