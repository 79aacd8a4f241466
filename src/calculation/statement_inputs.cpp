#include "calculation/statement_inputs.h"

#include "calculation/repeated_text.h"
#include "calculation/unit_factors.h"
#include "common/services/item_records.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "platform/database_rows.h"
#include "platform/native_postgres.h"

namespace calculation {

namespace {

double number(const QVariant& v) { return platform::NumberOfValue(v); }

std::optional<double> optionalNumber(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return platform::NumberOfValue(v);
}

// The 24 value columns in result-row order: currency 1's eight elements first.
// `column` gives a table's column name of an element and currency.
template <typename F>
QStringList valueColumns(F column) {
    QStringList names;
    for (int n = 1; n <= CurrencyCount; ++n)
        for (const char* e : ElementNames) names << column(QLatin1String(e), n);
    return names;
}

QString resultName(int index) {
    return QStringLiteral("%1_0%2")
        .arg(QLatin1String(ElementNames[index % ElementCount]))
        .arg(index / ElementCount + 1);
}

QStringList movementColumns(const QString& prefix = {}) {
    return valueColumns([&](QLatin1String e, int n) {
        return prefix + QStringLiteral("ATRNS_VALOR_%1_0%2").arg(e).arg(n);
    });
}

// The select list of the stock readers: date, quantity, sign and the 24 values.
QString movementSelect() {
    QString sql = QStringLiteral(
        "SELECT ATRNS_DATA AS DATA, ATRNS_QTD_ESTOQUE AS QTD_ESTQ, ATRNS_SINAL AS SINAL, ");
    const QStringList cols = movementColumns();
    for (int i = 0; i < cols.size(); ++i)
        sql += u' ' + cols[i] + QStringLiteral(" AS ") + resultName(i) +
               (i + 1 < cols.size() ? u',' : u' ');
    return sql;
}

// The values do not add up to zero.
QString valueTest(const QStringList& cols) {
    return QStringLiteral("  AND (") + cols.join(QStringLiteral(" + ")) +
           QStringLiteral(" ) <> 0 ");
}

}  // namespace

StatementInputs::StatementInputs(platform::Database& db, QString company, QString unit,
                                 QString dbKind)
    : db_(db),
      company_(common::padTo(company, 2)),
      unit_(common::padTo(unit, 8)),
      dbKind_(std::move(dbKind)) {}

platform::RowSet StatementInputs::read(const QString& sql, const QVariantList& params) {
    ++statements_;
    return db_.read(sql, params);
}

QString StatementInputs::concat() const {
    return dbKind_ == QLatin1String("SQLSERVER") || dbKind_ == QLatin1String("SYBASESRV")
               ? QStringLiteral("+")
               : QStringLiteral("||");
}

std::optional<StockRecord> StatementInputs::firstRecord(const QString& sql,
                                                        const QVariantList& params) {
    const platform::RowSet rows = read(sql, params);
    if (rows.isEmpty()) return std::nullopt;
    StockRecord r;
    r.date = rows.text(0, QStringLiteral("DATA"));
    r.quantity = number(rows.value(0, QStringLiteral("QTD_ESTQ")));
    for (int i = 0; i < ElementCount * CurrencyCount; ++i)
        r.values[i] = number(rows.value(0, resultName(i)));
    return r;
}

std::vector<Product> StatementInputs::selectProducts(const RangeSelection& r,
                                                     const Sources& sources) {
    QVariantList p;
    const QString sql = productSelection(r, sources, true, p);
    const platform::RowSet rows = read(sql, p);
    std::vector<Product> products;
    for (int i = 0; i < rows.rowCount(); ++i)
        products.push_back({rows.text(i, QStringLiteral("PRODUTO")),
                            rows.text(i, QStringLiteral("REVISAO")),
                            rows.text(i, QStringLiteral("PROCEDENCIA"))});
    return products;
}

QString StatementInputs::productSelection(const RangeSelection& r, const Sources& sources,
                                          bool withStructure, QVariantList& p) const {
    QString sql = QStringLiteral(
        " SELECT ENGAITCD.AITCD_COD_ITEM AS PRODUTO, "
        "        ENGAITDT.AITDT_PROCEDENCIA AS PROCEDENCIA,"
        "        ENGAITDT.AITDT_RV_LIB AS REVISAO ");
    sql += r.salesFamily ? QStringLiteral(" FROM ADMAPEST, ENGAITDT, ENGAITCD ")
                         : QStringLiteral(" FROM ADMAPEST, ENGAITDT, ENGAITCD, GRLACOMC ");
    sql += QStringLiteral(
        " WHERE ENGAITCD.AITCD_COD_ITEM  >= ? "
        "  AND  ENGAITCD.AITCD_COD_ITEM  <= ? ");
    p = {common::padTo(r.itemFrom, 16), common::padTo(r.itemTo, 16)};
    // An item may be in several sales families: it is one product however many of
    // them lie in the range.
    if (r.salesFamily)
        sql += QStringLiteral(
            "  AND  EXISTS (SELECT 1 FROM VNDADFIT, GRLAFAVE "
            " WHERE VNDADFIT.ADFIT_COD_ITEM   = ENGAITCD.AITCD_COD_ITEM "
            "  AND  VNDADFIT.ADFIT_FAM_VENDA  = GRLAFAVE.AFAVE_CODIGO "
            "  AND  GRLAFAVE.AFAVE_CODIGO    >= ? "
            "  AND  GRLAFAVE.AFAVE_CODIGO    <= ?) ");
    else
        sql += QStringLiteral(
            "  AND  ENGAITCD.AITCD_COMMC_CODE = GRLACOMC.ACOMC_COD_COMC "
            "  AND  GRLACOMC.ACOMC_COD_COMC  >= ? "
            "  AND  GRLACOMC.ACOMC_COD_COMC  <= ? ");
    p << common::padTo(r.familyFrom, 10) << common::padTo(r.familyTo, 10);
    sql += QStringLiteral(
        "  AND  ENGAITDT.AITDT_EMPRESA  = ? "
        "  AND  ENGAITDT.AITDT_UNIDADE  = ? "
        "  AND  ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
        "  AND  EXISTS (SELECT 1 FROM GRLAPROC "
        " WHERE APROC_CODIGO = ENGAITDT.AITDT_PROCEDENCIA "
        "  AND  APROC_TIPO IN ('F','X')) ");
    p << company_ << unit_;
    if (withStructure)
        sql += sources.budgetStructure ? QStringLiteral(
                                             "  AND  EXISTS (SELECT 1 FROM EstruturaOrc  "
                                             " WHERE CodigoEmp     = ENGAITDT.AITDT_EMPRESA "
                                             "  AND  CodigoUnidade = ENGAITDT.AITDT_UNIDADE "
                                             "  AND  Produto       = ENGAITDT.AITDT_COD_ITEM "
                                             "  AND  RevProd       = ENGAITDT.AITDT_RV_LIB) ")
                                       : QStringLiteral(
                                             "  AND  EXISTS (SELECT 1 FROM ENGAESTE  "
                                             " WHERE AESTE_COD_PRODUTO = ENGAITCD.AITCD_COD_ITEM "
                                             "  AND  AESTE_REV_PRODUTO = ENGAITDT.AITDT_RV_LIB) ");
    sql += QStringLiteral(
        "  AND  ADMAPEST.APEST_EMPRESA  = ENGAITDT.AITDT_EMPRESA "
        "  AND  ADMAPEST.APEST_UNIDADE  = ENGAITDT.AITDT_UNIDADE "
        "  AND  ADMAPEST.APEST_COD_ITEM = ENGAITDT.AITDT_COD_ITEM ");
    if (!r.applicationFrom.trimmed().isEmpty() || r.applicationTo != QString(15, u'Z')) {
        sql += QStringLiteral(
            " AND EXISTS (SELECT 1 FROM ORCAORPR "
            " WHERE ORCAORPR.AORPR_EMPRESA     = ENGAITDT.AITDT_EMPRESA "
            "  AND  ORCAORPR.AORPR_UNIDADE     = ENGAITDT.AITDT_UNIDADE "
            "  AND  ORCAORPR.AORPR_COD_PRODUTO = ENGAITDT.AITDT_COD_ITEM "
            "  AND  ORCAORPR.AORPR_APLICACAO  >= ? "
            "  AND  ORCAORPR.AORPR_APLICACAO  <= ?) ");
        p << common::padTo(r.applicationFrom, 15) << common::padTo(r.applicationTo, 15);
    }
    sql += QStringLiteral("  ORDER BY 1 ");
    return sql;
}

std::optional<Product> StatementInputs::findProduct(const QString& item, const QString& revision,
                                                    const Sources& sources) {
    ++statements_;
    const std::optional<common::ItemRecord> read =
        common::ReadItem(db_, company_, unit_, item,
                         common::CalculableConditions(sources.budgetStructure, revision));
    if (!read) return std::nullopt;
    return Product{read->code, revision, read->procedence};
}

OriginKind StatementInputs::originKind(const QString& procedence) {
    const platform::RowSet rows = read(
        QStringLiteral("SELECT APROC_TIPO FROM GRLAPROC WHERE APROC_CODIGO = ? "), {procedence});
    const QString type = rows.isEmpty() ? QString() : rows.text(0, QStringLiteral("APROC_TIPO"));
    if (type == QLatin1String("F")) return OriginKind::Fabricated;
    if (type == QLatin1String("X")) return OriginKind::Phantom;
    return OriginKind::Purchased;
}

namespace {

// The structure lines of the products the condition names, in `order`: `budget` the
// budget structure (EstruturaOrc) or the engineering one (ENGAESTE).
QString structureSql(bool budget, const QString& condition, const QString& order) {
    if (budget)
        return QStringLiteral(
                   "SELECT EstruturaOrc.Produto as AESTE_COD_PRODUTO, EstruturaOrc.RevProd as "
                   "AESTE_REV_PRODUTO, EstruturaOrc.Componente as AESTE_COD_COMP, "
                   "EstruturaOrc.RevComp as AESTE_REV_COMP, EstruturaOrc.Quantidade as "
                   "AESTE_QNT_UTIL, AITDT_PROCEDENCIA, EstruturaOrc.UnidProjeto AS UM_PROJETO, "
                   "ENGAITCD.AITCD_UNID_MEDIDA AS UM_ESTOQUE, (SELECT MAX(AFCNV_FATOR) "
                   " FROM GRLAFCNV WHERE RTRIM(AFCNV_UM_ORIGEM) = RTRIM(EstruturaOrc.UnidProjeto) "
                   "  AND RTRIM(AFCNV_UM_DESTINO) = RTRIM(ENGAITCD.AITCD_UNID_MEDIDA)) AS FATOR "
                   " FROM EstruturaOrc, ENGAITDT, ENGAITCD "
                   " WHERE EstruturaOrc.CodigoEmp = ? AND EstruturaOrc.CodigoUnidade = ? ") +
               condition +
               QStringLiteral(
                   "  AND ENGAITCD.AITCD_COD_ITEM = EstruturaOrc.Componente "
                   "  AND ENGAITDT.AITDT_EMPRESA = EstruturaOrc.CodigoEmp "
                   "  AND ENGAITDT.AITDT_UNIDADE = EstruturaOrc.CodigoUnidade "
                   "  AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
                   " ORDER BY ") +
               order;
    return QStringLiteral(
               "SELECT AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_COD_COMP, "
               "AESTE_REV_COMP, AESTE_QNT_UTIL, AITDT_PROCEDENCIA, "
               "AESTE_UM_PROJETO AS UM_PROJETO, ENGAITCD.AITCD_UNID_MEDIDA AS UM_ESTOQUE, "
               "(SELECT MAX(AFCNV_FATOR) FROM GRLAFCNV "
               " WHERE RTRIM(AFCNV_UM_ORIGEM) = RTRIM(NOVOESTR.AESTE_UM_PROJETO) "
               "  AND RTRIM(AFCNV_UM_DESTINO) = RTRIM(ENGAITCD.AITCD_UNID_MEDIDA)) AS FATOR "
               " FROM ENGAESTE NOVOESTR, ENGAITDT, ENGAITCD "
               " WHERE ") +
           condition +
           QStringLiteral(
               "  AND ENGAITCD.AITCD_COD_ITEM = NOVOESTR.AESTE_COD_COMP "
               "  AND ENGAITDT.AITDT_EMPRESA = ? AND ENGAITDT.AITDT_UNIDADE = ? "
               "  AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
               " ORDER BY ") +
           order;
}

std::vector<StructureLine> structureLinesIn(const platform::RowSet& rows, bool walk = false) {
    std::vector<StructureLine> lines;
    lines.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i) {
        // A walk's revision without lines, or its line whose component has no item data.
        if (walk && (rows.value(i, QStringLiteral("AESTE_COD_PRODUTO")).isNull() ||
                     rows.value(i, QStringLiteral("LINE_ITEM")).isNull()))
            continue;
        // The quantity in the component's stock unit.
        const double factor = UnitFactors::ProjectToStock(
            rows.text(i, QStringLiteral("UM_PROJETO")), rows.text(i, QStringLiteral("UM_ESTOQUE")),
            rows.value(i, QStringLiteral("FATOR")));
        lines.push_back({rows.text(i, QStringLiteral("AESTE_COD_PRODUTO")),
                         rows.text(i, QStringLiteral("AESTE_REV_PRODUTO")),
                         rows.text(i, QStringLiteral("AESTE_COD_COMP")),
                         rows.text(i, QStringLiteral("AESTE_REV_COMP")),
                         number(rows.value(i, QStringLiteral("AESTE_QNT_UTIL"))) * factor,
                         rows.text(i, QStringLiteral("AITDT_PROCEDENCIA")), -1,
                         rows.value(i, QStringLiteral("AESTE_QNT_UTIL")).isNull()});
    }
    return lines;
}

// "?, ?, ?" for n values.
QString marks(qsizetype n) {
    QString text;
    text.reserve(n * 3);
    for (qsizetype i = 0; i < n; ++i) text += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return text;
}

// The latest budget of one item revision, or of every revision of the items listed.
}  // namespace

