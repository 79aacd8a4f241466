/*
 * Reads the prices of one price table, pairs each with the budgets dated inside its validity
 * period, and sets the converted price against the budgeted unit cost in up to three currencies.
 * ReadPriceComparison returns the records sorted by family, item and revision; FillPriceComparison
 * depends on that order, as it compares neighbours to place family rows and blank rows.
 * PriceComparisonTable fixes the column positions that the fill writes and PriceComparisonReport
 * reads back, among them two hidden columns whose text the printout shows.
 */
#include "comparisons/price_comparison.h"

#include <algorithm>
#include <tuple>

#include "budget_tables/budget_in_force.h"
#include "common/kit/report_cells.h"
#include "common/kit/report_texts.h"
#include "common/services/bounded_read.h"
#include "common/services/item_families.h"
#include "common/services/lookups.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/statement_parts.h"
#include "common/services/text.h"
#include "comparisons/comparison_print.h"
#include "platform/grid.h"

namespace comparisons {

namespace {

using common::padTo;
using common::RightTrimmed;

using common::number;
using common::text;

// The latest validity period of the item in the table and the range: the latest end,
// and of the periods ending then the latest start.
QString latestValidity(const PriceComparisonFilter& f, QVariantList& params) {
    // Builds the condition that ties one subquery to the outer price row and adds the values for
    // its markers in the same step. The calls below must therefore come in the order in which
    // their text stands in the statement.
    const auto bounds = [&](const QString& alias, bool withEnd) {
        QString sql = QStringLiteral(
                          " WHERE %1.ATITM_EMPRESA = VNDATITM.ATITM_EMPRESA "
                          "AND %1.ATITM_UNIDADE = VNDATITM.ATITM_UNIDADE "
                          "AND %1.ATITM_TABELA_PRECO = VNDATITM.ATITM_TABELA_PRECO "
                          "AND %1.ATITM_COD_ITEM = VNDATITM.ATITM_COD_ITEM ")
                          .arg(alias);
        if (!f.validFrom.isEmpty()) {
            sql += QStringLiteral("AND %1.ATITM_DATA_INICIAL >= ? ").arg(alias);
            params << f.validFrom;
        }
        // The start subquery goes without this bound because its end is already fixed to a maximum
        // that was itself found within the bound.
        if (withEnd && !f.validTo.isEmpty()) {
            sql += QStringLiteral("AND %1.ATITM_DATA_FIN <= ? ").arg(alias);
            params << f.validTo;
        }
        return sql;
    };
    // With periods 0101 to 0630, 0301 to 0630 and 0401 to 0531, the latest end is 0630 and the
    // latest start among those ending then is 0301. The inner maximum over the end is needed:
    // without it the start 0401 would win, and no row has both that start and the end 0630.
    QString sql = QStringLiteral(
        "AND VNDATITM.ATITM_DATA_INICIAL = (SELECT MAX(TITMNOVA1.ATITM_DATA_INICIAL) "
        "FROM VNDATITM TITMNOVA1");
    sql += bounds(QStringLiteral("TITMNOVA1"), false);
    sql += QStringLiteral(
        "AND TITMNOVA1.ATITM_DATA_FIN = (SELECT MAX(TITMNOVA2.ATITM_DATA_FIN) "
        "FROM VNDATITM TITMNOVA2");
    sql += bounds(QStringLiteral("TITMNOVA2"), true);
    // The first two brackets close the nested subqueries; the row itself must then also end on the
    // latest end, since an older period could share the chosen start.
    sql += QStringLiteral(
        ")) AND VNDATITM.ATITM_DATA_FIN = (SELECT MAX(TITMNOVA.ATITM_DATA_FIN) "
        "FROM VNDATITM TITMNOVA");
    sql += bounds(QStringLiteral("TITMNOVA"), true);
    sql += QStringLiteral(") ");
    return sql;
}

}  // namespace

std::vector<PriceRecord> ReadPriceComparison(platform::Database& db, const QString& company,
                                             const QString& unit, const PriceComparisonFilter& f,
                                             int limit, bool* cut) {
    // The prices of the table for the items' released revisions in the family range.
    const common::ItemFamilySql& family = common::ItemFamily(f.salesFamily);
    QString sql = QStringLiteral("SELECT ") + family.code + QStringLiteral(", ") +
                  family.description +
                  QStringLiteral(
                      ", ENGAITCD.AITCD_COD_ITEM, ENGAITDT.AITDT_RV_LIB, ENGAITCD.AITCD_DESCRICAO, "
                      "VNDATITM.ATITM_MOEDA, VNDATITM.ATITM_VALOR, VNDATITM.ATITM_DATA_INICIAL, "
                      "VNDATITM.ATITM_DATA_FIN FROM VNDATITM, ENGAITCD, ENGAITDT, ") +
                  family.tables +
                  QStringLiteral(
                      " WHERE VNDATITM.ATITM_EMPRESA = ? AND VNDATITM.ATITM_UNIDADE = ? "
                      "AND VNDATITM.ATITM_TABELA_PRECO = ? "
                      "AND VNDATITM.ATITM_COD_ITEM >= ? AND VNDATITM.ATITM_COD_ITEM <= ? ");
    // Values are bound by position, so each is added as its condition joins the text: the fixed
    // ones here, then the validity bounds, those of latestValidity, and the family range last.
    QVariantList params = {padTo(company, 2), padTo(unit, 8), padTo(f.table, 5),
                           padTo(f.itemFrom, 16), padTo(f.itemTo, 16)};
    if (!f.validFrom.isEmpty()) {
        sql += QStringLiteral("AND VNDATITM.ATITM_DATA_INICIAL >= ? ");
        params << f.validFrom;
    }
    if (!f.validTo.isEmpty()) {
        sql += QStringLiteral("AND VNDATITM.ATITM_DATA_FIN <= ? ");
        params << f.validTo;
    }
    if (f.latestValidity) sql += latestValidity(f, params);
    sql += family.itemIs(QStringLiteral("VNDATITM.ATITM_COD_ITEM"));
    sql += QStringLiteral(
        "AND ENGAITDT.AITDT_EMPRESA = VNDATITM.ATITM_EMPRESA "
        "AND ENGAITDT.AITDT_UNIDADE = VNDATITM.ATITM_UNIDADE "
        "AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM ");
    sql += family.join;
    params << padTo(f.familyFrom, 10) << padTo(f.familyTo, 10);
    // The positions are family, item, start and end of validity. Family and item must lead, so
    // that the rows of one item lie together and a cut can split only the last one.
    sql += QStringLiteral("ORDER BY 1, 3, 8, 9");

    // The budgets of the type for the item range, through the one reader of budgets in
    // force: rows of quantity 0 left out, the unit cost summed over a budget's rows.
    const budget_tables::BudgetHistory history =
        budget_tables::BudgetHistory::read(db, f.type, f.itemFrom, f.itemTo);

    // Each price with every budget date of the released revision inside its validity
    // period (or only the latest): the period is part of the record, so two periods of
    // an item holding one date are two records.
    std::vector<PriceRecord> records;
    // Counts the price rows read, not the records made: one price can give several records or
    // none, while the limit applies to rows.
    int prices = 0;
    QString lastFamily, lastItem;
    common::ReadBounded(db, sql, params, limit, [&](const QVariantList& r) {
        ++prices;
        PriceRecord p;
        p.family = text(r[0]);
        p.familyDescription = text(r[1]);
        p.item = text(r[2]);
        p.revision = text(r[3]);
        p.description = text(r[4]);
        p.currency = text(r[5]);
        p.price = number(r[6]);
        const auto where = [&] {
            return common::ItemWhere(p.item) + QStringLiteral(", tabela ") + f.table.trimmed() +
                   QStringLiteral(", início ") + common::ShownDate(text(r[7]));
        };
        // The price is tested first and the currency only if the price passes, so one reason is
        // kept per row. It is stored rather than raised here, and stops the work only if the
        // record reaches FillPriceComparison.
        if (const auto why = common::NoFigure(r[6].isNull(), p.price,
                                              QStringLiteral("VNDATITM.ATITM_VALOR"), where))
            p.noPrice = *why;
        else if (r[5].isNull())
            p.noPrice = common::NullNumberText(QStringLiteral("VNDATITM.ATITM_MOEDA"), where());
        p.validFrom = text(r[7]);
        p.validTo = text(r[8]);
        // Noted before the budgets are looked up, so that the last item read is known even when it
        // has no budget and gives no record.
        lastFamily = p.family;
        lastItem = p.item;
        // Only budgets of the item's released revision count; a price without one gives no record
        // and so does not appear in the comparison.
        const auto* budgets = history.budgets(p.item, p.revision);
        if (!budgets) return;
        // Marks where this price's own records begin, so that the replacement below cannot remove
        // a record of the price before it.
        const size_t before = records.size();
        for (const budget_tables::BudgetHistory::Budget& b : *budgets) {
            // Both ends belong to the period: one from 20240101 to 20240131 takes budgets dated on
            // either of those days.
            if (b.date < p.validFrom || b.date > p.validTo) continue;
            // With budgets of 20240105 and 20240120 in the period, the first is added, then
            // removed when the second comes, which leaves one record per price. This relies on the
            // history listing its budgets by ascending date.
            if (f.latestDate && records.size() > before) records.pop_back();
            PriceRecord with = p;
            with.date = b.date;
            const auto unit = b.unitCosts();
            for (int n = 0; n < 3; ++n) with.budget[n] = unit[n];
            with.noBudget = b.unknownCosts(p.item);
            records.push_back(std::move(with));
        }
    });
    // A cut read leaves out the item it may have split.
    const bool reached = limit != common::Unbounded && prices >= limit;
    if (reached)
        std::erase_if(records, [&](const PriceRecord& p) {
            return p.family == lastFamily && p.item == lastItem;
        });
    if (cut) *cut = reached;
    // In the order family, item, revision, budget date, validity period.
    std::stable_sort(
        records.begin(), records.end(), [](const PriceRecord& a, const PriceRecord& b) {
            // The budget date ranks before the period here, unlike in the statement, so an item's
            // dates ascend across its periods and two periods holding the same date stand side by
            // side.
            return std::tie(a.family, a.item, a.revision, a.date, a.validFrom, a.validTo) <
                   std::tie(b.family, b.item, b.revision, b.date, b.validFrom, b.validTo);
        });
    return records;
}

common::ResultTable PriceComparisonTable(const std::array<QString, 3>& currencies,
                                         const std::array<bool, 3>& shown) {
    using common::ResultColumn;
    namespace align = platform::align;
    // The last two of these columns are hidden and hold the currency and amount of the price as
    // the table states it; the printout takes them from there.
    std::vector<ResultColumn> columns = {
        {QStringLiteral("Família")},
        {QStringLiteral("Produto")},
        {QStringLiteral("Rv")},
        {QStringLiteral("Data")},
        {QString(), align::LeftCenter, common::HiddenWidth},
        {QString(), align::RightCenter, common::HiddenWidth},
    };
    QStringList second(PriceColumnCount, QString());
    std::vector<int> values, percents;
    for (int n = 0; n < 3; ++n) {
        const bool on = shown[n];
        const QString code = RightTrimmed(currencies[n]);
        // A currency that is not shown still gets its four columns, hidden and without a heading,
        // so that PriceBlock gives the same positions whatever is ticked.
        for (int i = 0; i < 4; ++i)
            columns.push_back({on ? (i < 3 ? code : QStringLiteral("%")) : QString(),
                               align::RightCenter, on ? common::FitWidth : common::HiddenWidth});
        if (!on) continue;
        const int b = PriceBlock(n);
        second[b] = QStringLiteral("Preço");
        second[b + 1] = QStringLiteral("Custo Orçado");
        second[b + 2] = QStringLiteral("Margem");
        second[b + 3] = QStringLiteral("Margem");
        values.insert(values.end(), {b, b + 1, b + 2});
        percents.push_back(b + 3);
    }
    columns.push_back({QStringLiteral("Descrição"), align::LeftCenter, common::FitWidth, true});
    common::ResultTable table(std::move(columns));
    table.addHeadingRow(second);
    table.row(0).style(PrcDate).alignment = align::CenterTop;
    for (int c = PrcFirstValue; c < PrcDescription; ++c) {
        table.row(0).style(c).alignment = align::RightTop;
        table.row(1).style(c).alignment = align::RightTop;
    }
    // Amounts share one width and percentages another; with no currency ticked both lists are
    // empty and there is nothing to level.
    if (!values.empty()) table.addEqualWidths(values);
    if (!percents.empty()) table.addEqualWidths(percents);
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, PrcFamily);
    return table;
}

