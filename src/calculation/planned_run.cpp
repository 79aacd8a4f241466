// The range run of types P and E when the writer holds many products back.
//
// The sequence stores the budget of every fabricated or phantom item each time
// a product contains it, and of every purchased row (type E) each time a
// sub-item contains it; the table keeps the last write of each key. Within a
// product the last write of an item is its first row in the explosion (the rows
// are worked out from the last up to the product), and of a purchased row under
// type E its last row (the product's own pass, which comes last, holds every
// row). A stored value depends only on the item and the quantity of that row.
//
// The products are planned first and cut into batches, each stored in one
// transaction. After a batch is stored the table holds exactly what the sequence
// leaves after the batch's last product, so that a run cut short (a failure, a
// killed program) leaves every stored product over the sub-assemblies the
// sequence would have left under it: a batch writes every item its products
// contain, once, at the quantity of its last product that contains it. Only
// those writes are worked out, with the same arithmetic, in the same order, as
// the sequence does.
//
// A product is worked out by the sequence itself, whole, when the plan cannot
// tell its writes apart: a cycle or an explosion beyond the row limit, or a
// number that is no number (it stores nothing), an operation-sheet line with a
// batch not above zero or a negative or NULL number (it reports them), a quantity
// too small to be stored, or a quantity or value that might not fit the table.
// Its writes take their place in its batch. When the sequence does what the plan
// did not foresee, or the writer fails, the batch is undone as a whole: the table
// is then what the sequence leaves before the batch, and its products are worked
// out again one by one, each stored on its own.
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "calculation/code_table.h"
#include "calculation/cost_engine.h"
#include "calculation/memory_inputs.h"
#include "calculation/rounding.h"

namespace calculation {

namespace {

struct OpLine {
    double batch, execution, setup;
};

// A stretch of one of the plan's shared lists.
struct Range {
    int first = 0, count = 0;
    int end() const { return first + count; }
};

// The lines of one sub-centre and the rates they are valued at.
struct OpGroup {
    Range lines, rates;
};

using Line = std::pair<int, double>;   // component, quantity
using Valued = std::pair<int, Money>;  // entry of the cost table, values

// What the explosion and the costing read of an item at every row, kept
// small and together: a run meets each item at many rows.
struct HotItem {
    Range lines;       // in the plan's lines
    Range materials;   // value per unit, in the plan's values
    Range operations;  // in the plan's groups
    OriginKind kind = OriginKind::Purchased;
    bool loaded = false;
    bool zeroBatch = false;
    bool invalid = false;   // a number read that is no number: the sequence stops the product
    bool doubtful = false;  // a negative or NULL number: the sequence names it
};

// The rest of an item revision met in the run.
struct PlanItem {
    QString item, revision, procedence;
    int nextRevision = -1;  // the next item of the same code, in the plan's numbers
    bool found = false;     // type E: a receipt valued it
    QString sourceDate;     // type E: its date
    // An upper bound of any value of a budget of the item: a * quantity + b.
    int boundState = 0;  // 0 not yet, 1 being worked out, 2 done
    double a = 0.0, b = 0.0;
    // The plan, within the batch being planned: the product that writes the key
    // last, and the quantity of that write (an item's first row in that product, a
    // purchased row's last); whether the plan works it out (else the sequence).
    long batch = -1;  // the batch it was last met in
    long lastWriter = -1;
    long seenIn = -1;  // the product being looked through
    double lastQuantity = 0.0;
    bool lastPlanned = false;
};

// A write the plan works out: the item's budget (or purchased row) at a quantity.
struct PlannedWrite {
    int item;
    double quantity;
};

struct CompactRow {
    int id;
    int parent;
    double usage;
};

constexpr double Infinite = std::numeric_limits<double>::infinity();

}  // namespace

// A long list that grows in blocks of 4,096: a vector that doubles would, while
// it moves, hold the old copy and the new one at once. Elements never move.
template <typename T>
class BlockList {
  public:
    size_t size() const { return size_; }
    T& operator[](size_t i) { return blocks_[i >> Shift][i & Mask]; }
    const T& operator[](size_t i) const { return blocks_[i >> Shift][i & Mask]; }
    void push_back(T value) {
        if ((size_ & Mask) == 0) blocks_.push_back(std::make_unique<T[]>(Mask + 1));
        blocks_.back()[size_ & Mask] = std::move(value);
        ++size_;
    }

