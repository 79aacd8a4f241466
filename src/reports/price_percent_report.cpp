/*
 * Reads the price percentages of sales families, lays them out as grid rows and prints that grid.
 * ReadPricePercents returns the lines ordered by family, price table and index line, and
 * FillPricePercents depends on that order, because it finds a new group by looking only at the
 * line before. PricePercentReport prints the cells of the filled table, not the lines. Table, fill
 * and printout must be given the same view, since it decides which columns show, which cells hold
 * a value and which places are printed.
 */
#include "reports/price_percent_report.h"

#include "common/kit/report_cells.h"
#include "common/kit/report_texts.h"
#include "common/services/bounded_read.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/statement_parts.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace reports {

using common::Placed;
using common::RightTrimmed;
using common::TwoDecimals;

namespace {

using common::padTo;

// Goes in front of the fitText of the bold codes only; the cell's own text stays without it.
const QString BoldRoom = QStringLiteral("     ");

using common::text;

// A percentage or added value shown: a NULL, a text or NaN fails the query, naming it.
QString amount(const QVariant& v, const QString& column, const PricePercentLine& l) {
    // The text that identifies the row is wrapped in a lambda, so it is built only if FigureOf
    // asks for it.
    return TwoDecimals(common::FigureOf(
        v, column, [&] { return common::PriceLineWhere(l.lineCode, l.family, l.table); }));
}

}  // namespace

// All the joins are inner: a percentage whose family, price table or index line has no row in its
// own table is left out. The index line and price table must also match on company and unit, while
// the family matches on its code alone.
std::vector<PricePercentLine> ReadPricePercents(platform::Database& db, const QString& company,
                                                const QString& unit, const PricePercentFilter& f,
                                                int limit) {
    std::vector<PricePercentLine> out;
    // The eight values follow the question marks: company, unit, then the two ends of the family,
    // price table and index line ranges. Each is padded here, so callers may pass codes shorter
    // than the column.
    common::ReadBounded(
        db,
        QStringLiteral(
            "SELECT PercFamPV.FAMILIA AS FAMILIA, PercFamPV.TABELA_PRECO AS TABPRECO, "
            "GRLADPCO.ADPCO_LINHA AS CODCOMPONENTE, GRLADPCO.ADPCO_DESCRICAO AS COMPONENTE, "
            "PercFamPV.PERCPRECO AS VALOR_01, PercFamPV.MOEDA AS MOEDA, "
            "PercFamPV.VALADICIONAL AS VALOR_02, PercFamPV.DATAATUAL AS DATAATUAL, "
            "PercFamPV.MATRATUAL AS MATRATUAL, GRLAFAVE.AFAVE_DESCRICAO AS DESCFAMILIA, "
            "GRLATAPR.DESC_TAB_PRECO AS DESCTABPRECO "
            "FROM PercFamPV, GRLAFAVE, GRLATAPR, GRLADPCO "
            "WHERE PercFamPV.EMPRESA = ? AND PercFamPV.UNIDADE = ? "
            "AND PercFamPV.FAMILIA >= ? AND PercFamPV.FAMILIA <= ? "
            "AND PercFamPV.TABELA_PRECO >= ? AND PercFamPV.TABELA_PRECO <= ? "
            "AND PercFamPV.LINHA >= ? AND PercFamPV.LINHA <= ? "
            "AND GRLADPCO.ADPCO_EMPRESA = PercFamPV.EMPRESA "
            "AND GRLADPCO.ADPCO_UNIDADE = PercFamPV.UNIDADE "
            "AND GRLADPCO.ADPCO_LINHA = PercFamPV.LINHA "
            "AND PercFamPV.FAMILIA = GRLAFAVE.AFAVE_CODIGO "
            "AND GRLATAPR.EMPRESA = PercFamPV.EMPRESA "
            "AND GRLATAPR.UNIDADE = PercFamPV.UNIDADE "
            "AND GRLATAPR.TABELA_PRECO = PercFamPV.TABELA_PRECO "
            "ORDER BY 1, 2, 3"),
        {padTo(company, 2), padTo(unit, 8), padTo(f.familyFrom, 10), padTo(f.familyTo, 10),
         padTo(f.tableFrom, 5), padTo(f.tableTo, 5), padTo(f.lineFrom, 2), padTo(f.lineTo, 2)},
        limit, [&](const QVariantList& r) {
            // The positions follow the SELECT list, so a column inserted there shifts the numbers
            // here.
            PricePercentLine l;
            l.family = text(r[0]);
            l.table = text(r[1]);
            l.lineCode = text(r[2]);
            l.line = text(r[3]);
            // Kept unconverted along with the added value, so that a NULL matters only if its
            // column is shown.
            l.percentage = r[4];
            l.currency = text(r[5]);
            l.added = r[6];
            l.lastUpdate = text(r[7]);
            l.user = text(r[8]);
            l.familyDescription = text(r[9]);
            l.tableDescription = text(r[10]);
            out.push_back(std::move(l));
        });
    return out;
}

