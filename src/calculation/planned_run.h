// The range run of every budget type when the writer holds many products back.
//
// The sequence stores the budget of an item each time a product contains it, and
// the table keeps the last write of each key. Types P and E store every
// fabricated or phantom item of a product's structure, and every purchased row
// (type E) each time a sub-item contains it: within a product the last write of an
// item is its first row in the explosion (the rows are worked out from the last up
// to the product), and of a purchased row under type E its last row (the product's
// own pass, which comes last, holds every row). Types M and U store the product
// and each of its components that is not a phantom, valued from stock: within a
// product the last write of a component is its last row in the order the sequence
// costs them, and the product's own budget comes after every row. A stored value
// depends only on the item and the quantity of that write.
//
// The products are planned first and cut into batches, each stored in one
// transaction. After a batch is stored the table holds exactly what the sequence
// leaves after the batch's last product, so that a run cut short (a failure, a
// killed program) leaves every stored product over the sub-assemblies the
// sequence would have left under it: a batch writes every item its products
// contain, once, at the quantity of its last product that contains it. Only
// those writes are worked out, with the same arithmetic, in the same order, as
// the sequence does; an item's stock record and the cost it gives per unit are
// found once.
//
// A product is worked out by the sequence itself, whole, when the plan cannot
// tell its writes apart: a cycle or an explosion beyond the row limit, or a
// number that is no number (it stores nothing), an operation-sheet line with a
// batch not above zero or a negative or NULL number (it reports them), a quantity
// too small to be stored, a quantity or value that might not fit the table, or,
// for types M and U, the product among its own components (its stock record moves
// the date the rest is read at). Its writes take their place in its batch, all of
// them: the plan does not count them among the last writes of their keys, so that
// a write of another product the sequence's one would have left standing (one too
// small to be stored) is still made before it. When the sequence does what the
// plan did not foresee, or the writer fails, the batch is undone as a whole: the
// table is then what the sequence leaves before the batch, and its products are
// worked out again one by one, each stored on its own (the engine's storing does
// that).
//
// planned_run.cpp plans the products and cuts the batches; planned_items.cpp
// numbers and reads the items; planned_bounds.cpp tells whether a product's writes
// surely fit the table; planned_writes.cpp works out the writes of a planned
// product of type P or E, planned_stock.cpp plans and works out those of type M or U.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "calculation/budget_writes.h"
#include "calculation/calculation_inputs.h"
#include "calculation/code_table.h"
#include "calculation/cost_engine.h"
#include "calculation/cost_rules.h"
#include "calculation/work_pool.h"

namespace calculation {

// Asks for the memory at `address` to be brought near, ahead of its use, where
// the compiler can; elsewhere it does nothing.
inline void Prefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Memory for the large blocks of the planner's lists: on Linux whole large pages,
// which the system is asked to map as such and fills at far fewer faults (a run
// fills hundreds of megabytes of new memory); elsewhere as usual.
inline constexpr size_t LargePage = size_t{2} << 20;
void* TakeLargePages(size_t bytes);
void GiveLargePages(void* pages, size_t bytes);

// A long list whose elements never move: it grows in blocks of about
// `BlockBytes`, so that it never copies its elements nor holds an old copy beside
// a new one, as a vector that doubles would. The first block is taken as usual,
// so that a short list holds little; the next ones are cut one after the other
// from stretches of large pages, so that none but the last page is partly used.
// An element may be read on one thread while another thread adds elements after
// it (the reader learnt of the element after it was added): the list of blocks,
// when it grows, is copied into a larger one and the older ones are kept until
// the end, a reader perhaps still looking through one.
template <typename T, size_t BlockBytes = LargePage>
class BlockList {
  public:
    BlockList() = default;
    BlockList(const BlockList&) = delete;
    BlockList& operator=(const BlockList&) = delete;
    ~BlockList() { clear(); }

    // Lets go of every element and of the memory they were in.
    void clear() {
        T** blocks = blocks_.load(std::memory_order_relaxed);
        for (size_t i = 0; i < size_; ++i) blocks[i >> Shift][i & Mask].~T();
        if (size_ > 0) std::allocator<T>().deallocate(blocks[0], Mask + 1);
        for (const Stretch& s : stretches_) GiveLargePages(s.pages, s.bytes);
        blocks_.store(nullptr, std::memory_order_relaxed);
        lists_.clear();
        stretches_.clear();
        capacity_ = size_ = 0;
        next_ = end_ = nullptr;
    }

