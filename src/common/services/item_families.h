#pragma once

#include <QString>

namespace common {

// The family a reader groups an item by: its sales family (VNDADFIT to GRLAFAVE) or its
// material family (its commercial code in GRLACOMC). The parts of a statement over
// ENGAITCD that joins the family and bounds it by a range of two "?".
struct ItemFamilySql {
    QString code;         // the family's code column
    QString description;  // its description column
    QString tables;       // what it adds to FROM, comma-separated
    QString join;         // "AND ... ": the join to ENGAITCD and the bounds

    // ----- The parts the statements that need a variant of the above are made of.
    // `join` is `link` and then `bounds`.
    QString table;            // the family's own table
    QString codeName;         // `code` without its table
    QString descriptionName;  // `description` without its table
    QString itemTable;        // where the item's family code is: VNDADFIT or ENGAITCD itself
    QString itemCode;         // that table's item code column
    QString itemFamily;       // that table's family code column
    QString link;             // "AND ... ": the join to ENGAITCD without the bounds
    QString bounds;           // "AND ... ": the bounds on `code`
    // "AND ... ": the bounds on `itemFamily`, without the family's table: unlike `join`,
    // they let through an item whose family code is missing from that table.
    QString itemBounds;
    // "AND EXISTS (...) ": `join` as a condition on ENGAITCD alone, which adds no row
    // to the statement's and no table to its FROM.
    QString inRange;
    // "AND ... ": `itemBounds` as a condition on ENGAITCD alone, likewise.
    QString itemInRange;

    // "AND ... ": `itemCode` equal to another table's item code column.
    QString itemIs(const QString& column) const;
    // "AND ... ": the rows after a family code and item code (two "?" for the family, one
    // for the item) in the order of `itemFamily` and then `item`.
    QString after(const QString& item) const;
    // The families as a pick list shows them: "SELECT `code` AS CODIGO, `description` AS
    // NOME FROM `table` ", for a WHERE and an ORDER BY to follow.
    QString pickList() const;
    // "WHERE EXISTS (...) ": the families that have an item; with `otherTable`, an item
    // whose code is in its `otherItem` column, and with `condition` ("A = ? AND B = ?"),
    // a row of it that meets that too.
    QString withItems(const QString& otherTable = {}, const QString& otherItem = {},
                      const QString& condition = {}) const;
};

const ItemFamilySql& ItemFamily(bool salesFamily);

}  // namespace common
