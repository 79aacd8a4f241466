#pragma once

#include <QString>
#include <array>

#include "calc_inquiries/family_process_inquiry.h"
#include "calc_inquiries/process_cost_inquiry.h"
#include "common/kit/print_layout.h"

namespace calc_inquiries {

inline const QString ProductProcessMenuCaption =
    QStringLiteral("3.5.3-. Cálculo do custo de processo do Produto");
inline const QString FamilyProcessMenuCaption =
    QStringLiteral("3.5.2-. Cálculo do custo de processo");

// The printout of the process cost of one product: the heading names the product and
// the parameters of the query that produced the lines; the rows follow from the first
// one under the product's own parent line, hidden rows left out. The ticked
// currencies' amounts are packed from the left. `table` must outlive the report.
common::GridReport ProcessCostReport(const ProcessParameters& parameters,
                                     const std::array<QString, 3>& currencies,
                                     const common::ResultTable& table);

// The printout of the process cost by family: family and item lines, and the detail
// lines when "Detalhado" is ticked; an unticked currency prints blank.
common::GridReport FamilyProcessReport(const FamilyParameters& parameters,
                                       const std::array<QString, 3>& currencies,
                                       const common::ResultTable& table);

}  // namespace calc_inquiries
