#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "budget_tables/budget_in_force.h"
#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "common/services/currency_converter.h"
#include "common/services/lookups.h"
#include "common/services/statement.h"
#include "platform/database.h"

// The budgeted unit cost against what the items were sold for, without widgets: the
// invoiced unit value of a day or the sales-order value of a contract date, per sales
// family, item and revision, each against the budget of one type in force on that
// day, in the company's first cost currency. Every statement binds its values.
namespace comparisons {

// What the sales side is: the invoices issued, or the values of the sales orders.
enum class SalesSource { Invoice, Order };

// The selection of the sales records. Codes padded to their widths; dates YYYYMMDD,
// empty for an open end; a customer bound is its type followed by its code.
struct SalesValueFilter {
    QString type = QStringLiteral("M");
    QString dateFrom, dateTo;
    QString customerFrom = QStringLiteral("C00000");
    QString customerTo = QStringLiteral("T99999");
    QString familyFrom, familyTo = QStringLiteral("ZZZZZZZZZZ");
    QString itemFrom, itemTo = QStringLiteral("ZZZZZZZZZZZZZZZZ");
};

// One record: a sales family, item and revision on one day with its value there (the
// invoiced unit value, or the sales-order total in the cost currency); no value when
// the day's invoiced quantities add up to 0.
struct SalesValueRecord {
    QString family, familyDescription, item, revision, description;
    QString date;  // YYYYMMDD
    std::optional<double> value;
    // The text naming a value or currency the value is made from that is no value (NULL,
    // a text, NaN; in a sum, one of the lines summed), by column and row; empty when it
    // has none. A record shown with one fails the fill (common::NoFigureRead).
    QString noValue;
};

// The invoices of the company and unit flagged K of type S in the ranges: per family,
// item, revision and issue date, the summed line values over the summed quantities.
// In family, item, revision and date order; at most `limit`.
std::vector<SalesValueRecord> ReadInvoiceValues(platform::Database& db, const QString& company,
                                                const QString& unit, const SalesValueFilter& f,
                                                int limit = common::Unbounded);
// Two records of the same family, item, revision and day.
bool SameSalesDay(const SalesValueRecord& a, const SalesValueRecord& b);

// A value in a source currency at a date, in a target currency.
using CurrencyConversion = common::CurrencyConverter;
// ConvertCurrency of the session, the factor of each pair and date read once.
inline CurrencyConversion SessionConversion() { return common::SessionCurrencyConverter(); }

// The values of the sales-order lines of the company and unit in the ranges, leaving
// out the statuses C and S: per family, item, revision and contract date, the ordered
// value less the discount plus the five further values, each currency's sum converted
// into `currency` at the contract date and the conversions added up. In family, item,
// revision and date order. At most `limit` sums of one currency are read: when they
// reach it, `*cut` is set and the last day, which may lack some of its currencies, is
// left out.
std::vector<SalesValueRecord> ReadOrderValues(platform::Database& db, const QString& company,
                                              const QString& unit, const SalesValueFilter& f,
                                              const QString& currency,
                                              const CurrencyConversion& convert,
                                              int limit = common::Unbounded, bool* cut = nullptr);

// The pick lists of the customer codes ("Selecione uma Empresa"): the parties with
// issued invoices of the company and unit, by code; those with sales orders, by name.
common::LookupRequest InvoiceCustomerLookup(const QString& company, const QString& unit);
common::LookupRequest OrderCustomerLookup(const QString& company, const QString& unit);

// The budgets of the filter's type for its item range up to its end date.
budget_tables::BudgetHistory ReadSalesBudgets(platform::Database& db, const SalesValueFilter& f);

// The grid's ten columns (family, item, revision, budget date, the sales date, then
// under the currency's code the budgeted cost, the sales value and the margin, the
// margin in percent, the description) with the captions of the source.
enum SalesValueColumn {
    SvFamily = 0,
    SvItem,
    SvRevision,
    SvBudgetDate,
    SvSalesDate,
    SvBudget,
    SvValue,
    SvMargin,
    SvPercent,
    SvDescription,
    SalesValueColumnCount
};
common::ResultTable SalesValueTable(SalesSource source, const QString& currency);

// The rows: a family row per family, one row per record whose item has a budget of the
// type in force on its day (the others are left out), a blank row between items. The
// budget is the sum over its components of currency 1's value over the quantity. False
// when the table was full.
bool FillSalesValues(common::ResultTable& table, const std::vector<SalesValueRecord>& records,
                     const budget_tables::BudgetHistory& budgets,
                     const common::InactiveTest& inactive);

inline const QString InvoiceValueMenuCaption =
    QStringLiteral("3.3.5-. Compara Custos Orçados x Valor Faturado");
inline const QString OrderValueMenuCaption =
    QStringLiteral("3.3.6-. Compara Custos Orçados x Valor PV");

// What the query that filled the grid ran with, as the printout's heading shows it.
struct SalesValueReportParams {
    SalesSource source = SalesSource::Invoice;
    QString familyFrom, familyTo, itemFrom, itemTo;
    QString customerTypeFrom, customerCodeFrom, customerTypeTo, customerCodeTo;
    QString dateFrom, dateTo;  // the fields' digits DDMMYYYY, empty when blank
    QString typeText;          // the type list's text
    QString currency;          // the cost currency as stored
};

// The printout over the result `table`.
common::GridReport SalesValueReport(const SalesValueReportParams& p,
                                    const common::ResultTable* table);

}  // namespace comparisons
