#pragma once

#include <QString>

#include "common/services/statement.h"

// The pick lists of the suite's master data that many windows offer, values bound.
namespace common {

// The sales families that have items, or the material families that have items;
// with `budgeted`, only those whose items have budgets.
LookupRequest FamilyLookup(bool salesFamily, bool budgeted);
// The applications with an application budget in the company and unit.
LookupRequest ApplicationLookup(const QString& company, const QString& unit);
LookupRequest ProcedenceLookup();
// The cost components that occur in budgets.
LookupRequest ComponentLookup();

}  // namespace common