QString standardCostSql(const QString& condition) {
    const QString quantity = QStringLiteral("ORCAORCA.AORCA_QTD_ORCADA");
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
               " ORCAORCA.AORCA_COD_ITEM AS COD_ITEM, ORCAORCA.AORCA_REV_ITEM AS REV_ITEM "
               " FROM ORCAORCA "
               "WHERE ORCAORCA.AORCA_TIPO       = ? ") +
           condition +
           QStringLiteral(
               " AND  ORCAORCA.AORCA_QTD_ORCADA <> 0 "
               " AND  ORCAORCA.AORCA_DATA = (SELECT MAX(ORNOVA.AORCA_DATA) FROM ORCAORCA ORNOVA "
               "WHERE ORNOVA.AORCA_TIPO     = ORCAORCA.AORCA_TIPO "
               " AND  ORNOVA.AORCA_COD_ITEM = ORCAORCA.AORCA_COD_ITEM "
               " AND  ORNOVA.AORCA_REV_ITEM = ORCAORCA.AORCA_REV_ITEM "
               " AND  ORNOVA.AORCA_DATA    <= ?) "
               " ORDER BY ORCAORCA.AORCA_COD_ITEM, ORCAORCA.AORCA_REV_ITEM, "
               "ORCAORCA.AORCA_COMPONENTE ");
}

