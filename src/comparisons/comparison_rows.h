#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "calculation/stored_budget_lines.h"
#include "common/kit/result_table.h"
#include "common/services/lookups.h"

// The comparison of budgeted cost against an actual cost, without widgets: the cost
// elements, the grid's shape and the rows written from the budget lines read and the
// actual cost of each budget. Every comparison window of budget against a cost per
// element writes its grid through here.
namespace comparisons {

// A figure that departs from the budget (a negative margin, a consumption other than
// the one planned): red.
inline const QColor DifferenceColor = QColor(255, 0, 0);

constexpr int ElementCount = 8;
using CurrencyValues = std::array<double, 3>;
// Per cost element (MAP ... DBD) the value in each cost currency.
using ElementValues = std::array<CurrencyValues, ElementCount>;

// The cost elements in their order: components "001" to "008".
const std::array<QString, ElementCount>& ElementNames();
// The element of a component code ("001" is 0 ... "008" is 7); -1 for any other code.
int ElementOf(const QString& componentCode);
// The component code of an element ("001" ... "008").
QString ElementCode(int element);

// The grid's columns: a key block, one block of four per cost currency (budgeted,
// actual, margin, margin in percent), the description last.
enum ComparisonColumn {
    CmpFamily = 0,
    CmpItem,
    CmpRevision,
    CmpTypeOrBudgetDate,  // the budget type's name; the budget date where the type is one
    CmpDate,              // the budget date; the actual record's date where the type is one
    CmpComponent,
    CmpFirstValue,                           // budgeted value in currency 1 ...
    CmpDescription = CmpFirstValue + 4 * 3,  // 18
    ComparisonColumnCount
};
// The column of currency n's budgeted value; actual +1, margin +2, percentage +3.
constexpr int BudgetColumn(int currency) { return CmpFirstValue + 4 * currency; }

// What the actual side is, which decides the grid's captions and a few rules.
enum class ActualSource {
    Average,     // the average stock cost: type and budget date shown, "Maior Valor" filter
    Production,  // the latest production order before each budget
    Issue        // the latest issue invoice before each budget
};

// What the grid shows.
struct ComparisonView {
    std::array<bool, 3> currencies{true, false, false};
    bool detailed = false;  // one row per budgeted component, the unbudgeted elements, TOTAL
    // "Maior Valor" (average cost only): budget greater, average greater, equal.
    bool budgetGreater = true;
    bool actualGreater = true;
    bool equal = true;
};

// The actual cost of one budget: per element the unit cost, and the date of the record
// it comes from (none for the average cost, or when no record was found).
struct ActualCost {
    ElementValues elements{};
    QString date;  // YYYYMMDD
};

// The actual cost of the budget of a line (item, revision and budget date); none when
// the budget has nothing to be compared with and is left out.
using ActualOf = std::function<std::optional<ActualCost>(const calculation::StoredBudgetLine&)>;

// The grid's shape: the two caption rows with the currency codes of the ticked
// currencies (an unticked one's columns hidden), "Componente" in the detailed mode,
// "Sem movimento" in the first column of an empty result.
common::ResultTable ComparisonTable(ActualSource source, const std::array<QString, 3>& currencies,
                                    const ComparisonView& view);

// The rows: per family its row, per item and budget one summary row (or, detailed,
// one row per budgeted component, a row per element with an actual cost and no budget
// line inside the component range, and a TOTAL row), blank rows between items. The
// lines come in the order family, item, revision, budget date, type, component; those
// whose budget has no actual cost are left out. `componentNames` gives the short name
// of a component code. False when the table was full.
struct ComparisonInput {
    ActualSource source = ActualSource::Average;
    ComparisonView view;
    QString componentFrom = QStringLiteral("   ");
    QString componentTo = QStringLiteral("ZZZ");
    QHash<QString, QString> componentNames;
    common::InactiveTest inactive;
};
bool FillComparison(common::ResultTable& table,
                    const std::vector<calculation::StoredBudgetLine>& lines, const ActualOf& actual,
                    const ComparisonInput& input);

// "##,###,##0.00" in the regional form.
QString ComparisonValueText(double value);
// Margin x 100 / budget; 0 when the budget is 0.
double MarginPercent(double margin, double budget);

}  // namespace comparisons
