#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/error_numbers.h"

namespace platform {

// Every file the program writes goes through here. The bytes go to a temporary file
// beside `path`; each write and the flush are checked, the data is synced to the disk,
// and only then is the temporary file renamed over `path`. On any failure the old
// file stays exactly as it was and Failure FileWriteFailed is thrown, its description
// naming the file and the reason ("Não foi possível gravar o arquivo X: disco cheio").
// An open database (isOpenDatabaseFile) is refused the same way, untouched.
// `permissions`, when given, are those of the new file; otherwise an existing file's
// are kept.
void writeFileAtomically(const QString& path, const QByteArray& bytes,
                         QFileDevice::Permissions permissions = {});

// Why `path` is no file the program writes, whatever it holds, or nothing: no name, the
// name of a folder (one there, or one ending with "/"), the open database or a file kept
// beside it (isOpenDatabaseFile). writeFileAtomically refuses it so; a box that takes a
// file's name asks it before it offers to write there.
std::optional<QString> refusedWriteTarget(const QString& path);

// The files kept with an SQLite database: the database itself, and beside it, named by
// an ending added to its name, SQLite's write-ahead log ("-wal"), its index ("-shm")
// and its rollback journal ("-journal"), and the program's record-lock marks
// ("-marks", ConnectionMarks). Every file made beside a database is named here, by
// what makes it and by isOpenDatabaseFile alike.
enum class KeptFile { Database, Log, Index, Journal, Marks };
// The path of one of them for the database at `database`, whether it exists or not.
QString keptFile(const QString& database, KeptFile which);
// All of them, the database first.
QStringList keptFiles(const QString& database);

// Whether `path` names an SQLite database the program has open, by whatever name (a
// link, another spelling), or a file kept beside one (keptFiles). SQLite's locks and
// the record-lock marks belong to a descriptor and go as soon as any descriptor of the
// file is closed or the file is replaced, and a file put in the database's place
// would take what is written from then on: such a file is never opened, read, written
// or replaced by the program itself. A relative `path` is taken from the program's
// working folder.
bool isOpenDatabaseFile(const QString& path);

// platform::Database notes here the SQLite file of each connection while it is open,
// under the connection's name.
void noteOpenDatabaseFile(const QString& connection, const QString& path);
void forgetOpenDatabaseFile(const QString& connection);

// Why such a file is refused, in the words every refusal uses: "o arquivo é o banco de
// dados em uso pelo programa".
QString openDatabaseFileReason();

// What the user is told of a file that could not be written: "Não foi possível gravar o
// arquivo X: " and the reason, X the file's absolute path.
QString fileWriteFailureText(const QString& path, const QString& reason);

// The reason of a failed file operation in the program's words, from the system's
// error number (ENOSPC: "não há espaço livre no disco"); `fallback` for others.
QString fileErrorReason(int systemError, const QString& fallback);

}  // namespace platform