namespace {

StandardCostRow standardCostRow(const platform::RowSet& rows, int i) {
    return {rows.text(i, QStringLiteral("CODCOMPONENTE")),
            rows.text(i, QStringLiteral("DATA")),
            {number(rows.value(i, QStringLiteral("TOTAL_01"))),
             number(rows.value(i, QStringLiteral("TOTAL_02"))),
             number(rows.value(i, QStringLiteral("TOTAL_03")))},
            number(rows.value(i, QStringLiteral("QTD_ORCADA")))};
}

}  // namespace

std::vector<StructureLine> StatementInputs::structureLines(const QString& item,
                                                           const QString& revision,
                                                           const Sources& sources) {
    if (sources.budgetStructure)
        return structureLinesIn(read(structureSql(true,
                                                  QStringLiteral("  AND EstruturaOrc.Produto = ? "
                                                                 "  AND EstruturaOrc.RevProd = ? "),
                                                  QStringLiteral("EstruturaOrc.Sequencia")),
                                     {company_, unit_, item, revision}));
    return structureLinesIn(
        read(structureSql(false,
                          QStringLiteral("NOVOESTR.AESTE_COD_PRODUTO = ? "
                                         " AND NOVOESTR.AESTE_REV_PRODUTO = ? "),
                          QStringLiteral("AESTE_SEQUENCIA")),
             {item, revision, company_, unit_}));
}

