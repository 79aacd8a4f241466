#include "common/services/currency_converter.h"

#include <QHash>
#include <memory>

#include "common/services/currency.h"
#include "common/services/session.h"

namespace common {

CurrencyConverter SessionCurrencyConverter() {
    auto known = std::make_shared<QHash<QString, double>>();
    return
        [known](const QString& target, const QString& source, double value, const QString& date) {
            if (padTo(target, 5) == padTo(source, 5)) return value;
            // The factor of one unit, kept per pair and date: the rates are read once.
            const QString key = padTo(target, 5) + padTo(source, 5) + date;
            auto found = known->constFind(key);
            if (found == known->cend())
                found = known->insert(key, ConvertCurrency(target, source, 1.0, date));
            return CheckedConversion(value * *found, target, source);
        };
}

}  // namespace common
