// The writes of the planned products, worked out on every core: a planned write
// depends on nothing but the plan, so the writes of a batch are shared out among
// the threads in pieces, each piece kept apart, and handed to the engine product
// by product in their order. The rows stored are those one thread would make.
#include <algorithm>

#include "calculation/planned_run.h"

namespace calculation {

namespace {

// Enough writes that a piece outweighs handing it out, few enough that the
// threads end together.
constexpr int WritesPerPiece = 64;

// A copy that shares no data with the text it copies.
QString ownCopy(const QString& text) { return QString(text.constData(), text.size()); }

}  // namespace

void PlannedRun::addWrites(size_t product, std::vector<BudgetWrite>& out) {
    const int from = writesFrom_[product], to = writesFrom_[product + 1];
    if (from == to) return;
    BatchWork& work = workFor(product);
    for (int w = from; w < to; ++w) {
        const int index = w - work.firstWrite;
        const size_t p = static_cast<size_t>(index / WritesPerPiece);
        // The batch is handed out as its pieces are done, the rest still being
        // worked out.
        if (running_ == work.batch) {
            pool_->waitFor(p);
            startNextWhenDone(work);
        }
        Piece& piece = work.pieces[p];
        const int j = index % WritesPerPiece;
        if (piece.stoppedAt == w) {
            // As the write would have thrown: nothing of the batches worked out
            // ahead is used any more.
            const std::exception_ptr stop = piece.stop;
            pool_->wait();
            running_ = -1;
            for (BatchWork& b : work_) b = BatchWork();
            std::rethrow_exception(stop);
        }
        const int begin = j == 0 ? 0 : piece.ends[static_cast<size_t>(j - 1)];
        const int end = piece.ends[static_cast<size_t>(j)];
        for (int r = begin; r < end; ++r) {
            const PieceRow& row = piece.rows[static_cast<size_t>(r)];
            const PlanItem& item = items_[row.item];
            BudgetWrite& w = out.emplace_back();
            w.key = {budgetType_, item.item, item.revision,
                     row.dated ? sourceDates_[static_cast<size_t>(row.item)] : budgetDate_,
                     settings_.components[static_cast<size_t>(row.entry)]};
            w.remove = row.remove;
            if (!row.remove) w.lastUpdate = budgetDate_;
            w.quantity = row.quantity;
            w.values = row.values;
        }
        // Its last write handed out, the piece is let go.
        if (static_cast<size_t>(j) + 1 == piece.ends.size() && piece.stoppedAt < 0) piece = Piece();
    }
}

void PlannedRun::release() {
    pool_.reset();  // its threads end first
    for (BatchWork& b : work_) b = BatchWork();
    running_ = -1;
    for (PlanChunk& c : chunks_) c = PlanChunk();
    workers_ = {};
    writes_ = {};
    writers_ = {};
    missing_ = {};
    missingFrom_ = {};
    missingRows_ = 0;
    missingMade_ = {};
    missingTexts_ = {};
    missingTextOf_ = {};
    linesMissing_ = {};
    missingLines_ = {};
    batchItems_ = {};
    readBelow_ = {};
    readLines_ = {};
    fresh_ = {};
    freshCosts_ = {};
    procedences_ = {};
    procedenceNumbers_ = {};
    sourceDates_ = {};
    ownCosts_ = CostBuffers();
    byKey_ = {};
    firstOfCode_.clear();
    ratesBySubcentre_ = {};
    items_.clear();
    hot_.clear();
    lines_.clear();
    values_.clear();
    groups_.clear();
    opLines_.clear();
}

void PlannedRun::startPool() {
    if (pool_) return;
    pool_ = std::make_unique<WorkPool>(PlannedRunThreads());
    std::array<QString, 8> components;
    for (size_t c = 0; c < components.size(); ++c) components[c] = ownCopy(settings_.components[c]);
    workers_.resize(static_cast<size_t>(pool_->threads()));
    for (Worker& w : workers_) {
        for (QString& c : components) c = ownCopy(c);
        w.itemCost.setComponents(components);
        w.rowCost.setComponents(components);
        w.components = components;
        w.made.reserve(components.size());
        w.budgetType = ownCopy(budgetType_);
        w.budgetDate = ownCopy(budgetDate_);
        // Taken here rather than by the threads (see startBatch); most
        // explosions fit.
        w.rows.reserve(4096);
        w.places.resize(8192);
        if (stockTypes_) {
            w.stockRows.reserve(4096);
            w.costed.reserve(4096);
            w.merges.resize(1024);
        }
        w.costs.materials.reserve(4096);
        w.costs.groups.reserve(4096);
        w.costs.opLines.reserve(4096);
        w.costs.held.reserve(64);
    }
}

PlannedRun::BatchWork& PlannedRun::workFor(size_t product) {
    startPool();
    const size_t batch = static_cast<size_t>(
        std::lower_bound(batchEnds_.begin(), batchEnds_.end(), product) - batchEnds_.begin());
    BatchWork& work = work_[batch % 2];
    if (work.batch != static_cast<long>(batch)) startBatch(batch, work);
    return work;
}

// The next batch is worked out while this one is handed out and stored, from
// when every piece of this one is done.
void PlannedRun::startNextWhenDone(const BatchWork& work) {
    if (running_ != work.batch || !pool_->allDone()) return;
    pool_->wait();
    running_ = -1;
    const size_t batch = static_cast<size_t>(work.batch);
    if (pool_->threads() > 1 && batch + 1 < batchEnds_.size())
        startBatch(batch + 1, work_[(batch + 1) % 2]);
}

void PlannedRun::startBatch(size_t batch, BatchWork& work) {
    const size_t first = batch == 0 ? 0 : batchEnds_[batch - 1] + 1;
    const size_t last = batchEnds_[batch];
    work = BatchWork();
    work.batch = static_cast<long>(batch);
    work.firstWrite = writesFrom_[first];
    const int count = writesFrom_[last + 1] - work.firstWrite;
    work.pieces.resize(static_cast<size_t>((count + WritesPerPiece - 1) / WritesPerPiece));
    // The room of every piece is taken here, by this thread: memory the other
    // threads took would stay with them (each has an allocator's arena of its
    // own), and the run would hold more at its peak. A write makes at most a row
    // per component.
    const int components =
        static_cast<int>(std::count_if(settings_.components.begin(), settings_.components.end(),
                                       [](const QString& c) { return !c.isEmpty(); }));
    for (size_t p = 0; p < work.pieces.size(); ++p) {
        const int writes = std::min(WritesPerPiece, count - static_cast<int>(p) * WritesPerPiece);
        work.pieces[p].rows.reserve(static_cast<size_t>(writes * components));
        work.pieces[p].ends.reserve(static_cast<size_t>(writes));
    }
    running_ = static_cast<long>(batch);
    pool_->start(work.pieces.size(),
                 [this, &work](int thread, size_t piece) { workPiece(thread, work, piece); });
}

void PlannedRun::workPiece(int thread, BatchWork& work, size_t index) {
    Worker& worker = workers_[static_cast<size_t>(thread)];
    Piece& piece = work.pieces[index];
    const int from = work.firstWrite + static_cast<int>(index) * WritesPerPiece;
    const size_t batchEnd = batchEnds_[static_cast<size_t>(work.batch)];
    const int to = std::min(from + WritesPerPiece, writesFrom_[batchEnd + 1]);
    std::vector<BudgetWrite>& made = worker.made;
    for (int w = from; w < to; ++w) {
        const PlannedWrite& write = writes_[static_cast<size_t>(w)];
        made.clear();
        try {
            if (stockTypes_ && write.row)
                addStockRowWrite(worker, write.item, write.quantity, made);
            else if (stockTypes_)
                addStockItemWrite(worker, write.item, write.quantity, made);
            else if (write.row)
                addRowWrite(worker, write.item, write.quantity, made);
            else
                addItemWrite(worker, write.item, write.quantity, made);
        } catch (...) {
            piece.stoppedAt = w;
            piece.stop = std::current_exception();
            return;
        }
        // The keys as they are handed out: the item's texts, the run's date or the
        // item's source date, the component's place.
        for (const BudgetWrite& m : made) {
            signed char entry = 0;
            while (entry < 8 && worker.components[static_cast<size_t>(entry)] != m.key.component)
                ++entry;
            piece.rows.push_back({write.item, entry, m.key.date != worker.budgetDate, m.remove,
                                  m.quantity, m.values});
        }
        piece.ends.push_back(static_cast<int>(piece.rows.size()));
    }
}

}  // namespace calculation
