/*
 * Replaces or deletes the row of a one-row table, detects whether a record changed since it was
 * shown, and guards record locks. A ShownRecord keeps the image shown and a way to read it again;
 * ReplaceOnlyRow and DeleteOnlyRow ask ChangedSinceShown inside their transaction, before their
 * first change. Both images compared must be built the same way, through RecordImage. RecordLock
 * and RangeLocks give their locks back in their destructors.
 */
#include "common/services/record_writes.h"

#include <QThread>
#include <algorithm>
#include <exception>

#include "common/services/errors.h"
#include "common/services/locks.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/error_numbers.h"

namespace common {

namespace {

// The only row's table held against other writers for the rest of the transaction:
// SQLite's first write holds the whole file until the commit; PostgreSQL is told to
// hold the table, as a delete that finds no row holds nothing.
void holdOnlyRow(platform::Database& db, const QString& table) {
    if (db.isPostgres())
        db.execute(QStringLiteral("LOCK TABLE ") + table + QStringLiteral(" IN EXCLUSIVE MODE"));
}

// Points to the innermost ShownRecord alive, or is null; returned by reference so that the
// constructor and destructor can set it.
ShownRecord*& currentShownRecord() {
    static ShownRecord* current = nullptr;
    return current;
}

}  // namespace

WriteResult ReplaceOnlyRow(platform::Database& db, const QString& table, const QStringList& columns,
                           const QVariantList& values, OnlyRowWrite how) {
    platform::Transaction tx(db);
    holdOnlyRow(db, table);
    // Both refusals return before the first change and without a commit, so the stored row stays
    // as it was.
    if (auto changed = ChangedSinceShown()) return *changed;
    if (how == OnlyRowWrite::Include &&
        !db.read(QStringLiteral("SELECT * FROM ") + table).isEmpty())
        return NotWritten(WriteOutcome::AlreadyExists, OnlyRowExistsMessage);
    WriteResult r;
    // There is no condition, so `table` must be one that holds a single row. When it is empty,
    // `deleted` is 0 and the insert creates the row.
    r.deleted = db.execute(QStringLiteral("DELETE FROM ") + table);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    r.inserted =
        db.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" ( ") +
                       columns.join(QStringLiteral(", ")) + QStringLiteral(" ) VALUES ( ") +
                       marks.join(QStringLiteral(", ")) + QStringLiteral(" ) "),
                   values);
    tx.commit();
    return r;
}

WriteResult DeleteOnlyRow(platform::Database& db, const QString& table) {
    platform::Transaction tx(db);
    holdOnlyRow(db, table);
    if (auto changed = ChangedSinceShown()) return *changed;
    WriteResult r;
    r.deleted = db.execute(QStringLiteral("DELETE FROM ") + table);
    tx.commit();
    return r;
}

QString RecordImage(const platform::RowSet& rows) {
    QStringList images;
    images.reserve(rows.rowCount());
    for (const QVariantList& row : rows.rows()) {
        QStringList cells;
        for (const QVariant& v : row) {
            if (v.isNull()) {
                // A mark of its own keeps a null apart from an empty text, which is written as its
                // type name and a colon.
                cells << QStringLiteral("\x01");
                continue;
            }
            switch (v.typeId()) {
                case QMetaType::Double:
                case QMetaType::Float:
                    // Every bit of the value, NaN and the infinities included.
                    cells << QString::number(v.toDouble(), 'g', 17);
                    break;
                default:
                    // The type name counts: a text 1 and an integer 1 differ, so both readings
                    // need statements giving the same column types.
                    cells << QString::fromLatin1(v.typeName()) + u':' + v.toString();
            }
        }
        images << cells.join(QChar(0x1f));
    }
    // Sorting makes the image independent of the order in which the rows were read; repeated rows
    // still count.
    images.sort();
    return images.join(QChar(0x1e));
}

QString ReadRecordImage(platform::Database& db, const QString& sql, const QVariantList& params) {
    // In a PostgreSQL transaction the rows read stay locked until it ends, so they cannot change
    // between the comparison and the write. `sql` must therefore accept FOR UPDATE, which a
    // grouped query does not.
    const bool forUpdate = db.isPostgres() && db.inTransaction();
    return RecordImage(db.read(forUpdate ? sql + QStringLiteral(" FOR UPDATE") : sql, params));
}

