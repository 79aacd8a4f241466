#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "common/kit/result_table.h"
#include "common/services/record_writes.h"
#include "platform/database.h"
#include "price_tables/price_valuation.h"

namespace platform {
class Database;
}

// The creation of a price table in the sales price list (VNDATITM) from the prices of
// a generation, without widgets. The run holds the record lock of the price table from
// start to end, so that two workstations never create into one table at once (this
// creation is the only writer of the price list) and the register never deletes the
// table meanwhile (its Excluir takes the same lock). Under the lock it finds the
// table still registered, then checks and inserts every item in one transaction: the
// table's new prices are stored whole or not at all, whatever ends the run (a row
// locked in the database, a failure, the program killed or its connection cut), and
// no two periods of one item sharing a day are ever stored.
namespace price_tables {

// The logical lock of a price table's prices (key: company, unit and table), taken
// by the creation and by the register's Excluir, each under its program id.
inline const QString PriceListLockTable = QStringLiteral("VNDATITM");
inline const QString PriceListProgramId = QStringLiteral("ERPQVTABPMC");
inline const QString PriceTableRegisterProgramId = QStringLiteral("ERPQVTABPRECO");
common::RecordLock PriceListLock(platform::Database& db, const QString& company,
                                 const QString& unit, const QString& table,
                                 const QString& programId);

// The largest price the sales price list holds (ten integer digits, two decimals).
constexpr double PriceLimit = 9999999999.99;

inline const QString IncludedSuffix = QStringLiteral(" registros incluídos.");
inline const QString IncludedOneSuffix = QStringLiteral(" registro incluído.");
inline const QString OverlapReason =
    QStringLiteral("já possui preço em vigência que coincide com o período informado");
inline const QString InUseReason = QStringLiteral("em uso por outro usuário, tente mais tarde");
inline const QString TableInUseMessage = QStringLiteral("Tabela de preços ") + InUseReason;
inline const QString TableGoneMessage =
    QStringLiteral("Tabela de preços não cadastrada. Verifique e corrija");
inline const QString TooLargeReason =
    QStringLiteral("preço maior que o valor aceito pela tabela de preços");

// One item's price as the generation shows it: in the currency it was worked out in,
// with the budget date its conversion is made at.
struct PriceToStore {
    QString item;
    double price = 0.0;
    QString date;  // YYYYMMDD
};

struct SkippedItem {
    QString item;
    QString reason;
};

// The prices of a generation's result: the item rows (the item column filled) whose
// hidden price is a number above 0. The item rows left out of them, but for those
// priced at 0, go to `skipped` with why: a price that could not be worked out (the
// generation's reason) or a negative one.
std::vector<PriceToStore> PricesOf(const common::ResultTable& generation,
                                   std::vector<SkippedItem>* skipped = nullptr);

inline const QString NegativePriceReason = QStringLiteral("preço calculado negativo (%1)");
inline const QString InvalidPriceReason = QStringLiteral("preço calculado não é um número");

struct CreationResult {
    int included = 0;
    int negativesAsZero = 0;  // converted prices below 0, stored as 0
    std::vector<SkippedItem> skipped;
    bool stoppedLocked = false;  // a row locked in the database ended the run: nothing stored
    bool tableInUse = false;     // another user held the table's lock: nothing was written
    bool tableGone = false;      // the table is no longer registered: nothing was written
    QStringList unrated;         // the conversions' rates of 1 (common::UnratedConversionText)
};

// What the new prices are: the price table, the table's currency, the currency the
// prices were worked out in and the validity period (YYYYMMDD, both days included).
struct NewPrices {
    QString table;
    QString currency;
    QString sourceCurrency;
    QString start;
    QString end;
};

// Whether two periods share a day (both ends included, dates YYYYMMDD).
bool PeriodsOverlap(const QString& start1, const QString& end1, const QString& start2,
                    const QString& end2);

class PriceListWriter {
  public:
    PriceListWriter(platform::Database& db, QString company, QString unit);

    // Under the table's lock (`lockAttempts` tries with `lockPauseMs` between them;
    // still held by another user, nothing is written) and while the table is
    // registered, stores each price converted into the table's currency at its budget
    // date, unless the item already has a price in the table for a period sharing a
    // day with the new one or the price is more than the column holds. The items are
    // checked and stored in batches of `batchSize`, all in one transaction; a row locked
    // in the database rolls every one of them back and ends the run.
    CreationResult create(const NewPrices& what, const std::vector<PriceToStore>& prices,
                          const CurrencyConverter& convert, int lockAttempts = 20,
                          int lockPauseMs = 50, int batchSize = DefaultBatchSize);

    static constexpr int DefaultBatchSize = 2500;

  private:
    platform::Database& db_;
    QString company_;
    QString unit_;
};

// The closing message of a creation: the count included, the prices stored as zero and
// the items skipped with their reasons (the first ones, and how many more).
QString CreationMessage(const CreationResult& result);

}  // namespace price_tables
