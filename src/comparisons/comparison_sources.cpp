/*
 * Reads what the comparisons need from the database and reduces it to a cost per unit. Stock
 * values are read per item, production orders and issue invoices as lists of records per key,
 * newest first, from which LatestActualCost picks the one that applies to a budget date. The
 * queries deliver the 24 element values in one fixed order, which valuesAt relies on when it reads
 * them by position. A figure that cannot be read is not reported at once: its text travels in
 * noValue and is thrown only when that record or item is really used.
 */
#include "comparisons/comparison_sources.h"

#include <QStringList>

#include "common/services/cost_components.h"
#include "common/services/currency.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/statement_parts.h"
#include "common/services/stock_moves.h"
#include "common/services/text.h"

namespace comparisons {

namespace {

using common::padTo;

using common::number;
using common::text;

// The 24 value columns "<prefix>MAP_01<suffix>, ..." in the order MAP ... DBD within
// currency 1, then 2, then 3.
QString valueColumns(const QString& prefix, const QString& suffix = {}) {
    // With the prefix "VALOR_" the list runs VALOR_MAP_01, VALOR_MOD_01 and so on to VALOR_DBD_01,
    // then VALOR_MAP_02, and ends with VALOR_DBD_03.
    QStringList out;
    // Currency is the outer loop and element the inner one; valuesAt computes its positions from
    // this nesting, so the two must change together.
    for (int n = 1; n <= 3; ++n)
        for (const QString& e : ElementNames())
            out << prefix + e + QStringLiteral("_0%1").arg(n) + suffix;
    return out.join(QStringLiteral(", "));
}

// The 24 value columns' names "<table><prefix>MAP_01<suffix>, ...", as valueColumns
// orders them.
QStringList valueColumnNames(const QString& prefix, const QString& suffix = {}) {
    // Splits on the very separator that valueColumns joins with, which keeps names and SQL columns
    // in step.
    return valueColumns(prefix, suffix).split(QStringLiteral(", "));
}

// The 24 values read from `first` on; `noValue` gets the text naming the first that is no
// value (the quantity's, `quantity`, before them), by the columns `names` (the quantity's
// first) and `where`. A value left NULL is an element the suite did not value (a
// production receipt's move holds none): it counts as 0. A NULL quantity is none.
ElementValues valuesAt(const QVariantList& r, int first, const QVariant& quantity,
                       const QStringList& names, const std::function<QString()>& where,
                       QString& noValue) {
    ElementValues v{};
    // Keeps the first text only. The quantity is noted before the values, so it wins when both are
    // unreadable.
    const auto note = [&](const QVariant& value, const QString& column, bool null) {
        if (!noValue.isEmpty()) return;
        if (const auto text = common::NoFigure(null, number(value), column, where)) noValue = *text;
    };
    note(quantity, names.front(), quantity.isNull());
    for (int n = 0; n < 3; ++n)
        for (int k = 0; k < ElementCount; ++k) {
            // Position by currency, then element: with `first` at 2, currency index 1 and element
            // index 3, it reads r[13], the BEN value in currency 2. Its name is names[12], as
            // entry 0 is the quantity.
            const QVariant& value = r[first + n * ElementCount + k];
            // Stored the other way round from the query, element first and then currency, as
            // ElementValues is laid out.
            v[k][n] = number(value);
            note(value, names[1 + n * ElementCount + k], false);
        }
    return v;
}

ElementValues perUnit(const ElementValues& values, double quantity) {
    ElementValues out{};
    // Without a quantity there is no unit cost; the zeros also avoid dividing by zero.
    if (quantity == 0.0) return out;
    for (int k = 0; k < ElementCount; ++k)
        for (int n = 0; n < 3; ++n) out[k][n] = values[k][n] / quantity;
    return out;
}

// The columns each source reads, its quantity's first, as the texts naming them show them.
const QStringList StockViewColumns = QStringList{QStringLiteral("ViewQVEstqVal.QTDESTOQUE")} +
                                     valueColumnNames(QStringLiteral("ViewQVEstqVal.VALOR_"));
// These lists are filled during static initialization. That works because ElementNames, defined in
// another source file, keeps its array in a function-local static that is built on first call.
const QStringList ProductionColumns = QStringList{QStringLiteral("CPRAOPSF.AOPSF_QTD_FABRICAD")} +
                                      valueColumnNames(QStringLiteral("CSTACOPS.ACOPS_VALOR_"));

}  // namespace

std::vector<calculation::StoredBudgetLine> ReadComparisonBudgets(platform::Database& db,
                                                                 const QString& company,
                                                                 const QString& unit,
                                                                 const BudgetFilter& filter,
                                                                 int limit) {
    return calculation::ReadBudgetCosts(db, company, unit, filter, limit);
}

QHash<QString, QString> ReadComponentNames(platform::Database& db, const QString& company,
                                           const QString& unit) {
    QHash<QString, QString> names;
    // Keyed by the full component code, since FillComparison looks the names up with the codes
    // from ElementCode. A code without an entry gives an empty name there.
    for (const common::CostComponent& c : common::CompanyCostComponents(db, company, unit))
        names.insert(c.code, c.abbreviation);
    return names;
}

// Throws here and not while reading, so an unreadable item within a wide range disturbs only the
// comparison that asks for its cost.
ElementValues StockValue::averages() const {
    if (!noValue.isEmpty()) throw common::NoFigureRead(noValue);
    return perUnit(values, quantity);
}

// Works in two queries over the same item range: the first takes the sums from the view, the
// second looks through the moves for amounts that a sum would hide and marks the items concerned.
QHash<QString, StockValue> ReadStockValues(platform::Database& db, const QString& company,
                                           const QString& unit, const QString& itemFrom,
                                           const QString& itemTo) {
    QHash<QString, StockValue> stock;
    db.readEach(QStringLiteral("SELECT COD_ITEM, QTDESTOQUE, ") +
                    valueColumns(QStringLiteral("VALOR_")) +
                    QStringLiteral(" FROM ViewQVEstqVal WHERE EMPRESA = ? AND UNIDADE = ? "
                                   "AND COD_ITEM >= ? AND COD_ITEM <= ?"),
                {padTo(company, 2), padTo(unit, 8), padTo(itemFrom, 16), padTo(itemTo, 16)},
                [&](const QVariantList& r) {
                    // The quantity is r[1] and the values run from r[2] to r[25].
                    StockValue s;
                    s.quantity = number(r[1]);
                    s.values = valuesAt(
                        r, 2, r[1], StockViewColumns, [&] { return common::ItemWhere(text(r[0])); },
                        s.noValue);
                    stock.insert(text(r[0]), s);
                });
    // The view's sums pass over a move without a quantity, and SQLite sums a text as 0:
    // the moves it sums are looked at for them, only the items that hold one read.
    const QString quantityCheck = common::NoNumberInSumSql({MoveColumns().front()}, db.isSqlite());
    // Entry 0 of MoveColumns is the quantity and the rest are the 24 values. The two checks are
    // separate expressions with different settings, and come back as r[1] and r[2] of the next
    // query.
    const QString valueCheck = common::NoNumberInSumSql(MoveColumns().mid(1), db.isSqlite(), false);
    // The HAVING clause repeats both checks, so only items where at least one of them found
    // something are returned.
    db.readEach(
        QStringLiteral("SELECT ADMATRNS.ATRNS_COD_ITEM, ") + quantityCheck + QStringLiteral(", ") +
            valueCheck +
            QStringLiteral(" FROM ADMATRNS WHERE ADMATRNS.ATRNS_EMPRESA = ? "
                           "AND ADMATRNS.ATRNS_UNIDADE = ? "
                           "AND ADMATRNS.ATRNS_COD_ITEM >= ? AND ADMATRNS.ATRNS_COD_ITEM <= ? "
                           "GROUP BY ADMATRNS.ATRNS_COD_ITEM HAVING ") +
            quantityCheck + QStringLiteral(" IS NOT NULL OR ") + valueCheck +
            QStringLiteral(" IS NOT NULL"),
        {padTo(company, 2), padTo(unit, 8), padTo(itemFrom, 16), padTo(itemTo, 16)},
        [&](const QVariantList& r) {
            // The move named rather than the sum it left without a number.
            const auto found = stock.find(text(r[0]));
            // An item may have moves without being in the view's result; there is then no entry to
            // mark.
            if (found == stock.end()) return;
            const auto where = [&] { return common::ItemWhere(text(r[0])); };
            found->noValue = NoNumberInMoveSums(r[1], r[2], where).value_or(QString());
        });
    return stock;
}

QString TakenOutSql(const QString& column) {
    // The minus sign turns the signed move round: a move that the expression gives as -5 counts as
    // 5 taken out.
    return u'-' + common::SignedMoveSql(column, QStringLiteral("ADMATRNS"));
}

QString TakenOutValueSums() {
    QStringList out;
    // Same nesting as valueColumns, currency outside and element inside, because ReadIssueRecords
    // passes these sums to valuesAt.
    for (int n = 1; n <= 3; ++n)
        for (const QString& e : ElementNames())
            out << QStringLiteral("SUM(") +
                       TakenOutSql(QStringLiteral("ATRNS_VALOR_%1_0%2").arg(e).arg(n)) + u')';
    return out.join(QStringLiteral(", "));
}

const QStringList& MoveColumns() {
    // The quantity must stay first: callers take it with front() and the 24 values with mid(1),
    // and valuesAt expects the same order of names.
    static const QStringList columns = QStringList{QStringLiteral("ADMATRNS.ATRNS_QTD_ESTOQUE")} +
                                       valueColumnNames(QStringLiteral("ADMATRNS.ATRNS_VALOR_"));
    return columns;
}

QString MoveSumChecksSql(bool sqlite) {
    // Gives two select expressions, the quantity check and then the values check, to be read back
    // in that order by NoNumberInMoveSums.
    return common::NoNumberInSumSql({MoveColumns().front()}, sqlite) + QStringLiteral(", ") +
           common::NoNumberInSumSql(MoveColumns().mid(1), sqlite, false);
}

std::optional<QString> NoNumberInMoveSums(const QVariant& quantity, const QVariant& values,
                                          const std::function<QString()>& where) {
    // The quantity is looked at first, and its text is returned without going on to the values.
    if (auto text = common::NoNumberInSum(quantity, {MoveColumns().front()}, where)) return text;
    return common::NoNumberInSum(values, MoveColumns().mid(1), where);
}

QString ProductionKey(const QString& item, const QString& revision) {
    // Nothing is trimmed or padded here, so a lookup must use the item and revision in the same
    // form as the rows read from the database.
    return item + u'\x1f' + revision;
}

// Returns the orders under item and revision, each list in the query's order. An order counts as a
// candidate when its closing or finishing date is filled or NULL; orders with both dates at zeros
// are left out.
CostRecords ReadProductionRecords(platform::Database& db, const QString& company,
                                  const QString& unit, const QString& itemFrom,
                                  const QString& itemTo, const QString& from) {
    // Result positions: item 0, revision 1, closing date 2, finishing date 3, order number 4,
    // quantity 5 and the values from 6. ORDER BY counts the same columns from 1.
    QString sql =
        QStringLiteral(
            "SELECT CPRAOPSF.AOPSF_COD_ITEM, CPRAOPSF.AOPSF_REVISAO, CPRAOPSF.AOPSF_DATA_ENC, "
            "CPRAOPSF.AOPSF_DATA_TER, CSTACOPS.ACOPS_NUM_OP, CPRAOPSF.AOPSF_QTD_FABRICAD, ") +
        valueColumns(QStringLiteral("CSTACOPS.ACOPS_VALOR_")) +
        QStringLiteral(
            " FROM CPRAOPSF, CSTACOPS "
            "WHERE CSTACOPS.ACOPS_EMPRESA = ? AND CSTACOPS.ACOPS_UNIDADE = ? "
            "AND CSTACOPS.ACOPS_EMPRESA = CPRAOPSF.AOPSF_EMPRESA "
            "AND CSTACOPS.ACOPS_UNIDADE = CPRAOPSF.AOPSF_UNIDADE "
            "AND CSTACOPS.ACOPS_NUM_OP = CPRAOPSF.AOPSF_NUM_OP "
            "AND CPRAOPSF.AOPSF_COD_ITEM >= ? AND CPRAOPSF.AOPSF_COD_ITEM <= ? "
            "AND (CPRAOPSF.AOPSF_DATA_ENC <> '00000000' "
            "OR CPRAOPSF.AOPSF_DATA_TER <> '00000000' "
            "OR CPRAOPSF.AOPSF_DATA_ENC IS NULL OR CPRAOPSF.AOPSF_DATA_TER IS NULL) ");
    QVariantList params = {padTo(company, 2), padTo(unit, 8), padTo(itemFrom, 16),
                           padTo(itemTo, 16)};
    if (!from.isEmpty()) {
        // An order with a NULL closing date passes the lower limit too; otherwise the limit would
        // silently drop it before it could be reported.
        sql += QStringLiteral(
            "AND (CPRAOPSF.AOPSF_DATA_ENC >= ? OR CPRAOPSF.AOPSF_DATA_ENC IS NULL) ");
        params << from;
    }
    // An order without its closing or finishing date cannot be told the latest or not:
    // it comes first, and names itself to every budget of its item.
    sql += QStringLiteral(
        "ORDER BY 1, 2, CASE WHEN CPRAOPSF.AOPSF_DATA_ENC IS NULL "
        "OR CPRAOPSF.AOPSF_DATA_TER IS NULL THEN 0 ELSE 1 END, 3 DESC, 5 DESC");
    CostRecords records;
    const QString none = QStringLiteral("00000000");
    db.readEach(sql, params, [&](const QVariantList& r) {
        CostRecord c;
        c.date = text(r[2]);
        const QString finished = text(r[3]);
        // Complete means that both dates are filled. An order with only one of them is still kept,
        // because LatestActualCost treats it differently from having no order.
        c.complete = !c.date.isEmpty() && c.date != none && !finished.isEmpty() && finished != none;
        c.number = text(r[4]);
        c.quantity = number(r[5]);
        // Reads the order number through a reference, so c.number has to be set before this is
        // called.
        const auto where = [&] {
            return common::ItemWhere(text(r[0])) + QStringLiteral(", OP ") + c.number.trimmed();
        };
        if (r[2].isNull() || r[3].isNull())
            c.noValue =
                common::NullNumberText(r[2].isNull() ? QStringLiteral("CPRAOPSF.AOPSF_DATA_ENC")
                                                     : QStringLiteral("CPRAOPSF.AOPSF_DATA_TER"),
                                       where());
        // Collected apart from c.noValue, so a missing date, noted above, takes precedence over an
        // unreadable quantity or value.
        QString noValue;
        c.values = valuesAt(r, 6, r[5], ProductionColumns, where, noValue);
        if (c.noValue.isEmpty()) c.noValue = noValue;
        // Appending keeps the descending order of the query within each list. The record is moved
        // away here, so `where` must not be called after this line.
        records[ProductionKey(text(r[0]), text(r[1]))].push_back(std::move(c));
    });
    return records;
}

// Sums the stock moves behind each invoice into one record per item, date and invoice number.
// Revision plays no part in the query, so the lists are keyed by item alone, unlike those of the
// production orders.
CostRecords ReadIssueRecords(platform::Database& db, const QString& company, const QString& unit,
                             const QString& itemFrom, const QString& itemTo, const QString& from) {
    // Result positions: item 0, date 1, invoice number 2, quantity 3, values 4 to 27, the two sum
    // checks 28 and 29, and the count of rows with a NULL flag at 30.
    QString sql =
        QStringLiteral(
            "SELECT VNDANFTR.ANFTR_COD_ITEM, VNDANFTR.ANFTR_DATA, VNDANFTR.ANFTR_NUM_NOTA, "
            "SUM(") +
        TakenOutSql(QStringLiteral("ATRNS_QTD_ESTOQUE")) + QStringLiteral("), ") +
        TakenOutValueSums() + QStringLiteral(", ") + MoveSumChecksSql(db.isSqlite()) +
        QStringLiteral(", SUM(CASE WHEN VNDANFCD.ANFCD_FLAG_NOTA IS NULL THEN 1 ELSE 0 END)") +
        QStringLiteral(
            " FROM VNDANFCD, VNDANFLN, VNDANFTR, ADMATRNS "
            "WHERE VNDANFCD.ANFCD_EMPRESA = ? AND VNDANFCD.ANFCD_UNIDADE = ? "
            "AND (VNDANFCD.ANFCD_FLAG_NOTA = 'K' OR VNDANFCD.ANFCD_FLAG_NOTA IS NULL) "
            "AND VNDANFCD.ANFCD_TIPO_NOTA = 'S' "
            "AND VNDANFCD.ANFCD_EMPRESA = VNDANFLN.ANFLN_EMPRESA "
            "AND VNDANFCD.ANFCD_UNIDADE = VNDANFLN.ANFLN_UNIDADE "
            "AND VNDANFCD.ANFCD_TIPO_NOTA = VNDANFLN.ANFLN_TIPO_NOTA "
            "AND VNDANFCD.ANFCD_NUM_NOTA = VNDANFLN.ANFLN_NUM_NOTA "
            "AND VNDANFLN.ANFLN_EMPRESA = VNDANFTR.ANFTR_EMPRESA "
            "AND VNDANFLN.ANFLN_UNIDADE = VNDANFTR.ANFTR_UNIDADE "
            "AND VNDANFLN.ANFLN_TIPO_NOTA = VNDANFTR.ANFTR_TIPO_NOTA "
            "AND VNDANFLN.ANFLN_NUM_NOTA = VNDANFTR.ANFTR_NUM_NOTA "
            "AND VNDANFLN.ANFLN_LINHA_NOTA = VNDANFTR.ANFTR_LINHA_NOTA "
            "AND VNDANFTR.ANFTR_COD_ITEM >= ? AND VNDANFTR.ANFTR_COD_ITEM <= ? "
            "AND VNDANFTR.ANFTR_EMPRESA = ADMATRNS.ATRNS_EMPRESA "
            "AND VNDANFTR.ANFTR_UNIDADE = ADMATRNS.ATRNS_UNIDADE "
            "AND VNDANFTR.ANFTR_COD_ITEM = ADMATRNS.ATRNS_COD_ITEM "
            "AND VNDANFTR.ANFTR_DOCUMENTO = ADMATRNS.ATRNS_DOCUMENTO "
            "AND VNDANFTR.ANFTR_NUM_DOCUM = ADMATRNS.ATRNS_NUM_DOCUM "
            "AND VNDANFTR.ANFTR_LOCALIZACAO = ADMATRNS.ATRNS_LOCALIZACAO "
            "AND VNDANFTR.ANFTR_LOTE = ADMATRNS.ATRNS_LOTE ");
    QVariantList params = {padTo(company, 2), padTo(unit, 8), padTo(itemFrom, 16),
                           padTo(itemTo, 16)};
    if (!from.isEmpty()) {
        // As with the production orders, a NULL date is let through the lower limit so that it can
        // be reported.
        sql += QStringLiteral("AND (VNDANFTR.ANFTR_DATA >= ? OR VNDANFTR.ANFTR_DATA IS NULL) ");
        params << from;
    }
    // An invoice without its date cannot be told the latest or not: it comes first, and
    // names itself to every budget of its item.
    sql += QStringLiteral(
        "GROUP BY VNDANFTR.ANFTR_COD_ITEM, VNDANFTR.ANFTR_DATA, VNDANFTR.ANFTR_NUM_NOTA "
        "ORDER BY 1, CASE WHEN VNDANFTR.ANFTR_DATA IS NULL THEN 0 ELSE 1 END, 2 DESC, 3 DESC");
    CostRecords records;
    db.readEach(sql, params, [&](const QVariantList& r) {
        CostRecord c;
        c.date = text(r[1]);
        c.number = text(r[2]);
        c.quantity = number(r[3]);
        // Uses both the number and the date of the record, which are therefore filled in above it.
        const auto where = [&] {
            return common::ItemWhere(text(r[0])) + QStringLiteral(", nota ") + c.number.trimmed() +
                   QStringLiteral(", data ") + common::ShownDate(c.date);
        };
        // An invoice whose flag or date is NULL cannot be told counted or the latest.
        if (number(r[6 + 3 * ElementCount]) > 0.0)
            c.noValue = common::NullNumberText(QStringLiteral("VNDANFCD.ANFCD_FLAG_NOTA"), where());
        else if (r[1].isNull())
            c.noValue = common::NullNumberText(QStringLiteral("VNDANFTR.ANFTR_DATA"), where());
        // The order of the checks decides which text is kept: NULL flag, NULL date, quantity or
        // value that is no number, and last the moves a sum passed over.
        QString noValue;
        c.values = valuesAt(r, 4, r[3], MoveColumns(), where, noValue);
        if (c.noValue.isEmpty()) c.noValue = noValue;
        // A sum that passed over a move without a quantity, or a text, is none either.
        if (c.noValue.isEmpty())
            c.noValue = NoNumberInMoveSums(r[4 + 3 * ElementCount], r[5 + 3 * ElementCount], where)
                            .value_or(QString());
        records[text(r[0])].push_back(std::move(c));
    });
    return records;
}

// Walks the list from its start and takes the first usable record not later than the budget. For a
// budget of day 10 and records of days 15, 8 (incomplete) and 3, the first is too late, the second
// is only remembered as found, and the third supplies the cost.
std::optional<ActualCost> LatestActualCost(const std::vector<CostRecord>* records,
                                           const QString& budgetDate) {
    // No list for the key means nothing to compare with, and FillComparison leaves the budget out.
    if (!records) return std::nullopt;
    bool found = false;
    for (const CostRecord& c : *records) {
        // Text comparison, which follows the calendar for YYYYMMDD. An empty date is never
        // greater, so a record without one reaches the throw below.
        if (c.date > budgetDate) continue;
        // Only records reached before a usable one can throw; an unreadable record that is older
        // than the chosen one has no effect.
        if (!c.noValue.isEmpty()) throw common::NoFigureRead(c.noValue);
        // A record without a quantity is no record.
        if (c.quantity == 0.0) continue;
        // Set before the completeness test, so that an incomplete record alone still keeps the
        // budget in the comparison.
        found = true;
        if (!c.complete) continue;
        ActualCost a;
        a.date = c.date;
        a.elements = perUnit(c.values, c.quantity);
        return a;
    }
    if (!found) return std::nullopt;
    // Only incomplete records were found: the budget is shown against zero costs and without a
    // date, instead of being left out.
    return ActualCost{};
}

// Five decimals, against the two that ComparisonValueText gives the comparison grid.
QString UnitCostText(double value) { return common::FixedNumberText(value, 5); }

ComponentCosts ReadComponentCosts(platform::Database& db, const QString& company,
                                  const QString& unit, const QString& item) {
    ComponentCosts out;
    out.currencies = common::RequiredCostCurrencies(db, company, unit);
    for (const common::CostComponent& c : common::CompanyCostComponents(db, company, unit)) {
        // Holds at most as many rows as there are elements, in the order the components were read.
        if (out.rows.size() >= static_cast<size_t>(ElementCount)) break;
        ComponentCostRow row;
        row.code = c.code;
        row.name = c.abbreviation;
        // Remains as the shown text when the item has no stock entry or no quantity, or when the
        // component is not one of the eight elements.
        row.values.fill(QStringLiteral("0"));
        out.rows.push_back(std::move(row));
    }
    const QHash<QString, StockValue> stock = ReadStockValues(db, company, unit, item, item);
    // The map is keyed by the item code as the database returns it, so the code is padded to the
    // column's 16 characters for the lookup.
    const auto found = stock.constFind(padTo(item, 16));
    if (found == stock.constEnd()) return out;
    // Must come before the quantity test: a quantity that could not be read would otherwise pass
    // for zero and end in plain zeros instead of a message.
    if (!found->noValue.isEmpty()) throw common::NoFigureRead(found->noValue);
    if (found->quantity == 0.0) return out;
    const ElementValues averages = found->averages();
    for (ComponentCostRow& row : out.rows) {
        // Rows follow the company's component list, not the element order, so each row finds its
        // averages through its code.
        const int k = ElementOf(row.code);
        if (k < 0) continue;
        for (int n = 0; n < 3; ++n) row.values[n] = UnitCostText(averages[k][n]);
    }
    return out;
}

}  // namespace comparisons
