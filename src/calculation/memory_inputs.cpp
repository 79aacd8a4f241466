#include "calculation/memory_inputs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "calculation/code_table.h"
#include "calculation/json_rows.h"
#include "common/services/session.h"
#include "platform/database_rows.h"
#include "platform/native_postgres.h"
#include "platform/system.h"

namespace calculation {

namespace {

double number(const QVariant& v) { return platform::NumberOfValue(v); }

std::optional<double> optionalNumber(const platform::RowView& r, int column) {
    if (r.isNull(column)) return std::nullopt;
    return r.number(column);
}

// A few short texts (origins, revisions, units) by number, looked up by their
// bytes: the last few kept in a list, every one in a hash.
class ShortTexts {
  public:
    template <typename Number>
    int find(QByteArrayView s, Number&& number) {
        for (const auto& [text, n] : recent_)
            if (QByteArrayView(text) == s) return n;
        const QByteArray key = s.toByteArray();
        auto it = all_.constFind(key);
        const int n = it != all_.constEnd() ? *it : *all_.insert(key, number());
        if (recent_.size() < 8) recent_.emplace_back(key, n);
        return n;
    }

  private:
    std::vector<std::pair<QByteArray, int>> recent_;
    QHash<QByteArray, int> all_;
};

// The units of measure the rows name, few, numbered as first met; their texts by
// number in `texts`.
struct UnitNumbers {
    std::vector<QString> texts;
    ShortTexts numbers;
    int of(const platform::RowView& r, int column) {
        return numbers.find(r.utf8(column), [&] {
            texts.push_back(r.text(column));
            return static_cast<int>(texts.size() - 1);
        });
    }
};

// The lines of one revision of an item, appended to in read order; a new
// revision's lines are kept in `memory`.
template <typename T>
std::pmr::vector<T>& linesOf(std::vector<std::pair<QString, std::pmr::vector<T>>>& revisions,
                             const QString& revision, std::pmr::memory_resource* memory) {
    for (auto& [rev, lines] : revisions)
        if (rev == revision) return lines;
    revisions.emplace_back(revision, std::pmr::vector<T>(memory));
    return revisions.back().second;
}

// The lines of one group (an item revision) as they are read, moved into their
// place when the group ends: one allocation of the size they need per group.
template <typename T>
class Gathered {
  public:
    // Where the lines go from now on; finish() the last group before finding it.
    void start(std::pmr::vector<T>& target) {
        finish();
        target_ = &target;
    }
    void finish() {
        if (target_ && !pending_.empty()) {
            target_->reserve(target_->size() + pending_.size());
            target_->insert(target_->end(), std::make_move_iterator(pending_.begin()),
                            std::make_move_iterator(pending_.end()));
        }
        pending_.clear();
        target_ = nullptr;
    }
    bool started() const { return target_ != nullptr; }
    // The place of the next line in its group.
    size_t size() const { return (target_ ? target_->size() : 0) + pending_.size(); }
    void push_back(T line) { pending_.push_back(std::move(line)); }

  private:
    std::pmr::vector<T>* target_ = nullptr;
    std::vector<T> pending_;
};

template <typename T>
const std::pmr::vector<T>* find(
    const CodeMap<std::vector<std::pair<QString, std::pmr::vector<T>>>>& map, const QString& item,
    const QString& revision) {
    const auto* revisions = map.find(item);
    if (!revisions) return nullptr;
    for (const auto& [rev, lines] : *revisions)
        if (rev == revision) return &lines;
    return nullptr;
}

// The 24 value columns of a table, currency 1's eight elements first.
QStringList valueColumns(const QString& pattern) {
    QStringList cols;
    for (int n = 1; n <= CurrencyCount; ++n)
        for (const char* e : ElementNames) cols << pattern.arg(QLatin1String(e)).arg(n);
    return cols;
}

// Undoes what a read that failed half-way left, so that the next question reads it
// again rather than taking the half for the whole.
template <typename Undo>
class UndoOnFailure {
  public:
    explicit UndoOnFailure(Undo undo) : undo_(std::move(undo)) {}
    ~UndoOnFailure() {
        if (std::uncaught_exceptions() > failures_) undo_();
    }

  private:
    Undo undo_;
    int failures_ = std::uncaught_exceptions();
};

QString nonZeroSum(const QStringList& cols) {
    return QStringLiteral(" AND (") + cols.join(QStringLiteral(" + ")) + QStringLiteral(") <> 0 ");
}

}  // namespace

// The rows of a read made on a connection and thread of their own, handed over in
// blocks as they come: the database goes on reading while the rows read so far are
// used, and the read may start before they are wanted. A few blocks wait at most,
// so little memory is held. The columns named as numbers are kept as numbers (as
// RowView::number gives them, their text as the number's), the others as texts.
class ReadAhead {
  public:
    ReadAhead(platform::BulkReader& reader, QString sql, QVariantList params,
              std::vector<bool> numbers)
        : numbers_(std::move(numbers)) {
        thread_ = std::thread([this, &reader, sql = std::move(sql), params = std::move(params)] {
            read(reader, sql, params);
        });
    }
    ~ReadAhead() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Every row in the read's order, `ahead` shown each a few rows before `each` is
    // (within a block); the read's failure is thrown here once its rows are used.
    void readEach(const std::function<void(const platform::RowView&)>& each,
                  const std::function<void(const platform::RowView&)>& ahead) {
        for (;;) {
            Block block;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !full_.empty() || finished_; });
                if (full_.empty()) {
                    if (failure_) std::rethrow_exception(failure_);
                    return;
                }
                block = std::move(full_.front());
                full_.pop_front();
            }
            changed_.notify_all();
            constexpr size_t Ahead = 8;
            Row row(block, numbers_), later(block, numbers_);
            for (size_t i = 0; i < block.rows; ++i) {
                if (ahead && i + Ahead < block.rows) {
                    later.at(i + Ahead);
                    ahead(later);
                }
                row.at(i);
                each(row);
            }
            block.clear();
            const std::lock_guard lock(mutex_);
            spare_.push_back(std::move(block));
        }
    }

  private:
    struct Cell {
        double number = 0;
        qsizetype at = 0;
        int length = -1;  // -1: NULL
    };
    struct Block {
        std::vector<Cell> cells;  // row by row
        QByteArray bytes;         // the texts
        size_t rows = 0;
        void clear() {
            cells.clear();
            bytes.resize(0);
            rows = 0;
        }
    };
    class Row final : public platform::RowView {
      public:
        Row(const Block& block, const std::vector<bool>& numbers)
            : block_(block), numbers_(numbers), columns_(numbers.size()) {}
        void at(size_t row) {
            texts_.forget();
            first_ = &block_.cells[row * columns_];
        }
        bool isNull(int column) const override { return first_[column].length < 0; }
        double number(int column) const override {
            const Cell& c = first_[column];
            if (numbers_[column] || c.length < 0) return c.number;
            return platform::NumberOfText(QString::fromUtf8(utf8(column)));
        }
        QByteArrayView utf8(int column) const override {
            const Cell& c = first_[column];
            if (c.length < 0) return {};
            if (!numbers_[column]) return {block_.bytes.constData() + c.at, c.length};
            return texts_.of(column, [&] { return QVariant(c.number).toString().toUtf8(); });
        }

      private:
        const Block& block_;
        const std::vector<bool>& numbers_;
        size_t columns_;
        const Cell* first_ = nullptr;
        mutable platform::RowTexts texts_;
    };
    struct Stopped {};
    static constexpr size_t BlockRows = 8192, Waiting = 4;

    void read(platform::BulkReader& reader, const QString& sql, const QVariantList& params) {
        try {
            Block block;
            const int columns = static_cast<int>(numbers_.size());
            reader.readEachRow(sql, params, [&](const platform::RowView& r) {
                for (int c = 0; c < columns; ++c) {
                    Cell cell;
                    if (!r.isNull(c)) {
                        if (numbers_[c]) {
                            cell.number = r.number(c);
                            cell.length = 0;
                        } else {
                            const QByteArrayView text = r.utf8(c);
                            cell.at = block.bytes.size();
                            cell.length = static_cast<int>(text.size());
                            block.bytes.append(text);
                        }
                    }
                    block.cells.push_back(cell);
                }
                if (++block.rows == BlockRows) hand(block);
            });
            if (block.rows) hand(block);
        } catch (const Stopped&) {
        } catch (...) {
            const std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        changed_.notify_all();
    }
    // Hands a full block over (waiting while enough wait already) and takes a spare one.
    void hand(Block& block) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return full_.size() < Waiting || stop_; });
            if (stop_) throw Stopped{};
            full_.push_back(std::move(block));
            block = Block();
            if (!spare_.empty()) {
                block = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        changed_.notify_all();
    }

    const std::vector<bool> numbers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> full_;
    std::vector<Block> spare_;
    bool finished_ = false, stop_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

