// The planned run's plan: every product exploded once, which product writes each
// key last within its batch, and where the batches end. See planned_run.h.
#include "calculation/planned_run.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>

#include "calculation/rounding.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace calculation {

namespace {

// A batch closes once the keys it writes reach what the writer holds back: each
// item it contains writes one key per component.
size_t itemsPerBatch(const CostSettings& settings, size_t holdRows) {
    int components = 0;
    for (const QString& c : settings.components) components += c.isEmpty() ? 0 : 1;
    return std::max<size_t>(1, holdRows / static_cast<size_t>(std::max(components, 1)));
}

}  // namespace

// Whole large pages, starting on one, that the system is asked to map as such:
// more is mapped and the ends beyond them given back.
void* TakeLargePages(size_t bytes) {
#ifdef __linux__
    void* mapped = ::mmap(nullptr, bytes + LargePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto at = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (at + LargePage - 1) / LargePage * LargePage;
    if (start > at) ::munmap(mapped, start - at);
    if (start - at < LargePage)
        ::munmap(reinterpret_cast<void*>(start + bytes), LargePage - (start - at));
    ::madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE);  // a hint only
    return reinterpret_cast<void*>(start);
#else
    return ::operator new(bytes);
#endif
}

void GiveLargePages(void* pages, size_t bytes) {
#ifdef __linux__
    ::munmap(pages, bytes);
#else
    (void)bytes;
    ::operator delete(pages);
#endif
}

PlannedRun::PlannedRun(const CostSettings& settings, const CalculationRequest& request,
                       CalculationInputs& inputs, size_t holdRows)
    : settings_(settings),
      inputs_(inputs),
      budgetType_(request.budgetType),
      typeE_(BudgetKindOf(request.budgetType) == BudgetKind::LastEntry),
      stockTypes_(ByStockCost(BudgetKindOf(request.budgetType))),
      basis_(StockBasisOf(request.budgetType)),
      quantity_(request.quantity),
      sources_(request.sources),
      budgetDate_(request.budgetDate.toString(QStringLiteral("yyyyMMdd"))),
      timeFactor_(StoredNumber(settings.timeFactor, 7)),
      itemsPerBatch_(itemsPerBatch(settings, holdRows)) {
    // Components named twice would take a value twice: the sequence does it all.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < i; ++j)
            if (!settings.components[i].isEmpty() &&
                settings.components[i] == settings.components[j])
                broken_ = true;
}

bool PlannedRun::everyProductPlanned() const {
    return !broken_ && sequenceFrom_ == planned_.size() &&
           std::all_of(planned_.begin(), planned_.end(), [](char p) { return p != 0; });
}

void PlannedRun::planProducts(const std::vector<Product>& products) {
    runProducts_.reserve(static_cast<qsizetype>(products.size()));
    for (const Product& p : products) runProducts_.insert(p.item + u'\x1f' + p.revision);
    size_t k = 0;
    for (; k < products.size() && !broken_; ++k) {
        bool planned = true, storesNothing = false;
        try {
            planProduct(products, k, planned, storesNothing);
        } catch (const platform::Failure&) {
            // Read again when the product's turn comes, and reported there; it and
            // the products after it are worked out by the sequence.
            break;
        }
        if (broken_) break;
        planned_.push_back(planned ? 1 : 0);
        storesNothing_.push_back(storesNothing ? 1 : 0);
        // A product the sequence stops stores nothing: it writes no key.
        if (!storesNothing) noteLastWrites(k, planned);
        noteRowsWithoutStock(k, planned);
        if (batchItems_.size() >= itemsPerBatch_) closeBatch(k);
    }
    // The chunk read ahead, if any, is no longer exploded.
    if (pool_) pool_->wait();
    // What reading the items took is not needed while the writes are worked out.
    runProducts_ = {};
    fresh_ = {};
    freshCosts_ = {};
    ownCosts_ = CostBuffers();
    for (Worker& w : workers_) w.costs = CostBuffers();
    if (broken_) {
        // An item met with two origins: nothing of the plan is relied on.
        k = 0;
        planned_.clear();
        storesNothing_.clear();
        batchEnds_.clear();
        writes_.clear();
        writers_.clear();
        missing_.clear();
        missingFrom_.clear();
        missingRows_ = 0;
        missingMade_.clear();
    } else if (k > 0 && (batchEnds_.empty() || batchEnds_.back() + 1 < k)) {
        closeBatch(k - 1);
    }
    sequenceFrom_ = k;
    planned_.resize(products.size(), 0);
    storesNothing_.resize(products.size(), 0);
    // Where each product's writes begin.
    writesFrom_.assign(products.size() + 1, 0);
    for (const int w : writers_) ++writesFrom_[static_cast<size_t>(w) + 1];
    for (size_t p = 0; p < products.size(); ++p) writesFrom_[p + 1] += writesFrom_[p];
    missingFrom_.resize(products.size() + 1, static_cast<int>(missing_.size()));
}

// Only a planned product's: one the sequence works out names its rows itself.
void PlannedRun::noteRowsWithoutStock(size_t k, bool planned) {
    missingFrom_.push_back(static_cast<int>(missing_.size()));
    if (!planned) return;
    PlanChunk& chunk = chunks_[current_];
    const ProductPlan& plan = chunk.products[k - chunk.first];
    const std::vector<RowPair>& missing = chunk.missing[static_cast<size_t>(plan.thread)];
    missing_.insert(missing_.end(), missing.begin() + plan.missingFrom,
                    missing.begin() + plan.missingTo);
    if (stockTypes_) {
        std::vector<QString>& made = chunk.missingMade[static_cast<size_t>(plan.thread)];
        std::move(made.begin() + plan.missingFrom, made.begin() + plan.missingTo,
                  std::back_inserter(missingMade_));
    }
    missingRows_ += static_cast<size_t>(plan.missingRows);
}

void PlannedRun::closeBatch(size_t last) {
    const size_t from = writes_.size();
    for (const int id : batchItems_) {
        const PlanItem& p = items_[id];
        if (p.lastWriter < 0) continue;  // written by products the sequence works out only
        writes_.push_back({id, p.lastRow, p.lastQuantity});
        writers_.push_back(p.lastWriter);
    }
    // Product after product, each product's writes in the order its items were met.
    std::vector<size_t> order(writes_.size() - from);
    for (size_t i = 0; i < order.size(); ++i) order[i] = from + i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return writers_[a] < writers_[b]; });
    std::vector<PlannedWrite> sorted;
    std::vector<int> sortedWriters;
    for (const size_t i : order) {
        sorted.push_back(writes_[i]);
        sortedWriters.push_back(writers_[i]);
    }
    std::copy(sorted.begin(), sorted.end(), writes_.begin() + from);
    std::copy(sortedWriters.begin(), sortedWriters.end(), writers_.begin() + from);
    batchEnds_.push_back(last);
    batchItems_.clear();
    ++batch_;
}

}  // namespace calculation
