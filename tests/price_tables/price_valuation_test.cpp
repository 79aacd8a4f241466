// The price build-up rule on a table of cases: percentages of the unit cost, never
// compounded, fixed amounts converted from their line's currency at the budget date.
#include "price_tables/price_valuation.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>

using price_tables::CurrencyValues;
using price_tables::IndexLine;
using price_tables::PriceIndexValuation;

namespace {

const price_tables::Currencies Costs = {QStringLiteral("R$   "), QStringLiteral("US$  "),
                                        QStringLiteral("EUR  ")};

IndexLine percent(double p) { return {QStringLiteral("01"), {}, QStringLiteral("R$   "), p, 0.0}; }
IndexLine fixed(double v, const QString& currency = QStringLiteral("R$   ")) {
    return {QStringLiteral("02"), {}, currency, 0.0, v};
}

// One unit of US$ is worth 5 R$ and one EUR 6 R$; every conversion is noted with its date.
struct Rates {
    QStringList asked;
    double rate(const QString& code) const {
        if (code.trimmed() == QLatin1String("US$")) return 5.0;
        if (code.trimmed() == QLatin1String("EUR")) return 6.0;
        return 1.0;
    }
    price_tables::CurrencyConverter converter() {
        return [this](const QString& target, const QString& source, double value,
                      const QString& date) {
            asked << source.trimmed() + u'>' + target.trimmed() + u'@' + date;
            return value * rate(source) / rate(target);
        };
    }
};

struct Case {
    const char* name;
    CurrencyValues unitCost;
    std::vector<IndexLine> lines;
    std::vector<double> runningInFirst;  // the running price after each line, currency 1
    CurrencyValues increments;
    CurrencyValues price;
};

TEST(PriceIndexValuation, TableOfCases) {
    const std::vector<Case> cases = {
        {"percentages and a fixed amount, not compounded",
         {100.0, 20.0, 10.0},
         {percent(10), percent(5), fixed(8)},
         {110.0, 115.0, 123.0},
         {23.0, 3.0 + 8.0 / 5.0, 1.5 + 8.0 / 6.0},
         {123.0, 23.0 + 8.0 / 5.0, 11.5 + 8.0 / 6.0}},
        {"three times ten per cent is thirty per cent",
         {100.0, 0.0, 0.0},
         {percent(10), percent(10), percent(10)},
         {110.0, 120.0, 130.0},
         {30.0, 0.0, 0.0},
         {130.0, 0.0, 0.0}},
        {"a percentage makes the fixed amount of its line count for nothing",
         {50.0, 10.0, 5.0},
         {IndexLine{QStringLiteral("01"), {}, QStringLiteral("R$   "), 20.0, 99.0}},
         {60.0},
         {10.0, 2.0, 1.0},
         {60.0, 12.0, 6.0}},
        {"an empty line adds nothing",
         {40.0, 8.0, 4.0},
         {IndexLine{}},
         {40.0},
         {0.0, 0.0, 0.0},
         {40.0, 8.0, 4.0}},
        {"a fixed amount in dollars in every cost currency",
         {0.0, 0.0, 0.0},
         {fixed(8, QStringLiteral("US$  "))},
         {40.0},
         {40.0, 8.0, 40.0 / 6.0},
         {40.0, 8.0, 40.0 / 6.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rates rates;
        const price_tables::PriceValuation v = PriceIndexValuation(
            c.unitCost, c.lines, Costs, QStringLiteral("20240603"), rates.converter());
        ASSERT_EQ(v.lines.size(), c.runningInFirst.size());
        for (size_t i = 0; i < c.runningInFirst.size(); ++i)
            EXPECT_NEAR(v.lines[i].runningPrice[0], c.runningInFirst[i], 1e-9) << i;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(v.unitCost[k], c.unitCost[k], 1e-9) << k;
            EXPECT_NEAR(v.increments[k], c.increments[k], 1e-9) << k;
            EXPECT_NEAR(v.price[k], c.price[k], 1e-9) << k;
        }
        // Every conversion is made at the budget date.
        for (const QString& asked : rates.asked) EXPECT_TRUE(asked.endsWith(u"@20240603"));
    }
}

TEST(PriceIndexValuation, OneCurrencyValuesOnlyThatCurrency) {
    Rates rates;
    const price_tables::PriceValuation v = PriceIndexValuation(
        {100.0, 20.0, 10.0}, {percent(10), fixed(8, QStringLiteral("EUR  "))}, Costs,
        QStringLiteral("20240105"), rates.converter(), {false, true, false});
    EXPECT_EQ(rates.asked, QStringList{QStringLiteral("EUR>US$@20240105")});
    EXPECT_NEAR(v.price[1], 20.0 + 2.0 + 8.0 * 6.0 / 5.0, 1e-9);
    EXPECT_EQ(v.price[0], 0.0);
    EXPECT_EQ(v.price[2], 0.0);
}

}  // namespace
