/*
 * Turns budgeted items into the grid rows of a price generation and lays the same rows out for
 * printing. FillGeneration walks the items in the order given, puts a heading row before each run
 * of one family and values each item in the chosen currency. Rows also carry what the grid does
 * not show: two hidden columns hold the price and budget date for the creation of the price table,
 * and the row's data holds the reason why a price is missing. The printout tells separators,
 * families and items apart by which cells are blank, so a change in what a kind of row fills must
 * be matched in printRow.
 */
#include "price_tables/price_generation.h"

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

// "#######0.00" in the regional form: the decimal comma, no thousands separator.
QString plainTwoDecimals(double value) { return common::PlainNumberText(value, 2); }

}  // namespace

common::ResultTable GenerationTable(const QString& currencyCode) {
    using common::ResultColumn;
    using namespace platform::align;
    // The columns stand in the order of GenerationColumn, whose values index them everywhere else.
    // The two unnamed ones at the end are GenPriceText and GenBudgetDate.
    common::ResultTable table({
        {QStringLiteral("Família"), LeftCenter},
        {QStringLiteral("Produto"), LeftCenter},
        {QStringLiteral("Rv"), LeftCenter},
        {QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true},
        {QStringLiteral("Data"), CenterCenter},
        {QStringLiteral("Qtd. Orçada"), RightCenter},
        {QStringLiteral("Cst.Orçado Unit."), RightCenter},
        {QStringLiteral("Acréscimo"), RightCenter},
        {QStringLiteral("Preço em ") + RightTrimmed(currencyCode), RightCenter},
        {QString(), LeftCenter, common::HiddenWidth},
        {QString(), LeftCenter, common::HiddenWidth},
    });
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, GenFamily);
    return table;
}

QString LeftOutReason(const common::ResultRow& row) {
    // Only an item without a price is given a string as its data, so the type alone tells such
    // rows from the others.
    return row.data.typeId() == QMetaType::QString ? row.data.toString() : QString();
}

bool HasGenerationRow(const BudgetedItem& item, int chosen, const ValueRange& range) {
    const double unitCost = item.unitCost[chosen];
    // Both bounds are included: with a range of 10 to 20, a cost of 20 is kept and 20.00001 is
    // not. The window also passes this test to the reading of the items, so what is read and what
    // is filled follow one rule.
    return !item.unknown[chosen].isEmpty() || (unitCost >= range.from && unitCost <= range.to);
}

namespace {

bool fillGeneration(common::ResultTable& table, const PriceIndexItems& items,
                    const Currencies& currencies, int chosen, const ValueRange& range,
                    const CurrencyConverter& convert, const common::InactiveTest& inactive,
                    common::ReadIssues& leftOut) {
    // Only the chosen currency is marked, as the row is later filled from that index alone.
    std::array<bool, 3> wanted{false, false, false};
    wanted[chosen] = true;
    QString family;
    // Needed beside `family`: a first item with an empty family code would equal the initial value
    // and get no heading.
    bool anyFamily = false;
    bool lastWasItem = false;
    for (const BudgetedItem& item : items.items) {
        const QString& unknown = item.unknown[chosen];
        // Tested before the heading is written, so a family with no item in the range leaves no
        // heading behind.
        if (!HasGenerationRow(item, chosen, range)) continue;
        // Each item is compared only with the last one kept, so the items must come grouped by
        // family: A, B, A would give A two headings.
        if (!anyFamily || item.family != family) {
            // True from the first item on, so a separator precedes every family except the first.
            // Two families with three items in all take 1 + 2 + 3 = 6 rows.
            if (lastWasItem) {
                QStringList separator(GenerationColumnCount, QString());
                // Separators and headings carry a price of 0 and no item code, which keeps them
                // out of the prices to store.
                separator[GenPriceText] = QStringLiteral("0");
                if (!table.append(separator)) return false;
            }
            QStringList cells(GenerationColumnCount, QString());
            cells[GenFamily] = item.family;
            cells[GenDescription] = item.familyDescription;
            cells[GenPriceText] = QStringLiteral("0");
            common::ResultRow row{cells};
            row.setBold({GenFamily, GenDescription});
            if (!table.append(std::move(row))) return false;
            family = item.family;
            anyFamily = true;
        }
        // Any conversion is made at the item's own budget date, the same date that GenBudgetDate
        // hands on to the creation.
        const PriceValuation v = PriceIndexValuation(item.unitCost, items.lines[item.family],
                                                     currencies, item.date, convert, wanted);
        QStringList cells(GenerationColumnCount, QString());
        cells[GenItem] = item.item;
        cells[GenRevision] = item.revision;
        cells[GenDescription] = item.description;
        cells[GenDate] = common::ShownDate(item.date);
        cells[GenQuantity] = ThreeDecimals(item.quantity);
        // An unknown cost leaves the cost, increment and price cells blank instead of 0, so that
        // it cannot be taken for a real price of zero.
        if (unknown.isEmpty()) {
            const ShownValuation shown = ShownValuationOf(v, chosen);
            cells[GenUnitCost] = TwoDecimals(shown.unitCost);
            cells[GenIncrement] = TwoDecimals(shown.increments);
            cells[GenPrice] = TwoDecimals(shown.price);
            // The price shown in GenPrice, in a form without thousands marks: 1234567.5 becomes
            // "1234567,50".
            cells[GenPriceText] = plainTwoDecimals(shown.price);
        } else {
            leftOut.add(unknown);
        }
        cells[GenBudgetDate] = item.date;
        common::ResultRow row{cells};
        if (!unknown.isEmpty()) row.data = unknown;
        row.setBold({GenItem, GenRevision});
        // The test may be an empty function, which must not be called.
        if (inactive && inactive(item.item))
            row.setForeColor(common::InactiveColor, {GenItem, GenDescription});
        if (!table.append(std::move(row))) return false;
        lastWasItem = true;
    }
    return true;
}

}  // namespace

