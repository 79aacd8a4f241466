#pragma once

#include <QString>

#include "budget_tables/budget_records.h"
#include "budget_tables/budget_table.h"
#include "budget_tables/item_budget_store.h"
#include "common/services/statement.h"

namespace platform {
class Database;
}

namespace budget_tables {

inline const QString FamilyRangeMessage = QStringLiteral(
    "Família de Materiais inicial deverá ser menor que o final. Verifique e corrija");
inline const QString SheetCopyNoSourceMessage =
    QStringLiteral("Não existem itens para os parâmetros informados.");
inline const QString CopyIncompleteMessage =
    QStringLiteral("A cópia foi interrompida e está incompleta.");

// What to copy: the engineering sheets of the items of a family, item and revision
// range (or of each item's released revision).
struct SheetCopyRequest {
    QString familyFrom;
    QString familyTo;
    QString itemFrom;
    QString itemTo;
    QString revisionFrom;
    QString revisionTo;
    bool latestRevision = true;  // "Ultima revisão"
    bool update = true;          // "Atualiza informação dos registros existentes"

    // Each range field without apostrophes, filled (or cut) to its width.
    SheetCopyRequest padded() const;
};

// The range field a refused range sends the focus to.
enum class RangeField { None, FamilyFrom, ItemTo };

struct RangeCheck {
    QString message;  // empty when the ranges are accepted
    RangeField focus = RangeField::None;
};

// The checks of the ranges, in order: families, items, revisions (also when only the
// released revision is copied). Equal ends pass.
RangeCheck CheckSheetCopyRanges(const SheetCopyRequest& request);

enum class SheetCopyOutcome {
    Copied,        // the run ended (the counts say what it did)
    Refused,       // a range was refused: nothing read
    NoSource,      // no engineering operation in the ranges: nothing written
    RecordLocked,  // an operation was locked by another user: the run stopped there
};

struct SheetCopyResult {
    SheetCopyOutcome outcome = SheetCopyOutcome::Copied;
    int inserted = 0;
    int updated = 0;
    int kept = 0;     // existing operations left alone (update off)
    int skipped = 0;  // source operations whose batch is not above 0 or does not fit, or
                      // whose sub-centre is missing or inactive
    // Source operations left out because a number of theirs is no value (NULL, a text,
    // NaN): the read checks' texts naming each.
    QStringList noValue;
    RangeField focus = RangeField::None;
    QString message;  // what the dialog shows at the end
};

// The closing message of a run: copied, updated, kept and skipped operations, and
// those left out for a number that is no value, named.
QString SheetCopySummary(const SheetCopyResult& result);

// The pick list of the copy dialog's families (F2): the material families with
// engineering sheets (its revisions list every revision code: common::AnyRevisionLookup).
common::LookupRequest SheetFamilyLookup();

// Copies the first-priority engineering operations (ENGAFOSC) into the budget sheets
// of the company and unit: missing operations inserted, existing ones refreshed or
// left alone. Each write is a transaction of its own. Failures other than a locked
// row are rolled back and propagate.
SheetCopyResult CopyEngineeringSheets(platform::Database& db, const QString& company,
                                      const QString& unit, const SheetCopyRequest& request);

}  // namespace budget_tables
