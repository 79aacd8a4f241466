#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "calculation/calculation_inputs.h"
#include "common/text.h"

namespace calc_inquiries {

// The marks of the inquiries' result grids.
inline const QColor InactiveItemColor = QColor(255, 0, 0);  // code and description
inline const QColor OldCostColor = QColor(255, 255, 0);     // a date cell (&HFFFF)

// "##,###,##0.00000" and "##,###,##0.000" in the regional form; a value that rounds to
// zero is shown without a sign.
QString ValueText(double value);
QString QuantityText(double value);
// "##,###,##0.00": a rate as the process-cost inquiries show it.
QString RateText(double value);
using common::RightTrimmed;
// Any of the three currencies' values not zero.
bool AnyNonZero(const calculation::Money& values);

// YYYYMMDD as DD/MM/YYYY ("00000000" as "00/00/0000").
QString ShownDate(const QString& yyyymmdd);

// A cost or rate dated in an earlier calendar year than the budget date; a blank or
// "00000000" date never is.
bool IsOldCost(const QDate& budgetDate, const QString& yyyymmdd);

// The demand of one sub-centre for a quantity of the item: the sum over its sheet
// lines of (quantity / batch) x (execution x factor) + set-up x factor, rounded to
// three decimals, as the engine works it out. Lines with a null are passed over; a
// line whose batch is not above zero adds nothing and is named in `zeroBatch`. A
// number that is no number stops the query (calculation/read_checks.h).
struct SubcentreDemand {
    QString subcentre;
    double demand = 0.0;
};
std::vector<SubcentreDemand> SubcentreDemands(const std::vector<calculation::SheetLine>& lines,
                                              const QString& item, double quantity,
                                              double timeFactor,
                                              const calculation::Sources& sources,
                                              QStringList* zeroBatch);

}  // namespace calc_inquiries