bool FillGeneration(common::ResultTable& table, const PriceIndexItems& items,
                    const Currencies& currencies, int chosen, const ValueRange& range,
                    const CurrencyConverter& convert, const common::InactiveTest& inactive) {
    common::ReadIssues leftOut;
    const bool whole =
        fillGeneration(table, items, currencies, chosen, range, convert, inactive, leftOut);
    // Set even when the table filled up early, so the unpriced items met until then are still
    // named.
    table.setLeftOut(leftOut.texts());
    return whole;
}

common::GridReport GenerationReport(const GenerationReportParams& p,
                                    const common::ResultTable* table) {
    using common::PrintAlign;
    common::GridReport report = common::GridReportOf(GenerationMenuCaption);
    // The title is built in fixed widths: 53 columns, then "EM " and a code of up to 5 characters,
    // which ends at 61 and fits the 62 of the next step. The table part adds 20 + 5 and ends at
    // 87, within the 88 used before the revision note.
    report.title =
        common::LeftIn(QStringLiteral("ÍNDICES DE PREÇOS PARA FAMÍLIA DE VENDAS VALORIZADOS"), 53) +
        QStringLiteral("EM ") + RightTrimmed(p.currencyCode);
    report.title =
        common::LeftIn(report.title, 62) + QStringLiteral("- TABELA DE PREÇOS: ") + p.table;
    if (p.releasedRevisionOnly)
        report.title =
            common::LeftIn(report.title, 88) + QStringLiteral("-  NA ULT. REVISÃO DO ITEM");
    report.headingLineCount = 11;
    report.pageReserve = 2;
    report.headingLines = {
        {},
        {{1, QStringLiteral("FAMÍLIA DE : ") + p.familyFrom + QStringLiteral(" ATÉ ") + p.familyTo},
         {50, QStringLiteral("PRODUTO DE: ") + p.itemFrom + QStringLiteral(" ATÉ ") + p.itemTo},
         {110, QStringLiteral("PROCEDÊNCIA DE: ") + p.procedenceFrom + QStringLiteral(" ATÉ ") +
                   p.procedenceTo}},
        {{1, common::PeriodText(QStringLiteral("REGISTRO"), p.dateFrom, p.dateTo,
                                QStringLiteral("TODOS OS REGISTRO"))},
         {50, QStringLiteral("VALOR   DE: ") + p.valueFrom + QStringLiteral(" ATÉ ") + p.valueTo},
         {110, QStringLiteral("TIPO: ") + p.typeText}},
        {},
        {{1, QStringLiteral("FAMÍLIA DE VENDAS")}},
        {{1, common::CaptionsLine(
                 {{0, 1, 0, PrintAlign::Left, QStringLiteral("PRODUTO")},
                  {0, 18, 0, PrintAlign::Left, QStringLiteral("RV")},
                  {0, 77, 0, PrintAlign::Left, QStringLiteral("DATA")},
                  {0, 88, 14, PrintAlign::Right, QStringLiteral("QTD. ORÇADA")},
                  {0, 103, 17, PrintAlign::Right, QStringLiteral("CST. ORÇADO UNIT.")},
                  {0, 121, 17, PrintAlign::Right, QStringLiteral("ACRÉSCIMO")},
                  {0, 139, 17, PrintAlign::Right, QStringLiteral("PREÇO CALCULADO")}})}},
    };
    // The table is captured as a pointer and read on each call, so it must outlive the report.
    report.printRow = [table](common::ReportPage& page, int r) {
        const common::ResultTable& t = *table;
        const auto cell = [&](int c) { return t.text(r, c); };
        // The hidden price is left out of this test: a separator holds "0" there and would never
        // count as blank.
        if (common::BlankText(cell(GenFamily)) && common::BlankText(cell(GenItem)) &&
            common::BlankText(cell(GenDescription)) && common::BlankText(cell(GenDate)) &&
            common::BlankText(cell(GenQuantity))) {
            page.endLine();
            return 1;
        }
        if (!common::BlankText(cell(GenFamily))) {
            page.at(1, cell(GenFamily));
            page.at(12, cell(GenDescription));
            page.endLine();
            return 1;
        }
        // The positions repeat those of the captions above and must move with them. The
        // description, cut to 55 from column 21, ends at 75, before the date at 77; the amount at
        // 88 is 14 wide and ends at 101, before the one at 103.
        page.at(1, cell(GenItem));
        page.at(18, cell(GenRevision));
        page.at(21, common::LeftIn(cell(GenDescription), 55));
        page.at(77, cell(GenDate));
        page.amountAt(88, 14, cell(GenQuantity));
        page.amountAt(103, 17, cell(GenUnitCost));
        page.amountAt(121, 17, cell(GenIncrement));
        page.amountAt(139, 17, cell(GenPrice));
        page.endLine();
        return 1;
    };
    return report;
}

}  // namespace price_tables
