/*
 * Reads the budgeted cost rates of subcentres by component and validity period, and shows them as
 * a grid and a printout. RatesReport holds the single description of columns, groups, cells and
 * print positions; RateTable takes its columns from it, FillRates its rows and RateReport its row
 * printer. A change to the layout is thus made there, and in the captions that RateReport places
 * by hand. The lines must arrive in the order ReadRates gives them, subcentre first, because the
 * groups follow it. Two lookups offer only the subcentres and components that have rates.
 */
#include "reports/rate_report.h"

#include "common/kit/report_cells.h"
#include "common/kit/report_texts.h"
#include "common/services/bounded_read.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "common/services/statement_parts.h"
#include "common/services/text.h"
#include "platform/database_rows.h"
#include "platform/grid.h"

namespace reports {

using common::PeriodText;
using common::RightTrimmed;

namespace {

using common::padTo;
using common::text;

}  // namespace

// Inner joins leave out a rate whose subcentre or component has no row of its own. The component
// is matched on company and unit, the subcentre on company only. An open date end is left to
// AddDateBounds, which extends the statement.
std::vector<RateLine> ReadRates(platform::Database& db, const QString& company, const QString& unit,
                                const RateFilter& f, int limit) {
    // The text ends in a blank because further conditions and the ORDER BY are appended straight
    // after it.
    QString sql = QStringLiteral(
        "SELECT ORCATAXA.ATAXA_SUBCENTRO AS SUBCENTRO, ORCATAXA.ATAXA_DATA_INICIO AS DATAINICIO, "
        "ORCATAXA.ATAXA_DATA_FINAL AS DATAFINAL, GRLACMPC.ACMPC_CODIGO AS CODCOMPONENTE, "
        "GRLACMPC.ACMPC_ABREVIADA AS COMPONENTE, ORCATAXA.ATAXA_VALOR_01 AS VALOR_01, "
        "ORCATAXA.ATAXA_VALOR_02 AS VALOR_02, ORCATAXA.ATAXA_VALOR_03 AS VALOR_03, "
        "ORCATAXA.ATAXA_DT_ULT_ATUAL AS DATAATUAL, GRLASBCT.DESC_SUBCENTRO AS DESCSUBCENTRO "
        "FROM ORCATAXA, GRLASBCT, GRLACMPC "
        "WHERE ORCATAXA.ATAXA_EMPRESA = ? AND ORCATAXA.ATAXA_UNIDADE = ? "
        "AND ORCATAXA.ATAXA_SUBCENTRO >= ? AND ORCATAXA.ATAXA_SUBCENTRO <= ? "
        "AND ORCATAXA.ATAXA_COMPONENTE >= ? AND ORCATAXA.ATAXA_COMPONENTE <= ? "
        "AND GRLACMPC.ACMPC_EMPRESA = ? AND GRLACMPC.ACMPC_UNIDADE = ? "
        "AND GRLACMPC.ACMPC_CODIGO = ORCATAXA.ATAXA_COMPONENTE "
        "AND ORCATAXA.ATAXA_EMPRESA = GRLASBCT.EMPRESA "
        "AND ORCATAXA.ATAXA_SUBCENTRO = GRLASBCT.SUBCENTRO ");
    // Company and unit appear twice because the component table has its own pair of question
    // marks. The list must keep the order of the marks, so the date bounds, whose conditions come
    // last in the text, are added after these eight values.
    QVariantList params = {padTo(company, 2),          padTo(unit, 8),
                           padTo(f.subcentreFrom, 15), padTo(f.subcentreTo, 15),
                           padTo(f.componentFrom, 3),  padTo(f.componentTo, 3),
                           padTo(company, 2),          padTo(unit, 8)};
    // Each date bounds on its own.
    common::AddDateBounds(sql, params, QStringLiteral("ORCATAXA.ATAXA_DATA_INICIO"), f.startFrom,
                          f.startTo);
    common::AddDateBounds(sql, params, QStringLiteral("ORCATAXA.ATAXA_DATA_FINAL"), f.endFrom,
                          f.endTo);
    // The numbers are positions in the SELECT list: subcentre, start date and component code.
    // Moving a column there changes the sort without any error.
    sql += QStringLiteral("ORDER BY 1, 2, 4");
    const platform::RowSet rows = common::ReadBounded(db, sql, params, limit);
    std::vector<RateLine> out;
    out.reserve(rows.rowCount());
    for (const QVariantList& r : rows.rows()) {
        RateLine l;
        l.subcentre = text(r[0]);
        l.start = text(r[1]);
        l.end = text(r[2]);
        l.componentCode = text(r[3]);
        l.component = text(r[4]);
        // Takes r[5], r[6] and r[7], the three rates, which is why the last update follows at
        // r[8]. They stay unconverted until a row shows them.
        for (int n = 0; n < 3; ++n) l.values[n] = r[5 + n];
        l.lastUpdate = text(r[8]);
        l.description = text(r[9]);
        out.push_back(std::move(l));
    }
    return out;
}

// The currencies serve only the captions and the inactive test only the colours, so a caller that
// needs neither may pass them empty. The view affects both columns and cells and must be the same
// in every call for one table.
common::ReportModel<RateLine> RatesReport(const std::array<QString, 3>& currencies,
                                          const RateView& view,
                                          const std::function<bool(const QString&)>& inactive) {
    using common::AmountOf;
    using common::CutTo;
    using common::ResultRow;
    using namespace platform::align;
    common::ReportModel<RateLine> report;
    // The groups, the detail line and the cells refer to columns by index, so a column cannot be
    // moved here alone.
    report.columns = {
        {{QStringLiteral("Subcentro"), LeftCenter}, CutTo(15)},
        {{QStringLiteral("Início"), CenterCenter}},
        {{QStringLiteral("Fim"), CenterCenter}},
        {{QStringLiteral("Componente"), LeftCenter}, CutTo(29)},
    };
    const std::array<QString, 3> codes = common::CurrencyCodes(currencies);
    // All three value columns are added whether ticked or not; an unticked one is hidden, so the
    // columns after it keep their index.
    for (int n = 0; n < 3; ++n)
        report.columns.push_back(
            {common::ShownOrHidden(view.currencies[n], {codes[n], RightCenter}), AmountOf(16),
             QStringLiteral(" ")});
    report.columns.push_back(
        {{QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true}, CutTo()});
    report.columns.push_back(
        {common::ShownOrHidden(view.lastUpdate, {QStringLiteral("Ult. Atual."), CenterCenter})});
    // The numbers are print columns. Values start 17 apart, at 106, 123 and 140: 16 for the amount
    // and one blank between.
    report.detailLine = {{RateStart, 39},     {RateEnd, 50},     {RateLastUpdate, 61},
                         {RateComponent, 76}, {RateValue1, 106}, {RateValue2, 123},
                         {RateValue3, 140}};

    common::ReportGroup<RateLine, std::array<double, 3>> subcentre;
    subcentre.key = [](const RateLine& l) { return l.subcentre; };
    subcentre.ownCells = {RateSubcentre, RateDescription};
    // The subcentre gets a print line of its own: its code, cut to 15, ends at column 15 and the
    // description starts at 17.
    subcentre.headingLine = {{RateSubcentre, 1}, {RateDescription, 17}};
    subcentre.blankBetween = true;
    common::ReportGroup<RateLine, std::array<double, 3>> period;
    // A period is start and end together. The separator character keeps the two parts distinct:
    // without it "1" with "23" and "12" with "3" would give the same key.
    period.key = [](const RateLine& l) { return l.start + u'\x1f' + l.end; };
    period.ownCells = {RateStart, RateEnd};
    // The outer level comes first: periods lie within a subcentre, in line with the sort of
    // ReadRates.
    report.groups = {subcentre, period};

    // The view and the test are captured by value because the model is returned and uses them
    // after the arguments are gone. Each row is given its subcentre and period texts, also when
    // they repeat; the groups' ownCells say which of them belong to which level.
    report.detail = [view, inactive](const RateLine& l) {
        ResultRow row{common::EmptyCells(RateColumnCount)};
        row.cells[RateSubcentre] = l.subcentre;
        row.cells[RateDescription] = l.description;
        for (int c : {int(RateSubcentre), int(RateDescription)}) row.style(c).bold = true;
        row.style(RateSubcentre).fitText = common::BoldRoom + RightTrimmed(l.subcentre);
        row.style(RateDescription).fitText = RightTrimmed(l.description);
        // The test may be empty, as it is when only columns or the row printer are wanted, and
        // calling an empty std::function throws.
        if (inactive && inactive(l.subcentre))
            row.setForeColor(common::InactiveColor, {RateSubcentre, RateDescription});
        row.cells[RateStart] = common::ShownDate(l.start);
        row.cells[RateEnd] = common::ShownDate(l.end);
        row.style(RateStart).fitText = common::DateRoom;
        row.style(RateEnd).fitText = common::DateRoom;
        row.cells[RateComponent] = l.component.trimmed();
        // A rate shown that is no value (NULL, a text, NaN) fails the query, naming it.
        for (int n = 0; n < 3; ++n)
            if (view.currencies[n])
                row.cells[RateValue1 + n] = common::TwoDecimals(common::FigureOf(
                    l.values[n],
                    [n] { return QStringLiteral("ORCATAXA.ATAXA_VALOR_0%1").arg(n + 1); },
                    [&] { return common::RateWhere(l.subcentre, l.componentCode, l.start); }));
        if (view.lastUpdate) {
            row.cells[RateLastUpdate] = common::ShownDate(l.lastUpdate);
            row.style(RateLastUpdate).fitText = common::DateRoom;
        }
        return row;
    };
    return report;
}

// Needs only the columns of the model, so it passes no inactive test. It has to be called with the
// view that FillRates will get, or ticked values would land in hidden columns.
common::ResultTable RateTable(const std::array<QString, 3>& currencies, const RateView& view) {
    common::ResultTable table(RatesReport(currencies, view, {}).shownColumns());
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, RateEnd);
    table.addEqualWidths({RateValue1, RateValue2, RateValue3});
    return table;
}

