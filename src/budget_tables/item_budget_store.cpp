/*
 * Reads, browses and writes item budgets for one company and unit. Keys are padded before they
 * reach BudgetTable, so typed and stored forms of a key match. load() and the previous/next search
 * record the budget they return in loaded_, and remove() deletes that one; read(), image() and
 * browse() leave it alone. The three writers take the item's lock and do their work through
 * LockedWrite, reading the stored rows again under it where the decision depends on them.
 */
#include "budget_tables/item_budget_store.h"

#include <algorithm>

#include "budget_tables/budget_records.h"
#include "budget_tables/write_results.h"
#include "common/services/field_checks.h"
#include "common/services/item_records.h"
#include "common/services/lookups.h"
#include "common/services/read_checks.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/database_rows.h"

namespace budget_tables {

using common::padTo;

QString BudgetTypeCaption(const QString& code) {
    const int index = QStringLiteral("MPUEC").indexOf(code);
    // The position in "MPUEC" is the index into the captions, so both must keep the same order:
    // "U" is at 2 and takes the third caption. The size test is needed because indexOf also finds
    // an empty text (at 0) and a run such as "PU" (at 1).
    if (code.size() != 1 || index < 0) return {};
    return common::SingleBudgetTypeCaptions().at(index);
}

// Company and unit are padded once here, so the members can be bound as keys without further
// filling.
ItemBudgetStore::ItemBudgetStore(platform::Database& db, QString company, QString unit)
    : db_(db), company_(padTo(company, 2)), unit_(padTo(unit, 8)) {}

std::optional<BudgetItem> ItemBudgetStore::findItem(const QString& item) const {
    const QString code = common::KeyText(item, ItemWidth);
    // Any item with stock data: a budget may be kept for a purchased one too.
    const std::optional<common::ItemRecord> read =
        common::ReadItem(db_, company_, unit_, code, {true, false, common::StructureRequired::No});
    if (!read) return std::nullopt;
    // An inactive item is returned with a flag and not refused; the caller decides what to do with
    // it. An empty result means that ReadItem found no record.
    return BudgetItem{*read, common::ItemInactiveFlag(code) == common::ItemMark::Inactive};
}

bool ItemBudgetStore::revisionExists(const QString& item, const QString& revision) const {
    return common::RevisionExists(db_, item, common::KeyText(revision, RevisionWidth));
}

namespace {

// A budget shown: a quantity or value that is no value fails the showing, naming it; the
// window shows nothing of the record.
std::vector<BudgetRow> shownBudget(std::vector<BudgetRow> rows) {
    for (const BudgetRow& row : rows)
        if (const auto text = NoValueOf(row)) throw common::NoFigureRead(*text);
    return rows;
}

}  // namespace

std::vector<BudgetRow> ItemBudgetStore::load(const BudgetKey& key, QString* image) {
    const BudgetKey k = key.padded();
    std::vector<BudgetRow> rows = shownBudget(BudgetTable(db_).readBudget(k, {}, image));
    // remove() works on this key, so it must follow what was read: a key without rows clears it,
    // and a later remove() then answers NothingLoaded.
    if (rows.empty())
        loaded_.reset();
    else
        loaded_ = k;
    return rows;
}

// Gives the same rows and checks as load(), but is const and leaves loaded_ as it was, so a look
// at another budget does not change what remove() deletes.
std::vector<BudgetRow> ItemBudgetStore::read(const BudgetKey& key, QString* image) const {
    return shownBudget(BudgetTable(db_).readBudget(key.padded(), {}, image));
}

QString ItemBudgetStore::image(const BudgetKey& key) const {
    return BudgetTable(db_).image(key.padded());
}

std::vector<BudgetRow> ItemBudgetStore::previous(const QString& type, const QString& item,
                                                 QString* image) {
    return neighbour(type, item, false, image);
}

std::vector<BudgetRow> ItemBudgetStore::next(const QString& type, const QString& item,
                                             QString* image) {
    return neighbour(type, item, true, image);
}

// The search starts from the type followed by the padded item. To wrap round, it starts again from
// the type followed by blanks when going forward, or by a run of Z when going back; for type "M"
// that is "M" and blanks, or "MZZZ" and so on.
std::vector<BudgetRow> ItemBudgetStore::neighbour(const QString& type, const QString& item,
                                                  bool forward, QString* image) {
    // Type and item are compared as one text. The neighbouring type and item is read
    // first, then its newest budget date, so that only one budget's rows are fetched.
    // Past the last (or first) item the search goes on from the other end of the
    // same type.
    const QString found = common::NeighbourKey(
        db_, QStringLiteral("ORCAORCA"),
        {QStringLiteral("AORCA_TIPO"), QStringLiteral("AORCA_COD_ITEM")}, {}, {},
        type + padTo(item, ItemWidth), type + QString(ItemWidth, forward ? u' ' : u'Z'), forward);
    if (found.isEmpty()) {
        loaded_.reset();
        return {};
    }
    // Splits the joined key again, which relies on type codes of exactly one character: "PABC"
    // gives type "P" and item "ABC".
    const QString foundType = found.left(1);
    const QString foundItem = found.mid(1);
    // Dates stored as YYYYMMDD sort by time as plain text, so the first row is the newest budget.
    // Among revisions of the same date the lowest comes first. Only that row is used.
    const platform::RowSet newest =
        db_.read(QStringLiteral("SELECT AORCA_REV_ITEM, AORCA_DATA FROM ORCAORCA "
                                " WHERE AORCA_TIPO = ? AND AORCA_COD_ITEM = ? "
                                " ORDER BY AORCA_DATA DESC, AORCA_REV_ITEM"),
                 {foundType, foundItem});
    // The rows may have been deleted between the two reads; this ends like a search that found
    // nothing.
    if (newest.isEmpty()) {
        loaded_.reset();
        return {};
    }
    // Going through load() applies the figure check and sets loaded_, so a remove() after browsing
    // to a neighbour deletes the budget just shown.
    return load(
        {foundType, foundItem, newest.value(0, 0).toString(), newest.value(0, 1).toString()},
        image);
}

// With `all` set, item and type are both ignored. Otherwise a blank item returns an empty list
// without a query, and an empty type means every type of the item.
std::vector<BudgetBrowseRow> ItemBudgetStore::browse(const QString& item, const QString& type,
                                                     bool all) const {
    QString sql = QStringLiteral(
        "SELECT ORCAORCA.AORCA_COD_ITEM AS CODITEM, ORCAORCA.AORCA_REV_ITEM AS REVITEM, "
        "ORCAORCA.AORCA_TIPO AS TIPOORC, ORCAORCA.AORCA_DATA AS DATAORC, "
        "ENGAITCD.AITCD_DESCRICAO AS DESCITEM, ORCAORCA.AORCA_DT_ULT_ATUAL AS DATAATUAL "
        "FROM ORCAORCA, ENGAITCD WHERE ORCAORCA.AORCA_COD_ITEM = ENGAITCD.AITCD_COD_ITEM ");
    QVariantList params;
    if (!all) {
        if (item.trimmed().isEmpty()) return {};
        sql += QStringLiteral(" AND ORCAORCA.AORCA_COD_ITEM = ? ");
        params << padTo(item, ItemWidth);
        if (!type.isEmpty()) {
            sql += QStringLiteral(" AND ORCAORCA.AORCA_TIPO = ? ");
            params << type;
        }
    }
    // A budget has one row per component, and the grouping folds them into one line. The date of
    // last update is part of the group, so a budget whose rows carry two different dates gives two
    // lines. Order 4 is the budget date, newest first, then item and type.
    sql += QStringLiteral(
        " GROUP BY ORCAORCA.AORCA_COD_ITEM, ORCAORCA.AORCA_REV_ITEM, ORCAORCA.AORCA_TIPO, "
        "ORCAORCA.AORCA_DATA, ENGAITCD.AITCD_DESCRICAO, ORCAORCA.AORCA_DT_ULT_ATUAL "
        " ORDER BY 4 DESC, 1 ASC, 3 ASC");
    const platform::RowSet rows = db_.read(sql, params);
    std::vector<BudgetBrowseRow> out;
    out.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i) {
        out.push_back({rows.text(i, QStringLiteral("CODITEM")).trimmed(),
                       rows.text(i, QStringLiteral("REVITEM")),
                       rows.text(i, QStringLiteral("TIPOORC")),
                       rows.text(i, QStringLiteral("DATAORC")),
                       rows.text(i, QStringLiteral("DESCITEM")).trimmed(),
                       rows.text(i, QStringLiteral("DATAATUAL"))});
    }
    return out;
}