// Blocks of 64 MB (or the size asked for), aligned to the 2 MB of a large page.
void* BulkMemory::do_allocate(size_t bytes, size_t alignment) {
    auto aligned = [&](char* p) {
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        return reinterpret_cast<char*>((at + alignment - 1) & ~(std::uintptr_t(alignment) - 1));
    };
    if (!next_ || aligned(next_) + bytes > end_) {
        constexpr size_t Page = size_t(2) << 20;
        const size_t size =
            std::max<size_t>(size_t(64) << 20, (bytes + alignment + Page) & ~(Page - 1));
#ifdef __linux__
        void* base = ::mmap(nullptr, size + Page, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base == MAP_FAILED) throw std::bad_alloc();
        blocks_.push_back({base, size + Page});
        char* start = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(base) + Page - 1) &
                                              ~(std::uintptr_t(Page) - 1));
        ::madvise(start, size, MADV_HUGEPAGE);  // a hint: without it, ordinary pages
#else
        void* base = ::operator new(size);
        blocks_.push_back({base, size});
        char* start = static_cast<char*>(base);
#endif
        reserved_ += size;
        next_ = start;
        end_ = start + size;
    }
    char* p = aligned(next_);
    next_ = p + bytes;
    return p;
}

void BulkMemory::release() {
    for (const Block& b : blocks_) {
#ifdef __linux__
        ::munmap(b.base, b.size);
#else
        ::operator delete(b.base);
#endif
    }
    blocks_.clear();
    next_ = end_ = nullptr;
    reserved_ = 0;
}

MemoryInputs::MemoryInputs(platform::Database& db, QString company, QString unit, QString dbKind)
    : db_(db),
      company_(common::padTo(company, 2)),
      unit_(common::padTo(unit, 8)),
      statementInputs_(db, company, unit, std::move(dbKind)) {
    main_.bulk = &bulk_;
}

// Whether rows are read one by one rather than grouped by key: on SQLite, and on
// PostgreSQL through its own client library, where a value costs no driver call.
bool MemoryInputs::plainRows(const ReadState& state) {
    return state.reader || db_.isSqlite() || db_.native();
}

MemoryInputs::~MemoryInputs() = default;

platform::RowSet MemoryInputs::read(const QString& sql, const QVariantList& params) {
    ++statements_;
    if (platform::NativeConnection* native = db_.native()) {
        QStringList columns;
        std::vector<QVariantList> rows;
        native->readEach(sql, params, &columns, [&](const QVariantList& r) { rows.push_back(r); });
        return platform::RowSet(std::move(columns), std::move(rows));
    }
    return db_.read(sql, params);
}

void MemoryInputs::readEach(const QString& sql, const QVariantList& params,
                            const std::function<void(const platform::RowView&)>& each,
                            ReadState& state,
                            const std::function<void(const platform::RowView&)>& ahead) {
    ++state.statements;
    // On PostgreSQL the rows come as COPY sends them, which costs the server far less
    // than a cursor's blocks: the reads wait for the server (every value bound is a
    // text compared with texts).
    if (state.reader)
        state.reader->copyEachRow(sql, params, each, ahead);
    else if (platform::NativeConnection* native = db_.native())
        native->copyEachRow(sql, params, each, ahead);
    else
        db_.readEachRow(sql, params, each);
}

// Through ODBC every value fetched costs a call: on PostgreSQL the rows of one
// key come together, as one JSON array of arrays after the key's columns, and
// each is handed over as the row the plain statement gives.
void MemoryInputs::readGrouped(const QString& sql, const QVariantList& params, int keys,
                               const std::function<void(const platform::RowView&)>& each) {
    QVariantList row;
    readEach(sql, params, [&](const platform::RowView& r) {
        row.resize(keys);
        for (int k = 0; k < keys; ++k) row[k] = r.isNull(k) ? QVariant() : QVariant(r.text(k));
        const QString text = r.text(keys);
        if (!JsonRows(text).read(row, keys,
                                 [&](const QVariantList& v) { each(platform::VariantRow(v)); }))
            throw platform::ConversionError(GroupedRowsUnreadableMessage);
    });
}

// A text kept once, by its number.
int MemoryInputs::textNumber(const QString& s) {
    const auto it = textNumbers_.constFind(s);
    if (it != textNumbers_.constEnd()) return *it;
    texts_.push_back(s);
    textNumbers_.insert(s, static_cast<int>(texts_.size() - 1));
    return static_cast<int>(texts_.size() - 1);
}

// A short text that repeats from row to row (a revision, a date, a component,
// a sub-centre): the last few are kept, so most rows share one without a look-up.
QString MemoryInputs::recent(const platform::RowView& row, int column, ReadState& state) {
    const QByteArrayView s = row.utf8(column);
    for (const auto& [bytes, text] : state.recent)
        if (QByteArrayView(bytes) == s) return text;
    QByteArray bytes = s.toByteArray();
    const QString shared = intern(row.text(column), state);
    if (state.recent.size() < 16)
        state.recent.emplace_back(std::move(bytes), shared);
    else
        state.recent[state.nextRecent++ % state.recent.size()] = {std::move(bytes), shared};
    return shared;
}

QString MemoryInputs::intern(const QString& s, ReadState& state) {
    const auto it = state.pool.constFind(s);
    if (it != state.pool.constEnd()) return *it;
    return *state.pool.insert(s);
}

void MemoryInputs::preload(const QString& budgetType, const Sources& sources) {
    if (!preloadAtOnce(budgetType, sources)) {
        loadProcedences();
        loadStructures(sources);
        // The texts' numbers are needed while the lines are read only.
        textNumbers_ = QHash<QString, int>();
    }
    loadSheets(sources);
    loadRates();
    if (budgetType == QLatin1String("P")) loadBudgets(budgetType);
    if (budgetType == QLatin1String("M")) loadIssues();
    if (budgetType == QLatin1String("E") || budgetType == QLatin1String("U")) {
        loadReceipts(receipts_, QStringLiteral("ADMANRTR"), QStringLiteral("ANRTR"));
        loadReceivingDays();
    }
    if (budgetType == QLatin1String("U"))
        loadReceipts(productionReceipts_, QStringLiteral("CPRAOPTR"), QStringLiteral("AOPTR"));
}

