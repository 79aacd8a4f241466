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

QString UnitFactorMend(const QString& from, const QString& to) {
    return QStringLiteral(
               ". Cadastre o fator de %1 para %2 na conversão de unidades do sistema, ou "
               "corrija a unidade da linha em 2.1.6 Estrutura para Orçamento, campo Unid. "
               "Medida")
        .arg(RightTrimmed(from), RightTrimmed(to));
}

UnitFactor UnitFactorOf(const std::optional<QVariant>& registered, const QString& from,
                        const QString& to, const std::function<QString()>& line) {
    UnitFactor f;
    // A factor of 1 taken for want of one is named, as what it converts is then no
    // conversion at all: "Nenhum fator na tabela GRLAFCNV de G para KG ..." without a row,
    // "Valor 0 na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de G para KG ..." at 0.
    const auto takenAsOne = [&](const QString& found) {
        const QString of = line ? line() : QString();
        f.takenAsOne = found;
        // Where the user mends it: the factor in the suite's conversions, or the line's
        // unit in the structure.
        f.unregistered = found + (of.isEmpty() ? QString() : QStringLiteral(" do ") + of) +
                         QStringLiteral(": a quantidade é tomada como está") +
                         UnitFactorMend(from, to);
    };
    if (!registered) {
        takenAsOne(QStringLiteral("Nenhum fator na tabela GRLAFCNV de %1 para %2")
                       .arg(RightTrimmed(from), RightTrimmed(to)));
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
    else
        takenAsOne(QStringLiteral("Valor 0 na coluna %1 do %2").arg(UnitFactorColumn, where()));
    return f;
}

}  // namespace common
