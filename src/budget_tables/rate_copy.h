#pragma once

#include <QString>

#include "budget_tables/rate_store.h"
#include "platform/database.h"

namespace budget_tables {

// The copies' own program ids on the sub-centre locks.
inline const QString RateCopyProgramId = QStringLiteral("ERPQVORCTC");
inline const QString CostModuleCopyProgramId = QStringLiteral("ERPQVORCTCC");

inline const QString RateCopyNoSubcentresMessage =
    QStringLiteral("Não existem subcentros a serem tratados no intervalo informado.");
inline const QString RateCopyNoSourceMessage =
    QStringLiteral("Não existe informação taxas de custo de orçamento para registro selecionado.");
inline const QString RateCopyRangeMessage =
    QStringLiteral("O Subcentro inicial deverá ser menor ou igual a final. Verifique e corrija.");
inline const QString RateCopyInvalidDateMessage =
    QStringLiteral("Data inválida, formato incorreto.");
inline const QString RateCopyEndBeforeStartMessage =
    QStringLiteral("Data Final deve ser maior ou igual a data inicial");
inline const QString CostRateKindMissingMessage =
    QStringLiteral("Selecione o tipo de taxa a copiar. Verifique e corrija.");

// The checks of a copy dialog's fields before a copy (its ValidateParams), in their
// order: the sub-centre range (codes with apostrophes as blanks, filled or cut to
// 15; the initial not above the final), the new period's start and end (masked
// texts DD/MM/YYYY, two-digit years expanded; each must be a date, the end not
// before the start). The field of the first refusal takes the focus.
enum class CopyField { None, SubcentreTo, Start, End };

struct RateCopyFields {
    QString subcentreFrom;  // 15 characters
    QString subcentreTo;
    QString start;  // YYYYMMDD
    QString end;
};

struct CopyFieldCheck {
    CopyField field = CopyField::None;
    QString message;
    bool ok() const { return field == CopyField::None; }
};

// The first refusal, or ok with `fields` filled.
CopyFieldCheck CheckRateCopyFields(const QString& subcentreFrom, const QString& subcentreTo,
                                   const QString& startText, const QString& endText,
                                   RateCopyFields* fields);

// The copy of one stored period of one sub-centre to a new period of every
// sub-centre of the company in a range (dates YYYYMMDD).
struct RateCopyRequest {
    RatePeriod source;
    QString subcentreFrom;
    QString subcentreTo;
    QString newStart;
    QString newEnd;
};

enum class RateCopyOutcome {
    Copied,        // the copy ran (the counts say what it did)
    NoSubcentres,  // no sub-centre in the range: nothing written, no lock taken
    InUse,         // a sub-centre of the range is locked: nothing written, no lock left
    NoSource,      // nothing to copy: nothing written, no lock left
    RecordLocked,  // the database refused a row on a locked record: the rows copied
                   // before it stay, the rest is left
};

struct RateCopyResult {
    RateCopyOutcome outcome = RateCopyOutcome::Copied;
    int copied = 0;      // rows inserted
    int replaced = 0;    // rows of the same period and component rewritten (cost module)
    int conflicts = 0;   // rows left because a stored period shares a day with theirs
    int leftByLock = 0;  // rows left because the database refused a locked record
    QString message;     // what the dialog shows at the end
};

// Copies the source period's rows to the new period of every sub-centre of the
// company between the two codes (filled to 15; inactive ones too), each source row
// in a transaction of its own. A target component whose stored periods share a day
// with the new one keeps what it has. Every target is locked first (a target in use
// stops the copy before anything is written) and every lock is given back at the
// end. Unexpected database failures are thrown after the locks are given back.
RateCopyResult CopyRates(platform::Database& db, const QString& company, const QString& unit,
                         const RateCopyRequest& request);

enum class CostRateKind { Projected, Actual };

// The copy of the industrial cost module's rates (CSTATCTR) of the sub-centres in a
// range whose periods lie wholly within a date range (YYYYMMDD).
struct CostRateCopyRequest {
    QString subcentreFrom;
    QString subcentreTo;
    QString start;
    QString end;
    CostRateKind kind = CostRateKind::Projected;
    bool replace = false;  // "Substituir taxa existente"
};

// Copies every cost-module row of the chosen kind with a rate above 0, each in a
// transaction of its own, keeping its period and date of last update. A row whose
// component has a stored period sharing a day with its own is left, unless
// `replace` is set and a row of exactly its period and component is stored: that
// row takes its rates and date. Locks as CopyRates.
RateCopyResult CopyCostModuleRates(platform::Database& db, const QString& company,
                                   const QString& unit, const CostRateCopyRequest& request);

// The closing message of a copy that ran.
QString RateCopySummaryMessage(const RateCopyResult& result);

}  // namespace budget_tables
