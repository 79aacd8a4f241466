/*
 * Builds the parameterised statement behind the item search. It starts from the join of the two
 * item tables for one company and unit, adds an EXISTS or NOT EXISTS condition for each pair that
 * restricts, then a comparison for each typed text that is long enough. Parameters are positional,
 * so each must be appended in the order in which its placeholder enters the SQL.
 */
#include "common/kit/item_search_query.h"

#include "common/services/item_families.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"

namespace common {

namespace {

// The price percentages of the item's sales family in the item's company and unit.
QString salesFamilyPercentages() {
    const ItemFamilySql& sales = ItemFamily(true);
    // The arg call with several strings fills all the markers in one pass, so a percent sign
    // inside an inserted piece is not taken for another marker. The outer query's item column goes
    // into itemIs, which ties the subquery to the current item.
    return QStringLiteral(
               "SELECT 1 FROM PercFamPV, %1 "
               "WHERE PercFamPV.EMPRESA = ENGAITDT.AITDT_EMPRESA "
               "AND PercFamPV.UNIDADE = ENGAITDT.AITDT_UNIDADE "
               "AND PercFamPV.FAMILIA = %2 %3")
        .arg(sales.itemTable, sales.itemFamily,
             sales.itemIs(QStringLiteral("ENGAITDT.AITDT_COD_ITEM")).trimmed());
}

// The subquery of each pair, correlated with the item row of the outer query.
const std::array<QString, ItemSearchPairCount> ExistenceSubqueries = {
    QStringLiteral("SELECT 1 FROM ORCAORCA "
                   "WHERE ORCAORCA.AORCA_COD_ITEM = ENGAITCD.AITCD_COD_ITEM"),
    QStringLiteral("SELECT 1 FROM ORCAORPR "
                   "WHERE AORPR_EMPRESA = ENGAITDT.AITDT_EMPRESA "
                   "AND AORPR_UNIDADE = ENGAITDT.AITDT_UNIDADE "
                   "AND AORPR_COD_PRODUTO = ENGAITDT.AITDT_COD_ITEM"),
    salesFamilyPercentages(),
    QStringLiteral(
        "SELECT 1 FROM EstruturaOrc "
        "WHERE CodigoEmp = ENGAITDT.AITDT_EMPRESA "
        "AND CodigoUnidade = ENGAITDT.AITDT_UNIDADE "
        "AND (Produto = ENGAITDT.AITDT_COD_ITEM OR Componente = ENGAITDT.AITDT_COD_ITEM)"),
    QStringLiteral("SELECT 1 FROM ENGAESTE "
                   "WHERE ENGAESTE.AESTE_COD_PRODUTO = ENGAITCD.AITCD_COD_ITEM "
                   "OR ENGAESTE.AESTE_COD_COMP = ENGAITCD.AITCD_COD_ITEM"),
    QStringLiteral("SELECT 1 FROM FolhaOperOrc "
                   "WHERE CodigoEmp = ENGAITDT.AITDT_EMPRESA "
                   "AND CodigoUnidade = ENGAITDT.AITDT_UNIDADE "
                   "AND CodigoItem = ENGAITDT.AITDT_COD_ITEM"),
    QStringLiteral("SELECT 1 FROM ENGAFOSC "
                   "WHERE ENGAFOSC.AFOSC_COD_ITEM = ENGAITCD.AITCD_COD_ITEM"),
};

// A typed text shorter than minimumLength is ignored; width is used only when the text is compared
// with "=".
struct TextFilter {
    QString typed;
    const char* column;
    int width;
    int minimumLength;
};

bool hasWildcard(const QString& text) { return text.contains(u'%') || text.contains(u'_'); }

}  // namespace

Statement BuildItemSearchQuery(const ItemSearchFilters& filters, const QString& companyCode,
                               const QString& unit) {
    Statement q;
    q.sql = QStringLiteral(
        "SELECT AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_COMMC_CODE, AITDT_PROCEDENCIA, "
        "AITCD_UNID_MEDIDA, AITCD_STS_DOCUM FROM ENGAITCD, ENGAITDT "
        " WHERE ENGAITDT.AITDT_EMPRESA = ? "
        " AND ENGAITDT.AITDT_UNIDADE = ? "
        " AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM ");
    // These two match the first two placeholders. The pair conditions below append no parameters,
    // so the text filters' values follow directly.
    q.params << companyCode << unit;

    for (int p = 0; p < ItemSearchPairCount; ++p) {
        const bool with = filters.ticked[p][0];
        const bool without = filters.ticked[p][1];
        if (with == without) continue;  // both or neither: every item
        // The subquery is picked by the pair's number, so ExistenceSubqueries must keep the order
        // of ItemSearchPair. Ticks of true and false give EXISTS, false and true give NOT EXISTS.
        q.sql += (with ? QStringLiteral(" AND EXISTS (") : QStringLiteral(" AND NOT EXISTS (")) +
                 ExistenceSubqueries[p] + QStringLiteral(")");
    }

    const TextFilter textFilters[] = {
        {filters.commodity, "AITCD_COMMC_CODE", 10, 2},
        {filters.itemCode, "AITCD_COD_ITEM", 16, 2},
        {filters.description, "AITCD_DESCRICAO", 55, 2},
        {filters.origin, "AITDT_PROCEDENCIA", 1, 1},
        {filters.status, "AITCD_STS_DOCUM", 2, 1},
    };
    for (const TextFilter& f : textFilters) {
        // The length is tested before wildcards, so a lone "%" in the commodity box adds no
        // condition, while in the status box it becomes a LIKE.
        if (f.typed.size() < f.minimumLength) continue;
        const QString column = QString::fromLatin1(f.column);
        if (hasWildcard(f.typed)) {
            q.sql += QStringLiteral(" AND ") + SqlLike(column);
            q.params << TypedLikePattern(f.typed);
        } else {
            q.sql += QStringLiteral(" AND ") + column + QStringLiteral(" = ? ");
            // An item code typed as "12" is padded to 16 characters for the "=", whereas "12%"
            // takes the branch above.
            q.params << padTo(f.typed, f.width);
        }
    }

    // Column 1 of the select list is the item code, so moving the columns would change the sorting
    // too.
    q.sql += QStringLiteral(" ORDER BY 1 ");
    return q;
}

}  // namespace common