    size_t size() const { return size_; }
    T& operator[](size_t i) {
        return blocks_.load(std::memory_order_acquire)[i >> Shift][i & Mask];
    }
    const T& operator[](size_t i) const {
        return blocks_.load(std::memory_order_acquire)[i >> Shift][i & Mask];
    }
    template <typename... Args>
    T& emplace_back(Args&&... args) {
        if ((size_ & Mask) == 0) addBlock();
        T* at = new (&blocks_.load(std::memory_order_relaxed)[size_ >> Shift][size_ & Mask])
            T(std::forward<Args>(args)...);
        ++size_;
        return *at;
    }
    void push_back(T value) { emplace_back(std::move(value)); }

  private:
    // Elements per block: the power of two that first reaches BlockBytes.
    static constexpr size_t Shift =
        static_cast<size_t>(std::bit_width(std::max<size_t>(1, (BlockBytes - 1) / sizeof(T))));
    static constexpr size_t Mask = (size_t{1} << Shift) - 1;
    static constexpr size_t Bytes = (Mask + 1) * sizeof(T);
    // The stretches of large pages the blocks after the first are cut from.
    static constexpr size_t StretchBytes = std::max<size_t>(Bytes, size_t{16} * LargePage);
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    struct Stretch {
        void* pages;
        size_t bytes;
    };

    T* takeBlock() {
        if (size_ == 0) return std::allocator<T>().allocate(Mask + 1);
        if (static_cast<size_t>(end_ - next_) < Bytes) {
            next_ = static_cast<char*>(TakeLargePages(StretchBytes));
            end_ = next_ + StretchBytes;
            stretches_.push_back({next_, StretchBytes});
        }
        T* block = reinterpret_cast<T*>(next_);
        next_ += Bytes;
        return block;
    }
    void addBlock() {
        const size_t b = size_ >> Shift;
        if (b == capacity_) {
            const size_t capacity = capacity_ == 0 ? 16 : 2 * capacity_;
            auto larger = std::make_unique<T*[]>(capacity);
            if (capacity_ > 0) std::copy_n(lists_.back().get(), capacity_, larger.get());
            lists_.push_back(std::move(larger));
            capacity_ = capacity;
            blocks_.store(lists_.back().get(), std::memory_order_release);
        }
        lists_.back()[b] = takeBlock();
    }
    std::atomic<T**> blocks_{nullptr};
    // Every list of blocks made; the last is the one in use.
    std::vector<std::unique_ptr<T*[]>> lists_;
    size_t capacity_ = 0, size_ = 0;
    std::vector<Stretch> stretches_;
    char* next_ = nullptr;  // what is left of the last stretch
    char* end_ = nullptr;
};

class PlannedRun {
  public:
    // `holdRows`: the rows the writer holds back, which sets the batches' size.
    PlannedRun(const CostSettings& settings, const CalculationRequest& request,
               CalculationInputs& inputs, size_t holdRows);

    // Plans every product and cuts them into batches: which product writes each
    // key last within its batch, and whether a product's writes come from the
    // plan (else the sequence works it out whole).
    void planProducts(const std::vector<Product>& products);

    // The last product of each batch.
    const std::vector<size_t>& batchEnds() const { return batchEnds_; }
    // From this product on nothing could be planned (a read failed, or an item was
    // met with two origins): the sequence works them out, product by product.
    size_t sequenceFrom() const { return sequenceFrom_; }
    bool planned(size_t product) const { return planned_[product] != 0; }
    // Foreseen: the sequence stops the product, which stores nothing.
    bool storesNothing(size_t product) const { return storesNothing_[product] != 0; }
    // Whether every product's writes come from the plan: it reads nothing more.
    bool everyProductPlanned() const;

    // The writes of a planned product, added to `out`: the budgets of the items
    // whose last write in the batch is this product's, at the quantities the plan
    // found for them. Throws ProductStopped where a value does not fit after all.
    void addWrites(size_t product, std::vector<BudgetWrite>& out);

    // Names each row of a planned product that costs nothing for want of a stock
    // record, as the sequence names it and in its order, each text once.
    void rowsWithoutStock(size_t product, const std::function<void(const QString&)>& name);
    // How many such rows the planned products have in all (each named at most once).
    size_t rowsWithoutStockCount() const { return missingRows_; }

