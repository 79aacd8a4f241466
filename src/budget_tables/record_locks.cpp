#include "budget_tables/record_locks.h"

#include "common/errors.h"
#include "common/locks.h"
#include "platform/database.h"

namespace budget_tables {

RecordLock::RecordLock(platform::Database& db, QString table, QString key, QString programId)
    : db_(db), table_(std::move(table)), key_(std::move(key)), programId_(std::move(programId)) {}

RecordLock::~RecordLock() {
    if (held_) common::UnlockRecord(table_, key_, programId_, &db_);
}

bool RecordLock::take() {
    held_ = !common::LockRecord(table_, key_, programId_, &db_);
    return held_;
}

RangeLocks::RangeLocks(platform::Database& db, QString table, QString programId)
    : db_(db), table_(std::move(table)), programId_(std::move(programId)) {}

RangeLocks::~RangeLocks() {
    if (any_) common::UnlockRecord(table_, QString(), programId_, &db_);
}

bool RangeLocks::take(const QString& key) {
    // A failed attempt may have left a row behind as far as the database let it
    // go; the blank-key release at the end covers it too.
    any_ = true;
    return !common::LockRecord(table_, key, programId_, &db_);
}

std::optional<RefusedWrite> RefusalOf(const std::exception& failure) {
    switch (common::ErrorInfoOf(failure).number) {
        case platform::dberr::RecordLocked:
            return RefusedWrite::RecordLocked;
        case platform::dberr::RelatedRecordsExist:
        case platform::dberr::RelatedRecordsExistDelete:
            return RefusedWrite::RelatedRecords;
        default:
            return std::nullopt;
    }
}

}  // namespace budget_tables
