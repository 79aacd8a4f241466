/*
 * Describes the budgeted cost report once, as a model of columns, groups and sums, and uses that
 * model for both the grid and the printout. The table's shape, the filling of its rows and the
 * printed layout each build the model afresh from the same view, so the view must be the same in
 * all three for columns and cells to agree. Amounts are summed per currency, and the totals give
 * each component its share and each budget its closing line. Cells are addressed by column
 * constants, so columns that are switched off are hidden and not left out.
 */
#include "reports/budget_costs.h"

#include "common/kit/report_cells.h"
#include "common/kit/report_texts.h"
#include "common/services/field_checks.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace reports {

using common::PeriodText;
using common::RightTrimmed;
using common::ShareText;
using common::TwoDecimals;

namespace {

using calculation::StoredBudgetLine;
using common::padTo;

// A cell in bold, its column fitted to `fit`.
void boldFittedTo(common::ResultRow& row, int column, const QString& fit) {
    // The cell's text is left alone. The text to fit is passed separately, so callers can ask for
    // more room than the value itself takes.
    common::CellStyle& s = row.style(column);
    s.bold = true;
    s.fitText = fit;
}

}  // namespace

// The functions stored in the model capture the view and the inactive test by value, because they
// run after this call has returned.
common::ReportModel<StoredBudgetLine, calculation::Money> BudgetCostsReport(
    const std::array<QString, 3>& currencies, const BudgetCostView& view,
    const common::InactiveTest& inactive) {
    using calculation::Money;
    using common::AmountOf;
    using common::CutTo;
    using common::ResultColumn;
    using common::ResultRow;
    using namespace platform::align;
    common::ReportModel<StoredBudgetLine, Money> report;
    // The order has to follow the column constants, as the rows below are filled through them.
    report.columns = {
        {{QStringLiteral("Família"), LeftCenter}},
        {{QStringLiteral("Produto"), LeftCenter}},
        {{QStringLiteral("Rv"), LeftCenter}},
        {{QStringLiteral("Tipo"), LeftCenter}, CutTo(14)},
        {{QStringLiteral("Data"), CenterCenter}},
        {{QStringLiteral("Qtd."), RightCenter}, AmountOf(14)},
        {{QStringLiteral("Componente"), LeftCenter}, CutTo(20)},
    };
    // Each currency adds a value column and then its share. That is why cells are reached as
    // CostValue1 + 2 * n: the third currency, n = 2, lies four columns after the first.
    for (int n = 0; n < 3; ++n) {
        if (view.currencies[n]) {
            report.columns.push_back(
                {{RightTrimmed(currencies[n]), RightCenter}, AmountOf(17), common::BlankCell});
            report.columns.push_back({{QStringLiteral("% Part."), RightCenter}, AmountOf(8)});
        } else {
            // A currency that is not shown still takes its two columns, at hidden width. Without
            // them the later currencies, the description and the last update would move to other
            // positions.
            report.columns.push_back(
                {{QString(), RightCenter, common::HiddenWidth}, AmountOf(17), common::BlankCell});
            report.columns.push_back({{QString(), RightCenter, common::HiddenWidth}, AmountOf(8)});
        }
    }
    report.columns.push_back(
        {{QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true}, CutTo()});
    if (view.lastUpdate)
        report.columns.push_back({{QStringLiteral("Ult. Atual."), CenterCenter}});
    else
        report.columns.push_back({{QString(), CenterCenter, common::HiddenWidth}});
    // Print columns for each cell. A value of 17 characters at 76 ends at 92 and its share of 8 at
    // 94 ends at 101. The next currency starts 27 columns further on, at 103, and the third at
    // 130.
    report.detailLine = {{CostType, 3},      {CostDate, 18},      {CostLastUpdate, 29},
                         {CostQuantity, 40}, {CostComponent, 55}, {CostValue1, 76},
                         {CostShare1, 94},   {CostValue2, 103},   {CostShare2, 121},
                         {CostValue3, 130},  {CostShare3, 148}};
    // All three currencies are summed, shown or not; the view is applied when the cells are
    // written.
    report.add = [](Money& sums, const StoredBudgetLine& l) {
        for (int n = 0; n < 3; ++n) sums[n] += l.values[n];
    };

    using Group = common::ReportGroup<StoredBudgetLine, Money>;
    Group family;
    family.key = [](const StoredBudgetLine& l) { return l.family; };
    family.heading = [](const StoredBudgetLine& l) {
        ResultRow row{common::EmptyCells(BudgetCostColumnCount)};
        row.cells[CostFamily] = l.family;
        row.cells[CostDescription] = l.familyDescription;
        boldFittedTo(row, CostFamily, common::BoldRoom + RightTrimmed(l.family));
        boldFittedTo(row, CostDescription, common::BoldRoom + RightTrimmed(l.familyDescription));
        return row;
    };
    family.headingLine = {{CostFamily, 1}, {CostDescription, 12}};
    Group item;
    // The separator keeps the two parts distinct: item "AB" with revision "C" and item "A" with
    // revision "BC" would otherwise give the same key.
    item.key = [](const StoredBudgetLine& l) { return l.item + u'\x1f' + l.revision; };
    // The detail row sets these cells on each line; listing them here tells the model that they
    // belong to the item and not to the component.
    item.ownCells = {CostItem, CostRevision, CostDescription};
    item.headingLine = {{CostItem, 3}, {CostRevision, 20}, {CostDescription, 23}};
    item.blankBetween = true;
    // An item's budgets read under its code: its lines are not split over two pages.
    item.keepTogether = true;
    // A budget: its lines' shares of its total, and the total.
    Group budget;
    // Date and type tell budgets apart just within one item and revision. Two items can have the
    // same pair, so this group must stay inside the item group.
    budget.key = [](const StoredBudgetLine& l) { return l.date + u'\x1f' + l.type; };
    budget.ownCells = {CostType, CostDate, CostQuantity};
    // The shares are filled in here and not in the detail row, because they need the budget's
    // total, which a single line does not know.
    budget.completeRow = [view](ResultRow& row, const StoredBudgetLine& l, const Money& total) {
        for (int n = 0; n < 3; ++n)
            if (view.currencies[n])
                row.cells[CostShare1 + 2 * n] = ShareText(l.values[n], total[n]);
    };
    budget.footer = [view](const StoredBudgetLine&, const Money& total) {
        ResultRow row{common::EmptyCells(BudgetCostColumnCount)};
        row.cells[CostComponent] = QStringLiteral("TOTAL");
        boldFittedTo(row, CostComponent, common::BoldRoom + QStringLiteral("TOTAL"));
        for (int n = 0; n < 3; ++n) {
            if (!view.currencies[n]) continue;
            const QString value = calculation::BudgetValueText(total[n]);
            // The closing share is written as a fixed 100 and not added up from the lines. Three
            // equal parts shown as 33.33 would add up to 99.99.
            const QString share = TwoDecimals(100.0) + QStringLiteral(" %");
            row.cells[CostValue1 + 2 * n] = value;
            row.cells[CostShare1 + 2 * n] = share;
            // The three extra digits widen the column beyond the bold total; they are measured and
            // not shown.
            boldFittedTo(row, CostValue1 + 2 * n, value + QStringLiteral("999"));
            boldFittedTo(row, CostShare1 + 2 * n, share + QStringLiteral("999"));
        }
        return row;
    };
    // From the outermost group to the innermost. The groups are copied here, so they must be
    // complete by now: a later change to the local variables would not reach the report.
    report.groups = {family, item, budget};

    // Makes the row of one component, with the item and budget cells filled in on each line. The
    // shares stay empty until completeRow adds them.
    report.detail = [view, inactive](const StoredBudgetLine& l) {
        ResultRow row{common::EmptyCells(BudgetCostColumnCount)};
        row.cells[CostFamily] = common::BlankCell;
        row.cells[CostItem] = l.item;
        row.cells[CostRevision] = l.revision;
        row.cells[CostDescription] = l.description;
        boldFittedTo(row, CostItem, common::BoldRoom + RightTrimmed(l.item));
        boldFittedTo(row, CostRevision, common::BoldRoom + RightTrimmed(l.revision));
        boldFittedTo(row, CostDescription, RightTrimmed(l.description));
        if (inactive && inactive(l.item))
            row.setForeColor(common::InactiveColor, {CostItem, CostDescription});
        row.cells[CostType] = calculation::BudgetTypeName(l.type);
        row.cells[CostDate] = common::ShownDate(l.date);
        row.style(CostDate).fitText = common::DateRoom;
        row.cells[CostQuantity] = common::QuantityText(l.quantity);
        row.cells[CostComponent] = l.component;
        // Values of a currency that is not shown stay empty, so its hidden columns hold no
        // amounts.
        for (int n = 0; n < 3; ++n)
            if (view.currencies[n])
                row.cells[CostValue1 + 2 * n] = calculation::BudgetValueText(l.values[n]);
        if (view.lastUpdate) {
            row.cells[CostLastUpdate] = common::ShownDate(l.lastUpdate);
            row.style(CostLastUpdate).fitText = common::DateRoom;
        }
        return row;
    };
    return report;
}

