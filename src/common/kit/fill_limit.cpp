#include "common/kit/fill_limit.h"

#include <algorithm>

#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"

namespace common {

int FillLimit(const ResultTable& table) {
    return table.rowsLeft() < Unbounded ? table.rowsLeft() + 1 : Unbounded;
}

int FillLimit(int capacityCells, int columns, int fixedRows) {
    return std::max(0, capacityCells / std::max(columns, 1) - fixedRows) + 1;
}

void FillGrowing(ResultTable& table, int limit, const std::function<bool(int limit)>& fill) {
    limit = std::max(limit, 1);
    while (fill(limit) && table.complete() && limit != Unbounded) {
        // As many more records as the rows written so far say the room needs, a quarter
        // over; twice as many at least, four times when no row was written.
        const qint64 rows = table.dataRows(), room = rows + table.rowsLeft();
        qint64 next = rows > 0 ? qint64(limit) * room / rows * 5 / 4 + 1 : qint64(limit) * 4;
        next = std::max(next, qint64(limit) * 2);
        limit = next >= Unbounded ? Unbounded : int(next);
        table.clearRows();
    }
}

}  // namespace common
