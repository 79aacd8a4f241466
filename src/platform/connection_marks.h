#pragma once

#include <QString>
#include <QtGlobal>
#include <map>
#include <memory>
#include <vector>

namespace platform {

class Database;

// Marks that one connection holds on numbers for as long as it is open, or until it
// gives them back. What holds them goes away with the connection however it ends
// (closed, cut, its program killed): on PostgreSQL a session-level advisory lock,
// which the server lets go with the session; on an SQLite file a lock on one byte of
// a file beside the database (KeptFile::Marks, "<file>-marks"), which the kernel lets
// go with the descriptor. A connection asking for a mark another one holds is refused, so a mark
// tells whether the session that took it is still there. The file beside the
// database is made with the first mark and removed by the last connection to close
// while nobody holds any.
class ConnectionMarks {
  public:
    ConnectionMarks(Database& db, QString sqlitePath);
    ~ConnectionMarks();
    ConnectionMarks(const ConnectionMarks&) = delete;
    ConnectionMarks& operator=(const ConnectionMarks&) = delete;

    // False where marks cannot be held: an SQLite file whose folder cannot be written,
    // a server other than PostgreSQL. Nobody can then tell a session is gone.
    bool available();
    bool holds(quint64 mark) const { return held_.count(mark) > 0; }
    // Takes the mark for this connection under a label of the caller's (what it was
    // taken for); false when another connection holds it. Throws DbException when the
    // server fails. A mark this connection holds already is taken again (true).
    bool take(quint64 mark, const QString& label);
    // Gives the mark back; nothing when this connection does not hold it.
    void release(quint64 mark);
    // The marks this connection holds under the label.
    std::vector<quint64> heldUnder(const QString& label) const;

  private:
    class File;
    Database& db_;
    std::unique_ptr<File> file_;  // SQLite only
    std::map<quint64, QString> held_;
};

}  // namespace platform