    // Lets go of the plan's lists and threads once every planned write is handed
    // out: what tells the products and batches apart is kept.
    void release();

  private:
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
        // Its stock record holds a figure that is no number: the sequence stops a
        // product that values the item from it.
        bool stockInvalid = false;
        // Valued from stock without a record at the date: a row of it costs nothing,
        // and the sequence names it.
        bool noStock = false;
        // A product of the run: it names what its rows lack on its own turn.
        bool runProduct = false;
    };

    // The rest of an item revision met in the run, kept small: a run meets
    // hundreds of thousands.
    struct PlanItem {
        QString item, revision;
        // An upper bound of any value of a budget of the item: a * quantity + b.
        double a = 0.0, b = 0.0;
        // The plan, within the batch being planned: the planned product that writes
        // the key last, the quantity of that write and whether it is a row's.
        double lastQuantity = 0.0;
        int lastWriter = -1;
        int batch = -1;         // the batch it was last met in
        int nextRevision = -1;  // the next item of the same code, in the plan's numbers
        int code = -1;          // the first item of its code, in the plan's numbers
        int procedence = 0;     // in procedences_
        enum class Bound : char { NotYet, Working, Done };
        Bound bound = Bound::NotYet;
        bool lastRow = false;
        bool found = false;  // a stock record valued it (its date in sourceDates_)
    };

    // A write the plan works out: the item's budget, or a row's (a purchased row of
    // type E, a component of type M or U), at a quantity.
    struct PlannedWrite {
        int item;
        bool row;
        double quantity;
    };

    // A row of an explosion: the item, the row it is a line of, and its usage.
    struct CompactRow {
        int id;
        int parent;
        double usage;
    };

    // ----- Items: numbering and reading (planned_items.cpp).
    // The number of the item revision; -1 when not met yet.
    int find(const QString& item, const QString& revision);
    // Numbers the item revision; the same one with another origin ends the planning.
    int idOf(const QString& item, const QString& revision, const QString& procedence);
    // The lines of an item as the plan's numbers, into lines_.
    void readLines(const QString& item, const QString& revision);
    // The item's lines, once per run; the item is noted among those whose costs
    // are to be read.
    void readStructure(int id);

    // What the costing reads of an item besides its lines: the values of its
    // materials, and its operation-sheet lines by sub-centre (their rates are
    // looked up once they are placed).
    struct SheetGroup {
        const QString* subcentre;
        int from, to;  // in opLines
    };
    struct CostBuffers {
        std::vector<Valued> materials;
        std::vector<SheetGroup> groups;
        std::vector<OpLine> opLines;
        std::vector<NumberedStructures::HeldCost> held;  // the last standard cost asked for
    };
    struct ItemCosts {
        bool gathered = false;  // from memory; else they are read on the planning thread
        bool invalid = false, doubtful = false, zeroBatch = false;
        const CostBuffers* in = nullptr;
        int materialsFrom = 0, materialsTo = 0, groupsFrom = 0, groupsTo = 0;
    };
    // The costs of the items read in memory, on any thread (`numbered` answers
    // without reading): left not gathered where that takes a read.
    void gatherCosts(const NumberedStructures& numbered, int id, CostBuffers& buffers,
                     ItemCosts& costs) const;
    void gatherSheet(const SheetLine* lines, size_t count, CostBuffers& buffers,
                     ItemCosts& costs) const;
    // A standard cost's component, where the run stores it, with its value per unit.
    void addMaterial(const QString& component, double quantity, const Money& unitValues,
                     CostBuffers& buffers, ItemCosts& costs) const;
    // The same read through the inputs, on the planning thread.
    void readCosts(int id, ItemCosts& costs);
    // Adds the item's costs to the plan's lists; an item valued from stock is
    // valued here, on the planning thread.
    void placeCosts(int id, const ItemCosts& costs);
    // Whether the run values the item from its stock record: a purchased item of
    // type E, any item but a phantom of types M and U.
    bool valuedFromStock(OriginKind kind) const {
        return (typeE_ && kind == OriginKind::Purchased) ||
               (stockTypes_ && kind != OriginKind::Phantom);
    }
    // The item's stock record, found once: its values per unit in the plan's values.
    Range placeStock(int id);
    // Where the rates of a sub-centre are in the plan's values; read the first time.
    Range ratesOf(const QString& subcentre);
    // The place of the component in the cost table; -1 when not loaded.
    int entryOf(const QString& component) const;

