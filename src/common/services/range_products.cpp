/*
 * Builds the SELECT that picks products by family, item, revision, budget, structure and
 * application, and turns its rows into RangeProduct values. RangeProductsSql adds each condition
 * to the text and its values to `params` side by side, because the placeholders are positional: a
 * condition moved without its values shifts the bindings after it. RangeProductsIn reads the rows
 * by the column aliases of that statement, so the two must change together.
 */
#include "common/services/range_products.h"

#include "common/services/item_families.h"
#include "common/services/item_records.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "platform/database_rows.h"

namespace common {

bool ProductRanges::applicationBound() const {
    // The lower bound is open when blank, the upper one only when it is exactly fifteen Z: a range
    // from blank to "ZZZ" is bound and drops the products without an application.
    return !applicationFrom.trimmed().isEmpty() || applicationTo != QString(15, u'Z');
}

QString RangeProductsSql(const RangeProductSelection& s, QVariantList& params) {
    const ProductRanges& r = s.ranges;
    const auto asBound = [&](const QString& text, int width) {
        return s.padded ? padTo(text, width) : text;
    };
    const auto bound = [&](const QString& text, int width) { params << asBound(text, width); };
    // The same expression is selected as REVISAO and compared in the budget and structure
    // subqueries, so these test the very revision the row returns.
    const QString revision = s.revisions ? QStringLiteral("ENGAIREV.AIREV_REV_ITEM")
                                         : QStringLiteral("ENGAITDT.AITDT_RV_LIB");
    QString sql = QStringLiteral(
                      " SELECT ENGAITCD.AITCD_COD_ITEM AS PRODUTO, "
                      "        ENGAITDT.AITDT_PROCEDENCIA AS PROCEDENCIA, ") +
                  revision + QStringLiteral(" AS REVISAO FROM ADMAPEST, ENGAITDT, ENGAITCD");
    sql += s.revisions ? QStringLiteral(", ENGAIREV ") : QStringLiteral(" ");
    sql += QStringLiteral(
        " WHERE ENGAITCD.AITCD_COD_ITEM >= ? "
        "  AND  ENGAITCD.AITCD_COD_ITEM <= ? ");
    bound(r.itemFrom, 16);
    bound(r.itemTo, 16);
    if (s.revisions) {
        // As item and revision are compared as one text, the revision bounds count only at the two
        // end items: with filled codes, from 1001 revision 01 to 1003 revision 02, item 1002 is
        // taken at revision 05 too.
        const QString joined = QStringLiteral("ENGAIREV.AIREV_COD_ITEM") + SqlConcat(s.dbKind) +
                               QStringLiteral("ENGAIREV.AIREV_REV_ITEM");
        sql += QStringLiteral("  AND  ENGAITCD.AITCD_COD_ITEM = ENGAIREV.AIREV_COD_ITEM ") +
               QStringLiteral("  AND  ") + joined + QStringLiteral(" >= ? ") +
               QStringLiteral("  AND  ") + joined + QStringLiteral(" <= ? ");
        params << asBound(r.itemFrom, 16) + asBound(s.revisions->first, 2)
               << asBound(r.itemTo, 16) + asBound(s.revisions->second, 2);
    }
    sql += QStringLiteral(
               "  AND  ENGAITDT.AITDT_EMPRESA = ? "
               "  AND  ENGAITDT.AITDT_UNIDADE = ? "
               "  AND  ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
               "  AND  ADMAPEST.APEST_EMPRESA = ENGAITDT.AITDT_EMPRESA "
               "  AND  ADMAPEST.APEST_UNIDADE = ENGAITDT.AITDT_UNIDADE "
               "  AND  ADMAPEST.APEST_COD_ITEM = ENGAITDT.AITDT_COD_ITEM "
               "  AND ") +
           CalculableOrigin(QStringLiteral("ENGAITDT.AITDT_PROCEDENCIA"));
    params << s.company << s.unit;
    // The family's tables in a subquery: an item may be in several sales families, and
    // is one product however many of them lie in the range.
    const ItemFamilySql& family = ItemFamily(r.salesFamily);
    // Either text must hold two placeholders, the lower family bound before the upper, as these
    // are the values bound next.
    sql += s.registeredFamily ? family.inRange : family.itemInRange;
    bound(r.familyFrom, 10);
    bound(r.familyTo, 10);
    if (!s.budgetType.isEmpty()) {
        sql += QStringLiteral(
                   "  AND  EXISTS (SELECT 1 FROM ORCAORCA "
                   " WHERE ORCAORCA.AORCA_TIPO = ? "
                   "  AND  ORCAORCA.AORCA_COD_ITEM = ENGAITDT.AITDT_COD_ITEM "
                   "  AND  ORCAORCA.AORCA_REV_ITEM = ") +
               revision + QStringLiteral(") ");
        params << s.budgetType;
    }
    // Unset takes products with or without structure lines. Budget structures are matched by
    // company and unit too, engineering ones by product and revision alone; neither branch binds a
    // value.
    if (s.budgetStructure)
        sql += (*s.budgetStructure
                    ? QStringLiteral("  AND  EXISTS (SELECT 1 FROM EstruturaOrc "
                                     " WHERE CodigoEmp     = ENGAITDT.AITDT_EMPRESA "
                                     "  AND  CodigoUnidade = ENGAITDT.AITDT_UNIDADE "
                                     "  AND  Produto       = ENGAITDT.AITDT_COD_ITEM "
                                     "  AND  RevProd       = ")
                    : QStringLiteral("  AND  EXISTS (SELECT 1 FROM ENGAESTE "
                                     " WHERE AESTE_COD_PRODUTO = ENGAITCD.AITCD_COD_ITEM "
                                     "  AND  AESTE_REV_PRODUTO = ")) +
               revision + QStringLiteral(") ");
    // The outer columns are passed instead of "?", so the two application bounds are the only
    // values to add.
    if (r.applicationBound()) {
        sql += InApplicationRange(QStringLiteral("ENGAITDT.AITDT_EMPRESA"),
                                  QStringLiteral("ENGAITDT.AITDT_UNIDADE"),
                                  QStringLiteral("ENGAITDT.AITDT_COD_ITEM"));
        bound(r.applicationFrom, 15);
        bound(r.applicationTo, 15);
    }
    // Sorts by column position: a column inserted before REVISAO in the select list would change
    // the order without an error.
    return sql + QStringLiteral(" ORDER BY 1, 3 ");
}

QString InApplicationRange(const QString& company, const QString& unit, const QString& product) {
    // The arguments go into the text as they are. When they are "?", the caller binds company,
    // unit and product in that order, then the two bounds.
    return QStringLiteral(
               " AND EXISTS (SELECT 1 FROM ORCAORPR WHERE ORCAORPR.AORPR_EMPRESA = %1 "
               "AND ORCAORPR.AORPR_UNIDADE = %2 AND ORCAORPR.AORPR_COD_PRODUTO = %3 "
               "AND ORCAORPR.AORPR_APLICACAO >= ? AND ORCAORPR.AORPR_APLICACAO <= ?) ")
        .arg(company, unit, product);
}

std::vector<RangeProduct> RangeProductsIn(const platform::RowSet& rows) {
    std::vector<RangeProduct> products;
    products.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i)
        products.push_back({rows.text(i, QStringLiteral("PRODUTO")),
                            rows.text(i, QStringLiteral("REVISAO")),
                            rows.text(i, QStringLiteral("PROCEDENCIA"))});
    return products;
}

}  // namespace common
