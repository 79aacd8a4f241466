#include "common/services/unit_factor.h"

#include "common/services/read_checks.h"
#include "common/services/text.h"
#include "platform/database_rows.h"

namespace common {

QString UnitFactorWhere(const QString& from, const QString& to) {
    return QStringLiteral("fator de conversão de ") + RightTrimmed(from) +
           QStringLiteral(" para ") + RightTrimmed(to);
}

QString NoUnitText(const QString& column, const QString& where) {
    return QStringLiteral("Valor nulo ou em branco na coluna %1 do %2").arg(column, where);
}

UnitFactor UnitFactorOf(const std::optional<QVariant>& registered, const QString& from,
                        const QString& to, const std::function<QString()>& line) {
    UnitFactor f;
    if (!registered) {
        const QString of = line ? line() : QString();
        f.unregistered = QStringLiteral(
                             "Nenhum fator na tabela GRLAFCNV de %1 para %2%3: a "
                             "quantidade é tomada como está")
                             .arg(RightTrimmed(from), RightTrimmed(to),
                                  of.isEmpty() ? QString() : QStringLiteral(" do ") + of);
        return f;
    }
    const auto where = [&] { return UnitFactorWhere(from, to); };
    if (registered->isNull()) {
        f.unusable = NullNumberText(UnitFactorColumn, where());
        return f;
    }
    // A text is a number only in full ("NaN" or "abc" is none); one ToNumber leaves as
    // it is is read in the regional form.
    double n = platform::NumberOfValue(*registered);
    if (ToNumber(*registered).metaType().id() == QMetaType::QString) {
        bool ok = false;
        const double regional = readRegionalNumber(registered->toString(), &ok);
        if (ok) n = regional;
    }
    if (const std::optional<QString> invalid = InvalidNumber(n, UnitFactorColumn, where))
        f.unusable = *invalid;
    else if (n < 0.0)
        f.unusable = NegativeNumberText(n, UnitFactorColumn, where());
    else if (n != 0.0)
        f.value = n;
    return f;
}

}  // namespace common
