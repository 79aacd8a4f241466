// The batch writer: the writes of many products held, last write per key winning; the
// keys the table may hold read ahead; the rows sent on a connection and thread of their own.
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

#include "calculation/budget_copy.h"
#include "calculation/budget_writes.h"
#include "calculation/planned_run.h"

namespace calculation {

void BatchBudgetWriter::storeProduct(const std::vector<BudgetWrite>& writes) {
    readStoredKeys(writes);
    // Keys read already are taken now: removals of keys the table cannot hold are
    // then left out at once.
    if (keysRead_.valid() &&
        keysRead_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        awaitKeys();
    const bool reading = keysRead_.valid();
    for (const BudgetWrite& w : writes) {
        const quint64 hash = keyHash(w.key);
        const auto it = index_.constFind(hash);
        // The removal of a key the table cannot hold is not held, unless it undoes
        // a held write (and is then not sent either), or the keys are still read.
        if (w.remove && !reading && !mayExist_.contains(hash) && it == index_.constEnd()) continue;
        if (it == index_.constEnd()) {
            index_.insert(hash, pending_.size());
            pending_.push_back(w);
            hashes_.push_back(hash);
            continue;
        }
        if (pending_[*it].key == w.key) {
            pending_[*it] = w;
            continue;
        }
        const auto other = collided_.constFind(w.key);
        if (other == collided_.constEnd()) {
            collided_.insert(w.key, pending_.size());
            pending_.push_back(w);
            hashes_.push_back(hash);
        } else {
            pending_[*other] = w;
        }
    }
    if (heldRows() >= flushRows_)
        flush();
    else if (pending_.size() >= SendRows)
        send();
}

void BatchBudgetWriter::discard() {
    dropKeys();
    undo();
    pending_.clear();
    hashes_.clear();
    index_.clear();
    collided_.clear();
}

namespace {

// On a server the rows of a flush go to it as one bound text each statement: a
// JSON array of rows, which the statement reads as a table. The statement text
// never changes, whatever the rows hold. PostgreSQL takes the text as jsonb,
// parsed once: a json value would be parsed again for every element taken.
constexpr int RowsPerStatement = 20000;

// The texts of a row as UTF-8, in buffers kept from row to row, bound with its
// numbers in the order of the statements' columns: the key, then for a stored row
// its date of update, quantity and values.
class RowTexts {
  public:
    void bind(const BudgetWrite& w, bool stored, platform::RowValues& row) {
        const BudgetKey& k = w.key;
        int c = 0;
        for (const QString* t : {&k.type, &k.item, &k.revision, &k.date, &k.component}) {
            row.text(c, utf8(c, *t));
            ++c;
        }
        if (!stored) return;
        row.text(c, utf8(c, w.lastUpdate));
        ++c;
        for (const double v : {w.quantity, w.values[0], w.values[1], w.values[2]})
            row.number(c++, v);
    }

  private:
    // Most texts are plain ASCII, a byte a character.
    QByteArrayView utf8(int column, const QString& text) {
        QByteArray& out = buffers_[static_cast<size_t>(column)];
        const qsizetype n = text.size();
        out.resize(n);
        char* to = out.data();
        const QChar* from = text.constData();
        for (qsizetype i = 0; i < n; ++i) {
            if (from[i].unicode() >= 0x80) {
                out = text.toUtf8();
                return out;
            }
            to[i] = static_cast<char>(from[i].unicode());
        }
        return out;
    }
    std::array<QByteArray, 6> buffers_;
};

// A text as a JSON string: quotes, backslashes and control characters escaped.
void appendJsonText(QString& out, const QString& text) {
    out += u'"';
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += c;
        } else if (c.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        } else {
            out += c;
        }
    }
    out += u'"';
}

// A number as JSON writes it: the shortest text that reads back as the same double.
void appendJsonNumber(QString& out, double v) {
    out += QString::number(v, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

namespace {

const QString& upsertClause() {
    static const QString text = QStringLiteral(
        " ON CONFLICT (AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, "
        "AORCA_DATA, AORCA_COMPONENTE) DO UPDATE SET "
        "AORCA_DT_ULT_ATUAL = excluded.AORCA_DT_ULT_ATUAL, "
        "AORCA_QTD_ORCADA = excluded.AORCA_QTD_ORCADA, "
        "AORCA_VALOR_UNI_01 = excluded.AORCA_VALOR_UNI_01, "
        "AORCA_VALOR_UNI_02 = excluded.AORCA_VALOR_UNI_02, "
        "AORCA_VALOR_UNI_03 = excluded.AORCA_VALOR_UNI_03");
    return text;
}

const QString& insertColumns() {
    static const QString text = QStringLiteral(
        "INSERT INTO ORCAORCA (AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, "
        "AORCA_DATA, AORCA_COMPONENTE, AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, "
        "AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03) ");
    return text;
}

const QString& rowRemovalText() {
    static const QString text = QStringLiteral(
        "DELETE FROM ORCAORCA WHERE AORCA_TIPO = ? AND AORCA_COD_ITEM = ? "
        "AND AORCA_REV_ITEM = ? AND AORCA_DATA = ? AND AORCA_COMPONENTE = ?");
    return text;
}

const QString& rowInsertionText() {
    static const QString text =
        insertColumns() + QStringLiteral("VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)") + upsertClause();
    return text;
}

}  // namespace

// Where the rows of the sendings go: a connection of the writer's own, with its
// own transaction.
class BatchBudgetWriter::Channel {
  public:
    virtual ~Channel() = default;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;  // never throws
    // Sends one sending; the rows it stored.
    virtual long send(const CopyRows& part) = 0;
    // Notes the sending's statements as sent (on the session's thread); how many.
    virtual long note(const CopyRows& part) = 0;
};

namespace {

// On SQLite a second connection to the file: one prepared statement stepped per
// row for the removals, one for the rest.
class SqliteChannel final : public BatchBudgetWriter::Channel {
  public:
    explicit SqliteChannel(std::unique_ptr<platform::SqliteWriteConnection> connection)
        : connection_(std::move(connection)) {}
    void begin() override { connection_->begin(); }
    void commit() override { connection_->commit(); }
    void rollback() override { connection_->rollback(); }
    long send(const CopyRows& part) override {
        auto run = [&](const std::vector<BudgetWrite>& rows, const QString& sql, bool storing) {
            auto at = rows.begin();
            return connection_->executeEachRow(sql, [&](platform::RowValues& row) {
                if (at == rows.end()) return false;
                texts_.bind(*at++, storing, row);
                return true;
            });
        };
        if (!part.removals.empty()) run(part.removals, rowRemovalText(), false);
        return part.stores.empty() ? 0 : run(part.stores, rowInsertionText(), true);
    }
    long note(const CopyRows& part) override {
        long statements = 0;
        if (!part.removals.empty()) {
            connection_->noteSent(rowRemovalText());
            ++statements;
        }
        if (!part.stores.empty()) {
            connection_->noteSent(rowInsertionText());
            ++statements;
        }
        return statements;
    }

  private:
    std::unique_ptr<platform::SqliteWriteConnection> connection_;
    RowTexts texts_;
};

// On PostgreSQL the server's own client library, on the session's second
// connection (which traces its statements itself).
class NativeChannel final : public BatchBudgetWriter::Channel {
  public:
    explicit NativeChannel(platform::NativeConnection& native) : native_(native) {}
    void begin() override {
        native_.begin();
        state_.tableMade = false;
    }
    void commit() override { native_.commit(); }
    void rollback() override { native_.rollback(); }
    long send(const CopyRows& part) override {
        return CopyBudgetWrites(native_, part, state_, statements_);
    }
    long note(const CopyRows& part) override {
        return (part.fresh.empty() ? 0 : 1) +
               (part.removals.empty() && part.stores.empty() ? 0 : 2);
    }

  private:
    platform::NativeConnection& native_;
    CopyState state_;
    long statements_ = 0;
};

}  // namespace

// The sendings queued, at most two waiting, stepped on a thread of their own: the
// engine waits only when the database falls behind. After a failure nothing more
// is stepped; the failure is thrown to the next sending or wait, and rollback()
// clears it.
class BatchBudgetWriter::Sender {
  public:
    explicit Sender(std::unique_ptr<Channel> channel) : channel_(std::move(channel)) {
        thread_ = std::thread([this] { work(); });
    }
    ~Sender() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    // Queues the part; returns the statements it takes.
    long push(CopyRows part) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return queue_.size() < 2 || failure_; });
        if (failure_) std::rethrow_exception(failure_);
        const long statements = channel_->note(part);
        queue_.push_back(std::move(part));
        changed_.notify_all();
        return statements;
    }
    // The connection is the thread's only while parts are queued or stepped.
    void begin() {
        std::unique_lock lock(mutex_);
        idle(lock);
        channel_->begin();
    }
    // Once every part queued is stepped, commits them; the rows they stored.
    long commit() {
        std::unique_lock lock(mutex_);
        idle(lock);
        if (failure_) std::rethrow_exception(failure_);
        channel_->commit();
        const long stored = stored_;
        stored_ = 0;
        return stored;
    }
    // Once every part queued is stepped or dropped, rolls them back.
    void rollback() {
        std::unique_lock lock(mutex_);
        idle(lock);
        failure_ = nullptr;
        stored_ = 0;
        channel_->rollback();
    }