std::vector<StructureLine> StatementInputs::structureLinesOf(const QStringList& products,
                                                             const Sources& sources) {
    if (products.isEmpty()) return {};
    QVariantList params;
    if (sources.budgetStructure) params << company_ << unit_;
    for (const QString& p : products) params << p;
    if (!sources.budgetStructure) params << company_ << unit_;
    // Lines of equal sequence keep the order of their key.
    return structureLinesIn(read(
        sources.budgetStructure
            ? structureSql(true,
                           QStringLiteral("  AND EstruturaOrc.Produto IN (") +
                               marks(products.size()) + QStringLiteral(") "),
                           QStringLiteral("EstruturaOrc.Produto, EstruturaOrc.RevProd, "
                                          "EstruturaOrc.Sequencia, EstruturaOrc.Componente, "
                                          "EstruturaOrc.RevComp"))
            : structureSql(false,
                           QStringLiteral("NOVOESTR.AESTE_COD_PRODUTO IN (") +
                               marks(products.size()) + QStringLiteral(") "),
                           QStringLiteral("AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_SEQUENCIA, "
                                          "AESTE_COD_COMP, AESTE_REV_COMP")),
        params));
}

std::vector<StructureLine> StatementInputs::structureLinesInBulk(const QString& item,
                                                                 const QString& revision,
                                                                 const Sources& sources) {
    const bool budget = sources.budgetStructure;
    const QString sql = budget
                            ? structureSql(true,
                                           QStringLiteral("  AND EstruturaOrc.Produto = ? "
                                                          "  AND EstruturaOrc.RevProd = ? "),
                                           QStringLiteral("EstruturaOrc.Sequencia"))
                            : structureSql(false,
                                           QStringLiteral("NOVOESTR.AESTE_COD_PRODUTO = ? "
                                                          " AND NOVOESTR.AESTE_REV_PRODUTO = ? "),
                                           QStringLiteral("AESTE_SEQUENCIA"));
    const QVariantList params = budget ? QVariantList{company_, unit_, item, revision}
                                       : QVariantList{item, revision, company_, unit_};
    enum Column {
        Product,
        Revision,
        Component,
        ComponentRevision,
        Quantity,
        Procedence,
        ProjectUnit,
        StockUnit,
        Factor
    };
    std::vector<StructureLine> lines;
    // The product's texts, kept once.
    QByteArray productBytes, revisionBytes;
    QString product, productRevision;
    const auto each = [&](const platform::RowView& r) {
        // The quantity in the component's stock unit.
        const double factor =
            r.isNull(Factor) ? 1.0
                             : UnitFactors::ProjectToStock(r.text(ProjectUnit), r.text(StockUnit),
                                                           QVariant(r.number(Factor)));
        if (lines.empty() || r.utf8(Product) != QByteArrayView(productBytes)) {
            productBytes = r.utf8(Product).toByteArray();
            product = r.text(Product);
        }
        if (lines.empty() || r.utf8(Revision) != QByteArrayView(revisionBytes)) {
            revisionBytes = r.utf8(Revision).toByteArray();
            productRevision = r.text(Revision);
        }
        const bool noQuantity = r.isNull(Quantity);
        lines.push_back({product, productRevision, r.text(Component), r.text(ComponentRevision),
                         (noQuantity ? 0.0 : r.number(Quantity)) * factor, r.text(Procedence), -1,
                         noQuantity});
    };
    ++statements_;
    // On PostgreSQL through the server's own client library, planned as the statement
    // alone is, so the plan and with it the order of lines of equal sequence are those
    // of the one-level reading.
    if (platform::NativeConnection* direct = db_.native())
        direct->readEachRowWhole(sql, params, each);
    else
        db_.readEachRow(sql, params, each);
    return lines;
}

bool StatementInputs::canWalkStructures() const { return db_.isSqlite() || db_.isPostgres(); }