// The currency codes are left empty because they only reach the captions, which the table already
// has from RateTable. The result is passed on from the model's fill.
bool FillRates(common::ResultTable& table, const std::vector<RateLine>& lines, const RateView& view,
               const std::function<bool(const QString&)>& inactive) {
    return RatesReport({}, view, inactive).fill(table, lines);
}

common::GridReport RateReport(const RateReportParams& p, const std::array<QString, 3>& currencies,
                              const common::ResultTable* table) {
    common::GridReport report = common::GridReportOf(
        RateMenuCaption, QStringLiteral("TAXAS DE CUSTOS ORÇADOS POR SUBCENTRO"), 11, 2);

    // The captions stand at the columns used in the model's detailLine, 39, 50, 61 and 76, and
    // must be moved together with them. The text is laid out over 104 columns so that the currency
    // captions can begin at 105.
    common::PrintLine captions = {
        {1, common::Placed({{39, QStringLiteral("INÍCIO")},
                            {50, QStringLiteral("FIM")},
                            {61, p.view.lastUpdate ? QStringLiteral("ULT.ATUAL.") : QString()},
                            {76, QStringLiteral("COMPONENTE")}},
                           104)}};
    // Each caption is 4 blanks plus 13 characters, 17 in all. The first runs from 105 to 121, the
    // column where the 16 characters of the amount at 106 end, so captions and amounts line up on
    // the right.
    common::AddCurrencyCaptions(
        captions, 105, 17, currencies, p.view.currencies, [](const QString& code) {
            return QString(4, u' ') + common::RightIn(QStringLiteral("TAXA EM ") + code, 13);
        });
    // The last two lines mirror how rows print: the subcentre's caption above, the captions of its
    // detail lines below.
    report.headingLines = {
        {},
        {{1, common::RangeText(QStringLiteral("SUBCENTRO DE: "), p.subcentreFrom, p.subcentreTo)},
         {63, common::RangeText(QStringLiteral("COMPONENTE DE CUSTO DE: "), p.componentFrom,
                                p.componentTo)}},
        {{1, PeriodText(QStringLiteral("VIGÊNCIA INICIAL"), p.startFrom, p.startTo,
                        QStringLiteral("VIGÊNCIA INICIAL: TODOS OS REGISTRO"))},
         {63, PeriodText(QStringLiteral("VIGÊNCIA FINAL"), p.endFrom, p.endTo,
                         QStringLiteral("VIGÊNCIA FINAL: TODOS OS REGISTRO"))}},
        {},
        {{1, QStringLiteral("SUBCENTRO") + QString(60, u' ')}},
        captions,
    };
    // Built from the view stored with the query, the same one the captions above use, so that
    // values fall under their captions even if the boxes have changed.
    report.printRow = RatesReport(currencies, p.view, {}).rowPrinter(table);
    return report;
}