bool MemoryInputs::preloadAtOnce(const QString& budgetType, const Sources& sources) {
    // Only a whole read: the closure's reads wait for its structures.
    if (roots_) return false;
    const bool budgets = budgetType == QLatin1String("P");
    ReadState sheetsState, budgetsState;
    sheetsState.reader = db_.bulkReader(0);
    sheetsState.bulk = &sheetsBulk_;
    budgetsState.reader = budgets ? db_.bulkReader(1) : nullptr;
    budgetsState.bulk = &budgetsBulk_;
    if (!sheetsState.reader || (budgets && !budgetsState.reader)) return false;
    // Each reading thread keeps to its own tables, memory and connection; a failure
    // is handed over once every thread has ended, the first one met.
    std::future<void> sheetsRead =
        std::async(std::launch::async, [&] { loadSheets(sources, sheetsState); });
    std::future<void> budgetsRead;
    if (budgets)
        budgetsRead =
            std::async(std::launch::async, [&] { loadBudgets(budgetType, budgetsState); });
    std::exception_ptr failure;
    try {
        // On SQLite the structures are read on a third connection from now on, while
        // the items their lines are checked against are read here. On PostgreSQL the
        // server's work on the structures is what the reading waits for: their second
        // half is read on a third connection once the items are read, while the first
        // is read here (reading them whole there while the items are read here did not
        // pay: the server's one scan of them took as long).
        std::optional<ReadAhead> structures;
        platform::BulkReader* reader =
            readersAside(platform::usableProcessors()) > 2 ? db_.bulkReader(2) : nullptr;
        if (reader && db_.isSqlite()) {
            QVariantList params;
            QString sql = structuresSql(sources, params);
            structures.emplace(*reader, std::move(sql), std::move(params),
                               std::vector<bool>{false, false, false, false, true, false});
            structuresAhead_ = &*structures;
        } else {
            structuresReader_ = reader;
        }
        loadProcedences();
        loadStructures(sources);
        structuresAhead_ = nullptr;
        structuresReader_ = nullptr;
    } catch (...) {
        structuresAhead_ = nullptr;
        structuresReader_ = nullptr;
        failure = std::current_exception();
    }
    textNumbers_ = QHash<QString, int>();
    for (std::future<void>* read : {&sheetsRead, &budgetsRead}) {
        if (!read->valid()) continue;
        try {
            read->get();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    statements_ += sheetsState.statements + budgetsState.statements;
    if (failure) std::rethrow_exception(failure);
    return true;
}

void MemoryInputs::release() {
    structuresFromBudget_.reset();
    sheetsFromBudget_.reset();
    structures_ = {};
    otherStructured_ = {};
    sheets_ = {};
    texts_ = {};
    textNumbers_ = {};
    budgets_ = {};
    lastBudgets_ = nullptr;
    lastBudgetType_.clear();
    // Nothing kept there any more.
    bulk_.release();
    sheetsBulk_.release();
    budgetsBulk_.release();
    structuresBulk_.release();
}

std::vector<Product> MemoryInputs::selectProducts(const RangeSelection& ranges,
                                                  const Sources& sources) {
    const auto same = [&](const Selection& s) {
        const RangeSelection& r = s.ranges;
        return r.salesFamily == ranges.salesFamily && r.familyFrom == ranges.familyFrom &&
               r.familyTo == ranges.familyTo && r.itemFrom == ranges.itemFrom &&
               r.itemTo == ranges.itemTo && r.applicationFrom == ranges.applicationFrom &&
               r.applicationTo == ranges.applicationTo &&
               s.sources.budgetStructure == sources.budgetStructure &&
               s.sources.budgetSheet == sources.budgetSheet;
    };
    if (lastSelection_ && same(*lastSelection_)) return lastSelection_->products;
    std::vector<Product> products;
    if (!roots_ && structuresFromBudget_ == sources.budgetStructure)
        // Every structure is in memory already: whether a product has lines of its
        // revision is a look-up rather than a probe of the structure table per item.
        products = withStructures(candidates(ranges, sources));
    else
        products = statementInputs_.selectProducts(ranges, sources);
    lastSelection_ = Selection{ranges, sources, products};
    return products;
}

std::vector<Product> MemoryInputs::candidates(const RangeSelection& ranges, const Sources& sources,
                                              ReadState& state) {
    std::vector<Product> out;
    QVariantList params;
    const QString sql = statementInputs_.productSelection(ranges, sources, false, params);
    readEach(
        sql, params,
        [&](const platform::RowView& r) {
            if (r.isNull(2)) return;  // no revision: no structure line names it
            out.push_back({r.text(0), r.text(2), r.text(1)});
        },
        state);
    return out;
}

std::vector<Product> MemoryInputs::withStructures(std::vector<Product> products) const {
    std::erase_if(products, [&](const Product& p) {
        return !find(structures_, p.item, p.revision) &&
               !otherStructured_.contains(p.item + u'\x1f' + p.revision);
    });
    return products;
}

std::vector<Product> MemoryInputs::preloadRange(const QString& budgetType,
                                                const RangeSelection& ranges,
                                                const Sources& sources) {
    const long items = itemCount();
    // Too many items in the ranges for the products to be few: everything is read,
    // and the products meanwhile on a connection of their own (their statement
    // costs the server about what reading a large table costs).
    ReadState aside;
    if (!roots_ && !closureIsCheaper(static_cast<size_t>(itemsInRanges(ranges)), items) &&
        readersAside(platform::usableProcessors()) > CandidatesReader)
        aside.reader = db_.bulkReader(CandidatesReader);
    std::vector<Product> products;
    if (aside.reader) {
        std::future<std::vector<Product>> chosen =
            std::async(std::launch::async, [&] { return candidates(ranges, sources, aside); });
        try {
            preload(budgetType, sources);
        } catch (...) {
            chosen.wait();
            throw;
        }
        products = chosen.get();
        statements_ += aside.statements;
    } else {
        // The products are among the candidates: when even these are few, the
        // products are checked by the statement and only what they need is read.
        products = candidates(ranges, sources);
        if (products.empty() || closureIsCheaper(products.size(), items)) {
            if (!products.empty()) products = statementInputs_.selectProducts(ranges, sources);
            limitTo(products);
        }
        preload(budgetType, sources);
    }
    if (!roots_) products = withStructures(std::move(products));
    lastSelection_ = Selection{ranges, sources, products};
    return products;
}

void MemoryInputs::limitTo(const std::vector<Product>& products) { roots_ = products; }

long MemoryInputs::itemCount() {
    const platform::RowSet rows =
        read(QStringLiteral("SELECT COUNT(*) FROM ENGAITDT "
                            " WHERE AITDT_EMPRESA = ? AND AITDT_UNIDADE = ?"),
             {company_, unit_});
    return rows.isEmpty() ? 0 : rows.value(0, 0).toLongLong();
}

long MemoryInputs::itemsInRanges(const RangeSelection& r) {
    QVariantList params{common::padTo(r.itemFrom, 16), common::padTo(r.itemTo, 16),
                        common::padTo(r.familyFrom, 10), common::padTo(r.familyTo, 10)};
    const platform::RowSet rows = read(
        r.salesFamily ? QStringLiteral("SELECT COUNT(DISTINCT ADFIT_COD_ITEM) FROM VNDADFIT "
                                       " WHERE ADFIT_COD_ITEM >= ? AND ADFIT_COD_ITEM <= ? "
                                       "  AND ADFIT_FAM_VENDA >= ? AND ADFIT_FAM_VENDA <= ?")
                      : QStringLiteral("SELECT COUNT(*) FROM ENGAITCD "
                                       " WHERE AITCD_COD_ITEM >= ? AND AITCD_COD_ITEM <= ? "
                                       "  AND AITCD_COMMC_CODE >= ? AND AITCD_COMMC_CODE <= ?"),
        params);
    return rows.isEmpty() ? 0 : rows.value(0, 0).toLongLong();
}

QString MemoryInputs::inClosure(const QString& column, QVariantList& params) const {
    if (!roots_) return {};
    params << closureJson_;
    return db_.isSqlite()
               ? QStringLiteral(" AND %1 IN (SELECT value FROM json_each(?)) ").arg(column)
               : QStringLiteral(" AND %1 IN (SELECT jsonb_array_elements_text(CAST(? AS jsonb))) ")
                     .arg(column);
}

std::optional<Product> MemoryInputs::findProduct(const QString& item, const QString& revision,
                                                 const Sources& sources) {
    if (lastFound_ && lastFound_->item == item && lastFound_->revision == revision &&
        lastFound_->sources.budgetStructure == sources.budgetStructure &&
        lastFound_->sources.budgetSheet == sources.budgetSheet)
        return lastFound_->product;
    std::optional<Product> product = statementInputs_.findProduct(item, revision, sources);
    lastFound_ = Found{item, revision, sources, product};
    return product;
}

void MemoryInputs::loadProcedences() {
    if (procedencesLoaded_) return;
    procedencesLoaded_ = true;
    const UndoOnFailure undo([this] {
        procedencesLoaded_ = false;
        procedences_.clear();
    });
    const platform::RowSet rows =
        read(QStringLiteral("SELECT APROC_CODIGO, APROC_TIPO FROM GRLAPROC"));
    for (const QVariantList& r : rows.rows()) {
        const QString type = r[1].toString();
        procedences_.insert(r[0].toString(), type == QLatin1String("F")   ? OriginKind::Fabricated
                                             : type == QLatin1String("X") ? OriginKind::Phantom
                                                                          : OriginKind::Purchased);
    }
}

OriginKind MemoryInputs::originKind(const QString& procedence) {
    for (const auto& [code, kind] : recentProcedences_)
        if (code == procedence) return kind;
    loadProcedences();
    const OriginKind kind = procedences_.value(procedence, OriginKind::Purchased);
    if (recentProcedences_.size() < 16) recentProcedences_.emplace_back(procedence, kind);
    return kind;
}

namespace {

// An item with item data in the company and unit, as the structures' lines name it:
// the text numbers of its code and origin, its stock unit by unit number (-1 while
// its code's data is not read: without it the item is no component here), and, for
// each part of the structures (MemoryInputs::StructurePart), the revision its last
// line there named and that pair's key there.
struct StructureComponent {
    int code, procedence;
    int stockUnit = -1;
    int revision[2] = {-1, -1}, key[2] = {-1, -1};
};

}  // namespace

// The lines of one part of the structures (the products of a range, in the
// statement's order) as one thread reads them. The first part numbers the
// component revisions as the inputs number their texts and keeps its lines in the
// inputs' structures: its keys are the keys. A second part, read at the same time
// on a thread of its own, numbers both on its own and keeps its lines aside, until
// the first takes them (take), numbered as one read of both in turn numbers them.
struct MemoryInputs::StructurePart {
    // A line typed in a unit other than its component's: converted once every line
    // is read (the factors are read only when some line needs them).
    struct Conversion {
        QString product, revision;
        size_t line;
        int projectUnit, stockUnit;  // by unit number
    };
    struct Group {
        QByteArray product;
        QString revision;
        std::pmr::vector<NumberedLine> lines;
    };

    StructurePart(MemoryInputs& inputs, int index, CodeTable<StructureComponent>& components,
                  ReadState& state, UnitNumbers units)
        : inputs(inputs),
          index(index),
          components(components),
          state(state),
          units(std::move(units)) {}

    void row(const platform::RowView& r) {
        StructureComponent* const component = components.find(r.utf8(2));
        if (!component || component->stockUnit < 0) {
            if (r.utf8(0) != QByteArrayView(otherProduct) ||
                r.utf8(1) != QByteArrayView(otherRevision)) {
                otherProduct = r.utf8(0).toByteArray();
                otherRevision = r.utf8(1).toByteArray();
                otherStructured.insert(r.text(0) + u'\x1f' + r.text(1));
            }
            return;
        }
        // The rows come by product and revision: the lines of one are appended
        // together; the few revisions are shared with the last row's.
        if (!gathered.started() || r.utf8(0) != QByteArrayView(productBytes) ||
            r.utf8(1) != QByteArrayView(revisionBytes)) {
            gathered.finish();
            productBytes = r.utf8(0).toByteArray();
            revisionBytes = r.utf8(1).toByteArray();
            product = r.text(0);
            productRevision = recent(r, 1, state);
            if (index == 0) {
                gathered.start(linesOf(inputs.structures_[QByteArrayView(productBytes)],
                                       productRevision, state.bulk));
            } else {
                groups.push_back(
                    {productBytes, productRevision, std::pmr::vector<NumberedLine>(state.bulk)});
                gathered.start(groups.back().lines);
            }
        }
        const int revision = revisions.find(r.utf8(3), [&] {
            if (index == 0) return inputs.textNumber(r.text(3));
            ownTexts.push_back(r.text(3));
            return static_cast<int>(ownTexts.size() - 1);
        });
        // A quantity not stored is kept as -0.0: it costs as 0 and can still be told.
        const bool noQuantity = r.isNull(4);
        if (!r.isNull(5)) {
            const int projectUnit = units.of(r, 5);
            if (projectUnit != component->stockUnit && !noQuantity)
                conversions.push_back(
                    {product, productRevision, gathered.size(), projectUnit, component->stockUnit});
        }
        gathered.push_back({component->code, revision, component->procedence,
                            keyOf(*component, revision), noQuantity ? -0.0 : r.number(4)});
    }
    void finish() { gathered.finish(); }

    // The key of a component at a revision, numbered in the order first met; most
    // components are met at one revision, the others are kept by pair.
    int keyOf(StructureComponent& c, int revision) {
        int& last = c.revision[index];
        int& key = c.key[index];
        if (last == revision) return key;
        auto pairOf = [&](int rev) { return (quint64(quint32(c.code)) << 32) | quint32(rev); };
        if (key >= 0) {
            otherKeys.insert(pairOf(last), key);
            last = revision;
            const auto known = otherKeys.constFind(pairOf(revision));
            if (known != otherKeys.constEnd()) return key = *known;
            otherKeys.insert(pairOf(revision), keys);
        }
        last = revision;
        if (index != 0) keyed.emplace_back(&c, revision);
        return key = keys++;
    }

    // The second part's lines after this part's, with the revision numbers and keys a
    // read of both in turn would have given them.
    void take(StructurePart& second) {
        std::vector<int> revisionOf(second.ownTexts.size());
        for (size_t i = 0; i < revisionOf.size(); ++i) {
            const QString& text = second.ownTexts[i];
            revisionOf[i] = revisions.find(text.toUtf8(), [&] { return inputs.textNumber(text); });
        }
        std::vector<int> keyOfSecond(second.keyed.size());
        for (size_t k = 0; k < keyOfSecond.size(); ++k)
            keyOfSecond[k] = keyOf(*second.keyed[k].first, revisionOf[second.keyed[k].second]);
        for (Group& g : second.groups) {
            for (NumberedLine& l : g.lines) {
                l.componentRevision = revisionOf[static_cast<size_t>(l.componentRevision)];
                l.componentKey = keyOfSecond[static_cast<size_t>(l.componentKey)];
            }
            inputs.structures_[QByteArrayView(g.product)].emplace_back(g.revision,
                                                                       std::move(g.lines));
        }
        second.groups.clear();
        otherStructured.unite(second.otherStructured);
    }

    MemoryInputs& inputs;
    const int index;
    CodeTable<StructureComponent>& components;
    ReadState& state;
    // The few component revisions, by text number (the second part's own numbers
    // in ownTexts), and the units of measure.
    ShortTexts revisions;
    std::vector<QString> ownTexts;
    UnitNumbers units;
    QHash<quint64, int> otherKeys;
    int keys = 0;
    std::vector<std::pair<StructureComponent*, int>> keyed;  // the second part's, by key
    std::deque<Group> groups;                                // the second part's lines
    // The item revisions with a line naming a component without item data here.
    QSet<QString> otherStructured;
    std::vector<Conversion> conversions;
    Gathered<NumberedLine> gathered;
    QString product, productRevision;
    QByteArray productBytes, revisionBytes;  // the same, as read
    QByteArray otherProduct, otherRevision;  // the last noted in otherStructured, as read
};

void MemoryInputs::loadStructures(const Sources& sources) {
    if (structuresFromBudget_ == sources.budgetStructure) return;
    structuresFromBudget_ = sources.budgetStructure;
    structures_.clear();
    otherStructured_.clear();
    const UndoOnFailure undo([this] {
        structuresFromBudget_.reset();
        structures_.clear();
        otherStructured_.clear();
        reached_.clear();
        closureItems_.clear();
    });
    if (roots_) {
        loadClosure(sources);
        return;
    }
    // The items with item data in the company and unit, with their origin: a line of
    // any other component is left out. Joined here rather than in the statement,
    // which would look each component up in the item tables; read one table at a time
    // where rows cost little (the server's join costs more than both reads).
    CodeTable<StructureComponent> components;
    ShortTexts procedences;
    UnitNumbers units;
    platform::BulkReader* const secondReader =
        plainRows(main_) ? std::exchange(structuresReader_, nullptr) : nullptr;
    structuresReader_ = nullptr;
    // With a further connection: the codes of the fabricated items (the products,
    // mostly), in their order.
    std::vector<QString> fabricated;
    auto item = [&](const platform::RowView& r) {
        const QByteArrayView code = r.utf8(0);
        if (StructureComponent* known = components.find(code)) return known;
        // Each code once: its number is its place among the texts.
        const int number = static_cast<int>(texts_.size());
        texts_.push_back(r.text(0));
        const int procedence = procedences.find(r.utf8(1), [&] { return textNumber(r.text(1)); });
        components.insert(code, {number, procedence});
        if (secondReader &&
            originKind(texts_[static_cast<size_t>(procedence)]) != OriginKind::Purchased)
            fabricated.push_back(texts_[static_cast<size_t>(number)]);
        return components.find(code);
    };
    if (plainRows(main_)) {
        readEach(QStringLiteral("SELECT AITDT_COD_ITEM, AITDT_PROCEDENCIA FROM ENGAITDT "
                                " WHERE AITDT_EMPRESA = ? AND AITDT_UNIDADE = ? ") +
                     (secondReader ? QStringLiteral(" ORDER BY AITDT_COD_ITEM") : QString()),
                 {company_, unit_}, item);
        readEach(QStringLiteral("SELECT AITCD_COD_ITEM, AITCD_UNID_MEDIDA FROM ENGAITCD"), {},
                 [&](const platform::RowView& r) {
                     if (StructureComponent* c = components.find(r.utf8(0)))
                         c->stockUnit = units.of(r, 1);
                 });
    } else {
        readEach(QStringLiteral("SELECT AITDT_COD_ITEM, AITDT_PROCEDENCIA, AITCD_UNID_MEDIDA "
                                " FROM ENGAITDT, ENGAITCD "
                                " WHERE AITDT_EMPRESA = ? AND AITDT_UNIDADE = ? "
                                "  AND AITCD_COD_ITEM = AITDT_COD_ITEM"),
                 {company_, unit_},
                 [&](const platform::RowView& r) { item(r)->stockUnit = units.of(r, 2); });
    }
    // Given a further connection, the products from the middle fabricated item on are
    // read there, on a thread of its own, while the others are read here: the server
    // reads both halves at once.
    const QString split = secondReader && plainRows(main_) && fabricated.size() > 1
                              ? fabricated[fabricated.size() / 2]
                              : QString();
    fabricated = {};
    std::optional<StructurePart> second;
    ReadState secondState;
    std::future<void> secondRead;
    std::atomic<bool> stop = false;
    struct Stopped {};
    if (!split.isEmpty()) {
        secondState.reader = secondReader;
        secondState.bulk = &structuresBulk_;
        second.emplace(*this, 1, components, secondState, units);
        QVariantList params;
        QString sql = structuresSql(sources, params, split, 1);
        secondRead = std::async(std::launch::async, [&, sql = std::move(sql), params] {
            ++secondState.statements;
            secondReader->copyEachRow(
                sql, params,
                [&](const platform::RowView& r) {
                    if (stop.load(std::memory_order_relaxed)) throw Stopped{};
                    second->row(r);
                },
                [&](const platform::RowView& r) { components.prefetch(r.utf8(2)); });
            second->finish();
        });
    }
    StructurePart first(*this, 0, components, main_, std::move(units));
    try {
        struct Finish {
            StructurePart& part;
            ~Finish() { part.finish(); }
        } finish{first};
        const auto each = [&](const platform::RowView& r) { first.row(r); };
        // The components are met in no order: each one's place in the table is asked
        // for a few rows before its row comes.
        const auto ahead = [&](const platform::RowView& r) { components.prefetch(r.utf8(2)); };
        if (plainRows(main_)) {
            if (ReadAhead* read = std::exchange(structuresAhead_, nullptr)) {
                ++main_.statements;
                read->readEach(each, ahead);
            } else {
                QVariantList params;
                const QString sql = structuresSql(sources, params, split, 0);
                readEach(sql, params, each, main_, ahead);
            }
        } else if (sources.budgetStructure) {
            readGrouped(QStringLiteral(
                            "SELECT Produto, RevProd, CAST(json_agg(json_build_array(Componente, "
                            "RevComp, Quantidade, UnidProjeto) ORDER BY Sequencia) AS TEXT) "
                            " FROM EstruturaOrc WHERE CodigoEmp = ? AND CodigoUnidade = ? "
                            " GROUP BY Produto, RevProd ORDER BY Produto, RevProd"),
                        {company_, unit_}, 2, each);
        } else {
            readGrouped(
                QStringLiteral("SELECT AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, "
                               "CAST(json_agg(json_build_array(AESTE_COD_COMP, AESTE_REV_COMP, "
                               "AESTE_QNT_UTIL, AESTE_UM_PROJETO) ORDER BY AESTE_SEQUENCIA) AS "
                               "TEXT) FROM ENGAESTE "
                               " GROUP BY AESTE_COD_PRODUTO, AESTE_REV_PRODUTO "
                               " ORDER BY AESTE_COD_PRODUTO, AESTE_REV_PRODUTO"),
                {}, 2, each);
        }
    } catch (...) {
        // The second half is of no use any more: its thread stops at its next row.
        stop = true;
        if (secondRead.valid()) secondRead.wait();
        throw;
    }
    if (secondRead.valid()) {
        secondRead.get();
        statements_ += secondState.statements;
        first.take(*second);
    }
    otherStructured_ = std::move(first.otherStructured);
    if (first.conversions.empty() && (!second || second->conversions.empty())) return;
    if (unitFactors_.load(db_)) ++statements_;
    for (const StructurePart* part : {&first, second ? &*second : nullptr}) {
        if (!part) continue;
        for (const StructurePart::Conversion& c : part->conversions) {
            NumberedLine& l = linesOf(structures_[c.product], c.revision, &bulk_)[c.line];
            l.quantity *= unitFactors_.projectToStock(part->units.texts[c.projectUnit],
                                                      part->units.texts[c.stockUnit]);
        }
    }
}

QString MemoryInputs::structuresSql(const Sources& sources, QVariantList& params,
                                    const QString& split, int part) const {
    const QString product =
        sources.budgetStructure ? QStringLiteral("Produto") : QStringLiteral("AESTE_COD_PRODUTO");
    QString range;
    if (!split.isEmpty())
        range = u' ' + product + (part == 0 ? QStringLiteral(" < ? ") : QStringLiteral(" >= ? "));
    if (!sources.budgetStructure) {
        if (!range.isEmpty()) params = {split};
        return QStringLiteral(
                   "SELECT AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_COD_COMP, AESTE_REV_COMP, "
                   "AESTE_QNT_UTIL, AESTE_UM_PROJETO FROM ENGAESTE ") +
               (range.isEmpty() ? QString() : QStringLiteral(" WHERE") + range) +
               QStringLiteral(" ORDER BY AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_SEQUENCIA");
    }
    params = {company_, unit_};
    if (!range.isEmpty()) params << split;
    return QStringLiteral(
               "SELECT Produto, RevProd, Componente, RevComp, Quantidade, UnidProjeto "
               " FROM EstruturaOrc WHERE CodigoEmp = ? AND CodigoUnidade = ? ") +
           (range.isEmpty() ? QString() : QStringLiteral(" AND") + range) +
           QStringLiteral(" ORDER BY Produto, RevProd, Sequencia");
}

// The structures of the products and of every item below them (the explosion asks
// for the lines of every row), a level at a time: each statement reads the lines of
// the items met on the level before. The components are numbered as
// loadStructures numbers them.
void MemoryInputs::loadClosure(const Sources& sources) {
    loadProcedences();
    reached_.clear();
    closureItems_.clear();
    // The item revisions whose lines the next statement reads.
    QSet<QString> level;
    for (const Product& p : *roots_) {
        level.insert(p.item + u'\x1f' + p.revision);
        closureItems_.insert(p.item);
    }
    struct Component {
        int code, procedence;
        int stockUnit;  // by unit number
        int revision = -1, key = -1;
    };
    CodeTable<Component> components;
    ShortTexts shortTexts;
    auto shortText = [&](const platform::RowView& r, int column) {
        return shortTexts.find(r.utf8(column), [&] { return textNumber(r.text(column)); });
    };
    // The units of measure by number, and the lines typed in a unit other than their
    // component's, converted once every level is read, as loadStructures does.
    UnitNumbers units;
    struct Conversion {
        QString product, revision;
        size_t line;
        int projectUnit, stockUnit;
    };
    std::vector<Conversion> conversions;
    QHash<quint64, int> otherKeys;
    int keys = 0;
    auto keyOf = [&](Component& c, int revision) {
        if (c.revision == revision) return c.key;
        if (c.key < 0) {
            c.revision = revision;
            return c.key = keys++;
        }
        auto pairOf = [&](int rev) { return (quint64(quint32(c.code)) << 32) | quint32(rev); };
        otherKeys.insert(pairOf(c.revision), c.key);
        const auto known = otherKeys.constFind(pairOf(revision));
        c.key =
            known != otherKeys.constEnd() ? *known : *otherKeys.insert(pairOf(revision), keys++);
        c.revision = revision;
        return c.key;
    };
    QSet<QString> next;
    std::pmr::vector<NumberedLine>* lines = nullptr;
    QString product, productRevision;
    bool wanted = false;
    // A row: product, revision, component, its revision, quantity, its origin, the
    // line's project unit, the component's stock unit.
    auto each = [&](const platform::RowView& r) {
        const QString p = r.text(0), pr = r.text(1);
        if (!lines || p != product || pr != productRevision) {
            product = intern(p);
            productRevision = intern(pr);
            // Another revision of an item on the level is no part of it.
            wanted = level.contains(product + u'\x1f' + productRevision);
            lines = wanted ? &linesOf(structures_[product], productRevision, &bulk_) : nullptr;
            if (!lines) return;
        }
        if (!wanted) return;
        const QString code = r.text(2);
        Component* component = components.find(code);
        if (!component) {
            const int number = static_cast<int>(texts_.size());
            texts_.push_back(code);
            const int procedence = shortText(r, 5), stockUnit = units.of(r, 7);
            components.insert(code, {number, procedence, stockUnit});
            component = components.find(code);
            closureItems_.insert(code);
        }
        const QString componentRevision = r.text(3);
        const int revision = shortText(r, 3);
        if (!r.isNull(6)) {
            const int projectUnit = units.of(r, 6);
            if (projectUnit != component->stockUnit && !r.isNull(4))
                conversions.push_back(
                    {product, productRevision, lines->size(), projectUnit, component->stockUnit});
        }
        // A quantity not stored is kept as -0.0: it costs as 0 and can still be told.
        lines->push_back({component->code, revision, component->procedence,
                          keyOf(*component, revision), r.isNull(4) ? -0.0 : r.number(4)});
        const QString head = code + u'\x1f' + componentRevision;
        if (!reached_.contains(head) && !level.contains(head)) next.insert(head);
    };
    const bool sqlite = db_.isSqlite();
    const QString itemsIn =
        sqlite ? QStringLiteral(" IN (SELECT value FROM json_each(?)) ")
               : QStringLiteral(" IN (SELECT jsonb_array_elements_text(CAST(? AS jsonb))) ");
    // The lines of the items named, with their components' item data.
    const QString from = sources.budgetStructure
                             ? QStringLiteral(
                                   " FROM EstruturaOrc e, ENGAITDT d, ENGAITCD c "
                                   " WHERE e.CodigoEmp = ? AND e.CodigoUnidade = ? "
                                   "  AND e.Produto") +
                                   itemsIn +
                                   QStringLiteral(
                                       "  AND d.AITDT_EMPRESA = e.CodigoEmp "
                                       "  AND d.AITDT_UNIDADE = e.CodigoUnidade "
                                       "  AND d.AITDT_COD_ITEM = e.Componente "
                                       "  AND c.AITCD_COD_ITEM = e.Componente ")
                             : QStringLiteral(
                                   " FROM ENGAESTE e, ENGAITDT d, ENGAITCD c "
                                   " WHERE d.AITDT_EMPRESA = ? AND d.AITDT_UNIDADE = ? "
                                   "  AND e.AESTE_COD_PRODUTO") +
                                   itemsIn +
                                   QStringLiteral(
                                       "  AND d.AITDT_COD_ITEM = e.AESTE_COD_COMP "
                                       "  AND c.AITCD_COD_ITEM = e.AESTE_COD_COMP ");
    // Product, revision, component, its revision, quantity, sequence, project unit.
    const QStringList c =
        sources.budgetStructure
            ? QStringList{"e.Produto",    "e.RevProd",   "e.Componente", "e.RevComp",
                          "e.Quantidade", "e.Sequencia", "e.UnidProjeto"}
            : QStringList{"e.AESTE_COD_PRODUTO", "e.AESTE_REV_PRODUTO", "e.AESTE_COD_COMP",
                          "e.AESTE_REV_COMP",    "e.AESTE_QNT_UTIL",    "e.AESTE_SEQUENCIA",
                          "e.AESTE_UM_PROJETO"};
    const bool plain = plainRows(main_);
    const QString sql =
        plain ? QStringLiteral(
                    "SELECT %1, %2, %3, %4, %5, d.AITDT_PROCEDENCIA, %6, "
                    "c.AITCD_UNID_MEDIDA ")
                        .arg(c[0], c[1], c[2], c[3], c[4], c[6]) +
                    from + QStringLiteral(" ORDER BY %1, %2, %3").arg(c[0], c[1], c[5])
              : QStringLiteral(
                    "SELECT %1, %2, CAST(json_agg(json_build_array(%3, %4, %5, "
                    "d.AITDT_PROCEDENCIA, %7, c.AITCD_UNID_MEDIDA) ORDER BY %6) AS "
                    "TEXT) ")
                        .arg(c[0], c[1], c[2], c[3], c[4], c[5], c[6]) +
                    from + QStringLiteral(" GROUP BY %1, %2 ORDER BY %1, %2").arg(c[0], c[1]);
    while (!level.isEmpty()) {
        QSet<QString> codes;
        for (const QString& head : level) codes.insert(head.section(u'\x1f', 0, 0));
        QJsonArray names;
        for (const QString& code : codes) names.append(code);
        const QVariantList params{
            company_, unit_,
            QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact))};
        lines = nullptr;
        next.clear();
        if (plain)
            readEach(sql, params, each);
        else
            readGrouped(sql, params, 2, each);
        reached_.unite(level);
        level = std::move(next);
        next = QSet<QString>();
    }
    if (!conversions.empty()) {
        if (unitFactors_.load(db_)) ++statements_;
        for (const Conversion& v : conversions) {
            NumberedLine& l = linesOf(structures_[v.product], v.revision, &bulk_)[v.line];
            l.quantity *=
                unitFactors_.projectToStock(units.texts[v.projectUnit], units.texts[v.stockUnit]);
        }
    }
    QJsonArray items;
    for (const QString& item : closureItems_) items.append(item);
    closureJson_ = QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
}