common::ResultTable BudgetCostTable(const std::array<QString, 3>& currencies,
                                    const BudgetCostView& view) {
    // Just the columns are taken from the model here. The inactive test affects rows alone, so
    // none is passed.
    common::ResultTable table(BudgetCostsReport(currencies, view).shownColumns());
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, CostRevision);
    // The three currency blocks equally wide.
    table.addEqualWidths({CostValue1, CostValue2, CostValue3});
    // The shares are evened out apart from the values, so a wide amount does not widen the
    // percentages.
    table.addEqualWidths({CostShare1, CostShare2, CostShare3});
    return table;
}

// The currency names are passed empty because they serve as column captions alone, and the table
// already has its columns. The result is that of the model's fill.
bool FillBudgetCosts(common::ResultTable& table, const std::vector<StoredBudgetLine>& lines,
                     const BudgetCostView& view, const common::InactiveTest& inactive) {
    return BudgetCostsReport({}, view, inactive).fill(table, lines);
}

common::GridReport BudgetCostReport(const BudgetCostReportParams& p,
                                    const std::array<QString, 3>& currencies,
                                    const common::ResultTable* table) {
    common::GridReport report = common::GridReportOf(
        BudgetCostMenuCaption,
        common::LeftIn(QStringLiteral("CUSTOS ORÇADOS POR FAMÍLIA DE"), 30) +
            (p.salesFamily ? QStringLiteral(" VENDAS") : QStringLiteral(" MATERIAIS")),
        12, 2);

    // Both captions are equally long: blanks take the place of ULT.ATUAL., so QUANTIDADE and
    // COMPONENTE stay above their columns. Each ends at column 74, just before the currency
    // captions.
    common::PrintLine currencyCaptions = {
        {1, p.view.lastUpdate
                ? QStringLiteral("  TIPO           DATA       ULT.ATUAL.     QUANTIDADE COMPONENTE "
                                 "         ")
                : QStringLiteral("  TIPO           DATA                      QUANTIDADE COMPONENTE "
                                 "         ")}};
    // Starts at 75 and moves on by 27 for each currency, the same step as between the value
    // columns of the detail line.
    common::AddCurrencyCaptions(currencyCaptions, 75, 27, currencies, p.view.currencies,
                                [](const QString& code) {
                                    // 18 characters for the value and 9 for the share make up the
                                    // 27. From column 75 the value caption ends at 92 and the
                                    // share caption at 101, where the first currency's amounts end
                                    // as well.
                                    return common::RightIn(QStringLiteral("VALOR EM ") + code, 18) +
                                           QStringLiteral(" PART.(%)");
                                });
    // The currency captions are copied into the last heading line, so they must be complete before
    // this list is built.
    report.headingLines = {
        {},
        {{1, common::RangeText(QStringLiteral("FAMÍLIA DE : "), p.familyFrom, p.familyTo)},
         {50, common::RangeText(QStringLiteral("PRODUTO DE: "), p.itemFrom, p.itemTo)},
         {110, common::RangeText(QStringLiteral("COMPONENTE DE CUSTO DE: "), p.componentFrom,
                                 p.componentTo)}},
        {{1, PeriodText(QStringLiteral("REGISTRO"), p.dateFrom, p.dateTo,
                        QStringLiteral("TODOS OS REGISTRO"))},
         {50, common::RangeText(QStringLiteral("TIPO    DE: "), p.typeFromText, p.typeToText)}},
        {},
        {{1, common::LeftIn(p.salesFamily ? QStringLiteral("FAMÍLIA DE VENDAS")
                                          : QStringLiteral("FAMÍLIA DE MATERIAIS"),
                            134)}},
        {{1, common::LeftIn(QStringLiteral("  PRODUTO          RV DESCRIÇÃO"),
                            common::ReportColumns)}},
        currencyCaptions,
    };

    // The view stored with the parameters decides which columns are printed, so it has to be the
    // one the table was filled with.
    BudgetCostsReport(currencies, p.view).printInto(report, table);
    return report;
}

}  // namespace reports
