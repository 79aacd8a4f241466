/*
 * Turns the rows of a price generation into dated price records in VNDATITM and words the outcome
 * for the user. PricesOf picks the rows that can be stored, and PriceListWriter::create converts
 * and inserts them in batches, under one record lock and inside one transaction. The
 * CreationResult it returns carries the counts and the skipped items, which CreationMessage turns
 * into text. Within a run the first price stored for an item wins, so the order of the prices
 * matters.
 */
#include "price_tables/price_creation.h"

#include <QSet>
#include <algorithm>

#include "calculation/bulk_insert.h"
#include "common/services/record_writes.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/database.h"
#include "price_tables/price_generation.h"

namespace price_tables {

using common::padTo;

// Keeps the generation's order, which decides the price that create stores when an item comes
// twice. Rows without an item and prices of exactly zero are dropped without an entry in
// `skipped`; rows left out by LeftOutReason, unreadable prices and negative ones are noted there.
// `skipped` may be null when the caller doesn't want the reasons.
std::vector<PriceToStore> PricesOf(const common::ResultTable& generation,
                                   std::vector<SkippedItem>* skipped) {
    std::vector<PriceToStore> out;
    const auto skip = [&](const QString& item, const QString& reason) {
        if (skipped) skipped->push_back({item, reason});
    };
    for (int r = generation.fixedRows(); r < generation.rowCount(); ++r) {
        const QString item = generation.text(r, GenItem);
        if (item.trimmed().isEmpty()) continue;
        if (const QString why = LeftOutReason(generation.row(r)); !why.isEmpty()) {
            skip(item, why);
            continue;
        }
        bool ok = false;
        const double price = common::readRegionalNumber(generation.text(r, GenPriceText), &ok);
        if (!ok) skip(item, InvalidPriceReason);
        // The number tested comes from the GenPriceText column, while the reason quotes the
        // GenPrice column.
        if (ok && price < 0.0) skip(item, NegativePriceReason.arg(generation.text(r, GenPrice)));
        if (!ok || price <= 0.0) continue;
        out.push_back({item, price, generation.text(r, GenBudgetDate)});
    }
    return out;
}

// Both ends belong to the period: 20240101 to 20240131 overlaps 20240131 to 20240229, since they
// share the 31st. The dates are compared as text, so they need a form that sorts by date, such as
// year, month, day.
bool PeriodsOverlap(const QString& start1, const QString& end1, const QString& start2,
                    const QString& end2) {
    return start1 <= end2 && start2 <= end1;
}

// Both keys are padded once here, so the queries and the inserted rows use the same text.
PriceListWriter::PriceListWriter(platform::Database& db, QString company, QString unit)
    : db_(db), company_(padTo(company, 2)), unit_(padTo(unit, 8)) {}

// Batches limit how many prices are looked up and inserted at a time, not what is kept: the single
// commit after the last batch stores the whole run or none of it.
CreationResult PriceListWriter::create(const NewPrices& what,
                                       const std::vector<PriceToStore>& prices,
                                       const CurrencyConverter& convert, int lockAttempts,
                                       int lockPauseMs, int batchSize) {
    CreationResult result;
    const QString table = padTo(what.table, 5);
    const QString currency = padTo(what.currency, 5);
    // Held to the end of the run, whatever ends it.
    common::RecordLock lock = PriceListLock(db_, company_, unit_, table, PriceListProgramId);
    if (!lock.takeWithin(lockAttempts, lockPauseMs)) {
        result.tableInUse = true;
        return result;
    }
    struct Row {
        QString item;
        QString value;  // as stored, or empty when the item is skipped
        bool negative = false;
        QString reason;  // why it is skipped
    };
    // Items with a period sharing a day with the new one, those stored by this run
    // included (a generation of every revision lists an item more than once).
    QSet<QString> taken;
    // A step of 0 would never advance the loop over the prices, so a batch size below 1 counts as
    // 1.
    const size_t step = static_cast<size_t>(std::max(batchSize, 1));
    try {
        // Declared after the lock, so it ends before the lock is released, on an early return or
        // an exception too.
        platform::Transaction whole(db_);
        // The register deletes a table only under the same lock: once found here it stays.
        if (db_.read(QStringLiteral("SELECT TABELA_PRECO FROM GRLATAPR "
                                    " WHERE EMPRESA = ? AND UNIDADE = ? AND TABELA_PRECO = ?"),
                     {company_, unit_, table})
                .isEmpty()) {
            result.tableGone = true;
            return result;
        }
        // With 250 prices and a step of 100 the batches cover 0 to 99, 100 to 199 and 200 to 249.
        for (size_t from = 0; from < prices.size(); from += step) {
            const size_t to = std::min(prices.size(), from + step);
            std::vector<Row> rows;
            rows.reserve(to - from);
            QString first, last;
            for (size_t i = from; i < to; ++i) {
                const PriceToStore& p = prices[i];
                // Padded to the width used for the keys of `taken`, or the lookup there would
                // miss.
                Row row{padTo(p.item, 16), {}, false, {}};
                double value = convert(currency, what.sourceCurrency, p.price, p.date);
                // A converted value below zero is stored as zero and flagged, so that the message
                // can tell the user.
                if (value < 0.0) {
                    value = 0.0;
                    row.negative = true;
                }
                if (common::RoundedNumber(value, 2) > PriceLimit) {
                    row.reason = TooLargeReason;
                } else {
                    row.value = common::DecText2x13(value);
                    // The smallest and largest item that can still be stored bound the SELECT
                    // below: items B, A and D give A to D. Both stay empty when the whole batch is
                    // over the limit, and then there is nothing to look up.
                    if (first.isEmpty() || row.item < first) first = row.item;
                    if (last.isEmpty() || row.item > last) last = row.item;
                }
                rows.push_back(std::move(row));
            }
            int included = 0, negatives = 0;
            std::vector<SkippedItem> skipped;
            {
                if (!first.isEmpty()) {
                    // Periods share a day when each begins on or before the other's end.
                    db_.readEach(
                        QStringLiteral("SELECT DISTINCT ATITM_COD_ITEM FROM VNDATITM "
                                       " WHERE ATITM_EMPRESA = ? AND ATITM_UNIDADE = ? "
                                       "   AND ATITM_TABELA_PRECO = ? "
                                       "   AND ATITM_COD_ITEM >= ? AND ATITM_COD_ITEM <= ? "
                                       "   AND ATITM_DATA_INICIAL <= ? AND ATITM_DATA_FIN >= ?"),
                        {company_, unit_, table, first, last, what.end, what.start},
                        [&](const QVariantList& found) {
                            // The range can also bring in items that aren't in this batch; they do
                            // no harm, as the set is only asked about the batch's own items.
                            taken.insert(padTo(found.value(0).toString(), 16));
                        });
                }
                calculation::BulkInserter inserts(
                    db_, QStringLiteral("VNDATITM"),
                    {QStringLiteral("ATITM_EMPRESA"), QStringLiteral("ATITM_UNIDADE"),
                     QStringLiteral("ATITM_COD_ITEM"), QStringLiteral("ATITM_TABELA_PRECO"),
                     QStringLiteral("ATITM_DATA_INICIAL"), QStringLiteral("ATITM_DATA_FIN"),
                     QStringLiteral("ATITM_MOEDA"), QStringLiteral("ATITM_VALOR")});
                for (const Row& row : rows) {
                    if (!row.reason.isEmpty()) {
                        skipped.push_back({row.item, row.reason});
                        continue;
                    }
                    if (taken.contains(row.item)) {
                        skipped.push_back({row.item, OverlapReason});
                        continue;
                    }
                    // Marked at once, because the SELECT ran before this batch's inserts: a second
                    // row of the same item further down is then skipped with OverlapReason.
                    taken.insert(row.item);
                    inserts.add({company_, unit_, row.item, table, what.start, what.end, currency,
                                 row.value});
                    ++included;
                    if (row.negative) ++negatives;
                }
                // Sends the rows still gathered before the inserter goes out of scope, so that
                // they are part of the transaction when it commits.
                inserts.flush();
            }
            result.included += included;
            result.negativesAsZero += negatives;
            result.skipped.insert(result.skipped.end(), skipped.begin(), skipped.end());
        }
        whole.commit();
    } catch (const std::exception& failure) {
        // Only a record locked by someone else becomes a result; other failures go on to the
        // caller. A fresh result is returned because `result` may already count batches that were
        // rolled back.
        if (!common::IsRecordLocked(failure)) throw;
        // Nothing of the run stays: the whole transaction went back.
        CreationResult stopped;
        stopped.stoppedLocked = true;
        return stopped;
    }
    return result;
}

// The fixed widths keep the joined parts apart: without padding, company "1" with unit "12" and
// company "11" with unit "2" would both begin "112".
common::RecordLock PriceListLock(platform::Database& db, const QString& company,
                                 const QString& unit, const QString& table,
                                 const QString& programId) {
    return common::RecordLock(db, PriceListLockTable,
                              padTo(company, 2) + padTo(unit, 8) + padTo(table, 5), programId);
}

// The count of included prices comes first, even when it is 0, and each further part appears only
// when the result has something to say about it.
QString CreationMessage(const CreationResult& r) {
    QString text = QString::number(r.included) +
                   common::CountedAs(r.included, IncludedOneSuffix, IncludedSuffix);
    if (r.tableInUse) text += QStringLiteral("\n\n") + TableInUseMessage;
    if (r.tableGone) text += QStringLiteral("\n\n") + TableGoneMessage;
    if (r.negativesAsZero > 0)
        text += u'\n' + QString::number(r.negativesAsZero) +
                common::CountedAs(r.negativesAsZero,
                                  QStringLiteral(" preço negativo gravado como zero."),
                                  QStringLiteral(" preços negativos gravados como zero."));
    // A price converted at a rate of 1 is stored: the user reads why.
    if (!r.unrated.isEmpty()) text += QStringLiteral("\n\n") + r.unrated.join(u'\n');
    if (!r.skipped.empty()) {
        text += QStringLiteral("\n\nItens não incluídos:");
        // Keeps the message to a readable length: with 25 skipped items, 20 are listed and the
        // last line counts the other 5.
        constexpr size_t Shown = 20;
        for (size_t i = 0; i < r.skipped.size() && i < Shown; ++i)
            text +=
                u'\n' + r.skipped[i].item.trimmed() + QStringLiteral(" - ") + r.skipped[i].reason;
        if (r.skipped.size() > Shown)
            text += QStringLiteral("\n... e mais %1 itens.").arg(r.skipped.size() - Shown);
    }
    return text;
}

}  // namespace price_tables
