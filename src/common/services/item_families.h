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
};

const ItemFamilySql& ItemFamily(bool salesFamily);

// The same family bounded by the code the item names (VNDADFIT's family code, ENGAITCD's
// commercial code), whether or not that family is registered: `tables` without the
// family's own table (none for the material family), no description.
const ItemFamilySql& ItemFamilyCode(bool salesFamily);

}  // namespace common
