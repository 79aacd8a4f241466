#pragma once

#include <QString>
#include <exception>
#include <optional>

namespace platform {
class Database;
}

namespace budget_tables {

// The logical lock of one write on one key: taken by `take`, given back when the
// guard ends, whatever way the write ends (an exception included).
class RecordLock {
  public:
    RecordLock(platform::Database& db, QString table, QString key, QString programId);
    ~RecordLock();
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    // False when the key is in use.
    bool take();

  private:
    platform::Database& db_;
    QString table_;
    QString key_;
    QString programId_;
    bool held_ = false;
};

// The locks of a copy on every key of its range, under the copy's own program id;
// when the guard ends every lock of the user under that id is given back.
class RangeLocks {
  public:
    RangeLocks(platform::Database& db, QString table, QString programId);
    ~RangeLocks();
    RangeLocks(const RangeLocks&) = delete;
    RangeLocks& operator=(const RangeLocks&) = delete;

    // False when the key is in use.
    bool take(const QString& key);

  private:
    platform::Database& db_;
    QString table_;
    QString programId_;
    bool any_ = false;
};

// What a failed write statement means to the user, when the database's refusal is
// one of the expected ones: a row locked by another user, or related rows that keep
// a row from being deleted.
enum class RefusedWrite { RecordLocked, RelatedRecords };
std::optional<RefusedWrite> RefusalOf(const std::exception& failure);

}  // namespace budget_tables
