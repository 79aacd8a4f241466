#pragma once

#include <QString>

namespace platform {
class Database;
}

namespace budget_tables {

// The logical lock of one write on a key of the suite's lock table: taken by `take`,
// given back when the guard ends, whatever way the write ends (a value returned or a
// failure thrown).
class LogicalLock {
  public:
    LogicalLock(platform::Database& db, QString table, QString key, QString programId);
    ~LogicalLock();
    LogicalLock(const LogicalLock&) = delete;
    LogicalLock& operator=(const LogicalLock&) = delete;

    // False when the key is in use (by anyone, the same user included).
    bool take();
    // Tries `attempts` times (at least once), pausing `pauseMs` between tries, while
    // the key is in use; false when it stayed in use.
    bool takeWithin(int attempts, int pauseMs);
    bool held() const { return held_; }

  private:
    platform::Database& db_;
    QString table_;
    QString key_;
    QString programId_;
    bool held_ = false;
};

}  // namespace budget_tables
