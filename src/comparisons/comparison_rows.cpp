/*
 * Builds the grid of a budget comparison and fills it with rows. ComparisonTable fixes the columns
 * and the two caption rows; FillComparison then writes into them by column index, so both depend
 * on the order of ComparisonColumn. Filling takes two passes: the first cuts the sorted lines into
 * budgets and asks the caller's function for the actual cost of each, the second turns the kept
 * budgets into family, item, component and total rows. The element functions translate between
 * component codes and the indexes used in the cost arrays, and the value arithmetic is shared by
 * detail and summary rows.
 */
#include "comparisons/comparison_rows.h"

#include "common/kit/report_cells.h"
#include "common/services/read_checks.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace comparisons {

namespace {

using calculation::StoredBudgetLine;
using common::RightTrimmed;

const QString DateRoom = QStringLiteral("99/99/9999");

// The cells of the key block and the description: " " (shown empty, not fitted).
QStringList blankCells() {
    // Built once and then handed out as copies, which the caller is free to overwrite cell by
    // cell.
    static const QStringList cells = [] {
        QStringList c(ComparisonColumnCount, QString());
        // Covers columns 0 to 5, the key block; the value cells stay as empty strings, so a figure
        // left out by valueCells shows nothing.
        for (int i = CmpFamily; i < CmpFirstValue; ++i) c[i] = common::BlankCell;
        c[CmpDescription] = common::BlankCell;
        return c;
    }();
    return cells;
}

// The separator keeps neighbouring fields apart: without it item "AB" with revision "C" would give
// the same key as item "A" with revision "BC".
QString itemKey(const StoredBudgetLine& l) {
    return l.family + u'\x1f' + l.item + u'\x1f' + l.revision;
}
// Extends the item key, so a change of item, revision or family also ends the budget.
QString budgetKey(const StoredBudgetLine& l) {
    return itemKey(l) + u'\x1f' + l.date + u'\x1f' + l.type;
}

// A code or description in bold: its column is fitted to it with the room the grid
// gives a bold text.
void boldCell(common::ResultRow& row, int column, const QString& text) {
    row.cells[column] = text;
    row.style(column).bold = true;
}

// A blank date gives an empty cell instead of going through ShownDate; the fit text is set in both
// cases.
void dateCell(common::ResultRow& row, int column, const QString& yyyymmdd) {
    row.cells[column] = yyyymmdd.trimmed().isEmpty() ? QString() : common::ShownDate(yyyymmdd);
    row.style(column).fitText = DateRoom;
}

// One currency block: budget, actual, margin and percentage (the percentage left out
// where `withPercent` is false, the budget where `withBudget` is).
void valueCells(common::ResultRow& row, int currency, double budget, double actual, bool withBudget,
                bool withPercent, bool bold) {
    // First column of the currency's block of four: for currency index 1 it is 6 + 4 = 10, and the
    // values go to columns 10 to 13.
    const int b = BudgetColumn(currency);
    // Positive when the actual cost exceeds the budget: a budget of 80 and an actual of 100 give a
    // margin of 20 and a percentage of 25.
    const double margin = actual - budget;
    const double values[4] = {budget, actual, margin, MarginPercent(margin, budget)};
    for (int i = 0; i < 4; ++i) {
        // A skipped value leaves its cell as the row came in, empty for rows made by blankCells.
        if ((i == 0 && !withBudget) || (i == 3 && !withPercent)) continue;
        row.cells[b + i] = ComparisonValueText(values[i]);
        if (bold) row.style(b + i).bold = true;
    }
}

// A value to the cent as its cell shows it, for the "Maior Valor" tests: 1,005 is
// 1,01, as the cell says.
double cents(double value) { return common::RoundedNumber(value, 2); }

}  // namespace

// The position in this list is the element index used in ElementValues, and the same names are
// built into the SQL column names. The order must therefore match ElementCode and ElementOf.
const std::array<QString, ElementCount>& ElementNames() {
    static const std::array<QString, ElementCount> names = {
        QStringLiteral("MAP"), QStringLiteral("MOD"), QStringLiteral("CIF"), QStringLiteral("BEN"),
        QStringLiteral("CEP"), QStringLiteral("CEI"), QStringLiteral("CGQ"), QStringLiteral("DBD")};
    return names;
}

int ElementOf(const QString& componentCode) {
    if (componentCode.size() != 3 || componentCode[0] != u'0' || componentCode[1] != u'0')
        return -1;
    // The third character alone decides: "001" gives 0 and "008" gives 7, while "000" gives -1 and
    // "009" gives 8, both refused by the range test below.
    const int k = componentCode[2].unicode() - u'1';
    return k >= 0 && k < ElementCount ? k : -1;
}

