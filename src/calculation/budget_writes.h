#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "calculation/cost_settings.h"
#include "platform/database.h"

namespace calculation {

// The key of a stored budget row.
struct BudgetKey {
    QString type, item, revision, date, component;
    bool operator==(const BudgetKey&) const = default;
};

inline size_t qHash(const BudgetKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.type, k.item, k.revision, k.date, k.component);
}

// One write of the storage: the row at the key deleted, or stored with these
// values (inserted or updated alike). Quantity and values are as stored: rounded
// to 3 and 5 decimals, negative values as zero.
struct BudgetWrite {
    BudgetKey key;
    bool remove = false;
    QString lastUpdate;  // YYYYMMDD
    double quantity = 0.0;
    Money values{};
};

// The writes of one product in the order they were made, last write per key
// winning, in the order of each key's first write.
std::vector<BudgetWrite> LastWritePerKey(const std::vector<BudgetWrite>& writes);

// The largest quantity and value the budget table holds.
inline constexpr double MaxStoredQuantity = 99999999.999;
inline constexpr double MaxStoredValue = 9999999999.99999;
// A quantity below 0.001 stores no budget row.
inline bool BelowStoredQuantity(double quantity) { return quantity * 1000.0 < 1.0; }

// Where the writes of a product go. All of a product's writes are stored, or none.
class BudgetWriter {
  public:
    virtual ~BudgetWriter() = default;
    // Throws platform::DbException (3158 for a row locked elsewhere) after
    // undoing whatever it wrote of this product.
    virtual void storeProduct(const std::vector<BudgetWrite>& writes) = 0;
    // Called once at the end of a run: whatever is still held is stored.
    virtual void finish() {}
    // How many rows the writer holds back before storing them together; 0 when
    // each product is stored by its own call.
    virtual size_t holdRows() const { return 0; }
    // The rows it holds back now, not yet stored.
    virtual size_t heldRows() const { return 0; }
    // Forgets what it holds back, after a failure undid it.
    virtual void discard() {}
    // Told at the start of a run that it may remove keys of this type, date (empty:
    // of any date) and these components: it may look up which of them the table
    // holds ahead.
    virtual void expectRemovals(const QString& type, const QString& date,
                                const std::array<QString, 8>& components) {
        (void)type, (void)date, (void)components;
    }
};

// One transaction per product; a delete and, for a stored row, an insert per key.
class StatementBudgetWriter : public BudgetWriter {
  public:
    explicit StatementBudgetWriter(platform::Database& db) : db_(db) {}
    void storeProduct(const std::vector<BudgetWrite>& writes) override;
    long statements() const { return statements_; }
    long rowsStored() const { return rowsStored_; }

  private:
    platform::Database& db_;
    long statements_ = 0;
    long rowsStored_ = 0;
};

// Stores the writes of many products together, in one transaction: last write
// per key winning, the removals in a few deletes, the rows in inserts that replace
// a stored row of the same key. The writes are sent as they come, a few thousand
// rows at a time, into the transaction it opens at the first; flush() commits
// them. A failure undoes every write since the last flush (discard() then forgets
// the rest; the engine stores those products again one by one).
// A removal is held and sent only for a key that may be in the table: one it
// held when the writer first met the key's type, date and component (read then,
// once), or one the writer stored since. The batch size counts every write of an
// item (8 components): 4,000,000 takes the benchmark's size-10 set in one
// transaction, each item written once, under every type (types E, U and M write its
// 200,000 purchased items besides its 100,000 products; a fresh run sends about a
// quarter of that, the removals of keys the table cannot hold left out); the writer
// itself holds no more than the rows of one sending.
class BatchBudgetWriter : public BudgetWriter {
  public:
    // Where the rows of the sendings go (batch_budget_writer.cpp).
    class Channel;
    explicit BatchBudgetWriter(platform::Database& db, size_t flushRows = 4000000);
    ~BatchBudgetWriter() override;
    BatchBudgetWriter(const BatchBudgetWriter&) = delete;
    BatchBudgetWriter& operator=(const BatchBudgetWriter&) = delete;
    void storeProduct(const std::vector<BudgetWrite>& writes) override;
    void finish() override { flush(); }
    size_t holdRows() const override { return flushRows_; }
    size_t heldRows() const override { return sentRows_ + pending_.size(); }
    void discard() override;
    // The keys are read on a thread of their own while the run goes on.
    void expectRemovals(const QString& type, const QString& date,
                        const std::array<QString, 8>& components) override;
    void flush();
    long statements() const { return statements_; }
    long rowsStored() const { return rowsStored_; }

