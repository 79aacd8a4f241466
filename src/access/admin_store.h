#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "common/kit/print_layout.h"
#include "common/kit/report_model.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "common/services/record_writes.h"
#include "common/services/statement.h"
#include "platform/database.h"

namespace platform {
class Database;
}

// The administration inquiries and the print parameters without widgets: the
// authorisations of every company by user and company, the search of the function
// catalogue, the connection registry and the one row of the printing files' folder.
// Every value is bound.
namespace access_control {

inline constexpr int AuthorisationInquiryFunction = 114;
inline constexpr int ConnectionInquiryFunction = 115;
inline constexpr int PrintParamsFunction = 12;

// ----- Authorisations by user and company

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

// ----- Function search

struct FunctionSearch {
    QString text;          // as typed
    bool allMenus = true;  // "Mostar os menus independente da pesquisa"
};

// The LIKE pattern of a typed description: anywhere in the description when it holds
// neither "%" nor "_", otherwise as typed with those as wildcards; a backslash is
// always itself (the statements say ESCAPE '\').
QString DescriptionPattern(const QString& typed);

// Whether any catalogue row (any of the user's authorised ones when `restricted`)
// matches.
bool FunctionsExist(platform::Database& db, const FunctionSearch& search, bool restricted,
                    const QString& company, const QString& user);

struct FoundFunction {
    QString code, description, module, name;  // right-trimmed
    bool heading() const { return description.contains(u'&'); }
};

// The matching entries in code order; with `allMenus` the headings above a matching
// option too. A restricted user finds only his authorised rows. At most `limit`.
std::vector<FoundFunction> SearchFunctions(platform::Database& db, const FunctionSearch& search,
                                           bool restricted, const QString& company,
                                           const QString& user, int limit = common::Unbounded);

enum FunctionSearchColumn {
    FoundDescription = 0,
    FoundModule,
    FoundCode,
    FoundName,
    FoundColumnCount
};

common::ResultTable FunctionSearchTable();
// One row per entry: indented by one "-" per code character, a heading underlined
// and without its "&".
common::ReportModel<FoundFunction> FunctionSearchReport();

inline const QString FunctionSearchMenuCaption = QStringLiteral("Consulta Funções");
common::GridReport FunctionSearchPrint(const FunctionSearch& search,
                                       const common::ResultTable* table);

common::LookupRequest CatalogueDescriptionsLookup();

// ----- Connections

struct ConnectionRange {
    QString userFrom, userTo = QString(15, u'Z');
    QString applicationFrom, applicationTo = QString(15, u'Z');
};

bool ConnectionsExist(platform::Database& db, const ConnectionRange& range);

struct Connection {
    QString registration, name, application, address;
    QDateTime at;
};

// The registry rows in the ranges whose user the suite knows, by registration and the
// newest activation first. At most `limit`.
std::vector<Connection> ReadConnections(platform::Database& db, const ConnectionRange& range,
                                        int limit = common::Unbounded);

enum ConnectionColumn {
    ConnUser = 0,
    ConnName,
    ConnApplication,
    ConnAddress,
    ConnDate,
    ConnColumnCount
};

common::ResultTable ConnectionTable();
// The registration and name on the first row of each registration.
common::ReportModel<Connection> ConnectionsReport();

struct ConnectionCounts {
    int users = 0;
    int connections = 0;
};
// The users and connections of what fitted in the table.
ConnectionCounts CountConnections(const std::vector<Connection>& list, int rowsShown);

inline const QString ConnectionMenuCaption = QStringLiteral("1.1.5-. Consulta conexões ativas");
common::GridReport ConnectionReport(const ConnectionRange& range, const common::ResultTable* table);

common::LookupRequest ConnectedUsersLookup();
common::LookupRequest ApplicationsInUseLookup();

// A count as "#,###,##0" (and "#,###" for a positive one) in the regional form.
QString CountText(int n);

// ----- The printing files' folder (PARAMQVIMP)

inline constexpr int PrintFolderWidth = 80;

// The folder with single backslashes and its trailing blanks; none when the table is
// empty.
std::optional<QString> ReadPrintFolder(platform::Database& db);
// The folder as the table's one row (doubled backslashes on SYBASEANY, padded or cut
// to 80), whatever the table held: one transaction. Included, only into an empty table.
common::WriteResult StorePrintFolder(platform::Database& db, const QString& folder,
                                     common::OnlyRowWrite how = common::OnlyRowWrite::Replace);
common::WriteResult DeletePrintFolder(platform::Database& db);
// The folder's row as stored (RecordImage).
QString PrintFolderImage(platform::Database& db);

}  // namespace access_control
