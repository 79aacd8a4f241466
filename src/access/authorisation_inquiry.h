#pragma once

#include <QDate>
#include <QString>
#include <vector>

#include "common/kit/print_layout.h"
#include "common/kit/report_model.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "common/services/statement.h"

namespace platform {
class Database;
}

// The inquiry of the authorisations of every company by user and company (menu 1.1.4)
// without widgets: its read, result table, printout and pick lists. Every value is
// bound.
namespace access_control {

inline constexpr int AuthorisationInquiryFunction = 114;

// The ranges as the fields hold them once padded (2, 15 and 8 characters).
struct AuthorisationRange {
    QString companyFrom = QStringLiteral("00"), companyTo = QStringLiteral("99");
    QString userFrom, userTo = QString(15, u'Z');
    QString functionFrom, functionTo = QString(8, u'Z');
};

// Whether any authorisation lies in the ranges.
bool AuthorisationsExist(platform::Database& db, const AuthorisationRange& range);

struct AuthorisationLine {
    QString registration, userName;
    QString company, companyName;
    QString function;             // trimmed
    QString description, module;  // blank for a code the catalogue lacks
    QString observation;
    QDate updated;
    QString updatedBy;
};

// The authorisations in the ranges by registration, company and function code, the
// codes missing from the catalogue among them; those of users missing from the
// suite's users or of companies missing from the companies are left out. A company
// of several units counts once. At most `limit` lines (common::FillLimit).
std::vector<AuthorisationLine> ReadAuthorisations(platform::Database& db,
                                                  const AuthorisationRange& range,
                                                  int limit = common::Unbounded);

enum AuthorisationColumn {
    AuthUserCompany = 0,
    AuthFunction,
    AuthDescription,
    AuthModule,
    AuthObservation,
    AuthDate,
    AuthUpdatedBy,
    AuthColumnCount
};

// A user heading, a company heading, the company's functions (a description that
// names a menu heading without its "&" and underlined), "Nº de Funções: " with their
// number, a blank row before the next user.
common::ReportModel<AuthorisationLine> AuthorisationsReport();
common::ResultTable AuthorisationTable();

inline const QString AuthorisationMenuCaption =
    QStringLiteral("1.1.4-. Consulta Permissões a Funções");
common::GridReport AuthorisationReport(const AuthorisationRange& range,
                                       const common::ResultTable* table);

// The pick lists of the fields.
common::LookupRequest EnterableCompaniesLookup();
common::LookupRequest UsersWithAccessLookup();
common::LookupRequest FunctionsInUseLookup();

// A count as "#,###,##0" (and "#,###" for a positive one) in the regional form.
QString CountText(int n);

}  // namespace access_control
