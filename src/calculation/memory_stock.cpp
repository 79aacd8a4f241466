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

namespace {

// A figure the select list tests (NoNumberSql) as the read checks take it.
QVariant figureCode(const platform::RowView& r, int column) {
    return r.isNull(column) ? QVariant() : QVariant(r.number(column));
}

}  // namespace

// The rows of one item come together (the statements order by item): each item's
// records are gathered apart and moved into the source when the next item begins,
// so that the source is looked up once per item.
class MemoryInputs::StockGatherer {
  public:
    explicit StockGatherer(Source& source) : source_(source) {}
    ~StockGatherer() { finish(); }
    ItemStock& of(QByteArrayView item) {
        if (!started_ || item != QByteArrayView(item_)) {
            finish();
            item_ = item.toByteArray();
            started_ = true;
        }
        return current_;
    }
    void finish() {
        if (!started_) return;
        started_ = false;
        // Kept for the run: no room beyond the records.
        current_.records.shrink_to_fit();
        current_.limits.shrink_to_fit();
        ItemStock& s = source_.items[QString::fromUtf8(item_)];
        if (s.records.empty() && s.limits.empty()) {
            s = std::move(current_);
        } else {
            s.records.insert(s.records.end(), std::make_move_iterator(current_.records.begin()),
                             std::make_move_iterator(current_.records.end()));
            s.limits.insert(s.limits.end(), current_.limits.begin(), current_.limits.end());
        }
        current_ = ItemStock();
    }

  private:
    Source& source_;
    QByteArray item_;
    bool started_ = false;
    ItemStock current_;
};

void MemoryInputs::readStock(const QString& sql, const QVariantList& params,
                             const std::function<void(const platform::RowView&)>& each,
                             ReadState& state) {
    if (plainRows(state)) {
        readEach(sql, params, each, state);
        return;
    }
    const platform::RowSet rows = read(sql, params);
    for (const QVariantList& r : rows.rows()) each(platform::VariantRow(r));
}

std::vector<MemoryInputs::StockRead> MemoryInputs::stockReads(const QString& budgetType) {
    std::vector<StockRead> reads;
    if (budgetType == QLatin1String("M"))
        reads.emplace_back([this](ReadState& state) { loadIssues(state); });
    if (budgetType == QLatin1String("E") || budgetType == QLatin1String("U")) {
        reads.emplace_back([this](ReadState& state) {
            loadReceipts(receipts_, QStringLiteral("ADMANRTR"), QStringLiteral("ANRTR"), state);
        });
        reads.emplace_back([this](ReadState& state) { loadReceivingDays(state); });
    }
    if (budgetType == QLatin1String("U"))
        reads.emplace_back([this](ReadState& state) {
            loadReceipts(productionReceipts_, QStringLiteral("CPRAOPTR"), QStringLiteral("AOPTR"),
                         state);
        });
    return reads;
}

void MemoryInputs::loadStock(const QString& budgetType, ReadState& state) {
    for (const StockRead& read : stockReads(budgetType)) read(state);
}

// The stock records: every source keeps, per item, the records in key order and
// the rows that bound the key at a cut-off.
void MemoryInputs::loadIssues(ReadState& state) {
    if (issues_.loaded) return;
    if (roots_ && !structuresFromBudget_) return;  // the closure is not known yet
    issues_.loaded = true;
    const UndoOnFailure undo([this] { issues_ = Source(); });
    const QStringList cols = ValueColumns(QStringLiteral("ATRNS_VALOR_%1_0%2"));
    QVariantList params{company_, unit_};
    const QString closure = inClosure(QStringLiteral("ATRNS_COD_ITEM"), params);
    StockGatherer items(issues_);
    readStock(
        QStringLiteral("SELECT ATRNS_COD_ITEM, ATRNS_DATA, ATRNS_HORA, ATRNS_QTD_ESTOQUE, ") +
            cols.join(u',') +
            QStringLiteral(" FROM ADMATRNS WHERE ATRNS_EMPRESA = ? AND ATRNS_UNIDADE = ? "
                           " AND ATRNS_QTD_ESTOQUE <> 0 AND ATRNS_SINAL = '-' ") +
            StockValuesCountSql(cols, db_.isSqlite()) + closure +
            QStringLiteral(" ORDER BY ATRNS_COD_ITEM, ATRNS_DATA, ATRNS_HORA"),
        params,
        [&](const platform::RowView& r) {
            ItemStock& s = items.of(r.utf8(0));
            StockRecord rec;
            rec.date = recent(r, 1, state);
            rec.quantity = r.number(3);
            for (int i = 0; i < ElementCount * CurrencyCount; ++i) rec.values[i] = r.number(4 + i);
            QString key = rec.date + r.text(2);
            // An issue bounds the cut-off itself: its date and key are its limit.
            s.records.push_back({std::move(key), std::move(rec)});
        },
        state);
}