    // The explosion of the sequence, breadth first, as item numbers and usages;
    // false where the sequence stops the product (a cycle, beyond the row limit).
    // `load` is called for each row before its lines are read.
    template <typename Load>
    bool explode(int root, std::vector<CompactRow>& rows, Load&& load) const;

    // ----- Bounds (planned_bounds.cpp).
    // a * quantity + b bounds every value a budget of the item can take.
    void bound(int id);
    // The same of what the item itself adds for a row: its materials per unit
    // (`a` only), and its operations.
    static double materialBound(const HotItem& item, const BlockList<Valued>& values);
    void operationBound(const HotItem& item, double& a, double& b) const;
    // Whether a write of this quantity, whose values stay within `bound`, surely
    // fits the table, with the margins for the rounding.
    static bool fitsQuantity(double quantity);
    static bool fitsValue(double bound);
    // Whether the writes a product's rows make surely fit the table; the bounds
    // of their items are worked out before.
    bool fitsTable(const std::vector<CompactRow>& rows) const;

    // ----- Planning (planned_run.cpp; a product's own plan in planned_chunks.cpp).
    // Whether the product is planned, and whether the sequence stops it.
    void planProduct(const std::vector<Product>& products, size_t k, bool& planned,
                     bool& storesNothing);
    // Notes the writes of the product just planned.
    void noteLastWrites(size_t k, bool planned);
    void closeBatch(size_t last);

    // A row of the product's explosion as the sequence makes it: the item, the row
    // it was dissolved from, its usage and quantity (a component a phantom lists again
    // adds to its row), whether it is a phantom, and whether it is costed among the
    // first (the product, the phantoms and the purchased rows under them).
    struct StockRow {
        int id;
        int parent;
        double usage, quantity;
        bool phantom, first;
    };

    // ----- The writes (planned_writes.cpp), each worked out on the buffers of
    // the thread that works it out.
    struct Worker {
        std::vector<CompactRow> rows;
        CostBuffers costs;  // of the items being read
        CostTable itemCost, rowCost;
        // The run's texts, copies of the thread's own: the keys it makes share
        // nothing another thread counts references of.
        QString budgetType, budgetDate;
        // While planning: the items of the product being planned by item number
        // (open addressing).
        struct Slot {
            int item = -1, at = 0;
            long product = -1;
        };
        std::vector<Slot> places;
        // Types M and U: the product's rows as the sequence costs them, and while
        // exploding, the rows under phantoms by parent and item (open addressing).
        std::vector<StockRow> stockRows, costed;
        struct Merge {
            quint64 key = 0;
            int at = 0;
            unsigned stamp = 0;
        };
        std::vector<Merge> merges;
        unsigned mergeStamp = 0;
        // The product's rows without a stock record: their text's key and row, and the
        // same sorted by key (each text named once).
        std::vector<std::pair<quint64, int>> named, namedByKey;
        std::vector<BudgetWrite> made;  // the rows of the write being worked out
        std::array<QString, 8> components;
    };
    void addCost(int id, double quantity, CostTable& table) const;
    // What the operations of a row of the item add, for its quantity.
    void addOperations(const HotItem& item, double quantity, CostTable& table) const;
    void addItemWrite(Worker& worker, int id, double quantity, std::vector<BudgetWrite>& out) const;
    void addRowWrite(Worker& worker, int id, double quantity, std::vector<BudgetWrite>& out) const;

    const CostSettings& settings_;
    CalculationInputs& inputs_;
    const QString budgetType_;
    const bool typeE_;
    const bool stockTypes_;  // M or U
    const StockBasis basis_;
    const double quantity_;  // of every product
    const Sources sources_;
    const QString budgetDate_;  // YYYYMMDD: the cut-off and the date of the keys
    const double timeFactor_;   // as the demand is worked out
    const size_t itemsPerBatch_;