ImagedRows ReadImagedRows(platform::Database& db, const QString& sql, const QVariantList& params) {
    ImagedRows read{db.read(sql, params), {}};
    read.image = RecordImage(read.rows);
    return read;
}

QString RowImage(const platform::RowSet& rows, int row) {
    return RecordImage(platform::RowSet(rows.columns(), {rows.rows().at(row)}));
}

// Remembers the record in force before it, which the destructor puts back, so nested objects must
// end in reverse order of creation.
ShownRecord::ShownRecord(std::function<QString()> readAgain, QString shown)
    : readAgain_(std::move(readAgain)), shown_(std::move(shown)), outer_(currentShownRecord()) {
    currentShownRecord() = this;
}

ShownRecord::~ShownRecord() { currentShownRecord() = outer_; }

std::optional<WriteResult> ChangedSinceShown() {
    const ShownRecord* shown = currentShownRecord();
    // With no ShownRecord in force there is nothing to compare and the write goes on.
    if (!shown || shown->readAgain_() == shown->shown_) return std::nullopt;
    return NotWritten(WriteOutcome::Changed, ChangedElsewhereMessage);
}

namespace {

// A lock given back as its guard ends. While a failure of the action unwinds the
// guard, that failure is the one the action tells; otherwise the give-back's own
// failure goes to the reporter in force (the standard box, naming the window acted
// in). Nothing closes for it.
void giveBack(platform::Database& db, const QString& table, const QString& key,
              const QString& programId, bool unwinding) {
    // This runs inside destructors, which must not let an exception out, so a failed unlock is
    // dropped or reported here.
    try {
        UnlockRecord(table, key, programId, &db);
    } catch (const std::exception& e) {
        if (unwinding) return;
        if (IsRecordLocked(e))
            Reporter().recordLocked();
        else
            Reporter().error(ErrorInfoOf(e), {});
    }
}

}  // namespace

// The count taken here tells a new failure from an older one: a guard made while one exception is
// in flight starts at 1, and only a higher count at its end means its own action failed.
RecordLock::RecordLock(platform::Database& db, QString table, QString key, QString programId)
    : db_(db),
      table_(std::move(table)),
      key_(std::move(key)),
      programId_(std::move(programId)),
      failuresBefore_(std::uncaught_exceptions()) {}

RecordLock::~RecordLock() {
    if (held_)
        giveBack(db_, table_, key_, programId_, std::uncaught_exceptions() > failuresBefore_);
}

bool RecordLock::take() {
    // LockRecord gives true when the lock is not obtained, hence the negation. A lock already held
    // is not asked for again.
    if (!held_) held_ = !LockRecord(table_, key_, programId_, &db_);
    return held_;
}

bool RecordLock::takeWithin(int attempts, int pauseMs) {
    // Tries at least once, even for 0 attempts, and sleeps only between tries: 3 attempts with 200
    // ms block the thread for about 400 ms.
    for (int i = 0; i < std::max(attempts, 1); ++i) {
        if (i > 0 && pauseMs > 0) QThread::msleep(static_cast<unsigned long>(pauseMs));
        if (take()) return true;
    }
    return false;
}

RangeLocks::RangeLocks(platform::Database& db, QString table, QString programId)
    : db_(db),
      table_(std::move(table)),
      programId_(std::move(programId)),
      failuresBefore_(std::uncaught_exceptions()) {}

RangeLocks::~RangeLocks() {
    // One unlock with an empty key is made for the whole range, and none when no key was taken.
    if (any_)
        giveBack(db_, table_, QString(), programId_, std::uncaught_exceptions() > failuresBefore_);
}

bool RangeLocks::take(const QString& key) {
    if (LockRecord(table_, key, programId_, &db_)) return false;
    any_ = true;
    return true;
}

// Stops at the first key refused; those taken before it stay held until the object ends. No rows
// give true.
bool RangeLocks::takeAll(const platform::RowSet& keys) {
    for (int i = 0; i < keys.rowCount(); ++i)
        if (!take(keys.value(i, 0).toString())) return false;
    return true;
}

bool IsRecordLocked(const std::exception& failure) {
    return ErrorInfoOf(failure).number == platform::dberr::RecordLocked;
}

bool IsDuplicateKey(const std::exception& failure) {
    return ErrorInfoOf(failure).number == platform::dberr::DuplicateKey;
}

}  // namespace common
