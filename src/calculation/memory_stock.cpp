// The memory inputs' stock records: issues, receipts, receiving days and production
// receipts, each item's in key order, answered for any cut-off date.
#include <algorithm>
#include <bit>

#include "calculation/cost_settings.h"
#include "calculation/memory_inputs.h"
#include "calculation/memory_inputs_p.h"
#include "calculation/number_checks.h"
#include "common/services/statement_parts.h"
#include "platform/database_rows.h"

namespace calculation {

namespace {

// The rest of a stock move's key (StockTie), for a select list.
QString tieColumns() {
    // The names follow the order of StockTie::columnNames(), the same order in which
    // StockGatherer::add fills a tie's texts and nulls from consecutive columns of the row.
    QStringList names;
    for (const char* name : StockTie::columnNames()) names << QLatin1String(name);
    return names.join(u',');
}

// A figure the select list tests (NoNumberSql) as the read checks take it.
QVariant figureCode(const platform::RowView& r, int column) {
    // A NULL becomes an invalid QVariant rather than 0, so that StockNoFigure can tell it from a
    // number.
    return r.isNull(column) ? QVariant() : QVariant(r.number(column));
}

}  // namespace

// The rows of one item come together (the statements order by item): each item's
// records are gathered in a buffer and copied into the source, their room taken
// once, when the next item begins, so that the source is looked up once per item.
class MemoryInputs::StockGatherer {
  public:
    explicit StockGatherer(Source& source) : source_(source) {}
    // The last item has no following row to flush it, so its records or limits reach the source
    // when the gatherer is destroyed.
    ~StockGatherer() { finish(); }
    ItemStock& of(QByteArrayView item) {
        // The flag is tested beside the code because item_ still holds the previous code after
        // finish(), and is empty before the first row: an item with an empty code would otherwise
        // be taken for one already begun.
        if (!started_ || item != QByteArrayView(item_)) {
            finish();
            // The code is copied so that comparing it with later rows does not depend on the bytes
            // of a row already passed.
            item_ = item.toByteArray();
            started_ = true;
        }
        // The same buffer is returned whatever the item. What is put in it belongs to the item
        // begun last, so a caller adds to it before asking for another item.
        return current_;
    }
    // A record of the row: its date and time, its quantity, its values from
    // `first` on (those not zero kept in the source's values).
    KeptRecord kept(const platform::RowView& r, int date, int time, int quantity, int first) {
        KeptRecord k;
        k.date = source_.textNumber(r.utf8(date));
        // A negative column means that the row has no time: the key then gets the number of the
        // empty text, and joined to its date it compares as the date alone.
        k.time = time < 0 ? source_.textNumber({}) : source_.textNumber(r.utf8(time));
        k.quantity = r.number(quantity);
        // The place of the record's first kept value, taken before any is pushed. With 10 values
        // already in the source and a row of 0, 5.5, 0, 2 (the rest zero), `at` is 10, bits 1 and
        // 3 are set, and 5.5 and 2 go to places 10 and 11.
        k.at = static_cast<quint32>(source_.values.size());
        for (int i = 0; i < ElementCount * CurrencyCount; ++i) {
            const double v = r.number(first + i);
            // A zero is kept as the bits of +0.0 say: -0.0 and any other value stay.
            if (std::bit_cast<quint64>(v) == 0) continue;
            // One bit per value: `kept` has 32 bits, so ElementCount * CurrencyCount must not
            // exceed 32. Source::record walks the bits in this same rising order to find the
            // values again.
            k.kept |= quint32{1} << i;
            source_.values.push_back(v);
        }
        return k;
    }
    // The record added to the item's, those of one date and time in the order of
    // the rest of their key (StockTie, from column `firstTie` of the row): the latest
    // of them last, whatever order the database gave them in.
    void add(QByteArrayView item, const KeptRecord& k, const platform::RowView& r, int firstTie) {
        // Asked for first: when the item changes this empties the buffer, so the first record of
        // an item is not taken as tied with the last record of the item before.
        std::vector<KeptRecord>& records = of(item).records;
        // Comparing numbers is enough, as a source gives equal texts one number. Looking at the
        // last record alone is enough because the statements order by item, date and time, which
        // brings tied records together.
        const bool tied =
            !records.empty() && records.back().date == k.date && records.back().time == k.time;
        if (!tied) tiedCount_ = 0;
        // The vector grows to the longest run of ties met and is not cut back, so the room of its
        // texts is used again. The entries from tiedCount_ on are left over from earlier runs and
        // are overwritten before being compared.
        if (ties_.size() <= tiedCount_) ties_.resize(tiedCount_ + 1);
        StockTie& tie = ties_[tiedCount_];
        for (int c = 0; c < StockTie::Columns; ++c) {
            const auto n = static_cast<size_t>(c);
            // NULL is noted apart, since its text is left empty just as that of an empty column
            // is.
            tie.nulls[n] = r.isNull(firstTie + c);
            const QByteArrayView text = tie.nulls[n] ? QByteArrayView() : r.utf8(firstTie + c);
            tie.texts[n].assign(text.data(), static_cast<size_t>(text.size()));
        }
        // Among the tied records (the last tiedCount_ of them), after those before it.
        size_t at = tiedCount_;
        while (at > 0 && tie < ties_[at - 1]) --at;
        // The comparison above is strict, so records with equal ties keep the order they came in.
        if (at < tiedCount_) {
            // Moves the new tie from the end of the run to its place. With ties A and C held and B
            // read, `at` is 1: the rotation of places 1 and 2 gives A, B, C, and the record goes
            // in one place before the end, ahead of C's. Ties and records must stay in the same
            // order, or the next tied record would be placed wrongly. The reference `tie` names
            // another entry after this.
            std::rotate(ties_.begin() + static_cast<std::ptrdiff_t>(at),
                        ties_.begin() + static_cast<std::ptrdiff_t>(tiedCount_),
                        ties_.begin() + static_cast<std::ptrdiff_t>(tiedCount_) + 1);
            records.insert(records.end() - static_cast<std::ptrdiff_t>(tiedCount_ - at), k);
        } else {
            records.push_back(k);
        }
        ++tiedCount_;
    }
    // Appends the buffer to the item's entry in the source and empties it. Calling it again before
    // another item begins does nothing.
    void finish() {
        if (!started_) return;
        started_ = false;
        // The entry may exist already: records and limits are gathered by separate gatherers, and
        // the second adds its part to what the first left. An item may also end up with limits and
        // no records, for which latest() gives nothing.
        ItemStock& s = source_.items[QString::fromUtf8(item_)];
        s.records.reserve(s.records.size() + current_.records.size());
        s.records.insert(s.records.end(), current_.records.begin(), current_.records.end());
        s.limits.reserve(s.limits.size() + current_.limits.size());
        s.limits.insert(s.limits.end(), current_.limits.begin(), current_.limits.end());
        // Clearing keeps the capacity, so the next item fills the same room.
        current_.records.clear();
        current_.limits.clear();
    }

