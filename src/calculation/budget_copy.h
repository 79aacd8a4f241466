#pragma once

#include <vector>

#include "calculation/budget_writes.h"
#include "platform/native_postgres.h"

namespace calculation {

// What the sendings of one transaction on PostgreSQL's own connection carry over.
struct CopyState {
    bool tableMade = false;  // the rows' temporary table (made at the first need)
    bool direct = true;      // new keys are still copied straight into the budget table
};

// The rows of one sending, each key once, each list in key order.
struct CopyRows {
    std::vector<BudgetWrite> removals;
    // Rows that may replace a row the table holds.
    std::vector<BudgetWrite> stores;
    // Rows of keys the run has not met in the table: while `direct` holds they are
    // copied (COPY ... FROM STDIN) straight into the budget table, under a
    // savepoint; when the table holds one of their keys after all (stored by
    // somebody else meanwhile, or before the run at a key it never read) the copy
    // is undone and they go with `stores`, and from then on every row does.
    std::vector<BudgetWrite> fresh;
};

// Sends one sending on PostgreSQL through its own client library, within the
// transaction the caller opened on it: the rows not copied straight into the
// table are copied into a temporary table (emptied after each sending), then one
// delete of the removals and one insert of the rest that replaces a stored row of
// the same key, as the statements through ODBC do. A failure is thrown as the
// session reports it (3158 for a row locked elsewhere); the caller rolls back.
// Returns the rows stored; `statements` counts the statements sent.
long CopyBudgetWrites(platform::NativeConnection& native, const CopyRows& rows, CopyState& state,
                      long& statements);

}  // namespace calculation
