#include "common/services/record_writes.h"

#include <QThread>
#include <algorithm>

#include "common/services/errors.h"
#include "common/services/locks.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/error_numbers.h"

namespace common {

void ReplaceOnlyRow(platform::Database& db, const QString& table, const QStringList& columns,
                    const QVariantList& values) {
    platform::Transaction tx(db);
    // SQLite's first write holds the whole file until the commit; PostgreSQL is told to
    // hold the table, as a delete that finds no row holds nothing.
    if (db.isPostgres())
        db.execute(QStringLiteral("LOCK TABLE ") + table + QStringLiteral(" IN EXCLUSIVE MODE"));
    db.execute(QStringLiteral("DELETE FROM ") + table);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    db.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" ( ") +
                   columns.join(QStringLiteral(", ")) + QStringLiteral(" ) VALUES ( ") +
                   marks.join(QStringLiteral(", ")) + QStringLiteral(" ) "),
               values);
    tx.commit();
}

void DeleteOnlyRow(platform::Database& db, const QString& table) {
    platform::Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM ") + table);
    tx.commit();
}

RecordLock::RecordLock(platform::Database& db, QString table, QString key, QString programId)
    : db_(db), table_(std::move(table)), key_(std::move(key)), programId_(std::move(programId)) {}

RecordLock::~RecordLock() {
    if (held_) UnlockRecord(table_, key_, programId_, &db_);
}

bool RecordLock::take() {
    if (!held_) held_ = !LockRecord(table_, key_, programId_, &db_);
    return held_;
}

bool RecordLock::takeWithin(int attempts, int pauseMs) {
    for (int i = 0; i < std::max(attempts, 1); ++i) {
        if (i > 0 && pauseMs > 0) QThread::msleep(static_cast<unsigned long>(pauseMs));
        if (take()) return true;
    }
    return false;
}

RangeLocks::RangeLocks(platform::Database& db, QString table, QString programId)
    : db_(db), table_(std::move(table)), programId_(std::move(programId)) {}

RangeLocks::~RangeLocks() {
    if (any_) UnlockRecord(table_, QString(), programId_, &db_);
}

bool RangeLocks::take(const QString& key) {
    if (LockRecord(table_, key, programId_, &db_)) return false;
    any_ = true;
    return true;
}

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
