// The memory inputs' operation sheets, rates and stored budgets (the standard costs
// of purchased items): each read whole once, then answered from memory.
#include <limits>

#include "calculation/memory_inputs.h"
#include "calculation/memory_inputs_p.h"
#include "common/services/item_records.h"
#include "platform/database_rows.h"

namespace calculation {

// sheets_ holds one source at a time, the budget's or the engineering's, and sheetsFromBudget_
// tells which. Asking for the same source again costs nothing; asking for the other one drops what
// is held and reads anew. Limited to a closure, the call returns with the mark unset until the
// structures are loaded, so a later call can still read.
void MemoryInputs::loadSheets(const Sources& sources, ReadState& state) {
    if (sheetsFromBudget_ == sources.budgetSheet) return;
    if (roots_ && !structuresFromBudget_) return;  // the closure is not known yet
    sheetsFromBudget_ = sources.budgetSheet;
    sheets_.clear();
    // The mark is set before the reading, so a failure has to take it back: otherwise the next
    // call would take half-read sheets for complete ones.
    const UndoOnFailure undo([this] {
        sheetsFromBudget_.reset();
        sheets_.clear();
    });
    // Each statement has its own values: the budget sheets are bound to the company and unit, the
    // engineering ones are not. inClosure appends its list to the one it is given, so its
    // condition must stay after the other placeholders.
    QVariantList params{company_, unit_}, engineeringParams;
    Gathered<SheetLine> lines;
    QByteArray itemBytes, revisionBytes;  // as read
    auto each = [&](const platform::RowView& r) {
        // Rows come ordered by item and revision, so a change in either ends a group. The bytes
        // are compared as read, which spares building a text per row; started() covers the first
        // row, whose keys could equal the empty start values.
        if (!lines.started() || r.utf8(0) != QByteArrayView(itemBytes) ||
            r.utf8(1) != QByteArrayView(revisionBytes)) {
            lines.finish();
            itemBytes = r.utf8(0).toByteArray();
            revisionBytes = r.utf8(1).toByteArray();
            lines.start(
                linesOf(sheets_[QByteArrayView(itemBytes)], recent(r, 1, state), state.bulk));
        }
        // The last value keeps whether the sub-centre was NULL, beside its text.
        lines.push_back({recent(r, 2, state), optionalNumber(r, 3), optionalNumber(r, 4),
                         optionalNumber(r, 5), r.isNull(2)});
    };
    // The last item's lines go in place however the read ends (a failed read undoes
    // everything).
    struct Finish {
        // Declared after undo and so destroyed before it: on a failure the last lines are put in
        // place first and sheets_ is cleared afterwards. The other way round, they would be
        // written into lists already gone.
        Gathered<SheetLine>& lines;
        ~Finish() { lines.finish(); }
    } finish{lines};
    // The operation is not among the columns but orders the lines within a sub-centre, here and in
    // the grouped statements below.
    if (plainRows(state)) {
        if (sources.budgetSheet)
            readEach(QStringLiteral("SELECT CodigoItem, RevItem, Subcentro, LoteProducao, "
                                    "Execucao, Preparacao FROM FolhaOperOrc "
                                    " WHERE CodigoEmp = ? AND CodigoUnidade = ? ") +
                         inClosure(QStringLiteral("CodigoItem"), params) +
                         QStringLiteral(" ORDER BY CodigoItem, RevItem, Subcentro, Operacao"),
                     params, each, state);
        else
            // The sheet revision each item revision uses, as its reference names it.
            readEach(QStringLiteral("SELECT AFOSC_COD_ITEM, AFOSC_REV_ITEM, AFOSC_SUBCENTRO, "
                                    "AFOSC_LT_PRODUCAO, AFOSC_EXECUCAO, AFOSC_PREPARACAO "
                                    " FROM ENGAFOSC, ENGAIREF "
                                    " WHERE AIREF_COD_ITEM = AFOSC_COD_ITEM "
                                    "  AND AIREF_REV_ITEM = AFOSC_REV_ITEM "
                                    "  AND AIREF_REV_FO = AFOSC_REV_FO ") +
                         inClosure(QStringLiteral("AFOSC_COD_ITEM"), engineeringParams) +
                         QStringLiteral(" ORDER BY AFOSC_COD_ITEM, AFOSC_REV_ITEM, "
                                        "AFOSC_SUBCENTRO, AFOSC_OPERACAO"),
                     engineeringParams, each, state);
        return;
    }
    // The same rows, grouped: two key columns, then the array. For item A, revision 1 and the
    // array [["S",100,2,5]], each gets A, 1, S, 100, 2, 5, the places it has in the plain
    // statements, so one each serves both.
    if (sources.budgetSheet)
        readGrouped(
            QStringLiteral("SELECT CodigoItem, RevItem, CAST(json_agg(json_build_array("
                           "Subcentro, LoteProducao, Execucao, Preparacao) "
                           "ORDER BY Subcentro, Operacao) AS TEXT) FROM FolhaOperOrc "
                           " WHERE CodigoEmp = ? AND CodigoUnidade = ? ") +
                inClosure(QStringLiteral("CodigoItem"), params) +
                QStringLiteral(" GROUP BY CodigoItem, RevItem ORDER BY CodigoItem, RevItem"),
            params, 2, each);
    else
        readGrouped(QStringLiteral("SELECT AFOSC_COD_ITEM, AFOSC_REV_ITEM, CAST(json_agg("
                                   "json_build_array(AFOSC_SUBCENTRO, AFOSC_LT_PRODUCAO, "
                                   "AFOSC_EXECUCAO, AFOSC_PREPARACAO) ORDER BY AFOSC_SUBCENTRO, "
                                   "AFOSC_OPERACAO) AS TEXT) FROM ENGAFOSC, ENGAIREF "
                                   " WHERE AIREF_COD_ITEM = AFOSC_COD_ITEM "
                                   "  AND AIREF_REV_ITEM = AFOSC_REV_ITEM "
                                   "  AND AIREF_REV_FO = AFOSC_REV_FO ") +
                        inClosure(QStringLiteral("AFOSC_COD_ITEM"), engineeringParams) +
                        QStringLiteral(" GROUP BY AFOSC_COD_ITEM, AFOSC_REV_ITEM "
                                       " ORDER BY AFOSC_COD_ITEM, AFOSC_REV_ITEM"),
                    engineeringParams, 2, each);
}

// Answers from what is loaded and never reads. False means that memory cannot tell and another way
// must be taken; true with a count of 0 means the revision has no lines. The pointer leads into
// sheets_, so it holds only until the sheets are loaded from the other source or released.
bool MemoryInputs::heldSheetLines(const QString& item, const QString& revision,
                                  const Sources& sources, const SheetLine*& first,
                                  size_t& count) const {
    if (sheetsFromBudget_ != sources.budgetSheet || !held(item)) return false;
    const std::pmr::vector<SheetLine>* lines = find(sheets_, item, revision);
    first = lines ? lines->data() : nullptr;
    count = lines ? lines->size() : 0;
    return true;
}

std::vector<SheetLine> MemoryInputs::sheetLines(const QString& item, const QString& revision,
                                                const Sources& sources) {
    loadSheets(sources);
    const SheetLine* first = nullptr;
    size_t count = 0;
    if (!heldSheetLines(item, revision, sources, first, count))
        return statementInputs_.sheetLines(item, revision, sources);
    // With no lines, first is null and count 0, which gives an empty list.
    return std::vector<SheetLine>(first, first + count);
}

// Reads every rate of the company and unit, whatever the closure, and keeps them by sub-centre in
// the order of their components. As with the sheets, the mark is set first and undone on failure.
void MemoryInputs::loadRates() {
    if (ratesLoaded_) return;
    ratesLoaded_ = true;
    const UndoOnFailure undo([this] {
        ratesLoaded_ = false;
        rates_.clear();
    });
    const platform::RowSet rows =
        read(QStringLiteral("SELECT ATAXA_SUBCENTRO, ATAXA_COMPONENTE, ATAXA_DATA_INICIO, "
                            "ATAXA_DATA_FINAL, ATAXA_VALOR_01, ATAXA_VALOR_02, ATAXA_VALOR_03 "
                            " FROM ORCATAXA WHERE ATAXA_EMPRESA = ? AND ATAXA_UNIDADE = ? "
                            " ORDER BY ATAXA_SUBCENTRO, ATAXA_COMPONENTE"),
             {company_, unit_});
    // The last value has one bit per NULL among the three values: 1, 2 and 4. With the first and
    // third NULL it is 1 | 4 = 5.
    for (const QVariantList& r : rows.rows())
        rates_[r[0].toString()].push_back(
            {intern(r[1].toString()),
             r[2].toString(),
             r[3].toString(),
             {number(r[4]), number(r[5]), number(r[6])},
             (r[4].isNull() ? 1 : 0) | (r[5].isNull() ? 2 : 0) | (r[6].isNull() ? 4 : 0)});
}

// Both ends of a rate's period count as inside it. The dates are compared as texts, so their text
// order must be their order in time. Periods that overlap give several rows for one component, and
// an unknown sub-centre gives none.
std::vector<RateRow> MemoryInputs::rates(const QString& subcentre, const QString& cutOff) {
    loadRates();
    std::vector<RateRow> out;
    const auto it = rates_.constFind(subcentre);
    if (it == rates_.constEnd()) return out;
    for (const RateEntry& e : *it)
        if (e.from <= cutOff && e.to >= cutOff)
            out.push_back({e.component, e.values, e.from, e.nulls});
    return out;
}

void MemoryInputs::loadBudgets(const QString& type, ReadState& state) {
    if (budgets_.contains(type)) return;
    auto& byItem = budgets_[type];
    // The type's entry is itself the mark that it was read, so a failure removes it. lastBudgets_
    // may point at that entry and must not outlive it.
    const UndoOnFailure undo([this, type] {
        budgets_.remove(type);
        lastBudgets_ = nullptr;
        lastBudgetType_.clear();
    });
    if (roots_ && !structuresFromBudget_) return;  // the closure is not known yet
    // The order follows the placeholders of the joined statements below: the type first, then
    // those of the purchased items' statement nested in them. That statement alone takes the list
    // without the type.
    QVariantList params{type, company_, unit_};
    const QString closure = inClosure(QStringLiteral("AITDT_COD_ITEM"), params);
    // The purchased items of the company and unit: their budgets are not stored
    // by a run, so what is read now stays true for the whole run.
    const QString purchased =
        QStringLiteral(
            "SELECT AITDT_COD_ITEM FROM ENGAITDT WHERE AITDT_EMPRESA = ? AND AITDT_UNIDADE = ? "
            " AND NOT") +
        common::CalculableOrigin(QStringLiteral("AITDT_PROCEDENCIA")) + closure;
    // This must come before the budgets, as a whole read keeps only rows of items already marked.
    // It also marks items with no budget at all, so that they are later answered from memory with
    // an empty result.
    readEach(
        purchased, params.mid(1),
        [&](const platform::RowView& r) { byItem[r.utf8(0)].purchased = true; }, state);
    // The rows come by item: the item's entry is looked up when it changes.
    ByRevision<BudgetRow>* revisions = nullptr;
    QByteArray item;
    bool first = true;
    // The rows of one item revision, kept together once it ends.
    Gathered<BudgetRow> rows;
    QByteArray revision;
    struct Finish {
        Gathered<BudgetRow>& rows;
        ~Finish() { rows.finish(); }
    } finish{rows};
    // Read whole, the type's rows of items that are not purchased are left out here:
    // the server reads the type's rows in the order of their key either way, and
    // leaving them out costs it more than sending them.
    const bool whole = plainRows(state) && closure.isEmpty();
    auto each = [&](const platform::RowView& r) {
        if (first || r.utf8(0) != QByteArrayView(item)) {
            first = false;
            // The next item may begin with the revision the last one ended with, so started() has
            // to be false again after this for its rows to form a group of their own.
            rows.finish();
            item = r.utf8(0).toByteArray();
            if (!whole) {
                revisions = &byItem[QByteArrayView(item)].revisions;
            } else {
                // find adds no entry for an item that is not purchased; revisions then stays null
                // and the item's rows are skipped until the item changes.
                ItemBudgets* budgets = byItem.find(QByteArrayView(item));
                revisions = budgets && budgets->purchased ? &budgets->revisions : nullptr;
            }
        }
        if (!revisions) return;
        if (!rows.started() || r.utf8(1) != QByteArrayView(revision)) {
            rows.finish();
            revision = r.utf8(1).toByteArray();
            rows.start(linesOf(*revisions, recent(r, 1, state), state.bulk));
        }
        // Bits 1, 2 and 4 mark the NULL values as in the rates, and QuantityNull is added when the
        // quantity is NULL.
        rows.push_back({recent(r, 2, state),
                        recent(r, 3, state),
                        optionalNumber(r, 4),
                        {r.number(5), r.number(6), r.number(7)},
                        (r.isNull(5) ? 1 : 0) | (r.isNull(6) ? 2 : 0) | (r.isNull(7) ? 4 : 0) |
                            (r.isNull(4) ? StandardCostRow::QuantityNull : 0)});
    };
    // All three ways give each the same eight columns in the same order. In the grouped one only
    // the item is a key, so the array begins at column 1 with the revision.
    if (whole)
        // The type's rows in the order of the table's key: no look-up per row.
        readEach(QStringLiteral("SELECT AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
                                "AORCA_COMPONENTE, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, "
                                "AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 FROM ORCAORCA "
                                " WHERE AORCA_TIPO = ? ORDER BY AORCA_COD_ITEM, AORCA_REV_ITEM, "
                                "AORCA_DATA, AORCA_COMPONENTE"),
                 {type}, each, state);
    else if (plainRows(state))
        readEach(QStringLiteral("SELECT AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
                                "AORCA_COMPONENTE, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, "
                                "AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 FROM ORCAORCA "
                                " WHERE AORCA_TIPO = ? AND AORCA_COD_ITEM IN (") +
                     purchased +
                     QStringLiteral(") ORDER BY AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
                                    "AORCA_COMPONENTE"),
                 params, each, state);
    else
        readGrouped(QStringLiteral("SELECT AORCA_COD_ITEM, CAST(json_agg(json_build_array("
                                   "AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
                                   "AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
                                   "AORCA_VALOR_UNI_03) ORDER BY AORCA_REV_ITEM, AORCA_DATA, "
                                   "AORCA_COMPONENTE) AS TEXT) FROM ORCAORCA "
                                   " WHERE AORCA_TIPO = ? AND AORCA_COD_ITEM IN (") +
                        purchased +
                        QStringLiteral(") GROUP BY AORCA_COD_ITEM ORDER BY AORCA_COD_ITEM"),
                    params, 1, each);
}

// The rows of the revision's latest date at or before the cut-off that have a
// quantity, with it. Nothing is copied: the threads that ask at once share the texts.
template <typename Each>
void MemoryInputs::eachLatestBudget(const ItemBudgets& budgets, const QString& revision,
                                    const QString& cutOff, Each&& each) {
    const std::pmr::vector<BudgetRow>* rows = nullptr;
    for (const auto& [rev, lines] : budgets.revisions)
        if (rev == revision) rows = &lines;
    if (!rows) return;
    static const QString none;
    // The empty text sorts before any date, so the first date within the cut-off replaces it;
    // still empty at the end, there is none. With dates 10, 20 and 30 and a cut-off of 25, 20 is
    // chosen.
    const QString* date = &none;
    for (const BudgetRow& b : *rows)
        if (b.date <= cutOff && b.date > *date) date = &b.date;
    if (date->isEmpty()) return;
    // A NULL quantity gives no unit cost: the row is handed over, to be told.
    for (const BudgetRow& b : *rows) {
        // The date is settled before quantities are looked at: if all its rows have a quantity of
        // 0, nothing is handed over and no earlier date is tried.
        if (b.date != *date || (b.quantity && *b.quantity == 0.0)) continue;
        each(b, b.quantity ? *b.quantity : std::numeric_limits<double>::quiet_NaN());
    }
}

std::vector<StandardCostRow> MemoryInputs::standardCost(const QString& type, const QString& item,
                                                        const QString& revision,
                                                        const QString& cutOff) {
    // Calls for the same type in a row skip both the load and the look-up of the type's table.
    if (!lastBudgets_ || type != lastBudgetType_) {
        loadBudgets(type);
        lastBudgetType_ = type;
        lastBudgets_ = &budgets_[type];
    }
    const ItemBudgets* budgets = lastBudgets_->find(item);
    // Only purchased items are answered from memory; for the others the statement is asked each
    // time, as a run may store their budgets.
    if (!budgets || !budgets->purchased)
        return statementInputs_.standardCost(type, item, revision, cutOff);
    std::vector<StandardCostRow> out;
    eachLatestBudget(*budgets, revision, cutOff, [&](const BudgetRow& b, double q) {
        // Stored values are for the whole quantity: 50 for a quantity of 10 gives a unit cost of
        // 5. A NULL quantity arrives as NaN and makes all three costs NaN, with its bit in nulls
        // to tell why.
        out.push_back(
            {b.component, b.date, {b.values[0] / q, b.values[1] / q, b.values[2] / q}, q, b.nulls});
    });
    return out;
}

// The counterpart of standardCost that loads nothing and changes no member. False means the type
// is not loaded or the item is not known as purchased; true with out empty means no budget
// applies.
bool MemoryInputs::heldStandardCost(const QString& type, const QString& item,
                                    const QString& revision, const QString& cutOff,
                                    std::vector<HeldCost>& out) const {
    out.clear();
    const auto byItem = budgets_.constFind(type);
    if (byItem == budgets_.constEnd()) return false;
    const ItemBudgets* budgets = byItem->find(item);
    if (!budgets || !budgets->purchased) return false;
    eachLatestBudget(*budgets, revision, cutOff, [&](const BudgetRow& b, double q) {
        // The component is a pointer into budgets_, not a copy, so out must not be used after
        // release.
        out.push_back(
            {&b.component, {b.values[0] / q, b.values[1] / q, b.values[2] / q}, q, b.nulls});
    });
    return true;
}

}  // namespace calculation