// A column switched off stays in the table with a hidden width instead of being left out. The
// PricePercentColumn positions thus hold for every view, and the fill and the printout can use
// them without checking what is hidden.
common::ResultTable PricePercentTable(const PricePercentView& view) {
    using common::ResultColumn;
    using namespace platform::align;
    const auto shown = [](bool on, const QString& caption, int alignment) {
        return on ? ResultColumn{caption, alignment}
                  : ResultColumn{QString(), alignment, common::HiddenWidth};
    };
    // "Ult. Atual." over the last update's date and its user, who has no caption of his own.
    const common::ResultColumn lastUpdate =
        view.lastUpdate ? common::LastUpdateColumn(QStringLiteral("Ult. Atual."), CenterCenter)
                        : shown(false, QString(), CenterCenter);
    // The entries stand in the order of PricePercentColumn, one for each of its nine positions.
    common::ResultTable table({
        {QStringLiteral("Família de Vendas"), LeftCenter},
        {QStringLiteral("Tab. Preços"), LeftCenter},
        {QStringLiteral("Índice"), LeftCenter},
        shown(view.percentage, QStringLiteral("Percentual"), RightCenter),
        shown(view.added, QStringLiteral("Moeda"), LeftCenter),
        shown(view.added, QStringLiteral("Valor Adicional"), RightCenter),
        {QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true},
        lastUpdate,
        view.lastUpdate ? ResultColumn{QString(), LeftCenter}
                        : ResultColumn{QString(), LeftCenter, common::HiddenWidth},
    });
    table.setDescriptionShrinks(true);
    // The text for an empty result goes in the index line's column, which no view hides.
    table.setEmptyText(common::NoMovementText, PercentLine);
    return table;
}

// The separating blank rows take up room in the table as well: two groups of 3 and 2 lines make 3
// + 1 + 2 = 6 rows. When an append is refused the fill stops at once, and the rows already added
// stay.
bool FillPricePercents(common::ResultTable& table, const std::vector<PricePercentLine>& lines,
                       const PricePercentView& view) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const PricePercentLine& l = lines[i];
        // A change of either code starts a group, so the same family under another price table
        // shows its codes again. The test for the first line comes first because it has no line
        // before it to compare with.
        const bool newGroup =
            i == 0 || lines[i - 1].family != l.family || lines[i - 1].table != l.table;
        // The blank row goes before every group but the first, so the grid neither starts nor ends
        // with one.
        if (newGroup && i > 0 &&
            !table.append(common::ResultRow{common::EmptyCells(PricePercentColumnCount)}))
            return false;

        common::ResultRow row{common::EmptyCells(PricePercentColumnCount)};
        if (newGroup) {
            const QString description = RightTrimmed(l.familyDescription) + QStringLiteral(" - ") +
                                        RightTrimmed(l.tableDescription);
            row.cells[PercentFamily] = l.family;
            row.cells[PercentTable] = l.table;
            row.cells[PercentDescription] = description;
            row.style(PercentFamily).fitText = BoldRoom + RightTrimmed(l.family);
            row.style(PercentTable).fitText = BoldRoom + RightTrimmed(l.table);
            row.style(PercentDescription).fitText = description;
            row.setBold({PercentFamily, PercentTable, PercentDescription});
        } else {
            // The printout reads these same cells, so the codes appear once per group on paper
            // too.
            row.cells[PercentFamily] = row.cells[PercentTable] = row.cells[PercentDescription] =
                common::BlankCell;
        }
        row.cells[PercentLine] = l.line.trimmed();
        // Values are converted only for columns that show. A NULL percentage therefore fails the
        // fill when "Percentual" is ticked and passes unnoticed when it is not.
        if (view.percentage)
            row.cells[PercentValue] =
                amount(l.percentage, QStringLiteral("PercFamPV.PERCPRECO"), l);
        if (view.added) {
            row.cells[PercentCurrency] = l.currency;
            row.cells[PercentAdded] = amount(l.added, QStringLiteral("PercFamPV.VALADICIONAL"), l);
        }
        if (view.lastUpdate) {
            row.cells[PercentLastUpdate] = common::ShownDate(l.lastUpdate);
            // A fixed pattern of ten characters, so that the measured text does not depend on the
            // date in the cell.
            row.style(PercentLastUpdate).fitText = QStringLiteral("99/99/9999");
            row.cells[PercentUser] = RightTrimmed(l.user);
        }
        if (!table.append(std::move(row))) return false;
    }
    return true;
}