// Returns the message of the first limit broken, the quantity before the values, or an empty text
// when all may be written.
QString ItemBudgetStore::limitMessage(double quantity, const std::vector<ComponentEntry>& entries) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // along with zero and negatives.
    if (!(quantity > 0.0)) return InvalidQuantityMessage;
    if (quantity > common::MaxQuantity) return QuantityTooLargeMessage;
    // A quantity below the column's last decimal would be written as zero.
    const QString written = common::DecText3x14(common::PlainNumberText(quantity, 3));
    // Looks for a digit other than zero in the text to be stored: 0.0004 leaves only zeros at
    // three decimals and is refused, while 0.001 keeps its 1 and passes.
    if (std::none_of(written.cbegin(), written.cend(),
                     [](QChar c) { return c >= u'1' && c <= u'9'; }))
        return InvalidQuantityMessage;
    for (const ComponentEntry& e : entries) {
        for (double v : e.values) {
            const QString refused =
                ValueMessage(CheckValue(v, ItemBudgetValueLimit, ItemBudgetValueDecimals));
            if (!refused.isEmpty()) return refused;
        }
    }
    return {};
}

// Stores a new budget and never changes an existing one: a key that already has rows ends as
// AlreadyExists, whether the read or the insert finds it.
WriteResult ItemBudgetStore::include(const BudgetKey& key, double quantity,
                                     const std::vector<ComponentEntry>& entries) {
    const BudgetKey k = key.padded();
    RecordLock lock(db_, ItemLockTable, k.item, ItemBudgetProgramId);
    try {
        return LockedWrite(
            limitMessage(quantity, entries), lock, ItemInUseMessage, TodayText,
            [&](const QString& today) {
                BudgetTable table(db_);
                // Read again under the lock and inside the transaction: another
                // workstation may have stored the key since it was checked.
                if (!table.readBudget(k).empty())
                    return NotWritten(WriteOutcome::AlreadyExists, BudgetAlreadyExistsMessage);
                WriteResult r;
                for (const PlannedWrite& w : PlanInclude(entries)) {
                    // Entries planned as anything but an insert leave no row, so inserted may be
                    // lower than the number of entries.
                    if (w.action != RowWrite::Insert) continue;
                    table.insertRow(k, w.entry.component, today, quantity, w.entry.values);
                    ++r.inserted;
                }
                return r;
            });
    } catch (const std::exception& e) {
        // A writer that does not hold this lock can still store the key between the read and the
        // insert. The database then reports a duplicate key, which gets the same answer as the
        // check above; other failures go on to the caller.
        if (!IsDuplicateKey(e)) throw;
        return NotWritten(WriteOutcome::AlreadyExists, BudgetAlreadyExistsMessage);
    }
}

