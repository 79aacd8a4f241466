/*
 * Holds one key of the suite's lock table while the guard lives, retrying on request and unlocking
 * only what it took itself.
 */
#include "budget_tables/logical_lock.h"

#include <QThread>

#include "common/locks.h"

namespace budget_tables {

LogicalLock::LogicalLock(platform::Database& db, QString table, QString key, QString programId)
    : db_(db), table_(std::move(table)), key_(std::move(key)), programId_(std::move(programId)) {}

LogicalLock::~LogicalLock() {
    if (held_) common::UnlockRecord(table_, key_, programId_, &db_);
}

bool LogicalLock::take() {
    // LockRecord answers true when the key is in use, hence the negation.
    if (!held_) held_ = !common::LockRecord(table_, key_, programId_, &db_);
    return held_;
}

bool LogicalLock::takeWithin(int attempts, int pauseMs) {
    for (int i = 0; i < std::max(attempts, 1); ++i) {
        // No pause precedes the first try: 3 attempts pause at most twice.
        if (i > 0 && pauseMs > 0) QThread::msleep(static_cast<unsigned long>(pauseMs));
        if (take()) return true;
    }
    return false;
}

}  // namespace budget_tables