    BlockList<PlanItem> items_;
    BlockList<HotItem> hot_;  // by the same numbers
    // The items' numbers: the first revision of each code met, and from each
    // item the next revision of its code.
    CodeTable<int> firstOfCode_;
    std::vector<int> byKey_;  // the items' numbers by the inputs' component keys; -1 unknown
    bool broken_ = false;     // an item met with two origins: nothing is planned any more
    // The items' origin codes, each once, and their places.
    std::vector<QString> procedences_;
    // The run's products, "item\x1frevision", while they are planned (HotItem::runProduct).
    QSet<QString> runProducts_;
    QHash<QString, int> procedenceNumbers_;
    int procedenceOf(const QString& procedence);
    // Type E: the date of the receipt that valued each item, by item number.
    std::vector<QString> sourceDates_;
    // The lists the items point into, each item's stretch kept together.
    BlockList<Line> lines_;
    BlockList<Valued> values_;  // materials and rates
    BlockList<OpGroup> groups_;
    BlockList<OpLine> opLines_;
    QHash<QString, Range> ratesBySubcentre_;
    QSet<QString> doubtfulRates_;      // sub-centres with a NULL rate
    std::vector<Line> readLines_;      // the lines read last
    bool readUnregistered_ = false;    // one of them of two units without a factor row
    std::vector<char> planned_;        // by product: its writes come from the plan
    std::vector<char> storesNothing_;  // by product: the sequence stops it (foreseen)
    // The writes of the planned products, product after product, and where each
    // product's begin.
    std::vector<PlannedWrite> writes_;
    std::vector<int> writesFrom_;
    // The rows of the planned products without a stock record, product after product,
    // and where each product's begin: (parent, item) numbers, or (item, AllLines) for
    // every line of the item whose component has none; and how many rows in all.
    using RowPair = std::pair<int, int>;
    static constexpr int AllLines = -1;
    std::vector<RowPair> missing_;
    std::vector<int> missingFrom_;
    size_t missingRows_ = 0;
    // Types M and U: the text of each (parent, item), made by the thread that exploded
    // the product, which names each text once (null for the other entries).
    std::vector<QString> missingMade_;
    void noteRowsWithoutStock(size_t k, bool planned);
    // What names a row, made once for the codes of its item and component (every
    // revision of either is named alike), and the last product that named it.
    struct MissingText {
        QString text;
        size_t namedBy = SIZE_MAX;
    };
    std::vector<MissingText> missingTexts_;
    QHash<quint64, int> missingTextOf_;
    int missingTextOf(int parent, int component);
    // By item: the texts of its lines without a stock record, in missingLines_ (first,
    // count), made the first time a product names them.
    std::vector<std::pair<int, int>> linesMissing_;
    std::vector<int> missingLines_;
    std::vector<size_t> batchEnds_;
    size_t sequenceFrom_ = 0;
    // While planning: the items met in the batch being planned, its number, and
    // the product of each planned write.
    std::vector<int> batchItems_;
    long batch_ = 0;
    std::vector<int> writers_;