  private:
    void idle(std::unique_lock<std::mutex>& lock) {
        changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
    }
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            CopyRows part = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            const bool failed = failure_ != nullptr;
            lock.unlock();
            long stored = 0;
            std::exception_ptr failure;
            if (!failed) {
                try {
                    stored = channel_->send(part);
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            part = CopyRows();
            lock.lock();
            busy_ = false;
            stored_ += stored;
            if (failure) failure_ = failure;
            changed_.notify_all();
        }
    }

    std::unique_ptr<Channel> channel_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<CopyRows> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    long stored_ = 0;
    std::exception_ptr failure_;
    std::thread thread_;
};

BatchBudgetWriter::BatchBudgetWriter(platform::Database& db, size_t flushRows)
    : db_(db), flushRows_(flushRows) {}

BatchBudgetWriter::~BatchBudgetWriter() {
    dropKeys();
    undo();
}

BatchBudgetWriter::Sender* BatchBudgetWriter::sender() {
    if (!senderTried_) {
        senderTried_ = true;
        if (PlannedRunThreads() > 1) {
            if (db_.isSqlite()) {
                if (auto connection = db_.sqliteWriteConnection())
                    sender_ = std::make_unique<Sender>(
                        std::make_unique<SqliteChannel>(std::move(connection)));
            } else if (platform::NativeConnection* native = db_.native()) {
                sender_ = std::make_unique<Sender>(std::make_unique<NativeChannel>(*native));
            }
        }
    }
    return sender_.get();
}

