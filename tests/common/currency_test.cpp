#include "common/services/currency.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "common/services/currency_converter.h"
#include "common/services/failure_context.h"
#include "common/services/session.h"
#include "platform/test_hooks.h"
#include "support/spoiled_rates.h"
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

// What the box of a routine's failure says, its context last; "no failure" when it
// answered.
template <typename Call>
QString failureText(Call&& call) {
    try {
        call();
    } catch (const platform::Failure& f) {
        return f.error().description + u'|' + common::ContextOf(f);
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
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ConvertCurrency(c.target, c.source, c.value, "20240115"), c.expected)
            << c.name;
    EXPECT_TRUE(dialogs->messages().empty());
}

// A rate of 1 taken for a currency that cannot be the base is named by the conversion,
// and by the session's converter once however many values it converts: a currency
// whose rates all come after the date, or two currencies neither of which ever had a
// rate. A currency that never had one beside one that has is the base: nothing named.
TEST_F(Currency, ARateOfOneTakenForACurrencyThatCannotBeTheBaseIsNamed) {
    struct Case {
        const char* name;
        const char* target;
        const char* source;
        const char* date;
        double expected;
        QString named;
    };
    const Case cases[] = {
        {"the base beside a rate", "BRL  ", "US$  ", "20240115", 200, {}},
        {"two rates", "EUR  ", "US$  ", "20240115", 400.0 / 7, {}},
        {"the source's rates all later", "BRL  ", "US$  ", "20240105", 100,
         QStringLiteral("Nenhuma cotação de US$ na tabela GRLACOTA até 05/01/2024 (a primeira é de "
                        "10/01/2024): US$ é convertido à taxa 1")},
        {"the target's rates all later", "US$  ", "BRL  ", "20240105", 100,
         QStringLiteral("Nenhuma cotação de US$ na tabela GRLACOTA até 05/01/2024 (a primeira é de "
                        "10/01/2024): US$ é convertido à taxa 1")},
        {"neither ever rated", "BRL  ", "CLP  ", "20240115", 100,
         QStringLiteral(
             "Nenhuma cotação de CLP nem de BRL na tabela GRLACOTA até 15/01/2024: CLP 1 "
             "é convertido em BRL 1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList named;
        EXPECT_DOUBLE_EQ(ConvertCurrency(c.target, c.source, 100, c.date, &named), c.expected);
        EXPECT_EQ(named, c.named.isEmpty() ? QStringList{} : QStringList{c.named});
        const common::CurrencyConverter convert = common::SessionCurrencyConverter();
        // A copy handed on names into the same list.
        const std::function<double(const QString&, const QString&, double, const QString&)> copy =
            convert;
        EXPECT_DOUBLE_EQ(copy(c.target, c.source, 100, c.date), c.expected);
        EXPECT_DOUBLE_EQ(convert(c.target, c.source, 50, c.date), c.expected / 2);
        EXPECT_EQ(convert.unrated(), named);
    }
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

namespace {

// A rate of the day that is no rate: one unit of a currency is worth something. It is no
// rate 1, nor a value left unconverted: the conversion fails, naming the column, the
// currency and the date of the rate, whichever side of it the currency stands on.
TEST_F(Currency, ARateOfTheDayThatIsNoRateFailsTheConversion) {
    const QString where = QStringLiteral(" do registro de cotação de US$ em 20/01/2024|");
    for (const testsupport::SpoiledRate& c : testsupport::SpoiledRates) {
        if (!c.keptBy(db())) continue;
        SCOPED_TRACE(c.name);
        // The rate of the 20th, in force from then on; the 10th's stays good.
        c.spoil(db(),
                QStringLiteral("ACOTA_MOEDA_COTA = 'US$  ' AND ACOTA_DATA_COTA = '20240120'"));
        const QString said = QString::fromUtf8(c.said) + where;
        const QString rate = QStringLiteral("Erro na obtenção da cotação da moeda: US$  ");
        EXPECT_EQ(failureText([] { ExchangeRate(padTo("US$", 5), "20240125"); }), said + rate);
        EXPECT_EQ(failureText([] { ConvertCurrency("US$  ", "BRL  ", 100, "20240125"); }),
                  said + rate);
        EXPECT_EQ(failureText([] { ConvertCurrency("BRL  ", "US$  ", 100, "20240125"); }),
                  said + rate);
        const common::CurrencyConverter convert = common::SessionCurrencyConverter();
        EXPECT_EQ(failureText([&] { convert("EUR  ", "US$  ", 70, "20240125"); }), said + rate);
        // Before that date the rate in force is a rate: the day's conversion is made.
        EXPECT_DOUBLE_EQ(ConvertCurrency("BRL  ", "US$  ", 100, "20240115"), 200);
        EXPECT_DOUBLE_EQ(convert("EUR  ", "US$  ", 70, "20240115"), 40);
        db().execute(
            QStringLiteral("UPDATE GRLACOTA SET ACOTA_VALOR_COTA = 2.5 WHERE "
                           "ACOTA_MOEDA_COTA = 'US$  ' AND ACOTA_DATA_COTA = '20240120'"));
        // Mended, the same conversion is made by the same converter.
        EXPECT_DOUBLE_EQ(convert("EUR  ", "US$  ", 70, "20240125"), 50);
    }
    // A currency whose only rate is 0 fails as the target and as the source alike.
    EXPECT_EQ(failureText([] { ConvertCurrency("ZERO ", "US$  ", 100, "20240115"); }),
              QStringLiteral("Valor zero na coluna GRLACOTA.ACOTA_VALOR_COTA do registro de "
                             "cotação de ZERO em 10/01/2024|Erro na obtenção da cotação da "
                             "moeda: ZERO "));
    EXPECT_NE(failureText([] { ConvertCurrency("US$  ", "ZERO ", 100, "20240115"); }),
              QStringLiteral("no failure"));
    EXPECT_TRUE(dialogs->messages().empty());
}

// A conversion whose result is out of range is no value handed back as it was.
TEST_F(Currency, AConversionOutOfRangeFails) {
    const double huge = std::numeric_limits<double>::max();
    const QString said = QStringLiteral("Estouro|Erro na conversão de Moeda: US$   para BRL  ");
    EXPECT_EQ(failureText([&] { ConvertCurrency("BRL  ", "US$  ", huge, "20240115"); }), said);
    const common::CurrencyConverter convert = common::SessionCurrencyConverter();
    EXPECT_EQ(failureText([&] { convert("BRL  ", "US$  ", huge, "20240115"); }), said);
    EXPECT_TRUE(dialogs->messages().empty());
}

}  // namespace
