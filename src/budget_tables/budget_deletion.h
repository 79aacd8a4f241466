#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "budget_tables/budget_table.h"
#include "budget_tables/item_budget_store.h"
#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/services/statement.h"
#include "platform/database.h"

namespace budget_tables {

inline const QString DeletionMenuCaption =
    QStringLiteral("2.1.9-. Exclusão de registros de Orçamento");
inline const QString DeletionFamilyRangeMessage = QStringLiteral(
    "O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija");
inline const QString DeletionItemRangeMessage =
    QStringLiteral("Código do Item inicial deverá ser menor que o final. Verifique e corrija");
inline const QString DeletionQuestionTitle = QStringLiteral("ATENÇÃO!");
inline const QString DeletionConfirmQuestion =
    QStringLiteral("Os registros selecionados serão excluídos.\n\rDeseja prosseguir?");
inline const QString DeletionCancelledMessage = QStringLiteral("Operação cancelada pelo usuário");

// What the deletion window selects: one budget type, a family range of the kind
// chosen, an item range and an optional budget-date range.
struct DeletionFilter {
    QString type;                // "M", "P", "U", "E" or "C"
    bool salesFamilies = false;  // "de Vendas"; otherwise "de Materiais"
    QString familyFrom;
    QString familyTo;
    QString itemFrom;
    QString itemTo;
    QString dateFrom;  // YYYYMMDD, empty: no lower bound
    QString dateTo;    // YYYYMMDD, empty: no upper bound
};

// The range checks of the window: the fields as it rewrites them (quotes to blanks,
// families filled to 10 and items to 16 characters) and the first failure.
struct DeletionRangeCheck {
    enum class Failure { None, Families, Items };
    DeletionFilter filter;  // with the rewritten ranges
    Failure failure = Failure::None;
    QString message;
    bool ok() const { return failure == Failure::None; }
};
DeletionRangeCheck CheckDeletionRanges(const DeletionFilter& filter);

// One budget the query found, listed once whatever its number of components.
struct DeletionRow {
    QString family;  // sales or material family
    QString item;
    QString revision;
    QString type;
    QString date;  // budget date YYYYMMDD
    QString description;
    QString lastUpdate;  // newest date of last update of its components, YYYYMMDD
    QString familyDescription;
    BudgetKey key() const { return {type, item, revision, date}; }
};

// The budgets of the filter (ranges as CheckDeletionRanges leaves them), ordered by
// family, item, revision, type and date. Budgets of every company.
std::vector<DeletionRow> QueryBudgetsForDeletion(platform::Database& db,
                                                 const DeletionFilter& filter);

// "###,##0" with the regional thousands point: 1234 gives "1.234".
QString CountText(int count);

// What the backup and the deletion did, in the same words: the budgets, then their rows,
// the verb agreeing with the budgets ("6 orçamentos (9 registros) excluídos.", "1
// orçamento (3 registros) movido para o backup.").
QString BudgetsAndRowsText(int budgets, int rows, const QString& doneToOne,
                           const QString& doneToMany);

// The question after a query that found rows.
QString DeletionQueryQuestion(int count);

// The grid of the window: "Família", "Produto", "Rv", "Data", "Descrição" (takes the
// room left and gives it back), "Ult. Atual." and the hidden raw dates; "Sem
// movimento" in the description column when empty. Rows beyond the grid's capacity
// (in cells) are left out and the table says it is incomplete.
common::ResultTable DeletionResultTable(const std::vector<DeletionRow>& rows,
                                        int capacity = common::DefaultResultCapacity);
// The grid when the user chose not to see the rows: the count to delete.
common::ResultTable DeletionCountTable(int count);

// The parameters the printout's heading shows, as the fields hold them.
struct DeletionReportParams {
    QString typeCaption;  // the type combo's text
    bool salesFamilies = false;
    QString familyFrom;
    QString familyTo;
    QString itemFrom;
    QString itemTo;
    QString dateFromDigits;  // the masked field's digits DDMMYYYY, empty when blank
    QString dateToDigits;
};
// The page layout of the printout: its title and filter lines, the captions line and
// the grid's columns 0, 1, 2, 4, 3, 5 at characters 1, 12, 29, 32, 88, 99.
common::GridReport DeletionReport(const DeletionReportParams& params);

// The pick list of F2 on the family fields: the sales or material families of items
// that have budgets.
common::LookupRequest DeletionFamilyLookup(bool salesFamilies);

// How long a deletion waits for an item in use before it skips the item's budget.
struct DeletionLockWait {
    int attempts = 10;
    int pauseMs = 300;
};

struct DeletionIssue {
    enum class Kind {
        ItemInUse,       // the item stayed locked: skipped
        RecordLocked,    // the database refused on a locked row: rolled back
        RelatedRecords,  // related rows exist: rolled back
    };
    Kind kind = Kind::ItemInUse;
    BudgetKey key;
    QString message;  // shown for RecordLocked and RelatedRecords as it happens
};

struct DeletionRun {
    int deleted = 0;      // budgets that had rows and were deleted
    int deletedRows = 0;  // their rows
    std::vector<DeletionIssue> issues;
    int skipped() const;  // budgets left because their item stayed in use
};

// Deletes each listed budget by its own key (its own type), each with the reset of the
// company's and unit's results references in one transaction under the item's lock,
// which is tried again within the wait while the item is in use. A budget whose item
// stays in use is skipped and named; a refused one is rolled back; the run goes on.
// Any unexpected failure is thrown after the budget's rollback and unlock; budgets
// deleted before it stay deleted. `told` hears of each refused budget as it happens.
DeletionRun DeleteListedBudgets(platform::Database& db, const std::vector<DeletionRow>& rows,
                                const QString& company, const QString& unit,
                                const DeletionLockWait& wait = {},
                                const std::function<void(const DeletionIssue&)>& told = {});

// The closing message: the budgets deleted and, when some were skipped, which.
QString DeletionSummaryMessage(const DeletionRun& run);

}  // namespace budget_tables
