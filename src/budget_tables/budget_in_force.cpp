/*
 * Loads the budget rows of one type and an item range in a single read and then answers from
 * memory which budget of an item and revision was in force on a date. The read groups rows by item
 * and revision, and within that by date, relying on the order the database delivers. inForce
 * searches those dates by halves and depends on the same order. BudgetInForce wraps both for a
 * single item, and the cost functions work on the rows of one budget.
 */
#include "budget_tables/budget_in_force.h"

#include <algorithm>
#include <iterator>

#include "calculation/json_rows.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "platform/database.h"
#include "platform/database_rows.h"

namespace budget_tables {

// Reads just this item, and no dates after the one asked for, then looks the revision up. The rows
// are returned as a copy because the pointer leads into the local history. With no budget in force
// the result is empty.
std::vector<BudgetRow> BudgetInForce(platform::Database& db, const QString& type,
                                     const QString& item, const QString& revision,
                                     const QString& date) {
    const BudgetHistory history = BudgetHistory::read(db, type, item, item, date);
    const BudgetHistory::Budget* budget = history.inForce(
        common::padTo(item, ItemWidth), common::padTo(revision, RevisionWidth), date);
    return budget ? budget->rows : std::vector<BudgetRow>{};
}

std::optional<CurrencyValues> UnitCosts(const BudgetRow& row) {
    // A quantity of zero has no unit cost, which differs from a cost of zero. Otherwise a value of
    // 30 for a quantity of 4 gives 7.5.
    if (row.quantity == 0.0) return std::nullopt;
    return CurrencyValues{row.values[0] / row.quantity, row.values[1] / row.quantity,
                          row.values[2] / row.quantity};
}

namespace {

// Padding both parts keeps the joined key unambiguous: item "A1" with revision "2" and item "A"
// with revision "12" stay apart.
QString historyKey(const QString& item, const QString& revision) {
    return common::padTo(item, ItemWidth) + common::padTo(revision, RevisionWidth);
}

}  // namespace

// Each row is divided before adding: 10 for 2 and 9 for 3 give 5 + 3 = 8, not 19 / 5. Rows without
// a quantity add nothing.
CurrencyValues BudgetHistory::Budget::unitCosts() const {
    CurrencyValues sum{0.0, 0.0, 0.0};
    for (const BudgetRow& row : rows)
        if (const std::optional<CurrencyValues> unit = UnitCosts(row))
            for (int n = 0; n < 3; ++n) sum[n] += (*unit)[n];
    return sum;
}

std::array<QString, 3> BudgetHistory::Budget::unknownCosts(const QString& item) const {
    std::array<QString, 3> why;
    const auto note = [&](int n, const QString& text) {
        // The first reason found for a currency stays; later rows do not replace it.
        if (why[n].isEmpty()) why[n] = text;
    };
    for (const BudgetRow& row : rows) {
        const auto where = [&] { return common::ItemComponentWhere(item, row.component); };
        // A value over a quantity that is none is none either.
        if (const auto text = common::NoFigure(row.quantityNull, row.quantity,
                                               QStringLiteral("ORCAORCA.AORCA_QTD_ORCADA"), where))
            for (int n = 0; n < 3; ++n) note(n, *text);
        for (int n = 0; n < 3; ++n) {
            const auto column = [n] {
                return QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_0%1").arg(n + 1);
            };
            // Bit n marks value n + 1 as null, as read sets it: 1, 2 and 4 stand for the columns
            // ending in 01, 02 and 03.
            if (const auto text =
                    common::NoFigure(row.nullValues & (1 << n), row.values[n], column, where))
                note(n, *text);
        }
    }
    return why;
}

BudgetHistory BudgetHistory::read(platform::Database& db, const QString& type,
                                  const QString& itemFrom, const QString& itemTo,
                                  const QString& upTo) {
    // Rows with a quantity of zero are left out, so a budget made only of such rows does not
    // appear in the history. Null quantities are kept for unknownCosts to report. Item and
    // revision are put into the column list further down, differently for each database.
    QString sql = QStringLiteral(
        "SELECT AORCA_DATA, AORCA_COMPONENTE, AORCA_QTD_ORCADA, "
        "AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 FROM ORCAORCA "
        "WHERE AORCA_TIPO = ? AND AORCA_COD_ITEM >= ? AND AORCA_COD_ITEM <= ? "
        "AND (AORCA_QTD_ORCADA <> 0 OR AORCA_QTD_ORCADA IS NULL) ");
    QVariantList params = {type, common::padTo(itemFrom, ItemWidth),
                           common::padTo(itemTo, ItemWidth)};
    // An empty upTo reads the budgets of all dates.
    if (!upTo.isEmpty()) {
        sql += QStringLiteral("AND AORCA_DATA <= ? ");
        params << upTo;
    }
    BudgetHistory history;
    // Points into history.budgets_ and is set anew whenever the key changes, so it is not used
    // after another entry has been inserted.
    std::vector<Budget>* current = nullptr;
    QString currentKey;
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    // One row in item, revision, date and component order.
    const auto take = [&](const QString& item, const QVariantList& r, int at) {
        BudgetRow row;
        row.key.type = type;
        row.key.item = item;
        row.key.revision = text(r[at]);
        row.key.date = text(r[at + 1]);
        row.component = text(r[at + 2]);
        row.quantity = platform::NumberOfValue(r[at + 3]);
        row.quantityNull = r[at + 3].isNull();
        for (int n = 0; n < 3; ++n) {
            const QVariant& value = r[at + 4 + n];
            row.values[n] = platform::NumberOfValue(value);
            if (value.isNull()) row.nullValues |= 1 << n;
        }
        const QString key = historyKey(row.key.item, row.key.revision);
        if (!current || key != currentKey) {
            currentKey = key;
            // Must be asked before the [] below creates the entry; this way a revision is listed
            // once.
            if (!history.budgets_.contains(key))
                history.revisions_[common::padTo(row.key.item, ItemWidth)].append(row.key.revision);
            current = &history.budgets_[key];
        }
        // Rows of one date have to arrive together: 20240110, 20240110, 20240305 make two budgets,
        // of two rows and one.
        if (current->empty() || current->back().date != row.key.date)
            current->push_back(Budget{row.key.date, {}});
        current->back().rows.push_back(std::move(row));
    };
    if (!db.isPostgres()) {
        // Replaces the six characters of "SELECT", so the statement has to begin with exactly that
        // word.
        sql.replace(0, 6, QStringLiteral("SELECT AORCA_COD_ITEM, AORCA_REV_ITEM,"));
        db.readEach(sql + QStringLiteral("ORDER BY AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
                                         "AORCA_COMPONENTE"),
                    params, [&](const QVariantList& r) { take(text(r[0]), r, 1); });
        return history;
    }
    // Through ODBC every value fetched costs a call: on PostgreSQL the rows of one item
    // come together as one JSON array, in the same order.
    const QString grouped =
        QStringLiteral(
            "SELECT AORCA_COD_ITEM, CAST(json_agg(json_build_array(AORCA_REV_ITEM, AORCA_DATA, "
            "AORCA_COMPONENTE, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
            "AORCA_VALOR_UNI_03) ORDER BY AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE) AS TEXT) "
            "FROM (") +
        sql.replace(0, 6, QStringLiteral("SELECT AORCA_COD_ITEM, AORCA_REV_ITEM,")) +
        QStringLiteral(") LINHAS GROUP BY AORCA_COD_ITEM ORDER BY AORCA_COD_ITEM");
    QVariantList inner;
    // The order within an item comes from the ORDER BY inside json_agg. Text that cannot be read
    // throws, so a partly filled history is not returned.
    db.readEach(grouped, params, [&](const QVariantList& r) {
        const QString item = text(r[0]);
        const QString json = r[1].toString();
        if (!calculation::JsonRows(json).read(inner, 0,
                                              [&](const QVariantList& v) { take(item, v, 0); }))
            throw platform::ConversionError(calculation::GroupedRowsUnreadableMessage);
    });
    return history;
}

// The date itself counts: with budgets of 20240110 and 20240305, asking for 20240304 gives the
// first and 20240305 the second. The pointer is valid only as long as the history is.
const BudgetHistory::Budget* BudgetHistory::inForce(const QString& item, const QString& revision,
                                                    const QString& date) const {
    const auto found = budgets_.constFind(historyKey(item, revision));
    if (found == budgets_.cend()) return nullptr;
    const std::vector<Budget>& dates = *found;
    // The first budget after the date; the one before it is in force.
    const auto after =
        std::upper_bound(dates.begin(), dates.end(), date,
                         [](const QString& d, const Budget& budget) { return d < budget.date; });
    // Either all budgets are later than the date or there is none; std::prev would step before the
    // start.
    if (after == dates.begin()) return nullptr;
    return &*std::prev(after);
}

// Null means that no budget was read for this pair. Otherwise the budgets are in ascending date
// order.
const std::vector<BudgetHistory::Budget>* BudgetHistory::budgets(const QString& item,
                                                                 const QString& revision) const {
    const auto found = budgets_.constFind(historyKey(item, revision));
    return found == budgets_.cend() ? nullptr : &*found;
}

// The item is padded as it was when stored; an unknown one gives an empty list.
QStringList BudgetHistory::revisions(const QString& item) const {
    return revisions_.value(common::padTo(item, ItemWidth));
}

// Counts dated budgets over all items and revisions, not their rows.
int BudgetHistory::budgetCount() const {
    int n = 0;
    for (const std::vector<Budget>& dates : budgets_) n += static_cast<int>(dates.size());
    return n;
}

}  // namespace budget_tables
