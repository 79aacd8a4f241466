/*
 * Searches the catalogue of menu functions by description and shapes the result for grid and
 * print. The typed text becomes a LIKE pattern, and a statement is put together from shared
 * fragments according to two choices: only what one user is authorised to in one company or the
 * whole catalogue, and with or without the headings above the matching options. An ampersand in a
 * description marks a heading, and this test splits the query as well as styling the rows. The
 * values are bound by position, so each list must follow the question marks of its statement.
 */
#include "access/function_search.h"

#include <QHash>

#include "access/access_store.h"
#include "access/pick_lists_p.h"
#include "common/kit/report_cells.h"
#include "common/services/bounded_read.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/statement_parts.h"
#include "common/services/text.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/grid.h"

namespace access_control {

namespace {

using common::padTo;
using common::ResultRow;
using namespace platform::align;

// The two tables a search joins on FUNCAO: what users are authorised to, by company, and the
// functions with their descriptions.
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

// A catalogue description as the search compares it: one left empty is blank, an entry
// (an option) as any other.
QString description(const QString& column) {
    // Without COALESCE a NULL description would satisfy neither LIKE nor NOT LIKE, and so would be
    // missing from the headings and the options alike.
    return QStringLiteral("COALESCE(%1, '')").arg(column);
}

// Each use of this condition takes one bound pattern, to be counted in the value lists of the
// callers.
QString like(const QString& column) { return common::SqlLike(description(column)); }

// The code of `menu` less its last n characters, compared with `heading`; none for a
// code no longer than n.
QString headingOf(const QString& heading, const QString& menu, int n) {
    const QString length = common::SqlLenTrim(menu);
    // For a menu code ABC, n = 1 compares the heading with AB and n = 2 with A. For the code A and
    // n = 1 the CASE has no branch and yields NULL, which equals nothing, so no heading is found.
    return QStringLiteral("RTRIM(%1) = CASE WHEN %2 > %3 THEN %4(%5, 1, %2 - %3) END")
        .arg(heading, length, QString::number(n), common::SqlSubstrFunctionInquiry(), menu);
}

// Names the alias MENUSEL1, which the enclosing subquery must give to the option's catalogue row.
// The outer parentheses keep the OR from loosening the AND conditions around it.
QString aHeadingAbove(const QString& heading) {
    return QStringLiteral("(") + headingOf(heading, QStringLiteral("MENUSEL1.FUNCAO"), 1) +
           QStringLiteral(" OR ") + headingOf(heading, QStringLiteral("MENUSEL1.FUNCAO"), 2) +
           QStringLiteral(")");
}

// Opens both halves of a union, so the catalogue must have the alias M wherever it is used. The
// column order is relied on by the ORDER BY and by the r[] indexes in SearchFunctions.
const QString Selected = QStringLiteral(
    "SELECT M.FUNCAO AS FUNCAO, M.DESCRICAO AS DESCRICAOF, M.MODULO AS MODULO, M.NOME AS NOME ");

}  // namespace

// ----- Function search

QString DescriptionPattern(const QString& typed) {
    // Text with a % or _ is taken as a pattern of the user's own; other text is trimmed and looked
    // for anywhere in the description.
    const bool wildcards = typed.contains(u'%') || typed.contains(u'_');
    return wildcards ? common::TypedLikePattern(typed)
                     : common::ContainsLikePattern(typed.trimmed());
}

// Leaves search.allMenus aside without changing the answer: a heading is added only if it matches
// or has a matching option below it, so that search finds something just when a plain match
// exists. Company and user count only when restricted.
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

// Builds one of four statements and reads at most limit rows. Company and user are bound only when
// restricted is set.
std::vector<FoundFunction> SearchFunctions(platform::Database& db, const FunctionSearch& search,
                                           bool restricted, const QString& company,
                                           const QString& user, int limit) {
    const SearchTables t = searchTables();
    const QString pattern = DescriptionPattern(search.text);
    const QVariantList who = {padTo(company, CompanyWidth), padTo(user, UserWidth)};
    const QString headings = QStringLiteral(" AND ") + description(QStringLiteral("M.DESCRICAO")) +
                             QStringLiteral(" LIKE '%&%' ");
    const QString options = QStringLiteral(" AND ") + description(QStringLiteral("M.DESCRICAO")) +
                            QStringLiteral(" NOT LIKE '%&%' ");
    // Closes two parentheses, that of the EXISTS subquery and that opened before the first LIKE.
    // The headings condition appended after it therefore applies to both sides of the OR.
    const QString optionBelow = QStringLiteral(" AND ") +
                                description(QStringLiteral("MENUSEL1.DESCRICAO")) +
                                QStringLiteral(" NOT LIKE '%&%')) ");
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
                  like(QStringLiteral("MENUSEL1.DESCRICAO")) + optionBelow + headings +
                  QStringLiteral(" UNION ALL ") + Selected + authorised + matching + options;
            // Seven values in the order of the text: company and user, the pattern for the heading
            // itself, the pattern for the option below, then company, user and pattern again for
            // the second half. The subquery needs no values for company and user, as it takes them
            // from the outer row A.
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
                  optionBelow + headings + QStringLiteral(" UNION ALL ") + Selected + catalogue +
                  QStringLiteral(" WHERE ") + like(QStringLiteral("M.DESCRICAO")) + options;
            // One pattern for the heading's own description, one for the option below it and one
            // for the options after the UNION ALL.
            values = {pattern, pattern, pattern};
        } else {
            sql = Selected + catalogue + QStringLiteral(" WHERE ") +
                  like(QStringLiteral("M.DESCRICAO"));
            values = {pattern};
        }
    }
    // Applies to the whole union, so headings fall in among their options by code, then by module.
    // UNION ALL repeats no function across the halves, because one takes descriptions with an
    // ampersand and the other those without.
    sql += QStringLiteral(" ORDER BY 1,3");
    std::vector<FoundFunction> out;
    common::ReadBounded(db, sql, values, limit, [&](const QVariantList& r) {
        out.push_back(
            {common::RightTrimmed(common::text(r[0])), common::RightTrimmed(common::text(r[1])),
             common::RightTrimmed(common::text(r[2])), common::RightTrimmed(common::text(r[3]))});
    });
    return out;
}

