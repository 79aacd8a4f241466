#pragma once

#include <functional>
#include <vector>

#include "calculation/budget_writes.h"
#include "platform/native_postgres.h"

namespace calculation {

// Sends writes on PostgreSQL through its own client library, within the
// transaction the caller opened on it: the rows copied (COPY ... FROM STDIN) into
// a temporary table (made at the first sending, `tableMade`, emptied after each),
// then one delete of the removals and one insert of the rest that replaces a
// stored row of the same key, as the statements through ODBC do. `order` holds
// every write in the order to send, each key once; `sent` tells the ones to send.
// A failure is thrown as the session reports it (3158 for a row locked
// elsewhere); the caller rolls back. Returns the rows stored; `statements` counts
// the statements sent.
long CopyBudgetWrites(platform::NativeConnection& native,
                      const std::vector<const BudgetWrite*>& order,
                      const std::function<bool(const BudgetWrite&)>& sent, bool& tableMade,
                      long& statements);

}  // namespace calculation