  private:
    static constexpr size_t Shift = 12, Mask = (size_t{1} << Shift) - 1;
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
};

using Items = BlockList<PlanItem>;
using HotItems = BlockList<HotItem>;
using Lines = BlockList<Line>;

struct CostEngine::Plan {
    Items items;
    HotItems hot;  // by the same numbers
    // The items' numbers: the first revision of each code met, and from each
    // item the next revision of its code.
    CodeTable<int> firstOfCode;
    int find(const QString& item, const QString& revision) {
        const int* first = firstOfCode.find(item);
        for (int id = first ? *first : -1; id >= 0; id = items[id].nextRevision)
            if (items[id].revision == revision) return id;
        return -1;
    }
    std::vector<int> byKey;  // the items' numbers by the inputs' component keys; -1 unknown
    bool broken = false;     // an item met with two origins: nothing is planned any more
    // The lists the items point into, each item's stretch kept together.
    Lines lines;
    std::vector<Valued> values;  // materials and rates
    std::vector<OpGroup> groups;
    std::vector<OpLine> opLines;
    QHash<QString, Range> ratesBySubcentre;
    QSet<QString> doubtfulRates;  // sub-centres with a NULL rate
    std::vector<CompactRow> rows, subRows;
    long stamp = 0;
    std::vector<char> fast;           // by product: its writes come from the plan
    std::vector<char> storesNothing;  // by product: the sequence stops it (foreseen)
    // The writes of the planned products, product after product, and where each
    // product's begin; the last product of each batch.
    std::vector<PlannedWrite> writes;
    std::vector<int> writesFrom;
    std::vector<size_t> batchEnds;
    // From this product on nothing could be planned (a read failed, or an item
    // was met with two origins): the sequence works them out, product by product.
    size_t wholeFrom = 0;
};

namespace {

// The explosion of the sequence, breadth first, as item numbers and usages;
// false where the sequence stops the product (a cycle, beyond the row limit).
// `load` is called for each row before its lines are read.
template <typename Load>
bool explodeCompact(const HotItems& items, const Lines& lines, int root,
                    std::vector<CompactRow>& rows, size_t rowLimit, Load&& load) {
    rows.clear();
    rows.push_back({root, -1, 1.0});
    size_t first = 0;
    while (first < rows.size()) {
        const size_t last = rows.size();
        for (size_t i = first; i < last; ++i) {
            const double usage = rows[i].usage;
            load(rows[i].id);
            const Range range = items[rows[i].id].lines;
            for (int l = range.first; l < range.end(); ++l) {
                const auto [component, quantity] = lines[l];
                for (int r = static_cast<int>(i); r >= 0; r = rows[r].parent)
                    if (rows[r].id == component) return false;
                rows.push_back({component, static_cast<int>(i), usage * quantity});
                // Its entry is read when its own level comes: asked for now, it
                // is there by then, however large the run's items.
                __builtin_prefetch(&items[static_cast<size_t>(component)]);
            }
            if (rows.size() > rowLimit) return false;
        }
        first = last;
    }
    return true;
}

bool finite(const Money& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

double largest(const Money& v) {
    return std::max({std::abs(v[0]), std::abs(v[1]), std::abs(v[2])});
}

}  // namespace

void CostEngine::runPlanned(const std::vector<Product>& products, RunResult& result) {
    plan_ = std::make_shared<Plan>();
    // Components named twice would take a value twice: the sequence does it all.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < i; ++j)
            if (!settings_.components[i].isEmpty() &&
                settings_.components[i] == settings_.components[j])
                plan_->broken = true;
    planRun(products);
    // Every product planned: what the inputs hold in memory is in the plan now,
    // and is read again only where something sends a product to the sequence.
    if (auto* memory = dynamic_cast<MemoryInputs*>(&inputs_);
        memory && !plan_->broken && plan_->wholeFrom == products.size() &&
        std::all_of(plan_->fast.begin(), plan_->fast.end(), [](char f) { return f != 0; }))
        memory->release();
    size_t first = 0;
    for (const size_t last : plan_->batchEnds) {
        if (!storeBatch(products, first, last + 1, result)) return;
        first = last + 1;
    }
    if (plan_->wholeFrom < products.size())
        runEach(products, plan_->wholeFrom, products.size(), result);
}

// Plans every product and cuts them into batches: which product writes each
// key last within its batch. fast[i] tells whether the product's writes come from
// the plan (else the sequence works it out whole).
void CostEngine::planRun(const std::vector<Product>& products) {
    Plan& plan = *plan_;
    std::vector<char>& fast = plan.fast;
    Items& items = plan.items;
    HotItems& hot = plan.hot;
    const bool typeE = request_.budgetType == QLatin1String("E");
    const QString& cutOff = budgetDateText_;
    const double f = StoredNumber(settings_.timeFactor, 7);
    auto entryOf = [&](const QString& component) {
        for (int e = 0; e < 8; ++e)
            if (!settings_.components[e].isEmpty() && settings_.components[e] == component)
                return e;
        return -1;
    };
    // Items are numbered by item and revision; the same one with another origin
    // ends the planning.
    auto idOf = [&](const QString& item, const QString& revision, const QString& procedence) {
        if (const int known = plan.find(item, revision); known >= 0) {
            if (items[known].procedence != procedence) plan.broken = true;
            return known;
        }
        const int id = static_cast<int>(items.size());
        PlanItem p;
        p.item = item;
        p.revision = revision;
        p.procedence = procedence;
        items.push_back(std::move(p));
        HotItem h;
        h.kind = inputs_.originKind(procedence);
        hot.push_back(h);
        if (int* first = plan.firstOfCode.find(item)) {
            int last = *first;
            while (items[last].nextRevision >= 0) last = items[last].nextRevision;
            items[last].nextRevision = id;
        } else {
            plan.firstOfCode.insert(item, id);
        }
        return id;
    };
    // The lines of an item as the plan's numbers. In-memory inputs give them as
    // numbers: a component met before is known by its key, without its texts.
    auto* const memory = dynamic_cast<MemoryInputs*>(&inputs_);
    std::vector<Line> lines;
    auto readLines = [&](const QString& item, const QString& revision) {
        lines.clear();
        if (memory) {
            const auto* numbered = memory->numberedLines(item, revision, request_.sources);
            for (size_t i = 0; numbered && i < numbered->size(); ++i) {
                const MemoryInputs::NumberedLine& l = (*numbered)[i];
                if (static_cast<size_t>(l.componentKey) >= plan.byKey.size())
                    plan.byKey.resize(static_cast<size_t>(l.componentKey) + 1, -1);
                // A key stands for one code and revision, whose origin the
                // inputs read once: its first line only is checked against the items.
                int& component = plan.byKey[static_cast<size_t>(l.componentKey)];
                if (component < 0)
                    component = idOf(memory->text(l.component), memory->text(l.componentRevision),
                                     memory->text(l.procedence));
                lines.emplace_back(component, l.quantity);
            }
            return;
        }
        for (const StructureLine& l : inputs_.structureLines(item, revision, request_.sources)) {
            if (l.componentKey < 0) {
                lines.emplace_back(idOf(l.component, l.componentRevision, l.procedence),
                                   l.quantity);
                continue;
            }
            // A numbered component is looked up by its texts the first time only.
            if (static_cast<size_t>(l.componentKey) >= plan.byKey.size())
                plan.byKey.resize(static_cast<size_t>(l.componentKey) + 1, -1);
            int component = plan.byKey[l.componentKey];
            if (component < 0)
                plan.byKey[l.componentKey] = component =
                    idOf(l.component, l.componentRevision, l.procedence);
            else if (items[component].procedence != l.procedence)
                plan.broken = true;
            lines.emplace_back(component, l.quantity);
        }
    };
    // Everything the costing reads of an item, once per run.
    auto load = [&](int id) {
        if (hot[id].loaded) return;
        const QString item = items[id].item, revision = items[id].revision;
        readLines(item, revision);
        bool invalid = false, doubtful = false;
        const Range lineRange{static_cast<int>(plan.lines.size()), static_cast<int>(lines.size())};
        for (const Line& l : lines) {
            invalid = invalid || !std::isfinite(l.second);
            doubtful = doubtful || l.second < 0.0 || IsNullQuantity(l.second);
            plan.lines.push_back(l);
        }
        Range materials{static_cast<int>(plan.values.size()), 0};
        bool found = false;
        QString sourceDate;
        if (hot[id].kind == OriginKind::Purchased) {
            if (!typeE) {
                for (const StandardCostRow& c :
                     inputs_.standardCost(request_.budgetType, item, revision, cutOff)) {
                    if (const int e = entryOf(c.component); e >= 0) {
                        invalid = invalid || !std::isfinite(c.quantity) || !finite(c.unitValues);
                        plan.values.emplace_back(e, c.unitValues);
                    }
                }
            } else {
                const std::optional<StockRecord> entry =
                    FindStockRecord(inputs_, StockBasis::LastEntry, OriginKind::Purchased, item,
                                    cutOff)
                        .record;
                if (entry) {
                    invalid = invalid || !std::isfinite(entry->quantity) ||
                              !std::all_of(entry->values.begin(), entry->values.end(),
                                           [](double v) { return std::isfinite(v); });
                    found = !entry->date.trimmed().isEmpty();
                    sourceDate = entry->date;
                    const std::array<Money, ElementCount> unit = StockValues(*entry, 1.0);
                    for (int e = 0; e < ElementCount; ++e)
                        if (const int x = entryOf(ElementComponent(e)); x >= 0)
                            plan.values.emplace_back(x, unit[e]);
                }
            }
        }
        materials.count = static_cast<int>(plan.values.size()) - materials.first;
        Range operations{static_cast<int>(plan.groups.size()), 0};
        bool zeroBatch = false;
        const std::vector<SheetLine> sheet = inputs_.sheetLines(item, revision, request_.sources);
        for (size_t i = 0; i < sheet.size();) {
            const QString subcentre = sheet[i].subcentre;
            OpGroup g;
            g.lines.first = static_cast<int>(plan.opLines.size());
            for (; i < sheet.size() && sheet[i].subcentre == subcentre; ++i) {
                const SheetLine& l = sheet[i];
                for (const std::optional<double>& v : {l.batch, l.execution, l.setup})
                    invalid = invalid || (v && !std::isfinite(*v));
                doubtful = doubtful || !l.batch || (l.execution && *l.execution < 0.0);
                if (!l.batch || !l.execution || !l.setup) continue;
                if (*l.batch <= 0.0) {
                    zeroBatch = true;
                    continue;
                }
                plan.opLines.push_back({*l.batch, *l.execution, *l.setup});
            }
            g.lines.count = static_cast<int>(plan.opLines.size()) - g.lines.first;
            if (g.lines.count == 0) continue;
            // The rates of a sub-centre are the same for every item of the run.
            auto rates = plan.ratesBySubcentre.constFind(subcentre);
            if (rates == plan.ratesBySubcentre.constEnd()) {
                Range r{static_cast<int>(plan.values.size()), 0};
                for (const RateRow& rate : inputs_.rates(subcentre, cutOff))
                    if (const int e = entryOf(rate.component); e >= 0) {
                        plan.values.emplace_back(e, rate.values);
                        if (rate.nulls) plan.doubtfulRates.insert(subcentre);
                    }
                r.count = static_cast<int>(plan.values.size()) - r.first;
                rates = plan.ratesBySubcentre.insert(subcentre, r);
            }
            g.rates = *rates;
            doubtful = doubtful || plan.doubtfulRates.contains(subcentre);
            for (int r = g.rates.first; r < g.rates.end(); ++r)
                invalid = invalid || !finite(plan.values[r].second);
            plan.groups.push_back(g);
        }
        operations.count = static_cast<int>(plan.groups.size()) - operations.first;
        PlanItem& p = items[id];
        p.found = found;
        p.sourceDate = sourceDate;
        HotItem& h = hot[id];
        h.lines = lineRange;
        h.materials = materials;
        h.operations = operations;
        h.zeroBatch = zeroBatch;
        h.invalid = invalid;
        h.doubtful = doubtful;
        h.loaded = true;
    };
    // a * quantity + b bounds every value a budget of the item can take.
    auto bound = [&](auto& self, int id) -> void {
        if (items[id].boundState == 2) return;
        if (items[id].boundState == 1) {
            items[id].a = items[id].b = Infinite;
            return;
        }
        items[id].boundState = 1;
        double a = 0.0, b = 0.0;
        const Range materials = hot[id].materials, operations = hot[id].operations;
        for (int m = materials.first; m < materials.end(); ++m) a += largest(plan.values[m].second);
        for (int o = operations.first; o < operations.end(); ++o) {
            const OpGroup& g = plan.groups[o];
            double rate = 0.0;
            for (int r = g.rates.first; r < g.rates.end(); ++r)
                rate += largest(plan.values[r].second);
            double perUnit = 0.0, fixed = 0.001;
            for (int i = g.lines.first; i < g.lines.end(); ++i) {
                const OpLine& l = plan.opLines[i];
                perUnit += std::abs(l.execution * f) / l.batch;
                fixed += std::abs(l.setup * f) + std::abs(l.execution * f) / l.batch * 1e-6;
            }
            a += perUnit * rate;
            b += fixed * rate;
        }
        const Range lines = hot[id].lines;
        for (int i = lines.first; i < lines.end(); ++i) {
            const auto [component, quantity] = plan.lines[i];
            self(self, component);
            a += std::abs(quantity) * items[component].a;
            b += items[component].b;
        }
        items[id].a = a;
        items[id].b = b;
        items[id].boundState = 2;
    };

    // A batch closes once the keys it writes reach what the writer holds back:
    // each item it contains writes one key per component.
    int components = 0;
    for (const QString& c : settings_.components) components += c.isEmpty() ? 0 : 1;
    const size_t itemsPerBatch =
        std::max<size_t>(1, writer_.holdRows() / static_cast<size_t>(std::max(components, 1)));
    std::vector<int> batchItems;  // met in the batch being planned
    long batch = 0;
    std::vector<int> writers;  // the product of each planned write
    auto closeBatch = [&](size_t last) {
        const size_t from = plan.writes.size();
        for (const int id : batchItems) {
            const PlanItem& p = items[id];
            if (!p.lastPlanned) continue;
            plan.writes.push_back({id, p.lastQuantity});
            writers.push_back(static_cast<int>(p.lastWriter));
        }
        // Product after product, each product's writes in the order its items were met.
        std::vector<size_t> order(plan.writes.size() - from);
        for (size_t i = 0; i < order.size(); ++i) order[i] = from + i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return writers[a] < writers[b]; });
        std::vector<PlannedWrite> sorted;
        std::vector<int> sortedWriters;
        for (const size_t i : order) {
            sorted.push_back(plan.writes[i]);
            sortedWriters.push_back(writers[i]);
        }
        std::copy(sorted.begin(), sorted.end(), plan.writes.begin() + from);
        std::copy(sortedWriters.begin(), sortedWriters.end(), writers.begin() + from);
        plan.batchEnds.push_back(last);
        batchItems.clear();
        ++batch;
    };

