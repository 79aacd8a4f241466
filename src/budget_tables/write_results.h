#pragma once

#include "common/services/record_writes.h"

namespace budget_tables {

// The stores of the budget tables write through the services' results and lock guards.
using common::IsDuplicateKey;
using common::IsRecordLocked;
using common::NothingDone;
using common::NotWritten;
using common::RangeLocks;
using common::RecordLock;
using common::WriteOutcome;
using common::WriteResult;

}  // namespace budget_tables
