/*
 * Reads the budget lines of a company and unit, turns them into a grid grouped by party and
 * application, and lays out the printout of that grid. The statement's order carries the grouping:
 * the fill step compares each line with its neighbours, so lines of one party or application must
 * arrive together. The printout works from the filled table and not from the lines, and tells the
 * kinds of row apart by which cells hold text. The column enum is shared by the table's shape, the
 * fill and the printout, so the three change together.
 */
#include "reports/application_lines.h"

#include "common/kit/report_cells.h"
#include "common/kit/report_texts.h"
#include "common/services/bounded_read.h"
#include "common/services/lookups.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/statement_parts.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace reports {

using common::PeriodText;
using common::Placed;
using common::RightTrimmed;

namespace {

using common::padTo;
using common::text;

// The match is exact, so a code with a blank behind it counts as unknown. An unknown code gives a
// blank cell and not the code itself.
QString typeName(const QString& code) {
    if (code == QLatin1String("P")) return QStringLiteral("Custo Padrão");
    if (code == QLatin1String("U")) return QStringLiteral("Último Custo");
    if (code == QLatin1String("M")) return QStringLiteral("Custo Médio");
    if (code == QLatin1String("C")) return QStringLiteral("Valor Cotação");
    if (code == QLatin1String("E")) return QStringLiteral("Última Entrada");
    return common::BlankCell;
}

// A bold cell fitted to its text with five blanks more.
void boldText(common::ResultRow& row, int column, const QString& value) {
    row.cells[column] = value;
    common::CellStyle& s = row.style(column);
    s.bold = true;
    // The cell keeps the value as it came, while the width is measured without its trailing
    // blanks. A code padded to 15 characters therefore does not widen the column by its padding.
    s.fitText = common::BoldRoom + RightTrimmed(value);
}

}  // namespace

std::vector<ApplicationLine> ReadApplicationLines(platform::Database& db, const QString& company,
                                                  const QString& unit,
                                                  const ApplicationLinesFilter& f, int limit) {
    // Type and code are compared as one joined key. From C00500 to F00100, party C00900 is inside
    // the range although 00900 is above 00100, because the type decides first.
    const QString party = QStringLiteral("GRLAAPLC.AAPLC_TIPO_EMPR ") + common::SqlConcat() +
                          QStringLiteral(" GRLAAPLC.AAPLC_COD_EMPR");
    // Both joins are inner: a budget line whose application or item has no master row does not
    // appear. The select list is read by position further down and also numbered in the ORDER BY,
    // so a column added in the middle shifts both.
    QString sql =
        QStringLiteral(
            "SELECT GRLAAPLC.AAPLC_TIPO_EMPR AS TIPOEMPRESA, GRLAAPLC.AAPLC_COD_EMPR AS "
            "CODIGOEMPRESA, GRLAAPLC.AAPLC_CODIGO AS APLICACAO, GRLAAPLC.AAPLC_DESCRICAO AS "
            "DESCAPLICACAO, ORCAORPR.AORPR_COD_PRODUTO AS CODITEM, ORCAORPR.AORPR_REV_PRODUTO AS "
            "REVITEM, ENGAITCD.AITCD_DESCRICAO AS DESCITEM, ORCAORPR.AORPR_QTD_ORCADA AS "
            "QTD_ORCADA, ORCAORPR.AORPR_TIPO AS TIPOORC, ORCAORPR.AORPR_DT_ORCAMENTO AS DATAORC, "
            "ORCAORPR.AORPR_DT_ULT_ATUAL AS DATAATUAL FROM ORCAORPR, ENGAITCD, GRLAAPLC "
            "WHERE ORCAORPR.AORPR_EMPRESA = ? AND ORCAORPR.AORPR_UNIDADE = ? "
            "AND ORCAORPR.AORPR_COD_PRODUTO >= ? AND ORCAORPR.AORPR_COD_PRODUTO <= ? "
            "AND ORCAORPR.AORPR_APLICACAO >= ? AND ORCAORPR.AORPR_APLICACAO <= ? "
            "AND ORCAORPR.AORPR_APLICACAO = GRLAAPLC.AAPLC_CODIGO "
            // An application without its customer is within every customer range: its
            // lines shown, without a customer.
            "AND (GRLAAPLC.AAPLC_TIPO_EMPR IS NULL OR GRLAAPLC.AAPLC_COD_EMPR IS NULL OR (") +
        party + QStringLiteral(" >= ? AND ") + party +
        QStringLiteral(" <= ?)) AND ORCAORPR.AORPR_COD_PRODUTO = ENGAITCD.AITCD_COD_ITEM ");
    // Bound by position, in the order of the question marks: company, unit, item range,
    // application range, party range. The item pair comes before the application pair, and the
    // party bounds are joined like the key they are compared with.
    QVariantList params = {padTo(company, 2),
                           padTo(unit, 8),
                           padTo(f.itemFrom, 16),
                           padTo(f.itemTo, 16),
                           padTo(f.applicationFrom, 15),
                           padTo(f.applicationTo, 15),
                           f.partyTypeFrom + f.partyCodeFrom,
                           f.partyTypeTo + f.partyCodeTo};
    // The date conditions go behind the eight values above and before the ORDER BY, so the text
    // and the value list grow in step.
    common::AddDateBounds(sql, params, QStringLiteral("ORCAORPR.AORPR_DT_ORCAMENTO"), f.dateFrom,
                          f.dateTo);
    // Positions in the select list: party type, party code, application, then budget date (10),
    // item (5) and revision (6). The first three keep each group in one run, which
    // FillApplicationLines depends on.
    sql += QStringLiteral("ORDER BY 1, 2, 3, 10, 5, 6");
    std::vector<ApplicationLine> lines;
    common::ReadBounded(db, sql, params, limit, [&](const QVariantList& r) {
        ApplicationLine l;
        l.partyType = text(r[0]);
        l.partyCode = text(r[1]);
        l.application = text(r[2]);
        l.applicationDescription = text(r[3]);
        l.item = text(r[4]);
        l.revision = text(r[5]);
        l.description = text(r[6]);
        // The function describes the row by its item, revision and application, so those fields
        // must be set before the quantity is read.
        l.quantity = common::FigureOf(r[7], QStringLiteral("ORCAORPR.AORPR_QTD_ORCADA"), [&] {
            return common::ApplicationLineWhere(l.item, l.revision, l.application);
        });
        l.type = text(r[8]);
        l.budgetDate = text(r[9]);
        l.lastUpdate = text(r[10]);
        lines.push_back(std::move(l));
    });
    return lines;
}