    size_t k = 0;
    for (; k < products.size() && !plan.broken; ++k) {
        const Product& product = products[k];
        bool exploded = false, invalid = false, planned = true;
        try {
            const int root = idOf(product.item, product.revision, product.procedence);
            exploded = explodeCompact(hot, plan.lines, root, plan.rows, DefaultRowLimit, load);
            planned = exploded;
            for (const CompactRow& r : plan.rows) {
                const HotItem& h = hot[r.id];
                invalid = invalid || h.invalid;
                if (h.zeroBatch || h.doubtful) planned = false;
            }
            planned = planned && !invalid;
            for (size_t i = 0; planned && i < plan.rows.size(); ++i) {
                const CompactRow& r = plan.rows[i];
                if (!typeE && hot[r.id].kind == OriginKind::Purchased) continue;
                const double q = request_.quantity * r.usage;
                if (q * 1000.0 < 1.0 || !(q < MaxStoredQuantity / 2)) {
                    planned = false;
                    break;
                }
                bound(bound, r.id);
                if (!((items[r.id].a * q + items[r.id].b) * 1.01 + 1.0 < MaxStoredValue / 2))
                    planned = false;
            }
        } catch (const platform::Failure&) {
            // Read again when the product's turn comes, and reported there; it and
            // the products after it are worked out by the sequence.
            break;
        }
        if (plan.broken) break;
        fast.push_back(planned ? 1 : 0);
        // A product the sequence stops stores nothing: it writes no key.
        const bool storesNothing = !exploded || invalid;
        plan.storesNothing.push_back(storesNothing ? 1 : 0);
        if (!storesNothing) {
            // An item's budget is written at its first row, a purchased row's at its last.
            const long mark = ++plan.stamp;
            for (const CompactRow& r : plan.rows) {
                const bool purchased = hot[r.id].kind == OriginKind::Purchased;
                if (!typeE && purchased) continue;
                PlanItem& p = items[r.id];
                const bool firstRow = p.seenIn != mark;
                p.seenIn = mark;
                if (!purchased && !firstRow) continue;
                if (p.batch != batch) {
                    p.batch = batch;
                    batchItems.push_back(r.id);
                }
                p.lastWriter = static_cast<long>(k);
                p.lastQuantity = request_.quantity * r.usage;
                p.lastPlanned = planned;
            }
        }
        if (batchItems.size() >= itemsPerBatch) closeBatch(k);
    }
    if (plan.broken) {
        // An item met with two origins: nothing of the plan is relied on.
        k = 0;
        plan.batchEnds.clear();
        plan.writes.clear();
        writers.clear();
    } else if (k > 0 && (plan.batchEnds.empty() || plan.batchEnds.back() + 1 < k)) {
        closeBatch(k - 1);
    }
    plan.wholeFrom = k;
    fast.resize(products.size(), 0);
    plan.storesNothing.resize(products.size(), 0);
    // Where each product's writes begin.
    plan.writesFrom.assign(products.size() + 1, 0);
    for (const int w : writers) ++plan.writesFrom[static_cast<size_t>(w) + 1];
    for (size_t p = 0; p < products.size(); ++p) plan.writesFrom[p + 1] += plan.writesFrom[p];
}

