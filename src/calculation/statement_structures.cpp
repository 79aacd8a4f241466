// The structure readers of StatementInputs: the lines of one revision or of many
// products, and the walk down a structure in one recursive statement.
#include "calculation/repeated_text.h"
#include "calculation/statement_inputs.h"
#include "calculation/unit_factors.h"
#include "common/services/statement_parts.h"
#include "platform/database_rows.h"
#include "platform/native_postgres.h"

namespace calculation {

namespace {

// The factor from a line's project unit (the column `projectUnit`) to its component's
// stock unit, as column FATOR: the greatest of the pair's rows (MAX passes over a NULL,
// as UnitFactors reads them), NULL when every one is NULL, and 0 without a row; and
// the number of the pair's rows, as column FATOR_LINHAS: without a row the factor is 1
// and the line is named (UnitFactors::ProjectToStock, UnitFactors::Registered).
QString factorColumn(const QString& projectUnit) {
    const QString pair =
        QStringLiteral(" FROM GRLAFCNV WHERE RTRIM(AFCNV_UM_ORIGEM) = RTRIM(") + projectUnit +
        QStringLiteral(") AND RTRIM(AFCNV_UM_DESTINO) = RTRIM(ENGAITCD.AITCD_UNID_MEDIDA))");
    return QStringLiteral("(SELECT CASE WHEN COUNT(*) = 0 THEN 0 ELSE MAX(AFCNV_FATOR) END") +
           pair + QStringLiteral(" AS FATOR, (SELECT COUNT(*)") + pair +
           QStringLiteral(" AS FATOR_LINHAS");
}

// What a walk's line reads of its component: origin code, stock unit, the factor from
// the line's project unit and whether it has item data (LINE_ITEM not null).
QString walkComponentColumns(const QString& projectUnit) {
    return QStringLiteral(", AITDT_PROCEDENCIA, ENGAITCD.AITCD_UNID_MEDIDA AS UM_ESTOQUE, ") +
           factorColumn(projectUnit) + QStringLiteral(", ENGAITDT.AITDT_COD_ITEM AS LINE_ITEM ");
}

// The parts of a walk's reading of its lines that differ by the structure read.
struct WalkLines {
    QString columns;      // the line's own columns
    QString projectUnit;  // the column of its project unit
    QString lines;        // " FROM explored LEFT JOIN" its lines
    QString components;   // " LEFT JOIN" its component's item and item data
    QString order;
};

const WalkLines& walkLines(bool budget) {
    static const WalkLines budgetLines{
        QStringLiteral(" EstruturaOrc.Produto as AESTE_COD_PRODUTO, EstruturaOrc.RevProd as "
                       "AESTE_REV_PRODUTO, EstruturaOrc.Componente as AESTE_COD_COMP, "
                       "EstruturaOrc.RevComp as AESTE_REV_COMP, EstruturaOrc.Quantidade as "
                       "AESTE_QNT_UTIL, EstruturaOrc.UnidProjeto AS UM_PROJETO"),
        QStringLiteral("EstruturaOrc.UnidProjeto"),
        QStringLiteral(" FROM explored LEFT JOIN EstruturaOrc "
                       "  ON EstruturaOrc.CodigoEmp = ? AND EstruturaOrc.CodigoUnidade = ? "
                       "  AND EstruturaOrc.Produto = explored.Produto "
                       "  AND EstruturaOrc.RevProd = explored.RevProd "),
        QStringLiteral(" LEFT JOIN ENGAITCD ON ENGAITCD.AITCD_COD_ITEM = EstruturaOrc.Componente "
                       " LEFT JOIN ENGAITDT ON ENGAITDT.AITDT_EMPRESA = EstruturaOrc.CodigoEmp "
                       "  AND ENGAITDT.AITDT_UNIDADE = EstruturaOrc.CodigoUnidade "
                       "  AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "),
        QStringLiteral(" ORDER BY 1, 2, EstruturaOrc.Sequencia, EstruturaOrc.Componente, "
                       "EstruturaOrc.RevComp")};
    static const WalkLines engineeringLines{
        QStringLiteral(" AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_COD_COMP, "
                       "AESTE_REV_COMP, AESTE_QNT_UTIL, AESTE_UM_PROJETO AS UM_PROJETO"),
        QStringLiteral("NOVOESTR.AESTE_UM_PROJETO"),
        QStringLiteral(" FROM explored LEFT JOIN ENGAESTE NOVOESTR "
                       "  ON NOVOESTR.AESTE_COD_PRODUTO = explored.Produto "
                       "  AND NOVOESTR.AESTE_REV_PRODUTO = explored.RevProd "),
        QStringLiteral(" LEFT JOIN ENGAITCD ON ENGAITCD.AITCD_COD_ITEM = NOVOESTR.AESTE_COD_COMP "
                       " LEFT JOIN ENGAITDT ON ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
                       "  AND ENGAITDT.AITDT_EMPRESA = ? AND ENGAITDT.AITDT_UNIDADE = ? "),
        QStringLiteral(" ORDER BY 1, 2, NOVOESTR.AESTE_SEQUENCIA, NOVOESTR.AESTE_COD_COMP, "
                       "NOVOESTR.AESTE_REV_COMP")};
    return budget ? budgetLines : engineeringLines;
}

// The structure lines of the products the condition names, in `order`: `budget` the
// budget structure (EstruturaOrc) or the engineering one (ENGAESTE).
QString structureSql(bool budget, const QString& condition, const QString& order) {
    if (budget)
        return QStringLiteral(
                   "SELECT EstruturaOrc.Produto as AESTE_COD_PRODUTO, EstruturaOrc.RevProd as "
                   "AESTE_REV_PRODUTO, EstruturaOrc.Componente as AESTE_COD_COMP, "
                   "EstruturaOrc.RevComp as AESTE_REV_COMP, EstruturaOrc.Quantidade as "
                   "AESTE_QNT_UTIL, AITDT_PROCEDENCIA, EstruturaOrc.UnidProjeto AS UM_PROJETO, "
                   "ENGAITCD.AITCD_UNID_MEDIDA AS UM_ESTOQUE, ") +
               factorColumn(QStringLiteral("EstruturaOrc.UnidProjeto")) +
               QStringLiteral(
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
               "AESTE_UM_PROJETO AS UM_PROJETO, ENGAITCD.AITCD_UNID_MEDIDA AS UM_ESTOQUE, ") +
           factorColumn(QStringLiteral("NOVOESTR.AESTE_UM_PROJETO")) +
           QStringLiteral(" FROM ENGAESTE NOVOESTR, ENGAITDT, ENGAITCD WHERE ") + condition +
           QStringLiteral(
               "  AND ENGAITCD.AITCD_COD_ITEM = NOVOESTR.AESTE_COD_COMP "
               "  AND ENGAITDT.AITDT_EMPRESA = ? AND ENGAITDT.AITDT_UNIDADE = ? "
               "  AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
               " ORDER BY ") +
           order;
}

std::vector<StructureLine> structureLinesIn(const platform::RowSet& rows, bool budget,
                                            bool walk = false) {
    std::vector<StructureLine> lines;
    lines.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i) {
        // A walk's revision without lines, or its line whose component has no item data.
        if (walk && (rows.value(i, QStringLiteral("AESTE_COD_PRODUTO")).isNull() ||
                     rows.value(i, QStringLiteral("LINE_ITEM")).isNull()))
            continue;
        lines.push_back({rows.text(i, QStringLiteral("AESTE_COD_PRODUTO")),
                         rows.text(i, QStringLiteral("AESTE_REV_PRODUTO")),
                         rows.text(i, QStringLiteral("AESTE_COD_COMP")),
                         rows.text(i, QStringLiteral("AESTE_REV_COMP")),
                         common::number(rows.value(i, QStringLiteral("AESTE_QNT_UTIL"))),
                         rows.text(i, QStringLiteral("AITDT_PROCEDENCIA")), -1,
                         rows.value(i, QStringLiteral("AESTE_QNT_UTIL")).isNull()});
        // The quantity in the component's stock unit.
        const StructureLine& l = lines.back();
        ToStockUnit(lines.back(),
                    UnitFactors::ProjectToStock(
                        rows.text(i, QStringLiteral("UM_PROJETO")),
                        rows.text(i, QStringLiteral("UM_ESTOQUE")),
                        UnitFactors::Registered(rows.value(i, QStringLiteral("FATOR")),
                                                rows.value(i, QStringLiteral("FATOR_LINHAS"))),
                        {budget, l.product, l.component}));
    }
    return lines;
}

}  // namespace

