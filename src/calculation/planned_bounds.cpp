// Whether a planned product's writes surely fit the budget table: the plan works
// a product out only when every quantity and value it writes stays well inside
// what the table holds, so that the sequence, with the same arithmetic, would not
// stop it on a limit either. Each item gets an upper bound of any value its
// budget can take, a * quantity + b, from the values of its rows.
#include <algorithm>
#include <cmath>
#include <limits>

#include "calculation/planned_run.h"

namespace calculation {

namespace {

// The margins between the bounds and the table's limits.
// A planned quantity stays below the largest stored quantity divided by this.
constexpr double QuantityHeadroom = 2.0;
// A bound stays below the largest stored value divided by this, once widened by
// the relative and absolute slack that covers the rounding of the values under it.
constexpr double ValueHeadroom = 2.0;
constexpr double BoundRelativeSlack = 1.01;
constexpr double BoundAbsoluteSlack = 1.0;
// A sub-centre's demand is rounded to three decimals: it moves by less than this.
constexpr double DemandRounding = 0.001;
// The quantity is written to seven decimals before its demand is worked out: as a
// share of the time per unit, it moves by less than this.
constexpr double QuantityRounding = 1e-6;

constexpr double Infinite = std::numeric_limits<double>::infinity();

double largest(const Money& v) {
    return std::max({std::abs(v[0]), std::abs(v[1]), std::abs(v[2])});
}

}  // namespace

void PlannedRun::bound(int id) {
    PlanItem& item = items_[id];
    if (item.bound == PlanItem::Bound::Done) return;
    if (item.bound == PlanItem::Bound::Working) {
        // A cycle: the sequence stops such a product anyway.
        item.a = item.b = Infinite;
        return;
    }
    item.bound = PlanItem::Bound::Working;
    const HotItem& hot = hot_[id];
    double a = materialBound(hot, values_), b = 0.0;
    operationBound(hot, a, b);
    for (int i = hot.lines.first; i < hot.lines.end(); ++i) {
        const auto [component, quantity] = lines_[i];
        bound(component);
        a += std::abs(quantity) * items_[component].a;
        b += items_[component].b;
    }
    item.a = a;
    item.b = b;
    item.bound = PlanItem::Bound::Done;
}

double PlannedRun::materialBound(const HotItem& item, const BlockList<Valued>& values) {
    double a = 0.0;
    for (int m = item.materials.first; m < item.materials.end(); ++m)
        a += largest(values[m].second);
    return a;
}

void PlannedRun::operationBound(const HotItem& item, double& a, double& b) const {
    for (int o = item.operations.first; o < item.operations.end(); ++o) {
        const OpGroup& g = groups_[o];
        double rate = 0.0;
        for (int r = g.rates.first; r < g.rates.end(); ++r) rate += largest(values_[r].second);
        double perUnit = 0.0, fixed = DemandRounding;
        for (int i = g.lines.first; i < g.lines.end(); ++i) {
            const OpLine& l = opLines_[i];
            perUnit += std::abs(l.execution * timeFactor_) / l.batch;
            fixed += std::abs(l.setup * timeFactor_) +
                     std::abs(l.execution * timeFactor_) / l.batch * QuantityRounding;
        }
        a += perUnit * rate;
        b += fixed * rate;
    }
}

bool PlannedRun::fitsQuantity(double quantity) {
    return !BelowStoredQuantity(quantity) && quantity < MaxStoredQuantity / QuantityHeadroom;
}

bool PlannedRun::fitsValue(double bound) {
    return bound * BoundRelativeSlack + BoundAbsoluteSlack < MaxStoredValue / ValueHeadroom;
}

bool PlannedRun::fitsTable(const std::vector<CompactRow>& rows) const {
    for (const CompactRow& r : rows) {
        if (!typeE_ && hot_[r.id].kind == OriginKind::Purchased) continue;
        const double q = quantity_ * r.usage;
        const PlanItem& item = items_[r.id];
        if (!fitsQuantity(q) || !fitsValue(item.a * q + item.b)) return false;
    }
    return true;
}

}  // namespace calculation
