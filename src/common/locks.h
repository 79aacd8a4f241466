#pragma once

#include <QString>

namespace platform {
class Database;
}

namespace common {

// Logical record locks in GRLALOCK, shared with the suite's other applications.
// A lock row names the table, the key, the holder's registration and the program
// id of the window that holds it; any row on a table and key blocks, whoever
// holds it. Values are stored padded with blanks to the column widths.
// Each routine works on the session's database unless it is given another one.

// Takes the lock for the user. True when the key is in use (or the attempt
// failed), false when the lock is now the user's. A refused insert on the lock
// key is "in use"; so is a row that turns out not to be the only one on its key,
// on a suite database whose lock table has no key to refuse it: two workstations
// trying at once cannot both get it.
bool LockRecord(const QString& table, const QString& key, const QString& programId,
                platform::Database* db = nullptr);

// One attempt at a lock, in the two steps LockRecord runs back to back (kept apart
// here so that another workstation's attempt can come in between). The row goes in
// under a program id of this attempt's own, so that no other row, not even an equal
// one of the same user and window, is ever taken for it; it keeps the lock only
// when it is alone on its table and key.
class LockAttempt {
  public:
    LockAttempt(const QString& table, const QString& key, const QString& programId,
                platform::Database* db = nullptr);
    // A row still under the attempt's own id (a failure between the steps) is
    // removed, as far as the database lets it.
    ~LockAttempt();
    LockAttempt(const LockAttempt&) = delete;
    LockAttempt& operator=(const LockAttempt&) = delete;

    // Inserts the row in a transaction of its own. Throws the database's failure
    // (DuplicateKey where the lock table's key refuses a second row).
    void insert();
    // True when the row is the only one on its table and key: it then carries the
    // program id and the lock is the user's. Otherwise the row is removed and the
    // answer is false. Throws the database's failure.
    bool keepIfAlone();

  private:
    void withdraw();

    platform::Database& db_;
    QString table_;
    QString key_;
    QString programId_;
    QString pendingId_;
    bool pending_ = false;
};

// Gives back the user's lock on the key under the program id; a blank key gives
// back every lock of the user on the table under that program id. True when the
// delete was committed.
bool UnlockRecord(const QString& table, const QString& key, const QString& programId,
                  platform::Database* db = nullptr);

// Removes every lock the user left under this program's ids (they begin with
// "ERPQV"), so an earlier run that ended abnormally does not block its owner.
void ClearUserLocks(platform::Database* db = nullptr);

}  // namespace common
