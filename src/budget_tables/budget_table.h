#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "common/services/field_checks.h"
#include "common/services/record_keys.h"
#include "common/services/text.h"

namespace platform {
class Database;
class RowSet;
}  // namespace platform

namespace budget_tables {

// Widths of the budget keys as ORCAORCA and ORCAORES store them (filled with blanks).
using common::ItemWidth;
using common::RevisionWidth;
inline constexpr int ComponentWidth = 3;
inline constexpr int SubcentreWidth = 15;
inline constexpr int FamilyWidth = 10;

// The three parallel values of a cost, one per cost currency of the company.
using CurrencyValues = std::array<double, 3>;

// The key of one budget: every ORCAORCA row of a budget shares it.
struct BudgetKey {
    QString type;      // "M", "P", "U", "E" or "C"
    QString item;      // item code
    QString revision;  // item revision
    QString date;      // budget date YYYYMMDD

    // The key as the table stores it: item and revision filled with blanks (or cut)
    // to their widths.
    BudgetKey padded() const;
    bool operator==(const BudgetKey&) const = default;
};

// One ORCAORCA row: one cost component of a budget. The values are the total of
// the budgeted quantity, not unit values.
struct BudgetRow {
    BudgetKey key;
    QString component;   // "001" to "008"
    QString lastUpdate;  // YYYYMMDD of the last write
    double quantity = 0.0;
    CurrencyValues values{0.0, 0.0, 0.0};
    int nullValues = 0;         // bit n set: value n + 1 was NULL, read as 0
    bool quantityNull = false;  // the budgeted quantity was NULL, read as 0
};

// A budget value or a rate as the tables take it: DecText5x19 of its text rounded to
// five decimals as every figure is (common::PlainNumberText), so that a value below
// 0,0001 is written as the number it is, never through the exponent form (which
// DecText writes as zero).
QString BudgetValueText(double value);

// The statements every writer of the budgeted-cost tables uses. Keys are bound
// filled to their column widths; numbers are bound as the texts DecText3x14
// (quantity) and BudgetValueText (values) write. Each statement runs inside the
// transaction open on the database, or in one of its own when none is.
class BudgetTable {
  public:
    explicit BudgetTable(platform::Database& db) : db_(db) {}

    // The rows of one budget, or of one of its components when a component is
    // given, in component order.
    // `image`, when given, receives the image of the rows read (RecordImage).
    std::vector<BudgetRow> readBudget(const BudgetKey& key, const QString& component = {},
                                      QString* image = nullptr) const;
    // Every row of one budget as stored (RecordImage).
    QString image(const BudgetKey& key) const;

    // Inserts one component row; `today` (YYYYMMDD) is its date of last update.
    void insertRow(const BudgetKey& key, const QString& component, const QString& today,
                   double quantity, const CurrencyValues& values);
    // Updates quantity, date of last update and values of one component row.
    int updateRow(const BudgetKey& key, const QString& component, const QString& today,
                  double quantity, const CurrencyValues& values);
    // Updates quantity and date of last update of one component row, its values kept.
    int updateQuantity(const BudgetKey& key, const QString& component, const QString& today,
                       double quantity);
    // Deletes one component row.
    int deleteRow(const BudgetKey& key, const QString& component);
    // Deletes every row of a budget.
    int deleteBudget(const BudgetKey& key);

    // Clears (to "00000000") the references of the company's and unit's results
    // to exactly this budget.
    int resetResults(const BudgetKey& key, const QString& company, const QString& unit);
    // Clears the references of the company's and unit's results to budgets dated
    // on or before the cut-off (YYYYMMDD); returns how many it cleared (one cleared
    // before is left as it is and not counted).
    int resetResultsUpTo(const QString& cutOff, const QString& company, const QString& unit);

    // Reads a row set of ORCAORCA columns (SELECT *) into rows.
    static std::vector<BudgetRow> rowsOf(const platform::RowSet& rows);

  private:
    platform::Database& db_;
};

// The text naming the first of a row's quantity and values that is no value (NULL, a
// text, NaN), by column and row; none when every one is a number. A copy or a window
// that shows the row makes no figure from it.
std::optional<QString> NoValueOf(const BudgetRow& row);

// The server's date as the tables store it (YYYYMMDD).
QString TodayText();

using common::ShownDate;
// A date YYYYMMDD as a masked date box holds it: DDMMYYYY.
QString FieldDate(const QString& yyyymmdd);
using common::StoredDate;

}  // namespace budget_tables