double PriceMarginPercent(double margin, double budget) {
    // The margin is measured against the budget, not the price: a margin of 30 on a budget of 120
    // gives 25. A budget of zero or less gives 0, which also avoids the division by zero.
    return budget > 0.0 ? margin * 100.0 / budget : 0.0;
}

// Walks the sorted records once and adds, where they are due, a blank row, a family row and then
// the record's own row. It stops with false as soon as the table takes no more rows, keeping those
// already added, and throws when a needed figure is missing.
bool FillPriceComparison(common::ResultTable& table, const std::vector<PriceRecord>& records,
                         const std::array<QString, 3>& currencies, const std::array<bool, 3>& shown,
                         const PriceConverter& convert, const common::InactiveTest& inactive) {
    // The separator keeps the parts apart: without it family "AB" with item "C" would give the
    // same key as family "A" with item "BC".
    const auto itemKey = [](const PriceRecord& p) {
        return p.family + u'\x1f' + p.item + u'\x1f' + p.revision;
    };
    for (size_t i = 0; i < records.size(); ++i) {
        const PriceRecord& p = records[i];
        // A new family always starts a new item as well, and the test for the first record comes
        // first so that no record before it is read.
        const bool newFamily = i == 0 || records[i - 1].family != p.family;
        const bool itemFirst = newFamily || itemKey(records[i - 1]) != itemKey(p);
        // The blank row goes in before the family row, so it separates items within a family and
        // families alike; the first record gets none.
        if (itemFirst && i > 0)
            if (!table.append(common::ResultRow{common::EmptyCells(PriceColumnCount)}))
                return false;
        if (newFamily) {
            common::ResultRow row{common::EmptyCells(PriceColumnCount)};
            row.cells[PrcFamily] = p.family;
            row.cells[PrcDescription] = p.familyDescription;
            row.setBold({PrcFamily, PrcDescription});
            if (!table.append(std::move(row))) return false;
        }
        // Nothing is worked out from a price or a shown budget that is no value.
        if (!p.noPrice.isEmpty()) throw common::NoFigureRead(p.noPrice);
        // Only the currencies on show can stop the fill here; a missing budget in a hidden one is
        // passed over, as its cells are not written.
        for (int n = 0; n < 3; ++n)
            if (shown[n] && !p.noBudget[n].isEmpty()) throw common::NoFigureRead(p.noBudget[n]);
        // Every conversion runs, a hidden currency's too, so that a failing one is told.
        CurrencyValues converted{};
        // The price is converted at the budget's date, so one price can give different amounts on
        // the rows of different budgets.
        for (int n = 0; n < 3; ++n)
            converted[n] = convert(currencies[n], p.currency, p.price, p.date);

        common::ResultRow row{common::EmptyCells(PriceColumnCount)};
        row.cells[PrcFamily] = common::BlankCell;
        if (itemFirst) {
            row.cells[PrcItem] = p.item;
            row.cells[PrcRevision] = p.revision;
            row.cells[PrcDescription] = p.description;
            row.setBold({PrcItem, PrcRevision, PrcDescription});
            if (inactive && inactive(p.item))
                row.setForeColor(common::InactiveColor, {PrcItem, PrcDescription});
        } else {
            row.cells[PrcItem] = common::BlankCell;
            row.cells[PrcRevision] = common::BlankCell;
            row.cells[PrcDescription] = common::BlankCell;
        }
        row.cells[PrcDate] = common::ShownDate(p.date);
        row.style(PrcDate).fitText = QStringLiteral("99/99/9999");
        // The price in its own currency goes to the hidden columns. The printout shows it, and
        // also uses these two cells to tell a price row from a blank one.
        row.cells[PrcCurrency] = p.currency;
        row.cells[PrcPrice] = ComparisonValueText(p.price);
        for (int n = 0; n < 3; ++n) {
            if (!shown[n]) continue;
            const int b = PriceBlock(n);
            // A converted price of 80 against a budget of 100 gives a margin of -20 and -20
            // percent; a negative margin is set in the difference colour, the percentage beside it
            // is not.
            const double margin = converted[n] - p.budget[n];
            row.cells[b] = ComparisonValueText(converted[n]);
            row.cells[b + 1] = ComparisonValueText(p.budget[n]);
            row.cells[b + 2] = ComparisonValueText(margin);
            row.cells[b + 3] = ComparisonValueText(PriceMarginPercent(margin, p.budget[n]));
            if (margin < 0) row.style(b + 2).foreColor = DifferenceColor;
        }
        if (!table.append(std::move(row))) return false;
    }
    return true;
}

