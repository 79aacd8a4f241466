/*
 * Answers the calculation's questions about products, origin codes, standard costs, operation
 * sheets and sub-centre rates with SQL statements, and turns the rows into plain structs.
 * Statements go through one reading method that counts them, or are counted where they are sent.
 * Company and unit are brought to their fixed length once and then bound wherever a statement asks
 * for them. A NULL is kept apart from a zero, as an empty optional or as a bit beside the numbers,
 * so that the calculation can report it. The binds of a statement must follow the order of its
 * marks.
 */
#include "calculation/statement_inputs.h"

#include "common/services/item_records.h"
#include "common/services/range_products.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/statement_parts.h"
#include "platform/database_rows.h"

namespace calculation {

namespace {

// An empty optional stands for NULL, so a missing batch or time is not taken for a 0 that was
// entered.
std::optional<double> optionalNumberOf(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return platform::NumberOfValue(v);
}

// The lines themselves, not their sum per sub-centre: the engine leaves out a line whose
// batch is not above zero, and says so.
std::vector<SheetLine> sheetLinesOf(const platform::RowSet& rows) {
    // Serves the budget sheet and the engineering sheet alike, because both statements name their
    // columns SBCT, LOTE, EXECUCAO and PREPARACAO. The last field tells a NULL sub-centre from an
    // empty one, which the text alone would not show.
    std::vector<SheetLine> lines;
    for (int i = 0; i < rows.rowCount(); ++i)
        lines.push_back({rows.text(i, QStringLiteral("SBCT")),
                         optionalNumberOf(rows.value(i, QStringLiteral("LOTE"))),
                         optionalNumberOf(rows.value(i, QStringLiteral("EXECUCAO"))),
                         optionalNumberOf(rows.value(i, QStringLiteral("PREPARACAO"))),
                         rows.value(i, QStringLiteral("SBCT")).isNull()});
    return lines;
}

}  // namespace

// The database is held by reference and must outlive this object. The lengths of 2 and 8 are set
// here, so the methods bind both values as they are.
StatementInputs::StatementInputs(platform::Database& db, QString company, QString unit,
                                 QString dbKind)
    : db_(db),
      company_(common::padTo(company, 2)),
      unit_(common::padTo(unit, 8)),
      dbKind_(std::move(dbKind)) {}

platform::RowSet StatementInputs::read(const QString& sql, const QVariantList& params) {
    // Counted before it is sent, so a statement that the database refuses counts as well.
    ++statements_;
    return db_.read(sql, params);
}

std::vector<Product> StatementInputs::selectProducts(const RangeSelection& r,
                                                     const Sources& sources) {
    // The same call gives the statement and fills its binds, so the two stay in step.
    QVariantList p;
    const QString sql = productSelection(r, sources, true, p);
    return common::RangeProductsIn(read(sql, p));
}

// Only builds the statement: nothing is sent or counted, and the caller reads it with the binds
// left in `p`.
QString StatementInputs::productSelection(const RangeSelection& r, const Sources& sources,
                                          bool withStructure, QVariantList& p) const {
    common::RangeProductSelection selection;
    selection.company = company_;
    selection.unit = unit_;
    selection.ranges = r;
    selection.padded = true;
    if (withStructure) selection.budgetStructure = sources.budgetStructure;
    return common::RangeProductsSql(selection, p);
}

std::optional<Product> StatementInputs::findProduct(const QString& item, const QString& revision,
                                                    const Sources& sources) {
    // ReadItem is given the database itself and does not pass through read, so its statement is
    // counted here.
    ++statements_;
    const std::optional<common::ItemRecord> read =
        common::ReadItem(db_, company_, unit_, item,
                         common::CalculableConditions(sources.budgetStructure, revision));
    if (!read) return std::nullopt;
    // The code and the origin are those of the record read, while the revision is the one the
    // caller asked for.
    return Product{read->code, revision, read->procedence};
}

OriginKind StatementInputs::originKind(const QString& procedence) {
    const platform::RowSet rows = read(
        QStringLiteral("SELECT APROC_TIPO FROM GRLAPROC WHERE APROC_CODIGO = ? "), {procedence});
    // A code without a row in GRLAPROC is no error: its kind is the one OriginKindOf gives for an
    // empty text.
    return common::OriginKindOf(rows.isEmpty() ? QString()
                                               : rows.text(0, QStringLiteral("APROC_TIPO")));
}

// The latest budget of one item revision, or of every revision of the items listed.
QString standardCostSql(const QString& condition) {
    // The three stored values are divided by the quantity budgeted: a value of 50 for a quantity
    // of 10 reads as 5. Rows with a quantity of 0 are therefore left out by the condition further
    // down.
    const QString quantity = QStringLiteral("ORCAORCA.AORCA_QTD_ORCADA");
    // NULOS adds up 1, 2 and 4 for the three values and 8 for the quantity, so a NULL second value
    // with a NULL quantity gives 10. The inner SELECT finds the latest date for each type, item
    // and revision on its own, without looking at quantities: a revision whose latest budget has
    // only quantities of 0 gives no rows, not those of an older date.
    return QStringLiteral(
               "SELECT ORCAORCA.AORCA_COMPONENTE   AS CODCOMPONENTE,"
               " ORCAORCA.AORCA_DATA  AS DATA, ") +
           common::SqlQuotient(QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_01"), quantity) +
           QStringLiteral(" AS TOTAL_01, ") +
           common::SqlQuotient(QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_02"), quantity) +
           QStringLiteral(" AS TOTAL_02, ") +
           common::SqlQuotient(QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_03"), quantity) +
           QStringLiteral(
               " AS TOTAL_03, "
               " ORCAORCA.AORCA_QTD_ORCADA AS QTD_ORCADA, "
               " ORCAORCA.AORCA_COD_ITEM AS COD_ITEM, ORCAORCA.AORCA_REV_ITEM AS REV_ITEM, "
               " (CASE WHEN ORCAORCA.AORCA_VALOR_UNI_01 IS NULL THEN 1 ELSE 0 END"
               " + CASE WHEN ORCAORCA.AORCA_VALOR_UNI_02 IS NULL THEN 2 ELSE 0 END"
               " + CASE WHEN ORCAORCA.AORCA_VALOR_UNI_03 IS NULL THEN 4 ELSE 0 END"
               " + CASE WHEN ORCAORCA.AORCA_QTD_ORCADA IS NULL THEN 8 ELSE 0 END) AS NULOS "
               " FROM ORCAORCA "
               "WHERE ORCAORCA.AORCA_TIPO       = ? ") +
           condition +
           QStringLiteral(
               " AND  (ORCAORCA.AORCA_QTD_ORCADA <> 0 OR ORCAORCA.AORCA_QTD_ORCADA IS NULL) "
               " AND  ORCAORCA.AORCA_DATA = (SELECT MAX(ORNOVA.AORCA_DATA) FROM ORCAORCA ORNOVA "
               "WHERE ORNOVA.AORCA_TIPO     = ORCAORCA.AORCA_TIPO "
               " AND  ORNOVA.AORCA_COD_ITEM = ORCAORCA.AORCA_COD_ITEM "
               " AND  ORNOVA.AORCA_REV_ITEM = ORCAORCA.AORCA_REV_ITEM "
               " AND  ORNOVA.AORCA_DATA    <= ?) "
               " ORDER BY ORCAORCA.AORCA_COD_ITEM, ORCAORCA.AORCA_REV_ITEM, "
               "ORCAORCA.AORCA_COMPONENTE ");
}

namespace {

// Both readers of standard costs build their rows here, so they read a stored budget alike. NULOS
// goes along because a plain number cannot hold a NULL; it is 15 at most.
StandardCostRow standardCostRow(const platform::RowSet& rows, int i) {
    return {rows.text(i, QStringLiteral("CODCOMPONENTE")),
            rows.text(i, QStringLiteral("DATA")),
            {common::number(rows.value(i, QStringLiteral("TOTAL_01"))),
             common::number(rows.value(i, QStringLiteral("TOTAL_02"))),
             common::number(rows.value(i, QStringLiteral("TOTAL_03")))},
            common::number(rows.value(i, QStringLiteral("QTD_ORCADA"))),
            static_cast<int>(common::number(rows.value(i, QStringLiteral("NULOS"))))};
}

}  // namespace

std::vector<StandardCostRow> StatementInputs::standardCost(const QString& type, const QString& item,
                                                           const QString& revision,
                                                           const QString& cutOff) {
    // The marks stand in the order type, item, revision, cut-off date: the condition passed in
    // lies between the type's mark and the date's.
    const platform::RowSet rows =
        read(standardCostSql(QStringLiteral(" AND  ORCAORCA.AORCA_COD_ITEM   = ? "
                                            " AND  ORCAORCA.AORCA_REV_ITEM   = ? ")),
             {type, item, revision, cutOff});
    std::vector<StandardCostRow> out;
    for (int i = 0; i < rows.rowCount(); ++i) out.push_back(standardCostRow(rows, i));
    return out;
}

std::vector<ItemStandardCost> StatementInputs::standardCostOf(const QString& type,
                                                              const QStringList& items,
                                                              const QString& cutOff) {
    // An IN list without marks is not valid SQL, and there would be nothing to read.
    if (items.isEmpty()) return {};
    // One bind for each mark: three items make five, with the type first and the date last. A long
    // list is not split here, so the caller must keep it within the number of binds the database
    // takes. An item listed twice does not double its rows.
    QVariantList params{type};
    for (const QString& item : items) params << item;
    params << cutOff;
    const platform::RowSet rows =
        read(standardCostSql(QStringLiteral(" AND  ORCAORCA.AORCA_COD_ITEM IN (") +
                             common::Marks(items.size()) + QStringLiteral(") ")),
             params);
    std::vector<ItemStandardCost> out;
    out.reserve(rows.rowCount());
    // The rows of several items and revisions come in one result, so each carries its own; the
    // statement's order keeps those of a revision together.
    for (int i = 0; i < rows.rowCount(); ++i)
        out.push_back({rows.text(i, QStringLiteral("COD_ITEM")),
                       rows.text(i, QStringLiteral("REV_ITEM")), standardCostRow(rows, i)});
    return out;
}

std::vector<SheetLine> StatementInputs::sheetLines(const QString& item, const QString& revision,
                                                   const Sources& sources) {
    // The engineering sheet takes two statements: ENGAIREF tells which sheet revision belongs to
    // the item revision, then the lines of that sheet are read. The budget sheet is found by the
    // item revision directly.
    if (!sources.budgetSheet) {
        const platform::RowSet ref =
            read(QStringLiteral("SELECT AIREF_COD_ITEM,AIREF_REV_ITEM,AIREF_REV_FO FROM ENGAIREF "
                                " WHERE AIREF_COD_ITEM = ? "
                                "  AND  AIREF_REV_ITEM = ? "),
                 {item, revision});
        // Without a reference there is no sheet to look for, so the second statement is not sent
        // and the item has no operations.
        if (ref.isEmpty()) return {};
        return engineeringSheetLines(item, revision, ref.text(0, QStringLiteral("AIREF_REV_FO")));
    }
    // The budget sheet is kept by company and unit, so both are bound here before the item. The
    // lines of a sub-centre come one after the other, in the order of their operations.
    return sheetLinesOf(read(QStringLiteral("SELECT Subcentro AS SBCT, LoteProducao AS LOTE, "
                                            "Execucao AS EXECUCAO, Preparacao AS PREPARACAO "
                                            " FROM FolhaOperOrc "
                                            " WHERE CodigoEmp     = ? "
                                            "  AND  CodigoUnidade = ? "
                                            "  AND  CodigoItem    = ? "
                                            "  AND  RevItem       = ? "
                                            " ORDER BY Subcentro, Operacao "),
                             {company_, unit_, item, revision}));
}

std::vector<SheetLine> StatementInputs::engineeringSheetLines(const QString& item,
                                                              const QString& revision,
                                                              const QString& sheetRevision) {
    // Unlike the budget sheet, these lines are chosen by item, revision and sheet revision alone,
    // without company or unit.
    return sheetLinesOf(
        read(QStringLiteral("SELECT AFOSC_SUBCENTRO AS SBCT, AFOSC_LT_PRODUCAO AS LOTE, "
                            "AFOSC_EXECUCAO AS EXECUCAO, AFOSC_PREPARACAO AS PREPARACAO "
                            " FROM ENGAFOSC "
                            " WHERE AFOSC_COD_ITEM = ? "
                            "  AND  AFOSC_REV_ITEM = ? "
                            "  AND  AFOSC_REV_FO   = ? "
                            " ORDER BY AFOSC_SUBCENTRO, AFOSC_OPERACAO "),
             {item, revision, sheetRevision}));
}

std::vector<RateRow> StatementInputs::rates(const QString& subcentre, const QString& cutOff) {
    // The cut-off is bound twice, once against each end of the period, and both ends belong to it:
    // a rate still holds on its final date. If two periods of a component overlap at the cut-off,
    // both rows are returned, in no set order between them.
    const platform::RowSet rows =
        read(QStringLiteral("SELECT ATAXA_COMPONENTE,ATAXA_DATA_INICIO,ATAXA_DATA_FINAL,"
                            "ATAXA_VALOR_01,ATAXA_VALOR_02,ATAXA_VALOR_03 "
                            " FROM ORCATAXA "
                            " WHERE ATAXA_EMPRESA      = ? "
                            "  AND  ATAXA_UNIDADE      = ? "
                            "  AND  ATAXA_SUBCENTRO    = ? "
                            "  AND  ATAXA_DATA_INICIO <= ? "
                            "  AND  ATAXA_DATA_FINAL  >= ? "
                            " ORDER BY ATAXA_COMPONENTE "),
             {company_, unit_, subcentre, cutOff, cutOff});
    std::vector<RateRow> out;
    for (int i = 0; i < rows.rowCount(); ++i) {
        RateRow rate{rows.text(i, QStringLiteral("ATAXA_COMPONENTE")),
                     {},
                     rows.text(i, QStringLiteral("ATAXA_DATA_INICIO"))};
        for (int n = 0; n < CurrencyCount; ++n) {
            // The column name is made from the index, 0 reading ATAXA_VALOR_01. The statement
            // selects three such columns, so a higher CurrencyCount needs more of them there.
            const QVariant v = rows.value(i, QStringLiteral("ATAXA_VALOR_0%1").arg(n + 1));
            rate.values[n] = common::number(v);
            // Bit n marks value n as NULL: with the first and third values NULL, nulls is 1 + 4 =
            // 5.
            if (v.isNull()) rate.nulls |= 1 << n;
        }
        out.push_back(rate);
    }
    return out;
}

}  // namespace calculation
