#include "platform/database.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using platform::Database;
using platform::DbException;
namespace dberr = platform::dberr;

namespace {

class DatabaseLayer : public testsupport::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().execute(QStringLiteral("CREATE TABLE TLAYER (K VARCHAR(4) NOT NULL PRIMARY KEY, "
                                    "V NUMERIC(18,5), D VARCHAR(8))"));
    }
    int count() {
        return db().read(QStringLiteral("SELECT COUNT(*) AS N FROM TLAYER")).value(0, 0).toInt();
    }
};

TEST(AccessDateLiterals, RewrittenOutsideQuotesOnly) {
    EXPECT_EQ(Database::rewriteAccessDateLiterals(
                  QStringLiteral("WHERE D = #01/31/2024# AND T = #02/01/2024 13:05:00#")),
              QStringLiteral("WHERE D = '2024-01-31' AND T = '2024-02-01 13:05:00'"));
    EXPECT_EQ(Database::rewriteAccessDateLiterals(QStringLiteral("X = '#01/31/2024#'")),
              QStringLiteral("X = '#01/31/2024#'"));
    EXPECT_EQ(Database::rewriteAccessDateLiterals(QStringLiteral("X = #abc# OR #")),
              QStringLiteral("X = #abc# OR #"));
}

TEST_F(DatabaseLayer, ReadsBoundValuesAndKeepsDecimalsAndBlanks) {
    db().execute(QStringLiteral("INSERT INTO TLAYER (K, V, D) VALUES (?, 1234.56789, ?)"),
                 {QStringLiteral("A  "), QStringLiteral("20240131")});
    const auto rows = db().read(QStringLiteral("SELECT K, V AS Valor FROM TLAYER WHERE K = ?"),
                                {QStringLiteral("A  ")});
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.text(0, QStringLiteral("K")), QStringLiteral("A  "));
    EXPECT_DOUBLE_EQ(rows.value(0, QStringLiteral("VALOR")).toDouble(), 1234.56789);
    EXPECT_TRUE(db().read(QStringLiteral("SELECT K FROM TLAYER WHERE K = ?"),
                          {QStringLiteral("A")})
                    .isEmpty());
}

TEST_F(DatabaseLayer, PastTheEndIsNoCurrentRecord) {
    const auto rows = db().read(QStringLiteral("SELECT K FROM TLAYER"));
    try {
        rows.value(0, QStringLiteral("K"));
        FAIL();
    } catch (const DbException& e) {
        EXPECT_EQ(e.number(), dberr::NoCurrentRecord);
    }
}

TEST_F(DatabaseLayer, DuplicateKeyIsReportedNotDoubled) {
    db().execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('A')"));
    try {
        db().execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('A')"));
        FAIL();
    } catch (const DbException& e) {
        EXPECT_EQ(e.number(), dberr::DuplicateKey);
        EXPECT_FALSE(e.error().statement.isEmpty());
    }
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseLayer, GroupedWriteRollsBackWhole) {
    try {
        platform::Transaction tx(db());
        db().execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('A')"));
        db().execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('B')"));
        db().execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('A')"));
        tx.commit();
        FAIL();
    } catch (const DbException&) {
    }
    EXPECT_EQ(count(), 0);
    platform::Transaction tx(db());
    db().execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('C')"));
    tx.commit();
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseLayer, SecondConnectionSeesCommittedRowsOnly) {
    auto other = fresh->connect();
    platform::Transaction tx(db());
    db().execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('A')"));
    EXPECT_TRUE(other->read(QStringLiteral("SELECT K FROM TLAYER")).isEmpty());
    tx.commit();
    EXPECT_EQ(other->read(QStringLiteral("SELECT K FROM TLAYER")).rowCount(), 1);
}

TEST_F(DatabaseLayer, UnknownTableKeepsDriverText) {
    try {
        db().read(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
        FAIL();
    } catch (const DbException& e) {
        EXPECT_NE(e.number(), 0);
        EXPECT_TRUE(e.error().description.contains(QStringLiteral("no_such_table"),
                                                   Qt::CaseInsensitive));
    }
}

}  // namespace
