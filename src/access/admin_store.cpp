/*
 * Supplies the data and the printed layouts of four administration screens: authorisations by
 * range, the search of functions, the active connections and the folder of the printing files. For
 * the first three, an existence query can answer cheaply whether there is anything to list, a
 * bounded read fills plain structs, and a report model turns each struct into a row of cells. The
 * same model gives the grid its columns and the printer its row routine, so screen and paper stay
 * in step. The reads order their rows by the keys the models group on, which the group breaks and
 * the counts depend on. Range limits are padded to the stored key widths before they are bound.
 */
#include "access/admin_store.h"

#include <QHash>

#include "access/access_store.h"
#include "common/services/bounded_read.h"
#include "common/services/record_writes.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/text.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/grid.h"
#include "platform/system.h"

namespace access_control {

namespace {

using common::padTo;
using common::ResultColumn;
using common::ResultRow;
using namespace platform::align;

// A null column becomes an empty text, so the callers need no test for null.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The two digits of `s` at `at`; -1 when they are not digits.
int twoDigits(const QString& s, qsizetype at) {
    // The bound is tested first, so a text that ends early gives -1 instead of an access past its
    // end. In "2024", position 2 gives 24 and position 3 gives -1.
    if (at + 1 >= s.size() || !s[at].isDigit() || !s[at + 1].isDigit()) return -1;
    return s[at].digitValue() * 10 + s[at + 1].digitValue();
}

// A moment as the registry holds it, "yyyy-MM-dd[ HH:mm[:ss[.zzz]]]" ("T" may part date
// and time): the workstation's clock when it was written, taken as it reads, without a
// time zone (Qt::UTC), so that no zone's rule moves it and none is looked up for each
// of many rows.
QDateTime momentOf(const QString& text) {
    const QString s = text.trimmed();
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-') return {};
    const int century = twoDigits(s, 0), year = twoDigits(s, 2);
    // Century and year are tested apart because a -1 could otherwise hide in the sum: "20x5" would
    // give 20 * 100 - 1 = 1999, a valid year. Year 0 does not exist for QDate, so it makes the
    // date invalid. A -1 for month or day does so by itself.
    const QDate date(century < 0 || year < 0 ? 0 : century * 100 + year, twoDigits(s, 5),
                     twoDigits(s, 8));
    QTime time(0, 0);
    if (s.size() > 10) {
        // Once anything follows the date, hours and minutes must be complete: a text of 11 to 15
        // characters is refused, not read as midnight.
        if (s.size() < 16 || (s[10] != u' ' && s[10] != u'T') || s[13] != u':') return {};
        // Seconds count only when both digits are there, and a fraction is dropped: "2024-03-05
        // 14:07:09.250" gives 14:07:09, and "2024-03-05 14:07" gives 14:07:00.
        const int seconds = s.size() >= 19 && s[16] == u':' ? twoDigits(s, 17) : 0;
        time = QTime(twoDigits(s, 11), twoDigits(s, 14), seconds);
    }
    // Digits out of range, such as month 13 or hour 25, end here as an invalid moment, which the
    // report shows as a blank date.
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time, Qt::UTC);
}

// The texts of one column, each made once for the rows that repeat it one after the
// other (a user's name over his functions, who granted them): the many rows of a wide
// range then share one copy instead of each making its own.
class RepeatedTexts {
  public:
    // The shape, when given, is applied once for each new value and not for each row; without one
    // the text stays as stored.
    explicit RepeatedTexts(QString (*shape)(const QString&) = nullptr) : shape_(shape) {}
    const QString& of(const platform::RowView& row, int column) {
        // Null is compared apart from the bytes, since a null and an empty text may both come with
        // no bytes.
        const bool null = row.isNull(column);
        const QByteArrayView bytes = row.utf8(column);
        // Only the preceding row's value is remembered, so the gain depends on equal values being
        // neighbours. The raw bytes are compared before any QString is made. The first row always
        // passes through here because made_ is still false.
        if (!made_ || null != null_ || QByteArrayView(bytes_) != bytes) {
            bytes_ = bytes.toByteArray();
            null_ = null;
            text_ = shape_ ? shape_(row.text(column)) : row.text(column);
            made_ = true;
        }
        // The reference is to the member that the next different value overwrites, so a caller
        // must copy it. The copy is cheap, as QString shares its data.
        return text_;
    }

