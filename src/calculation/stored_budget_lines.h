#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "calculation/calculation_inputs.h"
#include "common/services/bounded_read.h"
#include "common/services/statement.h"
#include "common/services/text.h"
#include "platform/database.h"

// The budgets stored in ORCAORCA as every window reads them back.
namespace calculation {

// A stored budget row as the windows show it.
struct StoredBudgetLine {
    QString family, familyDescription;
    QString item, revision, description;
    QString type, date;  // date YYYYMMDD
    QString componentCode, component;
    double quantity = 0.0;
    Money values{};
    QString lastUpdate;  // YYYYMMDD
    QString procedence;  // the readjustment's selection only
    // Which were NULL (read as 0): bit n the value of currency n + 1, QuantityNull the
    // quantity. No figure is made from them (NullOf, LeaveOutInvalidBudgets).
    int nulls = 0;
    static constexpr int QuantityNull = 1 << 3;
};

// The text naming the line's quantity or its value in currency n (0 to 2) when it is no
// value (NULL, a text, NaN), by column and row; none for a number.
std::optional<QString> NoQuantity(const StoredBudgetLine& l);
std::optional<QString> NoValue(const StoredBudgetLine& l, int n);

// The budget lines of rows read with the display's column names (FAMILIA, CODITEM,
// VALOR_UNI_01 ...); the procedence when the rows have it.
std::vector<StoredBudgetLine> StoredBudgetLines(const platform::RowSet& rows);

// Takes out of `lines` every budget (item, revision, type and date) with a line whose
// quantity or value read is no number or NULL: its values, total and shares are unknown,
// so none of it is shown. Gives the texts naming each such number by column and row
// (common/services/read_checks.h), for the window to tell after the rows.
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

// "Custo Padrão" for "P" ..., a blank for an unknown code.
QString BudgetTypeName(const QString& code);
using common::ShownDate;
// "##,###,##0.00000" in the regional form.
QString BudgetValueText(double value);

// The selection: codes padded to their widths, types as codes (" " to "Z" takes every
// type), dates YYYYMMDD or empty for an open end.
struct BudgetCostFilter {
    bool salesFamily = true;  // "de Vendas"; else "de Materiais"
    QString familyFrom, familyTo = QString(10, u'Z');
    QString itemFrom, itemTo = QString(16, u'Z');
    QString dateFrom, dateTo;
    QString typeFrom = QStringLiteral(" "), typeTo = QStringLiteral("Z");
    QString componentFrom = QStringLiteral("   "), componentTo = QStringLiteral("ZZZ");
    bool latestDateOnly = true;  // "Ult. Data no período informado"
};

// What sets apart the readers of a family selection's budget lines.
struct FamilyBudgetLines {
    // A line of quantity 0 is no budget for the cost reports: it is left out, and a
    // date with only such lines is no item's latest (a NULL quantity is kept, to be
    // told). The readjustment keeps it, and
    // counts its date: its unit values are stored and readjusted like any other.
    bool zeroQuantity = false;
    // When set, only the items with data of the company and unit (ENGAITDT) whose
    // procedence is in this range (from, to), read with it (PROCEDENCIA).
    std::optional<std::pair<QString, QString>> procedence;
};
// The cost reports' choice: lines of quantity 0 left out, any procedence.
inline const FamilyBudgetLines CostedBudgetLines{false, std::nullopt};

// The statement of the stored budget lines of the selection (its order apart), with
// the display's column names (FAMILIA, CODITEM ..., PROCEDENCIA when asked); with the
// latest date only, the latest budget date of each type, item and revision inside the
// period.
common::Statement FamilyBudgetLinesStatement(const QString& company, const QString& unit,
                                             const BudgetCostFilter& filter,
                                             const FamilyBudgetLines& kind);
// The grid's order of them: family, item, revision, budget date, type, component.
inline const QString FamilyBudgetLinesOrder = QStringLiteral("ORDER BY 1, 2, 3, 5, 4, 6");

// The lines of FamilyBudgetLinesStatement as the cost reports read them
// (CostedBudgetLines), in the grid's order; at most `limit` lines.
std::vector<StoredBudgetLine> ReadBudgetCosts(platform::Database& db, const QString& company,
                                              const QString& unit, const BudgetCostFilter& filter,
                                              int limit = common::Unbounded);

// The budget lines of a selection read for a grid that shows `limit` of them at most:
// what a wider read would show in those rows, without reading past them. The budgets
// with a number that is none are taken out (LeaveOutInvalidBudgets), their texts in
// `leftOut`. A cut read is completed to the end of its last item, so that a budget the
// cut splits is still left out whole; when a budget was left out from a cut read, the
// rows after it are not known and every line is read. `read` reads the selection's
// lines in the grid's order, at most `limit` of them, and with `onlyItemOf` only those
// of that line's family and item.
using BudgetLineReader =
    std::function<std::vector<StoredBudgetLine>(int limit, const StoredBudgetLine* onlyItemOf)>;
std::vector<StoredBudgetLine> ReadShownBudgetLines(const BudgetLineReader& read, int limit,
                                                   QStringList& leftOut);

// ReadShownBudgetLines over ReadBudgetCosts.
std::vector<StoredBudgetLine> ReadShownBudgetCosts(platform::Database& db, const QString& company,
                                                   const QString& unit,
                                                   const BudgetCostFilter& filter, int limit,
                                                   QStringList& leftOut);

}  // namespace calculation
