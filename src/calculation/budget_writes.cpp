#include "calculation/budget_writes.h"

#include <QHash>
#include <algorithm>
#include <tuple>

#include "calculation/bulk_insert.h"

namespace calculation {

namespace {

QString textKey(const BudgetKey& k) {
    return k.type + u'\x1f' + k.item + u'\x1f' + k.revision + u'\x1f' + k.date + u'\x1f' +
           k.component;
}

}  // namespace

std::vector<BudgetWrite> LastWritePerKey(const std::vector<BudgetWrite>& writes) {
    std::vector<BudgetWrite> out;
    QHash<QString, size_t> index;
    for (const BudgetWrite& w : writes) {
        const QString k = textKey(w.key);
        const auto it = index.constFind(k);
        if (it == index.constEnd()) {
            index.insert(k, out.size());
            out.push_back(w);
        } else {
            out[*it] = w;
        }
    }
    return out;
}

void StatementBudgetWriter::storeProduct(const std::vector<BudgetWrite>& writes) {
    const std::vector<BudgetWrite> last = LastWritePerKey(writes);
    if (last.empty()) return;
    long stored = 0;
    platform::Transaction tx(db_);
    for (const BudgetWrite& w : last) {
        const BudgetKey& k = w.key;
        db_.execute(
            QStringLiteral("DELETE FROM ORCAORCA WHERE AORCA_TIPO = ? AND AORCA_COD_ITEM = ? "
                           "AND AORCA_REV_ITEM = ? AND AORCA_DATA = ? AND AORCA_COMPONENTE = ?"),
            {k.type, k.item, k.revision, k.date, k.component});
        ++statements_;
        if (w.remove) continue;
        db_.execute(
            QStringLiteral("INSERT INTO ORCAORCA (AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, "
                           "AORCA_DATA, AORCA_COMPONENTE, AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, "
                           "AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {k.type, k.item, k.revision, k.date, k.component, w.lastUpdate, w.quantity, w.values[0],
             w.values[1], w.values[2]});
        ++statements_;
        ++stored;
    }
    tx.commit();
    rowsStored_ += stored;
}

}  // namespace calculation

namespace calculation {

void BatchBudgetWriter::storeProduct(const std::vector<BudgetWrite>& writes) {
    for (const BudgetWrite& w : writes) {
        const auto it = index_.constFind(w.key);
        if (it == index_.constEnd()) {
            index_.insert(w.key, pending_.size());
            pending_.push_back(w);
        } else {
            pending_[*it] = w;
        }
    }
    if (pending_.size() >= flushRows_) flush();
}

void BatchBudgetWriter::flush() {
    if (pending_.empty()) return;
    platform::Transaction tx(db_);
    // Removals: the items of one type, revision and date whose removed components
    // are the same set go in one statement (items IN (...) and components IN (...)),
    // which removes exactly those keys.
    QHash<BudgetKey, QStringList> removedComponents;  // by type, item, revision, date
    for (const BudgetWrite& w : pending_)
        if (w.remove)
            removedComponents[{w.key.type, w.key.item, w.key.revision, w.key.date, {}}]
                << w.key.component;
    QHash<QString, std::pair<QVariantList, QStringList>> groups;  // head and items
    for (auto it = removedComponents.begin(); it != removedComponents.end(); ++it) {
        QStringList components = it.value();
        components.sort();
        const BudgetKey& k = it.key();
        const QString group =
            k.type + u'\x1f' + k.revision + u'\x1f' + k.date + u'\x1f' + components.join(u',');
        auto& g = groups[group];
        if (g.first.isEmpty()) {
            g.first << k.type << k.revision << k.date;
            for (const QString& c : components) g.first << c;
        }
        g.second << k.item;
    }
    constexpr int MaxItems = 400;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QVariantList& head = it.value().first;
        const QStringList& items = it.value().second;
        QString components = QStringLiteral("?");
        for (int c = 4; c < head.size(); ++c) components += QStringLiteral(",?");
        for (int from = 0; from < items.size(); from += MaxItems) {
            const int count = std::min<int>(MaxItems, items.size() - from);
            QVariantList params = head;
            QString marks = QStringLiteral("?");
            params << items[from];
            for (int i = 1; i < count; ++i) {
                marks += QStringLiteral(",?");
                params << items[from + i];
            }
            db_.execute(QStringLiteral("DELETE FROM ORCAORCA WHERE AORCA_TIPO = ? AND "
                                       "AORCA_REV_ITEM = ? AND AORCA_DATA = ? AND "
                                       "AORCA_COMPONENTE IN (%1) AND AORCA_COD_ITEM IN (%2)")
                            .arg(components, marks),
                        params);
            ++statements_;
        }
    }

    BulkInserter rows(
        db_, QStringLiteral("ORCAORCA"),
        {"AORCA_TIPO", "AORCA_COD_ITEM", "AORCA_REV_ITEM", "AORCA_DATA", "AORCA_COMPONENTE",
         "AORCA_DT_ULT_ATUAL", "AORCA_QTD_ORCADA", "AORCA_VALOR_UNI_01", "AORCA_VALOR_UNI_02",
         "AORCA_VALOR_UNI_03"},
        QStringLiteral(" ON CONFLICT (AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
                       "AORCA_COMPONENTE) DO UPDATE SET "
                       "AORCA_DT_ULT_ATUAL = excluded.AORCA_DT_ULT_ATUAL, "
                       "AORCA_QTD_ORCADA = excluded.AORCA_QTD_ORCADA, "
                       "AORCA_VALOR_UNI_01 = excluded.AORCA_VALOR_UNI_01, "
                       "AORCA_VALOR_UNI_02 = excluded.AORCA_VALOR_UNI_02, "
                       "AORCA_VALOR_UNI_03 = excluded.AORCA_VALOR_UNI_03"));
    for (const BudgetWrite& w : pending_) {
        if (w.remove) continue;
        const BudgetKey& k = w.key;
        rows.add({k.type, k.item, k.revision, k.date, k.component, w.lastUpdate, w.quantity,
                  w.values[0], w.values[1], w.values[2]});
    }
    rows.flush();
    tx.commit();
    statements_ += rows.statements();
    rowsStored_ += rows.rows();
    pending_.clear();
    index_.clear();
}

}  // namespace calculation
