#pragma once

#include <QString>
#include <array>

#include "common/print_layout.h"
#include "comparisons/comparison_rows.h"

// The printouts of the comparisons of budget against a cost per element, without
// widgets: the heading from the parameters of the query that filled the grid, and each
// grid row on its lines (family, item, detail with one line per ticked currency).
namespace comparisons {

inline const QString AverageMenuCaption =
    QStringLiteral("3.3.1-. Compara Custos Orçados x Custo Médio do Item");
inline const QString ProductionMenuCaption =
    QStringLiteral("3.3.3-. Compara Custos Orçados x Custo de Produção/Saída");

// What the query that filled the grid ran with, as the heading prints it.
struct ComparisonReportParams {
    ActualSource source = ActualSource::Average;
    bool salesFamily = true;
    QString familyFrom, familyTo, itemFrom, itemTo, componentFrom, componentTo;
    QString dateFrom, dateTo;          // the fields' digits DDMMYYYY, empty when blank
    QString typeFromText, typeToText;  // the type lists' texts
    ComparisonView view;
};

// The printout over the result `table`.
common::GridReport ComparisonReport(const ComparisonReportParams& p,
                                    const std::array<QString, 3>& currencies,
                                    const common::ResultTable* table);

}  // namespace comparisons
