#pragma once

#include <QString>
#include <functional>

namespace common {

// A value in one currency expressed in another at a date (YYYYMMDD).
using CurrencyConverter = std::function<double(const QString& target, const QString& source,
                                               double value, const QString& date)>;

// ConvertCurrency of the session, each pair of currencies and date read once per
// converter: a grid converts the same few pairs on many rows. The value is unchanged
// when the codes are the same (padded to 5). A rate that is no rate, and a conversion
// out of range, fail as they do there, and nothing of the pair is kept.
CurrencyConverter SessionCurrencyConverter();

}  // namespace common