  private:
    QString (*shape_)(const QString&);
    bool made_ = false, null_ = false;
    QByteArray bytes_;
    QString text_;
};

QString trimmed(const QString& text) { return text.trimmed(); }

// ----- Authorisations

// The six range conditions of both reads, on AUTORIZAMATQV.
QString authorisationRanges() {
    return QStringLiteral(
        " AUTORIZAMATQV.CODIGOEMP >= ? AND AUTORIZAMATQV.CODIGOEMP <= ? "
        " AND AUTORIZAMATQV.MATRICULA >= ? AND AUTORIZAMATQV.MATRICULA <= ? "
        " AND AUTORIZAMATQV.FUNCAO >= ? AND AUTORIZAMATQV.FUNCAO <= ? ");
}

// The six values follow the order of the placeholders in authorisationRanges: company, user,
// function, each from and to. A change of order in one needs the same change in the other.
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

// Each use adds one placeholder, to be bound to a text from DescriptionPattern, which doubles the
// backslashes that the ESCAPE clause gives a meaning to.
QString like(const QString& column) { return column + QStringLiteral(" LIKE ? ESCAPE '\\' "); }

// The code of `menu` less its last n characters, compared with `heading`; none for a
// code no longer than n.
QString headingOf(const QString& heading, const QString& menu, int n) {
    const QString length = common::SqlLenTrim(menu);
    // The CASE has no ELSE, so a code too short gives NULL and the comparison fails. With n = 1,
    // "112" is compared as "11"; with n = 2, as "1"; and "1" has no heading for either. The five
    // arguments are put in by a single call, so a percent sign inside one of them is not taken for
    // a place marker.
    return QStringLiteral("RTRIM(%1) = CASE WHEN %2 > %3 THEN %4(%5, 1, %2 - %3) END")
        .arg(heading, length, QString::number(n), common::SqlSubstrFunctionInquiry(), menu);
}

QString aHeadingAbove(const QString& heading) {
    // The outer parentheses keep the OR together when the caller joins this condition to others
    // with AND. For the option "1121" the headings reached are "112" and "11", but not "1", which
    // lies three characters up.
    return QStringLiteral("(") + headingOf(heading, QStringLiteral("MENUSEL1.FUNCAO"), 1) +
           QStringLiteral(" OR ") + headingOf(heading, QStringLiteral("MENUSEL1.FUNCAO"), 2) +
           QStringLiteral(")");
}

// SearchFunctions reads these columns by position and sorts by positions 1 and 3, code and module,
// so their order is part of the contract.
const QString Selected = QStringLiteral(
    "SELECT M.FUNCAO AS FUNCAO, M.DESCRICAO AS DESCRICAOF, M.MODULO AS MODULO, M.NOME AS NOME ");

// ----- Connections

QString connectionRanges(const QString& prefix) {
    // The prefix is empty for a read of INFOCONEX alone and "INFOCONEX." for the join, and goes in
    // at all four places.
    return QStringLiteral(
               " WHERE %1CODIGOMATRICULA >= ? AND %1CODIGOMATRICULA <= ? "
               " AND %1APLICACAO >= ? AND %1APLICACAO <= ? ")
        .arg(prefix);
}

QVariantList connectionValues(const ConnectionRange& r) {
    // The application limits are padded to the same width as the registrations. The order is that
    // of the placeholders in connectionRanges.
    return {padTo(r.userFrom, UserWidth), padTo(r.userTo, UserWidth),
            padTo(r.applicationFrom, UserWidth), padTo(r.applicationTo, UserWidth)};
}

}  // namespace