std::vector<StructureLine> MemoryInputs::structureLines(const QString& item,
                                                        const QString& revision,
                                                        const Sources& sources) {
    loadStructures(sources);
    if (roots_ && !reached_.contains(item + u'\x1f' + revision))
        return statementInputs_.structureLines(item, revision, sources);
    std::vector<StructureLine> out;
    const std::pmr::vector<NumberedLine>* lines = numberedLines(item, revision, sources);
    if (!lines) return out;
    out.reserve(lines->size());
    for (const NumberedLine& l : *lines)
        out.push_back({item, revision, texts_[l.component], texts_[l.componentRevision], l.quantity,
                       texts_[l.procedence], l.componentKey, IsNullQuantity(l.quantity)});
    return out;
}

const std::pmr::vector<MemoryInputs::NumberedLine>* MemoryInputs::numberedLines(
    const QString& item, const QString& revision, const Sources& sources) {
    loadStructures(sources);
    // Outside the closure there are no numbers: the caller works the item out
    // through structureLines.
    if (roots_ && !reached_.contains(item + u'\x1f' + revision))
        throw platform::ConversionError(QStringLiteral("Estrutura fora dos produtos lidos: ") +
                                        item.trimmed());
    return find(structures_, item, revision);
}

void MemoryInputs::loadSheets(const Sources& sources, ReadState& state) {
    if (sheetsFromBudget_ == sources.budgetSheet) return;
    if (roots_ && !structuresFromBudget_) return;  // the closure is not known yet
    sheetsFromBudget_ = sources.budgetSheet;
    sheets_.clear();
    const UndoOnFailure undo([this] {
        sheetsFromBudget_.reset();
        sheets_.clear();
    });
    QVariantList params{company_, unit_}, engineeringParams;
    Gathered<SheetLine> lines;
    QByteArray itemBytes, revisionBytes;  // as read
    auto each = [&](const platform::RowView& r) {
        if (!lines.started() || r.utf8(0) != QByteArrayView(itemBytes) ||
            r.utf8(1) != QByteArrayView(revisionBytes)) {
            lines.finish();
            itemBytes = r.utf8(0).toByteArray();
            revisionBytes = r.utf8(1).toByteArray();
            lines.start(
                linesOf(sheets_[QByteArrayView(itemBytes)], recent(r, 1, state), state.bulk));
        }
        lines.push_back({recent(r, 2, state), optionalNumber(r, 3), optionalNumber(r, 4),
                         optionalNumber(r, 5)});
    };
    // The last item's lines go in place however the read ends (a failed read undoes
    // everything).
    struct Finish {
        Gathered<SheetLine>& lines;
        ~Finish() { lines.finish(); }
    } finish{lines};
    if (plainRows(state)) {
        if (sources.budgetSheet)
            readEach(QStringLiteral("SELECT CodigoItem, RevItem, Subcentro, LoteProducao, "
                                    "Execucao, Preparacao FROM FolhaOperOrc "
                                    " WHERE CodigoEmp = ? AND CodigoUnidade = ? ") +
                         inClosure(QStringLiteral("CodigoItem"), params) +
                         QStringLiteral(" ORDER BY CodigoItem, RevItem, Subcentro, Operacao"),
                     params, each, state);
        else
            // The sheet revision each item revision uses, as its reference names it.
            readEach(QStringLiteral("SELECT AFOSC_COD_ITEM, AFOSC_REV_ITEM, AFOSC_SUBCENTRO, "
                                    "AFOSC_LT_PRODUCAO, AFOSC_EXECUCAO, AFOSC_PREPARACAO "
                                    " FROM ENGAFOSC, ENGAIREF "
                                    " WHERE AIREF_COD_ITEM = AFOSC_COD_ITEM "
                                    "  AND AIREF_REV_ITEM = AFOSC_REV_ITEM "
                                    "  AND AIREF_REV_FO = AFOSC_REV_FO ") +
                         inClosure(QStringLiteral("AFOSC_COD_ITEM"), engineeringParams) +
                         QStringLiteral(" ORDER BY AFOSC_COD_ITEM, AFOSC_REV_ITEM, "
                                        "AFOSC_SUBCENTRO, AFOSC_OPERACAO"),
                     engineeringParams, each, state);
        return;
    }
    if (sources.budgetSheet)
        readGrouped(
            QStringLiteral("SELECT CodigoItem, RevItem, CAST(json_agg(json_build_array("
                           "Subcentro, LoteProducao, Execucao, Preparacao) "
                           "ORDER BY Subcentro, Operacao) AS TEXT) FROM FolhaOperOrc "
                           " WHERE CodigoEmp = ? AND CodigoUnidade = ? ") +
                inClosure(QStringLiteral("CodigoItem"), params) +
                QStringLiteral(" GROUP BY CodigoItem, RevItem ORDER BY CodigoItem, RevItem"),
            params, 2, each);
    else
        readGrouped(QStringLiteral("SELECT AFOSC_COD_ITEM, AFOSC_REV_ITEM, CAST(json_agg("
                                   "json_build_array(AFOSC_SUBCENTRO, AFOSC_LT_PRODUCAO, "
                                   "AFOSC_EXECUCAO, AFOSC_PREPARACAO) ORDER BY AFOSC_SUBCENTRO, "
                                   "AFOSC_OPERACAO) AS TEXT) FROM ENGAFOSC, ENGAIREF "
                                   " WHERE AIREF_COD_ITEM = AFOSC_COD_ITEM "
                                   "  AND AIREF_REV_ITEM = AFOSC_REV_ITEM "
                                   "  AND AIREF_REV_FO = AFOSC_REV_FO ") +
                        inClosure(QStringLiteral("AFOSC_COD_ITEM"), engineeringParams) +
                        QStringLiteral(" GROUP BY AFOSC_COD_ITEM, AFOSC_REV_ITEM "
                                       " ORDER BY AFOSC_COD_ITEM, AFOSC_REV_ITEM"),
                    engineeringParams, 2, each);
}

