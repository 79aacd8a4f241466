#pragma once

#include <QString>
#include <QStringList>
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

namespace common {

// A value in one currency expressed in another at a date (YYYYMMDD), and what the
// conversions made so far took a rate of 1 for (common::UnratedConversionText), each
// once: the caller shows them after its result, on the screen and on paper. Copies
// share those names, so a copy handed to a routine names into the caller's.
class CurrencyConverter {
  public:
    using Function = std::function<double(const QString& target, const QString& source,
                                          double value, const QString& date)>;

    CurrencyConverter() = default;
    // Any conversion (a test's fixed factors) that names nothing.
    template <typename F>
    requires(!std::same_as<std::remove_cvref_t<F>, CurrencyConverter> &&
             std::invocable<F&, const QString&, const QString&, double, const QString&>)
        CurrencyConverter(F convert)  // NOLINT(google-explicit-constructor)
        : convert_(std::move(convert)) {}

    double operator()(const QString& target, const QString& source, double value,
                      const QString& date) const {
        return convert_(target, source, value, date);
    }
    // The texts of the rates of 1 taken so far, in the order met.
    QStringList unrated() const { return *unrated_; }

  private:
    friend CurrencyConverter SessionCurrencyConverter();

    Function convert_;
    std::shared_ptr<QStringList> unrated_ = std::make_shared<QStringList>();
};

// ConvertCurrency of the session, each pair of currencies and date read once per
// converter: a grid converts the same few pairs on many rows. The value is unchanged
// when the codes are the same (padded to 5). A rate that is no rate, and a conversion
// out of range, fail as they do there, and nothing of the pair is kept.
CurrencyConverter SessionCurrencyConverter();

}  // namespace common
