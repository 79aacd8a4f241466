/*
 * Keeps the price-formation percentages of the PercFamPV table, where each line of a sales family
 * and price table holds a percentage or an added value. PriceLineGrid checks typed text and keeps
 * it as cell text, and entries() turns the cells into the numbers that PricePercentStore writes.
 * Include and alter go through writePair, which passes the limit check and a body to a write under
 * the family's lock, while remove takes the same lock by itself. Reads return the rows in line
 * order together with an image of the record. The grid has to be loaded with the index lines
 * before stored rows are shown in it, because a stored line finds its place by line code.
 */
#include "budget_tables/price_percent_store.h"

#include "budget_tables/budget_records.h"
#include "budget_tables/percent_lookups.h"
#include "budget_tables/write_results.h"
#include "common/services/lookup_statements.h"
#include "common/services/read_checks.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/database_rows.h"

namespace budget_tables {

using common::padTo;

namespace {

// The text of a cell that holds no value after a load or a clear. An emptied cell counts as zero
// too, so entries() gives 0 for both.
const QString kZeroPercent = QStringLiteral("0");

// The placeholders are bound in this order: company, unit, family, price table. A statement that
// appends a condition on LINHA binds the line after these four, and an UPDATE binds its SET values
// before them.
const QString kPairCondition =
    QStringLiteral(" EMPRESA = ? AND UNIDADE = ? AND FAMILIA = ? AND TABELA_PRECO = ? ");

// The pair as the table keys it.
PricePair storedPair(const PricePair& pair) {
    // Both parts are filled to their key widths, because kPairCondition compares for equality with
    // keys that are stored filled with blanks.
    return {padTo(pair.family, FamilyWidth), common::KeyText(pair.priceTable, PriceTableWidth)};
}

// The record of one pair (its lines), as shown and as read again by a write.
const QString kPercentRecord = QStringLiteral("SELECT * FROM PercFamPV WHERE ") + kPairCondition;

// The lock of one write on the family's percentages.
RecordLock familyLock(platform::Database& db, const PricePair& p) {
    // The lock is on the family alone, so writes to two different price tables of one family also
    // exclude each other.
    return RecordLock(db, FamilyLockTable, p.family, PricePercentProgramId);
}

// The lines of a pair as shown: a percentage or added value that is no value fails the
// showing, naming it.
std::vector<PriceLineRow> priceLinesOf(const platform::RowSet& rows) {
    std::vector<PriceLineRow> out;
    for (int i = 0; i < rows.rowCount(); ++i) {
        // The row is built with zero figures first, because the text that names a faulty figure is
        // made from the line, family and price table already held in it.
        PriceLineRow l{
            {rows.text(i, QStringLiteral("FAMILIA")), rows.text(i, QStringLiteral("TABELA_PRECO"))},
            rows.text(i, QStringLiteral("LINHA")),
            rows.text(i, QStringLiteral("MOEDA")),
            0.0,
            0.0,
            rows.text(i, QStringLiteral("DATAATUAL")),
            rows.text(i, QStringLiteral("MATRATUAL"))};
        // This reads the row by reference, so the row must stay whole until both figures have been
        // read; it is moved into the result only after that.
        const auto where = [&] {
            return common::PriceLineWhere(l.line, l.pair.family, l.pair.priceTable);
        };
        l.percent = common::FigureOf(rows.value(i, QStringLiteral("PERCPRECO")),
                                     QStringLiteral("PercFamPV.PERCPRECO"), where);
        l.addedValue = common::FigureOf(rows.value(i, QStringLiteral("VALADICIONAL")),
                                        QStringLiteral("PercFamPV.VALADICIONAL"), where);
        out.push_back(std::move(l));
    }
    return out;
}

}  // namespace

// Only fills or cuts. The price table passes through KeyText later, in storedPair, when a
// statement is about to use it.
PricePair PricePair::padded() const {
    return {padTo(family, FamilyWidth), padTo(priceTable, PriceTableWidth)};
}

// Only Ambiguous makes use of the typed text. Ok leaves the switch and gives an empty message, so
// an empty answer means there is nothing to refuse.
QString PriceValueMessage(PriceValueVerdict verdict, const QString& typed) {
    switch (verdict) {
        case PriceValueVerdict::Ambiguous:
            return ValueMessage(ValueVerdict::Ambiguous, typed);
        case PriceValueVerdict::Invalid:
            return InvalidValueMessage;
        case PriceValueVerdict::PercentTooLarge:
            return PercentTooLargeMessage;
        case PriceValueVerdict::ValueTooLarge:
            return ValueTooLargeMessage;
        case PriceValueVerdict::Both:
            return PercentOrValueMessage;
        case PriceValueVerdict::Ok:
            break;
    }
    return {};
}

// ----- The grid

void PriceLineGrid::load(platform::Database& db, const QString& company, const QString& unit) {
    // Typed and stored values alike are dropped here, so a caller that wants a pair in the grid
    // must show it after the load.
    rows_.clear();
    const platform::RowSet lines = db.read(
        QStringLiteral("SELECT ADPCO_LINHA, ADPCO_DESCRICAO FROM GRLADPCO "
                       " WHERE ADPCO_EMPRESA = ? AND ADPCO_UNIDADE = ? ORDER BY ADPCO_LINHA"),
        {padTo(company, 2), padTo(unit, 8)});
    // The flag is false until a load has run, so a grid that was never loaded is not mistaken for
    // a company and unit without index lines.
    noLines_ = lines.isEmpty();
    // Only the description loses its trailing blanks. The code stays as read, because rowOf
    // compares it exactly with the line code of the stored rows.
    for (int i = 0; i < lines.rowCount(); ++i)
        rows_.push_back(
            {{lines.text(i, QStringLiteral("ADPCO_LINHA")),
              common::WhiteSpaceTrimmedRight(lines.text(i, QStringLiteral("ADPCO_DESCRICAO")))},
             {kZeroPercent, kZeroPercent}});
}

// The index lines stay and only the cells are reset, so no database read is needed.
void PriceLineGrid::clear() {
    for (Row& row : rows_) row.cells = {kZeroPercent, kZeroPercent};
}

// Blanks count in the comparison. A result of -1 means the line has no grid row, and callers must
// test for it before indexing.
int PriceLineGrid::rowOf(const QString& lineCode) const {
    for (int i = 0; i < rowCount(); ++i)
        if (rows_[i].line.code == lineCode) return i;
    return -1;
}

// Both accesses are checked: a row or column out of range throws std::out_of_range instead of
// reading past the end.
const QString& PriceLineGrid::cellText(int row, int column) const {
    return rows_.at(row).cells.at(column);
}

// Text that cannot be read as one number is refused first, whatever the other column holds. The
// cell is written only after all the checks have passed.
PriceValueVerdict PriceLineGrid::enterValue(int row, int column, const QString& typed) {
    const bool percent = column == PercentColumn;
    double v = 0.0;
    const ValueVerdict read =
        ReadValue(typed, percent ? PercentLimit : AddedValueLimit, PriceValueDecimals, &v);
    if (read == ValueVerdict::Invalid) return PriceValueVerdict::Invalid;
    if (read == ValueVerdict::Ambiguous) return PriceValueVerdict::Ambiguous;
    // A zero is no value: it stands beside the other column's as an empty cell does.
    const bool otherFilled = cellValue(row, percent ? AddedValueColumn : PercentColumn) != 0.0;
    // With 10 as the row's added value, typing 5 as the percentage gives Both and changes nothing,
    // while typing 0 passes and the added value stays the row's only value.
    if (otherFilled && v != 0.0) return PriceValueVerdict::Both;
    // The limit depends on the column: 1000 is too large as a percentage, whose limit is 999.99,
    // but is well within the limit of an added value.
    if (read == ValueVerdict::TooLarge)
        return percent ? PriceValueVerdict::PercentTooLarge : PriceValueVerdict::ValueTooLarge;
    rows_.at(row).cells.at(column) = EnteredValueText(v, PriceValueDecimals);
    return PriceValueVerdict::Ok;
}

void PriceLineGrid::clearCell(int row, int column) { rows_.at(row).cells.at(column).clear(); }

void PriceLineGrid::showStored(const std::vector<PriceLineRow>& rows) {
    // The reset comes first because the pair may have rows for only some lines; the others would
    // otherwise keep the values of the pair shown before.
    clear();
    for (const PriceLineRow& stored : rows) {
        const int row = rowOf(stored.line);
        // A line skipped here never appears in entries(), so alter neither updates its values nor
        // deletes it. Only a change of currency reaches it.
        if (row < 0) continue;
        rows_[row].cells = {ValueText(stored.percent, 2), ValueText(stored.addedValue, 2)};
    }
}

// Every grid row gives an entry, those at zero included: alter needs them to learn which stored
// lines have lost their value.
std::vector<PriceLineEntry> PriceLineGrid::entries() const {
    std::vector<PriceLineEntry> out;
    for (int row = 0; row < rowCount(); ++row)
        out.push_back({rows_[row].line.code, cellValue(row, PercentColumn),
                       cellValue(row, AddedValueColumn)});
    return out;
}

// ----- The store

PricePercentStore::PricePercentStore(platform::Database& db, QString company, QString unit,
                                     QString user)
    : db_(db), company_(padTo(company, 2)), unit_(padTo(unit, 8)), user_(padTo(user, 15)) {}

// The family is looked up by its code alone, with no company or unit, unlike the price table. The
// cut after KeyText keeps the bound code within FamilyWidth.
std::optional<QString> PricePercentStore::findFamily(const QString& family) const {
    const platform::RowSet rows =
        db_.read(QStringLiteral("SELECT AFAVE_DESCRICAO FROM GRLAFAVE WHERE AFAVE_CODIGO = ?"),
                 {common::KeyText(family, FamilyWidth).left(FamilyWidth)});
    if (rows.isEmpty()) return std::nullopt;
    return rows.text(0, QStringLiteral("AFAVE_DESCRICAO"));
}

// A registered table with a blank description still gives a text, so callers must test the
// optional itself and not whether the text is empty.
std::optional<QString> PricePercentStore::findPriceTable(const QString& priceTable) const {
    const platform::RowSet rows =
        db_.read(QStringLiteral("SELECT DESC_TAB_PRECO FROM GRLATAPR "
                                " WHERE EMPRESA = ? AND UNIDADE = ? AND TABELA_PRECO = ?"),
                 {company_, unit_, common::KeyText(priceTable, PriceTableWidth)});
    if (rows.isEmpty()) return std::nullopt;
    return rows.text(0, QStringLiteral("DESC_TAB_PRECO"));
}

// Taking the rows and the image from one read means that no write of another workstation can fall
// between them. The image is handed over even when the pair has no rows.
std::vector<PriceLineRow> PricePercentStore::load(const PricePair& pair, QString* image) const {
    const PricePair p = storedPair(pair);
    // The lines in order, and the image of them (in any order): one read.
    const common::ImagedRows read =
        common::ReadImagedRows(db_, kPercentRecord + QStringLiteral(" ORDER BY LINHA"),
                               {company_, unit_, p.family, p.priceTable});
    if (image) *image = read.image;
    const platform::RowSet& rows = read.rows;
    return priceLinesOf(rows);
}

std::vector<PriceLineRow> PricePercentStore::previous(const PricePair& pair, QString* image) const {
    return neighbour(pair, false, image);
}

std::vector<PriceLineRow> PricePercentStore::next(const PricePair& pair, QString* image) const {
    return neighbour(pair, true, image);
}

// The search finds only the key of the neighbouring pair; its lines are then read by load, so
// navigation and a direct read give rows and image in the same form.
std::vector<PriceLineRow> PricePercentStore::neighbour(const PricePair& pair, bool forward,
                                                       QString* image) const {
    // Family and price table are compared as one text; backwards the search starts
    // again from the last family with the same price table.
    const QString family = padTo(pair.family, FamilyWidth);
    // Filling the family to its full width keeps the price table at a fixed place in the joined
    // text. Without it, a short family code would run into the table code and the order would be
    // wrong.
    const QString table = common::KeyText(pair.priceTable, PriceTableWidth);
    // Going forward, the restart text is all blanks over the whole joined width, so the search
    // begins again from the lowest key.
    const QString found = common::NeighbourKey(
        db_, QStringLiteral("PercFamPV"),
        {QStringLiteral("FAMILIA"), QStringLiteral("TABELA_PRECO")},
        QStringLiteral("EMPRESA = ? AND UNIDADE = ?"), {company_, unit_}, family + table,
        forward ? QString(FamilyWidth + PriceTableWidth, u' ') : QString(FamilyWidth, u'Z') + table,
        forward);
    // There is no pair to go to, and the caller's image is left untouched because load is not
    // reached.
    if (found.isEmpty()) return {};
    // The joined key is split at FamilyWidth: the characters before it are the family and the
    // remaining five the price table.
    return load({found.left(FamilyWidth), found.mid(FamilyWidth)}, image);
}

// The grouping folds the lines of a pair into one row only while they share currency, date and
// user. Three lines, two saved by one user and the third by another, give two rows. The joins
// leave out a pair whose family or price table is not registered.
std::vector<PriceBrowseRow> PricePercentStore::browse() const {
    const platform::RowSet rows = db_.read(
        QStringLiteral(
            "SELECT PercFamPV.FAMILIA, PercFamPV.TABELA_PRECO, PercFamPV.MOEDA, "
            "GRLAFAVE.AFAVE_DESCRICAO, GRLATAPR.DESC_TAB_PRECO, PercFamPV.DATAATUAL, "
            "PercFamPV.MATRATUAL FROM PercFamPV, GRLAFAVE, GRLATAPR "
            "WHERE PercFamPV.FAMILIA = GRLAFAVE.AFAVE_CODIGO "
            "  AND PercFamPV.EMPRESA = GRLATAPR.EMPRESA AND PercFamPV.UNIDADE = GRLATAPR.UNIDADE "
            "  AND PercFamPV.TABELA_PRECO = GRLATAPR.TABELA_PRECO "
            "  AND PercFamPV.EMPRESA = ? AND PercFamPV.UNIDADE = ? "
            "GROUP BY PercFamPV.FAMILIA, PercFamPV.TABELA_PRECO, PercFamPV.MOEDA, "
            "GRLAFAVE.AFAVE_DESCRICAO, GRLATAPR.DESC_TAB_PRECO, PercFamPV.DATAATUAL, "
            "PercFamPV.MATRATUAL ORDER BY 1, 2"),
        {company_, unit_});
    std::vector<PriceBrowseRow> out;
    for (int i = 0; i < rows.rowCount(); ++i) {
        // The columns are read by position, so a change in the order of the SELECT list must be
        // repeated here.
        PriceBrowseRow b;
        b.family = rows.value(i, 0).toString().trimmed();
        b.priceTable = rows.value(i, 1).toString().trimmed();
        b.currency = rows.value(i, 2).toString().trimmed();
        b.familyDescription = rows.value(i, 3).toString().trimmed();
        b.tableDescription = rows.value(i, 4).toString().trimmed();
        b.lastUpdate = rows.value(i, 5).toString();
        b.user = rows.value(i, 6).toString().trimmed();
        out.push_back(std::move(b));
    }
    return out;
}

// Checks the entries again although the grid refuses such values as they are typed, because a
// write accepts entries from any caller. The first line that breaks a rule decides the message.
QString PricePercentStore::limitMessage(const std::vector<PriceLineEntry>& entries) {
    for (const PriceLineEntry& e : entries) {
        // Written as a negated comparison so that a NaN, for which every comparison is false, is
        // refused along with negative numbers.
        if (!(e.percent >= 0.0) || !(e.addedValue >= 0.0)) return InvalidValueMessage;
        if (e.percent > 0.0 && e.addedValue > 0.0) return PercentOrValueMessage;
        if (CheckValue(e.percent, PercentLimit, PriceValueDecimals) != ValueVerdict::Ok)
            return PercentTooLargeMessage;
        if (CheckValue(e.addedValue, AddedValueLimit, PriceValueDecimals) != ValueVerdict::Ok)
            return ValueTooLargeMessage;
    }
    return {};
}

// The pair must already be in its stored form, since it is bound as given. Both figures are
// written, the unused one as zero.
void PricePercentStore::insertLine(const PricePair& p, const QString& currency,
                                   const PriceLineEntry& e, const QString& today) {
    db_.execute(QStringLiteral("INSERT INTO PercFamPV (EMPRESA, UNIDADE, FAMILIA, TABELA_PRECO, "
                               "LINHA, MOEDA, PERCPRECO, VALADICIONAL, DATAATUAL, MATRATUAL) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {company_, unit_, p.family, p.priceTable, e.line, currency,
                 common::DecText2x13(e.percent), common::DecText2x13(e.addedValue), today, user_});
}

WriteResult PricePercentStore::include(const PricePair& pair, const QString& currency,
                                       const std::vector<PriceLineEntry>& entries) {
    // The currency gets its stored form before it is written; alter does the same, and there the
    // comparison with the stored rows depends on it.
    const QString cur = common::KeyText(currency, CurrencyWidth);
    return writePair(pair, entries, [&](const PricePair& p, const QString& today) {
        // Read again under the lock: another workstation may have stored the pair.
        if (!load(p).empty())
            return NotWritten(WriteOutcome::AlreadyExists, PricePairAlreadyExistsMessage);
        WriteResult r;
        for (const PriceLineEntry& e : entries) {
            // A line at zero gets no row. If every line is at zero, nothing is stored and the
            // inserted count stays 0.
            if (!e.anyPositive()) continue;
            insertLine(p, cur, e, today);
            ++r.inserted;
        }
        return r;
    });
}

WriteResult PricePercentStore::alter(const PricePair& pair, const QString& currency,
                                     const std::vector<PriceLineEntry>& entries) {
    const QString cur = common::KeyText(currency, CurrencyWidth);
    return writePair(pair, entries, [&](const PricePair& p, const QString& today) {
        WriteResult r;
        // Read inside the body, so the comparison is with the rows as they stand under the lock
        // and not as they were when the window showed them.
        const std::vector<PriceLineRow> stored = load(p);
        const QVariantList pairKey{company_, unit_, p.family, p.priceTable};
        bool currencyChanged = false;
        for (const PriceLineRow& row : stored)
            if (row.currency != cur) currencyChanged = true;
        for (const PriceLineEntry& e : entries) {
            // Points into the stored rows, which are not changed while the loop runs, so the
            // pointer stays valid for the whole step.
            const PriceLineRow* found = nullptr;
            for (const PriceLineRow& row : stored)
                if (row.line == e.line) found = &row;
            if (!found) {
                if (e.anyPositive()) {
                    insertLine(p, cur, e, today);
                    ++r.inserted;
                }
                // A line that is neither stored nor given a value needs no statement.
                continue;
            }
            // The line follows the four pair values, matching the condition on LINHA that the
            // statements append.
            const QVariantList lineKey = QVariantList(pairKey) << e.line;
            if (!e.anyPositive()) {
                r.deleted += db_.execute(QStringLiteral("DELETE FROM PercFamPV WHERE ") +
                                             kPairCondition + QStringLiteral(" AND LINHA = ? "),
                                         lineKey);
                continue;
            }
            // Compared as they are written, so a value read back equals the same
            // value typed.
            const bool same =
                found->currency == cur &&
                common::DecText2x13(e.percent) == common::DecText2x13(found->percent) &&
                common::DecText2x13(e.addedValue) == common::DecText2x13(found->addedValue);
            // No statement runs for an unchanged line, so it keeps its date and user. A different
            // currency alone is enough to make a line count as changed.
            if (same) continue;
            r.updated += db_.execute(
                QStringLiteral("UPDATE PercFamPV SET MOEDA = ?, DATAATUAL = ?, PERCPRECO = ?, "
                               "VALADICIONAL = ?, MATRATUAL = ? WHERE ") +
                    kPairCondition + QStringLiteral(" AND LINHA = ? "),
                QVariantList{cur, today, common::DecText2x13(e.percent),
                             common::DecText2x13(e.addedValue), user_}
                    << lineKey);
        }
        // The pair has one currency: rows not in the grid take it too, keeping their
        // date and user.
        if (currencyChanged)
            db_.execute(QStringLiteral("UPDATE PercFamPV SET MOEDA = ? WHERE ") + kPairCondition,
                        QVariantList{cur} << pairKey);
        // The counts cover the lines handled through the entries. Rows that only took the new
        // currency in the last statement are not added to them.
        return r;
    });
}

// Uses the same record as load but without an order. The image does not depend on the order of the
// rows, so the two can be compared.
QString PricePercentStore::image(const PricePair& pair) const {
    const PricePair p = storedPair(pair);
    return common::ReadRecordImage(db_, kPercentRecord, {company_, unit_, p.family, p.priceTable});
}

WriteResult PricePercentStore::writePair(
    const PricePair& pair, const std::vector<PriceLineEntry>& entries,
    const std::function<WriteResult(const PricePair& p, const QString& today)>& body) {
    const PricePair p = storedPair(pair);
    // One lock object covers the whole write, and it is a local, so it lives until the function is
    // left, whether by return or by exception.
    RecordLock lock = familyLock(db_, p);
    // An empty limit message lets the write go on. TodayText is passed as a function, and the date
    // it gives reaches the body as its argument.
    return LockedWrite(limitMessage(entries), lock, FamilyInUseMessage, TodayText,
                       [&](const QString& today) { return body(p, today); });
}

WriteResult PricePercentStore::remove(const PricePair& pair) {
    const PricePair p = storedPair(pair);
    RecordLock lock = familyLock(db_, p);
    // A removal has no values to check, so the message is empty, and it stamps no date, so its
    // body takes none.
    return LockedWrite({}, lock, FamilyInUseMessage, [&] {
        WriteResult r;
        // The condition has no line in it, so stored lines that have no row in the grid are
        // deleted as well.
        r.deleted = db_.execute(QStringLiteral("DELETE FROM PercFamPV WHERE ") + kPairCondition,
                                {company_, unit_, p.family, p.priceTable});
        return r;
    });
}

common::LookupRequest FamilyLookup(const QString& company, const QString& unit, int functionKey) {
    // Any key other than 3 and 4 gets the list of all families. Company and unit matter only for
    // key 3.
    if (functionKey == 4) return common::FamilyLookup(true, true);
    if (functionKey != 3) return common::FamiliesLookup(true);
    return PercentFamilyLookup(company, unit);
}

common::LookupRequest PriceTableLookup(const QString& company, const QString& unit,
                                       bool onlyWithRows) {
    // The list of tables with rows is built elsewhere; the full list below takes company and unit
    // filled to 2 and 8 characters, as the store's own reads do.
    if (onlyWithRows) return PercentTableLookup(company, unit);
    return {QStringLiteral("Selecione uma Tabela de Preços"),
            QStringLiteral("SELECT TABELA_PRECO AS Codigo, DESC_TAB_PRECO AS Nome FROM GRLATAPR "
                           " WHERE EMPRESA = ? AND UNIDADE = ?  ORDER BY 1"),
            {padTo(company, 2), padTo(unit, 8)}};
}

// Currencies are read without company or unit, so the list is the same for all of them.
common::LookupRequest CurrencyLookup() {
    return {QStringLiteral("Selecione uma Moeda"),
            QStringLiteral("SELECT AMOED_CODIGO AS Codigo, AMOED_DESCRICAO AS Nome FROM GRLAMOED "
                           "ORDER BY 1"),
            {}};
}

}  // namespace budget_tables
