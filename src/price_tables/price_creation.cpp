#include "price_tables/price_creation.h"

#include <cmath>

#include "common/record_writes.h"
#include "common/session.h"
#include "common/text.h"
#include "platform/database.h"
#include "price_tables/price_generation.h"

namespace price_tables {

using common::padTo;

std::vector<PriceToStore> PricesOf(const common::ResultTable& generation) {
    std::vector<PriceToStore> out;
    for (int r = generation.fixedRows(); r < generation.rowCount(); ++r) {
        const QString item = generation.text(r, GenItem);
        if (item.trimmed().isEmpty()) continue;
        bool ok = false;
        const double price = common::readRegionalNumber(generation.text(r, GenPriceText), &ok);
        if (!ok || price <= 0.0) continue;
        out.push_back({item, price, generation.text(r, GenBudgetDate)});
    }
    return out;
}

bool PeriodsOverlap(const QString& start1, const QString& end1, const QString& start2,
                    const QString& end2) {
    return start1 <= end2 && start2 <= end1;
}

PriceListWriter::PriceListWriter(platform::Database& db, QString company, QString unit)
    : db_(db), company_(padTo(company, 2)), unit_(padTo(unit, 8)) {}

CreationResult PriceListWriter::create(const NewPrices& what,
                                       const std::vector<PriceToStore>& prices,
                                       const CurrencyConverter& convert, int lockAttempts,
                                       int lockPauseMs) {
    CreationResult result;
    const QString table = padTo(what.table, 5);
    const QString currency = padTo(what.currency, 5);
    for (const PriceToStore& p : prices) {
        const QString item = padTo(p.item, 16);
        double value = convert(currency, what.sourceCurrency, p.price, p.date);
        bool negative = false;
        if (value < 0.0) {
            value = 0.0;
            negative = true;
        }
        if (std::round(value * 100.0) / 100.0 > PriceLimit) {
            result.skipped.push_back({item, TooLargeReason});
            continue;
        }
        common::RecordLock lock(db_, PriceListLockTable, company_ + unit_ + table + item,
                                PriceListProgramId);
        if (!lock.takeWithin(lockAttempts, lockPauseMs)) {
            result.skipped.push_back({item, InUseReason});
            continue;
        }
        try {
            platform::Transaction tx(db_);
            // Periods share a day when each begins on or before the other's end.
            const platform::RowSet overlapping =
                db_.read(QStringLiteral("SELECT ATITM_DATA_INICIAL FROM VNDATITM "
                                        " WHERE ATITM_EMPRESA = ? AND ATITM_UNIDADE = ? "
                                        "   AND ATITM_TABELA_PRECO = ? AND ATITM_COD_ITEM = ? "
                                        "   AND ATITM_DATA_INICIAL <= ? AND ATITM_DATA_FIN >= ?"),
                         {company_, unit_, table, item, what.end, what.start});
            if (!overlapping.isEmpty()) {
                result.skipped.push_back({item, OverlapReason});
                continue;
            }
            db_.execute(QStringLiteral("INSERT INTO VNDATITM (ATITM_EMPRESA, ATITM_UNIDADE, "
                                       "ATITM_COD_ITEM, ATITM_TABELA_PRECO, ATITM_DATA_INICIAL, "
                                       "ATITM_DATA_FIN, ATITM_MOEDA, ATITM_VALOR) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {company_, unit_, item, table, what.start, what.end, currency,
                         common::DecText2x13(value)});
            tx.commit();
        } catch (const std::exception& failure) {
            if (!common::IsRecordLocked(failure)) throw;
            result.stoppedLocked = true;
            break;
        }
        ++result.included;
        if (negative) ++result.negativesAsZero;
    }
    return result;
}

QString CreationMessage(const CreationResult& r) {
    QString text = QString::number(r.included) + IncludedSuffix;
    if (r.negativesAsZero > 0)
        text += QStringLiteral("\n%1 preço(s) negativo(s) gravado(s) como zero.")
                    .arg(r.negativesAsZero);
    if (!r.skipped.empty()) {
        text += QStringLiteral("\n\nItens não incluídos:");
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
