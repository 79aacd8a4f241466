#include "price_tables/price_indices.h"

#include "common/kit/report_cells.h"
#include "common/kit/report_texts.h"
#include "common/kit/row_marks.h"
#include "common/services/lookups.h"
#include "common/services/read_checks.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace price_tables {

namespace {

using common::RightTrimmed;
using common::ThreeDecimals;
using common::TwoDecimals;

int unitCostColumn(int k) { return IndexUnitCost1 + 3 * k; }

}  // namespace

common::ResultTable PriceIndexTable(const Currencies& currencies,
                                    const std::array<bool, 3>& ticked) {
    using common::ResultColumn;
    using namespace platform::align;
    std::vector<ResultColumn> columns = {
        {QStringLiteral("Família"), LeftCenter},
        {QStringLiteral("Produto"), LeftCenter},
        {QStringLiteral("Rv"), LeftCenter},
        {QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true},
        {QStringLiteral("Moeda"), LeftCenter},
        {QStringLiteral("Índice"), LeftCenter},
        {QStringLiteral("Percentual"), RightCenter},
        {QStringLiteral("Vlr. Adicional"), RightCenter},
        {QStringLiteral("Data"), CenterCenter},
        {QStringLiteral("Qtd. Orçada"), RightCenter},
    };
    const std::array<QString, 3> codes = common::CurrencyCodes(currencies);
    for (int k = 0; k < 3; ++k)
        for (const ResultColumn& column :
             {ResultColumn{QStringLiteral("Cst.Orçado Unit."), RightCenter},
              ResultColumn{QStringLiteral("Acréscimo"), RightCenter},
              ResultColumn{QStringLiteral("Preço em ") + codes[k], RightCenter}})
            columns.push_back(common::ShownOrHidden(ticked[k], column));
    common::ResultTable table(std::move(columns));
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, IndexFamily);
    std::vector<int> values;
    for (int k = 0; k < 3; ++k)
        if (ticked[k])
            for (int c = 0; c < 3; ++c) values.push_back(unitCostColumn(k) + c);
    table.addEqualWidths(values);
    return table;
}

int PriceIndexItemLimit(const common::ResultTable& table) { return table.rowsLeft() / 3 + 1; }

