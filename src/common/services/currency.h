#pragma once

#include <QString>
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

// The value, in the source currency, expressed in the target currency at the
// date; unchanged when the codes are the same (padded to 5) or their rates are equal.
double ConvertCurrency(const QString& targetCode, const QString& sourceCode, double value,
                       const QString& date);

// A value converted (value times the source's rate over the target's), or the
// failure of a conversion out of range, with its context.
double CheckedConversion(double converted, const QString& targetCode, const QString& sourceCode);

}  // namespace common
