#pragma once

#include <QString>
#include <array>

#include "calculation/readjustment_display.h"
#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"

namespace calculation {

// The parameters a printout's heading shows: those of the run or query that filled
// the grid, taken when it was filled.
struct ItemReportParams {
    QString typeText, item, revision, description, procedence, unitOfMeasure;
    QString date;  // DDMMYYYY
    QString quantity;
    bool budgetStructure = true, budgetSheet = true;
};

struct RangeReportParams {
    QString typeText;
    bool salesFamily = false;
    QString familyFrom, familyTo, itemFrom, itemTo, applicationFrom, applicationTo;
    QString quantity;
    bool budgetStructure = true, budgetSheet = true, summarised = true;
};

struct ReadjustmentReportParams {
    bool salesFamily = true;
    QString familyFrom, familyTo, itemFrom, itemTo, procedenceFrom, procedenceTo;
    QString dateFrom, dateTo;  // DDMMYYYY, empty for an open end
    QString typeFromText, typeToText, componentFrom, componentTo;
    ReadjustmentView view;
};

// The printouts of the three windows over their result `table` (rows from 1:
// family rows, product rows in two lines, detail rows).
common::GridReport ItemCalculationReport(const ItemReportParams& p,
                                         const std::array<QString, 3>& currencies,
                                         const common::ResultTable* table);
common::GridReport RangeCalculationReport(const RangeReportParams& p,
                                          const std::array<QString, 3>& currencies,
                                          const common::ResultTable* table);
common::GridReport ReadjustmentReport(const ReadjustmentReportParams& p,
                                      const std::array<QString, 3>& currencies,
                                      const common::ResultTable* table);

inline const QString ItemMenuCaption =
    QStringLiteral("2.5-. Calculo de Orçamento por Item\\Revisão");
inline const QString RangeMenuCaption =
    QStringLiteral("2.2-. Calculo de Orçamento por faixa de Itens");
inline const QString ReadjustmentMenuCaption = QStringLiteral("2.3-. Reajuste de Custos Orçados");

}  // namespace calculation
