#pragma once

#include <QString>

#include "common/services/statement.h"

// The pick lists of the suite's master data that many windows offer, values bound.
namespace common {

// Every sales family, or every material family; with `where` (a WHERE clause of the
// family's table, see ItemFamilySql::withItems), those it keeps.
LookupRequest FamiliesLookup(bool salesFamily, const QString& where = {});
// The sales families that have items, or the material families that have items;
// with `budgeted`, only those whose items have budgets.
LookupRequest FamilyLookup(bool salesFamily, bool budgeted);
// The applications with an application budget in the company and unit.
LookupRequest ApplicationLookup(const QString& company, const QString& unit);
LookupRequest ProcedenceLookup();
// The cost components that occur in budgets.
LookupRequest ComponentLookup();

// Which revisions the revision pick list offers: all the item's, or those the item is
// found with in one table; the tables kept by company and unit are read for the company
// and unit the list is given.
enum class RevisionsListed {
    All,
    WithBudget,             // a stored budget (ORCAORCA), of any company
    WithApplicationBudget,  // an application budget line (ORCAORPR), the item as product
    WithEngineeringSheet,   // an engineering operation sheet (ENGAFOSC), of any company
    WithBudgetSheet,        // a budget operation sheet (FolhaOperOrc)
    AsStructureProduct,     // a budget structure (EstruturaOrc) of the item as product
    AsStructureComponent,   // a budget structure line with the item as component
};

// F2 (or F3, F4) of a revision field: the item's revisions with their dates
// (DD/MM/YYYY), as `listed` chooses them.
LookupRequest RevisionLookup(const QString& item, RevisionsListed listed = RevisionsListed::All,
                             const QString& company = {}, const QString& unit = {});
// Every revision code registered, whatever its item, with no name.
LookupRequest AnyRevisionLookup(const QString& caption = QStringLiteral("Selecione uma revisão"));

// F3 of the item field of the calculation and the structure inquiries: the items with
// a structure at their released revision in the chosen source.
LookupRequest CalculableItemLookup(const QString& company, const QString& unit,
                                   bool budgetStructure);

}  // namespace common
