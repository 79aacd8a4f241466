/*
 * Shapes the grid for quantities valued at budgeted cost, fills the money cells of one row and
 * prints them. The money columns form two blocks of three, so currency n has its value at value1 +
 * n and its unit cost at value1 + 3 + n, and filling and printing both count on that distance.
 * Nothing is kept between calls: row, table and positions come from the caller.
 */
#include "reports/valued_at_budget.h"

#include "common/kit/report_cells.h"
#include "common/kit/report_texts.h"
#include "common/services/read_checks.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace reports {

using budget_tables::CurrencyValues;

namespace {

// The product's column, where an empty result says so.
constexpr int ProductColumn = 1;

}  // namespace

common::ResultTable ValuedTable(const common::ResultColumn& group,
                                const common::ResultColumn& detail, QStringList second,
                                int columnCount, const std::array<QString, 3>& currencies,
                                const std::array<bool, 3>& shown) {
    using common::ResultColumn;
    using namespace platform::align;
    std::vector<ResultColumn> columns = {
        group,  {QStringLiteral("Produto"), LeftCenter}, {QStringLiteral("Rv"), LeftCenter},
        detail, {QStringLiteral("Qtd."), RightCenter},   {QStringLiteral("Data"), CenterCenter}};
    // Six columns stand before the values, so value1 is 6: values take 6 to 8, unit costs 9 to 11
    // and the description 12.
    const int value1 = static_cast<int>(columns.size());
    for (const QString& caption : {QStringLiteral("Valor em"), QStringLiteral("Vlr.Unit. em")})
        for (int n = 0; n < 3; ++n)
            columns.push_back(common::ShownOrHidden(shown[n], {caption, RightCenter}));
    columns.push_back({QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true});
    while (static_cast<int>(columns.size()) < columnCount)
        columns.push_back({QString(), LeftCenter, common::HiddenWidth});
    common::ResultTable table(std::move(columns));
    const std::array<QString, 3> codes = common::CurrencyCodes(currencies);
    // The codes are set by index, which does not lengthen a list, so `second` must come with at
    // least value1 + 6 = 12 entries.
    for (int n = 0; n < 3; ++n) second[value1 + n] = second[value1 + 3 + n] = codes[n];
    table.addHeadingRow(second);
    table.addEqualWidths({value1, value1 + 1, value1 + 2});
    table.addEqualWidths({value1 + 3, value1 + 4, value1 + 5});
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, ProductColumn);
    return table;
}

CurrencyValues ValueAtBudget(common::ResultRow& row,
                             const budget_tables::BudgetHistory::Budget* budget,
                             const QString& item, double quantity, const ValuedColumns& at,
                             const std::array<bool, 3>& shown,
                             const common::InactiveTest& inactive) {
    // Tested before a cell is written, so a throw leaves the row as it came. An unreadable cost in
    // an unticked currency does not stop the row.
    if (budget) {
        const std::array<QString, 3> unknown = budget->unknownCosts(item);
        for (int n = 0; n < 3; ++n)
            if (shown[n] && !unknown[n].isEmpty()) throw common::NoFigureRead(unknown[n]);
    }
    const CurrencyValues unit = budget ? budget->unitCosts() : CurrencyValues{0.0, 0.0, 0.0};
    row.cells[at.date] = budget ? common::ShownDate(budget->date) : QString(10, u' ');
    row.style(at.date).fitText = common::DateRoom;
    for (int n = 0; n < 3; ++n) {
        if (!shown[n]) continue;
        // Multiplies the unrounded unit cost: 3 at 1.256 makes 3.768, not three times the 1.26
        // shown beside it.
        row.cells[at.value1 + n] = common::TwoDecimals(quantity * unit[n]);
        row.cells[at.value1 + 3 + n] = common::TwoDecimals(unit[n]);
    }
    // A missing budget takes precedence over inactivity, and an empty `inactive` test leaves the
    // colour alone.
    if (!budget)
        row.setForeColor(common::NoBudgetColor, {at.item, at.description});
    else if (inactive && inactive(item))
        row.setForeColor(common::InactiveColor, {at.item, at.description});
    return unit;
}

void PrintValuedAmounts(common::ReportPage& page, const common::ResultTable& table, int r,
                        int value1, int n) {
    page.amountAt(121, 17, table.text(r, value1 + 3 + n).trimmed());
    page.amountAt(139, 17, table.text(r, value1 + n).trimmed());
}

}  // namespace reports
