#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "calculation/budget_writes.h"
#include "calculation/calculation_inputs.h"
#include "calculation/cost_settings.h"
#include "calculation/number_checks.h"

// The cost rules every reader of a budget follows: the demand of a sub-centre, the
// stock record a stock-based budget values from, and that record's values for a
// quantity. The per-product sequence, the planned run and the inquiries all call
// these, so that an inquiry shows what the calculation stores.
namespace calculation {

// One sheet line's demand for a quantity: (quantity / batch) x (execution x factor)
// + set-up x factor, the quantity and the factor as the demand statement writes them.
inline double LineDemand(double quantity, double factor, double batch, double execution,
                         double setup) {
    return (quantity / batch) * (execution * factor) + setup * factor;
}

// The demand of one sub-centre, rounded to three decimals as the engine stores it.
struct SubcentreDemand {
    QString subcentre;
    double demand = 0.0;
};

// The demand of every sub-centre of the item's sheet lines (in sub-centre order) for
// a quantity: the quantity and the time factor written to seven decimals, never
// negative. `onLine` sees every line first (the checks of the caller); a line with a
// null adds nothing; a line whose batch is not above zero adds nothing and is handed
// to `onZeroBatch`. A sub-centre none of whose lines counted is left out.
std::vector<SubcentreDemand> SubcentreDemands(
    const std::vector<SheetLine>& lines, double quantity, double timeFactor,
    const std::function<void(const SheetLine&)>& onLine,
    const std::function<void(const SheetLine&)>& onZeroBatch);

// Whether the time factor is what takes the demand of some sub-centre of the lines
// beyond any value the budget table holds: `demands` (SubcentreDemands at `timeFactor`)
// has one beyond it (or no number) where the same lines at a factor of 1 stay within.
bool TimeFactorOverflows(const std::vector<SheetLine>& lines, double quantity, double timeFactor,
                         const std::vector<SubcentreDemand>& demands);
// What a value limit of such a product adds: the factor, by its column and its units.
QString TimeFactorOverflowText(const QString& fromUnit, const QString& toUnit);

// The message of a sheet line whose batch is not above zero.
QString ZeroBatchMessage(const QString& item, const QString& subcentre);

// The stock-based budget types, named after the engine's cost readers of the
// documents: CostFromAverage reads the item's latest stock issue (type "M", "Custo
// Médio"); CostFromLastEntry the latest receipt of a purchased item, then its
// receiving notes (type "E", "Última Entrada"); CostFromLastCost a fabricated item's
// latest production receipt, any other item's latest receipt, then its receiving notes
// (type "U", "Último Custo", and any other stock type). The reader of type "P",
// CostFromStandard, is CostEngine::costFromStandard; these three are
// CostEngine::costFromStock with their basis.
enum class StockBasis { CostFromAverage, CostFromLastEntry, CostFromLastCost };
StockBasis StockBasisOf(const QString& budgetType);

// The record a stock-based budget values the item from, and where it was read. A
// record whose quantity is zero cannot give a unit cost and counts as none. The last
// entry values purchased items only; the last cost reads a fabricated item's latest
// production receipt and any other item's latest receipt, then its receiving notes.
struct StockFind {
    std::optional<StockRecord> record;
    StockSource source = StockSource::Movements;
};
// Whether the basis looks for a record of an item of this origin at all: where it
// does and finds none, the item's material costs nothing for want of it.
bool LooksForStockRecord(StockBasis basis, OriginKind kind);
StockFind FindStockRecord(CalculationInputs& inputs, StockBasis basis, OriginKind kind,
                          const QString& item, const QString& cutOff);

// Whether the basis moves the cut-off date to the record's date when the product is
// found among its own components (every basis but the last entry).
inline bool BasisDatesTheRun(StockBasis basis) { return basis != StockBasis::CostFromLastEntry; }

// The record's values per cost element for a quantity.
std::array<Money, ElementCount> StockValues(const StockRecord& record, double quantity);

// Whether the budget table keeps a component's totals: some currency above zero.
// Otherwise the row at the key is deleted.
inline bool StoredAsCost(const Money& totals) {
    return totals[0] > 0.0 || totals[1] > 0.0 || totals[2] > 0.0;
}

// A total as the budget table holds it: a value not above zero as zero.
inline double StoredAmount(double value) { return value > 0.0 ? value : 0.0; }

// Throws ProductStopped (a value limit) when the table cannot hold the budget of an
// item's component for a quantity: a total that is no number, or, for a budget that
// is stored, a quantity beyond "99999999.999" or a total beyond "9999999999.99999",
// as they would be written. The product then stores nothing. `valueCause` follows the
// message of a value (TimeFactorOverflowText).
void CheckStorable(const QString& item, const QString& component, const Money& totals,
                   double quantity, const QString& valueCause = {});

// The budget types the engine calculates: standard cost ("P"), last entry ("E"),
// last cost ("U") and average cost ("M"); any other code calculates nothing.
enum class BudgetKind { None, Standard, LastEntry, LastCost, Average };
BudgetKind BudgetKindOf(const QString& budgetType);
// The types whose products are costed level by level, each fabricated item on its
// own (P and E); the others are costed from stock in one pass (U and M).
inline bool ByStructure(BudgetKind kind) {
    return kind == BudgetKind::Standard || kind == BudgetKind::LastEntry;
}
inline bool ByStockCost(BudgetKind kind) {
    return kind == BudgetKind::LastCost || kind == BudgetKind::Average;
}

// The writes of an item's budget from its cost table, one per component, added to
// `out`: a removal where no value is above zero; nothing for a quantity below
// 0.001; else the row, quantity and values as stored. Throws ProductStopped when a
// total is no number or a quantity or value does not fit the table (CheckStorable,
// `valueCause` following the message of a value).
void AddBudgetWrites(const CostTable& table, const BudgetKey& item, const QString& lastUpdate,
                     double quantity, std::vector<BudgetWrite>& out,
                     const QString& valueCause = {});

}  // namespace calculation
