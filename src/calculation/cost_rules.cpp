/*
 * Turns costing inputs into budget figures without keeping state between calls. Sheet lines become
 * a demand per sub-centre, a budget type becomes the stock record to value from and that record's
 * values for a quantity, and a finished cost table becomes a list of writes. A figure the table
 * cannot hold leaves as a ProductStopped exception, thrown by CheckStorable, which AddBudgetWrites
 * calls for each named component before queuing its write. FindStockRecord comes before
 * StockValues, since the latter divides by the record's quantity.
 */
#include "calculation/cost_rules.h"

#include <algorithm>
#include <cmath>

#include "calculation/budget_writes.h"
#include "calculation/rounding.h"
#include "calculation/run_issue.h"
#include "common/services/unit_factor.h"

namespace calculation {

// Groups only adjacent lines, so the lines must arrive ordered by sub-centre; one that reappeared
// later would give a second entry. With quantity 10, factor 1.5, batch 5, execution 2 and set-up
// 1, a line adds (10 / 5) x 3 + 1.5 = 7.5.
std::vector<SubcentreDemand> SubcentreDemands(
    const std::vector<SheetLine>& lines, double quantity, double timeFactor,
    const std::function<void(const SheetLine&)>& onLine,
    const std::function<void(const SheetLine&)>& onZeroBatch) {
    std::vector<SubcentreDemand> out;
    const double q = StoredNumber(quantity, 7);
    const double f = StoredNumber(timeFactor, 7);
    size_t i = 0;
    while (i < lines.size()) {
        const QString subcentre = lines[i].subcentre;
        // Stays empty until a line counts, which keeps a sub-centre with a real demand of zero
        // apart from one with no usable line.
        std::optional<double> demand;
        for (; i < lines.size() && lines[i].subcentre == subcentre; ++i) {
            const SheetLine& l = lines[i];
            if (onLine) onLine(l);
            if (!l.batch || !l.execution || !l.setup) continue;  // a null adds nothing
            if (*l.batch <= 0.0) {
                if (onZeroBatch) onZeroBatch(l);
                continue;
            }
            demand = demand.value_or(0.0) + LineDemand(q, f, *l.batch, *l.execution, *l.setup);
        }
        // Rounding happens once, on the sum; rounding each line first could shift the total.
        if (demand) out.push_back({subcentre, Rounded(*demand, 3)});
    }
    return out;
}

bool TimeFactorOverflows(const std::vector<SheetLine>& lines, double quantity, double timeFactor,
                         const std::vector<SubcentreDemand>& demands) {
    // Written as a negated comparison so that a NaN demand also counts as beyond the limit.
    const auto beyond = [](const SubcentreDemand& d) { return !(d.demand <= MaxStoredValue); };
    if (timeFactor == 1.0 || std::none_of(demands.begin(), demands.end(), beyond)) return false;
    // The same sub-centres, in the same order: which lines count does not depend on
    // the factor.
    const std::vector<SubcentreDemand> plain = SubcentreDemands(lines, quantity, 1.0, {}, {});
    // A demand of twice the limit at factor 4 is half the limit at factor 1 if nothing is rounded,
    // so the factor is to blame; where the plain demand is beyond too, it is not.
    for (size_t i = 0; i < demands.size() && i < plain.size(); ++i)
        if (beyond(demands[i]) && !beyond(plain[i])) return true;
    return false;
}

// A fragment that starts with a space, because it is appended directly to the value limit message.
QString TimeFactorOverflowText(const QString& fromUnit, const QString& toUnit) {
    return QStringLiteral(" pelo valor na coluna ") + common::UnitFactorColumn +
           QStringLiteral(" do ") + common::UnitFactorWhere(fromUnit, toUnit) +
           QStringLiteral(", que multiplica os tempos das operações");
}

QString ZeroBatchMessage(const QString& item, const QString& subcentre) {
    return QStringLiteral(
               "Lote de produção não positivo na folha de operações do item %1, "
               "subcentro %2: a linha não foi considerada")
        .arg(item.trimmed(), subcentre.trimmed());
}

// The match is exact: a lower-case or padded code gives None.
BudgetKind BudgetKindOf(const QString& budgetType) {
    if (budgetType == QLatin1String("P")) return BudgetKind::Standard;
    if (budgetType == QLatin1String("E")) return BudgetKind::LastEntry;
    if (budgetType == QLatin1String("U")) return BudgetKind::LastCost;
    if (budgetType == QLatin1String("M")) return BudgetKind::Average;
    return BudgetKind::None;
}

namespace {

QString valueLimitText(const QString& item, const QString& component) {
    return QStringLiteral("Valor orçado do item %1, componente %2, excede o permitido")
        .arg(item.trimmed(), component);
}

}  // namespace

// Appends to `out` as it goes, so when a later component throws, the writes of earlier ones are
// already there and the caller has to discard them.
void AddBudgetWrites(const CostTable& table, const BudgetKey& item, const QString& lastUpdate,
                     double quantity, std::vector<BudgetWrite>& out, const QString& valueCause) {
    for (const CostTable::Entry& e : table.entries()) {
        // An entry without a component has no row key, so it is passed over before its total is
        // even checked.
        if (e.component.isEmpty()) continue;
        BudgetWrite w;
        w.key = item;
        w.key.component = e.component;
        const Money t = e.total();
        CheckStorable(item.item, e.component, t, quantity, valueCause);
        // Decided before the quantity is looked at, so a worthless component is removed even when
        // the quantity is too small to store.
        if (!StoredAsCost(t)) {
            w.remove = true;
            out.push_back(w);
            continue;
        }
        if (BelowStoredQuantity(quantity)) continue;
        w.lastUpdate = lastUpdate;
        w.quantity = StoredNumber(quantity, 3);
        for (int n = 0; n < CurrencyCount; ++n) w.values[n] = StoredNumber(t[n], 5);
        out.push_back(w);
    }
}

StockBasis StockBasisOf(const QString& budgetType) {
    if (budgetType == QLatin1String("M")) return StockBasis::CostFromAverage;
    if (budgetType == QLatin1String("E")) return StockBasis::CostFromLastEntry;
    return StockBasis::CostFromLastCost;
}

namespace {

// A record with a quantity; one whose figure is no number is kept, for its check to stop
// the product rather than pass it over.
bool usable(const std::optional<StockRecord>& record) {
    return record && (record->quantity != 0.0 || !record->noFigure.isEmpty());
}

}  // namespace

bool LooksForStockRecord(StockBasis basis, OriginKind kind) {
    return basis != StockBasis::CostFromLastEntry || kind == OriginKind::Purchased;
}

// `source` may read ReceivingNotes while `record` is empty, as the notes were tried and gave
// nothing; look at `record` first.
StockFind FindStockRecord(CalculationInputs& inputs, StockBasis basis, OriginKind kind,
                          const QString& item, const QString& cutOff) {
    StockFind found;
    auto receiptOrNotes = [&] {
        found.record = inputs.latestReceipt(item, cutOff);
        if (usable(found.record)) return;
        found.record = inputs.latestReceivingDay(item, cutOff);
        found.source = StockSource::ReceivingNotes;
    };
    switch (basis) {
        case StockBasis::CostFromAverage:
            found.record = inputs.latestIssue(item, cutOff);
            break;
        case StockBasis::CostFromLastEntry:
            // For the last entry, an item that is not purchased is never looked up and comes back
            // without a record.
            if (LooksForStockRecord(basis, kind)) receiptOrNotes();
            break;
        case StockBasis::CostFromLastCost:
            if (kind == OriginKind::Fabricated)
                found.record = inputs.latestProductionReceipt(item, cutOff);
            else
                receiptOrNotes();
            break;
    }
    if (!usable(found.record)) found.record.reset();
    return found;
}

// The record's values lie flat, all elements of one currency before the next. A value of 20 for a
// quantity of 4 gives 15 for 3. The record's quantity must not be zero; a record kept for its
// `noFigure` can have that, so it has to be checked beforehand.
std::array<Money, ElementCount> StockValues(const StockRecord& record, double quantity) {
    std::array<Money, ElementCount> v{};
    for (int e = 0; e < ElementCount; ++e)
        for (int n = 0; n < CurrencyCount; ++n)
            v[e][n] = record.values[n * ElementCount + e] / record.quantity * quantity;
    return v;
}

void CheckStorable(const QString& item, const QString& component, const Money& totals,
                   double quantity, const QString& valueCause) {
    // A total that is no number (an overflow met a zero) is never taken for "no
    // value", which would delete the row.
    for (int n = 0; n < CurrencyCount; ++n)
        if (std::isnan(totals[n]))
            throw ProductStopped(IssueKind::ValueLimit,
                                 valueLimitText(item, component) + valueCause);
    // Limits matter only for a row that will be written; a removal or a skipped quantity passes.
    if (!StoredAsCost(totals) || BelowStoredQuantity(quantity)) return;
    // NaN needs its own test, since comparing it with the maximum is false and would let it
    // through.
    if (std::isnan(quantity) || StoredNumber(quantity, 3) > MaxStoredQuantity)
        throw ProductStopped(
            IssueKind::ValueLimit,
            QStringLiteral("Quantidade orçada do item %1 excede a permitida").arg(item.trimmed()));
    for (int n = 0; n < CurrencyCount; ++n)
        if (StoredNumber(totals[n], 5) > MaxStoredValue)
            throw ProductStopped(IssueKind::ValueLimit,
                                 valueLimitText(item, component) + valueCause);
}

}  // namespace calculation
