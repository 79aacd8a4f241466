#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <exception>

namespace platform {
class Database;
class RowSet;
}  // namespace platform

namespace common {

// A parameter table of one row for the whole database (the default folders): the row
// written as the table's only one, whatever it held, in one transaction that keeps
// another workstation's write out until it ends, so that two writers never leave two
// rows.
void ReplaceOnlyRow(platform::Database& db, const QString& table, const QStringList& columns,
                    const QVariantList& values);
// The table emptied, in one transaction.
void DeleteOnlyRow(platform::Database& db, const QString& table);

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
    // Every key of the first column of the rows, in order; false at the first in use
    // (the locks already taken are given back with the guard).
    bool takeAll(const platform::RowSet& keys);

  private:
    platform::Database& db_;
    QString table_;
    QString programId_;
    bool any_ = false;
};

// Whether a failed statement was refused by the database on a row locked by
// another user: the one database refusal a copy loop counts and goes on after.
bool IsRecordLocked(const std::exception& failure);
// Whether an insert was refused because its key went in meanwhile (without the
// lock, or before the key was read again): an AlreadyExists to the user.
bool IsDuplicateKey(const std::exception& failure);

// The expected outcomes of a write of a record window's store. A database failure (a row
// locked in the database, related rows that keep a row from being deleted, anything
// unexpected) is no outcome: it is thrown as platform::Failure after the
// transaction has been rolled back and the lock given back.
enum class WriteOutcome {
    Written,        // the statements ran and were committed (possibly none)
    InUse,          // another user or window holds the logical lock: nothing written
    AlreadyExists,  // the key is stored already (or a stored period overlaps): nothing written
    NothingLoaded,  // Excluir without a loaded record, or Alterar of a record gone
    Refused,        // a value the table cannot hold, or a line that closes a cycle
};

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Written;
    int inserted = 0;
    int updated = 0;
    int deleted = 0;
    bool resultsReset = false;  // the budget's results references were cleared
    QString message;            // what the window shows, where the outcome has a text
    bool ok() const { return outcome == WriteOutcome::Written; }
};

// A result of a write or copy that did nothing: its outcome and the message shown.
template <class Result>
Result NothingDone(decltype(Result::outcome) outcome, const QString& message = {}) {
    Result r;
    r.outcome = outcome;
    r.message = message;
    return r;
}

// A write that wrote nothing, with its message.
inline WriteResult NotWritten(WriteOutcome outcome, const QString& message = {}) {
    return NothingDone<WriteResult>(outcome, message);
}

}  // namespace common
