/*
 * Values the stock held on a date at budgeted cost, grouped by family. ReadStock sums the moves
 * per item in SQL and returns lines ordered by family and item; FillStock relies on that order to
 * write headings, items, optional component rows and family totals, and adds up the grand totals
 * for the caller. StockClosingRows and StockReport show those totals, already formatted, on the
 * grid and on paper. The printout recognises the kind of a row by which cells are filled, so a
 * change to the cells FillStock writes has to be matched in printRow.
 */
#include "reports/stock_valuation.h"

#include <QHash>
#include <QSet>

#include "common/kit/report_cells.h"
#include "common/kit/report_texts.h"
#include "common/services/bounded_read.h"
#include "common/services/cost_components.h"
#include "common/services/item_families.h"
#include "common/services/lookups.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/statement_parts.h"
#include "common/services/stock_moves.h"
#include "common/services/text.h"
#include "platform/grid.h"
#include "reports/valued_at_budget.h"

namespace reports {

using common::FieldDate;
using common::RightTrimmed;
using common::TwoDecimals;

namespace {

using budget_tables::BudgetHistory;
using budget_tables::CurrencyValues;
using common::padTo;
using common::text;

// Goes only into the text used for fitting, never into the cell itself.
const QString FamilyRoom = QString(10, u' ');

// The stock quantity, summed over the item's moves up to the date.
const QStringList StockQuantityColumns = {QStringLiteral("ADMATRNS.ATRNS_QTD_ESTOQUE")};

// Shared by the grid's closing rows and the printed closing, so that both read alike.
const QString GrandTotalText = QStringLiteral("TOTAL GERAL");
const QString CountedOnceText =
    QStringLiteral("Itens em mais de uma família, contados uma vez no TOTAL GERAL:");

// A family's code and description in bold, fitted with room to spare.
void familyCells(common::ResultRow& row, const StockLine& line) {
    row.cells[StockFamily] = line.family;
    row.cells[StockDescription] = line.familyDescription;
    for (int c : {int(StockFamily), int(StockDescription)}) {
        common::CellStyle& s = row.style(c);
        s.bold = true;
        s.fitText = FamilyRoom + row.cells[c].trimmed();
    }
}

}  // namespace

// Lines come back by family code, then item, because FillStock closes a family as soon as the code
// changes; in another order one family would break into several blocks. The joins are inner ones:
// an item with moves but no matching item data or family is left out. An item belonging to two
// families gives two lines with the same quantity.
std::vector<StockLine> ReadStock(platform::Database& db, const QString& company,
                                 const QString& unit, const StockFilter& f, int limit) {
    const common::ItemFamilySql& family = common::ItemFamily(f.salesFamily);
    // Each item's movements summed first, then joined to its data: the same rows as
    // summing the joined rows, without sorting every movement. An issue takes off
    // stock however it was stored.
    const QString sql =
        QStringLiteral("SELECT ") + family.code +
        QStringLiteral(
            " AS FAMILIA, ESTQ.COD_ITEM AS COD_ITEM, ENGAITDT.AITDT_RV_LIB AS REV_ITEM, "
            "ESTQ.QTD_ESTQ AS QTD_ESTQ, ENGAITCD.AITCD_UNID_MEDIDA AS UNIDITEM, "
            "ENGAITCD.AITCD_DESCRICAO AS DESCITEM, ") +
        family.description +
        QStringLiteral(
            " AS DESCFAMILIA, ESTQ.SEM_NUMERO AS SEM_NUMERO "
            "FROM (SELECT ATRNS_EMPRESA AS EMPRESA, ATRNS_UNIDADE AS UNIDADE, "
            "ATRNS_COD_ITEM AS COD_ITEM, SUM(") +
        common::SignedMoveSql(QStringLiteral("ATRNS_QTD_ESTOQUE")) +
        QStringLiteral(") AS QTD_ESTQ, ") +
        common::NoNumberInSumSql(StockQuantityColumns, db.isSqlite()) +
        QStringLiteral(
            " AS SEM_NUMERO FROM ADMATRNS "
            "WHERE ATRNS_EMPRESA = ? AND ATRNS_UNIDADE = ? "
            "AND ATRNS_COD_ITEM >= ? AND ATRNS_COD_ITEM <= ? AND ATRNS_DATA <= ? "
            "GROUP BY ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM) ESTQ, ENGAITDT, ENGAITCD, ") +
        family.tables + QStringLiteral(" WHERE ESTQ.COD_ITEM = ENGAITCD.AITCD_COD_ITEM ") +
        family.join +
        QStringLiteral(
            "AND ENGAITDT.AITDT_EMPRESA = ESTQ.EMPRESA AND ENGAITDT.AITDT_UNIDADE = ESTQ.UNIDADE "
            "AND ENGAITDT.AITDT_COD_ITEM = ESTQ.COD_ITEM ORDER BY 1, 2");
    std::vector<StockLine> lines;
    // The SQL text above shows five placeholders and seven values are bound: the last two, the
    // family range, belong to the family parts added after the subquery, so the order of the
    // values must follow that of the text. The date is inclusive. The callback reads columns by
    // position, so r[0] to r[7] must match the select list.
    common::ReadBounded(
        db, sql,
        {padTo(company, 2), padTo(unit, 8), padTo(f.itemFrom, 16), padTo(f.itemTo, 16), f.date,
         padTo(f.familyFrom, 10), padTo(f.familyTo, 10)},
        limit, [&](const QVariantList& r) {
            StockLine l;
            l.family = text(r[0]);
            l.item = text(r[1]);
            l.revision = text(r[2]);
            // A stock that passed over a move without a number, or is none itself, is no
            // quantity: the query fails, naming it.
            const auto where = [&] {
                // Reads l.item, which therefore has to be set before the checks below run.
                return common::ItemWhere(l.item) + QStringLiteral(", estoque até ") +
                       common::ShownDate(f.date);
            };
            // The sum alone would not reveal the gap: SUM skips nulls and still gives a number.
            // The separate SEM_NUMERO column carries that mark.
            common::FailOnNoNumberInSum(r[7], StockQuantityColumns, where);
            l.quantity = common::FigureOf(r[3], StockQuantityColumns.front(), where);
            l.unitOfMeasure = text(r[4]);
            l.description = text(r[5]);
            l.familyDescription = text(r[6]);
            lines.push_back(std::move(l));
        });
    return lines;
}

// Maps a component's code to its abbreviation, for the detail rows of FillStock, which leaves out
// components not found here. Should a code occur twice, the later abbreviation wins.
std::map<QString, QString> ReadComponentNames(platform::Database& db, const QString& company,
                                              const QString& unit) {
    std::map<QString, QString> names;
    for (const common::CostComponent& c : common::CompanyCostComponents(db, company, unit))
        names[c.code] = c.abbreviation;
    return names;
}

common::ResultTable StockTable(const std::array<QString, 3>& currencies, const StockView& view) {
    using namespace platform::align;
    // The second heading line is blank except over StockDate, the column that holds the budget's
    // date on item rows and the component's abbreviation on detail rows.
    QStringList second = common::EmptyCells(StockColumnCount);
    second[StockDate] = QStringLiteral("Orçamento");
    return ValuedTable({QStringLiteral("Família"), LeftCenter}, {QStringLiteral("U/M"), LeftCenter},
                       second, StockColumnCount, currencies, view.currencies);
}

// Returns false as soon as the table refuses a row, leaving the rows already written in place.
// `cut` says that `lines` stops short of the full result. totals.grand is added to, not reset, and
// covers only families whose total row was written.
bool FillStock(common::ResultTable& table, const std::vector<StockLine>& lines,
               const BudgetHistory& budgets, const std::map<QString, QString>& components,
               const StockFilter& filter, const StockView& view,
               const common::InactiveTest& inactive, StockTotals& totals, bool cut) {
    // Kept apart from `family` because a first family with an empty code would equal the initial
    // empty string and get no heading.
    bool open = false;
    QString family;
    // Products are added without rounding here and only the cells are formatted, so a total can
    // differ in its last decimal from the sum of the amounts shown.
    CurrencyValues familyTotals{0.0, 0.0, 0.0};
    // An item in several sales families is listed under each, but counts once in the
    // grand totals: with the family that lists it first.
    CurrencyValues firstListed{0.0, 0.0, 0.0};
    QSet<QString> counted;
    // The items listed under more than one family, in the order first seen again.
    QStringList repeated;
    QHash<QString, QString> repeatedText;
    // Points into `lines`, at the last line written. closeFamily needs it because the loop has
    // already moved on to the next family's line when the total is due.
    const StockLine* last = nullptr;
    const auto blankRow = [] { return common::ResultRow{common::EmptyCells(StockColumnCount)}; };
    const auto closeFamily = [&]() -> bool {
        common::ResultRow row{common::EmptyCells(StockColumnCount)};
        familyCells(row, *last);
        for (int n = 0; n < 3; ++n) {
            // An unticked currency only leaves its cell blank; its sum still goes into the grand
            // total below.
            if (!view.currencies[n]) continue;
            // Bold, so fitted with room for three more digits.
            row.cells[StockValue1 + n] = TwoDecimals(familyTotals[n]);
            row.style(StockValue1 + n).bold = true;
        }
        if (!table.append(std::move(row)) || !table.append(blankRow())) return false;
        // Say item X, worth 100, is in families A and B, and item Y, worth 50, only in B. The
        // family totals are 100 and 150, but firstListed is 100 and then 50, so the grand total is
        // 150 and not 250.
        for (int n = 0; n < 3; ++n) totals.grand[n] += firstListed[n];
        return true;
    };
    bool written = false;
    for (const StockLine& line : lines) {
        // Skipped before the family test, so a family without positive stock gets neither heading
        // nor total.
        if (line.quantity <= 0.0) continue;
        if (!open || line.family != family) {
            // The old family has to be closed before `family` and its sums are overwritten, since
            // closeFamily reads the sums.
            if (open && !closeFamily()) return false;
            open = true;
            family = line.family;
            familyTotals = {0.0, 0.0, 0.0};
            firstListed = {0.0, 0.0, 0.0};
            common::ResultRow heading{common::EmptyCells(StockColumnCount)};
            familyCells(heading, line);
            if (!table.append(std::move(heading))) return false;
        }
        last = &line;
        written = true;

        // Null when no budget is in force for the item and revision on the date: the item row is
        // still written, but no component rows follow it.
        const BudgetHistory::Budget* budget =
            budgets.inForce(line.item, line.revision, filter.date);
        const bool first = !counted.contains(line.item);
        if (first) {
            // The second sighting notes the item; a third finds it in repeatedText, so it is named
            // only once however many families list it.
            counted.insert(line.item);
        } else if (!repeatedText.contains(line.item)) {
            repeated << line.item;
            repeatedText.insert(line.item, RightTrimmed(line.item) + QStringLiteral(" - ") +
                                               RightTrimmed(line.description));
        }
        common::ResultRow row{common::EmptyCells(StockColumnCount)};
        row.cells[StockItem] = line.item;
        row.cells[StockRevision] = line.revision;
        row.cells[StockUnit] = line.unitOfMeasure;
        row.cells[StockQuantity] = common::ThreeDecimals(line.quantity);
        row.cells[StockDescription] = line.description;
        // Fills the budget and value cells of the row and returns the unit costs, from which the
        // sums are built: a quantity of 3 at 2.50 adds 7.50 to the family, and to firstListed only
        // on the item's first sighting.
        const CurrencyValues unit = ValueAtBudget(
            row, budget, line.item, line.quantity,
            {StockItem, StockDate, StockValue1, StockDescription}, view.currencies, inactive);
        for (int n = 0; n < 3; ++n) {
            familyTotals[n] += line.quantity * unit[n];
            if (first) firstListed[n] += line.quantity * unit[n];
        }
        if (!table.append(std::move(row))) return false;

        // Also passes over the blank row at the end of the loop: items are set apart by blank rows
        // only in the detailed view.
        if (!view.detailed) continue;
        if (budget) {
            for (const budget_tables::BudgetRow& component : budget->rows) {
                const auto name = components.find(component.component);
                // A component without a name in the map, or without unit costs, is left out of the
                // detail.
                if (name == components.end()) continue;
                const std::optional<CurrencyValues> cost = budget_tables::UnitCosts(component);
                if (!cost) continue;
                common::ResultRow c{common::EmptyCells(StockColumnCount)};
                // The abbreviation goes into the date column, with the item cells left blank; that
                // is how printRow tells a component row from an item row.
                c.cells[StockDate] = name->second;
                c.style(StockDate).alignment = platform::align::LeftCenter;
                for (int n = 0; n < 3; ++n) {
                    if (!view.currencies[n]) continue;
                    c.cells[StockValue1 + n] = TwoDecimals(line.quantity * (*cost)[n]);
                    c.cells[StockUnitCost1 + n] = TwoDecimals((*cost)[n]);
                }
                if (!table.append(std::move(c))) return false;
            }
        }
        if (!table.append(blankRow())) return false;
    }
    // The last family may have more items that were not read, so a cut result ends without its
    // total, and without the notes that follow.
    if (cut) return true;
    if (open && !closeFamily()) return false;
    // The family totals of such an item add up to more than the grand total: the rows
    // say which items those are, on the screen, the page and in the file alike.
    if (!repeated.isEmpty()) {
        // Only the description is filled in these rows, so printRow prints them as it does a
        // family heading, as one line of text.
        common::ResultRow heading{common::EmptyCells(StockColumnCount)};
        heading.cells[StockDescription] = CountedOnceText;
        if (!table.append(std::move(heading))) return false;
        for (const QString& item : repeated) {
            common::ResultRow row{common::EmptyCells(StockColumnCount)};
            row.cells[StockDescription] = repeatedText.value(item);
            if (!table.append(std::move(row))) return false;
        }
    }
    // With no lines at all the table stays empty and the result is true; this row tells that case
    // from stock that was read and skipped.
    if (!written && !lines.empty()) {
        // Stock rows were read, none of them positive: told as a row of the result.
        common::ResultRow none{common::EmptyCells(StockColumnCount)};
        none.cells[StockItem] = common::NoMovementText;
        return table.append(std::move(none));
    }
    return true;
}

// Takes the totals already formatted as text, in currency order, and sets a blank row before them.
std::vector<common::ResultRow> StockClosingRows(const std::array<QString, 3>& totals,
                                                const StockView& view) {
    common::ResultRow total{common::EmptyCells(StockColumnCount)};
    total.cells[StockDate] = GrandTotalText;
    total.style(StockDate).alignment = platform::align::LeftCenter;
    for (int n = 0; n < 3; ++n)
        if (view.currencies[n]) total.cells[StockValue1 + n] = totals[n];
    return {common::ResultRow{common::EmptyCells(StockColumnCount)}, std::move(total)};
}

common::GridReport StockReport(const StockReportParams& p, const std::array<QString, 3>& currencies,
                               const common::ResultTable* table) {
    common::GridReport report = common::GridReportOf(
        StockMenuCaption, QStringLiteral("ESTOQUE VALORIZADO POR CUSTO ORÇADO: ") +
                              RightTrimmed(p.typeText).toUpper() + QStringLiteral(" EM ") +
                              FieldDate(p.dateDigits));
    report.firstRow = 2;
    report.pageReserve = 3;
    // The detailed view counts one line more, for the COMPONENTE heading added further down; the
    // two conditions must agree.
    report.headingLineCount = p.view.detailed ? 11 : 10;
    report.headingLines = {
        {},
        {{1, common::RangeText(p.salesFamily ? QStringLiteral("FAMÍLIA DE VENDAS DE: ")
                                             : QStringLiteral("FAMÍLIA DE MATERIAIS DE: "),
                               p.familyFrom, p.familyTo)},
         {65, common::RangeText(QStringLiteral("PRODUTO DE: "), p.itemFrom, p.itemTo)}},
        {},
        {{1, QStringLiteral("FAMÍLIA")}},
        {{5, QStringLiteral("PRODUTO")},
         {21, QStringLiteral("RV")},
         {24, QStringLiteral("U/M")},
         {93, QStringLiteral("QUANTIDADE")},
         {104, QStringLiteral("DATA ORC.")},
         {115, QStringLiteral("MOEDA")},
         {124, QStringLiteral("VALOR UNITÁRIO")},
         {144, QStringLiteral("VALOR ORÇADO")}},
    };
    if (p.view.detailed)
        report.headingLines.push_back({{95, QStringLiteral("COMPONENTE")},
                                       {115, QStringLiteral("MOEDA")},
                                       {124, QStringLiteral("VALOR UNITÁRIO")},
                                       {144, QStringLiteral("VALOR ORÇADO")}});
    // Copied, like the codes and totals, because the print functions run after this call has
    // returned and `p` may be gone by then. The table is held by pointer only and has to outlive
    // the report.
    const StockView view = p.view;
    const std::array<QString, 3> codes = common::CurrencyCodes(currencies);
    // Each ticked currency's code and amounts on a line of its own.
    const auto currencyPart = [view, codes](common::ReportPage& page,
                                            const std::function<void(int n)>& amounts) {
        // Gives back the number of lines printed, which printRow and printClosing pass on as their
        // own count.
        return common::PrintCurrencyLines(page, view.currencies, [&](int n, int) {
            page.at(115, codes[n]);
            amounts(n);
        });
    };
    // Tests run from the fullest kind of row to the emptiest: item, component, family total, then
    // heading, note or blank. The order matters, since item and component rows also have value
    // cells and would otherwise pass for family totals.
    report.printRow = [table, currencyPart](common::ReportPage& page, int r) {
        const common::ResultTable& t = *table;
        const auto blank = [&](int from, int to) {
            QString joined;
            for (int c = from; c <= to; ++c) joined += t.text(r, c);
            return joined.trimmed().isEmpty();
        };
        const auto both = [&](int n) { PrintValuedAmounts(page, t, r, StockValue1, n); };
        if (!blank(StockItem, StockQuantity)) {
            page.at(5, RightTrimmed(t.text(r, StockItem)));
            page.at(21, RightTrimmed(t.text(r, StockRevision)));
            page.at(24, RightTrimmed(t.text(r, StockUnit)).left(4));
            // The description stops before the quantity: one printed line.
            page.at(29, RightTrimmed(t.text(r, StockDescription)).left(56));
            // The description, at most 56 characters from column 29, ends at column 84, just
            // before the quantity's field.
            page.amountAt(85, 18, t.text(r, StockQuantity).trimmed());
            page.at(104, t.text(r, StockDate));
            return currencyPart(page, both);
        }
        if (!blank(StockDate, StockDate)) {
            // Nineteen characters from column 95 end at 113, clear of the currency code at 115.
            page.at(95, RightTrimmed(t.text(r, StockDate)).left(19));
            return currencyPart(page, both);
        }
        const auto family = [&] {
            page.at(1, RightTrimmed(t.text(r, StockFamily)));
            // Cut to 103 characters, so from column 11 it ends at 113: on a total row the currency
            // code follows at 115 on the same line.
            page.at(11, RightTrimmed(t.text(r, StockDescription)).left(103));
        };
        // A family total has an amount but no unit value, so only the last amount column is
        // printed.
        if (!blank(StockValue1, StockValue3)) {
            family();
            return currencyPart(
                page, [&](int n) { page.amountAt(139, 17, t.text(r, StockValue1 + n).trimmed()); });
        }
        // A heading or note prints its text, a blank row nothing; either way one line is used.
        if (!t.text(r, StockDescription).trimmed().isEmpty()) family();
        page.endLine();
        return 1;
    };
    const std::array<QString, 3> totals = p.totals;
    // Room for the most that printClosing can use: one blank line and up to three currency lines.
    report.closingReserve = 4;
    report.printClosing = [currencyPart, totals](common::ReportPage& page) {
        page.endLine();
        // Stays on the same line as the first currency, so only the blank line above adds to the
        // count.
        page.at(95, GrandTotalText);
        return 1 + currencyPart(page, [&](int n) { page.amountAt(139, 17, totals[n]); });
    };
    return report;
}

}  // namespace reports
