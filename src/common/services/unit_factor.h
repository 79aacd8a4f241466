#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// The one rule of a unit conversion factor (GRLAFCNV.AFCNV_FATOR), for every reader of
// one: the look-up of a pair (common::UnitConversionFactor: the factor of the operation
// times, the structure editor's conversion) and the engine's structure lines.
namespace common {

// The column a factor is read from, as the read checks name it.
inline const QString UnitFactorColumn = QStringLiteral("GRLAFCNV.AFCNV_FATOR");

// "fator de conversão de G para KG": the row of a pair, its units without their right
// blanks.
QString UnitFactorWhere(const QString& from, const QString& to);

// A factor that converts a quantity in one unit into another, or why there is none.
struct UnitFactor {
    double value = 1.0;
    // The read checks' text naming the column and the pair ("Valor nulo na coluna
    // GRLAFCNV.AFCNV_FATOR do fator de conversão de G para KG"); empty for a factor.
    QString unusable;
    // Two units without a row for their pair, or with a factor of 0 stored for it: the
    // factor is 1, and this names them for the reader to tell ("Nenhum fator na tabela
    // GRLAFCNV de G para KG do item MOTOR-01, componente FIO-CU-05: a quantidade é tomada
    // como está", "Valor 0 na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de G para
    // KG do item ..."), then UnitFactorMend; empty otherwise.
    QString unregistered;
    // What `unregistered` says was found, without the line or what follows from it ("Nenhum
    // fator na tabela GRLAFCNV de G para KG", "Valor 0 na coluna GRLAFCNV.AFCNV_FATOR do
    // fator de conversão de G para KG"): for a reader that names it its own way.
    QString takenAsOne;
    bool usable() const { return unusable.isEmpty(); }
};

// What ends the naming of a factor taken as 1: where the user mends it (the factor in the
// suite's conversions, or the line's unit in the budget structure).
QString UnitFactorMend(const QString& from, const QString& to);

// The factor of the pair from the value registered for it (`registered`, AFCNV_FATOR
// as read; nullopt without a row). Without a row, and at 0, it is 1. A NULL, a value
// that is no number (NaN, infinite, a text that does not read as a number) or a negative
// one is no factor: nothing may be computed from it, and `unusable` names it. A text
// is read as ToNumber reads it (in the regional form where it leaves it a text).
// Without a row, and at 0, `unregistered` names the pair and what `line` gives (the
// line converted), if given.
UnitFactor UnitFactorOf(const std::optional<QVariant>& registered, const QString& from,
                        const QString& to, const std::function<QString()>& line = {});

// "Valor nulo ou em branco na coluna <column> do <where>": a unit a quantity is typed or
// kept in that is none. Nothing is converted by guess: a quantity of no unit is no figure.
QString NoUnitText(const QString& column, const QString& where);

}  // namespace common
