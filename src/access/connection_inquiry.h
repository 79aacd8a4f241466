#pragma once

#include <QDateTime>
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

// The inquiry of the connection registry (menu 1.1.5) without widgets: its read,
// result table, printout and pick lists. Every value is bound.
namespace access_control {

inline constexpr int ConnectionInquiryFunction = 115;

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

}  // namespace access_control