QString ElementCode(int element) {
    static const std::array<QString, ElementCount> codes = {
        QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003"), QStringLiteral("004"),
        QStringLiteral("005"), QStringLiteral("006"), QStringLiteral("007"), QStringLiteral("008")};
    // The index must be from 0 to 7; the -1 that ElementOf returns for other codes must be sorted
    // out before calling.
    return codes[element];
}

QString ComparisonValueText(double value) { return common::FixedNumberText(value, 2); }

// The sign follows the margin for a positive budget: a margin of -5 on a budget of 50 is -10
// percent. The zero test avoids a division that would put an infinity or a NaN in the cell.
double MarginPercent(double margin, double budget) {
    return budget != 0.0 ? margin * 100.0 / budget : 0.0;
}

common::ResultTable ComparisonTable(ActualSource source, const std::array<QString, 3>& currencies,
                                    const ComparisonView& view) {
    using common::ResultColumn;
    namespace align = platform::align;
    const bool average = source == ActualSource::Average;
    // The entries must stand in the order of ComparisonColumn. Columns that are not wanted are
    // hidden rather than left out, so that a column index means the same in every mode.
    std::vector<ResultColumn> columns = {
        {QStringLiteral("Família")},
        {QStringLiteral("Produto")},
        {QStringLiteral("Rv")},
        average ? ResultColumn{QStringLiteral("Tipo")}
                : ResultColumn{QStringLiteral("Data Orc."), align::CenterCenter},
        {average                              ? QStringLiteral("Data")
         : source == ActualSource::Production ? QStringLiteral("Data Prod.")
                                              : QStringLiteral("Data Saída"),
         align::CenterCenter},
        view.detailed ? ResultColumn{QStringLiteral("Componente")}
                      : ResultColumn{QString(), align::LeftCenter, common::HiddenWidth},
    };
    // Second caption row: only the blocks of ticked currencies get texts, the key columns and the
    // description stay empty in it.
    QStringList second(ComparisonColumnCount, QString());
    const QString actualCaption = average ? QStringLiteral("Custo Médio")
                                  : source == ActualSource::Production
                                      ? QStringLiteral("Custo Prod.")
                                      : QStringLiteral("Custo Saída");
    std::vector<int> shown;
    for (int n = 0; n < 3; ++n) {
        const bool on = view.currencies[n];
        const QString code = RightTrimmed(currencies[n]);
        for (int i = 0; i < 4; ++i) {
            // First caption row: the currency code stands over budget, actual and margin, and "%"
            // over the fourth column. An unticked currency still adds its four columns, hidden,
            // which keeps the description at column 18.
            columns.push_back({on ? (i < 3 ? code : QStringLiteral("%")) : QString(),
                               align::RightCenter, on ? common::FitWidth : common::HiddenWidth});
            if (on) shown.push_back(BudgetColumn(n) + i);
        }
        if (on) {
            second[BudgetColumn(n)] = QStringLiteral("Custo Orçado");
            second[BudgetColumn(n) + 1] = actualCaption;
            second[BudgetColumn(n) + 2] = QStringLiteral("Margem");
            second[BudgetColumn(n) + 3] = QStringLiteral("Margem");
        }
    }
    columns.push_back({QStringLiteral("Descrição"), align::LeftCenter, common::FitWidth, true});
    common::ResultTable table(std::move(columns));
    table.addHeadingRow(second);
    // Rows 0 and 1 are the caption rows; their value cells are aligned to the right like the
    // figures under them.
    for (int c = CmpFirstValue; c < CmpDescription; ++c) {
        table.row(0).style(c).alignment = align::RightTop;
        table.row(1).style(c).alignment = align::RightTop;
    }
    // With no currency ticked there is no column to put in an equal width group.
    if (!shown.empty()) table.addEqualWidths(shown);
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, CmpFamily);
    return table;
}