QString StatementInputs::revisionLinesSql(const QString& item, const QString& revision, bool budget,
                                          QVariantList& params) const {
    if (budget) {
        params = {company_, unit_, item, revision};
        return structureSql(true,
                            QStringLiteral("  AND EstruturaOrc.Produto = ? "
                                           "  AND EstruturaOrc.RevProd = ? "),
                            QStringLiteral("EstruturaOrc.Sequencia"));
    }
    params = {item, revision, company_, unit_};
    return structureSql(false,
                        QStringLiteral("NOVOESTR.AESTE_COD_PRODUTO = ? "
                                       " AND NOVOESTR.AESTE_REV_PRODUTO = ? "),
                        QStringLiteral("AESTE_SEQUENCIA"));
}

std::vector<StructureLine> StatementInputs::structureLines(const QString& item,
                                                           const QString& revision,
                                                           const Sources& sources) {
    QVariantList params;
    const QString sql = revisionLinesSql(item, revision, sources.budgetStructure, params);
    return structureLinesIn(read(sql, params), sources.budgetStructure);
}

std::vector<StructureLine> StatementInputs::structureLinesOf(const QStringList& products,
                                                             const Sources& sources) {
    if (products.isEmpty()) return {};
    QVariantList params;
    if (sources.budgetStructure) params << company_ << unit_;
    for (const QString& p : products) params << p;
    if (!sources.budgetStructure) params << company_ << unit_;
    // Lines of equal sequence keep the order of their key.
    return structureLinesIn(
        read(sources.budgetStructure
                 ? structureSql(true,
                                QStringLiteral("  AND EstruturaOrc.Produto IN (") +
                                    common::Marks(products.size()) + QStringLiteral(") "),
                                QStringLiteral("EstruturaOrc.Produto, EstruturaOrc.RevProd, "
                                               "EstruturaOrc.Sequencia, EstruturaOrc.Componente, "
                                               "EstruturaOrc.RevComp"))
                 : structureSql(
                       false,
                       QStringLiteral("NOVOESTR.AESTE_COD_PRODUTO IN (") +
                           common::Marks(products.size()) + QStringLiteral(") "),
                       QStringLiteral("AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_SEQUENCIA, "
                                      "AESTE_COD_COMP, AESTE_REV_COMP")),
             params),
        sources.budgetStructure);
}

