#pragma once

#include <QString>

namespace platform {
class RowView;
}

namespace common {

// An item's inactive mark: the flag (GRLASTDC.ASTDC_INATIVO) of the document status row
// whose code is the item's status (ENGAITCD.AITCD_STS_DOCUM). An item without such a row
// is active; a row without its flag is unreadable: the item is told of with its code and
// taken as active (ItemInactiveFlag and the readers of many items do so).
enum class ItemMark { Active, Inactive, Unreadable };

// The parts of a statement over ENGAITCD that read the mark.
struct ItemStatusSql {
    QString join;       // " LEFT JOIN GRLASTDC ON ... ": the item's status row, if any
    QString code;       // the status row's code column, null without the row
    QString flag;       // its flag column
    QString columns;    // " code, flag ": what ItemMarkOf reads
    QString notActive;  // "AND ... ": the items marked inactive or unreadable (with `join`)
};

const ItemStatusSql& ItemStatus();

// The mark of a row read with ItemStatusSql::columns (or `code` and `flag` in that order),
// the status code at `column` and its flag at the next one.
ItemMark ItemMarkOf(const platform::RowView& row, int column);

}  // namespace common