void BatchBudgetWriter::flush() {
    send();
    if (!open_) return;
    try {
        if (threaded_)
            storedInBatch_ += sender_->commit();
        else if (native_)
            native_->commit();
        else
            db_.commit();
    } catch (...) {
        undo();
        throw;
    }
    open_ = false;
    threaded_ = false;
    native_ = nullptr;
    sentRows_ = 0;
    rowsStored_ += storedInBatch_;
    storedInBatch_ = 0;
}

void BatchBudgetWriter::undo() {
    if (!open_) return;
    if (threaded_)
        sender_->rollback();
    else if (native_)
        native_->rollback();
    else
        db_.rollback();
    open_ = false;
    threaded_ = false;
    native_ = nullptr;
    sentRows_ = 0;
    storedInBatch_ = 0;
}

namespace {

bool sameBudget(const BudgetKey& x, const BudgetKey& y) {
    return x.item == y.item && x.date == y.date && x.revision == y.revision && x.type == y.type;
}

}  // namespace

// The writes come a budget's components one after the other: the runs of writes
// of one type, item, revision and date are put in order, then the writes of each
// budget (of its runs together) by component. Writes in order are taken as they are.
std::vector<size_t> BatchBudgetWriter::keyOrder(const std::deque<BudgetWrite>& writes) {
    std::vector<size_t> runs;  // where each run begins, and the end
    for (size_t i = 0; i < writes.size(); ++i)
        if (i == 0 || !sameBudget(writes[i - 1].key, writes[i].key)) runs.push_back(i);
    const size_t runCount = runs.size();
    runs.push_back(writes.size());
    std::vector<size_t> byBudget(runCount);  // the runs in order
    for (size_t r = 0; r < runCount; ++r) byBudget[r] = r;
    auto budgetBefore = [&](size_t a, size_t b) {
        const BudgetKey &x = writes[runs[a]].key, &y = writes[runs[b]].key;
        return std::tie(x.type, x.item, x.revision, x.date) <
               std::tie(y.type, y.item, y.revision, y.date);
    };
    if (!std::is_sorted(byBudget.begin(), byBudget.end(), budgetBefore))
        std::sort(byBudget.begin(), byBudget.end(), budgetBefore);
    auto componentBefore = [&](size_t a, size_t b) {
        return writes[a].key.component < writes[b].key.component;
    };
    std::vector<size_t> order;
    order.reserve(writes.size());
    for (size_t r = 0; r < runCount;) {
        const size_t from = order.size();
        const BudgetKey& budget = writes[runs[byBudget[r]]].key;
        for (; r < runCount && sameBudget(writes[runs[byBudget[r]]].key, budget); ++r)
            for (size_t i = runs[byBudget[r]]; i < runs[byBudget[r] + 1]; ++i) order.push_back(i);
        if (!std::is_sorted(order.begin() + static_cast<std::ptrdiff_t>(from), order.end(),
                            componentBefore))
            std::sort(order.begin() + static_cast<std::ptrdiff_t>(from), order.end(),
                      componentBefore);
    }
    return order;
}

