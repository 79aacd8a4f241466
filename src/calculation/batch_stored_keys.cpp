// The batch writer's look-up of the keys the table may hold: which keys of the
// removals' types, dates and components it holds, read once, on a thread of their own
// where the database allows, while the run goes on.
#include <QHash>
#include <future>

#include "calculation/budget_writes.h"
#include "platform/database.h"
#include "platform/native_postgres.h"

namespace calculation {

// A 64-bit hash of a key: two keys of one hash are rare, never taken for one.
quint64 BatchBudgetWriter::keyHash(const QString& type, const QString& item,
                                   const QString& revision, const QString& date,
                                   const QString& component) {
    return qHashMulti(size_t{0x9e3779b97f4a7c15u}, type, item, revision, date, component);
}

quint64 BatchBudgetWriter::keyHash(const BudgetKey& k) {
    return keyHash(k.type, k.item, k.revision, k.date, k.component);
}

namespace {

// A type's removals on more dates than this are looked up by reading the type whole.
constexpr int DatesReadOneByOne = 4;

}  // namespace

void BatchBudgetWriter::expectRemovals(const QString& type, const QString& date,
                                       const std::array<QString, 8>& components) {
    std::vector<BudgetWrite> removals;
    for (const QString& c : components) {
        if (c.isEmpty()) continue;
        BudgetWrite w;
        w.key = {type, {}, {}, date, c};
        w.remove = true;
        removals.push_back(std::move(w));
    }
    readStoredKeys(removals);
}

void BatchBudgetWriter::readStoredKeys(const std::vector<BudgetWrite>& writes) {
    // The components and dates of the removals not looked up yet, by type.
    struct Wanted {
        QSet<QString> dates, components;
    };
    QHash<QString, Wanted> wanted;
    const QChar sep(u'\x1f');
    for (const BudgetWrite& w : writes) {
        if (!w.remove || keysRead(w.key)) continue;
        const BudgetKey& k = w.key;
        Wanted& t = wanted[k.type];
        t.dates.insert(k.date);
        t.components.insert(k.component);
    }
    // The statements, each with the type its rows are of.
    struct Read {
        QString sql, type;
        QVariantList params;
    };
    std::vector<Read> reads;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const QString& type = it.key();
        const QStringList components(it->components.begin(), it->components.end());
        QString marks = QStringLiteral("?");
        for (qsizetype i = 1; i < components.size(); ++i) marks += QStringLiteral(", ?");
        QVariantList params{type};
        for (const QString& c : components) params << c;
        if (it->dates.size() > DatesReadOneByOne || it->dates.contains(QString())) {
            reads.push_back({QStringLiteral("SELECT AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
                                            "AORCA_COMPONENTE FROM ORCAORCA WHERE AORCA_TIPO = ? "
                                            " AND AORCA_COMPONENTE IN (") +
                                 marks + u')',
                             type, params});
            for (const QString& c : components) {
                read_.insert(type + sep + sep + c);
                everyDateRead_.emplace_back(type, c);
            }
            continue;
        }
        for (const QString& date : it->dates) {
            QVariantList dated = params;
            dated.insert(1, date);
            reads.push_back({QStringLiteral("SELECT AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
                                            "AORCA_COMPONENTE FROM ORCAORCA WHERE AORCA_TIPO = ? "
                                            " AND AORCA_DATA = ? AND AORCA_COMPONENTE IN (") +
                                 marks + u')',
                             type, dated});
            for (const QString& c : components) read_.insert(type + sep + date + sep + c);
        }
    }
    if (reads.empty()) return;
    statements_ += static_cast<long>(reads.size());
    // While no sending holds a transaction, the keys are read on a thread while the
    // engine goes on (the table is scanned for them), on a connection of their own
    // for bulk reads, or else on PostgreSQL's own: the removals are then held until
    // the sending, which waits for the keys.
    awaitKeys();
    platform::BulkReader* reader = open_ ? nullptr : db_.bulkReader(KeyReader);
    platform::NativeConnection* native = open_ || reader || db_.isSqlite() ? nullptr : db_.native();
    if (reader || native) {
        keysRead_ = std::async(std::launch::async, [reader, native, reads = std::move(reads)] {
            QSet<quint64> keys;
            for (const Read& r : reads) {
                if (reader) {
                    reader->readEachRow(r.sql, r.params, [&](const platform::RowView& v) {
                        keys.insert(keyHash(r.type, v.text(0), v.text(1), v.text(2), v.text(3)));
                    });
                    continue;
                }
                native->readEach(r.sql, r.params, nullptr, [&](const QVariantList& v) {
                    keys.insert(keyHash(r.type, v[0].toString(), v[1].toString(), v[2].toString(),
                                        v[3].toString()));
                });
            }
            return keys;
        });
        return;
    }
    for (const Read& r : reads)
        db_.readEach(r.sql, r.params, [&](const QVariantList& v) {
            mayExist_.insert(keyHash(r.type, v[0].toString(), v[1].toString(), v[2].toString(),
                                     v[3].toString()));
        });
}

bool BatchBudgetWriter::keysRead(const BudgetKey& k) {
    for (const BudgetKey& r : lastRead_)
        if (r.component == k.component && r.date == k.date && r.type == k.type) return true;
    for (const auto& [type, component] : everyDateRead_)
        if (component == k.component && type == k.type) return true;
    const QChar sep(u'\x1f');
    if (!read_.contains(k.type + sep + sep + k.component) &&
        !read_.contains(k.type + sep + k.date + sep + k.component))
        return false;
    if (lastRead_.size() == LastReadKept) lastRead_.erase(lastRead_.begin());
    lastRead_.push_back({k.type, {}, {}, k.date, k.component});
    return true;
}

// A read that failed is forgotten: its keys are read again when next needed.
void BatchBudgetWriter::awaitKeys() {
    if (!keysRead_.valid()) return;
    try {
        QSet<quint64> keys = keysRead_.get();
        if (mayExist_.size() < keys.size()) std::swap(mayExist_, keys);
        mayExist_.unite(keys);
    } catch (...) {
        read_.clear();
        lastRead_.clear();
        everyDateRead_.clear();
        throw;
    }
}

void BatchBudgetWriter::dropKeys() {
    try {
        awaitKeys();
    } catch (...) {
        // Not read: they are read again when next needed.
    }
}

}  // namespace calculation