// The columns stand in the order of ApplicationLinesColumn, since cells are written and read by
// those constants. A column moved here must move in the enum too.
common::ResultTable ApplicationLinesTable() {
    using namespace platform::align;
    common::ResultTable table({
        {QStringLiteral("Empresa"), LeftCenter},
        {QStringLiteral("Aplicação"), LeftCenter},
        {QStringLiteral("Produto"), LeftCenter},
        {QStringLiteral("Rv"), LeftCenter},
        {QStringLiteral("Tipo"), LeftCenter},
        {QStringLiteral("Data"), CenterCenter},
        {QStringLiteral("Qtd."), RightCenter},
        {QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true},
        {QStringLiteral("Ult. Atual."), CenterCenter},
    });
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, LineItem);
    return table;
}

// Two lines of application A1 and one of A2, all of one party, make seven rows: party, A1, line,
// line, blank, A2, line. The table can therefore fill up even when the number of lines is within
// its room. On a full table the fill stops at once, and the rows already added are not taken back
// here.
bool FillApplicationLines(
    common::ResultTable& table, const std::vector<ApplicationLine>& lines,
    const std::function<QString(const QString& type, const QString& code)>& partyName,
    const common::InactiveTest& inactive) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const ApplicationLine& l = lines[i];
        const QString partyKey = l.partyType + l.partyCode;
        // The test for the first line comes first, so that no line before the start is read.
        const bool newParty = i == 0 || lines[i - 1].partyType + lines[i - 1].partyCode != partyKey;
        // A new party starts a new application as well, even when the application code stays the
        // same, so the application's heading is repeated under it.
        const bool newApplication = newParty || lines[i - 1].application != l.application;
        if (newParty) {
            common::ResultRow row{common::EmptyCells(ApplicationLinesColumnCount)};
            boldText(row, LineParty, partyKey);
            // Without a naming function the party row shows its key and an empty description.
            boldText(row, LineDescription, partyName ? partyName(l.partyType, l.partyCode) : "");
            if (!table.append(std::move(row))) return false;
        }
        if (newApplication) {
            common::ResultRow row{common::EmptyCells(ApplicationLinesColumnCount)};
            boldText(row, LineApplication, l.application);
            boldText(row, LineDescription, l.applicationDescription);
            if (!table.append(std::move(row))) return false;
        }
        common::ResultRow row{common::EmptyCells(ApplicationLinesColumnCount)};
        // Party and application stay blank on a budget line. The printout trims these two cells
        // and takes a row with text in either of them for a heading.
        row.cells[LineParty] = row.cells[LineApplication] = common::BlankCell;
        row.cells[LineItem] = l.item;
        row.cells[LineRevision] = l.revision;
        row.cells[LineType] = typeName(l.type);
        row.cells[LineDate] = common::ShownDate(l.budgetDate);
        row.style(LineDate).fitText = common::DateRoom;
        row.cells[LineQuantity] = common::ThreeDecimals(l.quantity);
        row.cells[LineDescription] = l.description;
        row.cells[LineLastUpdate] = common::ShownDate(l.lastUpdate);
        row.style(LineLastUpdate).fitText = common::DateRoom;
        // An empty test function is allowed and leaves the row in its normal colour.
        if (inactive && inactive(l.item))
            row.setForeColor(common::InactiveColor, {LineItem, LineDescription});
        if (!table.append(std::move(row))) return false;
        // The blank row goes between groups and not after the last one. This check also keeps the
        // next line from being read past the end.
        const bool last = i + 1 == lines.size();
        if (!last && (lines[i + 1].partyType + lines[i + 1].partyCode != partyKey ||
                      lines[i + 1].application != l.application))
            if (!table.append(common::EmptyCells(ApplicationLinesColumnCount))) return false;
    }
    return true;
}

