/*
 * Reads the registry of active connections and shapes it for the screen and for paper. The ranges
 * become bound values, the rows read become Connection records, and one report model turns these
 * into grid rows and printed lines, so both show the same cells. The read's order by registration
 * carries through the whole: the grouping of rows and the count of users both depend on equal
 * registrations standing together.
 */
#include "access/connection_inquiry.h"

#include <QHash>

#include "access/access_store.h"
#include "access/pick_lists_p.h"
#include "common/kit/report_cells.h"
#include "common/services/bounded_read.h"
#include "common/services/session.h"
#include "common/services/statement_parts.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/grid.h"

namespace access_control {

namespace {

using common::padTo;
using common::ResultRow;
using namespace platform::align;

// The two digits of `s` at `at`; -1 when they are not digits.
int twoDigits(const QString& s, qsizetype at) {
    // Both characters must lie inside the text: in a ten-character date, position 8 is read with
    // 9, while position 9 alone gives -1.
    if (at + 1 >= s.size() || !s[at].isDigit() || !s[at + 1].isDigit()) return -1;
    return s[at].digitValue() * 10 + s[at + 1].digitValue();
}

// A moment as the registry holds it, "yyyy-MM-dd[ HH:mm[:ss[.zzz]]]" ("T" may part date
// and time): the workstation's clock when it was written, taken as it reads, without a
// time zone (Qt::UTC), so that no zone's rule moves it and none is looked up for each
// of many rows.
QDateTime momentOf(const QString& text) {
    const QString s = text.trimmed();
    // The length is tested first because the positions after it are read without a further check.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-') return {};
    const int century = twoDigits(s, 0), year = twoDigits(s, 2);
    // A failed half must not enter the sum: "20x4" would give 20 * 100 - 1 = 1999, a plausible
    // year. Year 0 is passed instead, which QDate holds invalid.
    const QDate date(century < 0 || year < 0 ? 0 : century * 100 + year, twoDigits(s, 5),
                     twoDigits(s, 8));
    // A date without a time counts as midnight.
    QTime time(0, 0);
    if (s.size() > 10) {
        // Anything beyond the date must reach the minutes: "2024-03-05 14" gives no moment at all,
        // rather than a guessed one.
        if (s.size() < 16 || (s[10] != u' ' && s[10] != u'T') || s[13] != u':') return {};
        // Missing seconds count as 0 and a fraction is dropped, but seconds that are not digits
        // give -1 and so an invalid time.
        const int seconds = s.size() >= 19 && s[16] == u':' ? twoDigits(s, 17) : 0;
        time = QTime(twoDigits(s, 11), twoDigits(s, 14), seconds);
    }
    // A -1 for month, day, hour or minute is caught here, since QDate and QTime turn invalid on
    // it.
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time, Qt::UTC);
}

// The prefix is empty or a table name with its dot, and replaces every %1. The four question marks
// take the values of connectionValues in that order.
QString connectionRanges(const QString& prefix) {
    return QStringLiteral(
               " WHERE %1CODIGOMATRICULA >= ? AND %1CODIGOMATRICULA <= ? "
               " AND %1APLICACAO >= ? AND %1APLICACAO <= ? ")
        .arg(prefix);
}

// The bounds are padded to a fixed width before they are compared; the application's use the same
// width as the user's.
QVariantList connectionValues(const ConnectionRange& r) {
    return {padTo(r.userFrom, UserWidth), padTo(r.userTo, UserWidth),
            padTo(r.applicationFrom, UserWidth), padTo(r.applicationTo, UserWidth)};
}

}  // namespace

// ----- Connections

bool ConnectionsExist(platform::Database& db, const ConnectionRange& range) {
    // The first connection found answers.
    const platform::RowSet rows = common::ReadBounded(
        db,
        QStringLiteral("SELECT CODIGOMATRICULA AS EMPRESA FROM INFOCONEX") +
            connectionRanges(QString()) + QStringLiteral(" AND CODIGOMATRICULA IS NOT NULL"),
        connectionValues(range), 1);
    // This asks INFOCONEX alone, without the join to GRLAMATR that ReadConnections makes, so a
    // true answer does not promise a listed row.
    return !rows.isEmpty();
}

std::vector<Connection> ReadConnections(platform::Database& db, const ConnectionRange& range,
                                        int limit) {
    std::vector<Connection> out;
    // The server's moment as its text: a driver that makes a time of the workstation's
    // zone of it loses one that zone skips. Its order is the moment's. (Read on the
    // session's own connection: a registry of a row a user is not worth a second one.)
    const QString moment = db.isPostgres() ? QStringLiteral(
                                                 "TO_CHAR(INFOCONEX.DATAATUAL, "
                                                 "'YYYY-MM-DD HH24:MI:SS')")
                                           : QStringLiteral("INFOCONEX.DATAATUAL");
    // The order is by position: 1 is the registration and 5 the moment, newest first. A column
    // added or moved in the list shifts both these numbers and the r[] indexes below.
    common::ReadBounded(
        db,
        QStringLiteral("SELECT INFOCONEX.CODIGOMATRICULA AS MATRICULA, "
                       "GRLAMATR.AMATR_NOME AS NOMEMATR, INFOCONEX.APLICACAO AS APLICATIVO, "
                       "INFOCONEX.CONEXAO AS CONEXAO, ") +
            moment + QStringLiteral(" AS DATAATUAL FROM INFOCONEX, GRLAMATR ") +
            connectionRanges(QStringLiteral("INFOCONEX.")) +
            QStringLiteral("  AND  INFOCONEX.CODIGOMATRICULA = GRLAMATR.AMATR_MATRICULA "
                           " ORDER BY 1, 5 DESC "),
        connectionValues(range), limit, [&](const QVariantList& r) {
            out.push_back({common::text(r[0]), common::text(r[1]), common::text(r[2]),
                           common::text(r[3]), momentOf(common::text(r[4]))});
        });
    return out;
}

