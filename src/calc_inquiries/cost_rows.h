#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "calculation/calculation_inputs.h"
#include "calculation/cost_rules.h"
#include "common/services/text.h"

namespace calc_inquiries {

// The marks of the inquiries' result grids.
inline const QColor OldCostColor = QColor(255, 255, 0);  // a date cell (&HFFFF)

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

// The demand of every sub-centre of the item's sheet lines for a quantity, by the
// calculation's rule (calculation/cost_rules.h), with the inquiries' checks: a number
// that is no number stops the query (calculation/number_checks.h); a line whose batch is
// not above zero is named in `zeroBatch`; a number costed as it stands that the user
// should know of (a NULL batch, a negative execution) is handed to `doubtful`, as the
// calculation names it among its issues.
using calculation::SubcentreDemand;
std::vector<SubcentreDemand> SubcentreDemands(const std::vector<calculation::SheetLine>& lines,
                                              const QString& item, double quantity,
                                              double timeFactor,
                                              const calculation::Sources& sources,
                                              QStringList* zeroBatch,
                                              const calculation::DoubtfulNumber& doubtful = {});

}  // namespace calc_inquiries