bool MemoryInputs::heldSheetLines(const QString& item, const QString& revision,
                                  const Sources& sources, const SheetLine*& first,
                                  size_t& count) const {
    if (sheetsFromBudget_ != sources.budgetSheet || !held(item)) return false;
    const std::pmr::vector<SheetLine>* lines = find(sheets_, item, revision);
    first = lines ? lines->data() : nullptr;
    count = lines ? lines->size() : 0;
    return true;
}

std::vector<SheetLine> MemoryInputs::sheetLines(const QString& item, const QString& revision,
                                                const Sources& sources) {
    loadSheets(sources);
    const SheetLine* first = nullptr;
    size_t count = 0;
    if (!heldSheetLines(item, revision, sources, first, count))
        return statementInputs_.sheetLines(item, revision, sources);
    return std::vector<SheetLine>(first, first + count);
}

void MemoryInputs::loadRates() {
    if (ratesLoaded_) return;
    ratesLoaded_ = true;
    const UndoOnFailure undo([this] {
        ratesLoaded_ = false;
        rates_.clear();
    });
    const platform::RowSet rows =
        read(QStringLiteral("SELECT ATAXA_SUBCENTRO, ATAXA_COMPONENTE, ATAXA_DATA_INICIO, "
                            "ATAXA_DATA_FINAL, ATAXA_VALOR_01, ATAXA_VALOR_02, ATAXA_VALOR_03 "
                            " FROM ORCATAXA WHERE ATAXA_EMPRESA = ? AND ATAXA_UNIDADE = ? "
                            " ORDER BY ATAXA_SUBCENTRO, ATAXA_COMPONENTE"),
             {company_, unit_});
    for (const QVariantList& r : rows.rows())
        rates_[r[0].toString()].push_back(
            {intern(r[1].toString()),
             r[2].toString(),
             r[3].toString(),
             {number(r[4]), number(r[5]), number(r[6])},
             (r[4].isNull() ? 1 : 0) | (r[5].isNull() ? 2 : 0) | (r[6].isNull() ? 4 : 0)});
}

