#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace platform {
class Database;
}

namespace common {

// Without the company's cost parameters: what an inquiry over cost currencies says.
inline const QString NoCurrenciesMessage =
    QStringLiteral("Informações insuficientes para consulta. Verifique parâmetros de Custos");

// NoCurrenciesMessage followed by the table and the company and unit it looked for.
QString NoCurrenciesText(const QString& company, const QString& unit);

// The company's three cost currencies (MOEDA_CUSTO1 to MOEDA_CUSTO3 of its cost
// parameters) as stored; none when the company has no cost parameters. A currency that
// is null has no code to show, read or convert a value in: it fails the read, naming its
// column and row, as a failed read does, which is the caller's failure.
std::optional<std::array<QString, 3>> CompanyCostCurrencies(platform::Database& db,
                                                            const QString& company,
                                                            const QString& unit);
// The same for an action that works with them: without the cost parameters it fails
// too, its text NoCurrenciesText.
std::array<QString, 3> RequiredCostCurrencies(platform::Database& db, const QString& company,
                                              const QString& unit);

// Currencies and exchange rates of the suite (GRLAMOED, GRLACOTA). A rate is the
// value of one unit of a currency in the common base of the rate table; a
// currency without rates counts as the base (rate 1). A read that fails answers
// nothing: it is the failure of the action that asked, with the routine's context
// (common::FailureInContext). So is a rate that is no rate (null, zero, negative, no
// number: one unit of a currency is worth something), its box naming the column, the
// currency and the date of the rate; and so is a conversion out of range. No value is
// ever handed back unconverted as if it had been converted.

// Whether the currency (padded to 5) exists.
bool CurrencyExists(const QString& code);

// The rate valid at the date (YYYYMMDD): the highest rate recorded on the
// currency's latest rate date not after it, rounded to 4 decimals; 1 without a rate
// on or before the date.
double ExchangeRate(const QString& code, const QString& date);

// The same, and whether it was read: without a rate on or before the date the rate is
// 1 (the currency taken as the base) and `firstDate` the currency's first rate date
// (YYYYMMDD), empty when it has none at all.
struct ExchangeRateRead {
    double rate = 1.0;
    bool atDate = true;
    QString firstDate;
};
ExchangeRateRead ReadExchangeRate(const QString& code, const QString& date);

// What a user reads of a conversion of the source currency into the target at the date
// that took a rate of 1 for a currency that cannot be the base: one with rates only
// after the date ("Nenhuma cotação de US$ na tabela GRLACOTA até 03/06/2024 (a primeira
// é de 02/01/2025): US$ é convertido à taxa 1"), or both without any rate, where only
// one can be the base ("Nenhuma cotação de US$ nem de R$ ..."). Empty when the rates
// read are those of the table, or one side is the base: a currency that never had a
// rate beside one that has, or a blank code (no currency).
QString UnratedConversionText(const QString& targetCode, const ExchangeRateRead& target,
                              const QString& sourceCode, const ExchangeRateRead& source,
                              const QString& date);

// The value, in the source currency, expressed in the target currency at the
// date; unchanged when the codes are the same (padded to 5) or their rates are equal.
// A rate of 1 taken as UnratedConversionText says is named in `unrated`, once.
double ConvertCurrency(const QString& targetCode, const QString& sourceCode, double value,
                       const QString& date, QStringList* unrated = nullptr);

// A value converted (value times the source's rate over the target's), or the
// failure of a conversion out of range, with its context.
double CheckedConversion(double converted, const QString& targetCode, const QString& sourceCode);

}  // namespace common
