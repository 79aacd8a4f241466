#include "calculation/memory_inputs.h"

#include <exception>
#include <future>

#include "calculation/json_rows.h"
#include "calculation/memory_inputs_p.h"
#include "calculation/read_ahead.h"
#include "common/services/item_families.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "platform/database_rows.h"
#include "platform/native_postgres.h"
#include "platform/system.h"

namespace calculation {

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
    loadStock(budgetType, main_);
}

bool MemoryInputs::preloadAtOnce(const QString& budgetType, const Sources& sources) {
    // Only a whole read: the closure's reads wait for its structures.
    if (roots_) return false;
    // The standard costs (type P) or the stock records (the other types) on a
    // connection of their own.
    const bool budgets = budgetType == QLatin1String("P");
    ReadState sheetsState, budgetsState;
    sheetsState.reader = db_.bulkReader(0);
    sheetsState.bulk = &sheetsBulk_;
    budgetsState.reader = db_.bulkReader(1);
    budgetsState.bulk = &budgetsBulk_;
    if (!sheetsState.reader || !budgetsState.reader) return false;
    // The stock sources after the first each on a further connection of their own
    // where the processors allow, else after it on its connection.
    const std::vector<StockRead> stock =
        budgets ? std::vector<StockRead>() : stockReads(budgetType);
    const bool aside = readersAside(platform::usableProcessors()) > 2;
    std::vector<ReadState> stockStates(stock.size());
    std::vector<int> stateOf(stock.size(), 0);
    for (size_t i = 1; i < stock.size(); ++i) {
        stockStates[i].reader =
            aside ? db_.bulkReader(CandidatesReader + static_cast<int>(i)) : nullptr;
        if (stockStates[i].reader) stateOf[i] = static_cast<int>(i);
    }
    // Each reading thread keeps to its own tables, memory and connection; a failure
    // is handed over once every thread has ended, the first one met.
    std::future<void> sheetsRead =
        std::async(std::launch::async, [&] { loadSheets(sources, sheetsState); });
    std::future<void> budgetsRead = std::async(std::launch::async, [&] {
        if (budgets) loadBudgets(budgetType, budgetsState);
        for (size_t i = 0; i < stock.size(); ++i)
            if (stateOf[i] == 0) stock[i](budgetsState);
    });
    std::vector<std::future<void>> stockRead;
    for (size_t i = 1; i < stock.size(); ++i)
        if (stateOf[i] != 0)
            stockRead.push_back(
                std::async(std::launch::async, [&, i] { stock[i](stockStates[i]); }));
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
    std::vector<std::future<void>*> reads{&sheetsRead, &budgetsRead};
    for (std::future<void>& read : stockRead) reads.push_back(&read);
    for (std::future<void>* read : reads) {
        if (!read->valid()) continue;
        try {
            read->get();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    statements_ += sheetsState.statements + budgetsState.statements;
    for (const ReadState& s : stockStates) statements_ += s.statements;
    if (failure) std::rethrow_exception(failure);
    return true;
}

void MemoryInputs::release() {
    structuresFromBudget_.reset();
    sheetsFromBudget_.reset();
    structures_ = {};
    otherStructured_ = {};
    unusableFactors_ = {};
    unregisteredFactors_ = {};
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
    const common::ItemFamilySql& family = common::ItemFamily(r.salesFamily);
    const platform::RowSet rows =
        read(QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2 WHERE %1 >= ? AND %1 <= ? ")
                     .arg(family.itemCode, family.itemTable) +
                 family.itemBounds,
             params);
    return rows.isEmpty() ? 0 : rows.value(0, 0).toLongLong();
}

QString MemoryInputs::inClosure(const QString& column, QVariantList& params) const {
    if (!roots_) return {};
    params << closureJson_;
    return QStringLiteral(" AND ") + column + common::SqlInJsonList(db_.isSqlite());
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
    for (const QVariantList& r : rows.rows())
        procedences_.insert(r[0].toString(), common::OriginKindOf(r[1].toString()));
}

OriginKind MemoryInputs::originKind(const QString& procedence) {
    for (const auto& [code, kind] : recentProcedences_)
        if (code == procedence) return kind;
    loadProcedences();
    const OriginKind kind = procedences_.value(procedence, OriginKind::Purchased);
    if (recentProcedences_.size() < 16) recentProcedences_.emplace_back(procedence, kind);
    return kind;
}

}  // namespace calculation
