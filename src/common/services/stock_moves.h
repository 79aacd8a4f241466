#pragma once

#include <QString>

namespace common {

// How much one stock move (ADMATRNS) changes the stock, in quantity or in value.
// The suite stores an issue (ATRNS_SINAL '-') as a positive quantity and values,
// and some databases store it negative: an issue takes off what it holds whatever
// sign it was stored with. Any other move counts as stored, so a correction can
// take value off. The view ViewQVEstqVal (db/schema.sql) mirrors this rule in its
// own SQL.
//
// A unit cost of one move, its values over its own quantity, needs neither: the
// stored signs cancel, and a credit in one element of an issue stays a credit.
double SignedMoveAmount(const QString& sign, double stored);

// The same rule as an SQL expression on one column of ADMATRNS, the same text on
// every database kind: SignedMoveSql("ATRNS_QTD_ESTOQUE"), or qualified by the
// table or its alias, SignedMoveSql("ATRNS_VALOR_MAP_01", "ADMATRNS").
QString SignedMoveSql(const QString& column, const QString& table = {});

}  // namespace common