QString CountText(int n) {
    const QString digits = QString::number(std::abs(n));
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits is still to come. For 1234567
        // that is at i = 1, with six left, and at i = 4, with three left, which parts it as 1, 234
        // and 567. The test of i keeps a number such as 123 from starting with a separator.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += platform::groupingSymbol();
        grouped += digits[i];
    }
    // The sign is added after the grouping, so it does not count as a digit.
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
    // This asks AUTORIZAMATQV alone, while ReadAuthorisations also needs the user in GRLAMATR and
    // the company in VIEWEMPUNIDS. A yes here therefore means that authorisations exist in the
    // ranges, not that the list will have lines.
    return !rows.isEmpty();
}

// Returns at most `limit` lines, sorted by registration, company and function, the order in which
// AuthorisationsReport breaks its groups. The callback below reads the columns by position, so the
// SELECT list and the indexes 0 to 9 must change together.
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
    // Keyed by the code's raw bytes, so that a code already met is found without making a QString
    // for it.
    QHash<QByteArray, Catalogued> catalogued;
    // Room for what may come taken at once (the pages are only touched as lines come):
    // growing by copies would write a large result two times over.
    out.reserve(static_cast<size_t>(std::min(limit, 1 << 16)));
    // Each column has its own instance, because each remembers one last value; sharing one between
    // columns would make it miss on nearly every call. Registration and company keep their stored
    // padding, while the other texts are trimmed.
    RepeatedTexts registration, userName(&common::RightTrimmed), company,
        companyName(&common::RightTrimmed), observation(&trimmed), updatedBy(&trimmed);
    common::ReadBoundedRows(
        db, sql, authorisationValues(range), limit, [&](const platform::RowView& r) {
            // The bytes are copied because the hash keeps them as its key after this row has gone
            // by.
            const QByteArray code = r.utf8(3).toByteArray();
            auto known = catalogued.constFind(code);
            // A code seen for the first time is trimmed and stored with its description and
            // module. A code without a catalogue entry is stored too, with nothing in those two,
            // so it is not looked at again either.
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
            // The date is fetched as text, which DateOf reads in its ISO form.
            l.updated = DateOf(r.text(7));
            l.updatedBy = updatedBy.of(r, 8);
            l.companyName = companyName.of(r, 9);
            out.push_back(std::move(l));
        });
    return out;
}

// Describes how lines become rows: a heading for each user, a heading and a count for each company
// below him, and one detail row for each function. The lines must come sorted by registration and
// then by company, as ReadAuthorisations gives them.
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
    // Both levels of heading share these print positions: the key at column 1 and the name at
    // column 17.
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
    // The first sum is the number of detail lines of the company, since `add` below raises it by
    // one for each; the other two sums are not used.
    company.footer = [](const AuthorisationLine&, const std::array<double, 3>& sums) {
        ResultRow row{emptyCells(AuthColumnCount)};
        row.cells[AuthDescription] =
            QStringLiteral("Nº de Funções: ") + CountText(static_cast<int>(sums[0]));
        return row;
    };
    // The function cell of the footer row is left empty, so what prints is the count at column 26,
    // under the descriptions.
    company.footerLine = {{AuthFunction, 17}, {AuthDescription, 26}};
    // The order is the nesting: companies are counted within a user.
    report.groups = {user, company};
    report.add = [](std::array<double, 3>& sums, const AuthorisationLine&) { sums[0] += 1; };

    // Grants made at once share their date's text.
    report.detail =
        [shown = std::make_shared<std::pair<QDate, QString>>()](const AuthorisationLine& l) {
            ResultRow row{emptyCells(AuthColumnCount)};
            row.cells[AuthFunction] = l.function.trimmed();
            QString description = l.description;
            // An ampersand in the description marks a menu heading. It is taken out of the text,
            // so the underline is all that is left to tell a heading from an option, and the
            // printer below reads it back from there.
            if (description.contains(u'&')) {
                common::RemoveAmpersands(description);
                row.style(AuthDescription).underline = true;
            }
            row.cells[AuthDescription] = description;
            row.cells[AuthModule] = l.module;
            row.cells[AuthObservation] = l.observation;
            // Formatting runs only when the date differs from the line before; an invalid date
            // gives an empty cell.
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
        // A cell without a style gives a null pointer, hence the test before the underline is
        // read.
        const common::CellStyle* style = table.row(r).styleOf(AuthDescription);
        const QString mark = style && style->underline ? QStringLiteral("* ") : QString();
        page.at(17, table.text(r, AuthFunction));
        // The cuts keep the columns apart: 65 characters from column 26 end at 90, before the
        // module at 92, and 37 from there end at 128, before the date at 130.
        page.at(26, common::LeftIn(mark + table.text(r, AuthDescription).trimmed(), 65));
        page.at(92, common::LeftIn(table.text(r, AuthModule).trimmed(), 37));
        page.at(130, table.text(r, AuthDate));
        page.at(141, table.text(r, AuthUpdatedBy));
        page.endLine();
        const QString observation = table.text(r, AuthObservation).trimmed();
        // The value returned is the number of lines printed: one without an observation, two with
        // it.
        if (observation.isEmpty()) return 1;
        page.at(26, observation);
        page.endLine();
        return 2;
    };
    return report;
}