QString StatementInputs::walkWith(const std::vector<std::pair<QString, QString>>& tops,
                                  const Sources& sources, const QString& notOpened, long limit,
                                  bool checked, QVariantList& params) const {
    // The tops as typed as what the recursion adds, so both engines take them alike.
    QString start;
    for (const auto& [item, revision] : tops) {
        start += start.isEmpty() ? QStringLiteral("VALUES ") : QStringLiteral(", ");
        start += QStringLiteral("(CAST(? AS VARCHAR(16)), CAST(? AS VARCHAR(2)))");
        params << item << revision;
    }
    const bool budget = sources.budgetStructure;
    // One step: the lines of a revision reached, by its key, then whether their
    // component has its item and item data in the company and unit (as the one-level
    // reading finds components).
    const QString component = budget ? QStringLiteral("EstruturaOrc.Componente")
                                     : QStringLiteral("NOVOESTR.AESTE_COD_COMP");
    const QString componentRevision =
        budget ? QStringLiteral("EstruturaOrc.RevComp") : QStringLiteral("NOVOESTR.AESTE_REV_COMP");
    const QString structureTable =
        budget ? QStringLiteral("EstruturaOrc") : QStringLiteral("ENGAESTE NOVOESTR");
    QString ofReached = budget
                            ? QStringLiteral(
                                  " EstruturaOrc.CodigoEmp = ? AND EstruturaOrc.CodigoUnidade = ? "
                                  "  AND EstruturaOrc.Produto = walk.Produto "
                                  "  AND EstruturaOrc.RevProd = walk.RevProd ")
                            : QStringLiteral(
                                  " NOVOESTR.AESTE_COD_PRODUTO = walk.Produto "
                                  "  AND NOVOESTR.AESTE_REV_PRODUTO = walk.RevProd ");
    ofReached += QStringLiteral("  AND TRIM(") + component + QStringLiteral(") <> '' AND TRIM(") +
                 component + QStringLiteral(") <> ? ");
    if (budget) params << company_ << unit_;
    params << notOpened;
    const auto withItem = [](const QString& code) {
        return QStringLiteral(" ENGAITCD.AITCD_COD_ITEM = ") + code +
               QStringLiteral(
                   "  AND ENGAITDT.AITDT_EMPRESA = ? AND ENGAITDT.AITDT_UNIDADE = ? "
                   "  AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM ");
    };
    if (checked) params << company_ << unit_;
    // Each step must look the reached revisions up by key, whatever statistics the
    // tables have: SQLite takes the tables in the order written after CROSS JOIN,
    // PostgreSQL LATERAL subqueries it does not merge (OFFSET 0).
    const QString reached = QStringLiteral(" SELECT CAST(") + component +
                            QStringLiteral(" AS VARCHAR(16)) AS Produto, CAST(") +
                            componentRevision + QStringLiteral(" AS VARCHAR(2)) AS RevProd ");
    QString next;
    if (db_.isSqlite()) {
        next = reached + QStringLiteral(" FROM walk CROSS JOIN ") + structureTable;
        if (checked) next += QStringLiteral(" CROSS JOIN ENGAITCD CROSS JOIN ENGAITDT");
        next += QStringLiteral(" WHERE ") + ofReached;
        if (checked) next += QStringLiteral(" AND ") + withItem(component);
    } else {
        next = QStringLiteral(" SELECT c.Produto, c.RevProd FROM walk CROSS JOIN LATERAL (") +
               reached + QStringLiteral(" FROM ") + structureTable + QStringLiteral(" WHERE ") +
               ofReached + QStringLiteral(" OFFSET 0) c ");
        if (checked)
            next += QStringLiteral(
                        " CROSS JOIN LATERAL (SELECT 1 AS found "
                        " FROM ENGAITCD, ENGAITDT WHERE ") +
                    withItem(QStringLiteral("c.Produto")) + QStringLiteral(" OFFSET 0) i ");
    }

    params << static_cast<qlonglong>(limit);
    // UNION, not UNION ALL: a revision met again adds nothing, so a cycle ends.
    return QStringLiteral("WITH RECURSIVE walk(Produto, RevProd) AS (") + start +
           QStringLiteral(" UNION ") + next +
           QStringLiteral("), explored AS (SELECT Produto, RevProd FROM walk LIMIT ?) ");
}

QString StatementInputs::componentsMetBy(const std::vector<std::pair<QString, QString>>& tops,
                                         const Sources& sources, const QString& notOpened,
                                         long limit, QVariantList& params,
                                         bool componentsGiven) const {
    QString sql = walkWith(tops, sources, notOpened, limit, !componentsGiven, params);
    if (sources.budgetStructure) {
        sql += QStringLiteral(
            ", met(code) AS (SELECT DISTINCT EstruturaOrc.Componente FROM explored "
            " JOIN EstruturaOrc ON EstruturaOrc.CodigoEmp = ? AND EstruturaOrc.CodigoUnidade = ? "
            "  AND EstruturaOrc.Produto = explored.Produto "
            "  AND EstruturaOrc.RevProd = explored.RevProd) ");
        params << company_ << unit_;
    } else {
        sql += QStringLiteral(
            ", met(code) AS (SELECT DISTINCT NOVOESTR.AESTE_COD_COMP FROM explored "
            " JOIN ENGAESTE NOVOESTR ON NOVOESTR.AESTE_COD_PRODUTO = explored.Produto "
            "  AND NOVOESTR.AESTE_REV_PRODUTO = explored.RevProd "
            " WHERE NOVOESTR.AESTE_COD_COMP IS NOT NULL) ");
    }
    return sql;
}

QString StatementInputs::codesExploredBy(const std::vector<std::pair<QString, QString>>& tops,
                                         const Sources& sources, const QString& notOpened,
                                         long limit, QVariantList& params) const {
    return walkWith(tops, sources, notOpened, limit, false, params) +
           QStringLiteral(", met(code) AS (SELECT DISTINCT Produto FROM explored) ");
}

