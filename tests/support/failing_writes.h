#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/database.h"
#include "support/test_database.h"

namespace testsupport {

// Every write of `table` (or only its `events`) fails as a full disk fails it: SQLite's
// "database or disk is full", the server's disk_full state with its own text. Reads go
// on.
inline void fillDiskFor(platform::Database& db, const QString& table,
                        const QStringList& events = {"INSERT", "UPDATE", "DELETE"}) {
    if (db.isSqlite()) {
        for (const QString& event : events)
            db.execute(QStringLiteral("CREATE TRIGGER custo_full_%1_%2 BEFORE %2 ON %1 "
                                      "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                           .arg(table, event));
        return;
    }
    db.execute(QStringLiteral(
        "CREATE OR REPLACE FUNCTION custo_disk_full() RETURNS trigger AS $$ BEGIN "
        "RAISE EXCEPTION USING ERRCODE = 'disk_full', MESSAGE = 'could not extend file "
        "\"base/16384/16402\": No space left on device'; END $$ LANGUAGE plpgsql"));
    db.execute(QStringLiteral("CREATE TRIGGER custo_full_%1 BEFORE %2 "
                              "ON %1 FOR EACH STATEMENT EXECUTE FUNCTION custo_disk_full()")
                   .arg(table, events.join(QStringLiteral(" OR "))));
}

// The room back (the same `events`).
inline void freeDiskFor(platform::Database& db, const QString& table,
                        const QStringList& events = {"INSERT", "UPDATE", "DELETE"}) {
    if (db.isSqlite()) {
        for (const QString& event : events)
            db.execute(QStringLiteral("DROP TRIGGER custo_full_%1_%2").arg(table, event));
        return;
    }
    db.execute(QStringLiteral("DROP TRIGGER custo_full_%1 ON %1").arg(table));
}

// Another workstation in the middle of a long write: its transaction holds `table` (on
// SQLite the whole file) against every other writer until it ends; reads go on.
class HeldWrite {
  public:
    HeldWrite(const FreshDatabase& fresh, const QString& table) : other_(fresh.connect()) {
        other_->begin();
        if (other_->isSqlite())
            other_->execute(QStringLiteral("DELETE FROM %1 WHERE 1 = 0").arg(table));
        else
            other_->execute(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(table));
    }
    ~HeldWrite() { other_->rollback(); }
    HeldWrite(const HeldWrite&) = delete;
    HeldWrite& operator=(const HeldWrite&) = delete;

  private:
    std::unique_ptr<platform::Database> other_;
};

}  // namespace testsupport
