#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

// Texts the reports share between their grids and their printouts.
namespace common {

// The digits of a masked date field (DDMMYYYY) as "00/00/0000"; "" for a blank field.
QString FieldDate(const QString& digits);

// The heading's words for a pair of date fields (their digits): both given
// "<subject> DE: d1 ATÉ d2", only the first "<subject> A PARTIR DE: d1", only the
// second "<subject> ATÉ: d2", neither `none`.
QString PeriodText(const QString& subject, const QString& fromDigits, const QString& toDigits,
                   const QString& none);

// "##,###,##0.00" in the regional form.
QString TwoDecimals(double value);
// "##,###,##0.000" in the regional form.
QString ThreeDecimals(double value);
// A line's share of its total: value × 100 / total as TwoDecimals and " %"; "0,00 %"
// when the total is 0.
QString ShareText(double value, double total);

// Words placed at their character columns (from 1) in a line of `width` blanks.
QString Placed(std::initializer_list<std::pair<int, QString>> words, int width);

}  // namespace common