StatementInputs::StructureWalk StatementInputs::structureBelow(
    const std::vector<std::pair<QString, QString>>& tops, const Sources& sources,
    const QString& notOpened, long limit,
    const std::function<const WalkComponents&()>& components) {
    StructureWalk out;
    if (tops.empty()) return out;
    // Given the components, the server only walks and reads the lines as stored.
    const bool given = static_cast<bool>(components);
    QVariantList params;
    const QString with = walkWith(tops, sources, notOpened, limit, !given, params);
    const bool budget = sources.budgetStructure;
    // Every revision explored with its lines, a revision without any on a row of
    // its own.
    QString lines;
    if (budget) {
        lines = QStringLiteral(
            "SELECT explored.Produto AS WALK_PRODUTO, explored.RevProd AS WALK_REVISAO, "
            " EstruturaOrc.Produto as AESTE_COD_PRODUTO, EstruturaOrc.RevProd as "
            "AESTE_REV_PRODUTO, EstruturaOrc.Componente as AESTE_COD_COMP, "
            "EstruturaOrc.RevComp as AESTE_REV_COMP, EstruturaOrc.Quantidade as "
            "AESTE_QNT_UTIL, EstruturaOrc.UnidProjeto AS UM_PROJETO");
        if (!given)
            lines += QStringLiteral(
                ", AITDT_PROCEDENCIA, ENGAITCD.AITCD_UNID_MEDIDA AS UM_ESTOQUE, "
                "(SELECT MAX(AFCNV_FATOR) "
                " FROM GRLAFCNV WHERE RTRIM(AFCNV_UM_ORIGEM) = RTRIM(EstruturaOrc.UnidProjeto) "
                "  AND RTRIM(AFCNV_UM_DESTINO) = RTRIM(ENGAITCD.AITCD_UNID_MEDIDA)) AS FATOR, "
                "ENGAITDT.AITDT_COD_ITEM AS LINE_ITEM ");
        lines += QStringLiteral(
            " FROM explored LEFT JOIN EstruturaOrc "
            "  ON EstruturaOrc.CodigoEmp = ? AND EstruturaOrc.CodigoUnidade = ? "
            "  AND EstruturaOrc.Produto = explored.Produto "
            "  AND EstruturaOrc.RevProd = explored.RevProd ");
        if (!given)
            lines += QStringLiteral(
                " LEFT JOIN ENGAITCD ON ENGAITCD.AITCD_COD_ITEM = EstruturaOrc.Componente "
                " LEFT JOIN ENGAITDT ON ENGAITDT.AITDT_EMPRESA = EstruturaOrc.CodigoEmp "
                "  AND ENGAITDT.AITDT_UNIDADE = EstruturaOrc.CodigoUnidade "
                "  AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM ");
        lines += QStringLiteral(
            " ORDER BY 1, 2, EstruturaOrc.Sequencia, EstruturaOrc.Componente, "
            "EstruturaOrc.RevComp");
        params << company_ << unit_;
    } else {
        lines = QStringLiteral(
            "SELECT explored.Produto AS WALK_PRODUTO, explored.RevProd AS WALK_REVISAO, "
            " AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_COD_COMP, "
            "AESTE_REV_COMP, AESTE_QNT_UTIL, AESTE_UM_PROJETO AS UM_PROJETO");
        if (!given)
            lines += QStringLiteral(
                ", AITDT_PROCEDENCIA, ENGAITCD.AITCD_UNID_MEDIDA AS UM_ESTOQUE, "
                "(SELECT MAX(AFCNV_FATOR) FROM GRLAFCNV "
                " WHERE RTRIM(AFCNV_UM_ORIGEM) = RTRIM(NOVOESTR.AESTE_UM_PROJETO) "
                "  AND RTRIM(AFCNV_UM_DESTINO) = RTRIM(ENGAITCD.AITCD_UNID_MEDIDA)) AS FATOR, "
                "ENGAITDT.AITDT_COD_ITEM AS LINE_ITEM ");
        lines += QStringLiteral(
            " FROM explored LEFT JOIN ENGAESTE NOVOESTR "
            "  ON NOVOESTR.AESTE_COD_PRODUTO = explored.Produto "
            "  AND NOVOESTR.AESTE_REV_PRODUTO = explored.RevProd ");
        if (!given) {
            lines += QStringLiteral(
                " LEFT JOIN ENGAITCD ON ENGAITCD.AITCD_COD_ITEM = NOVOESTR.AESTE_COD_COMP "
                " LEFT JOIN ENGAITDT ON ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
                "  AND ENGAITDT.AITDT_EMPRESA = ? AND ENGAITDT.AITDT_UNIDADE = ? ");
            params << company_ << unit_;
        }
        lines += QStringLiteral(
            " ORDER BY 1, 2, NOVOESTR.AESTE_SEQUENCIA, NOVOESTR.AESTE_COD_COMP, "
            "NOVOESTR.AESTE_REV_COMP");
    }
    const QString sql = with + lines;
    // Each row read as a view of the driver's values: a walk reads thousands of rows,
    // where a QVariant per value would cost more than the statement.
    enum Column {
        Walked,
        WalkedRevision,
        Product,
        Revision,
        Component,
        ComponentRevision,
        Quantity,
        ProjectUnit,
        Procedence,
        StockUnit,
        Factor,
        LineItem
    };
    // The lines as stored, while the components are read elsewhere: by the index of
    // their revision in `explored`.
    struct StoredLine {
        size_t explored;
        QString component, componentRevision, projectUnit;
        double quantity;
        bool noQuantity;
        bool noProjectUnit;
    };
    std::vector<StoredLine> stored;
    // The texts that repeat from row to row, kept once.
    RepeatedText walked, walkedRevision, componentRevision, projectUnit, procedence;
    ++statements_;
    const auto each = [&](const platform::RowView& r) {
        const QString& item = walked.of(r, Walked);
        const QString& revision = walkedRevision.of(r, WalkedRevision);
        if (out.explored.empty() || out.explored.back().first != item ||
            out.explored.back().second != revision)
            out.explored.emplace_back(item, revision);
        // A revision without lines.
        if (r.isNull(Product)) return;
        const bool noQuantity = r.isNull(Quantity);
        const double quantity = noQuantity ? 0.0 : r.number(Quantity);
        if (given) {
            stored.push_back({out.explored.size() - 1, r.text(Component),
                              componentRevision.of(r, ComponentRevision),
                              projectUnit.of(r, ProjectUnit), quantity, noQuantity,
                              r.isNull(ProjectUnit)});
            return;
        }
        // A line whose component has no item data.
        if (r.isNull(LineItem)) return;
        // The quantity in the component's stock unit; the line's product is the
        // revision walked, its texts kept once.
        const double factor =
            r.isNull(Factor) ? 1.0
                             : UnitFactors::ProjectToStock(r.text(ProjectUnit), r.text(StockUnit),
                                                           QVariant(r.number(Factor)));
        out.lines.push_back({out.explored.back().first, out.explored.back().second,
                             r.text(Component), componentRevision.of(r, ComponentRevision),
                             quantity * factor, procedence.of(r, Procedence), -1, noQuantity});
    };
    // Planned for all its rows, which are all read.
    if (platform::NativeConnection* direct = db_.native())
        direct->readEachRowWhole(sql, params, each);
    else
        db_.readEachRow(sql, params, each);
    if (!given) return out;

    // Each line joined with its component as the one-level reading joins them: left
    // out without item data, its quantity in the component's stock unit.
    const WalkComponents& found = components();
    UnitFactors factors;
    if (!stored.empty() && factors.load(db_)) ++statements_;
    out.lines.reserve(stored.size());
    for (StoredLine& line : stored) {
        const auto component = found.constFind(line.component);
        if (component == found.constEnd()) continue;
        // A NULL unit matches no registered factor.
        const double factor =
            line.noProjectUnit || !component->hasStockUnit
                ? UnitFactors::ProjectToStock(line.projectUnit, component->stockUnit, QVariant())
                : factors.projectToStock(line.projectUnit, component->stockUnit);
        const auto& [product, revision] = out.explored[line.explored];
        out.lines.push_back({product, revision, std::move(line.component),
                             std::move(line.componentRevision), line.quantity * factor,
                             component->procedence, -1, line.noQuantity});
    }
    return out;
}