common::ReportModel<FoundFunction> FunctionSearchReport() {
    common::ReportModel<FoundFunction> report;
    // The two hidden columns carry code and name along with the row without showing them.
    report.columns = {
        {{QStringLiteral("Descrição"), LeftCenter, 5750}},
        {{QStringLiteral("Módulo"), LeftCenter, 2750}},
        {{QString(), LeftCenter, common::HiddenWidth}},
        {{QString(), LeftCenter, common::HiddenWidth}},
    };
    report.detail = [](const FoundFunction& f) {
        ResultRow row{common::EmptyCells(FoundColumnCount)};
        QString description = f.description;
        // The ampersand has done its work once the heading is known, so it is removed from the
        // shown text; the underline takes over as the mark, and the printer below reads it.
        if (f.heading()) {
            common::RemoveAmpersands(description);
            row.style(FoundDescription).underline = true;
        }
        // One dash per character of the code shows the depth: a code of three characters gives
        // "---" before the description.
        row.cells[FoundDescription] = QString(f.code.trimmed().size(), u'-') + description;
        row.cells[FoundModule] = f.module;
        row.cells[FoundCode] = f.code;
        row.cells[FoundName] = f.name;
        return row;
    };
    report.detailPrinter = [](common::ReportPage& page, const common::ResultTable& table, int r) {
        // The printer gets the table and not the FoundFunction, so it knows a heading by its
        // underline alone. Dropping that style in the detail would also drop the "* " on paper. A
        // cell may have no style, hence the test for null.
        const common::CellStyle* style = table.row(r).styleOf(FoundDescription);
        const QString mark =
            style && style->underline ? QStringLiteral("* ") : QStringLiteral("  ");
        page.at(1, common::LeftIn(mark + table.text(r, FoundDescription).trimmed(), 100));
        page.at(102, common::LeftIn(table.text(r, FoundModule).trimmed(), 54));
        page.endLine();
        // The number of lines printed, which must agree with the calls of endLine.
        return 1;
    };
    return report;
}

common::ResultTable FunctionSearchTable() {
    return common::ResultTable(FunctionSearchReport().shownColumns());
}

common::GridReport FunctionSearchPrint(const FunctionSearch& search,
                                       const common::ResultTable* table) {
    common::GridReport report =
        common::GridReportOf(FunctionSearchMenuCaption, QStringLiteral("RELAÇÃO DE FUNÇÕES"));
    if (search.allMenus)
        report.title += QStringLiteral(" MOSTRANDO MENUS INDEPENDENTE DA PESQUISA");
    report.headingLineCount = 9;
    // The module caption falls on column 102, where detailPrinter puts the module: 9 characters of
    // DESCRIÇÃO and 92 blanks fill columns 1 to 101.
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
    // The description takes the place of the code here, as it is what the search works on, and the
    // module is shown beside it.
    return DistinctCodes(QStringLiteral("Selecione uma Função"), QStringLiteral("DESCRICAO"),
                         QStringLiteral("MODULO"), searchTables().catalogue);
}

}  // namespace access_control