  private:
    Source& source_;
    QByteArray item_;
    bool started_ = false;
    ItemStock current_;  // its room kept from item to item
    // The rest of the keys of the item's last records of one date and time, in order.
    std::vector<StockTie> ties_;
    size_t tiedCount_ = 0;
};

// Gives a text its number, adding it when new. Numbers follow the order of first appearance, not
// that of the texts: they may be compared for equality, but which text comes first has to be asked
// of the texts themselves.
int MemoryInputs::Source::textNumber(QByteArrayView utf8) {
    const std::string_view bytes(utf8.data(), static_cast<size_t>(utf8.size()));
    // The transparent hash lets the view be looked up as it is; a std::string is built just for a
    // text not met before.
    const auto known = numbers.find(bytes);
    if (known != numbers.end()) return known->second;
    texts.push_back(QString::fromUtf8(utf8));
    const int number = static_cast<int>(texts.size()) - 1;
    numbers.emplace(std::string(bytes), number);
    return number;
}

// Rebuilds a record from its compact form. The time is left out: it serves the order of the keys
// and is not handed on.
StockRecord MemoryInputs::Source::record(const KeptRecord& kept) const {
    StockRecord r;
    r.date = texts[static_cast<size_t>(kept.date)];
    r.quantity = kept.quantity;
    // Advances past one stored value per set bit, so bits 1 and 3 with `at` 10 read places 10 and
    // 11. Values whose bit is not set stay as a new StockRecord has them.
    size_t at = kept.at;
    for (int i = 0; i < ElementCount * CurrencyCount; ++i)
        if (kept.kept & (quint32{1} << i)) r.values[static_cast<size_t>(i)] = values[at++];
    if (kept.noFigure >= 0) r.noFigure = texts[static_cast<size_t>(kept.noFigure)];
    return r;
}

void MemoryInputs::readStock(const QString& sql, const QVariantList& params,
                             const std::function<void(const platform::RowView&)>& each,
                             ReadState& state) {
    if (plainRows(state)) {
        readEach(sql, params, each, state);
        return;
    }
    const platform::RowSet rows = read(sql, params);
    // VariantRow gives these rows the interface of those read one by one, so the callers write a
    // single callback for both ways.
    for (const QVariantList& r : rows.rows()) each(platform::VariantRow(r));
}

std::vector<MemoryInputs::StockRead> MemoryInputs::stockReads(const QString& budgetType) {
    // Type M needs the issues; E the receipts and receiving days; U these two and the production
    // receipts; any other type gets an empty list. Each read fills a Source of its own and is
    // given its ReadState by the caller, which lets the reads be shared out among connections.
    // They hold `this`, so they must not outlive the inputs.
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
    // Once loaded, asking again costs nothing: the look-ups call this before each answer.
    if (issues_.loaded) return;
    // `loaded` stays false here, which makes latestIssue answer with a statement until the closure
    // is known.
    if (roots_ && !structuresFromBudget_) return;  // the closure is not known yet
    issues_.loaded = true;
    issues_.ownLimits = true;
    // Declared before the gatherer, so it is destroyed after it. When the read throws, the
    // gatherer first flushes its half-read item, then the whole source is reset; the other way
    // round, that item would remain and be added to again by the next read.
    const UndoOnFailure undo([this] { issues_ = Source(); });
    const QStringList cols = ValueColumns(QStringLiteral("ATRNS_VALOR_%1_0%2"));
    QVariantList params{company_, unit_};
    // inClosure adds its value to `params`, so it is called once company and unit are in the list,
    // and its condition stands after theirs in the statement: the placeholders are bound by
    // position.
    const QString closure = inClosure(QStringLiteral("ATRNS_COD_ITEM"), params);
    StockGatherer items(issues_);
    // The callback reads by position: item 0, date 1, time 2, quantity 3, the values from 4 on,
    // then the tie columns. The ORDER BY is needed twice: the gatherer expects an item's rows
    // together and tied rows side by side, and latest() searches the records by halving.
    readStock(
        QStringLiteral("SELECT ATRNS_COD_ITEM, ATRNS_DATA, ATRNS_HORA, ATRNS_QTD_ESTOQUE, ") +
            cols.join(u',') + u',' + tieColumns() +
            QStringLiteral(" FROM ADMATRNS WHERE ATRNS_EMPRESA = ? AND ATRNS_UNIDADE = ? "
                           " AND ATRNS_QTD_ESTOQUE <> 0 AND ATRNS_SINAL = '-' ") +
            StockValuesCountSql(cols, db_.isSqlite()) + closure +
            QStringLiteral(" ORDER BY ATRNS_COD_ITEM, ATRNS_DATA, ATRNS_HORA"),
        params,
        [&](const platform::RowView& r) {
            // An issue bounds the cut-off itself: its date and time are its limit.
            items.add(r.utf8(0), items.kept(r, 1, 2, 3, 4), r, 4 + ElementCount * CurrencyCount);
        },
        state);
}

// Serves both the receipts and the production receipts: the table and its column prefix tell them
// apart, and the caller names the Source to fill.
void MemoryInputs::loadReceipts(Source& source, const QString& table, const QString& prefix,
                                ReadState& state) {
    if (source.loaded) return;
    if (roots_ && !structuresFromBudget_) return;  // the closure is not known yet
    source.loaded = true;
    const UndoOnFailure undo([&source] { source = Source(); });
    const QStringList cols = ValueColumns(QStringLiteral("ATRNS_VALOR_%1_0%2"));
    const QString p = prefix + u'_';
    // Two statements are run, the records and then the limits, each with its own list as each
    // closure condition adds its value to one.
    QVariantList params{company_, unit_}, limitParams{company_, unit_};
    const QString closure = inClosure(QStringLiteral("ATRNS_COD_ITEM"), params);
    const QString limitClosure = inClosure(p + QStringLiteral("COD_ITEM"), limitParams);
    const QStringList paired{table + u'.' + p + QStringLiteral("QTD_ESTOQUE")};
    // The column after the values, which holds the result of NoNumberSql; the tie columns begin
    // one further on.
    constexpr int checked = 4 + ElementCount * CurrencyCount;
    {
        // The block ends this gatherer, and so flushes its last item, before the limits are read.
        StockGatherer items(source);
        // A stock move is a record when it matches a row of the table in item, document, location,
        // lot, date and time. The arg() applies to the WHERE text alone, filling in the prefix,
        // and the parts joined on afterwards are not searched for place markers.
        readStock(
            QStringLiteral("SELECT ATRNS_COD_ITEM, ATRNS_DATA, ATRNS_HORA, ATRNS_QTD_ESTOQUE, ") +
                cols.join(u',') + u',' + common::NoNumberSql(paired, db_.isSqlite()) + u',' +
                tieColumns() + QStringLiteral(" FROM ADMATRNS, ") + table +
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
                KeptRecord k = items.kept(r, 1, 2, 3, 4);
                const QString noFigure =
                    StockNoFigure(figureCode(r, checked), paired, r.text(0), r.text(1));
                // An empty text means that the figures are numbers, and noFigure keeps its -1.
                if (!noFigure.isEmpty()) k.noFigure = source.textNumber(noFigure.toUtf8());
                items.add(r.utf8(0), k, r, checked + 1);
            },
            state);
    }
    StockGatherer items(source);
    // The limits come from the table by itself: a row bounds the cut-off even where the statement
    // above finds no stock move to match it.
    readStock(
        QStringLiteral("SELECT %1COD_ITEM, %1DATA, %1HORA FROM %2 WHERE %1EMPRESA = ? "
                       " AND %1UNIDADE = ? AND %1QTD_ESTOQUE <> 0 ")
                .arg(p, table) +
            limitClosure + QStringLiteral(" ORDER BY %1COD_ITEM, %1DATA, %1HORA").arg(p),
        limitParams,
        [&](const platform::RowView& r) {
            // Limits go straight into the buffer without ties: latest() looks for the greatest key
            // among them, so equal ones change nothing.
            items.of(r.utf8(0)).limits.emplace_back(source.textNumber(r.utf8(1)),
                                                    source.textNumber(r.utf8(2)));
        },
        state);
}