// EXISTS lists each subcentre once, however many rates it has. The unit is tested on the rates, as
// the subcentre is matched by company alone.
common::LookupRequest RatedSubcentreLookup(const QString& company, const QString& unit) {
    return {QStringLiteral("Selecione um Subcentro"),
            QStringLiteral("SELECT GRLASBCT.SUBCENTRO AS CODIGO, GRLASBCT.DESC_SUBCENTRO AS NOME "
                           "FROM GRLASBCT WHERE GRLASBCT.EMPRESA = ? "
                           "AND EXISTS (SELECT 1 FROM ORCATAXA "
                           "WHERE ORCATAXA.ATAXA_EMPRESA = GRLASBCT.EMPRESA "
                           "AND ORCATAXA.ATAXA_UNIDADE = ? "
                           "AND ORCATAXA.ATAXA_SUBCENTRO = GRLASBCT.SUBCENTRO) ORDER BY 1"),
            {padTo(company, 2), padTo(unit, 8)}};
}

// Company and unit are tested on the rates and not on the component table, so equal code and name
// pairs can occur more than once there; DISTINCT reduces them to one entry.
common::LookupRequest RatedComponentLookup(const QString& company, const QString& unit) {
    return {QStringLiteral("Selecione um Componente de Custo"),
            QStringLiteral("SELECT DISTINCT ACMPC_CODIGO AS CODIGO, ACMPC_ABREVIADA AS NOME "
                           "FROM GRLACMPC WHERE EXISTS (SELECT 1 FROM ORCATAXA "
                           "WHERE ORCATAXA.ATAXA_EMPRESA = ? AND ORCATAXA.ATAXA_UNIDADE = ? "
                           "AND ORCATAXA.ATAXA_COMPONENTE = ACMPC_CODIGO) ORDER BY 1"),
            {padTo(company, 2), padTo(unit, 8)}};
}

}  // namespace reports
