#pragma once

// The budget tables' test hooks: what only the tests call, to steer a window where the
// outside world would (how long another workstation holds an item). The program never
// calls them; outside tests/ and bench/ only the files of this folder that define them
// include this header (scripts/check-dependencies holds it so).

#include "budget_tables/budget_deletion.h"

namespace budget_tables {

class frmMovQvTOrcItemE;

namespace testHooks {

// How long the deletion window waits for an item in use before it skips its budgets
// (10 tries 300 ms apart unless a test asks for others).
void setDeletionLockWait(frmMovQvTOrcItemE& window, const DeletionLockWait& wait);

}  // namespace testHooks

}  // namespace budget_tables