std::vector<RateRow> MemoryInputs::rates(const QString& subcentre, const QString& cutOff) {
    loadRates();
    std::vector<RateRow> out;
    const auto it = rates_.constFind(subcentre);
    if (it == rates_.constEnd()) return out;
    for (const RateEntry& e : *it)
        if (e.from <= cutOff && e.to >= cutOff)
            out.push_back({e.component, e.values, e.from, e.nulls});
    return out;
}

void MemoryInputs::loadBudgets(const QString& type, ReadState& state) {
    if (budgets_.contains(type)) return;
    auto& byItem = budgets_[type];
    const UndoOnFailure undo([this, type] {
        budgets_.remove(type);
        lastBudgets_ = nullptr;
        lastBudgetType_.clear();
    });
    if (roots_ && !structuresFromBudget_) return;  // the closure is not known yet
    QVariantList params{type, company_, unit_};
    const QString closure = inClosure(QStringLiteral("AITDT_COD_ITEM"), params);
    // The purchased items of the company and unit: their budgets are not stored
    // by a run, so what is read now stays true for the whole run.
    const QString purchased =
        QStringLiteral(
            "SELECT AITDT_COD_ITEM FROM ENGAITDT WHERE AITDT_EMPRESA = ? AND AITDT_UNIDADE = ? "
            " AND NOT EXISTS (SELECT 1 FROM GRLAPROC WHERE APROC_CODIGO = AITDT_PROCEDENCIA "
            " AND APROC_TIPO IN ('F','X'))") +
        closure;
    readEach(
        purchased, params.mid(1),
        [&](const platform::RowView& r) { byItem[r.utf8(0)].purchased = true; }, state);
    // The rows come by item: the item's entry is looked up when it changes.
    ByRevision<BudgetRow>* revisions = nullptr;
    QByteArray item;
    bool first = true;
    // The rows of one item revision, kept together once it ends.
    Gathered<BudgetRow> rows;
    QByteArray revision;
    struct Finish {
        Gathered<BudgetRow>& rows;
        ~Finish() { rows.finish(); }
    } finish{rows};
    // Read whole, the type's rows of items that are not purchased are left out here:
    // the server reads the type's rows in the order of their key either way, and
    // leaving them out costs it more than sending them.
    const bool whole = plainRows(state) && closure.isEmpty();
    auto each = [&](const platform::RowView& r) {
        if (first || r.utf8(0) != QByteArrayView(item)) {
            first = false;
            rows.finish();
            item = r.utf8(0).toByteArray();
            if (!whole) {
                revisions = &byItem[QByteArrayView(item)].revisions;
            } else {
                ItemBudgets* budgets = byItem.find(QByteArrayView(item));
                revisions = budgets && budgets->purchased ? &budgets->revisions : nullptr;
            }
        }
        if (!revisions) return;
        if (!rows.started() || r.utf8(1) != QByteArrayView(revision)) {
            rows.finish();
            revision = r.utf8(1).toByteArray();
            rows.start(linesOf(*revisions, recent(r, 1, state), state.bulk));
        }
        rows.push_back({recent(r, 2, state),
                        recent(r, 3, state),
                        optionalNumber(r, 4),
                        {r.number(5), r.number(6), r.number(7)}});
    };
    if (whole)
        // The type's rows in the order of the table's key: no look-up per row.
        readEach(QStringLiteral("SELECT AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
                                "AORCA_COMPONENTE, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, "
                                "AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 FROM ORCAORCA "
                                " WHERE AORCA_TIPO = ? ORDER BY AORCA_COD_ITEM, AORCA_REV_ITEM, "
                                "AORCA_DATA, AORCA_COMPONENTE"),
                 {type}, each, state);
    else if (plainRows(state))
        readEach(QStringLiteral("SELECT AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
                                "AORCA_COMPONENTE, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, "
                                "AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 FROM ORCAORCA "
                                " WHERE AORCA_TIPO = ? AND AORCA_COD_ITEM IN (") +
                     purchased +
                     QStringLiteral(") ORDER BY AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
                                    "AORCA_COMPONENTE"),
                 params, each, state);
    else
        readGrouped(QStringLiteral("SELECT AORCA_COD_ITEM, CAST(json_agg(json_build_array("
                                   "AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
                                   "AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
                                   "AORCA_VALOR_UNI_03) ORDER BY AORCA_REV_ITEM, AORCA_DATA, "
                                   "AORCA_COMPONENTE) AS TEXT) FROM ORCAORCA "
                                   " WHERE AORCA_TIPO = ? AND AORCA_COD_ITEM IN (") +
                        purchased +
                        QStringLiteral(") GROUP BY AORCA_COD_ITEM ORDER BY AORCA_COD_ITEM"),
                    params, 1, each);
}

