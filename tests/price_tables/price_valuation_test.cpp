// The price build-up rule on a table of cases: percentages of the unit cost, never
// compounded, fixed amounts converted from their line's currency at the budget date.
#include "price_tables/price_valuation.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>

#include "price_tables/price_generation.h"
#include "price_tables/price_indices.h"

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

// One item of family FH valued in reais with the index lines given.
price_tables::PriceIndexItems oneItem(double unitCost, const std::vector<IndexLine>& lines) {
    price_tables::PriceIndexItems items;
    items.lines.insert(QStringLiteral("FH        "), lines);
    price_tables::BudgetedItem item;
    item.family = QStringLiteral("FH        ");
    item.item = QStringLiteral("PH");
    item.revision = QStringLiteral("01");
    item.date = QStringLiteral("20240110");
    item.quantity = 1.0;
    item.unitCost = {unitCost, 0.0, 0.0};
    items.items.push_back(item);
    return items;
}

// The generation shows the unit cost and the price it stores to the cent, and the
// increments as the valued indices show an item's: their sum rounded only as it is
// shown, never the price shown less the cost shown. "cost|increments|price|price text"
// as the generation's row shows them; the valued indices' closing line shows the same
// increments.
TEST(ShownValuation, TheGenerationShowsTheIncrementsAsTheValuedIndicesDo) {
    struct Case {
        const char* name;
        double unitCost;
        std::vector<IndexLine> lines;
        const char* generation;
    };
    const Case cases[] = {
        // 1,004 + 0,502 is 1,506, stored 1,51; the increments are 0,50, not 1,51 - 1,00.
        {"a cost of fractions of a cent at 50 %", 1.004, {percent(50)}, "1,00|0,50|1,51|1,51"},
        // 20,10 + 5 % is 21,105, stored 21,11.
        {"a price half a cent above", 20.10, {percent(5)}, "20,10|1,01|21,11|21,11"},
        // Three lines of a third of a cent each: 0,01 in all.
        {"thirds of a cent",
         1.0,
         {percent(1.0 / 3), percent(1.0 / 3), percent(1.0 / 3)},
         "1,00|0,01|1,01|1,01"},
        // 10,004 + 1,0004 + 0,333 is 11,3374: increments 1,3334, shown 1,33; the price
        // stored 11,34 less the cost shown 10,00 would be 1,34.
        {"a percentage and a fixed amount",
         10.004,
         {percent(10), fixed(0.333)},
         "10,00|1,33|11,34|11,34"},
        {"what divides evenly",
         100.0,
         {percent(10), percent(5), fixed(8)},
         "100,00|23,00|123,00|123,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const price_tables::PriceIndexItems items = oneItem(c.unitCost, c.lines);
        Rates rates;
        common::ResultTable generation = price_tables::GenerationTable(Costs[0]);
        price_tables::FillGeneration(generation, items, Costs, 0, {}, rates.converter(), {});
        const int last = generation.rowCount() - 1;
        EXPECT_EQ(QStringList({generation.text(last, price_tables::GenUnitCost),
                               generation.text(last, price_tables::GenIncrement),
                               generation.text(last, price_tables::GenPrice),
                               generation.text(last, price_tables::GenPriceText)})
                      .join(u'|')
                      .replace(u'.', u',')
                      .toStdString(),
                  c.generation);

        common::ResultTable indices = price_tables::PriceIndexTable(Costs, {true, false, false});
        price_tables::FillPriceIndices(indices, items, Costs, {true, false, false},
                                       rates.converter(), {});
        // The closing line is followed by a blank one.
        const int closing = indices.rowCount() - 2;
        EXPECT_EQ(indices.text(closing, price_tables::IndexUnitCost1 + 1),
                  generation.text(last, price_tables::GenIncrement));
    }
    EXPECT_EQ(price_tables::ToStoredCents(20.10 + 20.10 * 5.0 / 100.0), 21.11);
}

// The valued indices show each figure rounded only as it is shown: a line's own
// increment and the price after it, the item's sum of increments and price.
TEST(ShownValuation, TheValuedIndicesRoundOnlyAsTheyShow) {
    const price_tables::PriceIndexItems items =
        oneItem(20.10, {percent(5), percent(1.0 / 3), fixed(0.004)});
    Rates rates;

    common::ResultTable indices = price_tables::PriceIndexTable(Costs, {true, false, false});
    price_tables::FillPriceIndices(indices, items, Costs, {true, false, false}, rates.converter(),
                                   {});
    QStringList shown;
    for (int r = indices.fixedRows(); r < indices.rowCount(); ++r) {
        QStringList cells;
        for (int c = price_tables::IndexUnitCost1; c < price_tables::IndexUnitCost1 + 3; ++c)
            cells << indices.text(r, c);
        shown << cells.join(u'|');
    }
    // Increments 1.005, 0.067 and 0.004 (1.076 in all), prices 21.105, 21.172, 21.176.
    EXPECT_EQ(shown, (QStringList{"20,10|1,01|21,11", "|0,07|21,17", "|0,00|21,18",
                                  "20,10|1,08|21,18", "||"}));

    common::ResultTable generation = price_tables::GenerationTable(Costs[0]);
    price_tables::FillGeneration(generation, items, Costs, 0, {}, rates.converter(), {});
    const int last = generation.rowCount() - 1;
    EXPECT_EQ(QStringList({generation.text(last, price_tables::GenUnitCost),
                           generation.text(last, price_tables::GenIncrement),
                           generation.text(last, price_tables::GenPrice),
                           generation.text(last, price_tables::GenPriceText)}),
              QStringList({"20,10", "1,08", "21,18", "21,18"}));
}

}  // namespace
