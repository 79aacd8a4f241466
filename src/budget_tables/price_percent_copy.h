#pragma once

#include <QString>

#include "platform/database.h"

namespace budget_tables {

// The copy's own program id on the family locks.
inline const QString PricePercentCopyProgramId = QStringLiteral("ERPQVORCFC");

inline const QString PriceCopyNoFamiliesMessage =
    QStringLiteral("Não existem Famílias de Vendas a serem tratadas no intervalo informado.");

// The range check of the copy (its ValidateParams): both codes with apostrophes as
// blanks, filled or cut to 10. The message when the initial family is above the
// final one (the final field takes the focus), or empty with the cleaned codes.
QString CheckPriceCopyRange(const QString& familyFrom, const QString& familyTo,
                            QString* cleanFrom = nullptr, QString* cleanTo = nullptr);

// Every row of the source family (all its price tables and lines) to every sales
// family between the two codes (filled or cut to 10).
struct PriceCopyRequest {
    QString sourceFamily;
    QString familyFrom;
    QString familyTo;
};

enum class PriceCopyOutcome {
    Copied,        // the copy ran (the counts say what it did)
    NoFamilies,    // no family in the range: nothing written, no lock taken
    InUse,         // a family of the range is locked: nothing written, no lock left
    NoSource,      // the source family has no rows: nothing written, no lock left
    RecordLocked,  // the database refused a row on a locked record: the rows copied
                   // before it stay, the rest is left
};

struct PriceCopyResult {
    PriceCopyOutcome outcome = PriceCopyOutcome::Copied;
    int copied = 0;      // rows inserted
    int kept = 0;        // rows left because the target had the line already
    int leftByLock = 0;  // rows left because the database refused a locked record
    QString message;     // what the dialog shows at the end
};

// Copies, each source row in a transaction of its own and by position, into every
// family of the range that lacks that price table and line; a row a family has is
// never overwritten. Copied rows keep their source currency and carry the server's
// date and the user. Every family is locked first (one in use stops the copy before
// anything is written) and every lock is given back at the end. Unexpected database
// failures are thrown after the locks are given back.
PriceCopyResult CopyPricePercentages(platform::Database& db, const QString& company,
                                     const QString& unit, const QString& user,
                                     const PriceCopyRequest& request);

// The closing message of a copy that ran.
QString PriceCopySummaryMessage(const PriceCopyResult& result);

}  // namespace budget_tables
