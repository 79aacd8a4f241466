#pragma once

#include <functional>
#include <vector>

#include "calculation/budget_writes.h"
#include "platform/native_postgres.h"

namespace calculation {

// Stores a batch's writes on PostgreSQL through its own client library, in one
// transaction of that connection: the rows copied (COPY ... FROM STDIN) into a
// temporary table, then one delete of the removals and one insert of the rest
// that replaces a stored row of the same key, as the statements through ODBC do.
// `order` holds every write in the order to send; `sent` tells the ones to send.
// All or nothing: a failure rolls back and is thrown as the session reports it
// (3158 for a row locked elsewhere). Returns the rows stored; `statements`
// counts the statements sent.
long CopyBudgetWrites(platform::NativeConnection& native,
                      const std::vector<const BudgetWrite*>& order,
                      const std::function<bool(const BudgetWrite&)>& sent, long& statements);

}  // namespace calculation
