#pragma once

#include <array>

#include "common/kit/print_layout.h"
#include "structure_inquiries/structure_rows.h"

// The printed lines of the structures with budgeted cost: an item line in two lines,
// a cost detail (or blank) line in one, the values of the ticked currencies packed to
// the right.
namespace structure_inquiries {

// The print column of each ticked currency's value (0: not printed): the ticked ones
// packed to the right, the last ending at column 155.
std::array<int, 3> ValueColumns(const std::array<bool, 3>& ticked);

// Row `row` of a result in frmConQvCoC's "Linhas" columns that is an item line (code
// and origin code filled) or a cost detail or blank line (no code). With the cost
// detailed, an item line with a budget leaves its second line open for its first
// detail line. Returns the lines it counted.
int PrintCostRow(common::ReportPage& page, const common::ResultTable& table, int row,
                 const costed_structure::CostLayout& layout);

// The column captions of the printout: "COMPONENTE" when detailed, and the captions
// of the ticked currencies at 102.
common::PrintLine CostCaptionsLine(const costed_structure::CostLayout& layout);

}  // namespace structure_inquiries
