// The plan of each product, worked out on every core: the items of a chunk of
// products are read first, in product order, on the planning thread (reading is
// not shared); then each product is exploded on any thread into the writes it
// would make, which the planning thread notes in product order, while it reads
// the items of the next chunk. The plan is the one a product-by-product look
// would make.
#include <algorithm>

#include "calculation/planned_run.h"

namespace calculation {

namespace {

// Products per chunk: the first chunks small, so that the threads start early,
// then doubling up to the largest, so that they seldom wait for one another.
constexpr size_t FirstChunkProducts = 64, ChunkProducts = 2048;
// Products per piece of a chunk handed to a thread.
constexpr size_t PieceProducts = 8;
// Items per piece when their costs are gathered.
constexpr size_t CostPieceItems = 64;

}  // namespace

void PlannedRun::planProduct(const std::vector<Product>& products, size_t k, bool& planned,
                             bool& storesNothing) {
    PlanChunk* chunk = &chunks_[current_];
    if (k < chunk->first || k >= chunk->end + (chunk->failure ? 1 : 0))
        chunk = &chunkFrom(products, k);
    if (k == chunk->end) std::rethrow_exception(chunk->failure);
    const ProductPlan& p = chunk->products[k - chunk->first];
    planned = p.planned;
    storesNothing = p.storesNothing;
}

void PlannedRun::loadAll(int id) {
    if (static_cast<size_t>(id) >= readBelow_.size()) readBelow_.resize(items_.size(), 0);
    // Being read higher up the path (a cycle) or read with all below it.
    if (readBelow_[static_cast<size_t>(id)] != 0) return;
    readBelow_[static_cast<size_t>(id)] = 1;
    readStructure(id);
    const Range range = hot_[id].lines;
    for (int l = range.first; l < range.end(); ++l) loadAll(lines_[l].first);
    readBelow_[static_cast<size_t>(id)] = 2;
}

PlannedRun::PlanChunk& PlannedRun::chunkFrom(const std::vector<Product>& products, size_t first) {
    startPool();
    PlanChunk& ahead = chunks_[1 - current_];
    if (!ahead.exploding || ahead.first != first) {
        // Nothing read ahead for it (the first chunk): it is read now.
        pool_->wait();
        ahead.exploding = false;
        readChunk(products, first, FirstChunkProducts, ahead);
        explodeChunk(ahead);
    }
    current_ = 1 - current_;
    PlanChunk& chunk = chunks_[current_];
    // The next chunk is read while this one's products are exploded; reading
    // stops where a read failed or an item was met with two origins.
    PlanChunk& next = chunks_[1 - current_];
    const bool readNext = !chunk.failure && !broken_ && chunk.end < products.size();
    if (readNext)
        readChunk(products, chunk.end, std::min(ChunkProducts, 2 * (chunk.end - chunk.first)),
                  next);
    pool_->wait();
    chunk.exploding = false;
    if (readNext) explodeChunk(next);
    return chunk;
}

void PlannedRun::readChunk(const std::vector<Product>& products, size_t first, size_t size,
                           PlanChunk& chunk) {
    chunk.first = first;
    chunk.roots.clear();
    chunk.failure = nullptr;
    fresh_.clear();
    // The lines first, product after product; where each product's new items end.
    std::vector<size_t> freshEnds;
    const bool wasBroken = broken_;
    const size_t last = std::min(products.size(), first + size);
    size_t k = first;
    for (; k < last; ++k) {
        try {
            const int root = idOf(products[k].item, products[k].revision, products[k].procedence);
            loadAll(root);
            chunk.roots.push_back(root);
        } catch (const platform::Failure&) {
            chunk.failure = std::current_exception();
            break;
        }
        freshEnds.push_back(fresh_.size());
        // An item met with two origins: nothing is planned any more.
        if (broken_) {
            ++k;
            break;
        }
    }
    chunk.end = k;
    // Then the costs of the items of the products read whole. Where a read fails the
    // chunk ends at the product that met the item first, as if read item by item.
    const size_t read = freshEnds.empty() ? 0 : freshEnds.back();
    std::exception_ptr failure;
    const size_t failedAt = readFreshCosts(read, failure);
    if (failedAt < read) {
        chunk.failure = failure;
        const size_t product = static_cast<size_t>(
            std::upper_bound(freshEnds.begin(), freshEnds.end(), failedAt) - freshEnds.begin());
        chunk.end = first + product;
        chunk.roots.resize(product);
        // Not reached before the failure.
        broken_ = wasBroken;
    }
    // The bounds, read by every thread, are worked out here, once per item (types M
    // and U bound each product's writes from its rows as they are planned).
    if (!stockTypes_)
        for (const int root : chunk.roots) bound(root);
}

size_t PlannedRun::readFreshCosts(size_t count, std::exception_ptr& failure) {
    freshCosts_.assign(count, ItemCosts());
    const NumberedStructures* numbered = inputs_.numberedStructures();
    if (numbered && count > 0) {
        for (Worker& w : workers_) {
            w.costs.materials.clear();
            w.costs.groups.clear();
            w.costs.opLines.clear();
        }
        pool_->start((count + CostPieceItems - 1) / CostPieceItems,
                     [this, numbered, count](int thread, size_t piece) {
                         CostBuffers& buffers = workers_[static_cast<size_t>(thread)].costs;
                         for (size_t i = piece * CostPieceItems;
                              i < std::min(count, (piece + 1) * CostPieceItems); ++i)
                             gatherCosts(*numbered, fresh_[i], buffers, freshCosts_[i]);
                     });
        pool_->wait();
    }
    for (size_t i = 0; i < count; ++i) {
        try {
            if (freshCosts_[i].gathered)
                placeCosts(fresh_[i], freshCosts_[i]);
            else
                readCosts(fresh_[i], freshCosts_[i]);
        } catch (const platform::Failure&) {
            failure = std::current_exception();
            return i;
        }
    }
    return count;
}

void PlannedRun::explodeChunk(PlanChunk& chunk) {
    const size_t count = chunk.end - chunk.first;
    chunk.products.assign(count, ProductPlan());
    chunk.found.resize(workers_.size());
    // Taken here rather than by the threads (see startBatch).
    for (std::vector<PlannedWrite>& f : chunk.found) {
        f.clear();
        f.reserve(4096);
    }
    chunk.missing.resize(workers_.size());
    for (std::vector<RowPair>& m : chunk.missing) m.clear();
    chunk.missingMade.resize(workers_.size());
    for (std::vector<QString>& m : chunk.missingMade) m.clear();
    chunk.exploding = true;
    pool_->start((count + PieceProducts - 1) / PieceProducts,
                 [this, count, &chunk](int thread, size_t piece) {
                     for (size_t i = piece * PieceProducts;
                          i < std::min(count, (piece + 1) * PieceProducts); ++i)
                         planOne(thread, chunk, chunk.first + i);
                 });
}

// The explosion of the product as the sequence makes it; whether it is planned
// and whether the sequence stops it; the writes it makes: an item's budget at its
// first row, a purchased row's (type E) at its last, in the order they are met.
void PlannedRun::planOne(int thread, PlanChunk& chunk, size_t k) {
    Worker& w = workers_[static_cast<size_t>(thread)];
    std::vector<PlannedWrite>& found = chunk.found[static_cast<size_t>(thread)];
    std::vector<RowPair>& missing = chunk.missing[static_cast<size_t>(thread)];
    ProductPlan& plan = chunk.products[k - chunk.first];
    if (stockTypes_) {
        planStockProduct(w, plan, found, missing, chunk.missingMade[static_cast<size_t>(thread)],
                         chunk.roots[k - chunk.first], k);
        plan.thread = thread;
        return;
    }
    const bool exploded = explode(chunk.roots[k - chunk.first], w.rows, [](int) {});
    bool invalid = false, planned = exploded, noStock = false;
    bool storesOthers = false;  // a sub-assembly that is no product of the run
    for (size_t i = 0; i < w.rows.size(); ++i) {
        const HotItem& h = hot_[w.rows[i].id];
        invalid = invalid || h.invalid;
        noStock = noStock || h.noStock;
        if (h.zeroBatch || h.doubtful) planned = false;
        storesOthers = storesOthers || (i > 0 && h.kind != OriginKind::Purchased && !h.runProduct);
    }
    // Such a sub-assembly names its rows without a stock record as a product of its
    // own, as the sequence names them.
    if (noStock && storesOthers) planned = false;
    plan.planned = planned && !invalid && fitsTable(w.rows);
    plan.storesNothing = !exploded || invalid;
    plan.thread = thread;
    plan.from = plan.to = static_cast<int>(found.size());
    plan.missingFrom = plan.missingTo = static_cast<int>(missing.size());
    if (plan.storesNothing) return;
    if (w.places.size() < 2 * w.rows.size()) {
        size_t size = w.places.size();
        while (size < 2 * w.rows.size()) size *= 2;
        w.places.assign(size, Worker::Slot());
    }
    const size_t mask = w.places.size() - 1;
    const long mark = static_cast<long>(k);
    for (const CompactRow& r : w.rows) {
        const bool purchased = hot_[r.id].kind == OriginKind::Purchased;
        if (!typeE_ && purchased) continue;
        size_t s = (static_cast<size_t>(r.id) * 0x9E3779B97F4A7C15ull >> 20) & mask;
        while (w.places[s].product == mark && w.places[s].item != r.id) s = (s + 1) & mask;
        Worker::Slot& slot = w.places[s];
        const double quantity = quantity_ * r.usage;
        if (slot.product != mark) {
            slot = {r.id, static_cast<int>(found.size()), mark};
            found.push_back({r.id, purchased, quantity});
        } else if (purchased) {
            found[static_cast<size_t>(slot.at)].quantity = quantity;
        }
    }
    plan.to = static_cast<int>(found.size());
    if (!plan.planned || !noStock) return;
    // The sequence costs each fabricated or phantom row's own explosion, from the last
    // row up: the purchased lines of an item are first named where it stands last.
    const long named = -2 - mark;  // no product's mark
    for (size_t i = w.rows.size(); i-- > 0;) {
        const int id = w.rows[i].id;
        const HotItem& h = hot_[id];
        if (h.kind == OriginKind::Purchased) continue;
        size_t s = (static_cast<size_t>(id) * 0x9E3779B97F4A7C15ull >> 20) & mask;
        while (w.places[s].product == named && w.places[s].item != id) s = (s + 1) & mask;
        if (w.places[s].product == named) continue;
        w.places[s] = {id, 0, named};
        int rows = 0;
        for (int l = h.lines.first; l < h.lines.end(); ++l)
            if (hot_[lines_[l].first].noStock) ++rows;
        if (rows == 0) continue;
        missing.emplace_back(id, AllLines);
        plan.missingRows += rows;
    }
    plan.missingTo = static_cast<int>(missing.size());
}

// The writes in the order the product meets them; the last planned product to meet
// an item within the batch writes it. A product the sequence works out makes its
// writes itself, in its turn: after the last planned write before it, which it
// replaces, or leaves standing where it stores nothing for a component. Its items
// count towards the batch's size all the same.
void PlannedRun::noteLastWrites(size_t k, bool planned) {
    const PlanChunk& chunk = chunks_[current_];
    const ProductPlan& plan = chunk.products[k - chunk.first];
    const std::vector<PlannedWrite>& found = chunk.found[static_cast<size_t>(plan.thread)];
    for (int i = plan.from; i < plan.to; ++i) {
        const PlannedWrite& write = found[static_cast<size_t>(i)];
        PlanItem& p = items_[write.item];
        if (p.batch != static_cast<int>(batch_)) {
            p.batch = static_cast<int>(batch_);
            p.lastWriter = -1;
            batchItems_.push_back(write.item);
        }
        if (!planned) continue;
        p.lastWriter = static_cast<int>(k);
        p.lastQuantity = write.quantity;
        p.lastRow = write.row;
    }
}

}  // namespace calculation
