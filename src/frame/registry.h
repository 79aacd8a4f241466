#pragma once

#include <QString>

// The connection registry INFOCONEX: which users have the program open, and from
// which workstation. One row per user and application code.
namespace frame {

// Writes the user's row with the address (padded or cut to 15) and the server's
// time of now with the seconds at 00, in a transaction of its own. A failure shows
// the standard error box and closes the main window; the answer is then false.
bool RegisterConnection(const QString& address);

// Deletes the user's row, in a transaction of its own. A failure shows the standard
// error box and closes the main window; the answer is then false. After a failed
// RegisterConnection, told already, its failure closes the main window silently.
bool UnregisterConnection();

}  // namespace frame
