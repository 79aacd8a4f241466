#include "access/authorisation_inquiry.h"

#include <QHash>

#include "access/access_store.h"
#include "access/pick_lists_p.h"
#include "common/kit/report_cells.h"
#include "common/services/bounded_read.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/grid.h"
#include "platform/system.h"

namespace access_control {

namespace {

using common::padTo;
using common::ResultRow;
using namespace platform::align;

// The texts of one column, each made once for the rows that repeat it one after the
// other (a user's name over his functions, who granted them): the many rows of a wide
// range then share one copy instead of each making its own.
class RepeatedTexts {
  public:
    explicit RepeatedTexts(QString (*shape)(const QString&) = nullptr) : shape_(shape) {}
    const QString& of(const platform::RowView& row, int column) {
        const bool null = row.isNull(column);
        const QByteArrayView bytes = row.utf8(column);
        if (!made_ || null != null_ || QByteArrayView(bytes_) != bytes) {
            bytes_ = bytes.toByteArray();
            null_ = null;
            text_ = shape_ ? shape_(row.text(column)) : row.text(column);
            made_ = true;
        }
        return text_;
    }

  private:
    QString (*shape_)(const QString&);
    bool made_ = false, null_ = false;
    QByteArray bytes_;
    QString text_;
};

QString trimmed(const QString& text) { return text.trimmed(); }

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
    // The first authorisation found answers: the companies of every one in a wide range
    // would be read to be thrown away.
    const platform::RowSet rows = common::ReadBounded(
        db,
        QStringLiteral("SELECT CODIGOEMP AS EMPRESA FROM AUTORIZAMATQV WHERE ") +
            authorisationRanges() + QStringLiteral(" AND AUTORIZAMATQV.CODIGOEMP IS NOT NULL"),
        authorisationValues(range), 1);
    return !rows.isEmpty();
}

std::vector<AuthorisationLine> ReadAuthorisations(platform::Database& db,
                                                  const AuthorisationRange& range, int limit) {
    // One name per company, however many units it has.
    const QString companies = QStringLiteral(
        "(SELECT EMPRESA, MIN(NOMEABREV) AS NOMEABREV FROM VIEWEMPUNIDS GROUP BY EMPRESA) "
        "VIEWEMPUNIDS ");
    // The catalogue joined on the side: a code it lacks has no description nor module,
    // and every authorisation is read once, in the order of its index, so that a grid
    // that holds fewer rows stops the read there. (Two reads, of the catalogued codes
    // and of the others, made the database look through every authorisation in the
    // ranges for the others before the first row, or sort them all.)
    const QString sql =
        QStringLiteral(
            "SELECT AUTORIZAMATQV.MATRICULA AS MATRICULA, "
            "GRLAMATR.AMATR_NOME AS NOMEMATR, AUTORIZAMATQV.CODIGOEMP AS EMPRESA, "
            "AUTORIZAMATQV.FUNCAO AS FUNCAO, ERPQVMENUSEL.DESCRICAO AS DESCRICAOF, "
            "ERPQVMENUSEL.MODULO AS MODULO, AUTORIZAMATQV.DESCRICAO AS OBSERVACAO, "
            "AUTORIZAMATQV.DATAATUAL AS DATAATUAL, "
            "AUTORIZAMATQV.MATRATUAL AS MATRATUAL, VIEWEMPUNIDS.NOMEABREV AS NomeEmp "
            "FROM AUTORIZAMATQV LEFT JOIN ERPQVMENUSEL "
            "ON ERPQVMENUSEL.FUNCAO = AUTORIZAMATQV.FUNCAO, GRLAMATR, ") +
        companies + QStringLiteral("WHERE ") + authorisationRanges() +
        QStringLiteral(
            " AND AUTORIZAMATQV.MATRICULA = GRLAMATR.AMATR_MATRICULA "
            " AND AUTORIZAMATQV.CodigoEmp = VIEWEMPUNIDS.EMPRESA "
            " ORDER BY 1,3,4");
    std::vector<AuthorisationLine> out;
    // A code's catalogue texts are made once, whoever it is granted to.
    struct Catalogued {
        QString function, description, module;
    };
    QHash<QByteArray, Catalogued> catalogued;
    // Room for what may come taken at once (the pages are only touched as lines come):
    // growing by copies would write a large result two times over.
    out.reserve(static_cast<size_t>(std::min(limit, 1 << 16)));
    RepeatedTexts registration, userName(&common::RightTrimmed), company,
        companyName(&common::RightTrimmed), observation(&trimmed), updatedBy(&trimmed);
    common::ReadBoundedRows(
        db, sql, authorisationValues(range), limit, [&](const platform::RowView& r) {
            const QByteArray code = r.utf8(3).toByteArray();
            auto known = catalogued.constFind(code);
            if (known == catalogued.constEnd())
                known = catalogued.insert(
                    code,
                    {r.text(3).trimmed(), common::RightTrimmed(r.text(4)), r.text(5).trimmed()});
            AuthorisationLine l;
            l.registration = registration.of(r, 0);
            l.userName = userName.of(r, 1);
            l.company = company.of(r, 2);
            l.function = known->function;
            l.description = known->description;
            l.module = known->module;
            l.observation = observation.of(r, 6);
            l.updated = DateOf(r.text(7));
            l.updatedBy = updatedBy.of(r, 8);
            l.companyName = companyName.of(r, 9);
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
        ResultRow row{common::EmptyCells(AuthColumnCount)};
        row.cells[AuthUserCompany] = l.registration;
        row.cells[AuthDescription] = l.userName;
        return row;
    };
    user.headingLine = headingLine;
    user.blankBetween = true;

    common::ReportGroup<AuthorisationLine> company;
    company.key = [](const AuthorisationLine& l) { return l.company; };
    company.heading = [](const AuthorisationLine& l) {
        ResultRow row{common::EmptyCells(AuthColumnCount)};
        row.cells[AuthUserCompany] = l.company;
        row.cells[AuthDescription] = l.companyName;
        return row;
    };
    company.headingLine = headingLine;
    company.footer = [](const AuthorisationLine&, const std::array<double, 3>& sums) {
        ResultRow row{common::EmptyCells(AuthColumnCount)};
        row.cells[AuthDescription] =
            QStringLiteral("Nº de Funções: ") + CountText(static_cast<int>(sums[0]));
        return row;
    };
    company.footerLine = {{AuthFunction, 17}, {AuthDescription, 26}};
    report.groups = {user, company};
    report.add = [](std::array<double, 3>& sums, const AuthorisationLine&) { sums[0] += 1; };

    // Grants made at once share their date's text.
    report.detail =
        [shown = std::make_shared<std::pair<QDate, QString>>()](const AuthorisationLine& l) {
            ResultRow row{common::EmptyCells(AuthColumnCount)};
            row.cells[AuthFunction] = l.function.trimmed();
            QString description = l.description;
            if (description.contains(u'&')) {
                common::RemoveAmpersands(description);
                row.style(AuthDescription).underline = true;
            }
            row.cells[AuthDescription] = description;
            row.cells[AuthModule] = l.module;
            row.cells[AuthObservation] = l.observation;
            if (shown->first != l.updated)
                *shown = {l.updated, l.updated.isValid()
                                         ? l.updated.toString(QStringLiteral("dd/MM/yyyy"))
                                         : QString()};
            row.cells[AuthDate] = shown->second;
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
    common::GridReport report = common::GridReportOf(
        AuthorisationMenuCaption, QStringLiteral("RELAÇÃO DE AUTORIZAÇÕES POR MATRÍCULA/EMPRESA"),
        10, 2);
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
    return DistinctCodes(QStringLiteral("Selecione uma Empresa"),
                         QStringLiteral("PERMISSAOQV.CODIGOEMP"),
                         QStringLiteral("VIEWEMPUNIDS.NOMEABREV"),
                         QStringLiteral("PERMISSAOQV,VIEWEMPUNIDS "
                                        "WHERE PERMISSAOQV.CODIGOEMP = VIEWEMPUNIDS.EMPRESA"));
}

common::LookupRequest UsersWithAccessLookup() {
    return DistinctCodes(QStringLiteral("Selecione uma Matrícula"),
                         QStringLiteral("PERMISSAOQV.MATRICULA"),
                         QStringLiteral("GRLAMATR.AMATR_NOME"),
                         QStringLiteral("PERMISSAOQV,GRLAMATR "
                                        "WHERE PERMISSAOQV.MATRICULA = GRLAMATR.AMATR_MATRICULA"));
}

common::LookupRequest FunctionsInUseLookup() {
    return DistinctCodes(QStringLiteral("Selecione uma Função"), QStringLiteral("FUNCAO"),
                         QStringLiteral("' '"), QStringLiteral("AUTORIZAMATQV"));
}

}  // namespace access_control
