/*
 * Writes one batch of budget rows to ORCAORCA over a native PostgreSQL connection, by COPY. Rows
 * of new keys are tried straight into the table; when that is refused, they join the removals and
 * the replacing rows in one sorted list, which is copied to a temporary table and applied from
 * there by a DELETE and an INSERT. CopyState remembers between calls whether the temporary table
 * exists and whether the direct way is still open, so one CopyState must belong to one
 * transaction.
 */
#include "calculation/budget_copy.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace calculation {

namespace {

// appendRow writes its fields in this same order, so the two must change together. The text is
// also split at a comma and one space to give COPY its column list, so that separator must stay as
// it is.
const char* const Columns =
    "AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
    "AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
    "AORCA_VALOR_UNI_03";

// A text in COPY's text form, as UTF-8; most texts are plain ASCII and go over
// without a conversion.
void appendText(QByteArray& data, const QString& text) {
    const QChar* from = text.constData();
    const qsizetype n = text.size();
    // The scan comes before the first append, so a text handed to the conversion has left nothing
    // behind in `data`. An empty or null text appends nothing, which COPY reads as an empty string
    // and not as a null.
    for (qsizetype i = 0; i < n; ++i)
        if (from[i].unicode() >= 0x80) {
            platform::NativeConnection::appendCopyText(data, text.toUtf8());
            return;
        }
    for (qsizetype i = 0; i < n; ++i) {
        const char c = static_cast<char>(from[i].unicode());
        // A bare tab would end the field, a bare line break the row, and a backslash would start
        // an escape. A real tab between a and b therefore goes over as the four characters a,
        // backslash, t, b.
        switch (c) {
            case '\\':
                data += "\\\\";
                break;
            case '\t':
                data += "\\t";
                break;
            case '\n':
                data += "\\n";
                break;
            case '\r':
                data += "\\r";
                break;
            default:
                data += c;
        }
    }
}

// A number as the shortest text that reads back as the same double.
void appendNumber(QByteArray& data, double v) {
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so the buffer holds every value.
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    data.append(text, end - text);
}

// One row: its key, then for a stored row its date of update, quantity and
// values (for a removal nulls); `flag` adds whether it is a removal.
void appendRow(QByteArray& data, const BudgetWrite& w, bool flag) {
    const BudgetKey& k = w.key;
    for (const QString* t : {&k.type, &k.item, &k.revision, &k.date, &k.component}) {
        appendText(data, *t);
        data += '\t';
    }
    // Five nulls for the five columns after the key: COPY refuses a row with too few fields.
    if (w.remove) {
        data += "\\N\t\\N\t\\N\t\\N\t\\N";
    } else {
        appendText(data, w.lastUpdate);
        for (const double v : {w.quantity, w.values[0], w.values[1], w.values[2]}) {
            data += '\t';
            appendNumber(data, v);
        }
    }
    if (flag) data += w.remove ? "\tt" : "\tf";
    data += '\n';
}

// Compares field by field in the order of the ON CONFLICT columns; a later field counts only when
// the earlier ones are equal.
bool before(const BudgetWrite* a, const BudgetWrite* b) {
    const BudgetKey &x = a->key, &y = b->key;
    return std::tie(x.type, x.item, x.revision, x.date, x.component) <
           std::tie(y.type, y.item, y.revision, y.date, y.component);
}

}  // namespace