// Works on whole runs of neighbouring lines, so lines out of order would split a budget or repeat
// a family. It returns false as soon as an append fails, leaving the rows written so far, and
// throws NoFigureRead when a quantity or shown value cannot be read.
bool FillComparison(common::ResultTable& table, const std::vector<StoredBudgetLine>& lines,
                    const ActualOf& actualOf, const ComparisonInput& in) {
    const ComparisonView& v = in.view;
    const bool average = in.source == ActualSource::Average;

    // The budgets (lines of one family, item, revision, date and type) that have an
    // actual cost to be compared with.
    struct Budget {
        // Half-open range of indexes into `lines`: for lines with keys A, A, B the budgets are 0
        // to 2 and 2 to 3, the end not included.
        size_t first, end;
        ActualCost actual;
    };
    std::vector<Budget> budgets;
    for (size_t i = 0; i < lines.size();) {
        size_t end = i + 1;
        while (end < lines.size() && budgetKey(lines[end]) == budgetKey(lines[i])) ++end;
        // Asked once per budget, with its first line. Budgets without an answer are dropped here,
        // so the second pass decides on family rows and blank rows from the kept ones alone.
        if (std::optional<ActualCost> actual = actualOf(lines[i]))
            budgets.push_back({i, end, std::move(*actual)});
        i = end;
    }

    // The family row: written when the family starts, or (average, summary) before
    // the family's first item shown.
    const bool familyAtStart = !average || v.detailed;
    bool familyWritten = false;
    auto familyRow = [&](const StoredBudgetLine& l) {
        common::ResultRow row{common::EmptyCells(ComparisonColumnCount)};
        boldCell(row, CmpFamily, l.family);
        boldCell(row, CmpDescription, l.familyDescription);
        familyWritten = true;
        return table.append(std::move(row));
    };

    std::array<bool, ElementCount> hasCost{}, budgeted{};
    bool itemFirst = true;
    bool lastShown = false;
    bool red = false;
    for (size_t b = 0; b < budgets.size(); ++b) {
        const Budget& budget = budgets[b];
        const StoredBudgetLine& head = lines[budget.first];
        // Compared with the previous kept budget, not the previous line read, because budgets in
        // between may have been dropped.
        const bool newFamily = b == 0 || lines[budgets[b - 1].first].family != head.family;
        const bool newItem = newFamily || itemKey(lines[budgets[b - 1].first]) != itemKey(head);
        // The blank row goes before a new item, never before the first. In the average summary it
        // is written only if the budget just before was shown.
        if (newItem && b > 0 && (v.detailed || !average || lastShown))
            if (!table.append(common::ResultRow{common::EmptyCells(ComparisonColumnCount)}))
                return false;
        if (newFamily) {
            familyWritten = false;
            if (familyAtStart && !familyRow(head)) return false;
        }
        if (newItem) {
            hasCost.fill(false);
            budgeted.fill(false);
            itemFirst = true;
            // Asked once per item and kept for its rows; the test function may be unset, in which
            // case no item is marked.
            red = in.inactive && in.inactive(head.item);
        }
        CurrencyValues actualTotal{};
        for (int k = 0; k < ElementCount; ++k)
            for (int n = 0; n < 3; ++n) {
                // Adds up all eight elements per currency, whether or not the budget has a line
                // for them.
                actualTotal[n] += budget.actual.elements[k][n];
                if (budget.actual.elements[k][n] != 0.0) hasCost[k] = true;
            }

        // The item's texts on a row: code, revision and description in bold.
        auto itemCells = [&](common::ResultRow& row) {
            boldCell(row, CmpItem, head.item);
            boldCell(row, CmpRevision, head.revision);
            boldCell(row, CmpDescription, head.description);
            if (red) row.setForeColor(common::InactiveColor, {CmpItem, CmpDescription});
        };
        auto budgetCells = [&](common::ResultRow& row) {
            if (average) {
                row.cells[CmpTypeOrBudgetDate] = calculation::BudgetTypeName(head.type);
                dateCell(row, CmpDate, head.date);
            } else {
                dateCell(row, CmpTypeOrBudgetDate, head.date);
                dateCell(row, CmpDate, budget.actual.date);
            }
        };

        CurrencyValues budgetTotal{};
        bool groupFirst = true;
        for (size_t i = budget.first; i < budget.end; ++i) {
            const StoredBudgetLine& l = lines[i];
            // A quantity or value of a shown currency that is no value: no figure.
            for (int n = 0; n < 3; ++n)
                if (v.currencies[n])
                    for (const auto& text :
                         {calculation::NoQuantity(l), calculation::NoValue(l, n)})
                        if (text) throw common::NoFigureRead(*text);
            // Stored values belong to the line's whole quantity, so they are brought down to one
            // unit: a value of 250 for a quantity of 100 gives 2.5. A quantity of zero gives zero.
            CurrencyValues unit{};
            for (int n = 0; n < 3; ++n)
                unit[n] = l.quantity != 0.0 ? l.values[n] / l.quantity : 0.0;
            const int k = ElementOf(l.componentCode);
            // Stays at zero for a component code outside "001" to "008"; such a line still counts
            // in the budget total.
            CurrencyValues componentActual{};
            if (k >= 0) {
                componentActual = budget.actual.elements[k];
                budgeted[k] = true;
            }
            if (v.detailed) {
                common::ResultRow row{blankCells()};
                // The item's texts appear on its first row only, and the type or dates on the
                // first row of each budget, so repeated keys stay blank.
                if (itemFirst) itemCells(row);
                if (groupFirst) budgetCells(row);
                row.cells[CmpComponent] = l.component;
                for (int n = 0; n < 3; ++n)
                    if (v.currencies[n])
                        valueCells(row, n, unit[n], componentActual[n], true, true, false);
                if (!table.append(std::move(row))) return false;
                itemFirst = false;
                groupFirst = false;
            }
            // Summed in both modes: the detailed mode needs it for TOTAL, the summary for its
            // single row.
            for (int n = 0; n < 3; ++n) budgetTotal[n] += unit[n];
        }

        if (v.detailed) {
            // The elements with an actual cost and no budget line, inside the range.
            for (int k = 0; k < ElementCount; ++k) {
                const QString code = ElementCode(k);
                // The range is compared as text. With the default limits every element passes,
                // since a space sorts before "0" and "Z" after the digits.
                if (budgeted[k] || !hasCost[k] || code < in.componentFrom || code > in.componentTo)
                    continue;
                common::ResultRow row{blankCells()};
                row.cells[CmpComponent] = in.componentNames.value(code);
                // Budget and percentage cells stay empty here; the margin equals the actual cost
                // because the budget is passed as zero.
                for (int n = 0; n < 3; ++n)
                    if (v.currencies[n])
                        valueCells(row, n, 0.0, budget.actual.elements[k][n], false, false, false);
                if (!table.append(std::move(row))) return false;
            }
            common::ResultRow total{blankCells()};
            total.cells[CmpComponent] = QStringLiteral("TOTAL");
            total.style(CmpComponent).bold = true;
            // The percentage comes from the totals and is not a sum of the rows above: budgets of
            // 10 and 30 against actuals of 12 and 32 give 40 and 44, so 10 percent.
            for (int n = 0; n < 3; ++n)
                if (v.currencies[n])
                    valueCells(total, n, budgetTotal[n], actualTotal[n], true, true, true);
            if (!table.append(std::move(total))) return false;
            if (!table.append(common::ResultRow{common::EmptyCells(ComparisonColumnCount)}))
                return false;
            lastShown = true;
            continue;
        }

        // Summary: one row per budget; with the average cost only those the "Maior
        // Valor" boxes keep.
        bool shown = true;
        // With all three boxes ticked nothing can be left out, so the test is skipped. Otherwise
        // one ticked currency that meets a ticked condition is enough to show the row.
        if (average && !(v.budgetGreater && v.actualGreater && v.equal)) {
            shown = false;
            for (int n = 0; n < 3 && !shown; ++n) {
                if (!v.currencies[n]) continue;
                // Both sides are rounded before comparing: 10.004 and 10.001 both show as 10.00
                // and count as equal, not as a greater budget.
                const double bv = cents(budgetTotal[n]), av = cents(actualTotal[n]);
                shown = (v.budgetGreater && bv > av) || (v.actualGreater && av > bv) ||
                        (v.equal && av == bv);
            }
        }
        // Set before the row is skipped, because the next new item reads it to decide on its blank
        // row.
        lastShown = shown;
        if (!shown) continue;
        // Reached with the family row still missing only in the average summary, at the first
        // budget shown for the family.
        if (!familyWritten && !familyRow(head)) return false;
        common::ResultRow row{blankCells()};
        // The component column is hidden in the summary, so its cell goes back from the blank
        // filler to an empty string.
        row.cells[CmpComponent] = QString();
        itemCells(row);
        budgetCells(row);
        for (int n = 0; n < 3; ++n)
            if (v.currencies[n])
                valueCells(row, n, budgetTotal[n], actualTotal[n], true, true, false);
        if (!table.append(std::move(row))) return false;
    }
    // With no budgets at all the table is left empty and its own empty text, set in
    // ComparisonTable, is shown instead.
    if (!budgets.empty() && table.isEmpty()) {
        // Budgets were read and the "Maior Valor" boxes kept none: told as a row of the
        // result, which can be printed and exported.
        common::ResultRow none{common::EmptyCells(ComparisonColumnCount)};
        none.cells[CmpFamily] = common::NoMovementText;
        return table.append(std::move(none));
    }
    return true;
}

}  // namespace comparisons