void MemoryInputs::loadReceivingDays(ReadState& state) {
    if (receivingDays_.loaded) return;
    if (roots_ && !structuresFromBudget_) return;  // the closure is not known yet
    receivingDays_.loaded = true;
    // As in loadIssues, declared ahead of the gatherers so that the reset comes after their last
    // flush.
    const UndoOnFailure undo([this] { receivingDays_ = Source(); });
    QVariantList params{company_, unit_}, limitParams{company_, unit_};
    const QString closure = inClosure(QStringLiteral("ANRMI_COD_ITEM"), params);
    const QString limitClosure = inClosure(QStringLiteral("ANRMI_COD_ITEM"), limitParams);
    const QStringList cols = ReceivingDayValueColumns();
    const bool sqlite = db_.isSqlite();
    QString sums;
    // Every piece begins with a comma, as the text is joined directly to the sum of the quantity
    // in the select list.
    for (const QString& c : cols) sums += QStringLiteral(", SUM(") + c + u')';
    sums += u',' + common::NoNumberInSumSql(ReceivingDayQuantityColumn(), sqlite) + u',' +
            common::NoNumberInSumSql(cols, sqlite);
    // Two checks follow the sums: the quantity's at this column and the values' at the next.
    constexpr int checked = 3 + ElementCount * CurrencyCount;
    {
        StockGatherer items(receivingDays_);
        // Grouping gives one row per item and day, so no two records share a key, and they are
        // added below without the tie order that add() keeps.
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
                // A day is its record's key, without a time.
                KeptRecord k = items.kept(r, 1, -1, 2, 3);
                // The quantity is checked before the values, so where both hold something that is
                // no number, the text kept is the quantity's.
                QString noFigure = StockNoFigure(
                    figureCode(r, checked), ReceivingDayQuantityColumn(), r.text(0), r.text(1));
                if (noFigure.isEmpty())
                    noFigure =
                        StockNoFigure(figureCode(r, checked + 1), cols, r.text(0), r.text(1));
                if (!noFigure.isEmpty()) k.noFigure = receivingDays_.textNumber(noFigure.toUtf8());
                items.of(r.utf8(0)).records.push_back(k);
            },
            state);
    }
    StockGatherer items(receivingDays_);
    // Read from ADMANRMI without the join to CSTABENE, so a day bounds the cut-off even if none of
    // its lines is joined there. A day with several lines gives several equal limits, which do no
    // harm.
    readStock(
        QStringLiteral("SELECT ANRMI_COD_ITEM, ANRMI_DATA_CONF FROM ADMANRMI "
                       " WHERE ANRMI_EMPRESA = ? AND ANRMI_UNIDADE = ? "
                       " AND ANRMI_QTD_ACEITA <> 0 AND ANRMI_DATA_CONF IS NOT NULL ") +
            limitClosure + QStringLiteral(" ORDER BY ANRMI_COD_ITEM, ANRMI_DATA_CONF"),
        limitParams,
        [&](const platform::RowView& r) {
            // The empty time matches the one kept() gives the records, so a day's limit and its
            // record have the same key.
            items.of(r.utf8(0)).limits.emplace_back(receivingDays_.textNumber(r.utf8(1)),
                                                    receivingDays_.textNumber({}));
        },
        state);
}

