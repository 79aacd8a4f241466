#pragma once

#include <functional>

// The bounded reads of the grids: how many records a fill reads (the reads themselves
// are in common/services/bounded_read.h, for the widget-free code).
namespace common {

class ResultTable;

// The rows a fill of `table` reads at most: the rows that still fit in it and one more.
// A record that becomes several rows (a heading, a total) needs fewer.
int FillLimit(const ResultTable& table);
// The same for a grid not yet shaped: `capacityCells` cells, `columns` columns and
// `fixedRows` caption rows.
int FillLimit(int capacityCells, int columns, int fixedRows = 1);

// A fill whose records do not each make one row (several summed into one, some left
// out) cannot tell from the grid how many records it needs. `fill` reads at most
// `limit` records, writes their rows and returns whether the read was cut; while it was
// cut and yet every row fitted, the rows are cleared and read again with a bound grown
// by what the rows written say the room needs (twice at least), so the rows shown are
// those a whole read would show first.
void FillGrowing(ResultTable& table, int limit, const std::function<bool(int limit)>& fill);

}  // namespace common
