#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "budget_tables/budget_table.h"
#include "budget_tables/item_budget_store.h"
#include "budget_tables/value_grid.h"
#include "budget_tables/write_results.h"
#include "common/services/statement.h"
#include "platform/database.h"

namespace budget_tables {

// Width of a sub-centre code as GRLASBCT and ORCATAXA store it (filled with blanks).

// The logical lock of a rate write: the sub-centre, under the rates' table name.
inline const QString RateLockTable = QStringLiteral("ORCATAXA");
inline const QString RateProgramId = QStringLiteral("ERPQVORCT");

// Messages of the rate window's checks and writes.
inline const QString SubcentreInUseMessage = QStringLiteral("Subcentro em uso, tente mais tarde");
inline const QString SubcentreBlankMessage =
    QStringLiteral("Subcentro inválido, não pode estar em branco.");
inline const QString SubcentreNotFoundMessage =
    QStringLiteral("Subcentro não cadastrado, verifique e corrija");
inline const QString InactiveSubcentreCaption = QStringLiteral("Subcentro Inativo");
inline const QString RateDateRequiredMessage = QStringLiteral("Data deverá ser informada.");
inline const QString RateInvalidDateMessage =
    QStringLiteral("Data inválida. Corrija e tente novamente.");
inline const QString RateEndBeforeStartMessage =
    QStringLiteral("Data final menor que data de início. Corrija e tente novamente.");
inline const QString RatePeriodConflictMessage =
    QStringLiteral("Existe vigência cadastrada para esta data. Corrija e tente novamente.");

// One validity period of a sub-centre: dates YYYYMMDD, both days included.
struct RatePeriod {
    QString subcentre;
    QString start;
    QString end;

    // The sub-centre filled with blanks (or cut) to its width.
    RatePeriod padded() const;
    bool operator==(const RatePeriod&) const = default;
};

// One ORCATAXA row: the rates of one cost component in a period.
struct RateRow {
    RatePeriod period;
    QString component;
    QString lastUpdate;  // YYYYMMDD
    CurrencyValues values{0.0, 0.0, 0.0};
};

struct Subcentre {
    QString code;  // 15 characters
    QString description;
    bool inactive = false;  // SubcentreStatus "N": accepted, but marked
};

// One line of the rates' browse grid.
struct RateBrowseRow {
    QString subcentre;    // trimmed
    QString start;        // YYYYMMDD
    QString end;          // YYYYMMDD
    QString description;  // trimmed
    QString lastUpdate;   // YYYYMMDD
    bool inactive = false;
};

// The period rule: what a start and an end mean against the sub-centre's stored
// periods.
enum class PeriodVerdict {
    Free,            // no stored period shares a day with it: it may be included
    Stored,          // it is a stored period itself
    EndBeforeStart,  // the end lies before the start
    Conflict,        // it shares at least one day with another stored period
};

// The message of a period the window refuses; empty for Free and Stored.
QString PeriodMessage(PeriodVerdict verdict);

// The record operations of the cost rates per sub-centre, without widgets: the
// sub-centre check, the period rule, the period read, browse and navigation
// statements, and the writes under the sub-centre's lock, one transaction per save.
class RateStore {
  public:
    // company 2 and unit 8 characters, as CompanyCode and DefaultUnit give them.
    RateStore(platform::Database& db, QString company, QString unit);

    const QString& company() const { return company_; }
    const QString& unit() const { return unit_; }

    // ----- Checks

    // The sub-centre of the company (apostrophes read as blanks, filled to 15).
    std::optional<Subcentre> findSubcentre(const QString& code) const;

    // The stored period a start selects: the one that begins on it or holds it
    // strictly inside; none when the start is free.
    std::optional<RatePeriod> periodAt(const QString& subcentre, const QString& start) const;

    // The period rule for a start and an end (after periodAt has had its say): every
    // stored period of the sub-centre that shares a day with it is a conflict,
    // unless it is the period itself.
    PeriodVerdict checkPeriod(const RatePeriod& period) const;

    // ----- Reads

    // The rows of a period in component order. `image`, when given, receives the image
    // of the rows read (RecordImage, as image() reads it), here and in the navigation.
    std::vector<RateRow> load(const RatePeriod& period, QString* image = nullptr) const;
    // The rows of the periods of the sub-centre that begin on the period's start, as
    // stored (RecordImage): the record the start selects, whatever end is typed.
    QString image(const RatePeriod& period) const;

    // "A&nterior" and "&Próximo": the latest period of the sub-centre before or after
    // the code; past either end the search goes on from the other end. Empty when
    // the company and unit have no rates.
    std::vector<RateRow> previous(const QString& subcentre, QString* image = nullptr) const;
    std::vector<RateRow> next(const QString& subcentre, QString* image = nullptr) const;

    // The browse grid: the periods of the sub-centre, or of every sub-centre when
    // `all`; newest start first. A blank sub-centre without `all` lists nothing.
    std::vector<RateBrowseRow> browse(const QString& subcentre, bool all) const;

    // ----- Writes (each under the sub-centre's lock, released on every path, in one
    // transaction; a database failure, a locked row or related rows included, is
    // thrown as platform::Failure after the rollback and the lock's release)

    // Inserts every component with a rate above 0, after testing the period again
    // under the lock: a stored or conflicting period is AlreadyExists.
    WriteResult include(const RatePeriod& period, const std::vector<ComponentEntry>& entries);
    // Applies the save rule to every entry (see PlanRateAlter).
    WriteResult alter(const RatePeriod& period, const std::vector<ComponentEntry>& entries);
    // Deletes every row of the period as it is given (the dates of the fields).
    WriteResult remove(const RatePeriod& period);

    // Rates from 0 to 9,999,999,999.99: the refusal message, or empty.
    static QString limitMessage(const std::vector<ComponentEntry>& entries);

  private:
    std::vector<RateRow> neighbour(const QString& subcentre, bool forward, QString* image) const;
    std::vector<RateRow> read(const QString& where, const QVariantList& params) const;

    platform::Database& db_;
    QString company_;
    QString unit_;
};

// Alterar of a rate period against its stored rows: rates are shown with two
// decimals, so a component whose three rates equal the stored ones as shown is left
// alone (a copied rate of five decimals is not rounded by a save); otherwise a
// stored row without a rate above 0 is deleted, a changed one updated (its
// currencies the user left as shown keep their stored value, see RateValuesToWrite)
// and a row not stored inserted when it has a rate above 0.
std::vector<PlannedWrite> PlanRateAlter(const std::vector<ComponentEntry>& entries,
                                        const std::vector<RateRow>& stored);

// The texts an update writes: a rate equal to the stored one as shown keeps the
// stored value (BudgetValueText), a changed one is written with two decimals.
std::array<QString, 3> RateValuesToWrite(const CurrencyValues& entered,
                                         const CurrencyValues& stored);

// Inserts one ORCATAXA row naming its columns, with the value texts as given.
void InsertRateRow(platform::Database& db, const QString& company, const QString& unit,
                   const RatePeriod& period, const QString& component, const QString& lastUpdate,
                   const std::array<QString, 3>& values);

// The pick lists of the sub-centre field: every sub-centre of the company (F2), or
// those with rates of the company and unit (F3).
common::LookupRequest SubcentreLookup(const QString& company, const QString& unit,
                                      bool onlyWithRates);

}  // namespace budget_tables
