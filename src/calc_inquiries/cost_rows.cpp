/*
 * Small helpers for the inquiries' cost rows: they write amounts, quantities, rates and dates as
 * text, tell whether a cost is old, and work out the demand per subcentre. The demand itself comes
 * from the calculation's own function, to which this code only adds the line checks and the
 * messages.
 */
#include "calc_inquiries/cost_rows.h"

#include "calculation/number_checks.h"
#include "common/services/text.h"

namespace calc_inquiries {

// Compares exactly: 0.000001 counts as non-zero although ValueText shows it as zero.
bool AnyNonZero(const calculation::Money& values) {
    return values[0] != 0.0 || values[1] != 0.0 || values[2] != 0.0;
}

namespace {

// Written with the rounding the calculation stores with: the inquiry shows the digits
// the stored budget holds. A value that rounds to zero has no sign.
QString fixed(double value, int decimals) { return common::FixedNumberText(value, decimals); }

}  // namespace

QString ValueText(double value) { return fixed(value, 5); }

QString QuantityText(double value) { return fixed(value, 3); }

QString RateText(double value) { return fixed(value, 2); }

// Turns "20240315" into "15/03/2024"; a text shorter than eight characters comes back unchanged.
QString ShownDate(const QString& d) {
    if (d.size() < 8) return d;
    return d.mid(6, 2) + u'/' + d.mid(4, 2) + u'/' + d.left(4);
}

// Only the years count: for a budget dated in 2024 a cost of 20231115 is old and one of 20240102
// is not. Blank, all-zero or unreadable dates are never old.
bool IsOldCost(const QDate& budgetDate, const QString& d) {
    const QString date = d.trimmed();
    if (date.isEmpty() || date == QLatin1String("00000000") || !budgetDate.isValid()) return false;
    bool ok = false;
    const int year = date.left(4).toInt(&ok);
    return ok && budgetDate.year() - year >= 1;
}

std::vector<SubcentreDemand> SubcentreDemands(const std::vector<calculation::SheetLine>& lines,
                                              const QString& item, double quantity,
                                              double timeFactor,
                                              const calculation::Sources& sources,
                                              QStringList* zeroBatch,
                                              const calculation::DoubtfulNumber& doubtful) {
    // Both zeroBatch and doubtful may be left empty; then those messages or the extra check are
    // skipped, while CheckSheetLine still runs.
    return calculation::SubcentreDemands(
        lines, quantity, timeFactor,
        [&](const calculation::SheetLine& l) {
            calculation::CheckSheetLine(l, item, sources);
            if (doubtful) calculation::DoubtfulSheetLine(l, item, sources, doubtful);
        },
        [&](const calculation::SheetLine& l) {
            if (zeroBatch) *zeroBatch << calculation::ZeroBatchMessage(item, l.subcentre);
        });
}

}  // namespace calc_inquiries