// The row printer keeps the table's pointer and reads it for each row, so the table must outlive
// the returned report.
common::GridReport PricePercentReport(const PricePercentReportParams& p,
                                      const common::ResultTable* table) {
    common::GridReport report = common::GridReportOf(
        PricePercentMenuCaption,
        QStringLiteral("PERCENTUAIS PARA FORMAR PREÇO POR FAMÍLIA DE VENDAS"), 9, 2);
    // The captions end before column 127, where " PERC." starts on the same line.
    report.headingLines = {
        {},
        {{1, QStringLiteral("FAMÍLIA DE VENDAS DE: ") + p.familyFrom + QStringLiteral(" ATÉ ") +
                 p.familyTo},
         {63, QStringLiteral("TABELA DE PREÇOS DE: ") + p.tableFrom + QStringLiteral(" ATÉ ") +
                  p.tableTo},
         {99, QStringLiteral("ÍNDICE DE PREÇO DE: ") + p.lineFrom + QStringLiteral(" ATÉ ") +
                  p.lineTo}},
        {},
        {{1, Placed({{1, QStringLiteral("FAMÍLIA DE VENDAS/TAB PREÇOS")},
                     {66, p.view.lastUpdate ? QStringLiteral("ULT.ATUAL.") : QString()},
                     {103, QStringLiteral("ÍNDICE DE PREÇOS")}},
                    126)},
         {127, p.view.percentage ? QStringLiteral(" PERC.") : QString(6, u' ')},
         {134, p.view.added ? QStringLiteral("MOEDA  VALOR ADICIONAL") : QString(13, u' ')}},
    };
    // Copied so that the row printer holds its own view: it runs after this function has returned,
    // when the caller's parameters may be gone.
    const PricePercentView view = p.view;
    // Returns how many lines the row took: one, or two when the last update is printed beneath it.
    report.printRow = [table, view](common::ReportPage& page, int r) {
        const common::ResultTable& t = *table;
        // Each text cut to the room before the next field: one printed line each.
        page.at(1, RightTrimmed(t.text(r, PercentFamily)).left(10));
        page.at(12, RightTrimmed(t.text(r, PercentTable)).left(5));
        page.at(18, common::LeftIn(t.text(r, PercentDescription), 84));
        page.at(103, RightTrimmed(t.text(r, PercentLine)).left(23));
        if (view.percentage)
            page.amountAt(127, 6, t.text(r, PercentValue));
        else
            page.at(127, common::BlankCell);
        if (view.added) {
            page.at(134, RightTrimmed(t.text(r, PercentCurrency)).left(5));
            page.amountAt(140, 16, t.text(r, PercentAdded).trimmed());
        } else {
            page.at(134, common::BlankCell);
        }
        page.endLine();
        // The second line starts at column 66, under the "ULT.ATUAL." caption. The date's ten
        // characters end at 75, which leaves a blank before the user at 77.
        if (!view.lastUpdate) return 1;
        page.at(66, t.text(r, PercentLastUpdate));
        page.at(77, RightTrimmed(t.text(r, PercentUser)).left(15));
        page.endLine();
        return 2;
    };
    return report;
}

}  // namespace reports
