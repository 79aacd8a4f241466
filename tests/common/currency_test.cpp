#include "common/services/currency.h"

#include <gtest/gtest.h>

#include "common/services/session.h"
#include "platform/test_hooks.h"
#include "support/test_database.h"

using common::ConvertCurrency;
using common::ExchangeRate;
using common::padTo;
using platform::MsgAnswer;

namespace {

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

    db().execute(QStringLiteral("DROP TABLE GRLAMOED"));
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("\r  Erro na verificação da Moeda: R$ \r"));
    EXPECT_FALSE(common::CurrencyExists("R$"));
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

TEST_F(Currency, BlankDateShowsTheBoxAndUsesOne) {
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("\r  Erro na obtenção da cotação da moeda: US$   \r"));
    EXPECT_DOUBLE_EQ(ExchangeRate(padTo("US$", 5), "        "), 1.0);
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

TEST_F(Currency, ConversionWithABlankDateShowsBothRatesFailingAndKeepsTheValue) {
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("cotação da moeda: BRL"));
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("cotação da moeda: US$"));
    EXPECT_DOUBLE_EQ(ConvertCurrency("BRL  ", "US$  ", 100, "        "), 100);
}

}  // namespace
