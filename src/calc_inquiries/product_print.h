#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "calc_inquiries/product_cost_inquiry.h"
#include "common/kit/print_layout.h"

namespace calc_inquiries {

// A cell with nothing but blanks.
bool BlankCell(const common::ResultTable& table, int row, int column);
// The ticked currencies (0 to 2) in order.
std::vector<int> TickedCurrencies(const InquiryOptions& options);
// " PELA ESTRUTURA DE …  E A FOLHA DE OPER. DE …": the sources a query read.
QString SourcesTitle(const calculation::Sources& sources);

// A row's lines of a product's printout; returns the lines it counted.
using ProductRowPrinter =
    std::function<int(common::ReportPage& page, const common::ResultTable& table, int row)>;

// The printout of one product's inquiry as far as both inquiries print it alike: its
// heading to the item captions (a blank line, the product's captions, the product's
// line (after `lead`, from `productAt`) with its procedence, unit, date and quantity,
// a blank line and the
// item captions), its rows from the first one under the product's heading, hidden
// rows left out, printed by `printer`. The rows are those of `table`, which must
// outlive the report.
common::GridReport ProductReport(const ProductParameters& p, const QString& menuCaption,
                                 const QString& title, const QString& productCaptions,
                                 common::PrintLine lead, int productAt, ProductRowPrinter printer,
                                 const common::ResultTable& table);

// An item's or a parent's row as both product printouts print it: an item (code and
// procedence) on a line of its own, followed by its caption and values line and, when
// the accumulated values are asked for, their line (`values` prints either and ends
// the line); a parent (code only) on one line. Returns the lines counted, 0 for any
// other row.
int PrintProductRow(common::ReportPage& page, const common::ResultTable& table, int row,
                    int descriptionColumn, int captionColumn, int captionAt, bool accumulated,
                    const std::function<void(bool accumulated)>& values);

}  // namespace calc_inquiries