// Brings a stored budget in line with the entries: PlanAlter chooses an action per component from
// the entries, the new quantity and the stored rows. Rows outside the entries are handled
// afterwards.
WriteResult ItemBudgetStore::alter(const BudgetKey& key, double quantity,
                                   const std::vector<ComponentEntry>& entries) {
    const BudgetKey k = key.padded();
    RecordLock lock(db_, ItemLockTable, k.item, ItemBudgetProgramId);
    return LockedWrite(
        limitMessage(quantity, entries), lock, ItemInUseMessage, TodayText,
        [&](const QString& today) {
            WriteResult r;
            BudgetTable table(db_);
            // This is the state before any write. It serves both the plan and the later pass over
            // components not shown, so it must be read before the first insert, update or delete.
            const std::vector<BudgetRow> stored = table.readBudget(k);
            for (const PlannedWrite& w : PlanAlter(entries, quantity, stored)) {
                switch (w.action) {
                    case RowWrite::Insert:
                        table.insertRow(k, w.entry.component, today, quantity, w.entry.values);
                        ++r.inserted;
                        break;
                    case RowWrite::Update:
                        // Updates and deletes add the number the table returns, whereas an insert
                        // counts as one.
                        r.updated +=
                            table.updateRow(k, w.entry.component, today, quantity, w.entry.values);
                        break;
                    case RowWrite::Delete:
                        r.deleted += table.deleteRow(k, w.entry.component);
                        break;
                    case RowWrite::None:
                        break;
                }
            }
            // Every row of a budget carries its one quantity: the rows of components the
            // grid does not show (beyond the first eight, or another company's) take the
            // new quantity too, their values kept.
            for (const BudgetRow& row : stored) {
                const bool shown = std::any_of(
                    entries.begin(), entries.end(),
                    [&row](const ComponentEntry& e) { return e.component == row.component; });
                // Components among the entries were settled by the plan. For the rest the
                // quantities are compared as the texts the column takes, so 10 and 10.0004 count
                // as equal and the row and its date stay untouched.
                if (shown || common::DecText3x14(row.quantity) == common::DecText3x14(quantity))
                    continue;
                r.updated += table.updateQuantity(k, row.component, today, quantity);
            }
            // A budget left without rows no longer exists for the results that refer to it.
            if (table.readBudget(k).empty()) {
                // The rows were read anew for this test, because `stored` predates the writes:
                // three stored rows all deleted, with none inserted, still show there as three.
                // Only references of this store's company and unit are cleared.
                table.resetResults(k, company_, unit_);
                r.resultsReset = true;
            }
            return r;
        });
}

// Deletes the budget last recorded in loaded_, whatever the window's fields say by now, and does
// nothing when none is loaded.
WriteResult ItemBudgetStore::remove() {
    if (!loaded_) return NotWritten(WriteOutcome::NothingLoaded);
    const BudgetKey k = *loaded_;
    RecordLock lock(db_, ItemLockTable, k.item, ItemBudgetProgramId);
    // The empty message means there are no entered values to refuse, and no date is asked for
    // because a deletion stores none.
    return LockedWrite({}, lock, ItemInUseMessage, [&] {
        WriteResult r;
        BudgetTable table(db_);
        // Takes every component row of the key, including those that alter() only gives a new
        // quantity, so no remainder of the budget is left when its references are cleared next.
        r.deleted = table.deleteBudget(k);
        table.resetResults(k, company_, unit_);
        r.resultsReset = true;
        return r;
    });
}

}  // namespace budget_tables
