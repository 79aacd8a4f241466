#pragma once

#include <QString>
#include <QVariant>
#include <vector>

#include "budget_tables/percent_lookups.h"
#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "platform/database.h"

// The price-formation percentages by sales family (menu 3.1.3), without widgets: the
// statement, the rows of the grid and the printout.
namespace reports {

// The selection, codes padded to their widths.
struct PricePercentFilter {
    QString familyFrom, familyTo = QString(10, u'Z');
    QString tableFrom, tableTo = QString(5, u'Z');
    QString lineFrom = QStringLiteral("  "), lineTo = QStringLiteral("ZZ");
};

// Which columns show; they never filter rows.
struct PricePercentView {
    bool percentage = true;   // "Percentual"
    bool added = true;        // "Valor Adicional": the currency and the added value
    bool lastUpdate = false;  // "Cons. Data Ult. Atual.": the date and the user
};

// One price index line of a sales family and price table.
struct PricePercentLine {
    QString family, familyDescription, table, tableDescription;
    QString lineCode, line;      // the index line and its description
    QVariant percentage, added;  // as read: a shown one that is no value fails the fill
    QString currency;
    QString lastUpdate, user;  // YYYYMMDD, registration
};

// The lines of the company and unit in the ranges whose index line and price table
// are known, by family, price table and index line.
std::vector<PricePercentLine> ReadPricePercents(platform::Database& db, const QString& company,
                                                const QString& unit,
                                                const PricePercentFilter& filter,
                                                int limit = common::Unbounded);

enum PricePercentColumn {
    PercentFamily = 0,
    PercentTable,
    PercentLine,
    PercentValue,
    PercentCurrency,
    PercentAdded,
    PercentDescription,
    PercentLastUpdate,
    PercentUser,
    PricePercentColumnCount
};

common::ResultTable PricePercentTable(const PricePercentView& view);

// One row per line, the family, price table and their descriptions in bold on the
// first row of each family and price table, a blank row between them. False when the
// table was full.
bool FillPricePercents(common::ResultTable& table, const std::vector<PricePercentLine>& lines,
                       const PricePercentView& view);

// The parameters of the query that filled the grid, as the printout's heading shows
// them.
struct PricePercentReportParams {
    QString familyFrom, familyTo, tableFrom, tableTo, lineFrom, lineTo;
    PricePercentView view;
};

inline const QString PricePercentMenuCaption =
    QStringLiteral("3.1.3-. Percentuais para formar preço por Família de Vendas");

common::GridReport PricePercentReport(const PricePercentReportParams& p,
                                      const common::ResultTable* table);

using budget_tables::PercentFamilyLookup;
using budget_tables::PercentLineLookup;
using budget_tables::PercentTableLookup;

}  // namespace reports
