#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "common/services/session.h"
#include "platform/database.h"
#include "support/scripted_dialogs.h"

namespace testsupport {

// The database the database tests run on, chosen by CUSTO_TEST_DB:
// "sqlite" (the default; kind "ACCESS") or "postgresql" (kind "ORACLE" over ODBC,
// with CUSTO_PG_ODBC holding the server's connect string without a database).
QString backendName();
bool onPostgres();

// A new database with the program's schema, and, where `seed` is given, the rows its
// statements insert: a copy of a database the process seeded once.
class FreshDatabase {
  public:
    explicit FreshDatabase(const QString& seed = {});
    ~FreshDatabase();
    const QString& kind() const { return kind_; }
    const QString& connectString() const { return connectString_; }
    // Another connection to the same database, as a second workstation.
    std::unique_ptr<platform::Database> connect() const;

    const QString& serverDatabaseName() const { return pgName_; }

  private:
    QString kind_;
    QString connectString_;
    QString pgName_;
    std::unique_ptr<QTemporaryDir> dir_;
};

// A test with a fresh database installed as the session's, the demo company "01"
// and user "ADMIN" in the context, and scripted dialogs.
class DatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The statements whose rows every test of the fixture starts from (none: an empty
    // database).
    virtual QString seed() const { return {}; }
    platform::Database& db() { return common::session().db(); }
    // SQL for a number the suite's tables can hold that is none: NaN on the server, on
    // SQLite a value beyond a double's range (read back as infinite).
    QString invalidNumberSql() {
        return db().isSqlite() ? QStringLiteral("9e999") : QStringLiteral("CAST('NaN' AS NUMERIC)");
    }
    // Inserts a row; values bound in order.
    void insert(const QString& table, const QStringList& columns, const QVariantList& values);
    // The session's user as an entry finds him: active and with access to the company
    // (his rows added where the test has none). From then on each write of a window
    // asks for that standing, as it does for a user who entered; a made-up session
    // without those rows goes without.
    void userOnRecord();

    std::unique_ptr<FreshDatabase> fresh;
    std::unique_ptr<ScriptedDialogs> dialogs;
};

}  // namespace testsupport

namespace testsupport {
// The seeded databases the process copied its tests' databases from, dropped (the test
// programs' main, once every test ran).
void DropSeededDatabases();
// Cuts every connection to the database as a server failure would (PostgreSQL only).
void terminateConnections(const FreshDatabase& fresh);
}  // namespace testsupport
