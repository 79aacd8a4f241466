/*
 * Reads budget lines from ORCAORCA, joined to their item, family and component, and turns database
 * rows into StoredBudgetLine values. Rows become lines by column name in StoredBudgetLines and by
 * position in lineOfDisplayRow, so the order of the selected columns matters as much as their
 * aliases. The range and cost reads can also fetch rows grouped into JSON arrays, which they
 * unpack into the same lines. A NULL number is kept as a bit in the line, from which NoQuantity
 * and NoValue make their messages and LeaveOutInvalidBudgets decides which budgets to drop.
 * ReadShownBudgetLines joins these steps for a bounded display.
 */
#include "calculation/stored_budget_lines.h"

#include <QHash>
#include <QSet>
#include <memory>

#include "calculation/json_rows.h"
#include "common/services/item_families.h"
#include "common/services/range_products.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/database_errors.h"
#include "platform/database_rows.h"

namespace calculation {

namespace {

using common::padTo;

// These columns follow the family code, and the list ends in a comma because the caller appends
// the family description as the last column. lineOfDisplayRow reads the result by position, so a
// column added or moved here must be moved there too, and also in FamilyBudgetLinesStatement,
// which writes out the same order itself.
const QString DisplayColumns = QStringLiteral(
    "ORCAORCA.AORCA_COD_ITEM AS CODITEM, ORCAORCA.AORCA_REV_ITEM AS REVITEM, "
    "ORCAORCA.AORCA_TIPO AS TIPOORC, ORCAORCA.AORCA_DATA AS DATAORC, "
    "GRLACMPC.ACMPC_CODIGO AS CODCOMPONENTE, GRLACMPC.ACMPC_ABREVIADA AS COMPONENTE, "
    "ORCAORCA.AORCA_QTD_ORCADA AS QTD_ORCADA, ORCAORCA.AORCA_VALOR_UNI_01 AS VALOR_UNI_01, "
    "ORCAORCA.AORCA_VALOR_UNI_02 AS VALOR_UNI_02, ORCAORCA.AORCA_VALOR_UNI_03 AS VALOR_UNI_03, "
    "ENGAITCD.AITCD_DESCRICAO AS DESCITEM, ORCAORCA.AORCA_DT_ULT_ATUAL AS DATAATUAL, ");

// A null reads as empty.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The quantity and values as read, their NULLs kept apart.
void readStoredNumbers(StoredBudgetLine& l, const QVariant& quantity,
                       const std::array<QVariant, CurrencyCount>& values) {
    l.quantity = platform::NumberOfValue(quantity);
    // The flag has to be a bit outside the lowest CurrencyCount bits, since the loop below uses
    // those for the values.
    if (quantity.isNull()) l.nulls |= StoredBudgetLine::QuantityNull;
    for (int n = 0; n < CurrencyCount; ++n) {
        l.values[n] = platform::NumberOfValue(values[n]);
        // Bit n stands for value n: a NULL in AORCA_VALOR_UNI_02 is n = 1 and sets the bit worth
        // 2. NoValue tests the same shift.
        if (values[n].isNull()) l.nulls |= 1 << n;
    }
}

// Tells where a bad number stands, by item and component code; NoQuantity and NoValue put it into
// their messages.
QString storedLineWhere(const StoredBudgetLine& l) {
    return common::ItemComponentWhere(l.item, l.componentCode);
}

// A row in the display's order of columns: family, item, revision, type, date,
// component code and abbreviation, quantity, the three values, description,
// last update, family description.
StoredBudgetLine lineOfDisplayRow(const QVariantList& r) {
    // Takes the first fourteen columns by index without checking the length, so a shorter row must
    // not be passed. Columns after the fourteenth, such as a trailing PROCEDENCIA, are not read
    // here.
    StoredBudgetLine l;
    l.family = text(r[0]);
    l.item = text(r[1]);
    l.revision = text(r[2]);
    l.type = text(r[3]);
    l.date = text(r[4]);
    l.componentCode = text(r[5]);
    l.component = text(r[6]);
    readStoredNumbers(l, r[7], {r[8], r[9], r[10]});
    l.description = text(r[11]);
    l.lastUpdate = text(r[12]);
    l.familyDescription = text(r[13]);
    return l;
}

}  // namespace

// Finds the column positions once and then reads each row by index, which spares a search by name
// for each cell. PROCEDENCIA may be absent; the other columns are required as soon as there is at
// least one row.
std::vector<StoredBudgetLine> StoredBudgetLines(const platform::RowSet& rows) {
    std::vector<StoredBudgetLine> out;
    out.reserve(rows.rowCount());
    // Leaves before the columns are looked up: the lookup of an unknown column asks for a value of
    // row 0, which an empty set does not have.
    if (rows.isEmpty()) return out;
    // Each column found once by its name.
    auto at = [&](const char* name) {
        const int c = rows.columnIndex(QLatin1String(name));
        if (c < 0) rows.value(0, QLatin1String(name));  // the unknown column's failure
        return c;
    };
    const int family = at("FAMILIA"), familyDescription = at("DESCFAMILIA"), item = at("CODITEM"),
              revision = at("REVITEM"), description = at("DESCITEM"), type = at("TIPOORC"),
              date = at("DATAORC"), componentCode = at("CODCOMPONENTE"),
              component = at("COMPONENTE"), quantity = at("QTD_ORCADA"),
              lastUpdate = at("DATAATUAL");
    const int values[CurrencyCount] = {at("VALOR_UNI_01"), at("VALOR_UNI_02"), at("VALOR_UNI_03")};
    // Looked up without the failing helper, because only some statements select this column. At -1
    // the field of the line keeps its default.
    const int procedence = rows.columnIndex(QStringLiteral("PROCEDENCIA"));
    for (const QVariantList& r : rows.rows()) {
        StoredBudgetLine l;
        l.family = text(r[family]);
        l.familyDescription = text(r[familyDescription]);
        l.item = text(r[item]);
        l.revision = text(r[revision]);
        l.description = text(r[description]);
        l.type = text(r[type]);
        l.date = text(r[date]);
        l.componentCode = text(r[componentCode]);
        l.component = text(r[component]);
        readStoredNumbers(l, r[quantity], {r[values[0]], r[values[1]], r[values[2]]});
        l.lastUpdate = text(r[lastUpdate]);
        if (procedence >= 0) l.procedence = text(r[procedence]);
        out.push_back(std::move(l));
    }
    return out;
}

// Gives the message for a quantity that cannot be used, or nothing when the figure is good. The
// NULL bit is handed over beside the number, because the number alone does not tell a stored NULL
// from a figure.
std::optional<QString> NoQuantity(const StoredBudgetLine& l) {
    return common::NoFigure(l.nulls & StoredBudgetLine::QuantityNull, l.quantity,
                            QStringLiteral("ORCAORCA.AORCA_QTD_ORCADA"),
                            [&] { return storedLineWhere(l); });
}

// Does the same for one value. The index n counts from 0 while the columns count from 1, so n = 2
// is reported as AORCA_VALOR_UNI_03. It must stay below CurrencyCount, as it indexes the array
// directly. The column name and the place are passed as functions, not as finished texts.
std::optional<QString> NoValue(const StoredBudgetLine& l, int n) {
    return common::NoFigure(
        l.nulls & (1 << n), l.values[n],
        [n] { return QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_0%1").arg(n + 1); },
        [&] { return storedLineWhere(l); });
}

// Removes whole budgets, not single lines: one bad number in one component takes out all lines
// with the same item, revision, type and date, so no budget is left with part of its components.
// The vector is changed in place, and the messages for the bad numbers are returned, an empty list
// meaning that nothing was removed.
QStringList LeaveOutInvalidBudgets(std::vector<StoredBudgetLine>& lines) {
    const auto budgetOf = [](const StoredBudgetLine& l) {
        // The separator keeps neighbouring fields apart in the key: without it item "A1" with
        // revision "0" and item "A" with revision "10" would both give "A10".
        return QStringList{l.item, l.revision, l.type, l.date}.join(u'\x1f');
    };
    common::ReadIssues issues;
    QSet<QString> invalid;
    // The keys are gathered over all lines before any is erased, because a bad line may come after
    // good lines of the same budget. All four numbers of a line are tested, so a line with two bad
    // ones adds two messages.
    for (const StoredBudgetLine& l : lines) {
        bool numbers = true;
        for (const std::optional<QString>& text :
             {NoQuantity(l), NoValue(l, 0), NoValue(l, 1), NoValue(l, 2)})
            if (text) {
                issues.add(*text);
                numbers = false;
            }
        if (!numbers) invalid.insert(budgetOf(l));
    }
    if (invalid.isEmpty()) return {};
    std::erase_if(lines, [&](const StoredBudgetLine& l) { return invalid.contains(budgetOf(l)); });
    return issues.texts();
}

// Reads the budget of one item, revision and type whose budget date, AORCA_DATA, is the given
// date. Lines come by family, item, revision, budget date, type and component code, as the ORDER
// BY numbers 1, 2, 3, 5, 4, 6 count through the selected columns.
std::vector<StoredBudgetLine> ReadItemBudget(platform::Database& db, const QString& company,
                                             const QString& unit, const QString& type,
                                             const QString& item, const QString& revision,
                                             const QString& date) {
    // The item's material family, whatever the range.
    const common::ItemFamilySql& family = common::ItemFamily(false);
    const QString sql = QStringLiteral("SELECT ") + family.code + QStringLiteral(" AS FAMILIA, ") +
                        DisplayColumns + family.description +
                        QStringLiteral(" AS DESCFAMILIA FROM ORCAORCA, ENGAITCD, ") +
                        family.tables +
                        QStringLiteral(
                            ", GRLACMPC "
                            "WHERE ORCAORCA.AORCA_TIPO = ? AND ORCAORCA.AORCA_COD_ITEM = ? "
                            "AND ORCAORCA.AORCA_REV_ITEM = ? "
                            "AND GRLACMPC.ACMPC_EMPRESA = ? AND GRLACMPC.ACMPC_UNIDADE = ? "
                            "AND GRLACMPC.ACMPC_CODIGO = ORCAORCA.AORCA_COMPONENTE ") +
                        family.itemIs(QStringLiteral("ORCAORCA.AORCA_COD_ITEM")) + family.link +
                        QStringLiteral(
                            "AND ORCAORCA.AORCA_DATA = ? "
                            "ORDER BY 1, 2, 3, 5, 4, 6");
    // The values stand in the order of the question marks, with the date last because its
    // condition follows the family text. Codes are padded to fixed lengths, 16 for the item and 2
    // for the revision, while type and date are bound as given.
    return StoredBudgetLines(db.read(
        sql, {type, padTo(item, 16), padTo(revision, 2), padTo(company, 2), padTo(unit, 8), date}));
}

// Reads the budgets of one type for a range of items and families, and of applications if bound.
// Unlike ReadItemBudget, it compares the date with the last update, AORCA_DT_ULT_ATUAL, and not
// with the budget date.
std::vector<StoredBudgetLine> ReadRangeBudget(platform::Database& db, const QString& company,
                                              const QString& unit, const RangeSelection& ranges,
                                              const QString& type, const QString& date) {
    const common::ItemFamilySql& family = common::ItemFamily(ranges.salesFamily);
    QString from = QStringLiteral("FROM ORCAORCA, ENGAITCD, ") + family.tables +
                   QStringLiteral(
                       ", GRLACMPC "
                       "WHERE ORCAORCA.AORCA_TIPO = ? "
                       "AND ORCAORCA.AORCA_COD_ITEM >= ? AND ORCAORCA.AORCA_COD_ITEM <= ? "
                       "AND GRLACMPC.ACMPC_EMPRESA = ? AND GRLACMPC.ACMPC_UNIDADE = ? "
                       "AND GRLACMPC.ACMPC_CODIGO = ORCAORCA.AORCA_COMPONENTE ") +
                   family.itemIs(QStringLiteral("ORCAORCA.AORCA_COD_ITEM")) + family.join +
                   QStringLiteral("AND ORCAORCA.AORCA_DT_ULT_ATUAL = ? ");
    // The family bounds come between the unit and the date because their placeholders are in the
    // family text, which stands between those two conditions. Moving a condition in the statement
    // means moving its values here.
    QVariantList params = {
        type,           padTo(ranges.itemFrom, 16),   padTo(ranges.itemTo, 16),   padTo(company, 2),
        padTo(unit, 8), padTo(ranges.familyFrom, 10), padTo(ranges.familyTo, 10), date};
    if (ranges.applicationBound()) {
        // This condition goes at the very end of the text, so its four values can simply be
        // appended. The two question marks passed in stand for company and unit, which are
        // therefore bound a second time.
        from += common::InApplicationRange(QStringLiteral("?"), QStringLiteral("?"),
                                           QStringLiteral("ENGAITCD.AITCD_COD_ITEM"));
        params << padTo(company, 2) << padTo(unit, 8) << padTo(ranges.applicationFrom, 15)
               << padTo(ranges.applicationTo, 15);
    }
    std::vector<StoredBudgetLine> out;
    auto add = [&](const QVariantList& r) { out.push_back(lineOfDisplayRow(r)); };
    // SQLite gets one plain row per line. Column 13 in the ORDER BY is the last update, so the
    // lines follow the same order as the grouped read below: item and revision first, then last
    // update, type and component code.
    if (db.isSqlite()) {
        db.readEach(QStringLiteral("SELECT ") + family.code + QStringLiteral(" AS FAMILIA, ") +
                        DisplayColumns + family.description + QStringLiteral(" AS DESCFAMILIA ") +
                        from + QStringLiteral("ORDER BY 1, 2, 3, 13, 4, 6"),
                    params, add);
        return out;
    }
    // Through ODBC every value fetched costs a call: the rows of an item come
    // together, as one JSON array after the item's own columns.
    QVariantList row(14);
    // Each group is one family, item and revision with its descriptions, and the remaining nine
    // columns travel in the array. The order inside the array has to be asked for in json_agg,
    // since the outer ORDER BY sorts only the groups.
    db.readEach(
        QStringLiteral("SELECT ") + family.code + QStringLiteral(", ORCAORCA.AORCA_COD_ITEM, ") +
            QStringLiteral("ORCAORCA.AORCA_REV_ITEM, ENGAITCD.AITCD_DESCRICAO, ") +
            family.description +
            QStringLiteral(
                ", CAST(json_agg(json_build_array(ORCAORCA.AORCA_TIPO, ORCAORCA.AORCA_DATA, "
                "GRLACMPC.ACMPC_CODIGO, GRLACMPC.ACMPC_ABREVIADA, ORCAORCA.AORCA_QTD_ORCADA, "
                "ORCAORCA.AORCA_VALOR_UNI_01, ORCAORCA.AORCA_VALOR_UNI_02, "
                "ORCAORCA.AORCA_VALOR_UNI_03, ORCAORCA.AORCA_DT_ULT_ATUAL) "
                "ORDER BY ORCAORCA.AORCA_DT_ULT_ATUAL, ORCAORCA.AORCA_TIPO, "
                "GRLACMPC.ACMPC_CODIGO) AS TEXT) ") +
            from + QStringLiteral("GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3"),
        params, [&](const QVariantList& g) {
            QVariantList one;
            const bool ok = JsonRows(g[5].toString()).read(one, 0, [&](const QVariantList& r) {
                if (r.size() < 9) return;
                // Puts group columns and array elements back into the display order, so that
                // lineOfDisplayRow serves both branches. The item description goes from group
                // column 3 to position 11, the last update from element 8 to 12, and the family
                // description from group column 4 to 13. The row is reused, so each position must
                // be set for each line.
                row[0] = g[0];
                row[1] = g[1];
                row[2] = g[2];
                row[3] = r[0];
                row[4] = r[1];
                row[5] = r[2];
                row[6] = r[3];
                row[7] = r[4];
                row[8] = r[5];
                row[9] = r[6];
                row[10] = r[7];
                row[11] = g[3];
                row[12] = r[8];
                row[13] = g[4];
                add(row);
            });
            // An array that cannot be read ends the whole read; the lines gathered so far are not
            // returned, so a caller never takes a part for the full result.
            if (!ok) throw platform::ConversionError(GroupedRowsUnreadableMessage);
        });
    return out;
}

// The code must match exactly, in upper case and without padding. Any other code gives one space,
// not an empty text.
QString BudgetTypeName(const QString& code) {
    if (code == u"P") return QStringLiteral("Custo Padrão");
    if (code == u"U") return QStringLiteral("Último Custo");
    if (code == u"M") return QStringLiteral("Custo Médio");
    if (code == u"C") return QStringLiteral("Valor Cotação");
    if (code == u"E") return QStringLiteral("Última Entrada");
    return QStringLiteral(" ");
}

QString BudgetValueText(double value) { return common::FixedNumberText(value, 5); }

// Builds the statement without an ORDER BY, which callers add or replace by their own grouping.
// The aliases are used by name in StoredBudgetLines and in the grouped statement of
// ReadBudgetCosts. PROCEDENCIA is selected last so that the positions before it do not change.
common::Statement FamilyBudgetLinesStatement(const QString& company, const QString& unit,
                                             const BudgetCostFilter& f,
                                             const FamilyBudgetLines& kind) {
    const common::ItemFamilySql& family = common::ItemFamily(f.salesFamily);
    const bool procedence = kind.procedence.has_value();
    QString sql =
        QStringLiteral("SELECT ") + family.code +
        QStringLiteral(
            " AS FAMILIA, "
            "ORCAORCA.AORCA_COD_ITEM AS CODITEM, ORCAORCA.AORCA_REV_ITEM AS REVITEM, "
            "ORCAORCA.AORCA_TIPO AS TIPOORC, ORCAORCA.AORCA_DATA AS DATAORC, "
            "GRLACMPC.ACMPC_CODIGO AS CODCOMPONENTE, GRLACMPC.ACMPC_ABREVIADA AS COMPONENTE, "
            "ORCAORCA.AORCA_QTD_ORCADA AS QTD_ORCADA, ORCAORCA.AORCA_VALOR_UNI_01 AS VALOR_UNI_01, "
            "ORCAORCA.AORCA_VALOR_UNI_02 AS VALOR_UNI_02, "
            "ORCAORCA.AORCA_VALOR_UNI_03 AS VALOR_UNI_03, "
            "ENGAITCD.AITCD_DESCRICAO AS DESCITEM, ORCAORCA.AORCA_DT_ULT_ATUAL AS DATAATUAL, ") +
        family.description + QStringLiteral(" AS DESCFAMILIA ") +
        (procedence ? QStringLiteral(", ENGAITDT.AITDT_PROCEDENCIA AS PROCEDENCIA ") : QString()) +
        QStringLiteral("FROM %1, ") + (procedence ? QStringLiteral("ENGAITDT, ") : QString()) +
        QStringLiteral("ENGAITCD, ") + family.tables +
        QStringLiteral(
            ", GRLACMPC "
            "WHERE ORCAORCA.AORCA_TIPO >= ? AND ORCAORCA.AORCA_TIPO <= ? "
            "AND ORCAORCA.AORCA_COD_ITEM >= ? AND ORCAORCA.AORCA_COD_ITEM <= ? "
            "AND ORCAORCA.AORCA_COMPONENTE >= ? AND ORCAORCA.AORCA_COMPONENTE <= ? "
            "AND GRLACMPC.ACMPC_EMPRESA = ? AND GRLACMPC.ACMPC_UNIDADE = ? "
            "AND GRLACMPC.ACMPC_CODIGO = ORCAORCA.AORCA_COMPONENTE ") +
        family.itemIs(QStringLiteral("ORCAORCA.AORCA_COD_ITEM")) + family.join;
    QVariantList params = {f.typeFrom,
                           f.typeTo,
                           padTo(f.itemFrom, 16),
                           padTo(f.itemTo, 16),
                           padTo(f.componentFrom, 3),
                           padTo(f.componentTo, 3),
                           padTo(company, 2),
                           padTo(unit, 8),
                           padTo(f.familyFrom, 10),
                           padTo(f.familyTo, 10)};
    // The values are appended at the same moment as the condition, which keeps both in step. The
    // date conditions further down rely on the same rule.
    if (procedence) {
        sql += QStringLiteral(
            "AND ENGAITDT.AITDT_EMPRESA = ? AND ENGAITDT.AITDT_UNIDADE = ? "
            "AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
            "AND ENGAITDT.AITDT_PROCEDENCIA >= ? AND ENGAITDT.AITDT_PROCEDENCIA <= ? ");
        params << padTo(company, 2) << padTo(unit, 8) << padTo(kind.procedence->first, 1)
               << padTo(kind.procedence->second, 1);
    }
    // A NULL quantity is kept, to be told.
    if (!kind.zeroQuantity)
        sql += QStringLiteral(
            "AND (ORCAORCA.AORCA_QTD_ORCADA <> 0 OR ORCAORCA.AORCA_QTD_ORCADA IS NULL) ");
    QVariantList latest;
    if (f.latestDateOnly) {
        // The latest budget date inside the period, over every component of the type,
        // item and revision, beside each line in the same pass over the budgets: a
        // grouped read joined back to the lines read them twice and left the database
        // guessing how many lines the join keeps. A line left out by its quantity
        // gives no date either.
        QStringList counted;
        if (!kind.zeroQuantity)
            counted << QStringLiteral("(AORCA_QTD_ORCADA <> 0 OR AORCA_QTD_ORCADA IS NULL)");
        if (!f.dateFrom.isEmpty()) {
            counted << QStringLiteral("AORCA_DATA >= ?");
            latest << f.dateFrom;
        }
        if (!f.dateTo.isEmpty()) {
            counted << QStringLiteral("AORCA_DATA <= ?");
            latest << f.dateTo;
        }
        // Dates outside the period become NULL, which MAX passes over. With budgets on D1 < D2 <
        // D3 and a period ending between D2 and D3, the result is D2. If no date counts, the
        // maximum is NULL, the comparison with it is not true, and the group gives no lines.
        const QString latestDate = counted.isEmpty() ? QStringLiteral("AORCA_DATA")
                                                     : QStringLiteral("CASE WHEN ") +
                                                           counted.join(QStringLiteral(" AND ")) +
                                                           QStringLiteral(" THEN AORCA_DATA END");
        // The derived table takes the name ORCAORCA, so the conditions already written work on it
        // unchanged. It repeats the type and item ranges but not the component range: if the
        // component asked for is missing from the latest budget, the result has no line for it,
        // not an older one.
        sql = sql.arg(
            QStringLiteral("(SELECT ORCAORCA.*, MAX(") + latestDate +
            QStringLiteral(") OVER (PARTITION BY AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM) "
                           "AS ULTIMA_DATA FROM ORCAORCA "
                           "WHERE AORCA_TIPO >= ? AND AORCA_TIPO <= ? "
                           "AND AORCA_COD_ITEM >= ? AND AORCA_COD_ITEM <= ?) ORCAORCA"));
        latest << f.typeFrom << f.typeTo << padTo(f.itemFrom, 16) << padTo(f.itemTo, 16);
        sql += QStringLiteral("AND ORCAORCA.AORCA_DATA = ORCAORCA.ULTIMA_DATA ");
    } else {
        sql = sql.arg(QStringLiteral("ORCAORCA"));
        if (!f.dateFrom.isEmpty()) {
            sql += QStringLiteral("AND ORCAORCA.AORCA_DATA >= ? ");
            params << f.dateFrom;
        }
        if (!f.dateTo.isEmpty()) {
            sql += QStringLiteral("AND ORCAORCA.AORCA_DATA <= ? ");
            params << f.dateTo;
        }
    }
    // The latest dates' lines stand first in the statement: their values are bound first.
    return {sql, latest + params};
}

// Fills the lines from plain rows or, on PostgreSQL, from one JSON array per family and item.
// Either way a limit counts budget lines, not items, so the last item may come back incomplete;
// ReadShownBudgetLines deals with that.
std::vector<StoredBudgetLine> ReadBudgetCosts(platform::Database& db, const QString& company,
                                              const QString& unit, const BudgetCostFilter& f,
                                              int limit) {
    const auto [sql, params] = FamilyBudgetLinesStatement(company, unit, f, CostedBudgetLines);
    std::vector<StoredBudgetLine> lines;
    if (!db.isPostgres()) {
        common::ReadBounded(db, sql + FamilyBudgetLinesOrder, params, limit,
                            [&](const QVariantList& r) { lines.push_back(lineOfDisplayRow(r)); });
        return lines;
    }
    // Through ODBC every value fetched costs a call: on PostgreSQL the lines of one
    // family and item come together as one JSON array, in the same order. A bound
    // takes the first lines in that order before they are grouped.
    const common::Statement bounded =
        limit == common::Unbounded
            ? common::Statement{sql, params}
            : common::Bounded(db, {sql + FamilyBudgetLinesOrder, params}, limit);
    // The inner statement is sorted only when it is bounded, because there the order decides which
    // lines are kept; the outer query sorts again in any case. Descriptions go through MAX so that
    // the groups depend on family and item alone. The array positions here are the indexes read
    // from v below.
    const QString grouped =
        QStringLiteral(
            "SELECT FAMILIA, CODITEM, MAX(DESCFAMILIA), MAX(DESCITEM), "
            "CAST(json_agg(json_build_array(REVITEM, TIPOORC, DATAORC, "
            "CODCOMPONENTE, COMPONENTE, QTD_ORCADA, VALOR_UNI_01, VALOR_UNI_02, "
            "VALOR_UNI_03, DATAATUAL) ORDER BY REVITEM, DATAORC, TIPOORC, "
            "CODCOMPONENTE) AS TEXT) FROM (") +
        bounded.sql +
        QStringLiteral(") LINHAS GROUP BY FAMILIA, CODITEM ORDER BY FAMILIA, CODITEM");
    QVariantList inner;
    db.readEach(grouped, bounded.params, [&](const QVariantList& r) {
        const QString family = text(r[0]), item = text(r[1]);
        const QString familyDescription = text(r[2]), description = text(r[3]);
        const QString json = r[4].toString();
        const bool read = calculation::JsonRows(json).read(inner, 0, [&](const QVariantList& v) {
            StoredBudgetLine l;
            l.family = family;
            l.familyDescription = familyDescription;
            l.item = item;
            l.description = description;
            l.revision = text(v[0]);
            l.type = text(v[1]);
            l.date = text(v[2]);
            l.componentCode = text(v[3]);
            l.component = text(v[4]);
            readStoredNumbers(l, v[5], {v[6], v[7], v[8]});
            l.lastUpdate = text(v[9]);
            lines.push_back(std::move(l));
        });
        if (!read) throw platform::ConversionError(GroupedRowsUnreadableMessage);
    });
    return lines;
}

// Reads lines for display, completes the item at the cut and takes out invalid budgets. The reader
// must return lines sorted by family and item, so that a limit can cut only the last item. The
// result may exceed the limit: of 100 lines the last 4 belong to item X, X has 9 in all, and 105
// are returned.
std::vector<StoredBudgetLine> ReadShownBudgetLines(const BudgetLineReader& read, int limit,
                                                   QStringList& leftOut) {
    std::vector<StoredBudgetLine> lines = read(limit, nullptr);
    if (limit != common::Unbounded && std::ssize(lines) >= limit) {
        // The rest of the last item's budgets, for a number that is none after the cut.
        const StoredBudgetLine last = lines.back();
        const auto sameItem = [&](const StoredBudgetLine& l) {
            return l.family == last.family && l.item == last.item;
        };
        std::erase_if(lines, sameItem);
        std::vector<StoredBudgetLine> whole = read(common::Unbounded, &last);
        // The reader may return more than the item asked for, and lines of other items would
        // otherwise be added at the end out of order or twice.
        std::erase_if(whole, [&](const StoredBudgetLine& l) { return !sameItem(l); });
        lines.insert(lines.end(), whole.begin(), whole.end());
        leftOut = LeaveOutInvalidBudgets(lines);
        // With an invalid budget among these lines, removing it would leave a gap that later lines
        // should fill. All lines are then read again without a limit, and leftOut is set anew from
        // the full set, so it also covers budgets beyond the cut.
        if (leftOut.isEmpty()) return lines;
        lines = read(common::Unbounded, nullptr);
    }
    leftOut = LeaveOutInvalidBudgets(lines);
    return lines;
}

// Supplies ReadShownBudgetLines with a reader over ReadBudgetCosts. For the second read it narrows
// a copy of the filter to one family and one item by setting both ends of each range alike; types,
// components, dates and the other choices stay, so the item is completed under the same
// conditions.
std::vector<StoredBudgetLine> ReadShownBudgetCosts(platform::Database& db, const QString& company,
                                                   const QString& unit, const BudgetCostFilter& f,
                                                   int limit, QStringList& leftOut) {
    return ReadShownBudgetLines(
        [&](int readLimit, const StoredBudgetLine* onlyItemOf) {
            BudgetCostFilter g = f;
            if (onlyItemOf) {
                g.familyFrom = g.familyTo = onlyItemOf->family;
                g.itemFrom = g.itemTo = onlyItemOf->item;
            }
            return ReadBudgetCosts(db, company, unit, g, readLimit);
        },
        limit, leftOut);
}

}  // namespace calculation
