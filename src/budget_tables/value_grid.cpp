/*
 * Holds the cost values of a budget as cell texts, not numbers, and decides what may be entered,
 * how it is shown and what a save must write. Typed text passes ReadValue and CheckValue before a
 * cell takes it, while stored values are formatted straight into the cells. Totals and entries
 * parse those texts again, so what is shown is what is summed and saved. The entries then go to
 * PlanInclude or PlanAlter, which only choose an action per row and leave the writing to their
 * caller. Rows exist only after load, so it comes before any cell access.
 */
#include "budget_tables/value_grid.h"

#include "common/services/cost_components.h"
#include "common/services/currency.h"
#include "common/services/field_checks.h"
#include "common/services/text.h"
#include "platform/database.h"

namespace budget_tables {

namespace {

const QString kZeroValue = QStringLiteral("0");

}  // namespace

ValueVerdict CheckValue(double value, double limit, int decimals) {
    // Negated rather than written as value < 0, so that NaN, which fails every comparison, is
    // refused too.
    if (!(value >= 0.0)) return ValueVerdict::Invalid;
    if (value > limit) return ValueVerdict::TooLarge;
    // With five decimals 0.000004 rounds to 0 and is refused, while a typed 0 skips this test and
    // is accepted.
    if (value > 0.0 && common::RoundedNumber(value, decimals) == 0.0) return ValueVerdict::TooLarge;
    return ValueVerdict::Ok;
}

QString EnteredValueText(double value, int decimals) {
    QString text = common::PlainNumberText(value, decimals);
    // Zeros are cut only after a decimal comma: "1,50000" becomes "1,5" and "100" keeps its zeros.
    if (text.contains(u',')) {
        while (text.endsWith(u'0')) text.chop(1);
        // "2,00000" has now lost its zeros and stands as "2,", so the comma goes as well.
        if (text.endsWith(u',')) text.chop(1);
    }
    return text;
}

ValueVerdict ReadValue(const QString& text, double limit, int decimals, double* value) {
    const common::TypedFigure f = common::ReadTypedFigure(text);
    // Tested before the missing number, so that an ambiguous figure gets its own message and not
    // the one for invalid text.
    if (f.ambiguous()) return ValueVerdict::Ambiguous;
    if (!f.value) return ValueVerdict::Invalid;
    // Written before the limits are checked: the caller also receives a number that is then
    // refused, and must go by the verdict.
    if (value) *value = *f.value;
    return CheckValue(*f.value, limit, decimals);
}

QString ValueMessage(ValueVerdict verdict, const QString& typed) {
    switch (verdict) {
        case ValueVerdict::Invalid:
            return InvalidValueMessage;
        case ValueVerdict::TooLarge:
            return ValueTooLargeMessage;
        case ValueVerdict::Ambiguous:
            // The text is read a second time to get its refusal, so `typed` must be the same text
            // that gave the verdict.
            return common::ReadTypedFigure(typed).refusal;
        case ValueVerdict::Ok:
            break;
    }
    return {};
}

QString ValueText(double value, int decimals) { return common::FixedNumberText(value, decimals); }

double CellValue(const QString& cellText) {
    return common::ReadTypedFigure(cellText).value.value_or(0.0);
}

void BudgetValueGrid::load(platform::Database& db, const QString& company, const QString& unit) {
    parametersMissing_ = false;
    currencies_ = {};
    rows_.clear();

    if (const auto currencies = common::CompanyCostCurrencies(db, company, unit)) {
        for (int c = 0; c < 3; ++c)
            currencies_[c] = common::WhiteSpaceTrimmedRight((*currencies)[c]);
    } else {
        parametersMissing_ = true;
    }

    const std::vector<common::CostComponent> components =
        common::CompanyCostComponents(db, company, unit);
    if (components.empty()) parametersMissing_ = true;
    // Components past the eighth get no row, so their stored values are neither shown nor
    // totalled, and entries() does not return them.
    for (size_t i = 0; i < components.size() && i < size_t(MaxCostComponents); ++i) {
        Row row;
        row.component = {components[i].code,
                         common::WhiteSpaceTrimmedRight(components[i].abbreviation)};
        row.cells = {kZeroValue, kZeroValue, kZeroValue};
        rows_.push_back(std::move(row));
    }
}

bool BudgetValueGrid::holdsParametersOf(platform::Database& db, const QString& company,
                                        const QString& unit) const {
    // Loaded into a second grid, so the cells of this one, with what was typed in them, stay
    // untouched by the check.
    BudgetValueGrid read(limit_, decimals_);
    read.load(db, company, unit);
    // The row counts are compared first, as the loop below indexes both lists by the same
    // position; the same components in another order count as a change.
    if (read.parametersMissing_ != parametersMissing_ || read.currencies_ != currencies_ ||
        read.rows_.size() != rows_.size())
        return false;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (read.rows_[i].component.code != rows_[i].component.code ||
            read.rows_[i].component.abbreviation != rows_[i].component.abbreviation)
            return false;
    return true;
}

void BudgetValueGrid::clear() {
    for (Row& row : rows_) row.cells = {kZeroValue, kZeroValue, kZeroValue};
}

// Codes are compared exactly, blanks included, since load keeps them as stored.
int BudgetValueGrid::rowOf(const QString& componentCode) const {
    for (int i = 0; i < rowCount(); ++i)
        if (rows_[i].component.code == componentCode) return i;
    return -1;
}

// Indexes are checked by at(), which throws std::out_of_range for a row or currency outside the
// grid.
const QString& BudgetValueGrid::cellText(int row, int currency) const {
    return rows_.at(row).cells.at(currency);
}

ValueVerdict BudgetValueGrid::enterValue(int row, int currency, const QString& typed) {
    double v = 0.0;
    const ValueVerdict verdict = ReadValue(typed, limit_, decimals_, &v);
    if (verdict == ValueVerdict::Ok)
        rows_.at(row).cells.at(currency) = EnteredValueText(v, decimals_);
    return verdict;
}

void BudgetValueGrid::clearCell(int row, int currency) { rows_.at(row).cells.at(currency).clear(); }

// If a component comes twice, the later row overwrites the earlier. The totals are read back from
// the cells, so they sum the values as rounded for display.
BudgetTotals BudgetValueGrid::showStored(const std::vector<BudgetRow>& rows) {
    clear();
    for (const BudgetRow& stored : rows) {
        const int row = rowOf(stored.component);
        if (row < 0) continue;
        for (int c = 0; c < 3; ++c) rows_[row].cells[c] = ValueText(stored.values[c]);
    }
    // Every row of a budget carries the one quantity of the budget.
    return totals(rows.empty() ? 0.0 : rows.front().quantity);
}

// The other rows keep their cells, so a caller showing a whole record calls clear() first.
bool BudgetValueGrid::showValues(const QString& componentCode, const CurrencyValues& values,
                                 int decimals) {
    const int row = rowOf(componentCode);
    if (row < 0) return false;
    for (int c = 0; c < 3; ++c) rows_[row].cells[c] = ValueText(values[c], decimals);
    return true;
}

BudgetTotals BudgetValueGrid::totals(double quantity) const {
    BudgetTotals t;
    for (int row = 0; row < rowCount(); ++row)
        for (int c = 0; c < 3; ++c) t.total[c] += cellValue(row, c);
    // A zero quantity leaves the unit costs at their initial 0 instead of dividing; a total of 150
    // for a quantity of 4 gives 37.5.
    if (quantity != 0.0)
        for (int c = 0; c < 3; ++c) t.unit[c] = t.total[c] / quantity;
    return t;
}

// Rows without a value are returned too: PlanAlter needs them to find the stored rows it has to
// delete.
std::vector<ComponentEntry> BudgetValueGrid::entries() const {
    std::vector<ComponentEntry> out;
    for (int row = 0; row < rowCount(); ++row) {
        ComponentEntry e;
        e.component = rows_[row].component.code;
        for (int c = 0; c < 3; ++c) e.values[c] = cellValue(row, c);
        out.push_back(std::move(e));
    }
    return out;
}

// With two rows and three columns, {0, 2} leads to {1, 0}, and {1, 2} leads to nothing.
std::optional<ValueCell> CellAfterEnter(ValueCell cell, int rowCount, int columns) {
    if (cell.currency < columns - 1) return ValueCell{cell.row, cell.currency + 1};
    if (cell.row + 1 < rowCount) return ValueCell{cell.row + 1, 0};
    return std::nullopt;
}

ValueCell CellAfterArrow(ValueCell cell, ArrowKey key, int rowCount, int columns) {
    switch (key) {
        case ArrowKey::Left:
            if (cell.currency > 0) --cell.currency;
            break;
        case ArrowKey::Right:
            if (cell.currency < columns - 1) ++cell.currency;
            break;
        case ArrowKey::Up:
            if (cell.row > 0) --cell.row;
            break;
        case ArrowKey::Down:
            if (cell.row + 1 < rowCount) ++cell.row;
            break;
    }
    return cell;
}

// The plan keeps one item per entry, in the same order, with None for those skipped.
std::vector<PlannedWrite> PlanInclude(const std::vector<ComponentEntry>& entries) {
    std::vector<PlannedWrite> plan;
    for (const ComponentEntry& e : entries)
        plan.push_back({e.anyPositive() ? RowWrite::Insert : RowWrite::None, e});
    return plan;
}

std::vector<PlannedWrite> PlanAlter(const std::vector<ComponentEntry>& entries, double quantity,
                                    const std::vector<BudgetRow>& stored) {
    // Compared as they are written, so a value read back from the table equals the
    // same value typed.
    const auto sameAsWritten = [quantity](const ComponentEntry& e, const BudgetRow& row) {
        // The quantity is part of each stored row, so changing it alone makes every stored row
        // that keeps a value an Update.
        if (common::DecText3x14(quantity) != common::DecText3x14(row.quantity)) return false;
        for (int c = 0; c < 3; ++c)
            if (BudgetValueText(e.values[c]) != BudgetValueText(row.values[c])) return false;
        return true;
    };
    std::vector<PlannedWrite> plan;
    for (const ComponentEntry& e : entries) {
        // Points into `stored`, which stays unchanged here; of several rows for one component the
        // last is the one compared.
        const BudgetRow* found = nullptr;
        for (const BudgetRow& row : stored)
            if (row.component == e.component) found = &row;
        RowWrite action = RowWrite::None;
        if (found) {
            // Asked before the comparison, so a stored row whose values are all 0 is deleted even
            // when the entry equals it.
            if (!e.anyPositive())
                action = RowWrite::Delete;
            else if (!sameAsWritten(e, *found))
                action = RowWrite::Update;
        } else if (e.anyPositive()) {
            action = RowWrite::Insert;
        }
        plan.push_back({action, e});
    }
    return plan;
}

}  // namespace budget_tables