void BatchBudgetWriter::send() {
    if (pending_.empty()) return;
    awaitKeys();
    const bool sqlite = db_.isSqlite();
    // In key order, the rows reach the table's index as it holds them: each of
    // its pages is visited once, however large the table.
    const std::vector<size_t> order = keyOrder(pending_);
    const size_t count = pending_.size();
    long stored = 0;
    try {
        if (!open_) {
            // On PostgreSQL, through its own client library where it can: the rows
            // copied, in one transaction of that connection (the session's has none
            // open then). Where the run has threads, on a thread of their own (on
            // SQLite with a connection of their own) while the engine goes on.
            native_ = sqlite ? nullptr : db_.native();
            threaded_ = (sqlite || native_) && sender();
            // The session's connection asks what its own transactions ask (the user's
            // right) before another connection writes for it.
            if (threaded_ || native_) db_.runTransactionCheck();
            if (threaded_) {
                native_ = nullptr;
                sender_->begin();
            } else if (native_) {
                if (!nativeChannel_) nativeChannel_ = std::make_unique<NativeChannel>(*native_);
                nativeChannel_->begin();
            } else {
                db_.begin();
            }
            open_ = true;
        }
        const bool copying = threaded_ || native_;
        if (copying) {
            // The held rows move into the sending (a failure needs them no more:
            // discard() follows). A row whose key the run has not met in the table
            // is kept apart on PostgreSQL, where it may be copied straight in.
            CopyRows part;
            // Each list sized once: a list grown row by row would hold its old copy
            // beside the new one as it doubles.
            size_t removals = 0, stores = 0, fresh = 0;
            for (const size_t i : order) {
                const bool known = mayExist_.contains(hashes_[i]);
                if (pending_[i].remove)
                    removals += known ? 1 : 0;
                else
                    ++(known || sqlite ? stores : fresh);
            }
            part.removals.reserve(removals);
            part.stores.reserve(stores);
            part.fresh.reserve(fresh);
            for (const size_t i : order) {
                const quint64 hash = hashes_[i];
                BudgetWrite& w = pending_[i];
                const bool known = mayExist_.contains(hash);
                if (w.remove) {
                    if (known) part.removals.push_back(std::move(w));
                    continue;
                }
                if (!known) mayExist_.insert(hash);
                (known || sqlite ? part.stores : part.fresh).push_back(std::move(w));
            }
            if (threaded_) {
                statements_ += sender_->push(std::move(part));
            } else {
                statements_ += nativeChannel_->note(part);
                stored = nativeChannel_->send(part);
            }
        } else {
            // The keys stored from now on may be in the table (a failure that undoes
            // them costs no more than a needless delete later).
            for (size_t i = 0; i < pending_.size(); ++i)
                if (!pending_[i].remove) mayExist_.insert(hashes_[i]);
            auto sent = [&](const BudgetWrite& w) {
                return !w.remove || mayExist_.contains(keyHash(w.key));
            };
            std::vector<const BudgetWrite*> rows;
            rows.reserve(order.size());
            for (const size_t i : order) rows.push_back(&pending_[i]);
            stored = sqlite ? stepRows(rows, sent) : sendJson(rows, sent);
        }
    } catch (...) {
        undo();
        throw;
    }
    sentRows_ += count;
    storedInBatch_ += stored;
    pending_.clear();
    hashes_.clear();
    index_.clear();
    collided_.clear();
}

