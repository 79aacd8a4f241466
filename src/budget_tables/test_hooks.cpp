// The budget tables' test hooks (test_hooks.h): linked into the tests alone, never into
// the program.
#include "budget_tables/test_hooks.h"

#include "budget_tables/budget_deletion_window.h"

namespace budget_tables {

namespace testHooks {

// The one way in to the deletion window's wait.
struct DeletionWindowAccess {
    static void setLockWait(frmMovQvTOrcItemE& window, const DeletionLockWait& wait) {
        window.lockWait_ = wait;
    }
};

void setDeletionLockWait(frmMovQvTOrcItemE& window, const DeletionLockWait& wait) {
    DeletionWindowAccess::setLockWait(window, wait);
}

}  // namespace testHooks

}  // namespace budget_tables
