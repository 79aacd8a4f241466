#pragma once

#include <QString>

// The connection registry INFOCONEX: which users have the program open, and from
// which workstation. One row per user and application code. The registry is the
// program's bookkeeping, not the user's work: its writes wait only briefly for another
// connection's lock, and a failure is told to nobody and closes nothing (the next
// activation writes the row again; a row left behind is rewritten at the next start).
namespace frame {

// Writes the user's row with the address (padded or cut to 15) and the server's
// time of now with the seconds at 00, in a transaction of its own. False when it
// could not be written.
bool RegisterConnection(const QString& address);

// Deletes the user's row, in a transaction of its own. False when it could not.
bool UnregisterConnection();

}  // namespace frame