    // ----- The writes of a batch worked out on every core (planned_compute.cpp).
    // The planned writes of a batch are worked out in pieces of consecutive
    // writes, each piece's rows kept apart, and handed out in their order; while a
    // batch is stored the next one is worked out.
    // A row a planned write makes, kept small until it is handed out: its item, the
    // place of its component among the settings', whether it is keyed by the item's
    // source date rather than the run's, and what it stores.
    struct PieceRow {
        int item;
        signed char entry;
        bool dated, remove;
        double quantity;
        Money values;
    };
    struct Piece {
        std::vector<PieceRow> rows;
        std::vector<int> ends;  // where the rows of each of its writes end
        int stoppedAt = -1;     // the write that threw, if any; it ends the piece
        std::exception_ptr stop;
    };
    struct BatchWork {
        long batch = -1;
        int firstWrite = 0;
        std::vector<Piece> pieces;
    };
    // The batch that holds the product; starts working it out (and the one after
    // it) where not started.
    BatchWork& workFor(size_t product);
    void startBatch(size_t batch, BatchWork& work);
    void startNextWhenDone(const BatchWork& work);
    void workPiece(int thread, BatchWork& work, size_t piece);
    void startPool();
    // ----- Planning on every core (planned_chunks.cpp). The products are planned
    // in chunks: their items read in product order on this thread, then each
    // product exploded on any thread into the writes it would make, noted here in
    // product order. While the products of a chunk are exploded, the items of the
    // next one are read: what the threads read of an item is never written again
    // once the item and every item below it are read, and the lists grow without
    // moving what they hold.
    struct ProductPlan {
        bool planned = false, storesNothing = false;
        int thread = 0, from = 0, to = 0;  // its writes in the chunk's found of that thread
        // Its rows without a stock record in the chunk's missing of that thread, and
        // how many rows they name.
        int missingFrom = 0, missingTo = 0, missingRows = 0;
    };
    struct PlanChunk {
        size_t first = 0, end = 0;  // the products planned
        std::vector<int> roots;
        std::vector<ProductPlan> products;
        // The writes of its products, by the thread that exploded them.
        std::vector<std::vector<PlannedWrite>> found;
        // The rows without a stock record of its products, by the same threads, and
        // their texts (types M and U).
        std::vector<std::vector<RowPair>> missing;
        std::vector<std::vector<QString>> missingMade;
        std::exception_ptr failure;  // reading the items of product `end` failed
        bool exploding = false;      // its products are exploded on the threads
    };
    // The chunk that begins with product `first`, every product of it planned.
    PlanChunk& chunkFrom(const std::vector<Product>& products, size_t first);
    // Reads the items of the products from `first` on, up to `size` of them.
    void readChunk(const std::vector<Product>& products, size_t first, size_t size,
                   PlanChunk& chunk);
    // Starts exploding the chunk's products on the threads.
    void explodeChunk(PlanChunk& chunk);
    // Reads the lines of the item and of every item below it, where not read before.
    void loadAll(int id);
    // Reads the costs of the first `count` items whose lines were read last, in the
    // order they were met (on every core where the inputs hold them in memory); the
    // place in fresh_ of the item whose read failed (`failure` tells why), or `count`.
    size_t readFreshCosts(size_t count, std::exception_ptr& failure);
    std::vector<int> fresh_;             // the items whose costs are to be read
    std::vector<ItemCosts> freshCosts_;  // by the same places
    CostBuffers ownCosts_;               // what the planning thread reads
    void planOne(int thread, PlanChunk& chunk, size_t k);
    // ----- Types M and U (planned_stock.cpp).
    // The direct components with the phantoms dissolved, for `quantity` of the
    // product, in the order the sequence costs them (worker.costed); false where the
    // sequence stops the product (a cycle of phantoms, beyond the row limit).
    bool explodePhantoms(Worker& worker, int root, double quantity) const;
    // Plans the product: whether the plan works it out, whether the sequence stops
    // it, and its writes: each component's at its last row, then the product's own;
    // and its rows without a stock record, in the order they are costed.
    void planStockProduct(Worker& worker, ProductPlan& plan, std::vector<PlannedWrite>& found,
                          std::vector<RowPair>& missing, std::vector<QString>& made, int root,
                          size_t k) const;
    // Whether the row's budget is stored: a purchased row always, any other valued one.
    bool storesRow(int id) const {
        return hot_[id].kind == OriginKind::Purchased || items_[id].found;
    }
    void addStockItemWrite(Worker& worker, int id, double quantity,
                           std::vector<BudgetWrite>& out) const;
    void addStockRowWrite(Worker& worker, int id, double quantity,
                          std::vector<BudgetWrite>& out) const;

    PlanChunk chunks_[2];
    int current_ = 0;              // the chunk whose products are noted; the other is read ahead
    std::vector<char> readBelow_;  // by item: 1 being read, 2 it and all below read
    std::vector<Worker> workers_;
    BatchWork work_[2];               // by the batch's number modulo 2
    long running_ = -1;               // the batch the threads work on, not waited for yet
    std::unique_ptr<WorkPool> pool_;  // last: its threads end before the rest goes
};

// The threads a planned run works its writes out on, the caller included: one per
// processor the process may use (no_test_hooks.cpp), unless the test hooks asked for
// another count (test_hooks.h).
int PlannedRunThreads();

template <typename Load>
bool PlannedRun::explode(int root, std::vector<CompactRow>& rows, Load&& load) const {
    rows.clear();
    rows.push_back({root, -1, 1.0});
    size_t first = 0;
    while (first < rows.size()) {
        const size_t last = rows.size();
        for (size_t i = first; i < last; ++i) {
            const double usage = rows[i].usage;
            load(rows[i].id);
            const Range range = hot_[rows[i].id].lines;
            for (int l = range.first; l < range.end(); ++l) {
                const auto [component, quantity] = lines_[l];
                for (int r = static_cast<int>(i); r >= 0; r = rows[r].parent)
                    if (rows[r].id == component) return false;
                rows.push_back({component, static_cast<int>(i), usage * quantity});
                // Its entry is read when its own level comes: asked for now, it
                // is there by then, however large the run's items.
                Prefetch(&hot_[static_cast<size_t>(component)]);
            }
            if (rows.size() > DefaultRowLimit) return false;
        }
        first = last;
    }
    return true;
}

}  // namespace calculation
