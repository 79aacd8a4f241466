#pragma once

#include <QString>
#include <array>
#include <functional>

#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "common/services/lookups.h"
#include "price_tables/price_valuation.h"

// The valued price indices (menu 3.4) without widgets: the grid's shape, its rows (one
// per index line of each item, the item's closing "Preço Final" and a blank row) and
// the printout.
namespace price_tables {

enum PriceIndexColumn {
    IndexFamily = 0,
    IndexItem,
    IndexRevision,
    IndexDescription,
    IndexCurrency,
    IndexLineName,
    IndexPercentage,
    IndexAddedValue,
    IndexDate,
    IndexQuantity,
    IndexUnitCost1,  // then increment and price; the same for currencies 2 and 3
    IndexIncrement1,
    IndexPrice1,
    PriceIndexColumnCount = IndexUnitCost1 + 9
};

inline const QString FinalPriceText = QStringLiteral("Preço Final");

// The items of the selection with their budgets in force, read through the one
// budget reader of the budget tables. A grid's read stops once `limit` items that `keep`
// accepts (every one without it) are read: the items come in pages of `limit` family
// items, each page's budgets read with it, so the items kept are those a whole read
// gives first. The generation of price tables reads its items through it too.
PriceIndexItems ReadPriceIndexItems(platform::Database& db, const QString& company,
                                    const QString& unit, const PriceIndexFilter& filter,
                                    int limit = common::Unbounded,
                                    const std::function<bool(const BudgetedItem&)>& keep = {});

// The grid's shape: an unticked currency's three columns have empty captions and stay
// hidden.
common::ResultTable PriceIndexTable(const Currencies& currencies,
                                    const std::array<bool, 3>& ticked);

// The items a fill of `table` reads at most: each is three rows at least (an index
// line, its "Preço Final" and the blank row after it), the items the grid has room for
// and one more.
int PriceIndexItemLimit(const common::ResultTable& table);

// The rows of the items, each valued in the ticked currencies. A currency in which an
// item's price cannot be worked out (BudgetedItem::unknown) shows no values for it, and
// the item is named in the table's left-out texts. False when the table was full.
bool FillPriceIndices(common::ResultTable& table, const PriceIndexItems& items,
                      const Currencies& currencies, const std::array<bool, 3>& ticked,
                      const CurrencyConverter& convert, const common::InactiveTest& inactive);

// What the query that filled the grid ran with, as the printout's heading shows it.
struct PriceIndexReportParams {
    QString familyFrom, familyTo, table, lineFrom, lineTo, itemFrom, itemTo;
    QString dateFrom, dateTo;  // the fields' digits DDMMYYYY, empty when blank
    QString typeText;
    std::array<bool, 3> ticked{true, true, true};
};

inline const QString PriceIndexMenuCaption = QStringLiteral("3.4-. Índices de preço valorizados");

// The printout over the result `table`: a family line, an item's lines, its index
// lines and its "Preço Final", each value line once for every ticked currency.
common::GridReport PriceIndexReport(const PriceIndexReportParams& p, const Currencies& currencies,
                                    const common::ResultTable* table);

}  // namespace price_tables
