// The memory inputs' stock records: issues, receipts, receiving days and production
// receipts, each item's in key order, answered for any cut-off date.
#include <algorithm>

#include "calculation/cost_settings.h"
#include "calculation/memory_inputs.h"
#include "calculation/memory_inputs_p.h"
#include "calculation/number_checks.h"
#include "common/services/statement_parts.h"
#include "platform/database_rows.h"

namespace calculation {

// The stock records: every source keeps, per item, the records in key order and
// the rows that bound the key at a cut-off.
void MemoryInputs::loadIssues() {
    if (issues_.loaded) return;
    if (roots_ && !structuresFromBudget_) return;  // the closure is not known yet
    issues_.loaded = true;
    const UndoOnFailure undo([this] { issues_ = Source(); });
    const QStringList cols = ValueColumns(QStringLiteral("ATRNS_VALOR_%1_0%2"));
    QVariantList params{company_, unit_};
    const QString closure = inClosure(QStringLiteral("ATRNS_COD_ITEM"), params);
    const platform::RowSet rows =
        read(QStringLiteral("SELECT ATRNS_COD_ITEM, ATRNS_DATA, ATRNS_HORA, ATRNS_QTD_ESTOQUE, ") +
                 cols.join(u',') +
                 QStringLiteral(" FROM ADMATRNS WHERE ATRNS_EMPRESA = ? AND ATRNS_UNIDADE = ? "
                                " AND ATRNS_QTD_ESTOQUE <> 0 AND ATRNS_SINAL = '-' ") +
                 StockValuesCountSql(cols, db_.isSqlite()) + closure +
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
    const QStringList cols = ValueColumns(QStringLiteral("ATRNS_VALOR_%1_0%2"));
    const QString p = prefix + u'_';
    QVariantList params{company_, unit_}, limitParams{company_, unit_};
    const QString closure = inClosure(QStringLiteral("ATRNS_COD_ITEM"), params);
    const QString limitClosure = inClosure(p + QStringLiteral("COD_ITEM"), limitParams);
    const QStringList paired{table + u'.' + p + QStringLiteral("QTD_ESTOQUE")};
    const platform::RowSet rows = read(
        QStringLiteral("SELECT ATRNS_COD_ITEM, ATRNS_DATA, ATRNS_HORA, ATRNS_QTD_ESTOQUE, ") +
            cols.join(u',') + u',' + common::NoNumberSql(paired, db_.isSqlite()) +
            QStringLiteral(" FROM ADMATRNS, ") + table +
            QStringLiteral(" WHERE ATRNS_EMPRESA = ? AND ATRNS_UNIDADE = ? "
                           " AND ATRNS_EMPRESA = %1EMPRESA AND ATRNS_UNIDADE = %1UNIDADE "
                           " AND ATRNS_COD_ITEM = %1COD_ITEM AND ATRNS_DOCUMENTO = %1DOCUMENTO "
                           " AND ATRNS_NUM_DOCUM = %1NUM_DOCUM "
                           " AND ATRNS_LOCALIZACAO = %1LOCALIZACAO AND %1QTD_ESTOQUE <> 0 "
                           " AND ATRNS_LOTE = %1LOTE AND ATRNS_DATA = %1DATA "
                           " AND ATRNS_HORA = %1HORA ")
                .arg(p) +
            StockValuesCountSql(cols, db_.isSqlite()) + closure +
            QStringLiteral(" ORDER BY ATRNS_COD_ITEM, ATRNS_DATA, ATRNS_HORA"),
        params);
    constexpr int checked = 4 + ElementCount * CurrencyCount;
    for (const QVariantList& r : rows.rows()) {
        StockRecord rec;
        rec.date = r[1].toString();
        rec.quantity = number(r[3]);
        for (int i = 0; i < ElementCount * CurrencyCount; ++i) rec.values[i] = number(r[4 + i]);
        rec.noFigure = StockNoFigure(r[checked], paired, r[0].toString(), rec.date);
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
    const QStringList cols = ReceivingDayValueColumns();
    const bool sqlite = db_.isSqlite();
    QString sums;
    for (const QString& c : cols) sums += QStringLiteral(", SUM(") + c + u')';
    sums += u',' + common::NoNumberInSumSql(ReceivingDayQuantityColumn(), sqlite) + u',' +
            common::NoNumberInSumSql(cols, sqlite);
    const platform::RowSet rows = read(
        QStringLiteral("SELECT ANRMI_COD_ITEM, ANRMI_DATA_CONF, SUM(ANRMI_QTD_ACEITA)") + sums +
            QStringLiteral(" FROM CSTABENE, ADMANRMI WHERE ABENE_EMPRESA = ? AND ABENE_UNIDADE = ? "
                           " AND ABENE_EMPRESA = ANRMI_EMPRESA AND ABENE_UNIDADE = ANRMI_UNIDADE "
                           " AND ABENE_NUM_NRM = ANRMI_NUM_NRM "
                           " AND ABENE_LINHA_NRM = ANRMI_LINHA_NRM AND ANRMI_QTD_ACEITA <> 0 ") +
            StockValuesCountSql(cols, sqlite, true) + closure +
            QStringLiteral(" GROUP BY ANRMI_COD_ITEM, ANRMI_DATA_CONF "
                           " ORDER BY ANRMI_COD_ITEM, ANRMI_DATA_CONF"),
        params);
    constexpr int checked = 3 + ElementCount * CurrencyCount;
    for (const QVariantList& r : rows.rows()) {
        StockRecord rec;
        rec.date = r[1].toString();
        rec.quantity = number(r[2]);
        for (int i = 0; i < ElementCount * CurrencyCount; ++i) rec.values[i] = number(r[3 + i]);
        rec.noFigure =
            StockNoFigure(r[checked], ReceivingDayQuantityColumn(), r[0].toString(), rec.date);
        if (rec.noFigure.isEmpty())
            rec.noFigure = StockNoFigure(r[checked + 1], cols, r[0].toString(), rec.date);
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