common::GridReport PriceComparisonReport(const PriceReportParams& p,
                                         const std::array<QString, 3>& currencies,
                                         const common::ResultTable& table) {
    common::GridReport report = common::GridReportOf(PriceMenuCaption);
    report.title =
        common::LeftIn(QStringLiteral("COMPARA CUSTOS ORÇADOS X PREÇO DO ITEM POR FAMÍLIA DE "),
                       54) +
        (p.salesFamily ? QStringLiteral("VENDAS") : QStringLiteral("MATERIAIS"));
    report.headingLineCount = 12;
    report.pageReserve = 5;
    // The first two rows of the table are its headings, which the printout replaces with its own
    // lines.
    report.firstRow = 2;
    report.headingLines = ComparisonFilterLines(
        {{1, QStringLiteral("TABELA DE PREÇOS: ") + p.table},
         {50,
          QStringLiteral("FAMÍLIA DE : ") + p.familyFrom + QStringLiteral(" ATÉ ") + p.familyTo},
         {99, QStringLiteral("PRODUTO DE: ") + p.itemFrom + QStringLiteral(" ATÉ ") + p.itemTo}},
        {{1, common::PeriodText(QStringLiteral("VIGÊNCIA"), p.dateFrom, p.dateTo,
                                QStringLiteral("TODOS AS VIGÊNCIAS"))},
         {50, QStringLiteral("TIPO       : ") + p.typeText}},
        common::LeftIn(p.salesFamily ? QStringLiteral("FAMÍLIA DE VENDAS")
                                     : QStringLiteral("FAMÍLIA DE MATERIAIS"),
                       134));
    report.headingLines.push_back(
        {{1, QStringLiteral("    PRODUTO                                                          "
                            "           DATA       MOEDA  PREÇO DE TABELA")}});
    report.headingLines.push_back(
        {{1, QStringLiteral("                                                                     "
                            "       MOEDA                PREÇO         CUSTO ORÇADO               "
                            "MARGEM   MARGEM %")}});

    const std::array<bool, 3> shown = p.currencies;
    // The row function keeps a pointer to the table and not a copy, so the table must outlive the
    // printing; the currencies and ticks are captured by value.
    const common::ResultTable* t = &table;
    report.printRow = [t, shown, currencies](common::ReportPage& page, int r) {
        const auto cell = [t, r](int c) { return t->text(r, c); };
        const auto blank = [&](int c) { return cell(c).trimmed().isEmpty(); };
        CountedLines out(page);
        // The kind of row is told from its cells alone: with all four blank it is a separator,
        // with a family it is a family row, and otherwise a price row. The function returns the
        // count of lines it used on the page.
        if (blank(PrcFamily) && blank(PrcItem) && blank(PrcCurrency) && blank(PrcPrice)) {
            out.end();
            return out.lines();
        }
        if (!blank(PrcFamily)) {
            out.at(1, cell(PrcFamily));
            // An empty description takes no line of its own.
            if (!blank(PrcDescription)) out.at(12, cell(PrcDescription));
            out.end();
            return out.lines();
        }
        // Item, revision and description print only on an item's first row; later rows leave their
        // place empty and go straight to the date.
        if (!blank(PrcItem)) {
            out.at(5, cell(PrcItem));
            out.at(22, cell(PrcRevision));
            out.at(25, RightTrimmed(cell(PrcDescription)));
        }
        out.at(81, cell(PrcDate));
        out.at(92, cell(PrcCurrency));
        out.amountAt(98, 16, cell(PrcPrice));
        out.end();
        // Each currency on show takes a line of its own below the price, so a row uses from one
        // line, with no currency ticked, to four.
        for (int n = 0; n < 3; ++n) {
            if (!shown[n]) continue;
            const int b = PriceBlock(n);
            out.at(77, currencies[n]);
            out.amountAt(83, 20, cell(b));
            out.amountAt(104, 20, cell(b + 1));
            out.amountAt(125, 20, cell(b + 2));
            out.amountAt(146, 10, cell(b + 3));
            out.end();
        }
        return out.lines();
    };
    return report;
}

}  // namespace comparisons
