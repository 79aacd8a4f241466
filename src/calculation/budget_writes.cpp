/*
 * Stores a product's writes by plain statements in one transaction. The list is first reduced to
 * one write per key, and each remaining key is then deleted and, unless it is a removal, inserted
 * anew.
 */
#include "calculation/budget_writes.h"

#include <QHash>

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
            // The size before the push is the place the new element gets. Writes to keys A, B, A
            // leave A's second write at place 0 and B at place 1.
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
        // Runs for rows to be stored too, so that the insert does not meet an older row of its
        // key.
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
    // Added only after the commit, so a failed product leaves this count alone, while
    // `statements_` keeps what was sent.
    rowsStored_ += stored;
}

}  // namespace calculation
