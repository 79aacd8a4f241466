/*
 * Finds a company's cost currencies and converts amounts between currencies at the rates valid on
 * a date. A conversion reads the rate of each currency, multiplies by the source's and divides by
 * the target's. A currency without a rate up to the date is taken as the base instead of failing,
 * and the caller can collect texts that say so. A rate that is null, no number, negative or zero
 * stops the conversion with a failure, so no amount is worked out from it. Reads of currencies and
 * rates use the session's database; those of cost parameters use the one passed in.
 */
#include "common/services/currency.h"

#include <QRegularExpression>
#include <cmath>

#include "common/services/failure_context.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/statement_parts.h"
#include "common/services/text.h"
#include "platform/database.h"
#include "platform/database_errors.h"
#include "platform/database_rows.h"

namespace common {

namespace {

// The row of the cost parameters as a message names it.
QString costSettingsWhere(const QString& company, const QString& unit) {
    return QStringLiteral("parâmetro de custos da empresa %1, unidade %2")
        .arg(company.trimmed(), unit.trimmed());
}

}  // namespace

// Adds to the general message the table and the key that were searched, so the user can tell which
// record to create.
QString NoCurrenciesText(const QString& company, const QString& unit) {
    return NoCurrenciesMessage +
           QStringLiteral("\nNenhum registro na tabela GRLAPCST para a empresa %1, unidade %2.")
               .arg(company.trimmed(), unit.trimmed());
}

// No row at all gives nullopt, for the caller to judge; a row with a null currency throws, as the
// record exists but is incomplete. A blank code is passed on as it is.
std::optional<std::array<QString, 3>> CompanyCostCurrencies(platform::Database& db,
                                                            const QString& company,
                                                            const QString& unit) {
    const platform::RowSet rows =
        db.read(QStringLiteral("SELECT MOEDA_CUSTO1, MOEDA_CUSTO2, MOEDA_CUSTO3 FROM GRLAPCST "
                               "WHERE EMPRESA = ? AND UNIDADE = ?"),
                {padTo(company, 2), padTo(unit, 8)});
    if (rows.isEmpty()) return std::nullopt;
    std::array<QString, 3> currencies;
    for (int n = 0; n < 3; ++n) {
        const QVariant code = rows.value(0, n);
        // The message numbers the columns from 1: a null at n = 1 is reported as MOEDA_CUSTO2.
        if (code.isNull())
            throw NoFigureRead(NullNumberText(QStringLiteral("GRLAPCST.MOEDA_CUSTO%1").arg(n + 1),
                                              costSettingsWhere(company, unit)));
        currencies[n] = code.toString();
    }
    return currencies;
}

// For callers that cannot go on without the currencies: here a missing row is a failure too.
std::array<QString, 3> RequiredCostCurrencies(platform::Database& db, const QString& company,
                                              const QString& unit) {
    if (auto currencies = CompanyCostCurrencies(db, company, unit)) return *currencies;
    throw NoFigureRead(NoCurrenciesText(company, unit));
}

namespace {

// The date as a whole number written back without blanks or leading zeros; a
// text that is no whole number fails like the read would.
QString dateAsNumber(const QString& date) {
    // Blanks are allowed around the number but not inside it: " 00123 " becomes "123", while "12
    // 3" and an empty text fail.
    static const QRegularExpression whole(QStringLiteral("^ *[+-]?[0-9]+ *$"));
    bool ok = whole.match(date).hasMatch();
    // Digits too many for 64 bits also clear ok, and so end in the same failure as a text that is
    // no number.
    const qlonglong n = ok ? date.trimmed().toLongLong(&ok) : 0;
    if (!ok) throw platform::ConversionError(QStringLiteral("Tipos incompatíveis"));
    return QString::number(n);
}

}  // namespace

// A failed read does not count as "not found": it leaves as a failure, with the context text
// naming the code.
bool CurrencyExists(const QString& code) {
    return InContext(QStringLiteral("Erro na verificação da Moeda: ") + code, [&] {
        const platform::RowSet rows = session().db().read(
            QStringLiteral("SELECT AMOED_CODIGO FROM GRLAMOED WHERE AMOED_CODIGO = ?"),
            {padTo(code, 5)});
        return !rows.isEmpty();
    });
}

namespace {

// The rate read (MAX(ACOTA_VALOR_COTA) of the currency's rate date) as a number of 4
// decimals above 0, or the failure naming it with the currency and the rate's date.
double usableRate(const QVariant& rate, const QString& code, const QString& rateDate) {
    const QString column = QStringLiteral("GRLACOTA.ACOTA_VALOR_COTA");
    const QString where = QStringLiteral("registro de cotação de %1 em %2")
                              .arg(code.trimmed(), ShownDate(rateDate.trimmed()));
    if (rate.isNull()) throw NoFigureRead(NullNumberText(column, where));
    // A text is a number only in full ("abc" is none, never 0), read with "." or in the
    // regional form.
    double n = platform::NumberOfValue(rate);
    // The regional form is tried only when the first reading found no number, so a text that
    // already reads with "." keeps that meaning.
    if (rate.metaType().id() == QMetaType::QString && platform::IsTextNotANumber(n)) {
        bool ok = false;
        const double regional = readRegionalNumber(rate.toString(), &ok);
        if (ok) n = regional;
    }
    if (const auto invalid = InvalidNumber(n, column, where)) throw NoFigureRead(*invalid);
    // Rounded before the sign and zero tests, so that a rate too small for 4 decimals is refused:
    // 0.00004 becomes 0 and would otherwise be divided by.
    n = RoundedNumber(n, 4);
    if (n < 0.0) throw NoFigureRead(NegativeNumberText(n, column, where));
    if (n == 0.0) throw NoFigureRead(ZeroNumberText(column, where));
    return n;
}

}  // namespace

// The inner SELECT finds the latest rate date not after the day asked, and the outer one the
// highest rate of that date. With rates on days 10 and 20, day 15 uses that of day 10.
ExchangeRateRead ReadExchangeRate(const QString& code, const QString& date) {
    return InContext(QStringLiteral("Erro na obtenção da cotação da moeda: ") + code, [&] {
        const QString day = dateAsNumber(date);
        const platform::RowSet rows = session().db().read(
            QStringLiteral("SELECT ACOTA_MOEDA_COTA,"
                           "MAX(ACOTA_VALOR_COTA) AS COTACAO, "
                           "MAX(ACOTA_DATA_COTA) AS DATA_COTA "
                           "FROM GRLACOTA "
                           "WHERE ACOTA_MOEDA_COTA = ? "
                           "AND ACOTA_DATA_COTA IN (SELECT MAX(ACOTA_DATA_COTA) FROM "
                           " GRLACOTA WHERE ACOTA_MOEDA_COTA = ? "
                           "AND ACOTA_DATA_COTA <= ?) "
                           " GROUP BY ACOTA_MOEDA_COTA "
                           " ORDER BY ACOTA_MOEDA_COTA "),
            {code, code, day});
        ExchangeRateRead read;
        if (rows.isEmpty()) {
            // Taken as the base: whether the currency has rates after the date tells a
            // currency that cannot be the base from one that may be.
            read.atDate = false;
            const platform::RowSet later = session().db().read(
                QStringLiteral("SELECT MIN(ACOTA_DATA_COTA) AS DATA_COTA FROM GRLACOTA "
                               "WHERE ACOTA_MOEDA_COTA = ?"),
                {code});
            // MIN without GROUP BY gives a row even when nothing matches, with a null date, so a
            // row here does not mean that the currency has rates. The rate keeps its default on
            // this path.
            if (!later.isEmpty()) read.firstDate = later.text(0, QStringLiteral("DATA_COTA"));
            return read;
        }
        const int last = rows.rowCount() - 1;
        read.rate = usableRate(rows.value(last, QStringLiteral("COTACAO")), code,
                               rows.text(last, QStringLiteral("DATA_COTA")));
        return read;
    });
}

// Drops the mark that no rate was found; callers that must tell a real rate from the default use
// ReadExchangeRate.
double ExchangeRate(const QString& code, const QString& date) {
    return ReadExchangeRate(code, date).rate;
}

QString UnratedConversionText(const QString& targetCode, const ExchangeRateRead& target,
                              const QString& sourceCode, const ExchangeRateRead& source,
                              const QString& date) {
    // A blank code is no currency: what left it blank is named by the read checks.
    if (targetCode.trimmed().isEmpty() || sourceCode.trimmed().isEmpty()) return {};
    const QString shown = ShownDate(date.trimmed());
    const auto rateLater = [&](const QString& code, const ExchangeRateRead& r) {
        return QStringLiteral(
                   "Nenhuma cotação de %1 na tabela GRLACOTA até %2 (a primeira é de %3): "
                   "%1 é convertido à taxa 1")
            .arg(code.trimmed(), shown, ShownDate(r.firstDate.trimmed()));
    };
    // A currency whose first rate is later gets a line of its own. One that has no rate at all is
    // taken for the base without a text, as long as the other currency has a rate at the date. An
    // empty result means there is nothing to report.
    QStringList texts;
    if (!source.atDate && !source.firstDate.trimmed().isEmpty())
        texts << rateLater(sourceCode, source);
    if (!target.atDate && !target.firstDate.trimmed().isEmpty())
        texts << rateLater(targetCode, target);
    // Neither has ever had a rate: both are taken as the base, which only one can be.
    if (!source.atDate && !target.atDate && texts.isEmpty())
        texts << QStringLiteral(
                     "Nenhuma cotação de %1 nem de %2 na tabela GRLACOTA até %3: %1 1 é "
                     "convertido em %2 1")
                     .arg(sourceCode.trimmed(), targetCode.trimmed(), shown);
    return texts.join(u'\n');
}

double CheckedConversion(double converted, const QString& targetCode, const QString& sourceCode) {
    // Catches infinity as well as a result that is no number, and reports both as an overflow.
    if (std::isfinite(converted)) return converted;
    throw FailureInContext(
        platform::ErrorInfo{6, QStringLiteral("Estouro"), QStringLiteral("custo-orcado"), {}},
        QStringLiteral("Erro na conversão de Moeda: ") + sourceCode + QStringLiteral(" para ") +
            targetCode);
}

double ConvertCurrency(const QString& targetCode, const QString& sourceCode, double value,
                       const QString& date, QStringList* unrated) {
    // Compared at the full width of 5, so "A" and "A    " are the same currency; nothing is read
    // then, and missing rates do not matter.
    if (padTo(targetCode, 5) == padTo(sourceCode, 5)) return value;
    const ExchangeRateRead target = ReadExchangeRate(targetCode, date);
    const ExchangeRateRead source = ReadExchangeRate(sourceCode, date);
    if (unrated) {
        const QString text = UnratedConversionText(targetCode, target, sourceCode, source, date);
        // The list may gather texts over many conversions; each distinct text is kept once.
        if (!text.isEmpty() && !unrated->contains(text)) unrated->append(text);
    }
    // Equal rates give the value back untouched, as multiplying and then dividing could alter its
    // last digits.
    if (source.rate == target.rate) return value;
    // With 100 at a source rate of 5 and a target rate of 2, the result is 100 * 5 / 2 = 250.
    return CheckedConversion(value * source.rate / target.rate, targetCode, sourceCode);
}

}  // namespace common
