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
// key is "in use": two workstations trying at once cannot both get it.
bool LockRecord(const QString& table, const QString& key, const QString& programId,
                platform::Database* db = nullptr);

// Gives back the user's lock on the key under the program id; a blank key gives
// back every lock of the user on the table under that program id. True when the
// delete was committed.
bool UnlockRecord(const QString& table, const QString& key, const QString& programId,
                  platform::Database* db = nullptr);

// Removes every lock the user left under this program's ids (they begin with
// "ERPQV"), so an earlier run that ended abnormally does not block its owner.
void ClearUserLocks(platform::Database* db = nullptr);

}  // namespace common
