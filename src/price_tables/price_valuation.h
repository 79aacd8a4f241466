#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "budget_tables/budget_table.h"
#include "common/services/currency_converter.h"
#include "platform/database.h"

namespace platform {
class Database;
}

// The price build-up on budgeted cost, without widgets: the index lines of a sales
// family in a price table turn an item's unit budgeted cost into its sales price.
// Every reader of a price (the valued indices, the generation of price tables) values
// through PriceIndexValuation and reads through ReadPriceIndexItems (price_indices.h).
namespace price_tables {

using budget_tables::CurrencyValues;
using Currencies = std::array<QString, 3>;

// One price-formation index line of a family in a price table.
struct IndexLine {
    QString code;             // LINHA, 2 characters
    QString description;      // ADPCO_DESCRICAO
    QString currency;         // MOEDA: the currency of the fixed amount
    double percentage = 0.0;  // NaN when NULL, as no figure is made from it
    double addedValue = 0.0;  // the same
    // Which of PERCPRECO, VALADICIONAL and MOEDA were NULL.
    bool percentageNull = false, addedValueNull = false, currencyNull = false;
};

// A value in one currency expressed in another at a date (YYYYMMDD): target, source,
// value, date.
using CurrencyConverter = common::CurrencyConverter;

// common::ConvertCurrency, each pair of currencies and date read once per converter.
inline CurrencyConverter SessionConverter() { return common::SessionCurrencyConverter(); }

// One index line valued: its increment and the running price after it, per currency.
struct LineValue {
    CurrencyValues increment{0.0, 0.0, 0.0};
    CurrencyValues runningPrice{0.0, 0.0, 0.0};
};

struct PriceValuation {
    CurrencyValues unitCost{0.0, 0.0, 0.0};
    std::vector<LineValue> lines;              // in the order of the lines given
    CurrencyValues increments{0.0, 0.0, 0.0};  // their sum
    CurrencyValues price{0.0, 0.0, 0.0};       // unit cost plus increments
};

// The price build-up rule. For each line in order: a percentage other than 0 adds that
// share of the unit cost (never of the running price, so lines do not compound, and a
// fixed amount on the same line is ignored); otherwise the line adds its fixed amount,
// converted from the line's currency into the cost currency at the budget date. Only
// the currencies `wanted` are valued (the others stay 0). No rounding on the way.
PriceValuation PriceIndexValuation(const CurrencyValues& unitCost,
                                   const std::vector<IndexLine>& lines,
                                   const Currencies& currencies, const QString& budgetDate,
                                   const CurrencyConverter& convert,
                                   const std::array<bool, 3>& wanted = {true, true, true});

// A price to the cent as the price list stores it (the generation hands the creation
// the price written with two decimals): its decimal text rounded half away from zero
// (common::RoundedNumber), so 1,30 plus 5 % (1,365) gives 1,37.
double ToStoredCents(double price);

// A valuation in one currency as the generation shows and stores it: the unit cost and
// the price to the cent as the price list stores a price (the generation shows the price
// it stores), and the increments as the valued indices show an item's, their sum as
// worked out, rounded only as it is shown (a cost of 1,004 at 50 % adds 0,502, shown
// 0,50, though the price stored, 1,51, less the cost shown, 1,00, is 0,51).
struct ShownValuation {
    double unitCost = 0.0;
    double increments = 0.0;
    double price = 0.0;
};
ShownValuation ShownValuationOf(const PriceValuation& v, int currency);

// What the valued indices and the generation read: families, price table, index lines
// and items (codes padded to their widths), the budget type and an optional period of
// budget dates (YYYYMMDD, empty for an open end).
struct PriceIndexFilter {
    QString familyFrom, familyTo = QString(10, u'Z');
    QString table;
    QString lineFrom = QStringLiteral("  "), lineTo = QStringLiteral("ZZ");
    QString itemFrom, itemTo = QString(16, u'Z');
    QString dateFrom, dateTo;
    QString type = QStringLiteral("M");
    // The generation: only items of the company and unit whose procedência lies in the
    // range, and, when `releasedRevisionOnly`, only the budgets of the item's released
    // revision.
    bool companyItems = false;
    QString procedenceFrom = QStringLiteral(" "), procedenceTo = QStringLiteral("Z");
    bool releasedRevisionOnly = false;
};

// One item and revision with its budget in force: the latest budget date of the type
// up to the period's end, which must not lie before the period's start.
struct BudgetedItem {
    QString family;
    QString familyDescription;
    QString familyShortName;  // AFAVE_ABREVIADA
    QString item;
    QString revision;
    QString description;
    QString date;  // YYYYMMDD
    double quantity = 0.0;
    CurrencyValues unitCost{0.0, 0.0, 0.0};
    // Why its price in each currency cannot be worked out: a value of its budget or of
    // its family's index lines that is no number, or a NULL budget value (an unknown
    // cost, never priced as 0), named by column and row; empty when it can.
    std::array<QString, 3> unknown;
};

struct PriceIndexItems {
    // Per family, its index lines in the table and range, in line order.
    QHash<QString, std::vector<IndexLine>> lines;
    // In family, item and revision order; only families with index lines.
    std::vector<BudgetedItem> items;
};

// Whether the price table exists for the company and unit; with `withIndexLines`, only
// one that has price-formation index lines. Its description when it does.
std::optional<QString> PriceTableDescription(platform::Database& db, const QString& company,
                                             const QString& unit, const QString& table,
                                             bool withIndexLines);

// The price-table checks of the valued indices and of the generation.
inline const QString PriceTableBlankMessage =
    QStringLiteral("Tabela de preços inválida, não pode ser brancos");
inline const QString PriceTableWithoutLinesMessage = QStringLiteral(
    "Tabela de preços não cadastrada ou não possui índices de preço associados. Verifique e "
    "corrija");

}  // namespace price_tables
