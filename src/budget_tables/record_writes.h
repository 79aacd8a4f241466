#pragma once

#include <QString>
#include <exception>
#include <optional>

namespace platform {
class Database;
}

namespace budget_tables {

// The logical lock of one write on one key: taken by `take`, given back when the
// guard ends, whatever way the write ends (an exception included).
class RecordLock {
  public:
    RecordLock(platform::Database& db, QString table, QString key, QString programId);
    ~RecordLock();
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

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

// The locks of a copy on every key of its range, under the copy's own program id;
// when the guard ends every lock of the user under that id is given back.
class RangeLocks {
  public:
    RangeLocks(platform::Database& db, QString table, QString programId);
    ~RangeLocks();
    RangeLocks(const RangeLocks&) = delete;
    RangeLocks& operator=(const RangeLocks&) = delete;

    // False when the key is in use.
    bool take(const QString& key);

  private:
    platform::Database& db_;
    QString table_;
    QString programId_;
    bool any_ = false;
};

// What a failed write statement means to the user, when the database's refusal is
// one of the expected ones: a row locked by another user, or related rows that keep
// a row from being deleted.
enum class RefusedWrite { RecordLocked, RelatedRecords };
std::optional<RefusedWrite> RefusalOf(const std::exception& failure);

// The outcome of a save of the rates or percentages windows. Unexpected database
// failures are not outcomes: they are thrown (platform::Failure) after the
// transaction is rolled back and the lock given back.
enum class SaveOutcome {
    Written,         // the statements ran and were committed (possibly none)
    InUse,           // the logical lock is held by someone: nothing written
    Conflict,        // the key is stored already, or the period conflicts: nothing written
    Refused,         // a value the table cannot hold: nothing written
    RecordLocked,    // the database refused a statement on a locked row: rolled back
    RelatedRecords,  // a delete refused because related rows exist: rolled back
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Written;
    int inserted = 0;
    int updated = 0;
    int deleted = 0;
    QString message;  // what the window shows, where the outcome has a text
    bool ok() const { return outcome == SaveOutcome::Written; }
};

// A save that wrote nothing, with its message.
SaveResult SaveRefused(SaveOutcome outcome, const QString& message = {});

// Called from a catch block of a save: the expected refusals of the database as
// outcomes with their messages (a delete's lock message ends with a full stop);
// anything else is thrown on.
SaveResult SaveFailure(const std::exception& failure, bool deleting);

}  // namespace budget_tables