// Stores the products first..last-1, one batch: the planned writes and the writes
// of the products the sequence works out, in product order, in one transaction.
// False when nothing is left to do: the run stopped, or the sequence took over
// every product from the batch on.
bool CostEngine::storeBatch(const std::vector<Product>& products, size_t first, size_t last,
                            RunResult& result) {
    Plan& plan = *plan_;
    std::vector<BudgetWrite> batchWrites;
    std::vector<size_t> stored;  // the products whose writes the batch holds
    // Not what the plan foresaw: the batch is not stored, and from its first
    // product on the sequence works every product out.
    auto sequenceFromHere = [&] {
        runEach(products, first, products.size(), result);
        return false;
    };
    for (size_t k = first; k < last; ++k) {
        begin(request_, products[k].item, products[k].revision);
        if (plan.fast[k]) {
            try {
                plannedWrites(k);
            } catch (const ProductStopped&) {
                return sequenceFromHere();
            }
        } else {
            try {
                calculateProduct(products[k]);
            } catch (const ProductStopped& stop) {
                if (!plan.storesNothing[k]) return sequenceFromHere();
                note(stop.kind(), stop.text());
                continue;
            } catch (const platform::Failure& failure) {
                // The products before it are stored as the sequence stores them,
                // each on its own; the run stops at this one.
                const platform::Failure stopped = failure;
                if (!storeEachAgain(products, stored, result)) return false;
                begin(request_, products[k].item, products[k].revision);
                noteFailure(stopped);
                result.stopped = true;
                return false;
            }
        }
        batchWrites.insert(batchWrites.end(), writes_.begin(), writes_.end());
        stored.push_back(k);
    }
    try {
        writer_.storeProduct(batchWrites);
        writer_.finish();
        result.productsStored += static_cast<int>(stored.size());
        return true;
    } catch (const platform::Failure&) {
        // The writer undid the whole batch: its products are stored again one by
        // one, up to the one that fails.
        writer_.discard();
        return storeEachAgain(products, stored, result);
    }
}

