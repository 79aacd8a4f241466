#pragma once

#include <QSet>
#include <QString>
#include <array>
#include <vector>

#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "comparisons/comparison_rows.h"
#include "platform/database.h"

// Planned and consumed component cost of production orders against the budget,
// without widgets: the statements, the grid's shape and rows, and the printout.
namespace comparisons {

// The selection: codes padded to their widths, order numbers of 10 digits, the
// order's end date YYYYMMDD or empty for an open end; the budget type " " for any.
struct ConsumptionFilter {
    QString familyFrom, familyTo = QString(10, u'Z');
    QString itemFrom, itemTo = QString(16, u'Z');
    QString orderFrom = QString(10, u'0'), orderTo = QString(10, u'9');
    QString endFrom, endTo;
    QString type = QStringLiteral(" ");
    bool forProduced = false;  // "Qtd. Prev. Fabricada": planned for the quantity made
};

// One component of an order with its planned and consumed quantities and costs.
struct OrderComponent {
    QString family, familyDescription;
    QString order, product, productRevision, productDescription, productUnit;
    double toMake = 0.0, made = 0.0;
    QString effective, end;  // YYYYMMDD
    QString component, componentDescription, componentUnit;
    double planned = 0.0;   // for the quantity to make, or made, as the option says
    double consumed = 0.0;  // consumed by the order
    // The unit cost of the stock moves allocated to the order for the component.
    CurrencyValues consumedUnitCost{};
    // The component's budget: of each type and revision the latest on or before the
    // order's effective date; of those the first by type, then revision.
    QString budgetType, budgetDate;
    CurrencyValues budgetUnitCost{};
    // The numbers read for it that are none, named by column and row
    // (common/services/read_checks.h): their cells stay empty and the window names them.
    QStringList invalid;
    // The order has no finishing date while a range bounds it: it cannot be told inside
    // the range or not, and is left out, named among `invalid`.
    bool orderLeftOut = false;
};

// The components of the orders of the selection in the order family, order,
// component, with their consumption and budget read in bulk. At most `limit`
// components are read: when they reach it, `*cut` is set and the last order's
// components, which the cut may have split, are left out.
std::vector<OrderComponent> ReadOrderConsumption(platform::Database& db, const QString& company,
                                                 const QString& unit, const ConsumptionFilter& f,
                                                 int limit = common::Unbounded,
                                                 bool* cut = nullptr);

// The items of the components read that are inactive (products and components).
QSet<QString> InactiveOrderItems(const std::vector<OrderComponent>& components);

enum ConsumptionColumn {
    ConFamily = 0,
    ConOrder,
    ConItem,  // product; component; "Nº de Comp."
    ConRevision,
    ConUnit,
    ConEnd,            // order end date; budget type name
    ConEffective,      // order effective date; budget date
    ConPlanned,        // quantity to make; planned quantity
    ConBudget1,        // budgeted cost in currency 1, then its unit cost; 2 and 3 follow
    ConConsumed = 14,  // quantity made; consumed quantity
    ConCost1,          // consumed cost in currency 1, then its unit cost; 2 and 3 follow
    ConDescription = 21,
    ConsumptionColumnCount
};
constexpr int ConBudgetColumn(int currency) { return ConBudget1 + 2 * currency; }
constexpr int ConCostColumn(int currency) { return ConCost1 + 2 * currency; }

inline const QString ComponentCountText = QStringLiteral("Nº de Comp.");

common::ResultTable ConsumptionTable(const std::array<QString, 3>& currencies,
                                     const std::array<bool, 3>& shown, bool forProduced,
                                     bool anyType);

// The rows: per family its row, per order its row, one row per component and the
// order's totals, a blank row between orders; an order left out shows none of these.
// False when the table was full.
bool FillConsumption(common::ResultTable& table, const std::vector<OrderComponent>& components,
                     const std::array<bool, 3>& shown, bool anyType, const QSet<QString>& inactive);

inline const QString ConsumptionMenuCaption =
    QStringLiteral("3.3.4-. Consumo previsto/realizado de Componentes da OP ");

struct ConsumptionReportParams {
    QString familyFrom, familyTo, itemFrom, itemTo, orderFrom, orderTo;
    QString dateFrom, dateTo;  // the fields' digits DDMMYYYY, empty when blank
    QString typeText;
    bool anyType = true;
    bool forProduced = false;
    std::array<bool, 3> currencies{true, false, false};
};

common::GridReport ConsumptionReport(const ConsumptionReportParams& p,
                                     const std::array<QString, 3>& currencies,
                                     const common::ResultTable& table);

}  // namespace comparisons