std::vector<StructureLine> StatementInputs::structureLinesInBulk(const QString& item,
                                                                 const QString& revision,
                                                                 const Sources& sources) {
    QVariantList params;
    const QString sql = revisionLinesSql(item, revision, sources.budgetStructure, params);
    enum Column {
        Product,
        Revision,
        Component,
        ComponentRevision,
        Quantity,
        Procedence,
        ProjectUnit,
        StockUnit,
        Factor,
        FactorRows
    };
    std::vector<StructureLine> lines;
    // The product's texts, kept once.
    QByteArray productBytes, revisionBytes;
    QString product, productRevision;
    const auto each = [&](const platform::RowView& r) {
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
                         noQuantity ? 0.0 : r.number(Quantity), r.text(Procedence), -1,
                         noQuantity});
        // The quantity in the component's stock unit.
        const StructureLine& l = lines.back();
        ToStockUnit(lines.back(),
                    UnitFactors::ProjectToStock(r.text(ProjectUnit), r.text(StockUnit),
                                                UnitFactors::Registered(r, Factor, FactorRows),
                                                {sources.budgetStructure, l.product, l.component}));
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
    const WalkLines& w = walkLines(budget);
    QString lines =
        QStringLiteral(
            "SELECT explored.Produto AS WALK_PRODUTO, explored.RevProd AS WALK_REVISAO, ") +
        w.columns;
    if (!given) lines += walkComponentColumns(w.projectUnit);
    lines += w.lines;
    if (!given) lines += w.components;
    lines += w.order;
    // The company and unit of the budget structure's lines, or of the components' data.
    if (budget || !given) params << company_ << unit_;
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
        FactorRows,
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
        out.lines.push_back({out.explored.back().first, out.explored.back().second,
                             r.text(Component), componentRevision.of(r, ComponentRevision),
                             quantity, procedence.of(r, Procedence), -1, noQuantity});
        const StructureLine& l = out.lines.back();
        ToStockUnit(out.lines.back(),
                    UnitFactors::ProjectToStock(r.text(ProjectUnit), r.text(StockUnit),
                                                UnitFactors::Registered(r, Factor, FactorRows),
                                                {budget, l.product, l.component}));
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
        const auto& [product, revision] = out.explored[line.explored];
        // A NULL unit matches no registered factor.
        const UnitFactors::LineOf of{budget, product, line.component};
        const common::UnitFactor factor =
            line.noProjectUnit || !component->hasStockUnit
                ? UnitFactors::ProjectToStock(line.projectUnit, component->stockUnit, std::nullopt,
                                              of)
                : factors.projectToStock(line.projectUnit, component->stockUnit, of);
        out.lines.push_back({product, revision, std::move(line.component),
                             std::move(line.componentRevision), line.quantity,
                             component->procedence, -1, line.noQuantity});
        ToStockUnit(out.lines.back(), factor);
    }
    return out;
}

}  // namespace calculation