// The cost of a row of the item for its quantity, added to the table as the
// readers and the operation cost add it.
void CostEngine::plannedCost(int id, double quantity, CostTable& table) {
    const Plan& plan = *plan_;
    const HotItem& p = plan.hot[id];
    if (p.kind == OriginKind::Purchased)
        for (int m = p.materials.first; m < p.materials.end(); ++m) {
            const auto& [e, v] = plan.values[m];
            table.addMaterialAt(e, Money{v[0] * quantity, v[1] * quantity, v[2] * quantity});
        }
    if (p.operations.count == 0) return;
    const double f = StoredNumber(settings_.timeFactor, 7);
    const double q = StoredNumber(quantity, 7);
    for (int o = p.operations.first; o < p.operations.end(); ++o) {
        const OpGroup& g = plan.groups[o];
        double demand = 0.0;
        for (int i = g.lines.first; i < g.lines.end(); ++i) {
            const OpLine& l = plan.opLines[i];
            demand += LineDemand(q, f, l.batch, l.execution, l.setup);
        }
        const double d = Rounded(demand, 3);
        for (int r = g.rates.first; r < g.rates.end(); ++r) {
            const auto& [e, v] = plan.values[r];
            table.addProcessAt(e, Money{v[0] * d, v[1] * d, v[2] * d});
        }
    }
}

