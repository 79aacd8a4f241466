/*
 * Builds, once per kind of family, the SQL fragments that tie ENGAITCD items to their families,
 * and hands them out as shared constant sets. familyParts assembles them from table and column
 * names, later fragments from earlier ones; the member functions add the variants that depend on a
 * caller's column or condition. The condition fragments carry their own AND or WHERE and a
 * trailing space, so a caller appends them directly and binds values in the order of the question
 * marks.
 */
#include "common/services/item_families.h"

#include <QStringList>

namespace common {

namespace {

// ----- The named parts, built from the tables and columns of each kind of family.

// `itemTable` is ENGAITCD itself for a family held on the item, or a table that
// ties items to families and is joined to ENGAITCD by item code.
ItemFamilySql familyParts(const QString& table, const QString& codeName,
                          const QString& descriptionName, const QString& itemTable,
                          const QString& itemCodeName, const QString& itemFamilyName) {
    ItemFamilySql f;
    const QString item = QStringLiteral("ENGAITCD");
    f.table = table;
    f.codeName = codeName;
    f.descriptionName = descriptionName;
    f.code = table + u'.' + codeName;
    f.description = table + u'.' + descriptionName;
    f.itemTable = itemTable;
    f.itemCode = itemTable + u'.' + itemCodeName;
    f.itemFamily = itemTable + u'.' + itemFamilyName;
    f.tables = itemTable == item ? table : itemTable + QStringLiteral(", ") + table;
    // The item's own row of `itemTable`, where that is not ENGAITCD.
    const QString toItem =
        itemTable != item ? f.itemIs(QStringLiteral("ENGAITCD.AITCD_COD_ITEM")) : QString();
    // For sales families this holds two conditions, item to item and family to family; for
    // material families toItem is empty and only the second remains. itemIs reads itemCode, so
    // that field must be set before toItem is built.
    f.link = toItem + QStringLiteral("AND %1 = %2 ").arg(f.itemFamily, f.code);
    f.bounds = QStringLiteral("AND %1 >= ? AND %1 <= ? ").arg(f.code);
    f.itemBounds = QStringLiteral("AND %1 >= ? AND %1 <= ? ").arg(f.itemFamily);
    f.join = f.link + f.bounds;
    // A subquery's WHERE takes no leading AND, so mid(4) drops it: "AND A = B " becomes "A = B".
    // Conditions passed here must begin with exactly "AND ".
    const auto onItem = [](const QString& tables, const QString& conditions) {
        return QStringLiteral("AND EXISTS (SELECT 1 FROM %1 WHERE %2) ")
            .arg(tables, conditions.mid(4).trimmed());
    };
    f.inRange = onItem(f.tables, f.join);
    f.itemInRange = toItem.isEmpty() ? f.itemBounds : onItem(itemTable, toItem + f.itemBounds);
    return f;
}

}  // namespace

QString ItemFamilySql::itemIs(const QString& column) const {
    return QStringLiteral("AND %1 = %2 ").arg(itemCode, column);
}

QString ItemFamilySql::after(const QString& item) const {
    // Bind family, family, item: after family 10 and item B, row 10/C passes by the second branch,
    // 11/A by the first, and 10/B itself by neither.
    return QStringLiteral("AND (%1 > ? OR (%1 = ? AND %2 > ?)) ").arg(itemFamily, item);
}

QString ItemFamilySql::pickList() const {
    return QStringLiteral("SELECT %1 AS CODIGO, %2 AS NOME FROM %3 ").arg(code, description, table);
}

QString ItemFamilySql::withItems(const QString& otherTable, const QString& otherItem,
                                 const QString& condition) const {
    QStringList conditions;
    if (!otherItem.isEmpty()) conditions << itemCode + QStringLiteral(" = ") + otherItem;
    if (!condition.isEmpty()) conditions << condition;
    // Refers to the family row of the outer statement, which must therefore have the family's
    // table in its FROM, as pickList does.
    conditions << itemFamily + QStringLiteral(" = ") + code;
    return QStringLiteral("WHERE EXISTS (SELECT 1 FROM %1%2 WHERE %3) ")
        .arg(otherTable.isEmpty() ? QString() : otherTable + QStringLiteral(", "), itemTable,
             conditions.join(QStringLiteral(" AND ")));
}

// ----- The families

const ItemFamilySql& ItemFamily(bool salesFamily) {
    static const ItemFamilySql sales =
        familyParts(QStringLiteral("GRLAFAVE"), QStringLiteral("AFAVE_CODIGO"),
                    QStringLiteral("AFAVE_DESCRICAO"), QStringLiteral("VNDADFIT"),
                    QStringLiteral("ADFIT_COD_ITEM"), QStringLiteral("ADFIT_FAM_VENDA"));
    static const ItemFamilySql materials =
        familyParts(QStringLiteral("GRLACOMC"), QStringLiteral("ACOMC_COD_COMC"),
                    QStringLiteral("ACOMC_DESCR_COMC"), QStringLiteral("ENGAITCD"),
                    QStringLiteral("AITCD_COD_ITEM"), QStringLiteral("AITCD_COMMC_CODE"));
    return salesFamily ? sales : materials;
}

}  // namespace common
