/*
 * Supplies the SQL fragments that bring an item's status row into a statement by a left join,
 * built once and shared, and decodes the two columns they select into a mark.
 */
#include "common/services/item_status.h"

#include "platform/database_rows.h"

namespace common {

namespace {

// The flag's value that marks an item inactive; any other is active.
constexpr char InactiveFlag[] = "S";

ItemStatusSql statusParts() {
    ItemStatusSql s;
    s.join =
        QStringLiteral(" LEFT JOIN GRLASTDC ON GRLASTDC.ASTDC_CODIGO = ENGAITCD.AITCD_STS_DOCUM ");
    s.code = QStringLiteral("GRLASTDC.ASTDC_CODIGO");
    s.flag = QStringLiteral("GRLASTDC.ASTDC_INATIVO");
    s.columns = u' ' + s.code + QStringLiteral(", ") + s.flag + u' ';
    // The first test leaves out items without a status row, whose flag the left join also makes
    // null.
    s.notActive = QStringLiteral("AND %1 IS NOT NULL AND (%2 IS NULL OR %2 = '%3') ")
                      .arg(s.code, s.flag, QLatin1String(InactiveFlag));
    return s;
}

}  // namespace

const ItemStatusSql& ItemStatus() {
    static const ItemStatusSql parts = statusParts();
    return parts;
}

ItemMark ItemMarkOf(const platform::RowView& row, int column) {
    // The code is tested first because without a status row both columns are null.
    if (row.isNull(column)) return ItemMark::Active;
    if (row.isNull(column + 1)) return ItemMark::Unreadable;
    return row.utf8(column + 1) == InactiveFlag ? ItemMark::Inactive : ItemMark::Active;
}

}  // namespace common
