#pragma once

#include <QString>
#include <array>

#include "calc_inquiries/calculation_inquiry.h"
#include "common/kit/print_layout.h"

namespace calc_inquiries {

inline const QString CalculationInquiryMenuCaption = QStringLiteral("3.5.1-. Calculo de Orçamento");

// The printout of the calculation inquiry: its page heading (title, the parameters of
// the query that produced the lines, the column captions) and its rows from the first
// one under the product's heading, hidden rows left out. The currencies' amounts are
// packed to the right: the ticked ones fill the last slots. The rows are those of
// `table`, which must outlive the report.
common::GridReport CalculationInquiryReport(const InquiryParameters& parameters,
                                            const std::array<QString, 3>& currencies,
                                            const common::ResultTable& table);

}  // namespace calc_inquiries
