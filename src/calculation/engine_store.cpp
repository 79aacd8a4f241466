// How the engine hands its writes to the writer, and what it does when the writer
// refuses them: product by product, or a planned run's batches.
#include <thread>

#include "calculation/cost_engine.h"
#include "calculation/planned_run.h"

namespace calculation {

CostEngine::Outcome CostEngine::workOut(const Product& product, RunResult& result) {
    begin(request_, product.item, product.revision);
    try {
        calculateProduct(product);
    } catch (const ProductStopped& stop) {
        note(stop.kind(), stop.text());
        return Outcome::StoresNothing;
    } catch (const platform::Failure& failure) {
        noteFailure(failure);
        result.stopped = true;
        return Outcome::Failed;
    }
    return Outcome::Worked;
}

bool CostEngine::runEach(const std::vector<Product>& products, size_t from, size_t to,
                         RunResult& result) {
    std::vector<size_t> held;  // the products whose writes the writer holds back
    bool going = true;
    for (size_t i = from; i < to && going; ++i) {
        const Outcome outcome = workOut(products[i], result);
        if (outcome == Outcome::StoresNothing) continue;
        if (outcome == Outcome::Failed) {
            going = false;
            break;
        }
        held.push_back(i);
        going = store(products, held, &writes_, false, OnRefusal::StoreEachAgain, result);
    }
    // What the writer still holds is stored, also when a failure ended the run:
    // the products before it keep what they stored.
    if (!store(products, held, nullptr, true, OnRefusal::StoreEachAgain, result)) going = false;
    return going && !result.stopped;
}

void CostEngine::hand(const std::vector<BudgetWrite>& writes) {
    writer_.storeProduct(writes);
    // An item's writes (one per component) follow one another.
    const QString* item = nullptr;
    const QString* revision = nullptr;
    for (const BudgetWrite& w : writes) {
        if (item && *item == w.key.item && *revision == w.key.revision) continue;
        item = &w.key.item;
        revision = &w.key.revision;
        handed_.emplace_back(w.key.item, w.key.revision);
    }
}

void CostEngine::handedStored() {
    if (storedItems_.empty())
        storedItems_.swap(handed_);
    else
        storedItems_.insert(storedItems_.end(), handed_.begin(), handed_.end());
    handed_.clear();
}

void CostEngine::discardHanded() {
    writer_.discard();
    handed_.clear();
}

bool CostEngine::store(const std::vector<Product>& products, std::vector<size_t>& held,
                       const std::vector<BudgetWrite>* writes, bool finish, OnRefusal onRefusal,
                       RunResult& result) {
    try {
        if (writes) hand(*writes);
        if (finish) writer_.finish();
    } catch (const platform::Failure& failure) {
        discardHanded();
        if (onRefusal == OnRefusal::Stop || writer_.holdRows() == 0 || held.empty()) {
            // Each product is stored by its own call: the refused one is this one.
            noteFailure(failure);
            result.stopped = true;
            held.clear();
            return false;
        }
        return storeEachAgain(products, held, result);
    }
    if (writer_.heldRows() == 0) {
        result.productsStored += static_cast<int>(held.size());
        held.clear();
        handedStored();
    }
    return true;
}

// After a failure that undid the writes of several products: each of them is
// worked out and stored again on its own, and the first that fails is reported.
bool CostEngine::storeEachAgain(const std::vector<Product>& products, std::vector<size_t>& held,
                                RunResult& result) {
    const std::vector<size_t> again = std::move(held);
    held.clear();
    for (size_t i : again) {
        const Outcome outcome = workOut(products[i], result);
        if (outcome == Outcome::StoresNothing) continue;
        if (outcome == Outcome::Failed) return false;
        std::vector<size_t> one{i};
        if (!store(products, one, &writes_, true, OnRefusal::Stop, result)) return false;
    }
    return true;
}

void CostEngine::runPlanned(const std::vector<Product>& products, RunResult& result) {
    PlannedRun plan(settings_, request_, inputs_, writer_.holdRows());
    plan.planProducts(products);
    // Every product planned: what the inputs keep in memory is in the plan now,
    // and is read again only where something sends a product to the sequence.
    if (NumberedStructures* numbered = inputs_.numberedStructures();
        numbered && plan.everyProductPlanned())
        numbered->release();
    issues_.reserve(issues_.size() + plan.rowsWithoutStockCount());
    size_t first = 0;
    for (const size_t last : plan.batchEnds()) {
        if (!storeBatch(plan, products, first, last + 1, result)) return;
        first = last + 1;
    }
    if (plan.sequenceFrom() < products.size())
        runEach(products, plan.sequenceFrom(), products.size(), result);
}

// A planned product names its rows without a stock record: each once, as the plan
// gives them, and without the look-up while nothing else was named by its item.
void CostEngine::notePlanned(PlannedRun& plan, const Product& product, size_t k) {
    const size_t from = issues_.size();
    const bool first = !namedBy_.contains(product.item);
    QString shown;
    plan.rowsWithoutStock(k, [&](const QString& text) {
        if (shown.isNull()) shown = product.item.trimmed();
        if (first)
            issues_.push_back({IssueKind::NoStandardCost, shown, text});
        else
            noteFor(product.item, IssueKind::NoStandardCost, text, &shown);
    });
    if (!first || issues_.size() == from) return;
    namedBy_.insert(product.item);
    unnoted_.insert(product.item, {from, issues_.size()});
}

// Stores the products first..last-1, one batch: the planned writes and the writes
// of the products the sequence works out, in product order, in one transaction.
// Each product's writes go to the writer as they are made, while it surely holds
// them all back (it would store them as soon as it holds its rows); the rest of
// the batch then goes to it in one call at the end. False when nothing is left
// to do: the run stopped, or the sequence took over every product from the batch on.
bool CostEngine::storeBatch(PlannedRun& plan, const std::vector<Product>& products, size_t first,
                            size_t last, RunResult& result) {
    std::vector<BudgetWrite> rest;  // the writes not handed over yet
    bool handing = true;
    std::vector<size_t> stored;  // the products whose writes the batch holds
    // Not what the plan foresaw: the batch is not stored, and from its first
    // product on the sequence works every product out.
    auto sequenceFromHere = [&] {
        discardHanded();
        runEach(products, first, products.size(), result);
        return false;
    };
    for (size_t k = first; k < last; ++k) {
        if (plan.planned(k)) {
            writes_.clear();
            try {
                plan.addWrites(k, writes_);
            } catch (const ProductStopped&) {
                return sequenceFromHere();
            }
            notePlanned(plan, products[k], k);
        } else {
            begin(request_, products[k].item, products[k].revision);
            try {
                calculateProduct(products[k]);
            } catch (const ProductStopped& stop) {
                if (!plan.storesNothing(k)) return sequenceFromHere();
                note(stop.kind(), stop.text());
                continue;
            } catch (const platform::Failure& failure) {
                // The products before it are stored as the sequence stores them,
                // each on its own; the run stops at this one.
                const platform::Failure stopped = failure;
                discardHanded();
                if (!storeEachAgain(products, stored, result)) return false;
                begin(request_, products[k].item, products[k].revision);
                noteFailure(stopped);
                result.stopped = true;
                return false;
            }
        }
        stored.push_back(k);
        handing = handing && writer_.heldRows() + writes_.size() < writer_.holdRows();
        if (!handing) {
            rest.insert(rest.end(), writes_.begin(), writes_.end());
            continue;
        }
        try {
            hand(writes_);
        } catch (const platform::Failure&) {
            // Nothing of the batch was stored: its products again, one by one.
            discardHanded();
            return storeEachAgain(products, stored, result);
        }
    }
    // After the last batch the plan is let go of on a thread of its own while the
    // writer stores what it holds (a refusal then works the products out again
    // without the plan).
    if (last == plan.batchEnds().back() + 1) {
        const std::jthread releasing([&plan] { plan.release(); });  // joined on leaving
        return store(products, stored, &rest, true, OnRefusal::StoreEachAgain, result);
    }
    return store(products, stored, &rest, true, OnRefusal::StoreEachAgain, result);
}

}  // namespace calculation
