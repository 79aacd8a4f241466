#pragma once

#include <QString>

#include "budget_tables/application_budget_store.h"
#include "platform/database.h"

namespace budget_tables {

// The copy's own program id on the application's lock.
inline const QString ApplicationCopyProgramId = QStringLiteral("ERPQVORCAPC");

inline const QString ApplicationCopyNoSourceMessage =
    QStringLiteral("Não existe informação de orçamento para registro selecionado.");

// What to copy: the source line (application, item, revision of the company and
// unit) and the target ranges of items and revisions, for the same application.
struct ApplicationCopyRequest {
    ApplicationBudgetKey source;
    QString itemFrom;
    QString itemTo;
    QString revisionFrom;
    QString revisionTo;
};

// The range check of the dialog: the fields as it rewrites them (quotes to blanks,
// filled or cut to 16 and 2 characters) and the first failure.
struct ApplicationCopyRange {
    enum class Failure { None, Items, Revisions };
    QString itemFrom;
    QString itemTo;
    QString revisionFrom;
    QString revisionTo;
    Failure failure = Failure::None;
    QString message;  // empty when the ranges pass
    bool ok() const { return failure == Failure::None; }
};
ApplicationCopyRange CheckApplicationCopyRange(const QString& itemFrom, const QString& itemTo,
                                               const QString& revisionFrom,
                                               const QString& revisionTo);

enum class ApplicationCopyOutcome {
    Copied,        // the copy ran; `copied` lines went in (possibly none)
    RangeRefused,  // a range check failed: nothing written
    InUse,         // the application is in use: nothing written
    NoSource,      // the source line is gone: nothing written
};

struct ApplicationCopyResult {
    ApplicationCopyOutcome outcome = ApplicationCopyOutcome::Copied;
    int copied = 0;
    ApplicationCopyRange range;  // the ranges as the check rewrote them
    QString message;             // what the dialog shows (nothing when Copied)
};

// Copies the source line's quantity to every registered revision (ENGAIREV) of the
// item range within the revision range that has no line of the application in the
// company and unit; lines that exist are kept. One insert in one transaction under
// the application's lock (the copy's program id), released on every path. A database
// failure, a locked row included, is thrown (platform::Failure) after the rollback and
// the lock's release.
ApplicationCopyResult CopyApplicationBudgets(platform::Database& db, const QString& company,
                                             const QString& unit,
                                             const ApplicationCopyRequest& request);

}  // namespace budget_tables
