#pragma once

#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "calculation/calculation_inputs.h"
#include "common/report_model.h"
#include "common/result_table.h"
#include "common/text.h"
#include "platform/database.h"

namespace calculation {

// A stored budget row as the calculation windows show it.
struct StoredBudgetLine {
    QString family, familyDescription;
    QString item, revision, description;
    QString type, date;  // date YYYYMMDD
    QString componentCode, component;
    double quantity = 0.0;
    Money values{};
    QString lastUpdate;  // YYYYMMDD
    QString procedence;  // the readjustment's selection only
};

// The 12 columns of the result grid of the calculation windows.
enum BudgetColumn {
    ColFamily = 0,
    ColItem,
    ColRevision,
    ColType,
    ColDate,
    ColQuantity,
    ColComponent,
    ColValue1,
    ColValue2,
    ColValue3,
    ColDescription,
    ColLastUpdate,
    BudgetColumnCount
};

// The captions: "Família" ... the currency codes ... "Ult. Atual.". A currency or
// the last-update column left out (an unticked box) has an empty caption.
common::ResultTable BudgetDisplayTable(const std::array<QString, 3>& currencies);

// The budget lines of rows read with the display's column names (FAMILIA, CODITEM,
// VALOR_UNI_01 ...); the procedence when the rows have it.
std::vector<StoredBudgetLine> StoredBudgetLines(const platform::RowSet& rows);

// Takes out of `lines` every budget (item, revision, type and date) with a line whose
// quantity or value read is no number: its values, total and shares are unknown, so
// none of it is shown. Gives the texts naming each such number by column and row
// (common/read_checks.h), for the window to tell after the rows.
QStringList LeaveOutInvalidBudgets(std::vector<StoredBudgetLine>& lines);

// What was stored for one item, revision, type and budget date (YYYYMMDD), by
// material family and component.
std::vector<StoredBudgetLine> ReadItemBudget(platform::Database& db, const QString& company,
                                             const QString& unit, const QString& type,
                                             const QString& item, const QString& revision,
                                             const QString& date);

// What the range run of a type left with its budget date as last update, in the
// ranges and family kind.
std::vector<StoredBudgetLine> ReadRangeBudget(platform::Database& db, const QString& company,
                                              const QString& unit, const RangeSelection& ranges,
                                              const QString& type, const QString& date);

// Whether an item is inactive; red in the grids.
using InactiveTest = std::function<bool(const QString& item)>;
// ItemInactiveFlag of the session.
InactiveTest SessionInactiveTest();
// The same for the items of a range, their flags read at once.
InactiveTest RangeInactiveTest(const QString& itemFrom, const QString& itemTo);

enum class BudgetLayout {
    Item,             // family line, then one line per component
    RangeDetailed,    // the same, each item closed by its total and a blank line
    RangeSummarised,  // family line, then one total line per item
    Readjustment      // as Item, a blank line between items
};

// Which of a line's cells are filled: the ticked currencies' values, the last update.
struct BudgetCells {
    std::array<bool, CurrencyCount> values{true, true, true};
    bool lastUpdate = true;
};

// The report of the calculation windows' lines: the columns as the grid shows them
// and as they print, the groups of the layout (family line, an item's code on its
// first line, a budget's type, date and quantity on its first line, the item's total)
// and the printed lines. An item is red when `inactive` says so (asked once an item).
common::ReportModel<StoredBudgetLine, Money> BudgetLinesReport(
    BudgetLayout layout, const std::array<QString, 3>& currencies = {},
    const InactiveTest& inactive = {}, BudgetCells cells = {});

// The lines of the display in the table. False when the table was full.
bool FillBudgetLines(common::ResultTable& table, const std::vector<StoredBudgetLine>& lines,
                     BudgetLayout layout, const InactiveTest& inactive);

// "Custo Padrão" for "P" ..., a blank for an unknown code.
QString BudgetTypeName(const QString& code);
using common::ShownDate;
// "##,###,##0.00000" in the regional form.
QString BudgetValueText(double value);

}  // namespace calculation