namespace {

bool fillPriceIndices(common::ResultTable& table, const PriceIndexItems& items,
                      const Currencies& currencies, const std::array<bool, 3>& ticked,
                      const CurrencyConverter& convert, const common::InactiveTest& inactive,
                      common::ReadIssues& leftOut) {
    QString family;
    bool firstFamily = true;
    for (const BudgetedItem& item : items.items) {
        const std::vector<IndexLine>& lines = items.lines[item.family];
        // A currency whose price cannot be worked out shows no values for the item.
        std::array<bool, 3> valued = ticked;
        for (int k = 0; k < 3; ++k)
            if (ticked[k] && !item.unknown[k].isEmpty()) {
                valued[k] = false;
                leftOut.add(item.unknown[k]);
            }
        const PriceValuation v =
            PriceIndexValuation(item.unitCost, lines, currencies, item.date, convert, valued);
        const bool newFamily = firstFamily || item.family != family;
        firstFamily = false;
        family = item.family;
        const bool itemInactive = inactive && inactive(item.item);
        for (size_t i = 0; i < lines.size(); ++i) {
            const IndexLine& line = lines[i];
            QStringList cells(PriceIndexColumnCount, QString());
            common::ResultRow row;
            if (i == 0) {
                if (newFamily) {
                    cells[IndexFamily] = item.family;
                    row.style(IndexFamily).bold = true;
                    row.data = item.familyShortName;
                }
                cells[IndexItem] = item.item;
                cells[IndexRevision] = item.revision;
                cells[IndexDescription] = item.description;
                cells[IndexDate] = common::ShownDate(item.date);
                cells[IndexQuantity] = ThreeDecimals(item.quantity);
                row.setBold({IndexItem, IndexRevision});
                if (itemInactive)
                    row.setForeColor(common::InactiveColor, {IndexItem, IndexDescription});
            } else {
                cells[IndexItem] = QStringLiteral(" ");
                cells[IndexRevision] = QStringLiteral(" ");
                cells[IndexDescription] = QStringLiteral(" ");
            }
            cells[IndexCurrency] = RightTrimmed(line.currency);
            cells[IndexLineName] = RightTrimmed(line.description);
            cells[IndexPercentage] = TwoDecimals(line.percentage);
            cells[IndexAddedValue] = TwoDecimals(line.addedValue);
            for (int k = 0; k < 3; ++k) {
                if (!valued[k]) continue;
                // Each figure is rounded only as it is shown: a line's increment is its own
                // (1,91 plus 30 % adds 0,573, shown 0,57), not the difference of the
                // running prices shown around it.
                if (i == 0) cells[unitCostColumn(k)] = TwoDecimals(v.unitCost[k]);
                cells[unitCostColumn(k) + 1] = TwoDecimals(v.lines[i].increment[k]);
                cells[unitCostColumn(k) + 2] = TwoDecimals(v.lines[i].runningPrice[k]);
            }
            row.cells = cells;
            if (!table.append(std::move(row))) return false;
        }
        QStringList closing(PriceIndexColumnCount, QString());
        closing[IndexDescription] = FinalPriceText;
        for (int k = 0; k < 3; ++k) {
            if (!valued[k]) continue;
            closing[unitCostColumn(k)] = TwoDecimals(v.unitCost[k]);
            // The increments as the generation shows them too.
            closing[unitCostColumn(k) + 1] = TwoDecimals(ShownValuationOf(v, k).increments);
            closing[unitCostColumn(k) + 2] = TwoDecimals(v.price[k]);
        }
        common::ResultRow closingRow{closing};
        closingRow.style(IndexDescription).bold = true;
        if (!table.append(std::move(closingRow))) return false;
        if (!table.append(QStringList(PriceIndexColumnCount, QString()))) return false;
    }
    return true;
}

}  // namespace

bool FillPriceIndices(common::ResultTable& table, const PriceIndexItems& items,
                      const Currencies& currencies, const std::array<bool, 3>& ticked,
                      const CurrencyConverter& convert, const common::InactiveTest& inactive) {
    common::ReadIssues leftOut;
    const bool whole =
        fillPriceIndices(table, items, currencies, ticked, convert, inactive, leftOut);
    table.setLeftOut(leftOut.texts());
    return whole;
}