// The rows of the revision's latest date at or before the cut-off that have a
// quantity, with it. Nothing is copied: the threads that ask at once share the texts.
template <typename Each>
void MemoryInputs::eachLatestBudget(const ItemBudgets& budgets, const QString& revision,
                                    const QString& cutOff, Each&& each) {
    const std::pmr::vector<BudgetRow>* rows = nullptr;
    for (const auto& [rev, lines] : budgets.revisions)
        if (rev == revision) rows = &lines;
    if (!rows) return;
    static const QString none;
    const QString* date = &none;
    for (const BudgetRow& b : *rows)
        if (b.date <= cutOff && b.date > *date) date = &b.date;
    if (date->isEmpty()) return;
    for (const BudgetRow& b : *rows) {
        if (b.date != *date || !b.quantity || *b.quantity == 0.0) continue;
        each(b, *b.quantity);
    }
}

std::vector<StandardCostRow> MemoryInputs::standardCost(const QString& type, const QString& item,
                                                        const QString& revision,
                                                        const QString& cutOff) {
    if (!lastBudgets_ || type != lastBudgetType_) {
        loadBudgets(type);
        lastBudgetType_ = type;
        lastBudgets_ = &budgets_[type];
    }
    const ItemBudgets* budgets = lastBudgets_->find(item);
    if (!budgets || !budgets->purchased)
        return statementInputs_.standardCost(type, item, revision, cutOff);
    std::vector<StandardCostRow> out;
    eachLatestBudget(*budgets, revision, cutOff, [&](const BudgetRow& b, double q) {
        out.push_back(
            {b.component, b.date, {b.values[0] / q, b.values[1] / q, b.values[2] / q}, q});
    });
    return out;
}

bool MemoryInputs::heldStandardCost(const QString& type, const QString& item,
                                    const QString& revision, const QString& cutOff,
                                    std::vector<HeldCost>& out) const {
    out.clear();
    const auto byItem = budgets_.constFind(type);
    if (byItem == budgets_.constEnd()) return false;
    const ItemBudgets* budgets = byItem->find(item);
    if (!budgets || !budgets->purchased) return false;
    eachLatestBudget(*budgets, revision, cutOff, [&](const BudgetRow& b, double q) {
        out.push_back({&b.component, {b.values[0] / q, b.values[1] / q, b.values[2] / q}, q});
    });
    return true;
}

// The stock records: every source keeps, per item, the records in key order and
// the rows that bound the key at a cut-off.
void MemoryInputs::loadIssues() {
    if (issues_.loaded) return;
    if (roots_ && !structuresFromBudget_) return;  // the closure is not known yet
    issues_.loaded = true;
    const UndoOnFailure undo([this] { issues_ = Source(); });
    const QStringList cols = valueColumns(QStringLiteral("ATRNS_VALOR_%1_0%2"));
    QVariantList params{company_, unit_};
    const QString closure = inClosure(QStringLiteral("ATRNS_COD_ITEM"), params);
    const platform::RowSet rows =
        read(QStringLiteral("SELECT ATRNS_COD_ITEM, ATRNS_DATA, ATRNS_HORA, ATRNS_QTD_ESTOQUE, ") +
                 cols.join(u',') +
                 QStringLiteral(" FROM ADMATRNS WHERE ATRNS_EMPRESA = ? AND ATRNS_UNIDADE = ? "
                                " AND ATRNS_QTD_ESTOQUE <> 0 AND ATRNS_SINAL = '-' ") +
                 nonZeroSum(cols) + closure +
                 QStringLiteral(" ORDER BY ATRNS_COD_ITEM, ATRNS_DATA, ATRNS_HORA"),
             params);
    for (const QVariantList& r : rows.rows()) {
        ItemStock& s = issues_.items[r[0].toString()];
        const QString date = r[1].toString();
        const QString key = date + r[2].toString();
        StockRecord rec;
        rec.date = date;
        rec.quantity = number(r[3]);
        for (int i = 0; i < ElementCount * CurrencyCount; ++i) rec.values[i] = number(r[4 + i]);
        s.records.push_back({key, std::move(rec)});
        s.limits.emplace_back(date, key);
    }
}

