/*
 * Keeps the price tables of one company and unit in GRLATAPR and reads the periods priced for them
 * from VNDATITM. Keys are padded to their column widths before they are bound, so callers may pass
 * trimmed codes. The reads can hand out an image of the stored row beside its values. The writes
 * report their outcome as a WriteResult, where a duplicate code, an absent row and a table with
 * prices are results and not exceptions.
 */
#include "price_tables/price_table_store.h"

#include "common/services/errors.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "price_tables/price_creation.h"

namespace price_tables {

using common::padTo;
using common::WriteOutcome;
using common::WriteResult;

// Company and unit are padded once here, and the statements below bind them as they are. The
// database is held by reference and has to outlive the store.
PriceTableStore::PriceTableStore(platform::Database& db, QString company, QString unit)
    : db_(db), company_(padTo(company, 2)), unit_(padTo(unit, 8)) {}

namespace {

// The record of one price table, as shown and as read again by a write.
const QString PriceTableRecordRead = QStringLiteral(
    "SELECT * FROM GRLATAPR WHERE EMPRESA = ?  AND UNIDADE = ? AND TABELA_PRECO = ?");

}  // namespace

std::optional<PriceTableRecord> PriceTableStore::find(const QString& code, QString* image) const {
    const common::ImagedRows read = common::ReadImagedRows(
        db_, PriceTableRecordRead, {company_, unit_, padTo(code, TableWidth)});
    // Set before the test for an empty result, so a caller's image is replaced even when the code
    // is not found and cannot be left over from an earlier record.
    if (image) *image = read.image;
    const platform::RowSet& rows = read.rows;
    if (rows.isEmpty()) return std::nullopt;
    return PriceTableRecord{rows.text(0, QStringLiteral("TABELA_PRECO")),
                            rows.text(0, QStringLiteral("DESC_TAB_PRECO")),
                            rows.text(0, QStringLiteral("ABREV_TAB_PRECO"))};
}

// The filler key is the end from which the search starts again once it has passed the last or
// first code: five blanks going forward, five Z going back.
QString PriceTableStore::neighbour(const QString& code, bool forward) const {
    return common::NeighbourKey(
        db_, QStringLiteral("GRLATAPR"), {QStringLiteral("TABELA_PRECO")},
        QStringLiteral("EMPRESA = ? AND UNIDADE = ?"), {company_, unit_}, padTo(code, TableWidth),
        forward ? QString(TableWidth, u' ') : QString(TableWidth, u'Z'), forward);
}

// VNDATITM can hold many rows for one period; grouping by all the selected columns, with no
// aggregate, leaves one row per period and currency. The join means that a code without its
// GRLATAPR row gives no periods, even if prices exist. ORDER BY counts the selected columns: start
// and end descending, then currency. The YYYYMMDD texts sort in date order.
std::vector<PricePeriod> PriceTableStore::periods(const QString& code) const {
    const platform::RowSet rows = db_.read(
        QStringLiteral(
            "SELECT VNDATITM.ATITM_TABELA_PRECO AS TABELA_PRECO, "
            "VNDATITM.ATITM_DATA_INICIAL AS DATA_INICIAL, VNDATITM.ATITM_DATA_FIN AS DATA_FIN, "
            "VNDATITM.ATITM_MOEDA AS MOEDA, GRLATAPR.DESC_TAB_PRECO AS DESC_TAB_PRECO "
            " FROM VNDATITM, GRLATAPR "
            " WHERE ATITM_EMPRESA = ? AND ATITM_UNIDADE = ? AND ATITM_TABELA_PRECO = ? "
            "   AND GRLATAPR.EMPRESA = VNDATITM.ATITM_EMPRESA "
            "   AND GRLATAPR.UNIDADE = VNDATITM.ATITM_UNIDADE "
            "   AND GRLATAPR.TABELA_PRECO = VNDATITM.ATITM_TABELA_PRECO "
            " GROUP BY ATITM_TABELA_PRECO, ATITM_DATA_INICIAL, ATITM_DATA_FIN, ATITM_MOEDA, "
            "GRLATAPR.DESC_TAB_PRECO "
            " ORDER BY 2 DESC, 3 DESC, 4"),
        {company_, unit_, padTo(code, TableWidth)});
    std::vector<PricePeriod> out;
    out.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i)
        out.push_back({rows.text(i, QStringLiteral("TABELA_PRECO")),
                       rows.text(i, QStringLiteral("DATA_INICIAL")),
                       rows.text(i, QStringLiteral("DATA_FIN")),
                       rows.text(i, QStringLiteral("MOEDA")),
                       rows.text(i, QStringLiteral("DESC_TAB_PRECO"))});
    return out;
}

