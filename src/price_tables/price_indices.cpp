/*
 * Reads the budgeted items of a family and item range with the index lines of a price table,
 * builds each unit cost up to a sales price, and lays the steps out as table rows and as a printed
 * report. ReadPriceIndexItems collects the index lines by family and then the items page by page;
 * FillPriceIndices values them and appends the rows; PriceIndexReport prints from the finished
 * table. The report tells the kinds of row apart by which cells are blank, so the filling and the
 * printing have to change together. A NULL figure travels as NaN together with a text that says
 * why the price is unknown.
 */
#include "price_tables/price_indices.h"

#include <limits>
#include <optional>

#include "budget_tables/budget_in_force.h"
#include "common/kit/report_cells.h"
#include "common/kit/report_texts.h"
#include "common/kit/row_marks.h"
#include "common/services/bounded_read.h"
#include "common/services/item_families.h"
#include "common/services/lookups.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "common/services/statement_parts.h"
#include "common/services/text.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/grid.h"

namespace price_tables {

namespace {

using common::RightTrimmed;
using common::ThreeDecimals;
using common::TwoDecimals;

// Each currency has three neighbouring columns: unit cost, increment and price. For k = 2 the unit
// cost is at IndexUnitCost1 + 6, the increment at + 7 and the price at + 8.
int unitCostColumn(int k) { return IndexUnitCost1 + 3 * k; }

}  // namespace

// The value columns of all three currencies are added whether ticked or not, and ticked only
// decides how each is shown. Column numbers therefore do not move with the ticks, and
// unitCostColumn holds for every choice.
common::ResultTable PriceIndexTable(const Currencies& currencies,
                                    const std::array<bool, 3>& ticked) {
    using common::ResultColumn;
    using namespace platform::align;
    // The order has to agree with the Index constants by which the cells are filled and printed.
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
    // Only the columns of ticked currencies share one width. With the first and third ticked these
    // are the offsets 0, 1, 2, 6, 7 and 8 from IndexUnitCost1.
    std::vector<int> values;
    for (int k = 0; k < 3; ++k)
        if (ticked[k])
            for (int c = 0; c < 3; ++c) values.push_back(unitCostColumn(k) + c);
    table.addEqualWidths(values);
    return table;
}

// An item takes at least three rows: one index line, the closing price and an empty row. One item
// more than a third of the free rows is thus sure to overflow the table, which shows that the
// result was cut. With 100 rows left the limit is 34 items, at least 102 rows.
int PriceIndexItemLimit(const common::ResultTable& table) { return table.rowsLeft() / 3 + 1; }

namespace {

// Stops with false at the first row the table refuses. The issues go out through leftOut, so those
// met before the stop are kept. Items of one family have to follow each other, since the family is
// shown only where it changes.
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
        // Only ticked currencies are looked at, so a cost unknown in a currency that was not asked
        // for is not reported.
        for (int k = 0; k < 3; ++k)
            if (ticked[k] && !item.unknown[k].isEmpty()) {
                valued[k] = false;
                leftOut.add(item.unknown[k]);
            }
        // The valuation has one entry for each index line, in the order of lines; the loop below
        // reads both with the same index.
        const PriceValuation v =
            PriceIndexValuation(item.unitCost, lines, currencies, item.date, convert, valued);
        // The flag is needed beside the comparison: family starts out empty, and a first item with
        // an empty family code would otherwise not count as a new family.
        const bool newFamily = firstFamily || item.family != family;
        firstFamily = false;
        family = item.family;
        // The test may be unset, in which case no item is marked. It is asked once per item, not
        // for each index line.
        const bool itemInactive = inactive && inactive(item.item);
        for (size_t i = 0; i < lines.size(); ++i) {
            const IndexLine& line = lines[i];
            QStringList cells(PriceIndexColumnCount, QString());
            common::ResultRow row;
            if (i == 0) {
                if (newFamily) {
                    cells[IndexFamily] = item.family;
                    row.style(IndexFamily).bold = true;
                    // The short name has no column of its own; it rides along as row data, and the
                    // report prints it beside the family code.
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
            // This is the currency of the line's own fixed amount. The value columns are in the
            // ticked currencies, whatever this one is.
            cells[IndexCurrency] = RightTrimmed(line.currency);
            cells[IndexLineName] = RightTrimmed(line.description);
            cells[IndexPercentage] = TwoDecimals(line.percentage);
            cells[IndexAddedValue] = TwoDecimals(line.addedValue);
            for (int k = 0; k < 3; ++k) {
                // The cells of a currency without a price stay empty on this row, while the index
                // line itself is still shown.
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
        // Besides values the closing row fills only the description. The blank item, currency and
        // line name are what the report recognises it by. It repeats the unit cost, so the cost,
        // the sum of increments and the price can be read on one row.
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
        // An empty row parts one item from the next, and the report prints it as a blank line. An
        // item with two index lines so takes four rows in all.
        if (!table.append(QStringList(PriceIndexColumnCount, QString()))) return false;
    }
    return true;
}

}  // namespace

// The left-out texts are set whether or not the table took every row, so a cut result also names
// what it could not value. False means that a row was refused.
bool FillPriceIndices(common::ResultTable& table, const PriceIndexItems& items,
                      const Currencies& currencies, const std::array<bool, 3>& ticked,
                      const CurrencyConverter& convert, const common::InactiveTest& inactive) {
    common::ReadIssues leftOut;
    const bool whole =
        fillPriceIndices(table, items, currencies, ticked, convert, inactive, leftOut);
    table.setLeftOut(leftOut.texts());
    return whole;
}

// The report keeps the table pointer and reads it as each row is printed, so the table has to
// outlive the report. The currencies and the ticks are copied into it.
common::GridReport PriceIndexReport(const PriceIndexReportParams& p, const Currencies& currencies,
                                    const common::ResultTable* table) {
    using common::CaptionsLine;
    using common::PrintAlign;
    common::GridReport report = common::GridReportOf(PriceIndexMenuCaption);
    report.title =
        QStringLiteral(
            "ÍNDICES DE PREÇOS PARA FAMÍLIA DE VENDAS VALORIZADOS - TABELA DE PREÇOS: ") +
        p.table;
    report.headingLineCount = 13;
    report.pageReserve = 4;
    const auto captions = [](std::vector<common::PrintColumn> columns) {
        return common::PrintLine{{1, CaptionsLine(columns)}};
    };
    // The columns and widths of the captions are those used in printRow: the quantity, for
    // example, stands at 79 with width 14 in both. Moving a figure means changing both places.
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
    // Returns the number of lines printed, which has to match the calls of endLine. With two
    // currencies ticked, a row that opens a family gives 1 line for the family, 1 for the item, 2
    // for the costs and 2 for the index line, so 6.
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
        // The first row of an item also carries its first index line. This branch therefore does
        // not return but goes on to the index line printing below.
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
            // Counts the line with the item's code and description, which was ended before the
            // loop over the currencies.
            lines += 1;
        } else if (!common::BlankText(cell(IndexDescription)) &&
                   common::BlankText(cell(IndexCurrency)) &&
                   common::BlankText(cell(IndexLineName))) {
            // The closing row is complete with these lines and returns, since it has no index line
            // to print. The date and quantity are not repeated here.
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
        // Reached by every row with an index line, including an item's first. The line's name and
        // percentage stand once, beside the first currency; the increment and running price follow
        // for each one.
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

// Returns one entry per item and revision with a budget in force, so an item with three such
// revisions gives three entries. The limit is both the page size and the number of entries to
// reach. It is tested only between pages, so the result can hold more.
PriceIndexItems ReadPriceIndexItems(platform::Database& db, const QString& company,
                                    const QString& unit, const PriceIndexFilter& f, int limit,
                                    const std::function<bool(const BudgetedItem&)>& keep) {
    PriceIndexItems out;
    // The bounds are brought to the width of the stored keys, 10 for a family and 16 for an item,
    // because the database compares them as text.
    const QString familyFrom = common::padTo(f.familyFrom, 10),
                  familyTo = common::padTo(f.familyTo, 10);
    const QString itemFrom = common::padTo(f.itemFrom, 16), itemTo = common::padTo(f.itemTo, 16);
    // The index lines of every family of the range in the price table.
    db.readEach(
        QStringLiteral("SELECT PercFamPV.FAMILIA, GRLADPCO.ADPCO_LINHA, GRLADPCO.ADPCO_DESCRICAO, "
                       "PercFamPV.MOEDA, PercFamPV.PERCPRECO, PercFamPV.VALADICIONAL "
                       "FROM PercFamPV, GRLADPCO "
                       "WHERE PercFamPV.EMPRESA = ? AND PercFamPV.UNIDADE = ? "
                       "AND PercFamPV.FAMILIA >= ? AND PercFamPV.FAMILIA <= ? "
                       "AND PercFamPV.TABELA_PRECO = ? "
                       "AND PercFamPV.LINHA >= ? AND PercFamPV.LINHA <= ? "
                       "AND GRLADPCO.ADPCO_EMPRESA = PercFamPV.EMPRESA "
                       "AND GRLADPCO.ADPCO_UNIDADE = PercFamPV.UNIDADE "
                       "AND GRLADPCO.ADPCO_LINHA = PercFamPV.LINHA "
                       "ORDER BY PercFamPV.FAMILIA, GRLADPCO.ADPCO_LINHA"),
        {common::padTo(company, 2), common::padTo(unit, 8), familyFrom, familyTo,
         common::padTo(f.table, 5), common::padTo(f.lineFrom, 2), common::padTo(f.lineTo, 2)},
        [&](const QVariantList& r) {
            // A NULL is kept apart, to be named with each item of the family; its cell
            // shows nothing.
            const auto figure = [](const QVariant& v) {
                // Zero would be wrong for a NULL: a percentage of 0 means that the line adds its
                // fixed amount. NaN fails the comparison with 0.0 made for each item below, so a
                // NULL percentage is not mistaken for that case.
                return v.isNull() ? std::numeric_limits<double>::quiet_NaN()
                                  : platform::NumberOfValue(v);
            };
            IndexLine line;
            line.code = common::text(r[1]);
            line.description = common::text(r[2]);
            line.currency = common::text(r[3]);
            line.currencyNull = r[3].isNull();
            line.percentage = figure(r[4]);
            line.percentageNull = r[4].isNull();
            line.addedValue = figure(r[5]);
            line.addedValueNull = r[5].isNull();
            // The lines keep the order of the query, by line code within the family. The running
            // price is built up and shown in that order.
            out.lines[common::text(r[0])].push_back(std::move(line));
        });
    // Without index lines no item could be priced, so the larger item query is spared.
    if (out.lines.isEmpty()) return out;

    // Dates are compared as text, so an open end becomes a row of nines, which sorts after any
    // eight-digit date.
    const QString upTo = f.dateTo.isEmpty() ? QStringLiteral("99999999") : f.dateTo;

    // The items of the sales families in the range, by the item's family code.
    const common::ItemFamilySql& sales = common::ItemFamily(true);
    // The position of each column matters: the rows are read by index below, and the page is
    // ordered by columns 1 and 3, the family and the item. The released revision is column 5
    // counting from zero and is there only with companyItems.
    QString sql = QStringLiteral("SELECT ") + sales.itemFamily + QStringLiteral(", ") +
                  sales.description +
                  QStringLiteral(", ENGAITCD.AITCD_COD_ITEM, ENGAITCD.AITCD_DESCRICAO, ") +
                  sales.table + QStringLiteral(".AFAVE_ABREVIADA");
    sql += f.companyItems ? QStringLiteral(", ENGAITDT.AITDT_RV_LIB ") : QStringLiteral(" ");
    sql += QStringLiteral("FROM ") + sales.tables + QStringLiteral(", ENGAITCD");
    sql += f.companyItems ? QStringLiteral(", ENGAITDT ") : QStringLiteral(" ");
    sql += QStringLiteral("WHERE ENGAITCD.AITCD_COD_ITEM >= ? AND ENGAITCD.AITCD_COD_ITEM <= ? ") +
           sales.join;
    // The values have to follow the order of the question marks in the text: the item range first,
    // then the family range that sales.join asks for. Every later piece of SQL adds its own values
    // in the same step.
    QVariantList params{itemFrom, itemTo, familyFrom, familyTo};
    if (f.companyItems) {
        sql += QStringLiteral(
            "AND ENGAITDT.AITDT_EMPRESA = ? AND ENGAITDT.AITDT_UNIDADE = ? "
            "AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
            "AND ENGAITDT.AITDT_PROCEDENCIA >= ? AND ENGAITDT.AITDT_PROCEDENCIA <= ? ");
        params << common::padTo(company, 2) << common::padTo(unit, 8)
               << common::padTo(f.procedenceFrom, 1) << common::padTo(f.procedenceTo, 1);
    }
    // Only items that can give a row, so that a bounded read reads rows that are shown:
    // a family with index lines, an item with a budget row of the type in the period
    // (the budget in force at its end lies in it). Never stricter than the checks below.
    sql += QStringLiteral(
               "AND EXISTS (SELECT 1 FROM PercFamPV, GRLADPCO "
               "WHERE PercFamPV.EMPRESA = ? AND PercFamPV.UNIDADE = ? "
               "AND PercFamPV.FAMILIA = %1 AND PercFamPV.TABELA_PRECO = ? "
               "AND PercFamPV.LINHA >= ? AND PercFamPV.LINHA <= ? "
               "AND GRLADPCO.ADPCO_EMPRESA = PercFamPV.EMPRESA "
               "AND GRLADPCO.ADPCO_UNIDADE = PercFamPV.UNIDADE "
               "AND GRLADPCO.ADPCO_LINHA = PercFamPV.LINHA) "
               "AND EXISTS (SELECT 1 FROM ORCAORCA WHERE ORCAORCA.AORCA_TIPO = ? "
               "AND ORCAORCA.AORCA_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
               "AND (ORCAORCA.AORCA_QTD_ORCADA <> 0 OR ORCAORCA.AORCA_QTD_ORCADA IS NULL) "
               "AND ORCAORCA.AORCA_DATA <= ? ")
               .arg(sales.itemFamily);
    params << common::padTo(company, 2) << common::padTo(unit, 8) << common::padTo(f.table, 5)
           << common::padTo(f.lineFrom, 2) << common::padTo(f.lineTo, 2) << f.type << upTo;
    // The second EXISTS is still open here, so the lower date joins its conditions. Its value must
    // come right after upTo, and the bracket is closed only after this.
    if (!f.dateFrom.isEmpty()) {
        sql += QStringLiteral("AND ORCAORCA.AORCA_DATA >= ? ");
        params << f.dateFrom;
    }
    sql += QStringLiteral(") ");

    // Read a page of `limit` family items at a time, each page's budgets with it, until
    // `limit` items are kept or the items end.
    int kept = 0;
    QString lastFamily, lastItem;
    // Several pages may be needed, because the query only preselects: an item on a page may still
    // have no budget that passes the checks below, or keep may turn it down.
    for (bool first = true;; first = false) {
        QString page = sql;
        QVariantList pageParams = params;
        if (!first) {
            // Continues behind the last family and item of the page before. The condition takes
            // the family twice, once for later families and once for later items of the same
            // family, and then the item.
            page += sales.after(QStringLiteral("ENGAITCD.AITCD_COD_ITEM"));
            pageParams << lastFamily << lastFamily << lastItem;
        }
        page += QStringLiteral("ORDER BY 1, 3");
        const platform::RowSet rows = common::ReadBounded(db, page, pageParams, limit);
        // An empty page comes up when the page before was full and happened to hold the last
        // items.
        if (rows.isEmpty()) break;
        // The page's items as the database orders them: in one family they come in
        // order; over several the database compares them.
        QString lowest = common::text(rows.value(0, 2));
        QString highest = common::text(rows.value(rows.rowCount() - 1, 2));
        if (common::text(rows.value(0, 0)) != common::text(rows.value(rows.rowCount() - 1, 0))) {
            // Over several families the first and last rows are not the extremes: with items 500
            // to 900 in one family and 100 to 200 in the next, they would give 500 and 200 instead
            // of 100 and 900. The same bounded statement is wrapped, so the span is that of this
            // very page.
            const common::Statement bounded = common::Bounded(db, {page, pageParams}, limit);
            const platform::RowSet span = db.read(
                QStringLiteral("SELECT MIN(PAGINA.AITCD_COD_ITEM), MAX(PAGINA.AITCD_COD_ITEM) "
                               "FROM (") +
                    bounded.sql + QStringLiteral(") PAGINA"),
                bounded.params);
            lowest = common::text(span.value(0, 0));
            highest = common::text(span.value(0, 1));
        }
        // One read brings the budgets for the whole page. The span can also take in items that are
        // not on it; they do no harm, as the history is asked only for the items of the rows.
        const budget_tables::BudgetHistory history =
            budget_tables::BudgetHistory::read(db, f.type, lowest, highest, f.dateTo);
        for (const QVariantList& r : rows.rows()) {
            const QString family = common::text(r[0]);
            // Ensures that each item returned has at least one index line, which the row count in
            // PriceIndexItemLimit relies on. It also keeps the lookup by family further down from
            // adding an empty entry.
            if (!out.lines.contains(family)) continue;
            const QString item = common::text(r[2]);
            QStringList revisions = history.revisions(item);
            // Only the released revision is kept, and only if it has budgets. With budgets for 00
            // and 01, a released 01 leaves just 01, and a released 02 leaves the item out.
            if (f.companyItems && f.releasedRevisionOnly) {
                const QString released = common::padTo(common::text(r[5]), 2);
                revisions = revisions.contains(released) ? QStringList{released} : QStringList{};
            }
            for (const QString& revision : revisions) {
                const budget_tables::BudgetHistory::Budget* budget =
                    history.inForce(item, revision, upTo);
                if (!budget || budget->rows.empty()) continue;
                // The start is tested after the budget in force has been chosen. If that budget is
                // older than the period, the revision is left out.
                if (!f.dateFrom.isEmpty() && budget->date < f.dateFrom) continue;
                BudgetedItem b;
                b.family = family;
                b.familyDescription = common::text(r[1]);
                b.familyShortName = common::text(r[4]);
                b.item = item;
                b.revision = revision;
                b.description = common::text(r[3]);
                b.date = budget->date;
                // A NULL quantity shows none (and leaves the prices unknown).
                b.quantity = budget->rows.front().quantityNull
                                 ? std::numeric_limits<double>::quiet_NaN()
                                 : budget->rows.front().quantity;
                b.unitCost = budget->unitCosts();
                // One text per currency, empty where the cost is known. The index lines below may
                // fill the ones still empty.
                b.unknown = budget->unknownCosts(item);
                for (const IndexLine& line : out.lines[family]) {
                    const auto where = [&] {
                        return common::ItemWhere(item) + QStringLiteral(", índice ") +
                               line.code.trimmed();
                    };
                    // A missing figure in a line spoils the price in every currency, so the text
                    // goes to all of them. A currency that already has a reason keeps its first
                    // one.
                    const auto unknown = [&](const std::optional<QString>& text) {
                        if (text)
                            for (QString& why : b.unknown)
                                if (why.isEmpty()) why = *text;
                    };
                    unknown(common::NoFigure(line.percentageNull, line.percentage,
                                             QStringLiteral("PercFamPV.PERCPRECO"), where));
                    unknown(common::NoFigure(line.addedValueNull, line.addedValue,
                                             QStringLiteral("PercFamPV.VALADICIONAL"), where));
                    // The fixed amount is converted from the line's currency.
                    if (line.percentage == 0.0 && line.currencyNull)
                        unknown(common::NullNumberText(QStringLiteral("PercFamPV.MOEDA"), where()));
                }
                // Entries that keep turns down are returned all the same; they just do not count
                // towards the limit. Without a test every entry counts.
                if (!keep || keep(b)) ++kept;
                out.items.push_back(std::move(b));
            }
        }
        // Reading ends when there was no limit and one page held everything, when a short page
        // shows that the items are at an end, or when enough entries are kept. With a limit of 34,
        // a full page with 20 kept leads to another page.
        if (limit == common::Unbounded || rows.rowCount() < limit || kept >= limit) break;
        lastFamily = common::text(rows.value(rows.rowCount() - 1, 0));
        lastItem = common::text(rows.value(rows.rowCount() - 1, 2));
    }
    return out;
}

}  // namespace price_tables
