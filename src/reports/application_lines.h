#pragma once

#include <QString>
#include <vector>

#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "common/services/lookups.h"
#include "platform/database.h"

// The application budgets by application and customer (menu 3.2.2), without widgets:
// the budget lines of the applications grouped by their party, and the printout.
namespace reports {

// The selection: codes padded to their widths (party codes with zeros on the left),
// dates YYYYMMDD or empty for an open end.
struct ApplicationLinesFilter {
    QString applicationFrom, applicationTo = QString(15, u'Z');
    QString partyTypeFrom = QStringLiteral("C"), partyTypeTo = QStringLiteral("T");
    QString partyCodeFrom = QStringLiteral("00000"), partyCodeTo = QStringLiteral("99999");
    QString itemFrom, itemTo = QString(16, u'Z');
    QString dateFrom, dateTo;
};

struct ApplicationLine {
    QString partyType, partyCode, application, applicationDescription;
    QString item, revision, description, type, budgetDate, lastUpdate;
    double quantity = 0.0;
};

// By party, application, budget date, product and revision; at most `limit` (each is
// a grid row).
std::vector<ApplicationLine> ReadApplicationLines(platform::Database& db, const QString& company,
                                                  const QString& unit,
                                                  const ApplicationLinesFilter& filter,
                                                  int limit = common::Unbounded);

enum ApplicationLinesColumn {
    LineParty = 0,
    LineApplication,
    LineItem,
    LineRevision,
    LineType,
    LineDate,
    LineQuantity,
    LineDescription,
    LineLastUpdate,
    ApplicationLinesColumnCount
};

common::ResultTable ApplicationLinesTable();

// A party row (named by `partyName`), an application row, its lines, a blank row
// between applications. False when the table was full.
bool FillApplicationLines(
    common::ResultTable& table, const std::vector<ApplicationLine>& lines,
    const std::function<QString(const QString& type, const QString& code)>& partyName,
    const common::InactiveTest& inactive);

struct ApplicationLinesReportParams {
    ApplicationLinesFilter filter;
    QString dateFrom, dateTo;  // the fields' digits DDMMYYYY, empty when blank
};

inline const QString ApplicationLinesMenuCaption =
    QStringLiteral("3.2.2-. Orçamento por Aplicação");

common::GridReport ApplicationLinesReport(const ApplicationLinesReportParams& p,
                                          const common::ResultTable* table);

}  // namespace reports