namespace {

// Whether the text a1 followed by a2 comes before b1 followed by b2, as the joined
// texts compare (by their UTF-16 units), without joining them.
bool joinedBefore(const QString& a1, const QString& a2, const QString& b1, const QString& b2) {
    // With first parts of one length the second parts start at the same place, so comparing part
    // by part gives the order of the joined texts.
    if (a1.size() == b1.size()) {
        if (a1 != b1) return a1 < b1;
        return a2 < b2;
    }
    // With other lengths the parts overlap: "12" and "3" against "1" and "24" compare as "123" and
    // "124", so the first comes before, although "12" alone comes after "1".
    const qsizetype n = a1.size() + a2.size(), m = b1.size() + b2.size();
    for (qsizetype i = 0; i < std::min(n, m); ++i) {
        const char16_t a = i < a1.size() ? a1[i].unicode() : a2[i - a1.size()].unicode();
        const char16_t b = i < b1.size() ? b1[i].unicode() : b2[i - b1.size()].unicode();
        if (a != b) return a < b;
    }
    // One text begins with the other: the shorter comes first, and equal texts give false, the
    // strict order that upper_bound requires.
    return n < m;
}

}  // namespace

// The record with the greatest key (its date and time) not above the greatest key
// of the limits dated at or before the cut-off.
std::optional<StockRecord> MemoryInputs::latest(const Source& source, const QString& item,
                                                const QString& cutOff) const {
    // An item without an entry has neither records nor limits in the source; constFind looks
    // without adding one.
    const auto it = source.items.constFind(item);
    if (it == source.items.constEnd()) return std::nullopt;
    const ItemStock& s = *it;
    const auto text = [&](int number) -> const QString& {
        return source.texts[static_cast<size_t>(number)];
    };
    // -1 stands for no limit found yet. widen tests it first, so text() is not called with it.
    int boundDate = -1, boundTime = -1;
    const auto widen = [&](int date, int time) {
        if (boundDate < 0 ||
            joinedBefore(text(boundDate), text(boundTime), text(date), text(time))) {
            boundDate = date;
            boundTime = time;
        }
    };
    if (source.ownLimits) {
        // Finds the end of the records dated at or before the cut-off. The date alone is compared,
        // so the times of the cut-off's own day are included.
        const auto limit = std::upper_bound(
            s.records.begin(), s.records.end(), cutOff,
            [&](const QString& c, const KeptRecord& r) { return c < text(r.date); });
        // The whole stretch is gone through rather than its last record taken, because the order
        // by date and then time can differ from that of the joined texts when dates differ in
        // length: "1" with "9" is sorted before "12" with "3", yet "19" is greater than "123".
        for (auto l = s.records.begin(); l != limit; ++l) widen(l->date, l->time);
    } else {
        const auto limit = std::upper_bound(
            s.limits.begin(), s.limits.end(), cutOff,
            [&](const QString& c, const std::pair<int, int>& l) { return c < text(l.first); });
        for (auto l = s.limits.begin(); l != limit; ++l) widen(l->first, l->second);
    }
    // Nothing is dated at or before the cut-off, so there is no key to look up to.
    if (boundDate < 0) return std::nullopt;
    // The value 0 is a placeholder that the comparison ignores in favour of the bound. The search
    // stops at the first record above it: with a bound of day 1 at 10:00 and records of day 1 at
    // 08:00 and 10:00 and day 2 at 09:00, it gives the third, and the one before is the answer. Of
    // tied records that is the last, the place add() gives the latest.
    const auto rec =
        std::upper_bound(s.records.begin(), s.records.end(), 0, [&](int, const KeptRecord& r) {
            return joinedBefore(text(boundDate), text(boundTime), text(r.date), text(r.time));
        });
    // Either the item has limits and no records, or its first record is already above the bound.
    if (rec == s.records.begin()) return std::nullopt;
    return source.record(*std::prev(rec));
}

std::optional<StockRecord> MemoryInputs::latestIssue(const QString& item, const QString& cutOff) {
    // The first question reads the source, unless preloading has. An item outside the closure, or
    // a source that could not be loaded yet, is answered by the statement inputs instead.
    loadIssues(main_);
    if (!held(item) || !issues_.loaded) return statementInputs_.latestIssue(item, cutOff);
    return latest(issues_, item, cutOff);
}

std::optional<StockRecord> MemoryInputs::latestReceipt(const QString& item, const QString& cutOff) {
    // The table and prefix must be those stockReads gives for receipts_: whichever comes first
    // fills the source, and the other finds it loaded.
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
    // Same reader as the receipts but another Source, so the two are loaded, and undone on
    // failure, independently.
    loadReceipts(productionReceipts_, QStringLiteral("CPRAOPTR"), QStringLiteral("AOPTR"), main_);
    if (!held(item) || !productionReceipts_.loaded)
        return statementInputs_.latestProductionReceipt(item, cutOff);
    return latest(productionReceipts_, item, cutOff);
}

}  // namespace calculation