common::GridReport PriceIndexReport(const PriceIndexReportParams& p, const Currencies& currencies,
                                    const common::ResultTable* table) {
    using common::CaptionsLine;
    using common::PrintAlign;
    common::GridReport report;
    report.menuCaption = PriceIndexMenuCaption;
    report.title =
        QStringLiteral(
            "ÍNDICES DE PREÇOS PARA FAMÍLIA DE VENDAS VALORIZADOS - TABELA DE PREÇOS: ") +
        p.table;
    report.headingLineCount = 13;
    report.pageReserve = 4;
    const auto captions = [](std::vector<common::PrintColumn> columns) {
        return common::PrintLine{{1, CaptionsLine(columns)}};
    };
    report.headingLines = {
        {},
        {{1, QStringLiteral("FAMÍLIA DE : ") + p.familyFrom + QStringLiteral(" ATÉ ") + p.familyTo},
         {50, QStringLiteral("ÍNDICE DE: ") + p.lineFrom + QStringLiteral(" ATÉ ") + p.lineTo},
         {97, QStringLiteral("PRODUTO DE: ") + p.itemFrom + QStringLiteral(" ATÉ ") + p.itemTo}},
        {{1, common::PeriodText(QStringLiteral("REGISTRO"), p.dateFrom, p.dateTo,
                                QStringLiteral("TODOS OS REGISTRO"))},
         {50, QStringLiteral("TIPO     : ") + p.typeText}},
        {},
        {{1, QStringLiteral("FAMÍLIA DE VENDAS")}},
        captions({{0, 1, 0, PrintAlign::Left, QStringLiteral("PRODUTO")},
                  {0, 18, 0, PrintAlign::Left, QStringLiteral("RV")}}),
        captions({{0, 68, 0, PrintAlign::Left, QStringLiteral("DATA")},
                  {0, 79, 14, PrintAlign::Right, QStringLiteral("QTD. ORÇADA")},
                  {0, 94, 0, PrintAlign::Left, QStringLiteral("MOEDA")},
                  {0, 100, 18, PrintAlign::Right, QStringLiteral("CST. ORÇADO UNIT.")}}),
        captions({{0, 41, 0, PrintAlign::Left, QStringLiteral("MOEDA")},
                  {0, 47, 0, PrintAlign::Left, QStringLiteral("ÍNDICE")},
                  {0, 72, 6, PrintAlign::Right, QStringLiteral("PERC.")},
                  {0, 79, 18, PrintAlign::Right, QStringLiteral("VLR.ADICIONAL")},
                  {0, 113, 0, PrintAlign::Left, QStringLiteral("MOEDA")},
                  {0, 119, 18, PrintAlign::Right, QStringLiteral("ACRÉSCIMO")},
                  {0, 138, 18, PrintAlign::Right, QStringLiteral("PREÇO CALCULADO")}}),
    };

    // The ticked currencies in order: the first one's values stand on a row's own line,
    // each further one on a line of its own below it.
    std::vector<int> ticked;
    for (int k = 0; k < 3; ++k)
        if (p.ticked[k]) ticked.push_back(k);
    report.printRow = [table, currencies, ticked](common::ReportPage& page, int r) {
        const common::ResultTable& t = *table;
        const auto cell = [&](int c) { return t.text(r, c); };
        const auto code = [&](int k) { return RightTrimmed(currencies[k]); };
        if (common::BlankText(cell(IndexFamily)) && common::BlankText(cell(IndexItem)) &&
            common::BlankText(cell(IndexDescription)) && common::BlankText(cell(IndexCurrency)) &&
            common::BlankText(cell(IndexLineName))) {
            page.endLine();
            return 1;
        }
        int lines = 0;
        if (!common::BlankText(cell(IndexFamily))) {
            page.at(1, cell(IndexFamily));
            page.at(12, t.row(r).data.toString());
            page.endLine();
            ++lines;
        }
        if (!common::BlankText(cell(IndexItem))) {
            page.at(1, cell(IndexItem));
            page.at(18, cell(IndexRevision));
            page.at(21, cell(IndexDescription));
            page.endLine();
            bool first = true;
            for (int k : ticked) {
                if (first) {
                    page.at(68, cell(IndexDate));
                    page.amountAt(79, 14, cell(IndexQuantity));
                }
                first = false;
                page.at(94, code(k));
                page.amountAt(100, 18, cell(unitCostColumn(k)));
                page.endLine();
                ++lines;
            }
            lines += 1;
        } else if (!common::BlankText(cell(IndexDescription)) &&
                   common::BlankText(cell(IndexCurrency)) &&
                   common::BlankText(cell(IndexLineName))) {
            bool first = true;
            for (int k : ticked) {
                if (first) page.at(47, FinalPriceText);
                first = false;
                page.at(94, code(k));
                page.amountAt(100, 18, cell(unitCostColumn(k)));
                page.amountAt(119, 18, cell(unitCostColumn(k) + 1));
                page.amountAt(138, 18, cell(unitCostColumn(k) + 2));
                page.endLine();
                ++lines;
            }
            return lines;
        }
        bool first = true;
        for (int k : ticked) {
            if (first) {
                page.at(41, cell(IndexCurrency));
                page.at(47, cell(IndexLineName));
                page.amountAt(72, 6, cell(IndexPercentage));
                page.amountAt(79, 18, cell(IndexAddedValue));
            }
            first = false;
            page.at(113, code(k));
            page.amountAt(119, 18, cell(unitCostColumn(k) + 1));
            page.amountAt(138, 18, cell(unitCostColumn(k) + 2));
            page.endLine();
            ++lines;
        }
        return lines;
    };
    return report;
}

}  // namespace price_tables
