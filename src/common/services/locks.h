#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class Database;
}

namespace common {

// Logical record locks in GRLALOCK, shared with the suite's other applications.
// A lock row names the table, the key, the holder's registration and the program
// id of the window that holds it; any row on a table and key blocks, whoever
// holds it. Values are stored padded with blanks to the column widths.
// Each routine works on the session's database unless it is given another one.
//
// A lock outlives nothing but its holder's session. The row says nothing of that
// session (the suite reads the table as it is), so while this program holds a row
// its connection also holds a mark on the table and key (platform/connection_marks.h:
// a PostgreSQL advisory lock of the session, or a lock the kernel keeps on a byte of a
// file beside an SQLite database), taken before the row goes in and given back after
// it has gone. Whoever the server or the kernel lets take that mark knows that no
// session of this program holds the key: a row of this program's ids found on it
// was left by a session that ended without giving it back (a crash, a kill, a cut
// connection). LockRecord then takes it over and the user is told whose it was
// (LeftLockMessage, through the reporter's notice); the start-up clears the user's
// rows left that way, never those of a session of his still running. Rows of the
// suite's other applications always block. Where no mark can be held (a database
// folder that cannot be written) every row blocks, as rows always did.

// Takes the lock for the user. True when the key is in use, false when the lock is
// now the user's. "In use" is only what tells of another holder: his mark, his row, a
// refused insert on the lock key, or a row that turns out not to be the only one on
// its key, on a suite database whose lock table has no key to refuse it (two
// workstations trying at once cannot both get it). Any failure (the database locked
// by another connection beyond the wait, a lost connection, a full disk, a table
// missing) is thrown: the action that asked ends with it, as with any of its writes.
bool LockRecord(const QString& table, const QString& key, const QString& programId,
                platform::Database* db = nullptr);

// What the user is told when a lock left by a session that has ended is taken over:
// the registrations that held it.
QString LeftLockMessage(const QStringList& holders);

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
// back every lock of the user on the table under that program id. The marks go
// whatever becomes of the delete; a failed delete is then thrown (the row left is
// one of a session that no longer holds it: the next LockRecord takes it over, the
// user's next start clears it).
void UnlockRecord(const QString& table, const QString& key, const QString& programId,
                  platform::Database* db = nullptr);

// Removes every lock the user left under this program's ids (they begin with
// "ERPQV") whose session has ended, so an earlier run that ended abnormally does not
// block its owner; a lock of his held by a session still running stays.
// Throws its failure.
void ClearUserLocks(platform::Database* db = nullptr);

}  // namespace common