std::vector<StandardCostRow> StatementInputs::standardCost(const QString& type, const QString& item,
                                                           const QString& revision,
                                                           const QString& cutOff) {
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
    if (items.isEmpty()) return {};
    QVariantList params{type};
    for (const QString& item : items) params << item;
    params << cutOff;
    const platform::RowSet rows =
        read(standardCostSql(QStringLiteral(" AND  ORCAORCA.AORCA_COD_ITEM IN (") +
                             marks(items.size()) + QStringLiteral(") ")),
             params);
    std::vector<ItemStandardCost> out;
    out.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i)
        out.push_back({rows.text(i, QStringLiteral("COD_ITEM")),
                       rows.text(i, QStringLiteral("REV_ITEM")), standardCostRow(rows, i)});
    return out;
}

std::vector<SheetLine> StatementInputs::sheetLines(const QString& item, const QString& revision,
                                                   const Sources& sources) {
    // The lines themselves, not their sum per sub-centre: the engine leaves out a
    // line whose batch is not above zero, and says so.
    platform::RowSet rows;
    if (sources.budgetSheet) {
        rows = read(QStringLiteral("SELECT Subcentro AS SBCT, LoteProducao AS LOTE, "
                                   "Execucao AS EXECUCAO, Preparacao AS PREPARACAO "
                                   " FROM FolhaOperOrc "
                                   " WHERE CodigoEmp     = ? "
                                   "  AND  CodigoUnidade = ? "
                                   "  AND  CodigoItem    = ? "
                                   "  AND  RevItem       = ? "
                                   " ORDER BY Subcentro, Operacao "),
                    {company_, unit_, item, revision});
    } else {
        const platform::RowSet ref =
            read(QStringLiteral("SELECT AIREF_COD_ITEM,AIREF_REV_ITEM,AIREF_REV_FO FROM ENGAIREF "
                                " WHERE AIREF_COD_ITEM = ? "
                                "  AND  AIREF_REV_ITEM = ? "),
                 {item, revision});
        if (ref.isEmpty()) return {};
        rows = read(QStringLiteral("SELECT AFOSC_SUBCENTRO AS SBCT, AFOSC_LT_PRODUCAO AS LOTE, "
                                   "AFOSC_EXECUCAO AS EXECUCAO, AFOSC_PREPARACAO AS PREPARACAO "
                                   " FROM ENGAFOSC "
                                   " WHERE AFOSC_COD_ITEM = ? "
                                   "  AND  AFOSC_REV_ITEM = ? "
                                   "  AND  AFOSC_REV_FO   = ? "
                                   " ORDER BY AFOSC_SUBCENTRO, AFOSC_OPERACAO "),
                    {item, revision, ref.text(0, QStringLiteral("AIREF_REV_FO"))});
    }
    std::vector<SheetLine> lines;
    for (int i = 0; i < rows.rowCount(); ++i)
        lines.push_back({rows.text(i, QStringLiteral("SBCT")),
                         optionalNumber(rows.value(i, QStringLiteral("LOTE"))),
                         optionalNumber(rows.value(i, QStringLiteral("EXECUCAO"))),
                         optionalNumber(rows.value(i, QStringLiteral("PREPARACAO")))});
    return lines;
}

std::vector<RateRow> StatementInputs::rates(const QString& subcentre, const QString& cutOff) {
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
            const QVariant v = rows.value(i, QStringLiteral("ATAXA_VALOR_0%1").arg(n + 1));
            rate.values[n] = number(v);
            if (v.isNull()) rate.nulls |= 1 << n;
        }
        out.push_back(rate);
    }
    return out;
}

std::optional<StockRecord> StatementInputs::latestIssue(const QString& item,
                                                        const QString& cutOff) {
    const QString c = concat();
    const QString sql = movementSelect() + QStringLiteral(" FROM ADMATRNS ") +
                        QStringLiteral(
                            " WHERE ATRNS_EMPRESA  = ? "
                            "  AND  ATRNS_UNIDADE  = ? "
                            "  AND  ATRNS_COD_ITEM = ? "
                            "  AND  ATRNS_QTD_ESTOQUE <> 0 ") +
                        valueTest(movementColumns()) +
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
                        valueTest(movementColumns(QStringLiteral("TRNSNOVA."))) +
                        QStringLiteral(
                            "  AND  TRNSNOVA.ATRNS_DATA <= ?) "
                            " ORDER BY ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM, ATRNS_SINAL, "
                            "ATRNS_DATA, ATRNS_HORA DESC ");
    return firstRecord(sql, {company_, unit_, item, company_, unit_, item, cutOff});
}