  private:
    // The rows held before they are sent.
    static constexpr size_t SendRows = 16384;
    platform::Database& db_;
    size_t flushRows_;
    // Sends the held writes into the open transaction (opened here if none is).
    void send();
    // The places of the writes in their keys' order.
    static std::vector<size_t> keyOrder(const std::deque<BudgetWrite>& writes);
    // Rolls back the open transaction, if any.
    void undo();
    long stepRows(const std::vector<const BudgetWrite*>& order,
                  const std::function<bool(const BudgetWrite&)>& sent);
    long sendJson(const std::vector<const BudgetWrite*>& order,
                  const std::function<bool(const BudgetWrite&)>& sent);
    // The rows of each sending are sent on a thread of their own while the engine
    // goes on (where the run has threads, on SQLite where the file allows a second
    // connection, on PostgreSQL through its own client library).
    class Sender;
    Sender* sender();
    std::unique_ptr<Sender> sender_;
    bool senderTried_ = false;
    bool open_ = false;                             // a transaction holds sent rows
    bool threaded_ = false;                         // it is the sender's
    platform::NativeConnection* native_ = nullptr;  // the transaction's, on PostgreSQL
    std::unique_ptr<Channel> nativeChannel_;        // its sendings, without the thread
    size_t sentRows_ = 0;                           // the writes sent since the last commit
    long storedInBatch_ = 0;                        // the rows they stored
    // Reads which keys of the removals' types, dates and components the table
    // holds, where not read before; on the bulk reader of this number where it can.
    static constexpr int KeyReader = 0;
    // A 64-bit hash of a key (batch_stored_keys.cpp, with the reads of the keys).
    static quint64 keyHash(const QString& type, const QString& item, const QString& revision,
                           const QString& date, const QString& component);
    static quint64 keyHash(const BudgetKey& key);
    void readStoredKeys(const std::vector<BudgetWrite>& writes);
    // The keys read on a thread, added to mayExist_ once read (before a sending);
    // dropKeys() waits for them after a failure and forgets what was asked for.
    std::future<QSet<quint64>> keysRead_;
    void awaitKeys();
    void dropKeys();
    // In blocks, not one stretch: many held rows then take the room freed of the
    // run's inputs, and never need a new stretch twice their size to grow.
    std::deque<BudgetWrite> pending_;
    std::deque<quint64> hashes_;  // each held write's key hash, in the same places
    // The held writes by their key's 64-bit hash; the rare keys whose hash another
    // held key has already, by the key itself.
    QHash<quint64, size_t> index_;
    QHash<BudgetKey, size_t> collided_;
    // The keys that may be in the table, by a 64-bit hash of the key (two keys of
    // one hash cost a needless delete, never a missed one); and the types, dates
    // and components whose stored keys were read ("type\x1fdate\x1fcomponent",
    // or "type\x1f\x1fcomponent" for every date of the type).
    QSet<quint64> mayExist_;
    QSet<QString> read_;
    // Whether the keys of the key's type, date and component were read; the last
    // few found are looked at first (a run removes keys of a few of them).
    bool keysRead(const BudgetKey& key);
    static constexpr size_t LastReadKept = 16;
    std::vector<BudgetKey> lastRead_;
    // The types and components whose keys of every date were read (a run of a
    // stock-valued type removes keys of many dates).
    std::vector<std::pair<QString, QString>> everyDateRead_;
    long statements_ = 0;
    long rowsStored_ = 0;
};

}  // namespace calculation
