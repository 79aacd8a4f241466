#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "platform/database.h"

namespace budget_tables {

inline const QString BackupInvalidDateMessage = QStringLiteral("Data inválida, formato incorreto");

// The cut-off date as typed in the masked field (DD/MM/YYYY, a two-digit year
// expanded); empty when it is blank or no date.
std::optional<QDate> ReadCutOffDate(const QString& maskedText);

// What a backup did; archived, removed and references cleared were committed together.
struct BackupResult {
    int staleDropped = 0;    // archive rows whose key was live again
    int archived = 0;        // rows copied into the archive
    int removed = 0;         // budget rows deleted
    int removedBudgets = 0;  // the budgets moved whole: none of their rows left in place
    int resultsReset = 0;    // references of the company's and unit's results cleared
    // Budget rows up to the cut-off left in place because the archive does not hold
    // them as they stand (changed or entered again by another workstation meanwhile).
    int leftInPlace = 0;
};

// Moves every budget row dated on or before the cut-off into the archive: drops the
// archive rows whose key is live again, copies the rows up to the cut-off that the
// archive lacks, deletes from the budgets only the rows the archive now holds value
// for value (so a row changed after the copy stays, and is counted in leftInPlace),
// and clears the company's and unit's results references up to the cut-off; all in
// one transaction, so a failure changes nothing. `afterArchive`, when given, runs
// between the copy and the delete. Takes no logical lock. Any database failure, a
// locked row included, is thrown (platform::Failure) after the rollback.
BackupResult RunBudgetBackup(platform::Database& db, const QDate& cutOff, const QString& company,
                             const QString& unit, const std::function<void()>& afterArchive = {});

// What the window says when budgets were left in place: how many and why.
QString LeftInPlaceMessage(int rows);

// What the window says once a backup ran: the budget rows moved into the archive and
// the results' references cleared, each counted ("1.234 registros de orçamento movidos
// para o backup."), then, when some were left in place, LeftInPlaceMessage.
QString BackupDoneMessage(const BackupResult& result);

}  // namespace budget_tables
