/*
 * Looks up items, their revisions and their structures with parameterized reads. ReadItem
 * assembles one SELECT from the conditions it is given, so an item that fails one of them yields
 * no row and comes back as nullopt; RevisionExists and StructureExists answer yes or no for one
 * item and revision. Codes are padded to fixed widths before they are bound, and an exception from
 * a read passes through to the caller.
 */
#include "common/services/item_records.h"

#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "platform/database.h"

namespace common {

// The comparison is exact: a lower-case "f", an "F" followed by a blank and an empty type all give
// Purchased.
OriginKind OriginKindOf(const QString& type) {
    if (type == QLatin1String("F")) return OriginKind::Fabricated;
    if (type == QLatin1String("X")) return OriginKind::Phantom;
    return OriginKind::Purchased;
}

// The column goes into the text unbound, so it must be a column name and not a value. The leading
// blank lets AND or NOT stand directly before the result.
QString CalculableOrigin(const QString& originColumn) {
    return QStringLiteral(" EXISTS (SELECT 1 FROM GRLAPROC WHERE GRLAPROC.APROC_CODIGO = ") +
           originColumn + QStringLiteral(" AND GRLAPROC.APROC_TIPO IN ('F','X')) ");
}

std::optional<ItemRecord> ReadItem(platform::Database& db, const QString& company,
                                   const QString& unit, const QString& code,
                                   const ItemConditions& conditions) {
    const QString item = padTo(code, ItemWidth);
    // A revision counts only when a structure is required. This one flag decides both the extra
    // question mark and the fourth parameter, which must agree.
    const bool atRevision =
        conditions.structure != StructureRequired::No && !conditions.structureRevision.isEmpty();
    QString sql = QStringLiteral(
        "SELECT ENGAITCD.AITCD_DESCRICAO AS DESCRICAO, ENGAITDT.AITDT_PROCEDENCIA AS PROCEDENCIA, "
        "ENGAITCD.AITCD_UNID_MEDIDA AS UNID_MEDIDA, ENGAITDT.AITDT_RV_LIB AS RV_LIB");
    sql += conditions.stockData ? QStringLiteral(
                                      ", ADMAPEST.APEST_LT_ECONOMICO AS LT_ECONOMICO "
                                      "FROM ADMAPEST, ENGAITDT, ENGAITCD ")
                                : QStringLiteral(" FROM ENGAITDT, ENGAITCD ");
    sql += QStringLiteral(
        "WHERE ENGAITCD.AITCD_COD_ITEM = ? AND ENGAITDT.AITDT_EMPRESA = ? "
        "AND ENGAITDT.AITDT_UNIDADE = ? AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM ");
    switch (conditions.structure) {
        case StructureRequired::No:
            break;
        case StructureRequired::Engineering:
            // The parenthesis stays open so that the revision test can still go inside the
            // subquery; both branches below close it.
            sql += QStringLiteral(
                "AND EXISTS (SELECT 1 FROM ENGAESTE "
                "WHERE ENGAESTE.AESTE_COD_PRODUTO = ENGAITCD.AITCD_COD_ITEM");
            sql += atRevision ? QStringLiteral(" AND ENGAESTE.AESTE_REV_PRODUTO = ?) ")
                              : QStringLiteral(") ");
            break;
        case StructureRequired::Budget:
            // Company and unit come from the outer ENGAITDT row, so the subquery needs no
            // parameter of its own except the revision.
            sql += QStringLiteral(
                "AND EXISTS (SELECT 1 FROM EstruturaOrc "
                "WHERE EstruturaOrc.CodigoEmp = ENGAITDT.AITDT_EMPRESA "
                "AND EstruturaOrc.CodigoUnidade = ENGAITDT.AITDT_UNIDADE "
                "AND EstruturaOrc.Produto = ENGAITDT.AITDT_COD_ITEM");
            sql += atRevision ? QStringLiteral(" AND EstruturaOrc.RevProd = ?) ")
                              : QStringLiteral(") ");
            break;
    }
    if (conditions.fabricatedOnly)
        sql +=
            QStringLiteral("AND") + CalculableOrigin(QStringLiteral("ENGAITDT.AITDT_PROCEDENCIA"));
    // This is an inner join: an item with no ADMAPEST row for the company and unit is not found at
    // all, rather than read with a batch of 0.
    if (conditions.stockData)
        sql += QStringLiteral(
            "AND ADMAPEST.APEST_EMPRESA = ENGAITDT.AITDT_EMPRESA "
            "AND ADMAPEST.APEST_UNIDADE = ENGAITDT.AITDT_UNIDADE "
            "AND ADMAPEST.APEST_COD_ITEM = ENGAITDT.AITDT_COD_ITEM ");
    // Bound by position: item, company, unit, then the revision. Its question mark is the last in
    // the text because the origin and stock conditions add none; a new one must keep this order.
    QVariantList params{item, padTo(company, 2), padTo(unit, 8)};
    if (atRevision) params << padTo(conditions.structureRevision, RevisionWidth);
    const platform::RowSet rows = db.read(sql, params);
    if (rows.isEmpty()) return std::nullopt;
    ItemRecord found;
    found.code = item;
    found.description = rows.text(0, QStringLiteral("DESCRICAO"));
    found.procedence = rows.text(0, QStringLiteral("PROCEDENCIA"));
    found.unitOfMeasure = rows.text(0, QStringLiteral("UNID_MEDIDA"));
    found.releasedRevision = rows.text(0, QStringLiteral("RV_LIB"));
    if (conditions.stockData)
        found.economicBatch = NumberOf(rows.value(0, QStringLiteral("LT_ECONOMICO")));
    return found;
}

bool RevisionExists(platform::Database& db, const QString& item, const QString& revision) {
    return !db.read(QStringLiteral("SELECT AIREV_REV_ITEM FROM ENGAIREV "
                                   "WHERE AIREV_COD_ITEM = ? AND AIREV_REV_ITEM = ?"),
                    {padTo(item, ItemWidth), padTo(revision, RevisionWidth)})
                .isEmpty();
}

// Company and unit take part only for budget structures; engineering ones are looked up by item
// and revision alone.
bool StructureExists(platform::Database& db, const QString& company, const QString& unit,
                     const QString& item, const QString& revision, bool budgetStructure) {
    const platform::RowSet rows =
        budgetStructure
            ? db.read(QStringLiteral("SELECT COUNT(*) AS N FROM EstruturaOrc "
                                     "WHERE CodigoEmp = ? AND CodigoUnidade = ? "
                                     "AND Produto = ? AND RevProd = ?"),
                      {padTo(company, 2), padTo(unit, 8), padTo(item, ItemWidth),
                       padTo(revision, RevisionWidth)})
            : db.read(QStringLiteral("SELECT COUNT(*) AS N FROM ENGAESTE "
                                     "WHERE AESTE_COD_PRODUTO = ? AND AESTE_REV_PRODUTO = ?"),
                      {padTo(item, ItemWidth), padTo(revision, RevisionWidth)});
    return !rows.isEmpty() && NumberOf(rows.value(0, QStringLiteral("N"))) > 0;
}

}  // namespace common