std::optional<StockRecord> StatementInputs::latestReceipt(const QString& item,
                                                          const QString& cutOff) {
    const QString c = concat();
    const QString sql = movementSelect() + QStringLiteral(" FROM ADMATRNS, ADMANRTR ") +
                        QStringLiteral(
                            " WHERE ATRNS_EMPRESA  = ? "
                            "  AND  ATRNS_UNIDADE  = ? "
                            "  AND  ATRNS_COD_ITEM = ? "
                            "  AND  ATRNS_EMPRESA = ANRTR_EMPRESA "
                            "  AND  ATRNS_UNIDADE = ANRTR_UNIDADE "
                            "  AND  ATRNS_COD_ITEM = ANRTR_COD_ITEM "
                            "  AND  ATRNS_DOCUMENTO = ANRTR_DOCUMENTO "
                            "  AND  ATRNS_NUM_DOCUM = ANRTR_NUM_DOCUM "
                            "  AND  ATRNS_LOCALIZACAO = ANRTR_LOCALIZACAO "
                            "  AND  ANRTR_QTD_ESTOQUE <> 0 ") +
                        valueTest(movementColumns()) +
                        QStringLiteral(
                            "  AND  ATRNS_LOTE = ANRTR_LOTE "
                            "  AND  ATRNS_DATA = ANRTR_DATA "
                            "  AND  ATRNS_HORA = ANRTR_HORA "
                            "  AND  ADMANRTR.ANRTR_DATA%1ADMANRTR.ANRTR_HORA <= (SELECT "
                            "MAX(NRTRNOVA.ANRTR_DATA%1NRTRNOVA.ANRTR_HORA) FROM ADMANRTR NRTRNOVA ")
                            .arg(c) +
                        QStringLiteral(
                            " WHERE NRTRNOVA.ANRTR_EMPRESA = ADMANRTR.ANRTR_EMPRESA "
                            "  AND  NRTRNOVA.ANRTR_UNIDADE = ADMANRTR.ANRTR_UNIDADE "
                            "  AND  NRTRNOVA.ANRTR_COD_ITEM = ADMANRTR.ANRTR_COD_ITEM "
                            "  AND  NRTRNOVA.ANRTR_QTD_ESTOQUE <> 0 "
                            "  AND  NRTRNOVA.ANRTR_DATA <= ?) "
                            " ORDER BY ADMANRTR.ANRTR_DATA DESC, ADMANRTR.ANRTR_HORA DESC ");
    return firstRecord(sql, {company_, unit_, item, cutOff});
}

std::optional<StockRecord> StatementInputs::latestReceivingDay(const QString& item,
                                                               const QString& cutOff) {
    QString sql =
        QStringLiteral("SELECT ANRMI_DATA_CONF AS DATA, SUM(ANRMI_QTD_ACEITA) AS QTD_ESTQ,");
    const QStringList cols = valueColumns(
        [](QLatin1String e, int n) { return QStringLiteral("ABENE_VALOR_%1%2").arg(e).arg(n); });
    for (int i = 0; i < cols.size(); ++i)
        sql += QStringLiteral(" SUM(") + cols[i] + QStringLiteral(") AS ") + resultName(i) +
               (i + 1 < cols.size() ? u',' : u' ');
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
           valueTest(cols) +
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
    return firstRecord(sql, {company_, unit_, item, cutOff});
}

std::optional<StockRecord> StatementInputs::latestProductionReceipt(const QString& item,
                                                                    const QString& cutOff) {
    const QString c = concat();
    const QString sql = movementSelect() + QStringLiteral(" FROM ADMATRNS, CPRAOPTR ") +
                        QStringLiteral(
                            " WHERE ATRNS_EMPRESA  = ? "
                            "  AND  ATRNS_UNIDADE  = ? "
                            "  AND  ATRNS_COD_ITEM = ? "
                            "  AND  ATRNS_EMPRESA = AOPTR_EMPRESA "
                            "  AND  ATRNS_UNIDADE = AOPTR_UNIDADE "
                            "  AND  ATRNS_COD_ITEM = AOPTR_COD_ITEM "
                            "  AND  ATRNS_DOCUMENTO = AOPTR_DOCUMENTO "
                            "  AND  ATRNS_NUM_DOCUM = AOPTR_NUM_DOCUM "
                            "  AND  ATRNS_LOCALIZACAO = AOPTR_LOCALIZACAO "
                            "  AND  AOPTR_QTD_ESTOQUE <> 0 ") +
                        valueTest(movementColumns()) +
                        QStringLiteral(
                            "  AND  ATRNS_LOTE = AOPTR_LOTE "
                            "  AND  ATRNS_DATA = AOPTR_DATA "
                            "  AND  ATRNS_HORA = AOPTR_HORA "
                            "  AND  CPRAOPTR.AOPTR_DATA%1CPRAOPTR.AOPTR_HORA <= (SELECT "
                            "MAX(OPTRNOVA.AOPTR_DATA%1OPTRNOVA.AOPTR_HORA) FROM CPRAOPTR OPTRNOVA ")
                            .arg(c) +
                        QStringLiteral(
                            " WHERE OPTRNOVA.AOPTR_EMPRESA = CPRAOPTR.AOPTR_EMPRESA "
                            "  AND  OPTRNOVA.AOPTR_UNIDADE = CPRAOPTR.AOPTR_UNIDADE "
                            "  AND  OPTRNOVA.AOPTR_COD_ITEM = CPRAOPTR.AOPTR_COD_ITEM "
                            "  AND  OPTRNOVA.AOPTR_QTD_ESTOQUE <> 0 "
                            "  AND  OPTRNOVA.AOPTR_DATA <= ?) "
                            " ORDER BY CPRAOPTR.AOPTR_DATA DESC, CPRAOPTR.AOPTR_HORA DESC ");
    return firstRecord(sql, {company_, unit_, item, cutOff});
}

}  // namespace calculation