long CopyBudgetWrites(platform::NativeConnection& native, const CopyRows& rows, CopyState& state,
                      long& statements) {
    const QString columns = QLatin1String(Columns);
    const QStringList columnList = columns.split(QStringLiteral(", "));
    long stored = 0;
    bool freshCopied = false;
    if (!rows.fresh.empty() && state.direct) {
        auto at = rows.fresh.begin();
        // Counted before the outcome is known, so a refused copy counts as a statement too.
        ++statements;
        freshCopied = native.copyRowsUnlessKeyTaken(QStringLiteral("ORCAORCA"), columnList,
                                                    [&](QByteArray& data) {
                                                        // `at` lives outside the callback and keeps the
                                                        // place between calls; each call hands over one row,
                                                        // and false ends the copy.
                                                        if (at == rows.fresh.end()) return false;
                                                        appendRow(data, *at++, false);
                                                        return true;
                                                    });
        if (freshCopied)
            stored += static_cast<long>(rows.fresh.size());
        else
            state.direct = false;
    }
    // The rest, in key order: the inserts then reach the table's index in its order.
    std::vector<const BudgetWrite*> order;
    order.reserve(rows.removals.size() + rows.stores.size() +
                  (freshCopied ? 0 : rows.fresh.size()));
    for (const BudgetWrite& w : rows.removals) order.push_back(&w);
    for (const BudgetWrite& w : rows.stores) order.push_back(&w);
    if (!freshCopied)
        for (const BudgetWrite& w : rows.fresh) order.push_back(&w);
    // When everything went over directly, or nothing was given, the temporary table is neither
    // made nor touched.
    if (order.empty()) return stored;
    std::sort(order.begin(), order.end(), before);
    // The rows' table, of the budget table's own column types (no conversion when
    // they move over), gone at the commit: made once a transaction.
    if (!state.tableMade)
        native.execute(QStringLiteral("CREATE TEMPORARY TABLE custo_budget_rows ON COMMIT DROP "
                                      "AS SELECT ") +
                       columns + QStringLiteral(", TRUE AS removal FROM ORCAORCA WITH NO DATA"));
    state.tableMade = true;
    auto at = order.begin();
    // The flag that appendRow adds last matches the removal column added at the end of the list.
    native.copyRows(QStringLiteral("custo_budget_rows"),
                    columnList + QStringList{QStringLiteral("removal")}, [&](QByteArray& data) {
                        if (at == order.end()) return false;
                        appendRow(data, **at++, true);
                        return true;
                    });
    statements += 2;
    if (!rows.removals.empty()) {
        // Only the key columns are compared, so the nulls in a removal's other columns do not
        // matter.
        native.execute(QStringLiteral(
            "DELETE FROM ORCAORCA o USING custo_budget_rows r WHERE r.removal "
            "AND o.AORCA_TIPO = r.AORCA_TIPO AND o.AORCA_COD_ITEM = r.AORCA_COD_ITEM "
            "AND o.AORCA_REV_ITEM = r.AORCA_REV_ITEM AND o.AORCA_DATA = r.AORCA_DATA "
            "AND o.AORCA_COMPONENTE = r.AORCA_COMPONENTE"));
        ++statements;
    }
    // Anything beyond the removals is a row to store: with 3 removals and 5 entries in `order`, 2
    // rows are inserted.
    if (order.size() > rows.removals.size()) {
        // Relies on each key coming once in a sending: PostgreSQL fails an ON CONFLICT DO UPDATE
        // that would touch the same row twice.
        stored += native.execute(
            QStringLiteral("INSERT INTO ORCAORCA (") + columns + QStringLiteral(") SELECT ") +
            columns +
            QStringLiteral(" FROM custo_budget_rows WHERE NOT removal "
                           "ON CONFLICT (AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, "
                           "AORCA_DATA, AORCA_COMPONENTE) DO UPDATE SET "
                           "AORCA_DT_ULT_ATUAL = excluded.AORCA_DT_ULT_ATUAL, "
                           "AORCA_QTD_ORCADA = excluded.AORCA_QTD_ORCADA, "
                           "AORCA_VALOR_UNI_01 = excluded.AORCA_VALOR_UNI_01, "
                           "AORCA_VALOR_UNI_02 = excluded.AORCA_VALOR_UNI_02, "
                           "AORCA_VALOR_UNI_03 = excluded.AORCA_VALOR_UNI_03"));
        ++statements;
    }
    // Emptied for the next sending of the transaction.
    native.execute(QStringLiteral("TRUNCATE custo_budget_rows"));
    ++statements;
    return stored;
}

}  // namespace calculation