void MemoryInputs::loadReceipts(Source& source, const QString& table, const QString& prefix,
                                ReadState& state) {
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
    constexpr int checked = 4 + ElementCount * CurrencyCount;
    {
        StockGatherer items(source);
        readStock(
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
            params,
            [&](const platform::RowView& r) {
                ItemStock& s = items.of(r.utf8(0));
                StockRecord rec;
                rec.date = recent(r, 1, state);
                rec.quantity = r.number(3);
                for (int i = 0; i < ElementCount * CurrencyCount; ++i)
                    rec.values[i] = r.number(4 + i);
                rec.noFigure = StockNoFigure(figureCode(r, checked), paired, r.text(0), rec.date);
                QString key = rec.date + r.text(2);
                s.records.push_back({std::move(key), std::move(rec)});
            },
            state);
    }
    StockGatherer items(source);
    readStock(
        QStringLiteral("SELECT %1COD_ITEM, %1DATA, %1HORA FROM %2 WHERE %1EMPRESA = ? "
                       " AND %1UNIDADE = ? AND %1QTD_ESTOQUE <> 0 ")
                .arg(p, table) +
            limitClosure + QStringLiteral(" ORDER BY %1COD_ITEM, %1DATA, %1HORA").arg(p),
        limitParams,
        [&](const platform::RowView& r) {
            const QString date = recent(r, 1, state);
            items.of(r.utf8(0)).limits.emplace_back(date, date + r.text(2));
        },
        state);
}

void MemoryInputs::loadReceivingDays(ReadState& state) {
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
    constexpr int checked = 3 + ElementCount * CurrencyCount;
    {
        StockGatherer items(receivingDays_);
        readStock(
            QStringLiteral("SELECT ANRMI_COD_ITEM, ANRMI_DATA_CONF, SUM(ANRMI_QTD_ACEITA)") + sums +
                QStringLiteral(
                    " FROM CSTABENE, ADMANRMI WHERE ABENE_EMPRESA = ? AND ABENE_UNIDADE = ? "
                    " AND ABENE_EMPRESA = ANRMI_EMPRESA AND ABENE_UNIDADE = ANRMI_UNIDADE "
                    " AND ABENE_NUM_NRM = ANRMI_NUM_NRM "
                    " AND ABENE_LINHA_NRM = ANRMI_LINHA_NRM AND ANRMI_QTD_ACEITA <> 0 ") +
                StockValuesCountSql(cols, sqlite, true) + closure +
                QStringLiteral(" GROUP BY ANRMI_COD_ITEM, ANRMI_DATA_CONF "
                               " ORDER BY ANRMI_COD_ITEM, ANRMI_DATA_CONF"),
            params,
            [&](const platform::RowView& r) {
                ItemStock& s = items.of(r.utf8(0));
                StockRecord rec;
                rec.date = recent(r, 1, state);
                rec.quantity = r.number(2);
                for (int i = 0; i < ElementCount * CurrencyCount; ++i)
                    rec.values[i] = r.number(3 + i);
                rec.noFigure = StockNoFigure(figureCode(r, checked), ReceivingDayQuantityColumn(),
                                             r.text(0), rec.date);
                if (rec.noFigure.isEmpty())
                    rec.noFigure =
                        StockNoFigure(figureCode(r, checked + 1), cols, r.text(0), rec.date);
                QString key = rec.date;
                s.records.push_back({std::move(key), std::move(rec)});
            },
            state);
    }
    StockGatherer items(receivingDays_);
    readStock(
        QStringLiteral("SELECT ANRMI_COD_ITEM, ANRMI_DATA_CONF FROM ADMANRMI "
                       " WHERE ANRMI_EMPRESA = ? AND ANRMI_UNIDADE = ? "
                       " AND ANRMI_QTD_ACEITA <> 0 AND ANRMI_DATA_CONF IS NOT NULL ") +
            limitClosure + QStringLiteral(" ORDER BY ANRMI_COD_ITEM, ANRMI_DATA_CONF"),
        limitParams,
        [&](const platform::RowView& r) {
            const QString date = recent(r, 1, state);
            items.of(r.utf8(0)).limits.emplace_back(date, date);
        },
        state);
}

