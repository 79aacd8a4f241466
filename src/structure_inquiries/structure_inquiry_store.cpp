/*
 * Answers what the structure inquiries ask about products, items, one-level structures and latest
 * budgets, either with a statement per question or from a set of tables read beforehand in bulk.
 * readAhead and readComponentsAhead each start a fresh ahead_ and fill it; itemData, inactive,
 * explodeOneLevel and latestBudget look there first and read the database for what it does not
 * hold. In those tables an empty entry is an answer (nothing registered, no components, no
 * budget), while a missing one means the key was not read. Structures and budgets are used only
 * when the source, the budget type and the cut-off asked for are those of the reading.
 * forgetReadAhead drops the tables, after which every question goes to the database again.
 */
#include "structure_inquiries/structure_inquiry_store.h"

#include <QStringBuilder>
#include <future>
#include <utility>

#include "calculation/number_checks.h"
#include "calculation/repeated_text.h"
#include "calculation/statement_inputs.h"
#include "common/services/bounded_read.h"
#include "common/services/item_status.h"
#include "common/services/lookups.h"
#include "common/services/range_products.h"
#include "common/services/session.h"
#include "common/services/statement_parts.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/native_postgres.h"

namespace structure_inquiries {

namespace {

QString key(const QString& text, int width) { return common::KeyText(text, width); }

// The separator keeps pairs apart that would otherwise run together: "A1" with "2" and "A" with
// "12" would both give "A12". Nothing is padded or trimmed here, so a lookup finds an entry only
// with the item and revision spelled as they were stored.
QString lineKey(const QString& item, const QString& revision) { return item % u'\x1f' % revision; }

// Values bound in one statement at most: SQLite and PostgreSQL take thousands, other
// servers limit an IN list.
int chunkSize(const platform::Database& db) {
    return db.isSqlite() || db.isPostgres() ? 5000 : 500;
}

}  // namespace

// inputs_ is built from company_ and unit_ and takes dbKind by move, so company_, unit_ and
// dbKind_ must be declared before it in the class: members are initialized in declaration order,
// whatever the order of this list.
StructureInquiryStore::StructureInquiryStore(platform::Database& db, QString company, QString unit,
                                             QString dbKind)
    : db_(db),
      dbKind_(dbKind),
      company_(common::padTo(company, 2)),
      unit_(std::move(unit)),
      inputs_(db, company_, unit_, std::move(dbKind)) {}

// Looks the product up by its full key, so it gives one row at most, with the item and procedência
// as the database holds them and not as typed; an unknown product gives an empty list.
std::vector<ProductRow> StructureInquiryStore::productRows(const QString& item,
                                                           const QString& revision,
                                                           bool budgetStructure) {
    calculation::Sources sources;
    sources.budgetStructure = budgetStructure;
    const std::optional<calculation::Product> product =
        inputs_.findProduct(key(item, ItemWidth), key(revision, RevisionWidth), sources);
    if (!product) return {};
    return {{product->item, product->procedence}};
}

std::vector<common::RangeProduct> StructureInquiryStore::rangeProducts(const ProductRanges& r,
                                                                       int limit) {
    // The family bounded by the item's own code, registered or not.
    common::RangeProductSelection selection;
    selection.company = company_;
    selection.unit = unit_;
    selection.ranges = r;
    selection.registeredFamily = false;
    selection.revisions.emplace(r.revisionFrom, r.revisionTo);
    selection.dbKind = dbKind_;
    selection.budgetType = r.budgetType;
    selection.budgetStructure = r.budgetStructure;
    QVariantList params;
    const QString sql = common::RangeProductsSql(selection, params);
    return common::RangeProductsIn(common::ReadBounded(db_, sql, params, limit));
}

// The tables are keyed by the padded code, so the argument is padded before the lookup. A code
// read ahead and found unregistered has an empty entry there, which is returned without a
// statement of its own.
ItemData StructureInquiryStore::itemData(const QString& code) {
    if (ahead_)
        if (const auto found = ahead_->items.constFind(common::padTo(code, ItemWidth));
            found != ahead_->items.constEnd())
            return found->data;
    const platform::RowSet rows =
        db_.read(QStringLiteral("SELECT AITCD_DESCRICAO, AITCD_UNID_MEDIDA, AITCD_COMMC_CODE "
                                " FROM ENGAITCD WHERE AITCD_COD_ITEM = ? ORDER BY 1 "),
                 {common::padTo(code, ItemWidth)});
    // An unregistered code gives empty texts, the same answer its empty entry gives after a
    // reading ahead.
    if (rows.isEmpty()) return {};
    return {rows.text(0, QStringLiteral("AITCD_DESCRICAO")),
            rows.text(0, QStringLiteral("AITCD_UNID_MEDIDA")),
            rows.text(0, QStringLiteral("AITCD_COMMC_CODE"))};
}

// Looks in three places in turn: the items read ahead, the marks already read one by one, then the
// database. Without a reading ahead nothing is remembered and each call reads again.
bool StructureInquiryStore::inactive(const QString& code) {
    const QString padded = common::padTo(code, ItemWidth);
    const auto read = [&] {
        return common::ItemInactiveFlag(padded) == common::ItemMark::Inactive;
    };
    if (!ahead_) return read();
    if (const auto found = ahead_->items.constFind(padded); found != ahead_->items.constEnd())
        return found->inactive;
    // One the reading ahead left out (a status without its flag) is read, and told, once.
    auto marked = ahead_->marks.find(padded);
    // The mark is kept within ahead_, so it lasts as long as the tables around it: a new reading
    // ahead or forgetReadAhead makes the next call read it again.
    if (marked == ahead_->marks.end()) marked = ahead_->marks.insert(padded, read());
    return *marked;
}

calculation::WorkTable StructureInquiryStore::explodeOneLevel(const QString& item,
                                                              const QString& revision,
                                                              const QString& procedence,
                                                              double quantity,
                                                              bool budgetStructure) {
    calculation::Sources sources;
    sources.budgetStructure = budgetStructure;
    // Both sources of lines, read ahead or read now, go through this one function, so that the
    // exploded rows and the notes come out the same whichever supplied them.
    const auto level = [&](const std::vector<calculation::StructureLine>& lines) {
        calculation::WorkTable work =
            calculation::OneLevelOf(lines, sources, item, revision, procedence, quantity);
        for (const calculation::StructureLine& line : lines)
            calculation::UnregisteredFactorOf(line, [this](const QString& text) {
                // A text is noted once however many lines bring it up, in the order first met,
                // until takeNotes empties the list.
                if (!notes_.contains(text)) notes_ << text;
            });
        return work;
    };
    // Lines read from the other structure source would give the wrong components, so a reading
    // ahead serves only its own source. An entry without lines is still found and explodes to no
    // components, without a statement.
    if (ahead_ && ahead_->budgetStructure == budgetStructure)
        if (const auto found = ahead_->structure.constFind(lineKey(item, revision));
            found != ahead_->structure.constEnd())
            return level(*found);
    return level(inputs_.structureLinesInBulk(item, revision, sources));
}

// Hands the notes over and leaves the list empty, so a second call in a row returns nothing; a
// text met again later is noted anew.
QStringList StructureInquiryStore::takeNotes() { return std::exchange(notes_, {}); }

std::vector<calculation::StandardCostRow> StructureInquiryStore::latestBudget(
    const QString& type, const QString& item, const QString& revision, const QString& cutOff) {
    std::vector<calculation::StandardCostRow> rows;
    // Tells a revision read ahead that has no budget from one not read: both leave rows empty, but
    // only the second needs the statement below.
    bool known = false;
    if (ahead_ && ahead_->budgetType == type && ahead_->cutOff == cutOff)
        if (const auto found = ahead_->budgets.constFind(lineKey(item, revision));
            found != ahead_->budgets.constEnd()) {
            rows = *found;
            known = true;
        }
    if (!known) rows = inputs_.standardCost(type, item, revision, cutOff);
    // The rows are checked here for both sources, because the reading ahead stores them unchecked.
    for (const calculation::StandardCostRow& row : rows) calculation::CheckStandardCost(row, item);
    return rows;
}

// Reads the structures under `lines` and then the item data and budgets of the components met. A
// depth of 0 goes down to the leaves, another value reads that many levels. `room` bounds the
// structure lines worth reading; what lies past it is simply not in the tables, and the questions
// about it read for themselves.
void StructureInquiryStore::readAhead(const std::vector<std::pair<QString, QString>>& lines,
                                      bool budgetStructure, const QString& budgetType,
                                      const QString& cutOff, int room, int depth,
                                      const QString& notOpened) {
    // A new object is built in place of the previous one, so nothing read for another type, source
    // or cut-off can be mixed with what follows.
    ahead_.emplace();
    ReadAhead& a = *ahead_;
    a.budgetStructure = budgetStructure;
    a.budgetType = budgetType;
    a.cutOff = cutOff;
    calculation::Sources sources;
    sources.budgetStructure = budgetStructure;

    // The lines whose structure is read next, level by level.
    QSet<QString> met;
    std::vector<std::pair<QString, QString>> level;
    const auto explore = [&](const QString& item, const QString& revision) {
        if (item.trimmed().isEmpty() || item.trimmed() == notOpened) return;
        // Each item and revision is queued once. This also ends the level-by-level reading on a
        // circular structure: with A over B over A, the second A is already met and is not queued
        // again.
        if (!met.contains(lineKey(item, revision))) {
            met.insert(lineKey(item, revision));
            level.emplace_back(item, revision);
        }
    };
    for (const auto& [item, revision] : lines) explore(item, revision);

    std::vector<std::pair<QString, QString>> components;
    // Counts the structure lines read, repeats included. It is compared with `room` between
    // statements or levels, not within them, so the count can end above `room`.
    long read = 0;
    if (depth == 0 && inputs_.canWalkStructures()) {
        // Down to the leaves in one statement per chunk of lines, however deep.
        const size_t TopsPerWalk = static_cast<size_t>(chunkSize(db_)) / 2;
        // Of one walk, what its components need is read at the same time as it, and
        // its lines are joined with their components from that reading.
        std::future<MetFacts> metItems, metBudgets;
        // Only when all the lines fit one walk can its facts be read beside it; otherwise they are
        // read once all the walks are done. The limit has to agree with the one passed to the
        // walk: with 3 lines and a room of 100 both get 104. Should the walk throw, the futures,
        // coming from std::async, wait for their readings to end when they are destroyed.
        const bool metRead =
            !level.empty() && level.size() <= TopsPerWalk &&
            readMetFacts(level, budgetStructure, notOpened,
                         static_cast<long>(level.size()) + room + 1, metItems, metBudgets);
        std::optional<MetFacts> met;
        std::function<const calculation::StatementInputs::WalkComponents&()> walkComponents;
        // Waits for the item reading the first time the walk asks for its components. A future can
        // be taken only once, so the result is kept in `met` for later calls and for the code
        // after the loop.
        if (metRead)
            walkComponents = [&]() -> const calculation::StatementInputs::WalkComponents& {
                if (!met) met = metItems.get();
                return met->walkComponents;
            };
        for (size_t from = 0; from < level.size() && read <= room; from += TopsPerWalk) {
            const std::vector<std::pair<QString, QString>> tops(
                level.begin() + static_cast<std::ptrdiff_t>(from),
                level.begin() +
                    static_cast<std::ptrdiff_t>(std::min(level.size(), from + TopsPerWalk)));
            // Each walk gets what the earlier ones left of the room: with 3 lines, a room of 100
            // and 40 lines read so far, the limit is 3 + 100 - 40 + 1 = 64.
            calculation::StatementInputs::StructureWalk walk = inputs_.structureBelow(
                tops, sources, notOpened, static_cast<long>(tops.size()) + room - read + 1,
                walkComponents);
            // Every explored pair gets an empty list before the lines are filed, so a leaf is
            // known to have no components. The insert also replaces a list left by an earlier
            // walk, so a structure explored twice does not hold its lines twice.
            for (const auto& [item, revision] : walk.explored)
                a.structure.insert(lineKey(item, revision), {});
            for (calculation::StructureLine& line : walk.lines) {
                ++read;
                // The component is copied out here because the next statement moves the line away.
                components.emplace_back(line.component, line.componentRevision);
                a.structure[lineKey(line.product, line.productRevision)].push_back(std::move(line));
            }
        }
        if (!metRead) {
            readFactsAhead(components);
            return;
        }
        // The walk may have ended without asking for the components, in which case the item
        // reading is still to be collected. A failure in either reading comes out of its get().
        if (!met) met = metItems.get();
        MetFacts budgets = metBudgets.get();
        met->budgetItems = std::move(budgets.budgetItems);
        met->budgets = std::move(budgets.budgets);
        readFactsAhead(components, &*met);
        return;
    }
    // The room and depth are checked before a level starts, so a level begun is read whole. With a
    // depth of 1 only the structures of the given lines are read, with 2 those of their components
    // as well.
    for (int depthRead = 0; !level.empty() && read <= room && (depth == 0 || depthRead < depth);
         ++depthRead) {
        // The statement asks by product code alone and so may bring other revisions. Two revisions
        // of one product cost one code in the list, and `wanted` then keeps the lines of the
        // revisions that were asked for.
        QStringList products;
        QSet<QString> productsMet;
        QSet<QString> wanted;
        for (const auto& [item, revision] : level) {
            wanted.insert(lineKey(item, revision));
            a.structure.insert(lineKey(item, revision), {});
            if (!productsMet.contains(item)) {
                productsMet.insert(item);
                products << item;
            }
        }
        for (qsizetype from = 0; from < products.size(); from += chunkSize(db_))
            for (calculation::StructureLine& line :
                 inputs_.structureLinesOf(products.mid(from, chunkSize(db_)), sources)) {
                const QString k = lineKey(line.product, line.productRevision);
                if (wanted.contains(k)) a.structure[k].push_back(std::move(line));
            }
        // explore adds to `level` while this level's pairs are gone through, so they are moved to
        // a list of their own first; adding to the vector being iterated would invalidate the
        // loop.
        const std::vector<std::pair<QString, QString>> done = std::move(level);
        level.clear();
        for (const auto& [item, revision] : done)
            for (const calculation::StructureLine& line :
                 a.structure.value(lineKey(item, revision))) {
                ++read;
                components.emplace_back(line.component, line.componentRevision);
                // Components queued by the last level read get no entry in the structure table, so
                // expanding one of them later reads its structure then instead of showing it as a
                // leaf.
                explore(line.component, line.componentRevision);
            }
    }
    readFactsAhead(components);
}

// Prepares the item data and budgets for the rows of a single explosion. The structure table stays
// empty, so expanding one of these components still reads its structure from the database.
void StructureInquiryStore::readComponentsAhead(const calculation::WorkTable& work,
                                                bool budgetStructure, const QString& budgetType,
                                                const QString& cutOff) {
    ahead_.emplace();
    ahead_->budgetStructure = budgetStructure;
    ahead_->budgetType = budgetType;
    ahead_->cutOff = cutOff;
    std::vector<std::pair<QString, QString>> components;
    components.reserve(work.size());
    // Row 0 is not a component; the expansion too goes through a work table from row 1.
    for (size_t r = 1; r < work.size(); ++r)
        components.emplace_back(work[r].item, work[r].revision);
    readFactsAhead(components);
}

// Starts two background readings, items and budgets, over the codes the walk meets. On false
// nothing was started and both futures are left without a result, so they must not be taken; the
// caller then reads the facts after the walk.
bool StructureInquiryStore::readMetFacts(const std::vector<std::pair<QString, QString>>& tops,
                                         bool budgetStructure, const QString& notOpened, long limit,
                                         std::future<MetFacts>& items,
                                         std::future<MetFacts>& budgets) {
    if (ahead_->budgetType.isEmpty() || !db_.native()) return false;
    // Each reading runs on a thread of its own and needs its own connection, apart from the one
    // the walk uses; without both, neither is started.
    platform::NativeConnection* itemReader = db_.nativeReader(0);
    platform::NativeConnection* budgetReader = db_.nativeReader(1);
    if (!itemReader || !budgetReader) return false;
    calculation::Sources sources;
    sources.budgetStructure = budgetStructure;
    // The same columns readItemsAhead reads, for every code met, and what the walk's
    // lines need of their components: item data in the company and unit (as the
    // one-level reading joins them) and its origin code.
    QVariantList itemParams;
    const QString itemSql =
        inputs_.componentsMetBy(tops, sources, notOpened, limit, itemParams, true) +
        QStringLiteral(
            "SELECT met.code AS MET_CODE, AITCD_COD_ITEM, AITCD_DESCRICAO, "
            " AITCD_UNID_MEDIDA, AITCD_COMMC_CODE,") +
        common::ItemStatus().columns +
        QStringLiteral(
            ", ENGAITDT.AITDT_COD_ITEM AS LINE_ITEM, ENGAITDT.AITDT_PROCEDENCIA "
            " FROM met LEFT JOIN ENGAITCD ON ENGAITCD.AITCD_COD_ITEM = met.code") +
        common::ItemStatus().join +
        QStringLiteral(
            " LEFT JOIN ENGAITDT ON ENGAITDT.AITDT_EMPRESA = ? "
            "  AND ENGAITDT.AITDT_UNIDADE = ? "
            "  AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM ");
    // Parameters are bound by position: company and unit stand in the last join, so they come
    // after those componentsMetBy has put in the list.
    itemParams << company_ << common::padTo(unit_, 8);
    // The latest budgets as readBudgetsAhead reads them, in the same order, for every
    // code the walk explores: the few other components met (the last revisions', the
    // product's own code) are read with the lines' own facts.
    QVariantList budgetParams;
    // The left join keeps a row for a code without a budget, with null budget columns, so that the
    // code counts as read. Ordering by code keeps the rows of one code together, which the reader
    // below relies on to convert each code once.
    QString budgetSql = inputs_.codesExploredBy(tops, sources, notOpened, limit, budgetParams) +
                        QStringLiteral(
                            "SELECT met.code AS MET_CODE, b.CODCOMPONENTE, b.DATA, b.TOTAL_01, "
                            " b.TOTAL_02, b.TOTAL_03, b.QTD_ORCADA, b.REV_ITEM "
                            " FROM met LEFT JOIN (") +
                        calculation::standardCostSql(QStringLiteral(
                            " AND ORCAORCA.AORCA_COD_ITEM IN (SELECT code FROM met) ")) +
                        QStringLiteral(
                            ") b ON b.COD_ITEM = met.code "
                            " ORDER BY 1, b.REV_ITEM, b.CODCOMPONENTE ");
    budgetParams << ahead_->budgetType << ahead_->cutOff;

    // The thread works on copies of the statement and its parameters and returns tables of its
    // own, so it shares none of the store's members with the walk running meanwhile. The enum
    // follows the select list position by position: a column added to one needs its place in the
    // other.
    items = std::async(std::launch::async, [itemReader, itemSql, itemParams] {
        MetFacts read;
        enum Column {
            Met,
            Code,
            Description,
            Unit,
            Family,
            StatusCode,
            Status,
            LineItem,
            Procedence
        };
        // The texts that repeat from item to item, kept once.
        calculation::RepeatedText unit, family, procedence;
        itemReader->readEachRowWhole(itemSql, itemParams, [&](const platform::RowView& r) {
            const QString code = r.text(Met);
            if (!r.isNull(LineItem))
                read.walkComponents.insert(
                    code, {procedence.of(r, Procedence), unit.of(r, Unit), !r.isNull(Unit)});
            // A code as the items are looked up: padded to its width.
            if (code.size() != ItemWidth) return;
            // The code is recorded before its mark is judged. One with an unreadable mark is thus
            // in itemCodes but not in items: readFactsAhead does not read it again, and itemData
            // and inactive go to the database for it.
            read.itemCodes.insert(code);
            if (r.isNull(Code)) {
                read.items.insert(code, {});
                return;
            }
            // An unreadable mark is left to the item's own reading, which tells.
            const common::ItemMark mark = common::ItemMarkOf(r, StatusCode);
            if (mark == common::ItemMark::Unreadable) return;
            read.items.insert(code, {{r.text(Description), unit.of(r, Unit), family.of(r, Family)},
                                     mark == common::ItemMark::Inactive});
        });
        return read;
    });
    budgets = std::async(std::launch::async, [budgetReader, budgetSql, budgetParams] {
        MetFacts read;
        enum Column { Met, Component, Date, Total1, Total2, Total3, Quantity, Revision };
        // The code of the rows, and the texts that repeat, kept once.
        QByteArray lastBytes;
        QString last;
        calculation::RepeatedText revision, component, date;
        budgetReader->readEachRowWhole(budgetSql, budgetParams, [&](const platform::RowView& r) {
            // Compares the raw bytes with those of the previous row, so the code is turned into
            // text only where a new one begins.
            if (last.isNull() || r.utf8(Met) != QByteArrayView(lastBytes)) {
                lastBytes = r.utf8(Met).toByteArray();
                last = r.text(Met);
                // Entered before the test for a null revision, so a code without a budget is also
                // known to have been read.
                read.budgetItems.insert(last);
            }
            if (r.isNull(Revision)) return;
            read.budgets[lineKey(last, revision.of(r, Revision))].push_back(
                {component.of(r, Component),
                 date.of(r, Date),
                 {r.number(Total1), r.number(Total2), r.number(Total3)},
                 r.number(Quantity)});
        });
        return read;
    });
    return true;
}

// Completes the item and budget tables for the components, which may repeat. With `met`, what the
// walk's side readings brought is taken over and only the rest is read; without it everything is
// read here.
void StructureInquiryStore::readFactsAhead(
    const std::vector<std::pair<QString, QString>>& components, MetFacts* met) {
    QStringList itemCodes, budgetItems;
    QSet<QString> codesMet, budgetItemsMet, budgetsWanted;
    // What was read of the codes met is kept as it was read (it answers as a reading of
    // any of them would); a revision of an item met without a budget has none.
    if (met && ahead_->items.isEmpty()) ahead_->items = std::move(met->items);
    if (met && !ahead_->budgetType.isEmpty() && ahead_->budgets.isEmpty())
        ahead_->budgets = std::move(met->budgets);
    for (const auto& [item, revision] : components) {
        // Items are keyed by the padded code and budgets by the item text as the line carries it,
        // hence the separate sets that keep each from being asked for twice.
        const QString code = common::padTo(item, ItemWidth);
        if (!codesMet.contains(code)) {
            codesMet.insert(code);
            if (met && met->itemCodes.contains(code)) {
                if (const auto found = met->items.constFind(code); found != met->items.constEnd())
                    ahead_->items.insert(code, *found);
            } else {
                itemCodes << code;
            }
        }
        if (met && met->budgetItems.contains(item)) {
            if (!ahead_->budgetType.isEmpty()) {
                // After the budgets were moved above, `met` holds none, and operator[] adds an
                // empty entry only where the revision has none. If an item has a budget for
                // revision 1 and the component is revision 2, revision 2 gets an empty list and
                // revision 1 keeps its rows.
                if (met->budgets.isEmpty())
                    ahead_->budgets[lineKey(item, revision)];
                else
                    ahead_->budgets.insert(lineKey(item, revision),
                                           met->budgets.value(lineKey(item, revision)));
            }
            continue;
        }
        if (!budgetItemsMet.contains(item)) {
            budgetItemsMet.insert(item);
            budgetItems << item;
        }
        budgetsWanted.insert(lineKey(item, revision));
    }
    if (itemCodes.isEmpty() && budgetItems.isEmpty()) return;
    // On PostgreSQL the budgets are read on a connection of their own while the items
    // are read, each into its own tables; a failure is handed over once both ended.
    if (platform::NativeConnection* reader =
            ahead_->budgetType.isEmpty() || !db_.native() ? nullptr : db_.nativeReader(0)) {
        // The thread refers to this method's local lists, so it has to end before the method does.
        // It fills its own table, leaving ahead_ to the item reading that runs at the same time;
        // type and cut-off are copied for it.
        std::future<Budgets> budgets = std::async(
            std::launch::async, [&, reader, type = ahead_->budgetType, cutOff = ahead_->cutOff] {
                Budgets read;
                readBudgetsAhead(budgetItems, budgetsWanted, type, cutOff, read, reader);
                return read;
            });
        // The failure is held back so that the budget thread is always waited for. If both
        // readings fail, the one of the items is passed on.
        std::exception_ptr failure;
        try {
            readItemsAhead(itemCodes);
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            Budgets read = budgets.get();
            if (!failure)
                for (auto k = read.begin(); k != read.end(); ++k)
                    ahead_->budgets.insert(k.key(), std::move(k.value()));
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        if (failure) std::rethrow_exception(failure);
        return;
    }
    readItemsAhead(itemCodes);
    readBudgetsAhead(budgetItems, budgetsWanted, ahead_->budgetType, ahead_->cutOff,
                     ahead_->budgets, nullptr);
}

void StructureInquiryStore::readItemsAhead(const QStringList& codes) {
    const qsizetype chunk = chunkSize(db_);
    for (qsizetype from = 0; from < codes.size(); from += chunk) {
        const qsizetype to = std::min(codes.size(), from + chunk);
        QVariantList params;
        params.reserve(to - from);
        for (qsizetype i = from; i < to; ++i) {
            params << codes[i];
            // The empty entry goes in before the statement runs: a code that returns no row then
            // stays answered as unregistered. For 12000 codes on PostgreSQL the loop runs three
            // statements, of 5000, 5000 and 2000 codes.
            ahead_->items.insert(codes[i], {});
        }
        // The same columns itemData and the inactive flag read, for many items, each
        // row seen as the driver gives it.
        enum Column { Code, Description, Unit, Family, StatusCode, Status };
        const QString sql = QStringLiteral(
                                "SELECT AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_UNID_MEDIDA, "
                                " AITCD_COMMC_CODE,") +
                            common::ItemStatus().columns + QStringLiteral(" FROM ENGAITCD") +
                            common::ItemStatus().join +
                            QStringLiteral(" WHERE AITCD_COD_ITEM IN (") +
                            common::Marks(to - from) + QStringLiteral(") ");
        const auto each = [&](const platform::RowView& r) {
            // An unreadable mark is left to the item's own reading, which tells.
            const common::ItemMark mark = common::ItemMarkOf(r, StatusCode);
            if (mark == common::ItemMark::Unreadable) {
                // Taking the entry out makes the code count as not read; left in, its empty data
                // would pass for an unregistered, active item.
                ahead_->items.remove(r.text(Code));
                return;
            }
            ahead_->items.insert(r.text(Code), {{r.text(Description), r.text(Unit), r.text(Family)},
                                                mark == common::ItemMark::Inactive});
        };
        // Planned for all its rows, which are all read.
        if (platform::NativeConnection* direct = db_.native())
            direct->readEachRowWhole(sql, params, each);
        else
            db_.readEachRow(sql, params, each);
    }
}

// Fills the table it is given, not ahead_ directly, so that it can run on another thread with its
// own connection. Without a `reader` it uses the native connection if there is one, else the
// ordinary one.
void StructureInquiryStore::readBudgetsAhead(const QStringList& items, const QSet<QString>& wanted,
                                             const QString& budgetType, const QString& cutOff,
                                             Budgets& budgets, platform::NativeConnection* reader) {
    if (budgetType.isEmpty()) return;
    // Each wanted revision starts with an empty list. That records the ones without a budget and
    // also serves as the filter below, where rows of revisions without an entry are dropped.
    for (const QString& k : wanted) budgets.insert(k, {});
    // The latest budget of every revision of the items, by item, revision and
    // component, as the calculation's standardCostOf reads it, each row seen as the
    // driver gives it: thousands of rows through ODBC cost a call per value.
    enum Column { Component, Date, Total1, Total2, Total3, Quantity, Item, Revision, Nulls };
    const qsizetype chunk = chunkSize(db_);
    for (qsizetype from = 0; from < items.size(); from += chunk) {
        const qsizetype to = std::min(items.size(), from + chunk);
        // The values follow the order of the marks in the statement: the type, the items, then the
        // cut-off. Three items therefore bind five values, which is the 2 added to the reserve.
        QVariantList params{budgetType};
        params.reserve(to - from + 2);
        for (qsizetype i = from; i < to; ++i) params << items[i];
        params << cutOff;
        const QString sql =
            calculation::standardCostSql(QStringLiteral(" AND  ORCAORCA.AORCA_COD_ITEM IN (") +
                                         common::Marks(to - from) + QStringLiteral(") "));
        const auto each = [&](const platform::RowView& r) {
            const auto found = budgets.find(lineKey(r.text(Item), r.text(Revision)));
            if (found == budgets.end()) return;
            found->push_back({r.text(Component),
                              r.text(Date),
                              {r.number(Total1), r.number(Total2), r.number(Total3)},
                              r.number(Quantity),
                              static_cast<int>(r.number(Nulls))});
        };
        // Planned for all its rows, which are all read.
        if (platform::NativeConnection* direct = reader ? reader : db_.native())
            direct->readEachRowWhole(sql, params, each);
        else
            db_.readEachRow(sql, params, each);
    }
}

// Drops the marks read one by one along with the tables; the notes collected so far stay until
// takeNotes.
void StructureInquiryStore::forgetReadAhead() { ahead_.reset(); }

// Indexes count from 0, so for 2 readers it asks for index 1, the higher of the two that
// readMetFacts uses. A count of zero or less, or another database than PostgreSQL, does nothing.
void StructureInquiryStore::openReaders(int readers) {
    if (readers > 0 && db_.isPostgres()) db_.nativeReader(readers - 1);
}

}  // namespace structure_inquiries
