/*
 * Describes stored budget lines as one report model, from which both the result grid and the
 * printed lines are made. BudgetLinesReport puts together the columns, the groups and the
 * functions that turn a line or a group's sums into a row, with the layout choosing among them.
 * BudgetDisplayTable takes only the columns from such a model to make an empty table, and
 * FillBudgetLines builds a model again to fill that table. Rows, columns and print positions meet
 * only through the numbers of BudgetColumn, so a change to that enum must be followed in all of
 * them.
 */
#include "calculation/budget_display.h"

#include <QHash>
#include <QSet>
#include <memory>

#include "calculation/json_rows.h"
#include "common/kit/report_cells.h"
#include "common/services/field_checks.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace calculation {

namespace {

using common::padTo;

// One empty cell per column, so that any BudgetColumn is a valid index and a cell nobody sets
// stays blank.
QStringList emptyCells() { return QStringList(BudgetColumnCount, QString()); }

}  // namespace

// The table serves the other layouts as well: the columns are set before the layout is looked at
// and do not depend on it.
common::ResultTable BudgetDisplayTable(const std::array<QString, 3>& currencies) {
    common::ResultTable table(BudgetLinesReport(BudgetLayout::Item, currencies).shownColumns());
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, ColFamily);
    return table;
}

// The functions stored in the model run after this call has returned, so they capture `isInactive`
// and `cells` by value, never by reference.
common::ReportModel<StoredBudgetLine, Money> BudgetLinesReport(
    BudgetLayout layout, const std::array<QString, 3>& currencies, const InactiveTest& inactive,
    BudgetCells cells) {
    using common::ResultColumn;
    using common::ResultRow;
    using namespace platform::align;
    const auto amount = [](int n) { return common::AmountOf(n); };
    const QString blank = QStringLiteral(" ");
    common::ReportModel<StoredBudgetLine, Money> report;
    // Must stand in the order of BudgetColumn. The three currency columns must also stay side by
    // side, because the rows reach them as ColValue1 + n.
    report.columns = {
        {{QStringLiteral("Família"), LeftCenter}},
        {{QStringLiteral("Produto"), LeftCenter}},
        {{QStringLiteral("Rv"), LeftCenter}},
        {{QStringLiteral("Tipo"), LeftCenter}},
        {{QStringLiteral("Data"), CenterCenter}},
        // Amounts right-aligned, their captions at the top.
        {{QStringLiteral("Qtd."), RightCenter, common::FitWidth, false, RightTop}, amount(14)},
        {{QStringLiteral("Componente"), LeftCenter}},
        {{common::RightTrimmed(currencies[0]), RightCenter, common::FitWidth, false, RightTop},
         amount(19),
         blank},
        {{common::RightTrimmed(currencies[1]), RightCenter, common::FitWidth, false, RightTop},
         amount(19),
         blank},
        {{common::RightTrimmed(currencies[2]), RightCenter, common::FitWidth, false, RightTop},
         amount(19),
         blank},
        {{QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true}},
        {{QStringLiteral("Ult. Atual."), CenterCenter}},
    };
    // Family, item, revision and description are left out here because the heading lines of the
    // groups below print them.
    report.detailLine = {{ColType, 24},     {ColDate, 39},      {ColLastUpdate, 50},
                         {ColQuantity, 61}, {ColComponent, 76}, {ColValue1, 97},
                         {ColValue2, 117},  {ColValue3, 137}};
    // Only the values are summed. The quantity belongs to the budget as a whole and is shared by
    // its component lines, so adding it up would count it once per component.
    report.add = [](Money& sums, const StoredBudgetLine& l) {
        for (int n = 0; n < CurrencyCount; ++n) sums[n] += l.values[n];
    };
    // An item's flag is asked once.
    const auto isInactive =
        [inactive, known = std::make_shared<QHash<QString, bool>>()](const QString& item) {
            // The answers sit behind a shared pointer, so every copy of this lambda uses the same
            // ones and they live as long as the model does. Ten lines of one item call `inactive`
            // once; without an `inactive` function each item counts as active.
            auto it = known->find(item);
            if (it == known->end()) it = known->insert(item, inactive ? inactive(item) : false);
            return *it;
        };

    using Group = common::ReportGroup<StoredBudgetLine, Money>;
    Group family;
    family.key = [](const StoredBudgetLine& l) { return l.family; };
    family.heading = [](const StoredBudgetLine& l) {
        ResultRow row{emptyCells(), true};
        row.cells[ColFamily] = l.family;
        row.cells[ColDescription] = l.familyDescription;
        return row;
    };
    family.headingLine = {{ColFamily, 1}, {ColDescription, 12}};
    Group item;
    // The separator keeps the two parts apart: item AB with revision 1 and item A with revision B1
    // would otherwise both give AB1 and fall into one group.
    item.key = [](const StoredBudgetLine& l) { return l.item + u'\x1f' + l.revision; };
    item.headingLine = {{ColItem, 5}, {ColRevision, 22}, {ColDescription, 25}};
    // The detail function fills these cells on every line; naming them here is what limits them to
    // the item's first line.
    item.ownCells = {ColItem, ColRevision, ColDescription};
    Group budget;
    // Within an item, another date or another type starts a new budget, which shows its own type,
    // date and quantity again.
    budget.key = [](const StoredBudgetLine& l) { return l.date + u'\x1f' + l.type; };
    budget.ownCells = {ColType, ColDate, ColQuantity};

    if (layout == BudgetLayout::RangeDetailed) {
        item.footer = [](const StoredBudgetLine&, const Money& sums) {
            ResultRow total{emptyCells()};
            total.cells[ColComponent] = QStringLiteral("TOTAL");
            for (int n = 0; n < CurrencyCount; ++n)
                total.cells[ColValue1 + n] = BudgetValueText(sums[n]);
            total.setBold({ColComponent, ColValue1, ColValue2, ColValue3});
            return total;
        };
    }
    item.blankBetween =
        layout == BudgetLayout::RangeDetailed || layout == BudgetLayout::Readjustment;
    // This layout sets no detail function and no budget group, so an item appears through its
    // footer alone, which must fill the cells that detail lines fill elsewhere. The sums run over
    // all lines of the item: values of 10 under one date and 15 under another give 25, shown
    // beside the first line's date.
    if (layout == BudgetLayout::RangeSummarised) {
        // The item's first line gives its type, date, quantity and last update.
        item.footer = [isInactive](const StoredBudgetLine& first, const Money& sums) {
            ResultRow row{emptyCells()};
            row.cells[ColItem] = first.item;
            row.cells[ColRevision] = first.revision;
            row.cells[ColType] = BudgetTypeName(first.type);
            row.cells[ColDate] = ShownDate(first.date);
            row.cells[ColQuantity] = common::QuantityText(first.quantity);
            row.cells[ColComponent] = QStringLiteral("TOTAL");
            for (int n = 0; n < CurrencyCount; ++n)
                row.cells[ColValue1 + n] = BudgetValueText(sums[n]);
            row.cells[ColDescription] = first.description;
            row.cells[ColLastUpdate] = ShownDate(first.lastUpdate);
            row.setBold({ColItem, ColRevision, ColComponent, ColValue1, ColValue2, ColValue3});
            if (isInactive(first.item))
                row.setForeColor(common::InactiveColor, {ColItem, ColDescription});
            return row;
        };
        report.groups = {family, item};
        return report;
    }
    // From the outermost group to the innermost: budgets lie within an item, items within a
    // family.
    report.groups = {family, item, budget};
    report.detail = [isInactive, cells](const StoredBudgetLine& l) {
        ResultRow row{emptyCells()};
        row.cells[ColFamily] = QStringLiteral(" ");
        row.cells[ColItem] = l.item;
        row.cells[ColRevision] = l.revision;
        row.cells[ColDescription] = l.description;
        row.cells[ColType] = BudgetTypeName(l.type);
        row.cells[ColDate] = ShownDate(l.date);
        row.cells[ColQuantity] = common::QuantityText(l.quantity);
        row.cells[ColComponent] = l.component;
        // A currency left out keeps its empty cell; the column itself stays, so the numbers of the
        // later columns do not shift.
        for (int n = 0; n < CurrencyCount; ++n)
            if (cells.values[n]) row.cells[ColValue1 + n] = BudgetValueText(l.values[n]);
        if (cells.lastUpdate) row.cells[ColLastUpdate] = ShownDate(l.lastUpdate);
        row.setBold({ColItem, ColRevision, ColDescription});
        if (isInactive(l.item)) row.setForeColor(common::InactiveColor, {ColItem, ColDescription});
        return row;
    };
    return report;
}

bool FillBudgetLines(common::ResultTable& table, const std::vector<StoredBudgetLine>& lines,
                     BudgetLayout layout, const InactiveTest& inactive) {
    // The currencies only give captions, which the table already has from BudgetDisplayTable, so
    // empty ones do here. The default cells fill all three values and the last update.
    return BudgetLinesReport(layout, {}, inactive).fill(table, lines);
}

}  // namespace calculation