common::ReportModel<Connection> ConnectionsReport() {
    common::ReportModel<Connection> report;
    // The columns stand in the order of ConnectionColumn, whose values index the cells filled
    // below.
    report.columns = {
        // "Matrícula" over the user's code and name.
        {{.caption = QStringLiteral("Matrícula"), .alignment = LeftCenter, .captionSpan = 2}},
        {{QString(), LeftCenter, common::FitWidth, true}, common::CutTo(80)},
        {{QStringLiteral("Aplicativo"), LeftCenter}},
        {{QStringLiteral("IP de Conexão"), LeftCenter}},
        {{QStringLiteral("Data"), CenterCenter}},
    };
    // The detail fills code and name in each row; the group claims these two cells so that they
    // show where the registration changes. This needs a list sorted by registration.
    common::ReportGroup<Connection> user;
    user.key = [](const Connection& c) { return c.registration; };
    user.ownCells = {ConnUser, ConnName};
    report.groups = {user};
    report.detail = [](const Connection& c) {
        ResultRow row{common::EmptyCells(ConnColumnCount)};
        row.cells[ConnUser] = c.registration;
        row.cells[ConnName] = c.name;
        row.cells[ConnApplication] = c.application;
        row.cells[ConnAddress] = c.address;
        // A moment that could not be read leaves the cell empty, and the connection is still
        // listed.
        row.cells[ConnDate] =
            c.at.isValid() ? c.at.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
        return row;
    };
    // These print positions are repeated for the captions in ConnectionReport; change the two
    // together.
    report.detailLine = {
        {ConnUser, 1}, {ConnName, 17}, {ConnApplication, 98}, {ConnAddress, 114}, {ConnDate, 130}};
    return report;
}

common::ResultTable ConnectionTable() {
    common::ResultTable table(ConnectionsReport().shownColumns());
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, ConnUser);
    return table;
}

// Counts a user at each change of registration, so the list must be sorted by it. For rows A, A,
// B, two rows shown give 1 user and 2 connections, three give 2 and 3.
ConnectionCounts CountConnections(const std::vector<Connection>& list, int rowsShown) {
    ConnectionCounts counts;
    QString last;
    for (int i = 0; i < rowsShown && i < static_cast<int>(list.size()); ++i) {
        // The first row counts by its position, since an empty registration would equal the
        // initial value of last.
        if (i == 0 || list[i].registration != last) ++counts.users;
        last = list[i].registration;
        ++counts.connections;
    }
    return counts;
}

common::GridReport ConnectionReport(const ConnectionRange& range,
                                    const common::ResultTable* table) {
    common::GridReport report = common::GridReportOf(
        ConnectionMenuCaption, QStringLiteral("RELAÇÃO DE CONEXÕES ATIVAS POR MATRÍCULA"), 9);
    QString captions(common::ReportColumns, u' ');
    for (const auto& [at, caption] :
         {std::pair{1, "MATRÍCULA"}, std::pair{17, "NOME"}, std::pair{98, "APLICATIVO"},
          std::pair{114, "IP DA CONEXÃO"}, std::pair{130, "DATA ATUAL."}}) {
        // Converted before it is measured: the accented letters take two bytes each in UTF-8, and
        // replace must cover characters. The positions count from 1, hence at - 1.
        const QString c = QString::fromUtf8(caption);
        captions.replace(at - 1, c.size(), c);
    }
    report.headingLines = {
        {},
        {{1, QStringLiteral("MATRÍCULA DE: ") + padTo(range.userFrom, UserWidth) +
                 QStringLiteral(" ATÉ ") + padTo(range.userTo, UserWidth)},
         {53, QStringLiteral("APLICATIVO DE: ") + padTo(range.applicationFrom, UserWidth) +
                  QStringLiteral(" ATÉ ") + padTo(range.applicationTo, UserWidth)}},
        {},
        {{1, captions}},
    };
    report.printRow = ConnectionsReport().rowPrinter(table);
    return report;
}

common::LookupRequest ConnectedUsersLookup() {
    // The join condition travels in the same text as the tables and leaves out connections whose
    // user is not in GRLAMATR.
    return DistinctCodes(
        QStringLiteral("Selecione uma Matrícula conectada"), QStringLiteral("CODIGOMATRICULA"),
        QStringLiteral("GRLAMATR.AMATR_NOME"),
        QStringLiteral("INFOCONEX,GRLAMATR "
                       "WHERE INFOCONEX.CODIGOMATRICULA = GRLAMATR.AMATR_MATRICULA"));
}

common::LookupRequest ApplicationsInUseLookup() {
    // A blank constant stands in for the description, as the registry is read here without a table
    // of application names.
    return DistinctCodes(QStringLiteral("Selecione um Aplicativo em uso"),
                         QStringLiteral("APLICACAO"), QStringLiteral("' '"),
                         QStringLiteral("INFOCONEX"));
}

}  // namespace access_control
