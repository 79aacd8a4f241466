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
    // Removals: the components of one item, revision and date in one condition,
    // many conditions to a statement.
    std::vector<const BudgetWrite*> removals;
    for (const BudgetWrite& w : pending_)
        if (w.remove) removals.push_back(&w);
    std::stable_sort(removals.begin(), removals.end(),
                     [](const BudgetWrite* a, const BudgetWrite* b) {
                         return std::tie(a->key.type, a->key.item, a->key.revision, a->key.date) <
                                std::tie(b->key.type, b->key.item, b->key.revision, b->key.date);
                     });
    constexpr int MaxValues = 500;
    QString sql;
    QVariantList params;
    auto sendDelete = [&] {
        if (params.isEmpty()) return;
        db_.execute(QStringLiteral("DELETE FROM ORCAORCA WHERE ") + sql, params);
        ++statements_;
        sql.clear();
        params.clear();
    };
    for (size_t i = 0; i < removals.size();) {
        const BudgetKey& k = removals[i]->key;
        QString group = QStringLiteral(
            "(AORCA_TIPO = ? AND AORCA_COD_ITEM = ? AND AORCA_REV_ITEM = ? AND AORCA_DATA = ? "
            "AND AORCA_COMPONENTE IN (?");
        params << k.type << k.item << k.revision << k.date << k.component;
        size_t j = i + 1;
        for (; j < removals.size(); ++j) {
            const BudgetKey& n = removals[j]->key;
            if (n.type != k.type || n.item != k.item || n.revision != k.revision ||
                n.date != k.date)
                break;
            group += QStringLiteral(",?");
            params << n.component;
        }
        group += QStringLiteral("))");
        sql += (sql.isEmpty() ? QString() : QStringLiteral(" OR ")) + group;
        i = j;
        if (params.size() >= MaxValues) sendDelete();
    }
    sendDelete();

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
