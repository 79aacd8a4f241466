#pragma once

#include <QString>
#include <functional>

#include "calculation/calculation_inputs.h"
#include "calculation/cost_settings.h"
#include "common/services/read_checks.h"

namespace calculation {

// The numbers read from the tables are checked where they are costed, through the
// shared services' checks every reader shares (common/services/read_checks.h): a
// number that is not one (PostgreSQL's NUMERIC holds NaN) or is infinite has no cost,
// so the product stops there, naming the item and the column, and nothing of it is
// stored or shown. Each check throws ProductStopped (IssueKind::InvalidNumber).

// "Número inválido (NaN) na coluna <column> do <where>", the shared services' text.
using common::InvalidNumberText;

// The quantity of a structure line, in the source it was read from, and the unit
// factor it is converted by (StructureLine::unusableFactor).
void CheckStructureLine(const StructureLine& line, const Sources& sources);
// The batch, execution and set-up of an operation-sheet line of the item.
void CheckSheetLine(const SheetLine& line, const QString& item, const Sources& sources);
// A rate of a sub-centre, read while the item was costed.
void CheckRate(const RateRow& rate, const QString& item, const QString& subcentre);
// A component of the item's latest stored budget: its quantity and unit values.
void CheckStandardCost(const StandardCostRow& row, const QString& item);

// The numbers that are costed as they stand (NULL as 0) but that the user should
// know of: a negative or NULL structure quantity, a negative execution time, a NULL
// batch, execution or set-up time (the line adds nothing), a NULL sub-centre (the line has no
// rate), a NULL rate. Each calls `doubtful` with
// "Valor negativo (-2) na coluna <column> do <where>" or "Valor nulo na coluna <column> do
// <where>".
using DoubtfulNumber = std::function<void(const QString& text)>;
void DoubtfulStructureLine(const StructureLine& line, const Sources& sources,
                           const DoubtfulNumber& doubtful);
void DoubtfulSheetLine(const SheetLine& line, const QString& item, const Sources& sources,
                       const DoubtfulNumber& doubtful);
void DoubtfulRate(const RateRow& rate, const QString& item, const QString& subcentre,
                  const DoubtfulNumber& doubtful);
// What ends the naming of a sub-centre without a rate: the window and fields where the
// user registers one.
inline const QString NoRateMend = QStringLiteral(
    ". Cadastre a taxa em 2.1.3 Taxas de Custo Orçado por Subcentro, campos Subcentro, Data "
    "Inicial e Data Final");
// A sub-centre of the item's sheet without any rate at the date (YYYYMMDD): its
// operations cost nothing, and `told` names it ("Nenhuma taxa na tabela ORCATAXA do item
// MOTOR-01, subcentro BOBINAGEM, na data 30/06/2026: as operações nesse subcentro custam
// zero", then NoRateMend). A line of no sub-centre is named by DoubtfulSheetLine instead.
void NoRateAt(const QString& item, const QString& subcentre, const QString& date,
              const DoubtfulNumber& told);
// A structure line whose two units have no factor row, or a factor of 0: its quantity is
// taken as it stands (a factor of 1), and `told` names it (StructureLine::unregisteredFactor).
void UnregisteredFactorOf(const StructureLine& line, const DoubtfulNumber& told);
// What ends the naming of a component without a standard cost: the window and fields
// where the user registers one.
QString NoStandardCostMend(const QString& component);
// A purchased component of `parent`'s structure without a standard cost at the date
// (YYYYMMDD): its material costs nothing, and `told` names it ("Nenhum custo padrão na
// tabela ORCAORCA do item VENT-120, componente CHAPA-AC-1MM, na data 18/12/2026: o
// material custa zero", then NoStandardCostMend).
void NoStandardCostAt(const QString& parent, const QString& component, const QString& date,
                      const DoubtfulNumber& told);
// A component of `parent`'s structure valued from stock without a stock record at the
// date (YYYYMMDD): its material costs nothing, and `told` names it ("Nenhum registro de
// estoque do item VENT-120, componente CHAPA-AC-1MM, na data 18/12/2026: o material custa
// zero").
void NoStockRecordAt(const QString& parent, const QString& component, const QString& date,
                     const DoubtfulNumber& told);
// The factor of the operation times of the settings taken as 1 (stored as 0, or without a
// row for two units that differ): what names it where operations are costed
// (CostSettings::timeFactorTakenAsOne); nothing otherwise.
void TimeFactorTakenAsOne(const CostSettings& settings, const DoubtfulNumber& told);

// Where a stock reader took its record from: the stock movements, or the
// receiving notes of one day.
enum class StockSource { Movements, ReceivingNotes };
void CheckStockRecord(const StockRecord& record, const QString& item, StockSource source);
// The columns a receiving day sums, qualified as the read checks name them.
QStringList ReceivingDayValueColumns();
QStringList ReceivingDayQuantityColumn();
// Where the read checks' texts place a stock record: "item 1001, data 20240601".
QString StockRecordWhere(const QString& item, const QString& date);
// The stock readers' test that a record's values count: they do not add up to zero, or
// one of them is no number (which the record's check then names rather than pass over);
// with `nulls`, a NULL among them is no number either (a receiving note's value, which
// the suite always writes: a NULL there is a value lost, never a value of 0).
QString StockValuesCountSql(const QStringList& columns, bool sqlite, bool nulls = false);
// The select list's test of a receipt's own quantity and of a day's sums: NoNumberSql
// and NoNumberInSumSql of the columns, each read by StockNoFigure.
QString StockNoFigure(const QVariant& read, const QStringList& columns, const QString& item,
                      const QString& date);

}  // namespace calculation
