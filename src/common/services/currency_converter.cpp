/*
 * Builds a converter whose closure multiplies each value by a factor remembered per currency pair
 * and date, asking ConvertCurrency only when that factor is not yet known.
 */
#include "common/services/currency_converter.h"

#include <QHash>
#include <memory>

#include "common/services/currency.h"
#include "common/services/session.h"

namespace common {

CurrencyConverter SessionCurrencyConverter() {
    CurrencyConverter converter;
    // The factor of one unit and what it names, kept per pair and date: the rates are
    // read once, and named once.
    struct Known {
        double factor;
        QStringList unrated;
    };
    auto known = std::make_shared<QHash<QString, Known>>();
    // Held weakly, so the closure does not keep the list alive: the converter and its copies own
    // it, and a bare function outliving them still converts but names nothing.
    std::weak_ptr<QStringList> unrated = converter.unrated_;
    converter.convert_ = [known, unrated](const QString& target, const QString& source,
                                          double value, const QString& date) {
        if (padTo(target, 5) == padTo(source, 5)) return value;
        const QString key = padTo(target, 5) + padTo(source, 5) + date;
        auto found = known->constFind(key);
        if (found == known->cend()) {
            Known k;
            // Converting 1.0 yields the factor: source rate 5 over target rate 2 gives 2.5, so 10
            // becomes 25. A throw here leaves the hash without the pair.
            k.factor = ConvertCurrency(target, source, 1.0, date, &k.unrated);
            found = known->insert(key, k);
            if (const auto names = unrated.lock())
                for (const QString& text : found->unrated)
                    if (!names->contains(text)) names->append(text);
        }
        return CheckedConversion(value * found->factor, target, source);
    };
    return converter;
}

}  // namespace common
