#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

#include "platform/database.h"
#include "platform/database_rows.h"

namespace common {

// A parameter table of one row for the whole database (the default folders): the row
// written as the table's only one, whatever it held, in one transaction that keeps
// another workstation's write out until it ends, so that two writers never leave two
// rows.
// A row shown (ShownRecord) and no longer as stored writes nothing (Changed); a row
// included where the window showed none finds the table empty, or writes nothing
// (AlreadyExists: another workstation included one meanwhile).
struct WriteResult;
enum class OnlyRowWrite { Include, Replace };
WriteResult ReplaceOnlyRow(platform::Database& db, const QString& table, const QStringList& columns,
                           const QVariantList& values, OnlyRowWrite how = OnlyRowWrite::Replace);
// The table emptied, in one transaction, under the same hold and check.
WriteResult DeleteOnlyRow(platform::Database& db, const QString& table);

// The logical lock of one write on one key: taken by `take`, given back when the
// guard ends, whatever way the write ends (an exception included). A failure to take
// it is thrown (LockRecord); a failure to give it back goes to the reporter in force,
// unless the guard ends for a failure of the write, which is then the one told.
class RecordLock {
  public:
    RecordLock(platform::Database& db, QString table, QString key, QString programId);
    ~RecordLock();
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    // False when the key is in use (by anyone, the same user included); throws a
    // failure to take it.
    bool take();
    // Tries `attempts` times (at least once), pausing `pauseMs` between tries, while
    // the key is in use; false when it stayed in use.
    bool takeWithin(int attempts, int pauseMs);
    bool held() const { return held_; }
    platform::Database& database() const { return db_; }

  private:
    platform::Database& db_;
    QString table_;
    QString key_;
    QString programId_;
    int failuresBefore_;
    bool held_ = false;
};

// The locks of a copy on every key of its range, under the copy's own program id;
// when the guard ends every lock of the user under that id is given back. Failures
// go as RecordLock's do.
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
    int failuresBefore_;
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
    Changed,        // the record was changed or deleted elsewhere since it was shown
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

// The record as it stands in its tables, in one text that two reads of the same rows
// give alike: every column of every row as read (a number by its exact value, NULL
// apart from any text), the rows in one order whatever order they came in. Empty when
// no row is stored.
QString RecordImage(const platform::RowSet& rows);
// The image of the rows `sql` reads. Inside a transaction on PostgreSQL the rows are
// read for update, so that a second writer of the same rows waits for this one's end
// and then reads what it left.
QString ReadRecordImage(platform::Database& db, const QString& sql, const QVariantList& params);
// The rows `sql` reads and their image, from one read: a window fills its fields from
// the rows and keeps the image as the record it shows, so that a change made elsewhere
// after the read is one "Alterar" and "Excluir" find. `sql` is the statement the record's
// image is read again with (the same columns in the same order).
struct ImagedRows {
    platform::RowSet rows;
    QString image;
};
ImagedRows ReadImagedRows(platform::Database& db, const QString& sql, const QVariantList& params);
// The image of one of the rows read, as a read of that row alone gives it (the same
// columns): the record a window shows out of several it read.
QString RowImage(const platform::RowSet& rows, int row);

inline const QString OnlyRowExistsMessage =
    QStringLiteral("Parâmetros já cadastrados por outro usuário, verifique.");

inline const QString ChangedElsewhereMessage = QStringLiteral(
    "O registro foi alterado ou excluído em outra estação depois de mostrado. Nada foi "
    "gravado. Consulte-o novamente.");

// The record an "Alterar" or "Excluir" writes over, as the window showed it: while the
// guard stands, every write of a store (WriteInTransaction, ReplaceOnlyRow,
// DeleteOnlyRow) reads the record again inside its transaction, behind its lock, and
// writes nothing (Changed) when it no longer stands as shown. `readAgain` reads the
// image of the record the write is about through the write's own connection.
class ShownRecord {
  public:
    ShownRecord(std::function<QString()> readAgain, QString shown);
    ~ShownRecord();
    ShownRecord(const ShownRecord&) = delete;
    ShownRecord& operator=(const ShownRecord&) = delete;

  private:
    friend std::optional<WriteResult> ChangedSinceShown();
    std::function<QString()> readAgain_;
    QString shown_;
    ShownRecord* outer_;
};

// Inside a write's transaction: the refused write when the record shown is no longer as
// stored; nothing when it is, or when no record is shown.
std::optional<WriteResult> ChangedSinceShown();

// One write of a store in one transaction of `db`: `body` runs inside it and returns the
// write's result; the transaction is committed when that result is ok and rolled back
// otherwise, or when the body throws. Beginning the transaction checks the user's
// standing again (the session's transaction check), before the body's first statement;
// then a record shown (ShownRecord) is read again.
template <class Body>
auto WriteInTransaction(platform::Database& db, Body&& body) -> std::invoke_result_t<Body&> {
    using Result = std::invoke_result_t<Body&>;
    return WriteInTransaction(
        db, [] { return std::optional<Result>(); }, body);
}

// The same, where the write is asked first, inside the transaction, whether it may be
// made now: `refusal` returns the result of a refused write, or nothing.
template <class Refusal, class Body>
auto WriteInTransaction(platform::Database& db, Refusal&& refusal, Body&& body)
    -> std::invoke_result_t<Body&> {
    using Result = std::invoke_result_t<Body&>;
    platform::Transaction tx(db);
    if (auto refused = refusal()) return *refused;
    if constexpr (std::is_convertible_v<WriteResult, Result>) {
        if (auto changed = ChangedSinceShown()) return Result(*changed);
    }
    auto result = body();
    if (result.ok()) tx.commit();
    return result;
}

// The write of a record under its logical lock, in the order every such write keeps: a
// value the table cannot hold is refused first (`refusal` not empty: Refused, with it),
// before anything is locked or read; then the lock is taken (InUse with `inUse` while
// anyone holds it); then `before` runs, outside the transaction (the server's clock,
// whose failure must not end a transaction), and `body` runs with its value in one
// transaction (WriteInTransaction). The lock is the caller's, given back when it ends.
template <class Before, class Body>
WriteResult LockedWrite(const QString& refusal, RecordLock& lock, const QString& inUse,
                        Before&& before, Body&& body) {
    if (!refusal.isEmpty()) return NotWritten(WriteOutcome::Refused, refusal);
    if (!lock.take()) return NotWritten(WriteOutcome::InUse, inUse);
    const auto value = before();
    return WriteInTransaction(lock.database(), [&] { return body(value); });
}

// The same, for a write that needs nothing read before its transaction.
template <class Body>
WriteResult LockedWrite(const QString& refusal, RecordLock& lock, const QString& inUse,
                        Body&& body) {
    return LockedWrite(
        refusal, lock, inUse, [] { return true; }, [&](bool) { return body(); });
}

}  // namespace common