// On a local file a prepared statement stepped row after row costs less than the
// rows' text and its parsing; each value bound as it is held.
long BatchBudgetWriter::stepRows(const std::vector<const BudgetWrite*>& order,
                                 const std::function<bool(const BudgetWrite&)>& sent) {
    const QString& rowRemoval = rowRemovalText();
    const QString& rowInsertion = rowInsertionText();
    long stored = 0;
    RowTexts texts;
    for (const bool removing : {true, false}) {
        if (std::none_of(order.begin(), order.end(),
                         [&](const BudgetWrite* w) { return w->remove == removing && sent(*w); }))
            continue;
        auto at = order.begin();
        const int affected =
            db_.executeEachRow(removing ? rowRemoval : rowInsertion, [&](platform::RowValues& row) {
                while (at != order.end() && ((*at)->remove != removing || !sent(**at))) ++at;
                if (at == order.end()) return false;
                texts.bind(**at++, !removing, row);
                return true;
            });
        ++statements_;
        if (!removing) stored += affected;
    }
    return stored;
}

// On a server through ODBC the rows go as JSON texts.
long BatchBudgetWriter::sendJson(const std::vector<const BudgetWrite*>& order,
                                 const std::function<bool(const BudgetWrite&)>& sent) {
    // Each row as a JSON array; element n read by the statement as column n.
    auto column = [&](int n, const char* pgType) {
        return QStringLiteral("CAST(e.j->>%1 AS %2)").arg(n).arg(QLatin1String(pgType));
    };
    const QString rowsFrom = QStringLiteral(" FROM jsonb_array_elements(CAST(? AS jsonb)) AS e(j)");
    const char* text = "VARCHAR";
    const char* number = "NUMERIC";
    QStringList key;
    for (int n = 0; n < 5; ++n) key << column(n, text);
    const QString removal = QStringLiteral(
                                "DELETE FROM ORCAORCA USING jsonb_array_elements(CAST(? AS jsonb)) "
                                "AS e(j) WHERE AORCA_TIPO = %1 AND AORCA_COD_ITEM = %2 "
                                "AND AORCA_REV_ITEM = %3 AND AORCA_DATA = %4 "
                                "AND AORCA_COMPONENTE = %5")
                                .arg(key[0], key[1], key[2], key[3], key[4]);
    QStringList values = key;
    values << column(5, text);
    for (int n = 6; n < 10; ++n) values << column(n, number);
    const QString insertion = insertColumns() + QStringLiteral("SELECT ") +
                              values.join(QStringLiteral(", ")) + rowsFrom +
                              QStringLiteral(" WHERE 1 = 1") + upsertClause();
    long stored = 0;
    for (const bool removing : {true, false}) {
        // One text for every statement, sized once: a text grown row by row would
        // be copied over and over as it doubles.
        QString rows;
        const auto rowsOfKind =
            std::count_if(order.begin(), order.end(),
                          [&](const BudgetWrite* w) { return w->remove == removing && sent(*w); });
        if (rowsOfKind == 0) continue;
        rows.reserve(std::min<qsizetype>(rowsOfKind, RowsPerStatement) * 160);
        int count = 0;
        auto send = [&] {
            if (count == 0) return;
            rows += u']';
            db_.execute(removing ? removal : insertion, {rows});
            ++statements_;
            if (!removing) stored += count;
            rows.resize(0);  // keeps its room
            count = 0;
        };
        for (const BudgetWrite* held : order) {
            const BudgetWrite& w = *held;
            if (w.remove != removing || !sent(w)) continue;
            const BudgetKey& k = w.key;
            rows += count ? QLatin1String(",[") : QLatin1String("[[");
            for (const QString* t : {&k.type, &k.item, &k.revision, &k.date, &k.component}) {
                if (t != &k.type) rows += u',';
                appendJsonText(rows, *t);
            }
            if (!removing) {
                rows += u',';
                appendJsonText(rows, w.lastUpdate);
                for (double v : {w.quantity, w.values[0], w.values[1], w.values[2]}) {
                    rows += u',';
                    appendJsonNumber(rows, v);
                }
            }
            rows += u']';
            if (++count == RowsPerStatement) send();
        }
        send();
    }
    return stored;
}

}  // namespace calculation
