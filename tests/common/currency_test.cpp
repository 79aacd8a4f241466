#include "common/services/currency.h"

#include <gtest/gtest.h>

#include "common/services/failure_context.h"
#include "common/services/session.h"
#include "platform/test_hooks.h"
#include "support/test_database.h"

using common::ConvertCurrency;
using common::ExchangeRate;
using common::padTo;

namespace {

// The context a routine's failure carries to the action that asked; "no failure" when
// it answered.
template <typename Call>
QString failureContext(Call&& call) {
    try {
        call();
    } catch (const platform::Failure& f) {
        return common::ContextOf(f);
    }
    return QStringLiteral("no failure");
}

class Currency : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        for (const char* code : {"R$", "US$", "EUR", "GBP", "ZERO"})
            insert("GRLAMOED", {"AMOED_CODIGO"}, {padTo(code, 5)});
        rate("US$", "20240110", 2.0);
        rate("US$", "20240120", 2.5);
        rate("EUR", "20240110", 3.0);  // two rates on one date: the higher counts
        rate("EUR", "20240110", 3.5);
        rate("GBP", "20240110", 1.23456);
        rate("ZERO", "20240110", 0);
        rate("ARS", "20240110", 2.0);
    }
    void rate(const char* code, const char* date, double value) {
        insert("GRLACOTA", {"ACOTA_MOEDA_COTA", "ACOTA_DATA_COTA", "ACOTA_VALOR_COTA"},
               {padTo(code, 5), date, value});
    }
};

TEST_F(Currency, ExistsLooksForTheCodeFilledToFive) {
    EXPECT_TRUE(common::CurrencyExists("R$"));
    EXPECT_TRUE(common::CurrencyExists(padTo("US$", 5)));
    EXPECT_FALSE(common::CurrencyExists("XYZ"));
    EXPECT_TRUE(dialogs->messages().empty());

    // Unreadable, the currency is not said to be missing: the failure is the caller's,
    // with the routine's context, and no box is shown here.
    db().execute(QStringLiteral("DROP TABLE GRLAMOED"));
    EXPECT_EQ(failureContext([] { common::CurrencyExists("R$"); }),
              QStringLiteral("Erro na verificação da Moeda: R$"));
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(Currency, RateIsTheHighestOnTheLatestDateNotAfterTheDay) {
    struct Case {
        const char* code;
        const char* date;
        double rate;
    };
    const Case cases[] = {
        {"US$  ", "20240115", 2.0},   {"US$  ", "20240120", 2.5},
        {"US$  ", "20241231", 2.5},   {"US$  ", "20240109", 1.0},     // before the first rate
        {"US$  ", " 020240115", 2.0},                                 // read as a whole number
        {"EUR  ", "20240131", 3.5},   {"GBP  ", "20240131", 1.2346},  // 4 decimals
        {"BRL  ", "20240131", 1.0},                                   // no rates: the base itself
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ExchangeRate(c.code, c.date), c.rate) << c.code << " " << c.date;
    EXPECT_TRUE(dialogs->messages().empty());
}

// No rate answers for a day that could not be read, nor for a table that could not:
// the failure is the caller's, with the routine's context.
TEST_F(Currency, ARateThatCannotBeReadIsTheCallersFailure) {
    EXPECT_EQ(failureContext([] { ExchangeRate(padTo("US$", 5), "        "); }),
              QStringLiteral("Erro na obtenção da cotação da moeda: US$  "));
    db().execute(QStringLiteral("DROP TABLE GRLACOTA"));
    EXPECT_EQ(failureContext([] { ExchangeRate(padTo("EUR", 5), "20240115"); }),
              QStringLiteral("Erro na obtenção da cotação da moeda: EUR  "));
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(Currency, ConversionGoesThroughTheRatesOfTheDay) {
    struct Case {
        const char* name;
        const char* target;
        const char* source;
        double value;
        double expected;
    };
    const Case cases[] = {
        {"source with rates, target without", "BRL  ", "US$  ", 100, 200},
        {"the other way", "US$  ", "BRL  ", 100, 50},
        {"between two rates", "EUR  ", "US$  ", 70, 40},
        {"equal rates", "ARS  ", "US$  ", 100, 100},
        {"target rate zero", "ZERO ", "US$  ", 100, 100},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ConvertCurrency(c.target, c.source, c.value, "20240115"), c.expected)
            << c.name;
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(Currency, SameCodeFilledToFiveReadsNoRate) {
    platform::testHooks::traceStatements(db(), true);
    EXPECT_DOUBLE_EQ(ConvertCurrency("US$", "US$  ", 123.45, "20240115"), 123.45);
    EXPECT_TRUE(platform::testHooks::statementTrace(db()).isEmpty());
}

// The value is not handed back unconverted as if the rates had been read.
TEST_F(Currency, AConversionWhoseRateCannotBeReadIsTheCallersFailure) {
    EXPECT_EQ(failureContext([] { ConvertCurrency("BRL  ", "US$  ", 100, "        "); }),
              QStringLiteral("Erro na obtenção da cotação da moeda: BRL  "));
    EXPECT_TRUE(dialogs->messages().empty());
}

}  // namespace