common::ResultTable AuthorisationTable() {
    // The columns come from the report model itself, so the grid cannot drift from the cells that
    // the model fills.
    return common::ResultTable(AuthorisationsReport().shownColumns());
}

common::GridReport AuthorisationReport(const AuthorisationRange& range,
                                       const common::ResultTable* table) {
    common::GridReport report;
    report.menuCaption = AuthorisationMenuCaption;
    report.title = QStringLiteral("RELAÇÃO DE AUTORIZAÇÕES POR MATRÍCULA/EMPRESA");
    // One more than in the other two reports here, whose column captions take one line instead of
    // two.
    report.headingLineCount = 10;
    report.pageReserve = 2;
    // The positions leave room for the padded limits. The companies take 12 + 2 + 5 + 2 = 21
    // characters from column 1, the registrations 14 + 15 + 5 + 15 = 49 from column 25, ending at
    // 73, and the functions start at 77. In the captions, the runs of blanks put FUNÇÃO at 17,
    // DESCRIÇÃO at 26 and MÓDULO at 92, where the detail printer writes those cells.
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
    // PERMISSAOQV holds a row for each user of a company, and the view may hold several units of
    // it; DISTINCT folds the repeats that share a short name.
    return {QStringLiteral("Selecione uma Empresa"),
            QStringLiteral("SELECT DISTINCT PERMISSAOQV.CODIGOEMP AS CODIGO, "
                           "VIEWEMPUNIDS.NOMEABREV AS NOME "
                           "FROM PERMISSAOQV,VIEWEMPUNIDS "
                           "WHERE PERMISSAOQV.CODIGOEMP = VIEWEMPUNIDS.EMPRESA ORDER BY 1 ")};
}

common::LookupRequest UsersWithAccessLookup() {
    // DISTINCT folds the several companies of one user into a single entry, and the join leaves
    // out registrations that GRLAMATR lacks.
    return {QStringLiteral("Selecione uma Matrícula"),
            QStringLiteral("SELECT DISTINCT PERMISSAOQV.MATRICULA AS CODIGO, "
                           "GRLAMATR.AMATR_NOME AS NOME "
                           "FROM PERMISSAOQV,GRLAMATR "
                           "WHERE PERMISSAOQV.MATRICULA = GRLAMATR.AMATR_MATRICULA ORDER BY 1 ")};
}

common::LookupRequest FunctionsInUseLookup() {
    // The codes come from the authorisations and not from the catalogue, so a code that the
    // catalogue no longer has can still be picked. The blank NOME keeps the two columns the other
    // lookups give.
    return {QStringLiteral("Selecione uma Função"),
            QStringLiteral("SELECT DISTINCT FUNCAO AS CODIGO, ' ' AS NOME "
                           "FROM AUTORIZAMATQV ORDER BY 1 ")};
}

