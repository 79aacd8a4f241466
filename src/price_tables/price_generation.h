#pragma once

#include <QString>
#include <vector>

#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/services/lookups.h"
#include "price_tables/price_valuation.h"

// The generation of a price table from the valued indices (menu 2.4) without widgets:
// the grid's shape and rows, one per item priced in one cost currency, and the
// printout. Its hidden columns carry each item's price and budget date to the creation
// of the price table.
namespace price_tables {

enum GenerationColumn {
    GenFamily = 0,
    GenItem,
    GenRevision,
    GenDescription,
    GenDate,
    GenQuantity,
    GenUnitCost,
    GenIncrement,
    GenPrice,
    GenPriceText,   // hidden: the price rounded to two decimals, no thousands separator
    GenBudgetDate,  // hidden: the budget date YYYYMMDD, the date of any conversion
    GenerationColumnCount
};

// The unit cost range of the items kept, in the chosen currency.
struct ValueRange {
    double from = 0.0;
    double to = 99999999999.99999;
};

common::ResultTable GenerationTable(const QString& currencyCode);

// Why the item of a generation's row has no price; empty when it has one.
QString LeftOutReason(const common::ResultRow& row);

// Whether the item has a row: its unit cost in the currency `chosen` lies in the range.
// An unknown cost lies in no range: its row stays, so that it is seen.
bool HasGenerationRow(const BudgetedItem& item, int chosen, const ValueRange& range);

// The rows of the items whose unit cost lies in the range, priced in the currency
// `chosen` (0 to 2). An item whose price cannot be worked out (BudgetedItem::unknown)
// keeps its row without cost, increment or price, the reason kept as the row's data
// (LeftOutReason), and is named in the table's left-out texts. False when the table was
// full.
bool FillGeneration(common::ResultTable& table, const PriceIndexItems& items,
                    const Currencies& currencies, int chosen, const ValueRange& range,
                    const CurrencyConverter& convert, const common::InactiveTest& inactive);

// What a generation's result was read with, kept with its rows: the printout's heading,
// and the table and currency of the prices the creation reads.
struct GenerationReportParams {
    QString currencyCode;  // the cost currency of the prices
    QString table;         // the price table, 5 characters
    bool releasedRevisionOnly = true;
    QString familyFrom, familyTo, itemFrom, itemTo, procedenceFrom, procedenceTo;
    QString dateFrom, dateTo;  // the fields' digits DDMMYYYY, empty when blank
    QString valueFrom, valueTo;
    QString typeText;
};

inline const QString GenerationMenuCaption =
    QStringLiteral("2.4-. Gera tabela de preços pelos Índices de preço valorizados");

common::GridReport GenerationReport(const GenerationReportParams& p,
                                    const common::ResultTable* table);

}  // namespace price_tables