// The record with the greatest key not above the greatest bounding key whose
// date is not after the cut-off.
std::optional<StockRecord> MemoryInputs::latest(const Source& source, const QString& item,
                                                const QString& cutOff) const {
    const auto it = source.items.constFind(item);
    if (it == source.items.constEnd()) return std::nullopt;
    const ItemStock& s = *it;
    // The greatest key of the limits dated at or before the cut-off.
    QString bound;
    if (s.limits.empty()) {
        const auto limit = std::upper_bound(
            s.records.begin(), s.records.end(), cutOff,
            [](const QString& c, const KeyedRecord& r) { return c < r.record.date; });
        if (limit == s.records.begin()) return std::nullopt;
        for (auto l = s.records.begin(); l != limit; ++l) bound = std::max(bound, l->key);
    } else {
        const auto limit = std::upper_bound(
            s.limits.begin(), s.limits.end(), cutOff,
            [](const QString& c, const std::pair<QString, QString>& l) { return c < l.first; });
        if (limit == s.limits.begin()) return std::nullopt;
        for (auto l = s.limits.begin(); l != limit; ++l) bound = std::max(bound, l->second);
    }
    const auto rec =
        std::upper_bound(s.records.begin(), s.records.end(), bound,
                         [](const QString& b, const KeyedRecord& r) { return b < r.key; });
    if (rec == s.records.begin()) return std::nullopt;
    return std::prev(rec)->record;
}

std::optional<StockRecord> MemoryInputs::latestIssue(const QString& item, const QString& cutOff) {
    loadIssues(main_);
    if (!held(item) || !issues_.loaded) return statementInputs_.latestIssue(item, cutOff);
    return latest(issues_, item, cutOff);
}

std::optional<StockRecord> MemoryInputs::latestReceipt(const QString& item, const QString& cutOff) {
    loadReceipts(receipts_, QStringLiteral("ADMANRTR"), QStringLiteral("ANRTR"), main_);
    if (!held(item) || !receipts_.loaded) return statementInputs_.latestReceipt(item, cutOff);
    return latest(receipts_, item, cutOff);
}

std::optional<StockRecord> MemoryInputs::latestReceivingDay(const QString& item,
                                                            const QString& cutOff) {
    loadReceivingDays(main_);
    if (!held(item) || !receivingDays_.loaded)
        return statementInputs_.latestReceivingDay(item, cutOff);
    return latest(receivingDays_, item, cutOff);
}

std::optional<StockRecord> MemoryInputs::latestProductionReceipt(const QString& item,
                                                                 const QString& cutOff) {
    loadReceipts(productionReceipts_, QStringLiteral("CPRAOPTR"), QStringLiteral("AOPTR"), main_);
    if (!held(item) || !productionReceipts_.loaded)
        return statementInputs_.latestProductionReceipt(item, cutOff);
    return latest(productionReceipts_, item, cutOff);
}

}  // namespace calculation