// ----- Function search

QString DescriptionPattern(const QString& typed) {
    // A typed % or _ means that the user writes the pattern himself: "ped%" stays as it is, blanks
    // included, and finds descriptions that begin so. Otherwise the text is trimmed and looked for
    // anywhere, " pedido " becoming "%pedido%". An empty text gives "%%", which matches every
    // description that is not null.
    const bool wildcards = typed.contains(u'%') || typed.contains(u'_');
    QString pattern = wildcards ? typed : u'%' + typed.trimmed() + u'%';
    // A backslash is the escape character of the condition, so it is doubled to stand for itself.
    // The % and _ are left unescaped on purpose, since they work as wildcards.
    pattern.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return pattern;
}

bool FunctionsExist(platform::Database& db, const FunctionSearch& search, bool restricted,
                    const QString& company, const QString& user) {
    const SearchTables t = searchTables();
    const QString pattern = DescriptionPattern(search.text);
    platform::RowSet rows;
    // With `restricted`, only functions that the user holds by a row in the company are looked at,
    // so a user without rows finds nothing here. It is for the caller to pass false for a user who
    // may see the whole catalogue. The company is fixed by the condition, so DISTINCT leaves one
    // row at most.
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
    // A row whose value is null does not count as a find.
    for (const QVariantList& r : rows.rows())
        if (!r[0].isNull()) return true;
    return false;
}

