#pragma once

// The budget tables' test hooks: what only the tests call, to steer a window where the
// outside world would (how long another workstation holds an item). They are defined in
// test_hooks.cpp, which only the tests and the benchmarks link (custo_test_hooks): a
// call from the program does not link.

#include "budget_tables/budget_deletion.h"

namespace budget_tables {

class frmMovQvTOrcItemE;

namespace testHooks {

// How long the deletion window waits for an item in use before it skips its budgets
// (10 tries 300 ms apart unless a test asks for others).
void setDeletionLockWait(frmMovQvTOrcItemE& window, const DeletionLockWait& wait);

}  // namespace testHooks

}  // namespace budget_tables
