#pragma once

#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <vector>

#include "common/kit/print_layout.h"
#include "common/kit/report_model.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "common/services/statement.h"
#include "platform/database.h"

// The budgeted cost rates by sub-centre (menu 3.1.2), without widgets: the statement,
// the rows of the grid and the printout.
namespace reports {

// The selection: codes padded to their widths, dates YYYYMMDD or empty for an open
// end. The start of validity and the end of validity are bounded apart.
struct RateFilter {
    QString subcentreFrom, subcentreTo = QString(15, u'Z');
    QString startFrom, startTo;  // ATAXA_DATA_INICIO
    QString endFrom, endTo;      // ATAXA_DATA_FINAL
    QString componentFrom = QStringLiteral("   "), componentTo = QStringLiteral("ZZZ");
};

struct RateView {
    std::array<bool, 3> currencies{true, true, true};
    bool lastUpdate = false;  // "Cons. Data Ult. Atual."
};

// One rate of a sub-centre, validity period and cost component.
struct RateLine {
    QString subcentre, description;
    QString start, end;  // YYYYMMDD
    QString componentCode, component;
    std::array<QVariant, 3> values;  // as read: a shown one that is no value fails the fill
    QString lastUpdate;              // YYYYMMDD
};

// The rates of the company and unit in the ranges, by sub-centre, start of validity and
// component; at most `limit` (each is a grid row).
std::vector<RateLine> ReadRates(platform::Database& db, const QString& company, const QString& unit,
                                const RateFilter& filter, int limit = common::Unbounded);

enum RateColumn {
    RateSubcentre = 0,
    RateStart,
    RateEnd,
    RateComponent,
    RateValue1,
    RateValue2,
    RateValue3,
    RateDescription,
    RateLastUpdate,
    RateColumnCount
};

// The report of the rates: the columns as the grid shows them and as they print, the
// groups (a sub-centre's code and description on its first line, in red when
// `inactive` says so, a blank line between sub-centres; a period's dates on its first
// line) and the printed lines.
common::ReportModel<RateLine> RatesReport(const std::array<QString, 3>& currencies,
                                          const RateView& view,
                                          const std::function<bool(const QString&)>& inactive);

common::ResultTable RateTable(const std::array<QString, 3>& currencies, const RateView& view);

// One row per rate: the sub-centre (in red when `inactive` says so) on the first row
// of its block, the period on the first row of each period, a blank row between
// sub-centres. False when the table was full.
bool FillRates(common::ResultTable& table, const std::vector<RateLine>& lines, const RateView& view,
               const std::function<bool(const QString&)>& inactive);

// The parameters of the query that filled the grid, as the printout's heading shows
// them; dates as the fields' digits DDMMYYYY, empty when blank.
struct RateReportParams {
    QString subcentreFrom, subcentreTo, componentFrom, componentTo;
    QString startFrom, startTo, endFrom, endTo;
    RateView view;
};

inline const QString RateMenuCaption =
    QStringLiteral("3.1.2-. Taxas de Custo Orçado por Subcentro");

common::GridReport RateReport(const RateReportParams& p, const std::array<QString, 3>& currencies,
                              const common::ResultTable* table);

// The pick lists of the window: the company's sub-centres that have rates in the
// unit, and the cost components that have rates in the company and unit.
common::LookupRequest RatedSubcentreLookup(const QString& company, const QString& unit);
common::LookupRequest RatedComponentLookup(const QString& company, const QString& unit);

}  // namespace reports
