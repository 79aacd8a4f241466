#pragma once

#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "common/services/lookups.h"
#include "comparisons/comparison_rows.h"
#include "platform/database.h"

// Budgeted cost against the price of a price table, without widgets: the statement,
// the grid's shape and rows, and the printout.
namespace comparisons {

// The selection: codes padded to their widths, dates YYYYMMDD or empty for an open
// end (bounds on the price's validity period), one budget type.
struct PriceComparisonFilter {
    QString table;  // 5 characters
    QString validFrom, validTo;
    bool salesFamily = true;
    QString familyFrom, familyTo = QString(10, u'Z');
    QString itemFrom, itemTo = QString(16, u'Z');
    QString type = QStringLiteral("M");
    bool latestValidity = true;  // "Ult. Vigência no período informado"
    bool latestDate = true;      // "Ult. Data no período informado"
};

// One budget date of an item's released revision held against one price whose
// validity period holds it: two periods of an item are two records.
struct PriceRecord {
    QString family, familyDescription, item, revision, description;
    QString date;  // of the budget, YYYYMMDD
    QString currency;
    double price = 0.0;
    QString validFrom, validTo;
    CurrencyValues budget{};  // the unit budget in the three cost currencies
    // The text naming the price or its currency when no value (NULL, a text, NaN), by
    // column and row; and, per currency, a value or quantity of the budget that is none.
    // A record shown with one fails the fill, naming it (common::NoFigureRead).
    QString noPrice;
    std::array<QString, 3> noBudget;
};

// The records in the order family, item, revision, budget date, validity period. At
// most `limit` prices are read: when they reach it, `*cut` is set and the last item's
// records, which the cut may have split, are left out.
std::vector<PriceRecord> ReadPriceComparison(platform::Database& db, const QString& company,
                                             const QString& unit, const PriceComparisonFilter& f,
                                             int limit = common::Unbounded, bool* cut = nullptr);

// The grid's columns.
enum PriceColumn {
    PrcFamily = 0,
    PrcItem,
    PrcRevision,
    PrcDate,
    PrcCurrency,  // the price's own currency and value: printed, not shown
    PrcPrice,
    PrcFirstValue,  // price in currency 1, budget, margin, percentage; then 2 and 3
    PrcDescription = PrcFirstValue + 4 * 3,
    PriceColumnCount
};
constexpr int PriceBlock(int currency) { return PrcFirstValue + 4 * currency; }

common::ResultTable PriceComparisonTable(const std::array<QString, 3>& currencies,
                                         const std::array<bool, 3>& shown);

// The price converted from its currency into a cost currency at the budget date:
// target, source, value, date.
using PriceConverter =
    std::function<double(const QString&, const QString&, double, const QString&)>;

// The rows: a family row per family, one row per record (the item's code, revision
// and description on its first), a blank row between items. The price is converted
// into every cost currency, shown or not. False when the table was full.
bool FillPriceComparison(common::ResultTable& table, const std::vector<PriceRecord>& records,
                         const std::array<QString, 3>& currencies, const std::array<bool, 3>& shown,
                         const PriceConverter& convert, const common::InactiveTest& inactive);

// Margin x 100 / budget; 0 when the budget is 0 or less.
double PriceMarginPercent(double margin, double budget);

inline const QString PriceMenuCaption =
    QStringLiteral("3.3.2-. Compara Custos Orçados x Preço do Item");

// What the query that filled the grid ran with, as the heading prints it.
struct PriceReportParams {
    QString table;
    bool salesFamily = true;
    QString familyFrom, familyTo, itemFrom, itemTo;
    QString dateFrom, dateTo;  // the fields' digits DDMMYYYY, empty when blank
    QString typeText;
    std::array<bool, 3> currencies{true, true, true};
};

common::GridReport PriceComparisonReport(const PriceReportParams& p,
                                         const std::array<QString, 3>& currencies,
                                         const common::ResultTable& table);

}  // namespace comparisons
