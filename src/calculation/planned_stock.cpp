// The planned run of types M and U: each product's direct components with its
// phantoms dissolved, as the sequence explodes them; the budget of each component
// at its last row, and the product's own, worked out from the items' stock figures
// found once, with the arithmetic of the sequence, in its order. See planned_run.h.
#include <algorithm>
#include <cmath>

#include "calculation/cost_rules.h"
#include "calculation/number_checks.h"
#include "calculation/planned_run.h"

namespace calculation {

bool PlannedRun::explodePhantoms(Worker& worker, int root, double quantity) const {
    std::vector<StockRow>& t = worker.stockRows;
    t.clear();
    t.push_back({root, -1, 1.0, quantity * 1.0, false, true});
    // Whether the phantom stands on the path from the top to the row.
    auto closesCycle = [&](int row, int phantom) {
        for (int r = row; r >= 0; r = t[static_cast<size_t>(r)].parent)
            if (t[static_cast<size_t>(r)].id == phantom) return true;
        return false;
    };
    const Range direct = hot_[root].lines;
    for (int l = direct.first; l < direct.end(); ++l) {
        const auto [component, lineQuantity] = lines_[l];
        const bool phantom = hot_[component].kind == OriginKind::Phantom;
        if (phantom && closesCycle(0, component)) return false;
        t.push_back({component, 0, lineQuantity, quantity * lineQuantity, phantom, phantom});
    }
    if (t.size() > DefaultRowLimit) return false;

    // A component other than a phantom that a phantom lists again adds to its row:
    // the rows under phantoms by parent and component.
    std::vector<Worker::Merge>& merges = worker.merges;
    if (++worker.mergeStamp == 0) {
        for (Worker::Merge& m : merges) m.stamp = 0;
        worker.mergeStamp = 1;
    }
    const unsigned stamp = worker.mergeStamp;
    size_t used = 0;
    auto slotOf = [&](quint64 key) -> Worker::Merge& {
        const size_t mask = merges.size() - 1;
        size_t s = (key * 0x9E3779B97F4A7C15ull >> 20) & mask;
        while (merges[s].stamp == stamp && merges[s].key != key) s = (s + 1) & mask;
        return merges[s];
    };
    auto grow = [&] {
        std::vector<Worker::Merge> held;
        for (const Worker::Merge& m : merges)
            if (m.stamp == stamp) held.push_back(m);
        merges.assign(merges.size() * 2, Worker::Merge());
        for (const Worker::Merge& m : held) slotOf(m.key) = m;
    };
    // The phantoms are dissolved in the order they were met, each occurrence with
    // its own usage.
    for (size_t p = 1; p < t.size(); ++p) {
        if (!t[p].phantom) continue;
        const int phantom = t[p].id;
        const double usage = t[p].usage;
        const Range lines = hot_[phantom].lines;
        for (int l = lines.first; l < lines.end(); ++l) {
            const auto [component, lineQuantity] = lines_[l];
            const double u = usage * lineQuantity;
            const OriginKind kind = hot_[component].kind;
            if (kind == OriginKind::Phantom) {
                if (closesCycle(static_cast<int>(p), component)) return false;
                t.push_back({component, static_cast<int>(p), u, quantity * u, true, true});
                continue;
            }
            const quint64 key = (static_cast<quint64>(static_cast<quint32>(phantom)) << 32) |
                                static_cast<quint32>(component);
            Worker::Merge& slot = slotOf(key);
            if (slot.stamp == stamp) {
                StockRow& row = t[static_cast<size_t>(slot.at)];
                row.quantity += quantity * u;
                row.usage += u;
                continue;
            }
            slot = {key, static_cast<int>(t.size()), stamp};
            t.push_back({component, static_cast<int>(p), u, quantity * u, false,
                         kind != OriginKind::Fabricated});
            if (2 * ++used > merges.size()) grow();
        }
        if (t.size() > DefaultRowLimit) return false;
    }
    // The product first, then the rows costed among the first, then the rest, each
    // in the order they were met.
    std::vector<StockRow>& costed = worker.costed;
    costed.clear();
    costed.push_back(t.front());
    for (size_t r = 1; r < t.size(); ++r)
        if (t[r].first) costed.push_back(t[r]);
    for (size_t r = 1; r < t.size(); ++r)
        if (!t[r].first) costed.push_back(t[r]);
    return true;
}

void PlannedRun::planStockProduct(Worker& worker, ProductPlan& plan,
                                  std::vector<PlannedWrite>& found, std::vector<RowPair>& missing,
                                  std::vector<QString>& made, int root, size_t k) const {
    plan.from = plan.to = static_cast<int>(found.size());
    plan.missingFrom = plan.missingTo = static_cast<int>(missing.size());
    const bool exploded = explodePhantoms(worker, root, quantity_);
    const std::vector<StockRow>& rows = worker.costed;
    const QString& product = items_[root].item;
    // The product's and phantoms' lines and sheets are read, the other rows' stock
    // records.
    bool invalid = false, planned = exploded, fits = true;
    double productBound = 0.0;
    for (size_t i = 0; exploded && i < rows.size(); ++i) {
        const StockRow& r = rows[i];
        const HotItem& h = hot_[r.id];
        const double q = std::abs(r.quantity);
        if (i == 0 || r.phantom) {
            invalid = invalid || h.invalid;
            if (h.zeroBatch || h.doubtful) planned = false;
            double a = 0.0, b = 0.0;
            operationBound(h, a, b);
            productBound += a * q + b;
            continue;
        }
        invalid = invalid || h.stockInvalid;
        // Its stock record would date the rest of the product.
        if (items_[r.id].item == product) planned = false;
        const double a = materialBound(h, values_);
        productBound += a * q;
        if (storesRow(r.id)) fits = fits && fitsQuantity(r.quantity) && fitsValue(a * q);
    }
    fits = fits && fitsQuantity(quantity_ * 1.0) && fitsValue(productBound);
    plan.planned = planned && !invalid && fits;
    plan.storesNothing = !exploded || invalid;
    if (plan.storesNothing) return;
    if (worker.places.size() < 2 * rows.size()) {
        size_t size = worker.places.size();
        while (size < 2 * rows.size()) size *= 2;
        worker.places.assign(size, Worker::Slot());
    }
    const size_t mask = worker.places.size() - 1;
    const long mark = static_cast<long>(k);
    for (size_t i = 1; i < rows.size(); ++i) {
        const StockRow& r = rows[i];
        if (r.phantom || !storesRow(r.id)) continue;
        size_t s = (static_cast<size_t>(r.id) * 0x9E3779B97F4A7C15ull >> 20) & mask;
        while (worker.places[s].product == mark && worker.places[s].item != r.id)
            s = (s + 1) & mask;
        Worker::Slot& slot = worker.places[s];
        if (slot.product != mark) {
            slot = {r.id, static_cast<int>(found.size()), mark};
            found.push_back({r.id, true, r.quantity});
        } else {
            found[static_cast<size_t>(slot.at)].quantity = r.quantity;
        }
    }
    found.push_back({root, false, rows.front().quantity});
    plan.to = static_cast<int>(found.size());
    if (!plan.planned) return;
    // A row is named with the item whose line it is: the product, or the phantom it
    // was dissolved from; a text once (a component may stand twice under one parent,
    // and every revision of an item is named alike). The text is made here, on the
    // thread: the rows of each product are its own.
    const auto keyOf = [&](int parent, int item) {
        return (static_cast<quint64>(static_cast<quint32>(items_[static_cast<size_t>(parent)].code))
                << 32) |
               static_cast<quint32>(items_[static_cast<size_t>(item)].code);
    };
    std::vector<std::pair<quint64, int>>& named = worker.named;
    named.clear();
    for (size_t i = 1; i < rows.size(); ++i)
        if (!rows[i].phantom && hot_[rows[i].id].noStock)
            named.emplace_back(
                keyOf(worker.stockRows[static_cast<size_t>(rows[i].parent)].id, rows[i].id),
                static_cast<int>(i));
    // The first row of each text stays, the others are marked -1.
    std::vector<std::pair<quint64, int>>& byKey = worker.namedByKey;
    byKey.clear();
    for (size_t n = 0; n < named.size(); ++n)
        byKey.emplace_back(named[n].first, static_cast<int>(n));
    std::sort(byKey.begin(), byKey.end());
    for (size_t n = 1; n < byKey.size(); ++n)
        if (byKey[n].first == byKey[n - 1].first)
            named[static_cast<size_t>(byKey[n].second)].second = -1;
    for (const auto& [key, i] : named) {
        if (i < 0) continue;
        const StockRow& r = rows[static_cast<size_t>(i)];
        const int parent = worker.stockRows[static_cast<size_t>(r.parent)].id;
        missing.emplace_back(parent, r.id);
        NoStockRecordAt(items_[static_cast<size_t>(parent)].item,
                        items_[static_cast<size_t>(r.id)].item, worker.budgetDate,
                        [&](const QString& text) { made.push_back(text); });
        ++plan.missingRows;
    }
    plan.missingTo = static_cast<int>(missing.size());
}

// The product's budget: the operations of the product and of its phantoms, and the
// stock cost of every other row.
void PlannedRun::addStockItemWrite(Worker& worker, int id, double quantity,
                                   std::vector<BudgetWrite>& out) const {
    explodePhantoms(worker, id, quantity);
    CostTable& cost = worker.itemCost;
    cost.clear();
    const std::vector<StockRow>& rows = worker.costed;
    for (size_t i = 0; i < rows.size(); ++i) {
        const StockRow& r = rows[i];
        const HotItem& h = hot_[r.id];
        if (i == 0 || r.phantom) {
            addOperations(h, r.quantity, cost);
            continue;
        }
        for (int m = h.materials.first; m < h.materials.end(); ++m) {
            const auto& [e, v] = values_[m];
            cost.addMaterialAt(e, Money{v[0] * r.quantity, v[1] * r.quantity, v[2] * r.quantity});
        }
    }
    const PlanItem& p = items_[id];
    AddBudgetWrites(cost, {worker.budgetType, p.item, p.revision, worker.budgetDate, {}},
                    worker.budgetDate, rows.front().quantity, out);
}

// A component's budget for a row of this quantity: its stock cost, keyed by the
// date of its record where it is purchased.
void PlannedRun::addStockRowWrite(Worker& worker, int id, double quantity,
                                  std::vector<BudgetWrite>& out) const {
    CostTable& cost = worker.rowCost;
    cost.clear();
    const HotItem& h = hot_[id];
    for (int m = h.materials.first; m < h.materials.end(); ++m) {
        const auto& [e, v] = values_[m];
        cost.addMaterialAt(e, Money{v[0] * quantity, v[1] * quantity, v[2] * quantity});
    }
    const PlanItem& p = items_[id];
    const bool dated = h.kind == OriginKind::Purchased && p.found;
    AddBudgetWrites(cost,
                    {worker.budgetType,
                     p.item,
                     p.revision,
                     dated ? sourceDates_[static_cast<size_t>(id)] : worker.budgetDate,
                     {}},
                    worker.budgetDate, quantity, out);
}

}  // namespace calculation