// Builds one of four statements, from whether the search is limited to the user's own
// authorisations and whether headings are shown whatever the text. Each takes its values by
// position, so the list of values is built beside the text it belongs to.
std::vector<FoundFunction> SearchFunctions(platform::Database& db, const FunctionSearch& search,
                                           bool restricted, const QString& company,
                                           const QString& user, int limit) {
    const SearchTables t = searchTables();
    const QString pattern = DescriptionPattern(search.text);
    const QVariantList who = {padTo(company, CompanyWidth), padTo(user, UserWidth)};
    // These two conditions part the catalogue by the ampersand of the headings. No description
    // meets both, so the halves joined by UNION ALL cannot repeat a row.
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
            // Seven values in the order of the text: company and user, the pattern for the
            // heading, the pattern for the option below it, then company and user again and the
            // pattern for the second half. The inner EXISTS takes its company and user from the
            // outer row and so needs no values for them.
            values = who;
            values << pattern << pattern;
            values += who;
            values << pattern;
        } else {
            // Without `allMenus` a heading has no special treatment: it is listed when its own
            // description matches.
            sql = Selected + authorised + matching;
            values = who;
            values << pattern;
        }
    } else {
        const QString catalogue = QStringLiteral(" FROM ") + t.catalogue + QStringLiteral(" M ");
        if (search.allMenus) {
            // The parentheses hold the match and the EXISTS together; without them the condition
            // on headings that follows would bind to the EXISTS alone, and matching options would
            // come out of both halves. Three patterns are bound: heading, option below it, and
            // option in the second half.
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
    // Positions are used because the order applies to the whole union. Sorted by code, a heading
    // such as "11" comes before "112" and its other options, although the two halves are read
    // apart.
    sql += QStringLiteral(" ORDER BY 1,3");
    std::vector<FoundFunction> out;
    common::ReadBounded(db, sql, values, limit, [&](const QVariantList& r) {
        // The order is that of the columns in Selected: code, description, module and name.
        out.push_back({common::RightTrimmed(text(r[0])), common::RightTrimmed(text(r[1])),
                       common::RightTrimmed(text(r[2])), common::RightTrimmed(text(r[3]))});
    });
    return out;
}

common::ReportModel<FoundFunction> FunctionSearchReport() {
    common::ReportModel<FoundFunction> report;
    // The two hidden columns carry the code and the name with each row without showing them.
    report.columns = {
        {{QStringLiteral("Descrição"), LeftCenter, 5750}},
        {{QStringLiteral("Módulo"), LeftCenter, 2750}},
        {{QString(), LeftCenter, common::HiddenWidth}},
        {{QString(), LeftCenter, common::HiddenWidth}},
    };
    report.detail = [](const FoundFunction& f) {
        ResultRow row{emptyCells(FoundColumnCount)};
        QString description = f.description;
        // As in the authorisations, the ampersands leave the text and the underline keeps the mark
        // for the printer.
        if (f.heading()) {
            common::RemoveAmpersands(description);
            row.style(FoundDescription).underline = true;
        }
        // One dash for each character of the code shows the depth in the menu: the function "112"
        // gets three dashes before its description, and its heading "11" gets two.
        row.cells[FoundDescription] = QString(f.code.trimmed().size(), u'-') + description;
        row.cells[FoundModule] = f.module;
        row.cells[FoundCode] = f.code;
        row.cells[FoundName] = f.name;
        return row;
    };
    report.detailPrinter = [](common::ReportPage& page, const common::ResultTable& table, int r) {
        const common::CellStyle* style = table.row(r).styleOf(FoundDescription);
        // Two blanks stand in for the mark on the other rows, so that the dashes line up on paper.
        // The indentation survives the trimming below because it is made of dashes and not of
        // blanks.
        const QString mark =
            style && style->underline ? QStringLiteral("* ") : QStringLiteral("  ");
        // A hundred characters from column 1 end just before the gap at 101, and the module starts
        // at 102.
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
    // The caption line follows the detail printer: nine letters of DESCRIÇÃO and 92 blanks put
    // MÓDULO at column 102.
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
    // The description itself is given as the code, since that is what the search takes. DISTINCT
    // works on the pair, so a description found under two modules is listed twice.
    return {QStringLiteral("Selecione uma Função"),
            QStringLiteral("SELECT DISTINCT DESCRICAO AS CODIGO, MODULO AS NOME FROM ") +
                searchTables().catalogue + QStringLiteral(" ORDER BY 1 ")};
}

// ----- Connections

bool ConnectionsExist(platform::Database& db, const ConnectionRange& range) {
    // The first connection found answers.
    const platform::RowSet rows = common::ReadBounded(
        db,
        QStringLiteral("SELECT CODIGOMATRICULA AS EMPRESA FROM INFOCONEX") +
            connectionRanges(QString()) + QStringLiteral(" AND CODIGOMATRICULA IS NOT NULL"),
        connectionValues(range), 1);
    // Connections of registrations that GRLAMATR lacks count here, although ReadConnections leaves
    // them out through its join.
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
    // Sorted by user and, within a user, from the latest connection to the oldest; column 5 is the
    // moment chosen above. CountConnections relies on a user's rows being neighbours.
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
            // A moment that cannot be read does not drop the connection: it is listed with an
            // invalid date, which the report leaves blank.
            out.push_back({text(r[0]), text(r[1]), text(r[2]), text(r[3]), momentOf(text(r[4]))});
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
    // Unlike the authorisations, this group gives no heading row: the user's registration and name
    // are cells of the detail rows themselves, named here as belonging to the group.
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
    // These print columns are repeated in the captions of ConnectionReport, so a change here needs
    // the same change there.
    report.detailLine = {
        {ConnUser, 1}, {ConnName, 17}, {ConnApplication, 98}, {ConnAddress, 114}, {ConnDate, 130}};
    return report;
}

common::ResultTable ConnectionTable() {
    common::ResultTable table(ConnectionsReport().shownColumns());
    table.setDescriptionShrinks(true);
    // The text for an empty result is placed in the registration column.
    table.setEmptyText(common::NoMovementText, ConnUser);
    return table;
}

// Counts what the grid shows, which may be less than the list holds. With the registrations A, A,
// B, B and three rows shown, it gives two users and three connections. A user is counted at each
// change of registration, so the list must be sorted by it.
ConnectionCounts CountConnections(const std::vector<Connection>& list, int rowsShown) {
    ConnectionCounts counts;
    QString last;
    for (int i = 0; i < rowsShown && i < static_cast<int>(list.size()); ++i) {
        // The test of the first row counts its user even when the registration is empty and so
        // equals the initial `last`.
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
    // The captions are written over a line of blanks of the full width, which keeps its length
    // because each one replaces as many blanks as it has characters.
    QString captions(common::ReportColumns, u' ');
    for (const auto& [at, caption] :
         {std::pair{1, "MATRÍCULA"}, std::pair{17, "NOME"}, std::pair{98, "APLICATIVO"},
          std::pair{114, "IP DA CONEXÃO"}, std::pair{130, "DATA ATUAL."}}) {
        // Converted before it is measured: "MATRÍCULA" has nine characters but ten bytes in UTF-8,
        // and the length in bytes would shift what follows.
        const QString c = QString::fromUtf8(caption);
        // Print columns count from 1 and the positions of a QString from 0, hence the subtraction.
        captions.replace(at - 1, c.size(), c);
    }
    // The registrations take 14 + 15 + 5 + 15 = 49 characters from column 1, which leaves a gap
    // before the applications at 53.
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
    // The join leaves out connected registrations that have no entry in GRLAMATR, and DISTINCT
    // shows a user with several connections once.
    return {QStringLiteral("Selecione uma Matrícula conectada"),
            QStringLiteral("SELECT DISTINCT CODIGOMATRICULA AS CODIGO, GRLAMATR.AMATR_NOME AS NOME "
                           "FROM INFOCONEX,GRLAMATR "
                           "WHERE INFOCONEX.CODIGOMATRICULA = GRLAMATR.AMATR_MATRICULA "
                           "ORDER BY 1 ")};
}

common::LookupRequest ApplicationsInUseLookup() {
    // Applications have no name here, so a blank fills the second column of the lookup.
    return {QStringLiteral("Selecione um Aplicativo em uso"),
            QStringLiteral("SELECT DISTINCT APLICACAO AS CODIGO, ' ' AS NOME "
                           "FROM INFOCONEX ORDER BY 1 ")};
}

// ----- The printing files' folder

std::optional<QString> ReadPrintFolder(platform::Database& db) {
    const platform::RowSet rows = db.read(QStringLiteral("SELECT LOCALANEXO FROM PARAMQVIMP  "));
    // No row at all is told apart from a row whose folder is empty: the first gives nothing, the
    // second an empty text.
    if (rows.isEmpty()) return std::nullopt;
    QString folder = rows.text(0, QStringLiteral("LOCALANEXO"));
    // Undoes the doubling that StorePrintFolder applies for some databases, so that callers work
    // with single backslashes whatever the database.
    common::SingleBackslashes(folder);
    return folder;
}

common::WriteResult StorePrintFolder(platform::Database& db, const QString& folder,
                                     common::OnlyRowWrite how) {
    QString value = folder;
    // Done before the padding, so the doubled backslashes count towards PrintFolderWidth: the six
    // characters of C:\tmp take seven places once doubled. The work is on a copy, and the caller's
    // text stays as it was.
    if (common::ctx().dbKind == common::dbkind::SybaseAny) common::DoubleBackslashes(value);
    return common::ReplaceOnlyRow(db, QStringLiteral("PARAMQVIMP"), {QStringLiteral("LOCALANEXO")},
                                  {padTo(value, PrintFolderWidth)}, how);
}

common::WriteResult DeletePrintFolder(platform::Database& db) {
    return common::DeleteOnlyRow(db, QStringLiteral("PARAMQVIMP"));
}

QString PrintFolderImage(platform::Database& db) {
    // The image takes in every column of the row and not just the folder.
    return common::ReadRecordImage(db, QStringLiteral("SELECT * FROM PARAMQVIMP"), {});
}

}  // namespace access_control