// The budget of a fabricated or phantom item for a row of this quantity: its own
// explosion, every row costed.
void CostEngine::plannedItemWrite(int id, double quantity) {
    Plan& plan = *plan_;
    explodeCompact(plan.hot, plan.lines, id, plan.subRows, DefaultRowLimit, [](int) {});
    itemCost_.clear();
    const size_t rows = plan.subRows.size();
    for (size_t r = 0; r < rows; ++r) {
        // The values a few rows ahead are asked for while this one is costed.
        if (r + 8 < rows) {
            const HotItem& ahead = plan.hot[static_cast<size_t>(plan.subRows[r + 8].id)];
            if (ahead.materials.count > 0)
                __builtin_prefetch(&plan.values[static_cast<size_t>(ahead.materials.first)]);
        }
        const CompactRow& s = plan.subRows[r];
        plannedCost(s.id, quantity * s.usage, itemCost_);
    }
    const PlanItem& p = plan.items[id];
    save(itemCost_, p.item, p.revision, budgetDateText_, quantity * 1.0);
}

// The budget of a purchased row of this quantity (type E).
void CostEngine::plannedRowWrite(int id, double quantity) {
    rowCost_.clear();
    plannedCost(id, quantity, rowCost_);
    const PlanItem& p = plan_->items[id];
    save(rowCost_, p.item, p.revision, p.found ? p.sourceDate : budgetDateText_, quantity);
}

// The writes of a planned product: the budgets of the items whose last write is
// this product's, at the quantities the plan found for them.
void CostEngine::plannedWrites(size_t index) {
    const Plan& plan = *plan_;
    for (int w = plan.writesFrom[index]; w < plan.writesFrom[index + 1]; ++w) {
        const PlannedWrite& write = plan.writes[static_cast<size_t>(w)];
        if (plan.hot[write.item].kind != OriginKind::Purchased)
            plannedItemWrite(write.item, write.quantity);
        else
            plannedRowWrite(write.item, write.quantity);
    }
}

}  // namespace calculation
