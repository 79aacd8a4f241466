#pragma once

#include <QString>
#include <array>
#include <vector>

#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "common/services/lookups.h"
#include "platform/database.h"

// The budget of one application (menu 3.2.1), without widgets: each product line of
// the application's budget at the latest budget of the type, per component, and the
// printout.
namespace reports {

// The selection: codes padded to their widths, dates YYYYMMDD or empty for an open
// end.
struct ApplicationBudgetFilter {
    QString application;
    QString type = QStringLiteral("M");
    QString itemFrom, itemTo = QString(16, u'Z');
    QString dateFrom, dateTo;
    QString componentFrom = QStringLiteral("   "), componentTo = QStringLiteral("ZZZ");
};

struct ApplicationBudgetView {
    std::array<bool, 3> currencies{true, true, true};
    bool detailed = false;  // "Detalhado por Comp. informado no orçamento"
};

// One component of a product's budget; a product without a budget in the period is
// one line of component "000" and no values.
struct ApplicationBudgetLine {
    QString item, revision, description, date, componentCode, component;
    double quantity = 0.0;              // to budget, of the application
    std::array<double, 3> unitCosts{};  // of the component
    // Per currency, the text naming a value of the budget that is no value (NULL, a text,
    // NaN), its column and row; empty when the unit cost is known. The fill fails on one
    // of a ticked currency.
    std::array<QString, 3> noValue;
};

// The lines by product, revision and component: the components in range of each
// product's latest budget of the type in the period, and the products without one.
// At most `limit` lines.
std::vector<ApplicationBudgetLine> ReadApplicationBudget(platform::Database& db,
                                                         const QString& company,
                                                         const QString& unit,
                                                         const ApplicationBudgetFilter& filter,
                                                         int limit = common::Unbounded);

enum ApplicationBudgetColumn {
    AppItem = 0,
    AppRevision,
    AppQuantity,
    AppDate,
    AppComponent,
    AppValue1,
    AppValue2,
    AppValue3,
    AppDescription,
    ApplicationBudgetColumnCount
};

common::ResultTable ApplicationBudgetTable(const std::array<QString, 3>& currencies,
                                           const ApplicationBudgetView& view);

// A row per product (per component and a total when detailed), then the grand total
// "TOTAL ORÇADO", which lines `cut` by a bounded read do not get. False when the table
// was full.
bool FillApplicationBudget(common::ResultTable& table,
                           const std::vector<ApplicationBudgetLine>& lines,
                           const ApplicationBudgetView& view, const common::InactiveTest& inactive,
                           bool cut = false);

// The parameters of the query that filled the grid, as the printout shows them.
struct ApplicationBudgetReportParams {
    QString application, party, typeText;
    QString itemFrom, itemTo, componentFrom, componentTo;
    QString dateFrom, dateTo;  // the fields' digits DDMMYYYY, empty when blank
    ApplicationBudgetView view;
};

inline const QString ApplicationBudgetMenuCaption =
    QStringLiteral("3.2.1-. Orçamento da Aplicação");

common::GridReport ApplicationBudgetReport(const ApplicationBudgetReportParams& p,
                                           const std::array<QString, 3>& currencies,
                                           const common::ResultTable* table);

}  // namespace reports