void MemoryInputs::loadReceipts(Source& source, const QString& table, const QString& prefix) {
    if (source.loaded) return;
    if (roots_ && !structuresFromBudget_) return;  // the closure is not known yet
    source.loaded = true;
    const UndoOnFailure undo([&source] { source = Source(); });
    const QStringList cols = valueColumns(QStringLiteral("ATRNS_VALOR_%1_0%2"));
    const QString p = prefix + u'_';
    QVariantList params{company_, unit_}, limitParams{company_, unit_};
    const QString closure = inClosure(QStringLiteral("ATRNS_COD_ITEM"), params);
    const QString limitClosure = inClosure(p + QStringLiteral("COD_ITEM"), limitParams);
    const platform::RowSet rows = read(
        QStringLiteral("SELECT ATRNS_COD_ITEM, ATRNS_DATA, ATRNS_HORA, ATRNS_QTD_ESTOQUE, ") +
            cols.join(u',') + QStringLiteral(" FROM ADMATRNS, ") + table +
            QStringLiteral(" WHERE ATRNS_EMPRESA = ? AND ATRNS_UNIDADE = ? "
                           " AND ATRNS_EMPRESA = %1EMPRESA AND ATRNS_UNIDADE = %1UNIDADE "
                           " AND ATRNS_COD_ITEM = %1COD_ITEM AND ATRNS_DOCUMENTO = %1DOCUMENTO "
                           " AND ATRNS_NUM_DOCUM = %1NUM_DOCUM "
                           " AND ATRNS_LOCALIZACAO = %1LOCALIZACAO AND %1QTD_ESTOQUE <> 0 "
                           " AND ATRNS_LOTE = %1LOTE AND ATRNS_DATA = %1DATA "
                           " AND ATRNS_HORA = %1HORA ")
                .arg(p) +
            nonZeroSum(cols) + closure +
            QStringLiteral(" ORDER BY ATRNS_COD_ITEM, ATRNS_DATA, ATRNS_HORA"),
        params);
    for (const QVariantList& r : rows.rows()) {
        StockRecord rec;
        rec.date = r[1].toString();
        rec.quantity = number(r[3]);
        for (int i = 0; i < ElementCount * CurrencyCount; ++i) rec.values[i] = number(r[4 + i]);
        source.items[r[0].toString()].records.push_back({rec.date + r[2].toString(), rec});
    }
    const platform::RowSet limits =
        read(QStringLiteral("SELECT %1COD_ITEM, %1DATA, %1HORA FROM %2 WHERE %1EMPRESA = ? "
                            " AND %1UNIDADE = ? AND %1QTD_ESTOQUE <> 0 ")
                     .arg(p, table) +
                 limitClosure + QStringLiteral(" ORDER BY %1COD_ITEM, %1DATA, %1HORA").arg(p),
             limitParams);
    for (const QVariantList& r : limits.rows()) {
        const QString date = r[1].toString();
        source.items[r[0].toString()].limits.emplace_back(date, date + r[2].toString());
    }
}

void MemoryInputs::loadReceivingDays() {
    if (receivingDays_.loaded) return;
    if (roots_ && !structuresFromBudget_) return;  // the closure is not known yet
    receivingDays_.loaded = true;
    const UndoOnFailure undo([this] { receivingDays_ = Source(); });
    QVariantList params{company_, unit_}, limitParams{company_, unit_};
    const QString closure = inClosure(QStringLiteral("ANRMI_COD_ITEM"), params);
    const QString limitClosure = inClosure(QStringLiteral("ANRMI_COD_ITEM"), limitParams);
    const QStringList cols = valueColumns(QStringLiteral("ABENE_VALOR_%1%2"));
    QString sums;
    for (const QString& c : cols) sums += QStringLiteral(", SUM(") + c + u')';
    const platform::RowSet rows = read(
        QStringLiteral("SELECT ANRMI_COD_ITEM, ANRMI_DATA_CONF, SUM(ANRMI_QTD_ACEITA)") + sums +
            QStringLiteral(" FROM CSTABENE, ADMANRMI WHERE ABENE_EMPRESA = ? AND ABENE_UNIDADE = ? "
                           " AND ABENE_EMPRESA = ANRMI_EMPRESA AND ABENE_UNIDADE = ANRMI_UNIDADE "
                           " AND ABENE_NUM_NRM = ANRMI_NUM_NRM "
                           " AND ABENE_LINHA_NRM = ANRMI_LINHA_NRM AND ANRMI_QTD_ACEITA <> 0 ") +
            nonZeroSum(cols) + closure +
            QStringLiteral(" GROUP BY ANRMI_COD_ITEM, ANRMI_DATA_CONF "
                           " ORDER BY ANRMI_COD_ITEM, ANRMI_DATA_CONF"),
        params);
    for (const QVariantList& r : rows.rows()) {
        StockRecord rec;
        rec.date = r[1].toString();
        rec.quantity = number(r[2]);
        for (int i = 0; i < ElementCount * CurrencyCount; ++i) rec.values[i] = number(r[3 + i]);
        receivingDays_.items[r[0].toString()].records.push_back({rec.date, rec});
    }
    const platform::RowSet limits =
        read(QStringLiteral("SELECT ANRMI_COD_ITEM, ANRMI_DATA_CONF FROM ADMANRMI "
                            " WHERE ANRMI_EMPRESA = ? AND ANRMI_UNIDADE = ? "
                            " AND ANRMI_QTD_ACEITA <> 0 AND ANRMI_DATA_CONF IS NOT NULL ") +
                 limitClosure + QStringLiteral(" ORDER BY ANRMI_COD_ITEM, ANRMI_DATA_CONF"),
             limitParams);
    for (const QVariantList& r : limits.rows())
        receivingDays_.items[r[0].toString()].limits.emplace_back(r[1].toString(), r[1].toString());
}

// The record with the greatest key not above the greatest bounding key whose
// date is not after the cut-off.
std::optional<StockRecord> MemoryInputs::latest(const Source& source, const QString& item,
                                                const QString& cutOff) const {
    const auto it = source.items.constFind(item);
    if (it == source.items.constEnd()) return std::nullopt;
    const ItemStock& s = *it;
    const auto limit = std::upper_bound(
        s.limits.begin(), s.limits.end(), cutOff,
        [](const QString& c, const std::pair<QString, QString>& l) { return c < l.first; });
    if (limit == s.limits.begin()) return std::nullopt;
    QString bound;
    for (auto l = s.limits.begin(); l != limit; ++l) bound = std::max(bound, l->second);
    const auto rec =
        std::upper_bound(s.records.begin(), s.records.end(), bound,
                         [](const QString& b, const KeyedRecord& r) { return b < r.key; });
    if (rec == s.records.begin()) return std::nullopt;
    return std::prev(rec)->record;
}

std::optional<StockRecord> MemoryInputs::latestIssue(const QString& item, const QString& cutOff) {
    loadIssues();
    if (!held(item) || !issues_.loaded) return statementInputs_.latestIssue(item, cutOff);
    return latest(issues_, item, cutOff);
}

std::optional<StockRecord> MemoryInputs::latestReceipt(const QString& item, const QString& cutOff) {
    loadReceipts(receipts_, QStringLiteral("ADMANRTR"), QStringLiteral("ANRTR"));
    if (!held(item) || !receipts_.loaded) return statementInputs_.latestReceipt(item, cutOff);
    return latest(receipts_, item, cutOff);
}

std::optional<StockRecord> MemoryInputs::latestReceivingDay(const QString& item,
                                                            const QString& cutOff) {
    loadReceivingDays();
    if (!held(item) || !receivingDays_.loaded)
        return statementInputs_.latestReceivingDay(item, cutOff);
    return latest(receivingDays_, item, cutOff);
}

std::optional<StockRecord> MemoryInputs::latestProductionReceipt(const QString& item,
                                                                 const QString& cutOff) {
    loadReceipts(productionReceipts_, QStringLiteral("CPRAOPTR"), QStringLiteral("AOPTR"));
    if (!held(item) || !productionReceipts_.loaded)
        return statementInputs_.latestProductionReceipt(item, cutOff);
    return latest(productionReceipts_, item, cutOff);
}

}  // namespace calculation