WriteResult PriceTableStore::include(const PriceTableRecord& r) {
    const QString code = padTo(r.code, TableWidth);
    // Opened before the look-up, so that the check and the insert belong to one transaction. Only
    // the path on which the insert succeeded reaches the commit.
    platform::Transaction tx(db_);
    // Another workstation may have stored the code since it was checked.
    if (find(code))
        return common::NotWritten(WriteOutcome::AlreadyExists, common::DuplicateRecordMessage);
    try {
        db_.execute(QStringLiteral("INSERT INTO GRLATAPR( EMPRESA, UNIDADE, TABELA_PRECO, "
                                   "DESC_TAB_PRECO, ABREV_TAB_PRECO) VALUES (?, ?, ?, ?, ?)"),
                    {company_, unit_, code, padTo(r.description, TableDescriptionWidth),
                     padTo(r.abbreviation, TableAbbreviationWidth)});
    } catch (const std::exception& failure) {
        // The look-up above cannot stop another workstation from inserting the same code just
        // before this INSERT. The key violation then gives the same answer as the look-up would
        // have; any other failure goes on to the caller.
        if (!common::IsDuplicateKey(failure)) throw;
        return common::NotWritten(WriteOutcome::AlreadyExists, common::DuplicateRecordMessage);
    }
    tx.commit();
    WriteResult result;
    result.inserted = 1;
    return result;
}

// Runs the statement and key that find uses, so both images are made from the same columns of the
// same row.
QString PriceTableStore::image(const QString& code) const {
    return common::ReadRecordImage(db_, PriceTableRecordRead,
                                   {company_, unit_, padTo(code, TableWidth)});
}

WriteResult PriceTableStore::alter(const PriceTableRecord& r) {
    WriteResult result = common::WriteInTransaction(db_, [&] {
        WriteResult written;
        written.updated = db_.execute(
            QStringLiteral("UPDATE GRLATAPR SET DESC_TAB_PRECO = ?, ABREV_TAB_PRECO = ? "
                           " WHERE EMPRESA = ? AND UNIDADE = ? AND TABELA_PRECO = ?"),
            {padTo(r.description, TableDescriptionWidth),
             padTo(r.abbreviation, TableAbbreviationWidth), company_, unit_,
             padTo(r.code, TableWidth)});
        return written;
    });
    // An update that ran but matched no row means the code is no longer in the register. Only a
    // successful result is changed, so a failure keeps its own outcome.
    if (result.ok() && result.updated == 0) result.outcome = WriteOutcome::NothingLoaded;
    return result;
}

WriteResult PriceTableStore::remove(const QString& code) {
    const QString key = padTo(code, TableWidth);
    // A creation writing the table's prices holds this lock until they are committed:
    // until then neither its rows nor its end can be seen from here.
    common::RecordLock lock = PriceListLock(db_, company_, unit_, key, PriceTableRegisterProgramId);
    // The whole delete runs under the lock on the table's prices; TableInUseMessage is the text
    // for the case in which a creation holds it.
    return common::LockedWrite({}, lock, TableInUseMessage, [&] {
        // The row first, then the count, which then sees whatever was committed before the
        // delete got the row.
        WriteResult result;
        result.deleted =
            db_.execute(QStringLiteral("DELETE FROM GRLATAPR WHERE EMPRESA = ? AND UNIDADE = ? "
                                       "AND TABELA_PRECO = ?"),
                        {company_, unit_, key});
        const platform::RowSet count =
            db_.read(QStringLiteral("SELECT count(*) AS TITULOS FROM VNDATITM "
                                    " WHERE ATITM_EMPRESA = ? AND ATITM_UNIDADE = ? "
                                    "   AND ATITM_TABELA_PRECO = ?"),
                     {company_, unit_, key});
        // The delete has already run at this point, so keeping the table relies on LockedWrite not
        // committing a Refused result. A single price row is enough to refuse.
        if (!count.isEmpty() && common::NumberOf(count.value(0, 0)) > 0)
            return common::NotWritten(WriteOutcome::Refused, TableHasPricesMessage);
        // Unlike alter, a code that matches no row is not turned into another outcome here:
        // deleted is simply 0.
        return result;
    });
}

common::LookupRequest PriceTableStore::lookup() const {
    return {QStringLiteral("Selecione uma Tabela de Preços"),
            QStringLiteral(" SELECT TABELA_PRECO AS CODIGO, DESC_TAB_PRECO AS NOME FROM GRLATAPR "
                           " WHERE GRLATAPR.EMPRESA = ? AND GRLATAPR.UNIDADE = ? ORDER BY 1 "),
            {company_, unit_}};
}

}  // namespace price_tables