common::GridReport ApplicationLinesReport(const ApplicationLinesReportParams& p,
                                          const common::ResultTable* table) {
    // The filter's dates are YYYYMMDD for the statement. The heading's period uses p.dateFrom and
    // p.dateTo instead, which hold the digits as DDMMYYYY.
    const ApplicationLinesFilter& f = p.filter;
    common::GridReport report = common::GridReportOf(
        ApplicationLinesMenuCaption, QStringLiteral("ORÇAMENTO POR APLICAÇÃO"), 12, 3);
    report.headingLines = {
        {},
        {{1,
          common::RangeText(QStringLiteral("APLICAÇÃO DE: "), f.applicationFrom, f.applicationTo)},
         {61, common::RangeText(QStringLiteral("EMPRESA DE: "),
                                f.partyTypeFrom + common::BlankCell + f.partyCodeFrom,
                                f.partyTypeTo + common::BlankCell + f.partyCodeTo)},
         {103, common::RangeText(QStringLiteral("PRODUTO DE: "), f.itemFrom, f.itemTo)}},
        // Both dates: "REGISTRO  DE:", with two blanks.
        {{1, PeriodText(!p.dateFrom.trimmed().isEmpty() && !p.dateTo.trimmed().isEmpty()
                            ? QStringLiteral("REGISTRO ")
                            : QStringLiteral("REGISTRO"),
                        p.dateFrom, p.dateTo, QStringLiteral("TODOS OS REGISTRO"))}},
        {},
        {{1, Placed({{1, QStringLiteral("EMPRESA")}}, common::ReportColumns)}},
        {{1, Placed({{5, QStringLiteral("APLICAÇÃO")}}, common::ReportColumns)}},
        {{1, Placed({{9, QStringLiteral("PRODUTO")},
                     {105, QStringLiteral("TIPO")},
                     {120, QStringLiteral("DATA")},
                     {131, QStringLiteral("ULT.ATUAL.")},
                     {146, QStringLiteral("QUANTIDADE")}},
                    common::ReportColumns)}},
    };
    // The heading texts are built at once, but the rows are read when the page is printed. The
    // function keeps just the pointer, so the table must outlive the report.
    report.printRow = [table](common::ReportPage& page, int r) {
        const common::ResultTable& t = *table;
        if (!t.text(r, LineParty).trimmed().isEmpty()) {
            page.at(1, RightTrimmed(t.text(r, LineParty)));
            // 147 characters from column 8 end at column 154. The application's description below
            // ends there too: 134 characters from column 21.
            page.at(8, RightTrimmed(t.text(r, LineDescription)).left(147));
        } else if (!t.text(r, LineApplication).trimmed().isEmpty()) {
            page.at(5, RightTrimmed(t.text(r, LineApplication)));
            page.at(21, RightTrimmed(t.text(r, LineDescription)).left(134));
        } else {
            // Rows without party and application text come here, which includes the blank rows
            // between groups. Their cells are empty, so they serve as spacing on paper as well.
            page.at(9, RightTrimmed(t.text(r, LineItem)));
            page.at(26, RightTrimmed(t.text(r, LineRevision)));
            // The description stops before the type: one printed line.
            page.at(29, RightTrimmed(t.text(r, LineDescription)).left(75));
            page.at(105, RightTrimmed(t.text(r, LineType)));
            page.at(120, t.text(r, LineDate));
            page.at(131, t.text(r, LineLastUpdate));
            page.amountAt(142, 14, t.text(r, LineQuantity).trimmed());
        }
        page.endLine();
        return 1;
    };
    return report;
}

}  // namespace reports
