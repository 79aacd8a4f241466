/*
 * Shows a product's cost calculation line by line without storing it. run resets the state and
 * starts the product run; walkProduct explodes the structure, walk writes each row with its cost
 * lines, and totals closes the table. Amounts pass through added, which also records them in
 * additions_, one list per row shown, so that closingTable can sum them again in another order for
 * budget types U and M. storeRefusal and calculationStop run the cost engine with a writer that
 * keeps nothing, to quote what it would refuse.
 */
#include "calc_inquiries/calculation_inquiry.h"

#include <cmath>

#include "calc_inquiries/cost_rows.h"
#include "calculation/budget_writes.h"
#include "calculation/cost_engine.h"
#include "calculation/number_checks.h"
#include "calculation/run_issue.h"
#include "platform/grid.h"

namespace calc_inquiries {

namespace {

using calculation::CostTable;
using calculation::CurrencyCount;
using calculation::ElementCount;
using calculation::Money;
using calculation::OriginKind;
using calculation::StockRecord;
using calculation::WorkRow;
using common::ResultRow;

// Values as the budget table holds them: a value not above zero as zero.
Money storedForm(const Money& values) {
    return {calculation::StoredAmount(values[0]), calculation::StoredAmount(values[1]),
            calculation::StoredAmount(values[2])};
}

// The grid's columns (count, caption, component, value and step, accumulated,
// description): totals and the cycle mark stand in the component's column.
const ProductColumns InquiryLayout = {InquiryColumnCount, ColComponent,  ColComponent, ColValue, 1,
                                      ColAccumulated,     ColDescription};

// A writer that keeps nothing: the calculation run only to learn what it refuses.
class NoWrites : public calculation::BudgetWriter {
  public:
    void storeProduct(const std::vector<calculation::BudgetWrite>&) override {}
};

}  // namespace

// Columns are appended in a fixed order: the lead columns, the component, a value column per
// currency, then an accumulated column per currency. A currency not chosen keeps its columns at
// hidden width instead of losing them, so an index such as ColValue + n stays right whatever the
// options.
common::ResultTable InquiryTable(const InquiryOptions& options,
                                 const std::array<QString, 3>& currencies) {
    namespace align = platform::align;
    // The lines' alignments, and the captions' where they differ.
    std::vector<common::ResultColumn> columns = ProductLeadColumns();
    columns[ProcedenceColumn].captionAlignment = align::LeftCenter;
    columns[StructureQuantityColumn].captionAlignment = align::RightTop;
    columns.push_back({QStringLiteral("Componente"), align::LeftCenter});
    for (int n = 0; n < CurrencyCount; ++n)
        columns.push_back({QStringLiteral("Valor em"), align::RightCenter,
                           options.currencies[n] ? common::FitWidth : common::HiddenWidth, false,
                           align::RightTop});
    // An accumulated column needs both its currency and the accumulated option: with currencies 0
    // and 2 chosen and the option off, two value columns show and no accumulated one.
    for (int n = 0; n < CurrencyCount; ++n)
        columns.push_back(
            {QStringLiteral("Acumulado em"), align::RightCenter,
             options.currencies[n] && options.accumulated ? common::FitWidth : common::HiddenWidth,
             false, align::RightTop});
    return ProductTable(std::move(columns), InquiryLayout, currencies);
}

// The grid starts with the six columns every product inquiry writes alike.
static_assert(static_cast<int>(ColCalculatedQuantity) == CalculatedQuantityColumn);

CalculationInquiry::CalculationInquiry(const calculation::CostSettings& settings,
                                       calculation::CalculationInputs& inputs,
                                       ItemFactsReader facts)
    : ProductCostInquiry(settings, inputs, std::move(facts), InquiryLayout) {}

// Passes the amount to the base, then records it under the row walk opened last. Before the first
// row there is no list, and back() on an empty vector would be undefined, hence the test.
void CalculationInquiry::added(const QString& component, const Money& values, bool process) {
    ProductCostInquiry::added(component, values, process);
    if (!additions_.empty()) additions_.back().push_back({component, values, process});
}

// Sums the recorded amounts into a fresh table, keeping material and process apart. Under U and M
// the rows go in two passes: with costedFirst_ {false, true, false, true}, the first pass replays
// rows 0, 1 and 3 and the second row 2. Other types replay the rows in the order shown.
CostTable CalculationInquiry::closingTable() const {
    CostTable table;
    table.setComponents(settings_.components);
    const bool byStock = p_.budgetType == QLatin1String("U") || p_.budgetType == QLatin1String("M");
    auto replay = [&](size_t r) {
        for (const Addition& a : additions_[r]) {
            if (a.process)
                table.addProcess(a.component, a.values);
            else
                table.addMaterial(a.component, a.values);
        }
    };
    // Under U and M the engine costs the product and the rows it keeps whole first.
    for (int pass = 0; pass < (byStock ? 2 : 1); ++pass)
        for (size_t r = 0; r < additions_.size(); ++r)
            if (!byStock || costedFirst_[r] == (pass == 0) || r == 0) {
                // Row 0 went in with the first pass whatever its flag, so a second replay would
                // count its amounts twice.
                if (byStock && r == 0 && pass == 1) continue;
                replay(r);
            }
    return table;
}

// additions_ and costedFirst_ share the row index and are cleared together; amounts left from an
// earlier run would end up in this one's totals. p_ must be set first, as the later steps read the
// parameters from it.
void CalculationInquiry::run(const InquiryParameters& parameters, common::ResultTable& table) {
    p_ = parameters;
    additions_.clear();
    costedFirst_.clear();
    runProduct(p_, table);
}

// Prefers the calculation's own wording for an invalid number, which takes a further engine run,
// and falls back on the text of the stop when that run reports none.
QString CalculationInquiry::stopText(const calculation::ProductStopped& stop) {
    const QString said = calculationStop(calculation::IssueKind::InvalidNumber);
    return said.isEmpty() ? stop.text() : said;
}

// product_ is set before the walk because stockCost compares each item with it. The test for U and
// M picks the kind of explosion here and the replay order in closingTable, so the two must stay
// alike.
void CalculationInquiry::walkProduct(const calculation::Product& product) {
    product_ = product.item;
    const bool byStock = p_.budgetType == QLatin1String("U") || p_.budgetType == QLatin1String("M");
    const ShownExplosion explosion =
        byStock ? ExplodePhantomsShown(inputs_, p_.sources, product.item, p_.revision,
                                       product.procedence, p_.quantity, rowLimit(), lineSeen())
                : ExplodeLevelsShown(inputs_, p_.sources, product.item, p_.revision,
                                     product.procedence, p_.quantity, rowLimit(), lineSeen());
    for (const QString& cycle : explosion.cycles) note(cycle);
    // A walk cut short has recorded only part of the amounts, so neither a refusal nor totals are
    // worked out from it.
    if (!walk(explosion)) return;
    const QString refusal = storeRefusal(explosion);
    if (refusal.isEmpty()) {
        totals();
        return;
    }
    // The calculation would store nothing of this product: the user reads why
    // instead of totals it would never hold.
    note(refusal);
    // The refusal stands in bold where the totals would be, after a blank row, and is tried only
    // if that blank row went in.
    if (add(blankRow())) {
        ResultRow row = blankRow();
        row.cells[ColStructureQuantity] = refusal;
        row.setBold({ColStructureQuantity});
        add(std::move(row));
    }
}

QString CalculationInquiry::storeRefusal(const ShownExplosion& explosion) {
    // Whatever the calculation stores is a sum of the amounts shown, for one of the
    // quantities shown: when none of them comes near the limits, nothing is refused.
    double amounts = 0.0;
    // The negated comparison also catches a quantity that is not a number, since any comparison
    // with NaN is false.
    bool nearLimit = false;
    for (const ShownRow& shown : explosion.rows)
        nearLimit = nearLimit || !(shown.work.quantity < calculation::MaxStoredQuantity);
    // Absolute values are summed so that opposite signs cannot hide a large amount: 6 and -6 count
    // as 12, not 0.
    for (const std::vector<Addition>& row : additions_)
        for (const Addition& a : row)
            for (double v : a.values) amounts += std::fabs(v);
    // The engine run is skipped only while the sum is below half the value limit; a sum that is
    // not a number fails this test too and goes on to the engine.
    if (!nearLimit && amounts < calculation::MaxStoredValue / 2) return {};
    // Near them, the calculation itself says what it would refuse, and in its words.
    return calculationStop(calculation::IssueKind::ValueLimit);
}

// Runs the whole calculation for the parameters in p_ and returns the text of the first issue of
// the given kind, or an empty string when there is none. Issues of other kinds are passed over.
QString CalculationInquiry::calculationStop(calculation::IssueKind kind) {
    NoWrites nothing;
    calculation::CostEngine engine(settings_, inputs_, nothing);
    calculation::CalculationRequest request;
    request.budgetType = p_.budgetType;
    request.budgetDate = p_.budgetDate;
    request.quantity = p_.quantity;
    request.sources = p_.sources;
    for (const calculation::RunIssue& issue :
         engine.calculateItem(request, p_.item, p_.revision).issues)
        if (issue.kind == kind) return issue.text;
    return {};
}

// Writes the rows in explosion order and returns false as soon as one cannot be written, which
// ends the product without totals.
bool CalculationInquiry::walk(const ShownExplosion& explosion) {
    for (size_t r = 0; r < explosion.rows.size(); ++r) {
        const ShownRow& shown = explosion.rows[r];
        if (!parentRowIfNew(shown, r) || !itemRow(shown, static_cast<int>(r))) return false;
        // The row's list is opened before its costs are worked out, because added writes to the
        // last one. A cycle row gets a list and a flag too, which keeps both vectors in step, but
        // its list stays empty.
        additions_.emplace_back();
        // Rows at level "P" are the ones closingTable leaves for its second pass.
        costedFirst_.push_back(shown.work.level != QLatin1String("P"));
        // A product met again below itself is shown, marked, and costed once only:
        // where it stands first.
        if (shown.cycle)
            markCycle();
        else if (!withBlankAfter([&] { return costRows(shown, r); }))
            return false;
    }
    return true;
}

// Chooses the cost sources by budget type. Under P and E each row gets its material cost, standard
// or from stock, and then its process cost, unless writing the first one failed.
bool CalculationInquiry::costRows(const ShownRow& shown, size_t r) {
    const WorkRow& row = shown.work;
    const QString& type = p_.budgetType;
    if (type == QLatin1String("P") || type == QLatin1String("E")) {
        const bool ok = type == QLatin1String("P") ? standardCost(row) : stockCost(row, type);
        return ok && processCost(row, inputs_.sheetLines(row.item, row.revision, p_.sources));
    }
    // Under the other types a row has one source only. The product itself (row 0) and phantoms are
    // costed by their process sheet; every other row takes its stock record whole, with no process
    // cost added.
    if (r > 0 && inputs_.originKind(row.procedence) != OriginKind::Phantom)
        return stockCost(row, type);
    return processCost(row, inputs_.sheetLines(row.item, row.revision, p_.sources));
}

// Only purchased items have a standard cost here. True means the walk may go on, not that a cost
// was found; false comes only from a line that could not be added.
bool CalculationInquiry::standardCost(const WorkRow& row) {
    if (inputs_.originKind(row.procedence) != OriginKind::Purchased) return true;
    Money sums{};
    const std::vector<calculation::StandardCostRow> costs =
        inputs_.standardCost(p_.budgetType, row.item, row.revision, cutOff_);
    if (costs.empty()) calculation::NoStandardCostAt(row.parent, row.item, cutOff_, doubtful());
    for (const calculation::StandardCostRow& c : costs) {
        Money v;
        // Unit values {2, 0.5, 0} for a quantity of 3 give {6, 1.5, 0}.
        for (int n = 0; n < CurrencyCount; ++n) v[n] = c.unitValues[n] * row.quantity;
        const int k = slotOf(c.component);
        // A component without a slot is left out before it is checked or summed; a negative k
        // would also index outside the abbreviations below.
        if (k < 0) continue;
        calculation::CheckStandardCost(c, row.item);
        added(c.component, v, false);
        for (int n = 0; n < CurrencyCount; ++n) sums[n] += v[n];
        // An amount of zero in all currencies has been recorded by now but gets no line.
        if (!AnyNonZero(v)) continue;
        ResultRow detail = blankRow();
        // Without the detailed option the line is still added, only hidden; the total below does
        // not depend on it.
        detail.hidden = !p_.options.detailed;
        detail.cells[ColStructureQuantity] = QStringLiteral("Item");
        detail.cells[ColLevel] = ShownDate(c.date);
        if (IsOldCost(p_.budgetDate, c.date)) detail.style(ColLevel).backColor = OldCostColor;
        detail.cells[ColComponent] = settings_.abbreviations[k];
        valueCells(detail, v, cost_.entries()[k]);
        if (!add(std::move(detail))) return false;
    }
    if (AnyNonZero(sums)) writeTotal(QStringLiteral("Total"), sums);
    return true;
}

// Values the row by the stock record found for its item at the cut-off date. The order of the rows
// matters, since a record of the product itself can move cutOff_ for the rows after it.
bool CalculationInquiry::stockCost(const WorkRow& row, const QString& type) {
    const calculation::StockBasis basis = calculation::StockBasisOf(type);
    const OriginKind kind = inputs_.originKind(row.procedence);
    const calculation::StockFind found =
        calculation::FindStockRecord(inputs_, basis, kind, row.item, cutOff_);
    // A missing record is reported only where this basis and origin call for one; either way the
    // row simply has no cost lines and the walk goes on.
    if (!found.record) {
        if (calculation::LooksForStockRecord(basis, kind))
            calculation::NoStockRecordAt(row.parent, row.item, cutOff_, doubtful());
        return true;
    }
    calculation::CheckStockRecord(*found.record, row.item, found.source);
    // The product found among its own components dates the rest of the query.
    if (calculation::BasisDatesTheRun(basis) && row.item == product_) cutOff_ = found.record->date;
    return detailRows(*found.record, row.quantity);
}

// Splits a stock record into one line per cost element. The outer loop runs over the table's
// components, so the lines follow their order rather than the elements', and an element whose
// component is not in the table is neither shown nor summed.
bool CalculationInquiry::detailRows(const StockRecord& record, double quantity) {
    const std::array<Money, ElementCount> v = calculation::StockValues(record, quantity);
    Money sums{};
    bool first = true;
    for (const CostTable::Entry& entry : cost_.entries()) {
        if (entry.component.isEmpty()) continue;
        for (int e = 0; e < ElementCount; ++e) {
            if (calculation::ElementComponent(e) != entry.component) continue;
            // The raw amount is recorded, even when the element then gets no line, because totals
            // applies the stored form to whole component totals and not to single elements.
            added(entry.component, v[e], false);
            // The element shows as the component row's budget stores it.
            if (!calculation::StoredAsCost(v[e])) continue;
            // Line and total use the stored form: a -2 in one currency shows as zero and does not
            // lower that currency's sum.
            const Money kept = storedForm(v[e]);
            for (int n = 0; n < CurrencyCount; ++n) sums[n] += kept[n];
            ResultRow detail = blankRow();
            detail.hidden = !p_.options.detailed;
            // Only the first line written carries the caption and the date, as all of them come
            // from one record. Elements skipped above do not use the flag up.
            if (first) {
                detail.cells[ColStructureQuantity] = QStringLiteral("Item");
                detail.cells[ColLevel] = ShownDate(record.date);
                if (IsOldCost(p_.budgetDate, record.date))
                    detail.style(ColLevel).backColor = OldCostColor;
                first = false;
            }
            detail.cells[ColComponent] = abbreviationOf(entry.component);
            valueCells(detail, kept, entry);
            if (!add(std::move(detail))) return false;
        }
    }
    if (AnyNonZero(sums)) writeTotal(QStringLiteral("Total"), sums);
    return true;
}

// Writes two lines for a subcentre: its rates with the demand, then the resulting amounts v. It
// only shows them; nothing is recorded or summed here, so that is left to the caller.
bool CalculationInquiry::rateLines(const SubcentreDemand& d, const calculation::RateRow& rate,
                                   const Money& v, const CostTable::Entry& entry,
                                   const QString& abbreviation) {
    ResultRow rateRow = blankRow();
    rateRow.hidden = !p_.options.detailed;
    rateRow.cells[ColStructureQuantity] = QStringLiteral("Taxas de: ") + RightTrimmed(d.subcentre);
    rateRow.cells[ColLevel] = ShownDate(rate.from);
    if (IsOldCost(p_.budgetDate, rate.from)) rateRow.style(ColLevel).backColor = OldCostColor;
    rateRow.cells[ColCalculatedQuantity] = QuantityText(d.demand);
    rateRow.cells[ColComponent] = abbreviation;
    for (int n = 0; n < CurrencyCount; ++n) rateRow.cells[ColValue + n] = ValueText(rate.values[n]);
    if (!add(std::move(rateRow))) return false;
    ResultRow valueRow = blankRow();
    valueRow.hidden = !p_.options.detailed;
    valueRow.cells[ColComponent] = abbreviation;
    valueCells(valueRow, v, entry);
    return add(std::move(valueRow));
}

bool CalculationInquiry::totals() {
    // The cost total is the product's budget as stored: a component whose total is
    // not above zero has none, and a negative amount is held as zero.
    const CostTable closing = closingTable();
    // The entries are pointers into closing, so they are valid only while this local table lives.
    const std::vector<const CostTable::Entry*> parts = CostedEntries(closing);
    std::vector<const CostTable::Entry*> stored;
    for (const CostTable::Entry* e : parts)
        if (calculation::StoredAsCost(e->total())) stored.push_back(e);
    const QString captions[] = {QStringLiteral("Total Itens"), QStringLiteral("Total Processo"),
                                QStringLiteral("Custo Total")};
    // The first two sections show material and process of every costed component, the third only
    // the totals that would be stored, so it need not equal their sum. Material of 4 and process
    // of -6 in each currency enter the first two, while the total of -2 is left out of the third.
    for (int section = 0; section < 3; ++section) {
        std::vector<ComponentAmount> amounts;
        for (const CostTable::Entry* e : section == 2 ? stored : parts)
            amounts.push_back({abbreviationOf(e->component), section == 0 ? e->material
                                                             : section == 1
                                                                 ? e->process
                                                                 : storedForm(e->total())});
        if (!componentTotals(captions[section], amounts)) return false;
    }
    return true;
}

}  // namespace calc_inquiries
