// The stock readers of StatementInputs: the latest issue, receipt, receiving day and
// production receipt of an item up to a cut-off date, each as one record of values.
#include "calculation/cost_settings.h"
#include "calculation/number_checks.h"
#include "calculation/statement_inputs.h"
#include "common/services/sqldialect.h"
#include "common/services/statement_parts.h"
#include "platform/database_rows.h"

namespace calculation {

namespace {

// Builds one SELECT per kind of stock record and turns its rows into a StockRecord. The four
// readers differ in tables, filters and bound values, then all hand their statement to
// firstRecord, which picks one row and converts it. The aliases made by resultName are written
// into the SQL and used again to read the values, so both sides must count alike: the element
// changes fastest, then the number after "_0". Index 0 is the first element with suffix 01, and
// index ElementCount is that same element with 02. firstRecord takes the first row as the latest,
// so a statement must return its newest row first.
QString resultName(int index) {
    return QStringLiteral("%1_0%2")
        .arg(QLatin1String(ElementNames[index % ElementCount]))
        .arg(index / ElementCount + 1);
}

// The order of these columns must be that of resultName, because movementSelect pairs the two by
// position. A prefix such as "TRNSNOVA." points the same columns at the subquery's alias.
QStringList movementColumns(const QString& prefix = {}) {
    return ValueColumns(prefix + QStringLiteral("ATRNS_VALOR_%1_0%2"));
}

// The select list of the stock readers: date, time, quantity, sign, the rest of the
// move's key (StockTie, as TIE_1 to TIE_4), the 24 values and `extra`.
QString movementSelect(const QString& extra = {}) {
    QString sql = QStringLiteral(
        "SELECT ATRNS_DATA AS DATA, ATRNS_HORA AS HORA, ATRNS_QTD_ESTOQUE AS QTD_ESTQ, "
        "ATRNS_SINAL AS SINAL, ");
    // The tie columns are selected side by side and numbered from 1, since firstRecord finds TIE_1
    // and reads the others by offset from it.
    for (int c = 0; c < StockTie::Columns; ++c)
        sql += QLatin1String(StockTie::columnNames()[static_cast<size_t>(c)]) +
               QStringLiteral(" AS TIE_%1, ").arg(c + 1);
    const QStringList cols = movementColumns();
    // The last value takes a space instead of a comma, so the list is complete without `extra`,
    // which brings its own comma.
    for (int i = 0; i < cols.size(); ++i)
        sql += u' ' + cols[i] + QStringLiteral(" AS ") + resultName(i) +
               (i + 1 < cols.size() ? u',' : u' ');
    return sql + (extra.isEmpty() ? QString() : u',' + extra + u' ');
}

// The paired table's own quantity, which chooses the receipt: its read check.
QStringList pairedQuantity(const QString& table, const QString& prefix) {
    return {table + u'.' + prefix + QStringLiteral("_QTD_ESTOQUE")};
}

// The latest receipt at or before the cut-off through a table whose rows pair with the
// stock moves (`table`, its columns named `prefix`_...; `newest` its alias in the
// subquery), by date and time: binds company, unit, item and cut-off.
QString receiptSql(const QString& table, const QString& prefix, const QString& newest,
                   const QString& concat, bool sqlite) {
    // The pair of tables is joined on the full key, date and time included. The comparison with
    // the newest receipt is <= and not =, so when that receipt has no matching stock move, older
    // ones still come back and the descending order puts the next usable one first. For example,
    // with receipts on days 20 and 15 and a move only for day 15, day 15 is read. The subquery
    // limits the date alone, so the whole cut-off day counts.
    return movementSelect(common::NoNumberSql(pairedQuantity(table, prefix), sqlite) +
                          QStringLiteral(" AS SEM_NUMERO")) +
           QStringLiteral(" FROM ADMATRNS, %1 ").arg(table) +
           QStringLiteral(
               " WHERE ATRNS_EMPRESA  = ? "
               "  AND  ATRNS_UNIDADE  = ? "
               "  AND  ATRNS_COD_ITEM = ? "
               "  AND  ATRNS_EMPRESA = %1_EMPRESA "
               "  AND  ATRNS_UNIDADE = %1_UNIDADE "
               "  AND  ATRNS_COD_ITEM = %1_COD_ITEM "
               "  AND  ATRNS_DOCUMENTO = %1_DOCUMENTO "
               "  AND  ATRNS_NUM_DOCUM = %1_NUM_DOCUM "
               "  AND  ATRNS_LOCALIZACAO = %1_LOCALIZACAO "
               "  AND  %1_QTD_ESTOQUE <> 0 ")
               .arg(prefix) +
           StockValuesCountSql(movementColumns(), sqlite) +
           QStringLiteral(
               "  AND  ATRNS_LOTE = %2_LOTE "
               "  AND  ATRNS_DATA = %2_DATA "
               "  AND  ATRNS_HORA = %2_HORA "
               "  AND  %1.%2_DATA%4%1.%2_HORA <= (SELECT "
               "MAX(%3.%2_DATA%4%3.%2_HORA) FROM %1 %3 "
               " WHERE %3.%2_EMPRESA = %1.%2_EMPRESA "
               "  AND  %3.%2_UNIDADE = %1.%2_UNIDADE "
               "  AND  %3.%2_COD_ITEM = %1.%2_COD_ITEM "
               "  AND  %3.%2_QTD_ESTOQUE <> 0 "
               "  AND  %3.%2_DATA <= ?) "
               " ORDER BY %1.%2_DATA DESC, %1.%2_HORA DESC ")
               .arg(table, prefix, newest, concat);
}

}  // namespace

// Expects rows with the newest date and time first. `checks` pairs the alias of a check column
// with the columns it covers, and such an alias must be in the select list.
std::optional<StockRecord> StatementInputs::firstRecord(const QString& sql,
                                                        const QVariantList& params,
                                                        const QString& item,
                                                        const StockChecks& checks) {
    const platform::RowSet rows = read(sql, params);
    // No row gives no record at all, which callers can tell apart from a record whose quantity or
    // values are zero.
    if (rows.isEmpty()) return std::nullopt;
    // The latest of the records at the first one's date and time (they come first).
    int at = 0;
    // A statement without HORA, such as the one grouped by day, has no ties to settle, and its
    // first row is used.
    if (const int time = rows.columnIndex(QStringLiteral("HORA")); time >= 0) {
        const int firstTie = rows.columnIndex(QStringLiteral("TIE_1"));
        const auto tieOf = [&](int row) {
            StockTie tie;
            for (int c = 0; c < StockTie::Columns; ++c) {
                const QVariant v = rows.value(row, firstTie + c);
                // Nulls are kept apart from the texts, because a null also converts to an empty
                // text and would look the same as a stored empty one.
                tie.nulls[static_cast<size_t>(c)] = v.isNull();
                tie.texts[static_cast<size_t>(c)] = v.toString().toStdString();
            }
            return tie;
        };
        StockTie latest = tieOf(0);
        const QVariant date = rows.value(0, QStringLiteral("DATA"));
        const QVariant hour = rows.value(0, time);
        for (int row = 1; row < rows.rowCount(); ++row) {
            // The rows are ordered, so the first different moment ends the search. With times
            // 10:00, 10:00 and 09:00 on one day, the first two are compared and the third stops
            // the loop.
            if (rows.value(row, QStringLiteral("DATA")) != date || rows.value(row, time) != hour)
                break;
            // The comparison is strict, so of two equal ties the earlier row stays.
            if (StockTie tie = tieOf(row); latest < tie) {
                latest = std::move(tie);
                at = row;
            }
        }
    }
    StockRecord r;
    r.date = rows.text(at, QStringLiteral("DATA"));
    r.quantity = common::number(rows.value(at, QStringLiteral("QTD_ESTQ")));
    // The values are read by alias and stored at the same index that named them in the select
    // list.
    for (int i = 0; i < ElementCount * CurrencyCount; ++i)
        r.values[i] = common::number(rows.value(at, resultName(i)));
    // The first check that yields a text wins, so the order in which a reader lists its checks
    // decides which one is reported.
    for (const auto& [alias, columns] : checks)
        if (r.noFigure.isEmpty())
            r.noFigure = StockNoFigure(rows.value(at, alias), columns, item, r.date);
    return r;
}

// Finds the newest moment in a subquery and reads the moves at exactly that moment; several can
// share it, and firstRecord then decides by the tie columns.
std::optional<StockRecord> StatementInputs::latestIssue(const QString& item,
                                                        const QString& cutOff) {
    const QString c = common::SqlConcat(dbKind_);
    // The outer filters on quantity, sign and values are repeated in the subquery. If they
    // differed, the newest moment could belong to a move that the outer query rejects, and no
    // issue would be found.
    const QString sql =
        movementSelect() + QStringLiteral(" FROM ADMATRNS ") +
        QStringLiteral(
            " WHERE ATRNS_EMPRESA  = ? "
            "  AND  ATRNS_UNIDADE  = ? "
            "  AND  ATRNS_COD_ITEM = ? "
            "  AND  ATRNS_QTD_ESTOQUE <> 0 ") +
        StockValuesCountSql(movementColumns(), db_.isSqlite()) +
        QStringLiteral("  AND  ATRNS_SINAL    = '-' ") +
        QStringLiteral(
            "  AND  ATRNS_DATA%1ATRNS_HORA = (SELECT MAX(TRNSNOVA.ATRNS_DATA%1"
            "TRNSNOVA.ATRNS_HORA) FROM ADMATRNS TRNSNOVA ")
            .arg(c) +
        QStringLiteral(
            " WHERE TRNSNOVA.ATRNS_EMPRESA = ? "
            "  AND  TRNSNOVA.ATRNS_UNIDADE = ? "
            "  AND  TRNSNOVA.ATRNS_COD_ITEM = ? "
            "  AND  TRNSNOVA.ATRNS_QTD_ESTOQUE <> 0 "
            "  AND  TRNSNOVA.ATRNS_SINAL = '-' ") +
        StockValuesCountSql(movementColumns(QStringLiteral("TRNSNOVA.")), db_.isSqlite()) +
        QStringLiteral(
            "  AND  TRNSNOVA.ATRNS_DATA <= ?) "
            " ORDER BY ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM, ATRNS_SINAL, "
            "ATRNS_DATA, ATRNS_HORA DESC ");
    // Company, unit and item are bound twice, for the outer query and then the subquery, with the
    // cut-off last, following the order of the marks.
    return firstRecord(sql, {company_, unit_, item, company_, unit_, item, cutOff}, item);
}

// Reads receipts through ADMANRTR. The check names the same paired quantity that receiptSql tests
// under SEM_NUMERO, so the two must change together.
std::optional<StockRecord> StatementInputs::latestReceipt(const QString& item,
                                                          const QString& cutOff) {
    return firstRecord(
        receiptSql(QStringLiteral("ADMANRTR"), QStringLiteral("ANRTR"), QStringLiteral("NRTRNOVA"),
                   common::SqlConcat(dbKind_), db_.isSqlite()),
        {company_, unit_, item, cutOff}, item,
        {{QStringLiteral("SEM_NUMERO"),
          pairedQuantity(QStringLiteral("ADMANRTR"), QStringLiteral("ANRTR"))}});
}

// Adds up all accepted lines of a day, so the record stands for the day and not for one receipt:
// lines of 30 and 20 give a quantity of 50.
std::optional<StockRecord> StatementInputs::latestReceivingDay(const QString& item,
                                                               const QString& cutOff) {
    QString sql =
        QStringLiteral("SELECT ANRMI_DATA_CONF AS DATA, SUM(ANRMI_QTD_ACEITA) AS QTD_ESTQ,");
    const QStringList cols = ReceivingDayValueColumns();
    // Here a comma follows every sum, the last included, because the check columns come next.
    for (int i = 0; i < cols.size(); ++i)
        sql += QStringLiteral(" SUM(") + cols[i] + QStringLiteral(") AS ") + resultName(i) + u',';
    // Quantity and values get separate check columns, so a problem in one can be told from a
    // problem in the other.
    sql += common::NoNumberInSumSql(ReceivingDayQuantityColumn(), db_.isSqlite()) +
           QStringLiteral(" AS SEM_NUMERO_QTD, ") + common::NoNumberInSumSql(cols, db_.isSqlite()) +
           QStringLiteral(" AS SEM_NUMERO ");
    // The newest day is sought in ADMANRMI alone, without the join to CSTABENE. If that day has no
    // joined lines, the <= lets an earlier day through, and ORDER BY 1 DESC puts the latest
    // remaining day first.
    sql += QStringLiteral(
               " FROM CSTABENE, ADMANRMI"
               " WHERE ABENE_EMPRESA   = ? "
               "  AND  ABENE_UNIDADE   = ? "
               "  AND  ABENE_EMPRESA   = ANRMI_EMPRESA"
               "  AND  ABENE_UNIDADE   = ANRMI_UNIDADE"
               "  AND  ABENE_NUM_NRM   = ANRMI_NUM_NRM"
               "  AND  ABENE_LINHA_NRM = ANRMI_LINHA_NRM"
               "  AND  ANRMI_COD_ITEM  = ? "
               "  AND  ANRMI_QTD_ACEITA <> 0") +
           StockValuesCountSql(cols, db_.isSqlite(), true) +
           QStringLiteral(
               "  AND  ADMANRMI.ANRMI_DATA_CONF <= (SELECT MAX(ANRMI_DATA_CONF) "
               "FROM ADMANRMI NRTRNOVA"
               " WHERE NRTRNOVA.ANRMI_EMPRESA = ADMANRMI.ANRMI_EMPRESA"
               "  AND  NRTRNOVA.ANRMI_UNIDADE = ADMANRMI.ANRMI_UNIDADE"
               "  AND  NRTRNOVA.ANRMI_COD_ITEM = ADMANRMI.ANRMI_COD_ITEM"
               "  AND  NRTRNOVA.ANRMI_QTD_ACEITA <> 0"
               "  AND  NRTRNOVA.ANRMI_DATA_CONF <= ?) "
               " GROUP BY ANRMI_DATA_CONF"
               " ORDER BY 1 DESC");
    // The quantity check is listed first and so takes precedence over the values.
    return firstRecord(sql, {company_, unit_, item, cutOff}, item,
                       {{QStringLiteral("SEM_NUMERO_QTD"), ReceivingDayQuantityColumn()},
                        {QStringLiteral("SEM_NUMERO"), cols}});
}

// Works as latestReceipt does, with CPRAOPTR as the paired table; table, column prefix and check
// must name the same source.
std::optional<StockRecord> StatementInputs::latestProductionReceipt(const QString& item,
                                                                    const QString& cutOff) {
    return firstRecord(
        receiptSql(QStringLiteral("CPRAOPTR"), QStringLiteral("AOPTR"), QStringLiteral("OPTRNOVA"),
                   common::SqlConcat(dbKind_), db_.isSqlite()),
        {company_, unit_, item, cutOff}, item,
        {{QStringLiteral("SEM_NUMERO"),
          pairedQuantity(QStringLiteral("CPRAOPTR"), QStringLiteral("AOPTR"))}});
}

}  // namespace calculation
