#include "access/admin_store.h"

#include "access/access_store.h"
#include "common/kit/bounded_read.h"
#include "common/services/record_writes.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/text.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/system.h"

namespace access_control {

namespace {

using common::padTo;
using common::ResultColumn;
using common::ResultRow;
using namespace platform::align;

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

QDateTime momentOf(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    QString s = v.toString().trimmed();
    s.replace(u'T', u' ');
    for (const char* format :
         {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm"}) {
        const QDateTime d = QDateTime::fromString(s, QString::fromLatin1(format));
        if (d.isValid()) return d;
    }
    return QDateTime::fromString(s.left(19), Qt::ISODate);
}

// ----- Authorisations

// The six range conditions of both reads, on AUTORIZAMATQV.
QString authorisationRanges() {
    return QStringLiteral(
        " AUTORIZAMATQV.CODIGOEMP >= ? AND AUTORIZAMATQV.CODIGOEMP <= ? "
        " AND AUTORIZAMATQV.MATRICULA >= ? AND AUTORIZAMATQV.MATRICULA <= ? "
        " AND AUTORIZAMATQV.FUNCAO >= ? AND AUTORIZAMATQV.FUNCAO <= ? ");
}

QVariantList authorisationValues(const AuthorisationRange& r) {
    return {padTo(r.companyFrom, CompanyWidth),   padTo(r.companyTo, CompanyWidth),
            padTo(r.userFrom, UserWidth),         padTo(r.userTo, UserWidth),
            padTo(r.functionFrom, FunctionWidth), padTo(r.functionTo, FunctionWidth)};
}

QStringList emptyCells(int n) { return QStringList(n, QString()); }

// ----- Function search

struct SearchTables {
    QString authorisations;
    QString catalogue;
};

// The tables of this application in the suite's list of applications.
SearchTables searchTables() {
    struct Entry {
        const QString& code;
        const char* authorisations;
        const char* catalogue;
    };
    static const Entry entries[] = {{common::ApplicationCode, "AUTORIZAMATQV", "ERPQVMENUSEL"}};
    for (const Entry& e : entries)
        if (e.code == common::ApplicationCode)
            return {QString::fromLatin1(e.authorisations), QString::fromLatin1(e.catalogue)};
    return {QStringLiteral("AUTORIZAMATQV"), QStringLiteral("ERPQVMENUSEL")};
}

QString like(const QString& column) { return column + QStringLiteral(" LIKE ? ESCAPE '\\' "); }

// The code of `menu` less its last n characters, compared with `heading`; none for a
// code no longer than n.
QString headingOf(const QString& heading, const QString& menu, int n) {
    const QString length = common::SqlLenTrim(menu);
    return QStringLiteral("RTRIM(%1) = CASE WHEN %2 > %3 THEN %4(%5, 1, %2 - %3) END")
        .arg(heading, length, QString::number(n), common::SqlSubstrFunctionInquiry(), menu);
}

QString aHeadingAbove(const QString& heading) {
    return QStringLiteral("(") + headingOf(heading, QStringLiteral("MENUSEL1.FUNCAO"), 1) +
           QStringLiteral(" OR ") + headingOf(heading, QStringLiteral("MENUSEL1.FUNCAO"), 2) +
           QStringLiteral(")");
}

const QString Selected = QStringLiteral(
    "SELECT M.FUNCAO AS FUNCAO, M.DESCRICAO AS DESCRICAOF, M.MODULO AS MODULO, M.NOME AS NOME ");

// ----- Connections

QString connectionRanges(const QString& prefix) {
    return QStringLiteral(
               " WHERE %1CODIGOMATRICULA >= ? AND %1CODIGOMATRICULA <= ? "
               " AND %1APLICACAO >= ? AND %1APLICACAO <= ? ")
        .arg(prefix);
}

QVariantList connectionValues(const ConnectionRange& r) {
    return {padTo(r.userFrom, UserWidth), padTo(r.userTo, UserWidth),
            padTo(r.applicationFrom, UserWidth), padTo(r.applicationTo, UserWidth)};
}

}  // namespace

QString CountText(int n) {
    const QString digits = QString::number(std::abs(n));
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += platform::groupingSymbol();
        grouped += digits[i];
    }
    return n < 0 ? u'-' + grouped : grouped;
}

// ----- Authorisations by user and company

bool AuthorisationsExist(platform::Database& db, const AuthorisationRange& range) {
    const platform::RowSet rows =
        db.read(QStringLiteral("SELECT DISTINCT CODIGOEMP AS EMPRESA FROM AUTORIZAMATQV WHERE ") +
                    authorisationRanges(),
                authorisationValues(range));
    for (const QVariantList& r : rows.rows())
        if (!r[0].isNull()) return true;
    return false;
}

std::vector<AuthorisationLine> ReadAuthorisations(platform::Database& db,
                                                  const AuthorisationRange& range, int limit) {
    // One name per company, however many units it has.
    const QString companies = QStringLiteral(
        "(SELECT EMPRESA, MIN(NOMEABREV) AS NOMEABREV FROM VIEWEMPUNIDS GROUP BY EMPRESA) "
        "VIEWEMPUNIDS ");
    const QString head = QStringLiteral(
        "AUTORIZAMATQV.MATRICULA AS MATRICULA, GRLAMATR.AMATR_NOME AS NOMEMATR, "
        "AUTORIZAMATQV.CODIGOEMP AS EMPRESA, AUTORIZAMATQV.FUNCAO AS FUNCAO, ");
    const QString after = QStringLiteral(
        "AUTORIZAMATQV.DESCRICAO AS OBSERVACAO, AUTORIZAMATQV.DATAATUAL AS DATAATUAL, "
        "AUTORIZAMATQV.MATRATUAL AS MATRATUAL, VIEWEMPUNIDS.NOMEABREV AS NomeEmp ");
    const QString joins = QStringLiteral(
        " AND AUTORIZAMATQV.MATRICULA = GRLAMATR.AMATR_MATRICULA "
        " AND AUTORIZAMATQV.CodigoEmp = VIEWEMPUNIDS.EMPRESA ");
    const QString sql =
        QStringLiteral("SELECT ") + head +
        QStringLiteral("ERPQVMENUSEL.DESCRICAO AS DESCRICAOF, ERPQVMENUSEL.MODULO AS MODULO, ") +
        after + QStringLiteral("FROM AUTORIZAMATQV, GRLAMATR, ERPQVMENUSEL, ") + companies +
        QStringLiteral("WHERE ") + authorisationRanges() + joins +
        QStringLiteral(" AND AUTORIZAMATQV.FUNCAO = ERPQVMENUSEL.FUNCAO ") +
        QStringLiteral(" UNION ALL SELECT ") + head +
        QStringLiteral(" ' ' AS DESCRICAOF, ' ' AS MODULO, ") + after +
        QStringLiteral("FROM AUTORIZAMATQV, GRLAMATR, ") + companies + QStringLiteral("WHERE ") +
        authorisationRanges() + joins +
        QStringLiteral(
            " AND NOT EXISTS (SELECT 1 FROM ERPQVMENUSEL "
            "WHERE ERPQVMENUSEL.FUNCAO = AUTORIZAMATQV.FUNCAO) "
            " ORDER BY 1,3,4");
    const QVariantList values = authorisationValues(range);
    std::vector<AuthorisationLine> out;
    common::ReadBounded(db, sql, values + values, limit, [&](const QVariantList& r) {
        AuthorisationLine l;
        l.registration = text(r[0]);
        l.userName = common::RightTrimmed(text(r[1]));
        l.company = text(r[2]);
        l.function = text(r[3]);
        l.description = common::RightTrimmed(text(r[4]));
        l.module = text(r[5]).trimmed();
        l.observation = text(r[6]).trimmed();
        l.updated = DateOf(r[7]);
        l.updatedBy = text(r[8]).trimmed();
        l.companyName = common::RightTrimmed(text(r[9]));
        out.push_back(std::move(l));
    });
    return out;
}

common::ReportModel<AuthorisationLine> AuthorisationsReport() {
    common::ReportModel<AuthorisationLine> report;
    report.columns = {
        {{QStringLiteral("Matr./Empresa"), LeftCenter}},
        {{QStringLiteral("Função"), LeftCenter}},
        {{QStringLiteral("Nome/Descrição"), LeftCenter}},
        {{QStringLiteral("Módulo"), LeftCenter}},
        {{QStringLiteral("Observação"), LeftCenter}},
        {{QStringLiteral("Data Atual."), CenterCenter}},
        {{QStringLiteral("Matr. Atual."), LeftCenter}},
    };
    const common::ReportLine headingLine = {{AuthUserCompany, 1}, {AuthDescription, 17}};

    common::ReportGroup<AuthorisationLine> user;
    user.key = [](const AuthorisationLine& l) { return l.registration; };
    user.heading = [](const AuthorisationLine& l) {
        ResultRow row{emptyCells(AuthColumnCount)};
        row.cells[AuthUserCompany] = l.registration;
        row.cells[AuthDescription] = l.userName;
        return row;
    };
    user.headingLine = headingLine;
    user.blankBetween = true;

    common::ReportGroup<AuthorisationLine> company;
    company.key = [](const AuthorisationLine& l) { return l.company; };
    company.heading = [](const AuthorisationLine& l) {
        ResultRow row{emptyCells(AuthColumnCount)};
        row.cells[AuthUserCompany] = l.company;
        row.cells[AuthDescription] = l.companyName;
        return row;
    };
    company.headingLine = headingLine;
    company.footer = [](const AuthorisationLine&, const std::array<double, 3>& sums) {
        ResultRow row{emptyCells(AuthColumnCount)};
        row.cells[AuthDescription] =
            QStringLiteral("Nº de Funções: ") + CountText(static_cast<int>(sums[0]));
        return row;
    };
    company.footerLine = {{AuthFunction, 17}, {AuthDescription, 26}};
    report.groups = {user, company};
    report.add = [](std::array<double, 3>& sums, const AuthorisationLine&) { sums[0] += 1; };

    report.detail = [](const AuthorisationLine& l) {
        ResultRow row{emptyCells(AuthColumnCount)};
        row.cells[AuthFunction] = l.function.trimmed();
        QString description = l.description;
        if (description.contains(u'&')) {
            common::RemoveAmpersands(description);
            row.style(AuthDescription).underline = true;
        }
        row.cells[AuthDescription] = description;
        row.cells[AuthModule] = l.module;
        row.cells[AuthObservation] = l.observation;
        row.cells[AuthDate] =
            l.updated.isValid() ? l.updated.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        row.cells[AuthUpdatedBy] = l.updatedBy;
        return row;
    };
    // A row with column 0 (a heading, "Sem movimento") prints it and the name; any other
    // the function, its description (marked when it is a menu heading), module, date and
    // who wrote it, and its observation on a second line when it has one.
    report.detailPrinter = [](common::ReportPage& page, const common::ResultTable& table, int r) {
        if (!table.text(r, AuthUserCompany).trimmed().isEmpty()) {
            page.at(1, table.text(r, AuthUserCompany));
            page.at(17, table.text(r, AuthDescription));
            page.endLine();
            return 1;
        }
        const common::CellStyle* style = table.row(r).styleOf(AuthDescription);
        const QString mark = style && style->underline ? QStringLiteral("* ") : QString();
        page.at(17, table.text(r, AuthFunction));
        page.at(26, common::LeftIn(mark + table.text(r, AuthDescription).trimmed(), 65));
        page.at(92, common::LeftIn(table.text(r, AuthModule).trimmed(), 37));
        page.at(130, table.text(r, AuthDate));
        page.at(141, table.text(r, AuthUpdatedBy));
        page.endLine();
        const QString observation = table.text(r, AuthObservation).trimmed();
        if (observation.isEmpty()) return 1;
        page.at(26, observation);
        page.endLine();
        return 2;
    };
    return report;
}

common::ResultTable AuthorisationTable() {
    return common::ResultTable(AuthorisationsReport().shownColumns());
}

common::GridReport AuthorisationReport(const AuthorisationRange& range,
                                       const common::ResultTable* table) {
    common::GridReport report;
    report.menuCaption = AuthorisationMenuCaption;
    report.title = QStringLiteral("RELAÇÃO DE AUTORIZAÇÕES POR MATRÍCULA/EMPRESA");
    report.headingLineCount = 10;
    report.pageReserve = 2;
    report.headingLines = {
        {},
        {{1, QStringLiteral("EMPRESA DE: ") + padTo(range.companyFrom, CompanyWidth) +
                 QStringLiteral(" ATÉ ") + padTo(range.companyTo, CompanyWidth)},
         {25, QStringLiteral("MATRÍCULA DE: ") + padTo(range.userFrom, UserWidth) +
                  QStringLiteral(" ATÉ ") + padTo(range.userTo, UserWidth)},
         {77, QStringLiteral("FUNÇÃO DE: ") + padTo(range.functionFrom, FunctionWidth) +
                  QStringLiteral(" ATÉ ") + padTo(range.functionTo, FunctionWidth)}},
        {},
        {{1, padTo(QStringLiteral("MATR./EMPRESA   FUNÇÃO   DESCRIÇÃO") + QString(57, u' ') +
                       QStringLiteral("MÓDULO") + QString(31, u' ') +
                       QStringLiteral("DATA ATUAL. MATR. ATUAL."),
                   common::ReportColumns)}},
        {{1, padTo(QString(25, u' ') + QStringLiteral("OBSERVAÇÃO"), common::ReportColumns)}},
    };
    report.printRow = AuthorisationsReport().rowPrinter(table);
    return report;
}

common::LookupRequest EnterableCompaniesLookup() {
    return {QStringLiteral("Selecione uma Empresa"),
            QStringLiteral("SELECT DISTINCT PERMISSAOQV.CODIGOEMP AS CODIGO, "
                           "VIEWEMPUNIDS.NOMEABREV AS NOME "
                           "FROM PERMISSAOQV,VIEWEMPUNIDS "
                           "WHERE PERMISSAOQV.CODIGOEMP = VIEWEMPUNIDS.EMPRESA ORDER BY 1 ")};
}

common::LookupRequest UsersWithAccessLookup() {
    return {QStringLiteral("Selecione uma Matrícula"),
            QStringLiteral("SELECT DISTINCT PERMISSAOQV.MATRICULA AS CODIGO, "
                           "GRLAMATR.AMATR_NOME AS NOME "
                           "FROM PERMISSAOQV,GRLAMATR "
                           "WHERE PERMISSAOQV.MATRICULA = GRLAMATR.AMATR_MATRICULA ORDER BY 1 ")};
}

common::LookupRequest FunctionsInUseLookup() {
    return {QStringLiteral("Selecione uma Função"),
            QStringLiteral("SELECT DISTINCT FUNCAO AS CODIGO, ' ' AS NOME "
                           "FROM AUTORIZAMATQV ORDER BY 1 ")};
}

// ----- Function search

QString DescriptionPattern(const QString& typed) {
    const bool wildcards = typed.contains(u'%') || typed.contains(u'_');
    QString pattern = wildcards ? typed : u'%' + typed.trimmed() + u'%';
    pattern.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return pattern;
}

bool FunctionsExist(platform::Database& db, const FunctionSearch& search, bool restricted,
                    const QString& company, const QString& user) {
    const SearchTables t = searchTables();
    const QString pattern = DescriptionPattern(search.text);
    platform::RowSet rows;
    if (restricted)
        rows = db.read(QStringLiteral("SELECT DISTINCT A.CODIGOEMP AS EMPRESA FROM ") +
                           t.authorisations + QStringLiteral(" A, ") + t.catalogue +
                           QStringLiteral(" M WHERE A.CODIGOEMP = ? AND A.MATRICULA = ? "
                                          " AND A.FUNCAO = M.FUNCAO AND ") +
                           like(QStringLiteral("M.DESCRICAO")) + QStringLiteral(" ORDER BY 1 "),
                       {padTo(company, CompanyWidth), padTo(user, UserWidth), pattern});
    else
        rows = db.read(QStringLiteral("SELECT DISTINCT FUNCAO AS EMPRESA FROM ") + t.catalogue +
                           QStringLiteral(" WHERE ") + like(QStringLiteral("DESCRICAO")) +
                           QStringLiteral(" ORDER BY 1 "),
                       {pattern});
    for (const QVariantList& r : rows.rows())
        if (!r[0].isNull()) return true;
    return false;
}

std::vector<FoundFunction> SearchFunctions(platform::Database& db, const FunctionSearch& search,
                                           bool restricted, const QString& company,
                                           const QString& user, int limit) {
    const SearchTables t = searchTables();
    const QString pattern = DescriptionPattern(search.text);
    const QVariantList who = {padTo(company, CompanyWidth), padTo(user, UserWidth)};
    const QString headings = QStringLiteral(" AND M.DESCRICAO LIKE '%&%' ");
    const QString options = QStringLiteral(" AND M.DESCRICAO NOT LIKE '%&%' ");
    QString sql;
    QVariantList values;
    if (restricted) {
        const QString authorised = QStringLiteral(" FROM ") + t.authorisations +
                                   QStringLiteral(" A, ") + t.catalogue +
                                   QStringLiteral(
                                       " M WHERE A.CODIGOEMP = ? AND A.MATRICULA = ? "
                                       " AND A.FUNCAO = M.FUNCAO ");
        const QString matching = QStringLiteral(" AND ") + like(QStringLiteral("M.DESCRICAO"));
        if (search.allMenus) {
            // Authorised headings that match or hold an authorised matching option one
            // or two code characters below them, then the matching options.
            sql = Selected + authorised + QStringLiteral(" AND (") +
                  like(QStringLiteral("M.DESCRICAO")) +
                  QStringLiteral(" OR EXISTS (SELECT '1' FROM ") + t.authorisations +
                  QStringLiteral(" AUTORIZAMATR1, ") + t.catalogue +
                  QStringLiteral(
                      " MENUSEL1 WHERE AUTORIZAMATR1.CODIGOEMP = A.CODIGOEMP "
                      " AND AUTORIZAMATR1.MATRICULA = A.MATRICULA AND ") +
                  aHeadingAbove(QStringLiteral("A.FUNCAO")) +
                  QStringLiteral(" AND AUTORIZAMATR1.FUNCAO = MENUSEL1.FUNCAO AND ") +
                  like(QStringLiteral("MENUSEL1.DESCRICAO")) +
                  QStringLiteral(" AND MENUSEL1.DESCRICAO NOT LIKE '%&%')) ") + headings +
                  QStringLiteral(" UNION ALL ") + Selected + authorised + matching + options;
            values = who;
            values << pattern << pattern;
            values += who;
            values << pattern;
        } else {
            sql = Selected + authorised + matching;
            values = who;
            values << pattern;
        }
    } else {
        const QString catalogue = QStringLiteral(" FROM ") + t.catalogue + QStringLiteral(" M ");
        if (search.allMenus) {
            sql = Selected + catalogue + QStringLiteral(" WHERE (") +
                  like(QStringLiteral("M.DESCRICAO")) +
                  QStringLiteral(" OR EXISTS (SELECT '1' FROM ") + t.catalogue +
                  QStringLiteral(" MENUSEL1 WHERE ") + aHeadingAbove(QStringLiteral("M.FUNCAO")) +
                  QStringLiteral(" AND ") + like(QStringLiteral("MENUSEL1.DESCRICAO")) +
                  QStringLiteral(" AND MENUSEL1.DESCRICAO NOT LIKE '%&%')) ") + headings +
                  QStringLiteral(" UNION ALL ") + Selected + catalogue + QStringLiteral(" WHERE ") +
                  like(QStringLiteral("M.DESCRICAO")) + options;
            values = {pattern, pattern, pattern};
        } else {
            sql = Selected + catalogue + QStringLiteral(" WHERE ") +
                  like(QStringLiteral("M.DESCRICAO"));
            values = {pattern};
        }
    }
    sql += QStringLiteral(" ORDER BY 1,3");
    std::vector<FoundFunction> out;
    common::ReadBounded(db, sql, values, limit, [&](const QVariantList& r) {
        out.push_back({common::RightTrimmed(text(r[0])), common::RightTrimmed(text(r[1])),
                       common::RightTrimmed(text(r[2])), common::RightTrimmed(text(r[3]))});
    });
    return out;
}

common::ReportModel<FoundFunction> FunctionSearchReport() {
    common::ReportModel<FoundFunction> report;
    report.columns = {
        {{QStringLiteral("Descrição"), LeftCenter, 5750}},
        {{QStringLiteral("Módulo"), LeftCenter, 2750}},
        {{QString(), LeftCenter, common::HiddenWidth}},
        {{QString(), LeftCenter, common::HiddenWidth}},
    };
    report.detail = [](const FoundFunction& f) {
        ResultRow row{emptyCells(FoundColumnCount)};
        QString description = f.description;
        if (f.heading()) {
            common::RemoveAmpersands(description);
            row.style(FoundDescription).underline = true;
        }
        row.cells[FoundDescription] = QString(f.code.trimmed().size(), u'-') + description;
        row.cells[FoundModule] = f.module;
        row.cells[FoundCode] = f.code;
        row.cells[FoundName] = f.name;
        return row;
    };
    report.detailPrinter = [](common::ReportPage& page, const common::ResultTable& table, int r) {
        const common::CellStyle* style = table.row(r).styleOf(FoundDescription);
        const QString mark =
            style && style->underline ? QStringLiteral("* ") : QStringLiteral("  ");
        page.at(1, common::LeftIn(mark + table.text(r, FoundDescription).trimmed(), 100));
        page.at(102, common::LeftIn(table.text(r, FoundModule).trimmed(), 54));
        page.endLine();
        return 1;
    };
    return report;
}

common::ResultTable FunctionSearchTable() {
    return common::ResultTable(FunctionSearchReport().shownColumns());
}

common::GridReport FunctionSearchPrint(const FunctionSearch& search,
                                       const common::ResultTable* table) {
    common::GridReport report;
    report.menuCaption = FunctionSearchMenuCaption;
    report.title = QStringLiteral("RELAÇÃO DE FUNÇÕES");
    if (search.allMenus)
        report.title += QStringLiteral(" MOSTRANDO MENUS INDEPENDENTE DA PESQUISA");
    report.headingLineCount = 9;
    report.headingLines = {
        {},
        {{1, QStringLiteral("DESCRIÇÃO DA FUNÇÃO: ") + search.text}},
        {},
        {{1, padTo(QStringLiteral("DESCRIÇÃO") + QString(92, u' ') + QStringLiteral("MÓDULO"),
                   common::ReportColumns)}},
    };
    report.printRow = FunctionSearchReport().rowPrinter(table);
    return report;
}

common::LookupRequest CatalogueDescriptionsLookup() {
    return {QStringLiteral("Selecione uma Função"),
            QStringLiteral("SELECT DISTINCT DESCRICAO AS CODIGO, MODULO AS NOME FROM ") +
                searchTables().catalogue + QStringLiteral(" ORDER BY 1 ")};
}

// ----- Connections

bool ConnectionsExist(platform::Database& db, const ConnectionRange& range) {
    const platform::RowSet rows =
        db.read(QStringLiteral("SELECT DISTINCT CODIGOMATRICULA AS EMPRESA FROM INFOCONEX") +
                    connectionRanges(QString()),
                connectionValues(range));
    for (const QVariantList& r : rows.rows())
        if (!r[0].isNull()) return true;
    return false;
}

std::vector<Connection> ReadConnections(platform::Database& db, const ConnectionRange& range,
                                        int limit) {
    std::vector<Connection> out;
    common::ReadBounded(
        db,
        QStringLiteral("SELECT INFOCONEX.CODIGOMATRICULA AS MATRICULA, "
                       "GRLAMATR.AMATR_NOME AS NOMEMATR, INFOCONEX.APLICACAO AS APLICATIVO, "
                       "INFOCONEX.CONEXAO AS CONEXAO, INFOCONEX.DATAATUAL AS DATAATUAL "
                       " FROM INFOCONEX, GRLAMATR ") +
            connectionRanges(QStringLiteral("INFOCONEX.")) +
            QStringLiteral("  AND  INFOCONEX.CODIGOMATRICULA = GRLAMATR.AMATR_MATRICULA "
                           " ORDER BY 1, 5 DESC "),
        connectionValues(range), limit, [&](const QVariantList& r) {
            out.push_back({text(r[0]), text(r[1]), text(r[2]), text(r[3]), momentOf(r[4])});
        });
    return out;
}

common::ReportModel<Connection> ConnectionsReport() {
    common::ReportModel<Connection> report;
    report.columns = {
        {{QStringLiteral("Matrícula"), LeftCenter}},
        {{QString(), LeftCenter, common::FitWidth, true}, common::CutTo(80)},
        {{QStringLiteral("Aplicativo"), LeftCenter}},
        {{QStringLiteral("IP de Conexão"), LeftCenter}},
        {{QStringLiteral("Data"), CenterCenter}},
    };
    common::ReportGroup<Connection> user;
    user.key = [](const Connection& c) { return c.registration; };
    user.ownCells = {ConnUser, ConnName};
    report.groups = {user};
    report.detail = [](const Connection& c) {
        ResultRow row{emptyCells(ConnColumnCount)};
        row.cells[ConnUser] = c.registration;
        row.cells[ConnName] = c.name;
        row.cells[ConnApplication] = c.application;
        row.cells[ConnAddress] = c.address;
        row.cells[ConnDate] =
            c.at.isValid() ? c.at.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
        return row;
    };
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

ConnectionCounts CountConnections(const std::vector<Connection>& list, int rowsShown) {
    ConnectionCounts counts;
    QString last;
    for (int i = 0; i < rowsShown && i < static_cast<int>(list.size()); ++i) {
        if (i == 0 || list[i].registration != last) ++counts.users;
        last = list[i].registration;
        ++counts.connections;
    }
    return counts;
}

common::GridReport ConnectionReport(const ConnectionRange& range,
                                    const common::ResultTable* table) {
    common::GridReport report;
    report.menuCaption = ConnectionMenuCaption;
    report.title = QStringLiteral("RELAÇÃO DE CONEXÕES ATIVAS POR MATRÍCULA");
    report.headingLineCount = 9;
    QString captions(common::ReportColumns, u' ');
    for (const auto& [at, caption] :
         {std::pair{1, "MATRÍCULA"}, std::pair{17, "NOME"}, std::pair{98, "APLICATIVO"},
          std::pair{114, "IP DA CONEXÃO"}, std::pair{130, "DATA ATUAL."}}) {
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
    return {QStringLiteral("Selecione uma Matrícula conectada"),
            QStringLiteral("SELECT DISTINCT CODIGOMATRICULA AS CODIGO, GRLAMATR.AMATR_NOME AS NOME "
                           "FROM INFOCONEX,GRLAMATR "
                           "WHERE INFOCONEX.CODIGOMATRICULA = GRLAMATR.AMATR_MATRICULA "
                           "ORDER BY 1 ")};
}

common::LookupRequest ApplicationsInUseLookup() {
    return {QStringLiteral("Selecione um Aplicativo em uso"),
            QStringLiteral("SELECT DISTINCT APLICACAO AS CODIGO, ' ' AS NOME "
                           "FROM INFOCONEX ORDER BY 1 ")};
}

// ----- The printing files' folder

std::optional<QString> ReadPrintFolder(platform::Database& db) {
    const platform::RowSet rows = db.read(QStringLiteral("SELECT LOCALANEXO FROM PARAMQVIMP  "));
    if (rows.isEmpty()) return std::nullopt;
    QString folder = rows.text(0, QStringLiteral("LOCALANEXO"));
    common::SingleBackslashes(folder);
    return folder;
}

void StorePrintFolder(platform::Database& db, const QString& folder) {
    QString value = folder;
    if (common::ctx().dbKind == common::dbkind::SybaseAny) common::DoubleBackslashes(value);
    common::ReplaceOnlyRow(db, QStringLiteral("PARAMQVIMP"), {QStringLiteral("LOCALANEXO")},
                           {padTo(value, PrintFolderWidth)});
}

void DeletePrintFolder(platform::Database& db) {
    common::DeleteOnlyRow(db, QStringLiteral("PARAMQVIMP"));
}

}  // namespace access_control
