#include "platform/database.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <cmath>
#include <csignal>
#include <functional>
#include <latch>
#include <limits>
#include <thread>
#include <vector>

#include "common/services/sqldialect.h"
#include "platform/native_postgres.h"
#include "platform/settings.h"
#include "support/native_default.h"
#include "support/ordinary_user.h"
#include "support/scoped_env.h"
#include "support/test_database.h"

using platform::Database;
using platform::DbException;
namespace dberr = platform::dberr;

namespace {

class DatabaseLayer : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().execute(
            QStringLiteral("CREATE TABLE TLAYER (K VARCHAR(4) NOT NULL PRIMARY KEY, "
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

TEST(OracleDateTimeLiterals, KeepTheirTimeOnPostgres) {
    EXPECT_EQ(Database::rewriteOracleDateTimeLiterals(
                  QStringLiteral("VALUES (TO_DATE('01022024 130500','DDMMYYYY HH24MISS'), "
                                 "TO_DATE('01022024','DDMMYYYY'))")),
              QStringLiteral("VALUES (TO_TIMESTAMP('01022024 130500','DDMMYYYY HH24MISS'), "
                             "TO_DATE('01022024','DDMMYYYY'))"));
}

TEST_F(DatabaseLayer, ReadsBoundValuesAndKeepsDecimalsAndBlanks) {
    db().execute(QStringLiteral("INSERT INTO TLAYER (K, V, D) VALUES (?, 1234.56789, ?)"),
                 {QStringLiteral("A  "), QStringLiteral("20240131")});
    const auto rows = db().read(QStringLiteral("SELECT K, V AS Valor FROM TLAYER WHERE K = ?"),
                                {QStringLiteral("A  ")});
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.text(0, QStringLiteral("K")), QStringLiteral("A  "));
    EXPECT_DOUBLE_EQ(rows.value(0, QStringLiteral("VALOR")).toDouble(), 1234.56789);
    EXPECT_TRUE(db().read(QStringLiteral("SELECT K FROM TLAYER WHERE K = ?"), {QStringLiteral("A")})
                    .isEmpty());
}

TEST_F(DatabaseLayer, LikeComparesCaseAsTheServersDo) {
    db().execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('Abc')"));
    EXPECT_TRUE(
        db().read(QStringLiteral("SELECT K FROM TLAYER WHERE K LIKE ?"), {QStringLiteral("a%")})
            .isEmpty());
    EXPECT_EQ(
        db().read(QStringLiteral("SELECT K FROM TLAYER WHERE K LIKE ?"), {QStringLiteral("A%")})
            .rowCount(),
        1);
}

TEST_F(DatabaseLayer, DateTimeLiteralsKeepTheirTime) {
    db().execute(
        QStringLiteral("CREATE TABLE TSTAMP (K INTEGER NOT NULL PRIMARY KEY, T TIMESTAMP)"));
    db().execute(QStringLiteral("INSERT INTO TSTAMP (K, T) VALUES (1, %1)")
                     .arg(common::SqlDateTime(QStringLiteral("01022024130500"))));
    const QVariant t = db().read(QStringLiteral("SELECT T FROM TSTAMP")).value(0, 0);
    EXPECT_EQ(t.toDateTime(), QDateTime(QDate(2024, 2, 1), QTime(13, 5, 0)))
        << t.toString().toStdString();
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

TEST_F(DatabaseLayer, FailedReadInsideAWriteLeavesTheWriteIntact) {
    platform::Transaction tx(db());
    db().execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('A')"));
    EXPECT_THROW(db().read(QStringLiteral("SELECT NO_SUCH_COLUMN FROM TLAYER")), DbException);
    db().execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('B')"));
    tx.commit();
    EXPECT_EQ(count(), 2);
}

TEST_F(DatabaseLayer, SecondConnectionSeesCommittedRowsOnly) {
    auto other = fresh->connect();
    platform::Transaction tx(db());
    db().execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('A')"));
    EXPECT_TRUE(other->read(QStringLiteral("SELECT K FROM TLAYER")).isEmpty());
    tx.commit();
    EXPECT_EQ(other->read(QStringLiteral("SELECT K FROM TLAYER")).rowCount(), 1);
}

// A bulk read hands over each row as the plain read gives it: the same values of
// the same kinds (whole and real numbers, texts, NULLs), and the same failure.
TEST_F(DatabaseLayer, ReadEachGivesTheRowsAndFailuresOfTheRead) {
    db().execute(QStringLiteral("INSERT INTO TLAYER (K, V, D) VALUES ('A', 1234.56789, ?)"),
                 {QStringLiteral("20240131")});
    db().execute(QStringLiteral("INSERT INTO TLAYER (K, V, D) VALUES ('B', NULL, NULL)"));
    db().execute(QStringLiteral("INSERT INTO TLAYER (K, V, D) VALUES ('C', 7, 'x y ')"));
    const QString sql = QStringLiteral(
        "SELECT K, V, D, COUNT(*) AS N FROM TLAYER WHERE K <> ? GROUP BY K, V, D ORDER BY K");
    const auto rows = db().read(sql, {QStringLiteral("Z")});
    std::vector<QVariantList> each;
    db().readEach(sql, {QStringLiteral("Z")}, [&](const QVariantList& r) { each.push_back(r); });
    ASSERT_EQ(rows.rowCount(), 3);
    ASSERT_EQ(each.size(), 3u);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            const QVariant a = rows.value(r, c), b = each[static_cast<size_t>(r)][c];
            EXPECT_EQ(a.isNull(), b.isNull()) << r << ' ' << c;
            EXPECT_EQ(a.typeId(), b.typeId()) << r << ' ' << c;
            EXPECT_EQ(a, b) << r << ' ' << c;
        }
    try {
        db().readEach(QStringLiteral("SELECT * FROM NO_SUCH_TABLE WHERE K = ?"),
                      {QStringLiteral("A")}, [](const QVariantList&) {});
        FAIL();
    } catch (const DbException& e) {
        EXPECT_NE(e.number(), 0);
        EXPECT_TRUE(
            e.error().description.contains(QStringLiteral("no_such_table"), Qt::CaseInsensitive));
    }
}

// Two numbers read alike: equal, or both no number of the same kind (a text's NaN apart
// from any other).
bool sameNumber(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) &&
               platform::IsTextNotANumber(a) == platform::IsTextNotANumber(b);
    return a == b;
}

// A text read where a number stands is that number only when it reads as one in full:
// a server's texts of NaN and of the infinities are those values, and anything else
// ('150,75' of a regional form, 'abc', a blank) is the text's own NaN, never 0 nor its
// numeric prefix.
TEST(NumbersRead, ATextIsANumberOnlyWhenItReadsAsOneInFull) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double value;  // NaN: the server's NaN
        bool textNaN;
    } cases[] = {{"150.75", 150.75, false},
                 {" 12 ", 12, false},
                 {"-0.5", -0.5, false},
                 {"1e3", 1000, false},
                 {"NaN", std::nan(""), false},
                 {"Infinity", infinity, false},
                 {"-Infinity", -infinity, false},
                 {"150,75", 0, true},
                 {"abc", 0, true},
                 {" ", 0, true},
                 {"", 0, true},
                 {"12abc", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const double read = platform::NumberOfText(QString::fromLatin1(c.text));
        EXPECT_EQ(platform::IsTextNotANumber(read), c.textNaN);
        if (!c.textNaN) {
            EXPECT_TRUE(sameNumber(read, c.value)) << read;
        }
        EXPECT_TRUE(sameNumber(platform::NumberOfValue(QString::fromLatin1(c.text)), read));
    }
    EXPECT_EQ(platform::NumberOfValue(QVariant()), 0.0);
    EXPECT_EQ(platform::NumberOfValue(QVariant(7)), 7.0);
    EXPECT_FALSE(platform::IsTextNotANumber(std::nan("")));
}

// A row seen as a view gives every value as the QVariant of the same read gives it:
// numbers, texts (accented ones too), NULLs, whole and real numbers, a count; on the
// session's connection and, on PostgreSQL, on the server's own client library.
TEST_F(DatabaseLayer, ReadEachRowGivesWhatTheValuesOfReadEachGive) {
    if (testsupport::nativeTurnedOff()) GTEST_SKIP() << testsupport::NativeTurnedOff;
    db().execute(QStringLiteral("INSERT INTO TLAYER (K, V, D) VALUES ('A', 1234.56789, ?)"),
                 {QStringLiteral("20240131")});
    db().execute(QStringLiteral("INSERT INTO TLAYER (K, V, D) VALUES ('B', NULL, NULL)"));
    db().execute(QStringLiteral("INSERT INTO TLAYER (K, V, D) VALUES ('C', 7, ?)"),
                 {QStringLiteral("Ação ")});
    db().execute(QStringLiteral("INSERT INTO TLAYER (K, V, D) VALUES ('D', -0.1, '12.5')"));
    const QString sql = QStringLiteral(
        "SELECT K, V, D, COUNT(*) AS N, V * 3 AS T FROM TLAYER WHERE K <> ? "
        " GROUP BY K, V, D ORDER BY K");
    const int columns = 5;
    const QVariantList params{QStringLiteral("Z")};
    using Each = std::function<void(const QVariantList&)>;
    using EachRow = std::function<void(const platform::RowView&)>;
    auto check = [&](const char* path, const std::function<void(const Each&)>& readEach,
                     const std::function<void(const EachRow&)>& readEachRow) {
        std::vector<QVariantList> values;
        readEach([&](const QVariantList& r) { values.push_back(r); });
        size_t n = 0;
        readEachRow([&](const platform::RowView& r) {
            ASSERT_LT(n, values.size()) << path;
            const QVariantList& v = values[n++];
            for (int c = 0; c < columns; ++c) {
                EXPECT_EQ(r.isNull(c), v[c].isNull()) << path << ' ' << n << ' ' << c;
                EXPECT_TRUE(sameNumber(r.number(c), platform::NumberOfValue(v[c])))
                    << path << ' ' << n << ' ' << c << ": " << r.number(c);
                // A text that is no number (the codes of K) is none, not 0.
                if (c == 0) {
                    EXPECT_TRUE(platform::IsTextNotANumber(r.number(c))) << path;
                }
                EXPECT_EQ(r.text(c), v[c].toString()) << path << ' ' << n << ' ' << c;
                EXPECT_EQ(r.text(c).isNull(), v[c].toString().isNull()) << path << ' ' << n;
                EXPECT_EQ(r.utf8(c).toByteArray(), v[c].toString().toUtf8())
                    << path << ' ' << n << ' ' << c;
            }
        });
        EXPECT_EQ(n, 4u) << path;
        EXPECT_EQ(values.size(), 4u) << path;
    };
    check(
        "session", [&](const Each& each) { db().readEach(sql, params, each); },
        [&](const EachRow& each) { db().readEachRow(sql, params, each); });
    if (platform::NativeConnection* native = db().native())
        check(
            "native", [&](const Each& each) { native->readEach(sql, params, nullptr, each); },
            [&](const EachRow& each) { native->readEachRow(sql, params, each); });
    else
        EXPECT_FALSE(testsupport::onPostgres() && platform::NativeConnection::available());
    try {
        db().readEachRow(QStringLiteral("SELECT * FROM NO_SUCH_TABLE WHERE K = ?"),
                         {QStringLiteral("A")}, [](const platform::RowView&) {});
        FAIL();
    } catch (const DbException& e) {
        EXPECT_NE(e.number(), 0);
    }
}

// Every view of a row's texts stays as it was given until the next row, whatever
// else is asked of the row meanwhile: views of several columns held at once (texts of
// several lengths, numbers whose text is made, NULL, an empty text), each asked twice
// and beside text() and number(), then compared with the read's values. For every
// reader: the session's (Qt's driver, or SQLite's C API), a connection for bulk reads,
// and on PostgreSQL the client library's cursor and COPY; and a row of QVariants.
TEST_F(DatabaseLayer, EveryViewOfARowStaysAsGivenUntilTheNextRow) {
    if (testsupport::nativeTurnedOff()) GTEST_SKIP() << testsupport::NativeTurnedOff;
    const std::vector<QVariantList> rows{
        {QStringLiteral("A"), 1234.56789, QStringLiteral("20240131")},
        {QStringLiteral("BB"), QVariant(), QVariant()},
        {QStringLiteral("CCC"), 7, QStringLiteral("Ação 123")},
        {QStringLiteral("DDDD"), -0.1, QStringLiteral("")},
        {QStringLiteral("E"), 250000.125, QStringLiteral("x")},
    };
    for (const QVariantList& r : rows)
        db().execute(QStringLiteral("INSERT INTO TLAYER (K, V, D) VALUES (?, ?, ?)"), r);
    const QString sql = QStringLiteral(
        "SELECT K, V, D, V * 3 AS T, COUNT(*) AS N, K || 'k' AS L FROM TLAYER WHERE K <> ? "
        " GROUP BY K, V, D ORDER BY K");
    const QVariantList params{QStringLiteral("Z")};
    constexpr int columns = 6;
    // Each reader against the values of the same connection's read as QVariants.
    std::vector<QVariantList> values, nativeValues;
    db().readEach(sql, params, [&](const QVariantList& r) { values.push_back(r); });
    ASSERT_EQ(values.size(), rows.size());
    platform::NativeConnection* native = db().native();
    if (native)
        native->readEach(sql, params, nullptr,
                         [&](const QVariantList& r) { nativeValues.push_back(r); });
    else
        EXPECT_FALSE(testsupport::onPostgres() && platform::NativeConnection::available());

    using EachRow = std::function<void(const platform::RowView&)>;
    auto check = [&](const char* path, const std::vector<QVariantList>& expected,
                     const std::function<void(const EachRow&)>& readEachRow) {
        SCOPED_TRACE(path);
        size_t n = 0;
        readEachRow([&](const platform::RowView& r) {
            ASSERT_LT(n, expected.size());
            const QVariantList& v = expected[n++];
            std::vector<QByteArrayView> views;
            for (int c = 0; c < columns; ++c) views.push_back(r.utf8(c));
            for (int c = columns - 1; c >= 0; --c) {
                EXPECT_EQ(r.text(c), v[c].toString()) << n << ' ' << c;
                EXPECT_EQ(r.utf8(c).toByteArray(), v[c].toString().toUtf8()) << n << ' ' << c;
                EXPECT_TRUE(sameNumber(r.number(c), platform::NumberOfValue(v[c])))
                    << n << ' ' << c << ": " << r.number(c);
            }
            for (int c = 0; c < columns; ++c)
                EXPECT_EQ(views[c].toByteArray(), v[c].toString().toUtf8()) << n << ' ' << c;
        });
        EXPECT_EQ(n, expected.size());
    };
    check("session", values, [&](const EachRow& each) { db().readEachRow(sql, params, each); });
    check("rows of QVariants", values, [&](const EachRow& each) {
        for (const QVariantList& v : values) each(platform::VariantRow(v));
    });
    if (platform::BulkReader* reader = db().bulkReader(0)) {
        const std::vector<QVariantList>& own = native ? nativeValues : values;
        check("bulk reader", own,
              [&](const EachRow& each) { reader->readEachRow(sql, params, each); });
        check("bulk reader's copy", own,
              [&](const EachRow& each) { reader->copyEachRow(sql, params, each); });
    }
    if (native) {
        check("cursor", nativeValues,
              [&](const EachRow& each) { native->readEachRow(sql, params, each); });
        check("copy", nativeValues,
              [&](const EachRow& each) { native->copyEachRow(sql, params, each); });
    }
}

// A reader that gives up half-way through a read of many blocks leaves the
// server's client library ready for the next read and write.
TEST_F(DatabaseLayer, AReadGivenUpHalfWayLeavesTheNativeConnectionUsable) {
    platform::NativeConnection* native = db().native();
    if (!native) GTEST_SKIP() << "the server's own client library";
    struct GiveUp {};
    for (const long after : {1L, 20000L, 45000L}) {
        long seen = 0;
        EXPECT_THROW(
            native->readEachRow(
                QStringLiteral("SELECT g FROM generate_series(1, 50000) AS g ORDER BY g"), {},
                [&](const platform::RowView&) {
                    if (++seen == after) throw GiveUp{};
                }),
            GiveUp);
        double sum = 0;
        long rows = 0;
        native->readEachRow(QStringLiteral("SELECT g FROM generate_series(1, ?) AS g"),
                            {QVariant(50000)}, [&](const platform::RowView& r) {
                                sum += r.number(0);
                                ++rows;
                            });
        EXPECT_EQ(rows, 50000) << after;
        EXPECT_EQ(sum, 50000.0 * 50001.0 / 2) << after;
    }
    db().execute(QStringLiteral("INSERT INTO TLAYER (K, V, D) VALUES ('A', 1, 'x')"));
    EXPECT_EQ(count(), 1);
}

// A read through COPY gives every value as the cursor's read gives it: texts with
// tabs, line ends and backslashes, an empty text and NULL, numbers; the values bound
// (a quote among them) stay values. Given up half-way, or failing on the server
// half-way, it leaves the connection ready for the next read and write.
TEST_F(DatabaseLayer, ACopiedReadGivesWhatTheCursorsReadGives) {
    platform::NativeConnection* native = db().native();
    if (!native) GTEST_SKIP() << "the server's own client library";
    const QVariant none(QMetaType::fromType<QString>());
    const std::vector<QVariantList> rows{
        {QStringLiteral("A"), 1234.56789, QStringLiteral("a\tb")},
        {QStringLiteral("B"), QVariant(), none},
        {QStringLiteral("C"), 7, QStringLiteral("\\ x\ny\r")},
        {QStringLiteral("D'"), -0.1, QStringLiteral("\\N")},
        {QStringLiteral("E"), 0, QStringLiteral("")},
        {QStringLiteral("F"), 2, QStringLiteral("Ação")},
        {QStringLiteral("G"), 3, QStringLiteral("x'y")},
    };
    for (const QVariantList& r : rows)
        db().execute(QStringLiteral("INSERT INTO TLAYER (K, V, D) VALUES (?, ?, ?)"), r);
    const QString sql = QStringLiteral(
        "SELECT K, V, D, V * 3 AS T FROM TLAYER WHERE K <> ? AND D IS DISTINCT FROM ? "
        " ORDER BY K");
    const QVariantList params{QStringLiteral("Z"), QStringLiteral("x'y")};
    auto texts = [](const platform::RowView& r) {
        QStringList out;
        for (int c = 0; c < 4; ++c)
            out << (r.isNull(c) ? QStringLiteral("null")
                                : r.text(c) + u'|' + QString::number(r.number(c), 'g', 17) + u'|' +
                                      QString::fromUtf8(r.utf8(c).toByteArray()));
        return out.join(u';');
    };
    QStringList cursor, copied, ahead;
    native->readEachRow(sql, params, [&](const platform::RowView& r) { cursor << texts(r); });
    native->copyEachRow(
        sql, params, [&](const platform::RowView& r) { copied << texts(r); },
        [&](const platform::RowView& r) { ahead << texts(r); });
    ASSERT_EQ(cursor.size(), 6);
    EXPECT_EQ(copied, cursor);
    EXPECT_EQ(ahead, cursor.mid(8 < cursor.size() ? 8 : cursor.size()));
    // Two characters, a backslash and N: a text, not NULL.
    EXPECT_TRUE(copied.filter(QStringLiteral("D'|")).value(0).contains(QStringLiteral(";\\N|")))
        << copied.join(u' ').toStdString();

    struct GiveUp {};
    struct Case {
        const char* name;
        long giveUpAt, failAt;  // 0: never
    };
    for (const Case& c : {Case{"given up at once", 1, 0}, Case{"given up half-way", 30000, 0},
                          Case{"failing half-way", 0, 40000}, Case{"whole", 0, 0}}) {
        SCOPED_TRACE(c.name);
        long seen = 0, wrong = 0;
        auto read = [&] {
            native->copyEachRow(
                QStringLiteral("SELECT g, repeat('x', 100) || g, 1 / (g - CAST(? AS INTEGER)) "
                               " FROM (SELECT g FROM generate_series(1, 50000) AS g ORDER BY g) s"),
                {QString::number(c.failAt)}, [&](const platform::RowView& r) {
                    if (++seen == c.giveUpAt) throw GiveUp{};
                    if (r.number(0) != seen ||
                        r.text(1) != QString(100, u'x') + QString::number(seen))
                        ++wrong;
                });
        };
        if (c.giveUpAt) {
            EXPECT_THROW(read(), GiveUp);
        } else if (c.failAt) {
            EXPECT_THROW(read(), DbException);
            EXPECT_LT(seen, c.failAt);
        } else {
            read();
            EXPECT_EQ(seen, 50000);
        }
        EXPECT_EQ(wrong, 0);
        // A value other than a text reads through the cursor.
        double sum = 0;
        native->copyEachRow(QStringLiteral("SELECT g FROM generate_series(1, ?) AS g"),
                            {QVariant(10)},
                            [&](const platform::RowView& r) { sum += r.number(0); });
        EXPECT_EQ(sum, 55.0);
    }
    db().execute(QStringLiteral("INSERT INTO TLAYER (K, V, D) VALUES ('Z', 1, 'x')"));
    EXPECT_EQ(count(), static_cast<int>(rows.size()) + 1);
}

// A read of the server's client library comes in blocks: wide rows come whole and
// in order, block after block, and a failure met in a later block fails the read
// once the blocks before are handed over, the connection ready for the next read.
TEST_F(DatabaseLayer, ANativeReadOfWideBlocksGivesEveryRowInOrderAndItsFailure) {
    platform::NativeConnection* native = db().native();
    if (!native) GTEST_SKIP() << "the server's own client library";
    struct Case {
        const char* name;
        long failAt;  // 0: no failure
    };
    for (const Case& c : {Case{"whole", 0}, Case{"failing in the third block", 50000}}) {
        SCOPED_TRACE(c.name);
        long rows = 0, wrong = 0;
        auto read = [&] {
            native->readEachRow(
                // Worked out row by row above the order, as the blocks are asked for.
                QStringLiteral("SELECT g, repeat('x', 300) || g, 1 / (g - ?) FROM "
                               " (SELECT g FROM generate_series(1, 60000) AS g ORDER BY g) s"),
                {QVariant(static_cast<qlonglong>(c.failAt))}, [&](const platform::RowView& r) {
                    ++rows;
                    if (r.number(0) != rows ||
                        r.text(1) != QString(300, u'x') + QString::number(rows))
                        ++wrong;
                });
        };
        if (c.failAt) {
            EXPECT_THROW(read(), DbException);
            // The blocks before the failing one, each of fewer rows than the read.
            EXPECT_GT(rows, 0);
            EXPECT_LT(rows, c.failAt);
        } else {
            read();
            EXPECT_EQ(rows, 60000);
        }
        EXPECT_EQ(wrong, 0);
        double sum = 0;
        native->readEachRow(QStringLiteral("SELECT g FROM generate_series(1, 10) AS g"), {},
                            [&](const platform::RowView& r) { sum += r.number(0); });
        EXPECT_EQ(sum, 55.0);
    }
}

// The server's client library's connections leave statements uncompiled (a read of
// many rows would otherwise wait for the compiler before its first row), the
// readers as the session's own.
TEST_F(DatabaseLayer, NativeConnectionsDoNotCompileStatements) {
    platform::NativeConnection* native = db().native();
    if (!native) GTEST_SKIP() << "the server's own client library";
    for (platform::NativeConnection* c : {native, db().nativeReader(0), db().nativeReader(1)}) {
        ASSERT_NE(c, nullptr);
        QString jit;
        c->readEachRow(QStringLiteral("SELECT current_setting('jit')"), {},
                       [&](const platform::RowView& r) { jit = r.text(0); });
        EXPECT_EQ(jit, QStringLiteral("off"));
    }
}

TEST_F(DatabaseLayer, UnknownTableKeepsDriverText) {
    try {
        db().read(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
        FAIL();
    } catch (const DbException& e) {
        EXPECT_NE(e.number(), 0);
        EXPECT_TRUE(
            e.error().description.contains(QStringLiteral("no_such_table"), Qt::CaseInsensitive));
    }
}

}  // namespace

namespace {

// Two workstations on one database.
class TwoWorkstations : public DatabaseLayer {
  protected:
    void SetUp() override {
        DatabaseLayer::SetUp();
        db().execute(QStringLiteral("INSERT INTO TLAYER (K, V) VALUES ('A', 1)"));
        other = fresh->connect();
        other->setLockTimeout(300);
    }
    std::unique_ptr<Database> other;
};

TEST_F(TwoWorkstations, WriteUnderAnothersLockIsRefusedAsLocked) {
    platform::Transaction tx(db());
    db().execute(QStringLiteral("UPDATE TLAYER SET V = 2 WHERE K = 'A'"));
    try {
        other->execute(QStringLiteral("UPDATE TLAYER SET V = 3 WHERE K = 'A'"));
        FAIL() << "the second workstation wrote under the first one's lock";
    } catch (const DbException& e) {
        EXPECT_EQ(e.number(), dberr::RecordLocked) << e.error().description.toStdString();
    }
    tx.commit();
    EXPECT_EQ(other->read(QStringLiteral("SELECT V FROM TLAYER WHERE K = 'A'")).value(0, 0).toInt(),
              2);
    // Once the lock is gone the second workstation writes again.
    other->execute(QStringLiteral("UPDATE TLAYER SET V = 3 WHERE K = 'A'"));
    EXPECT_EQ(db().read(QStringLiteral("SELECT V FROM TLAYER WHERE K = 'A'")).value(0, 0).toInt(),
              3);
}

TEST_F(TwoWorkstations, ConnectionLostDuringGroupedWriteStoresNone) {
    if (testsupport::onPostgres()) {
        other->begin();
        other->execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('B')"));
        other->execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('C')"));
        // The server drops the workstation's session in the middle of its write.
        common::session().closeDatabase();
        testsupport::terminateConnections(*fresh);
        try {
            other->execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('D')"));
            other->commit();
            ADD_FAILURE() << "wrote on a connection the server dropped";
        } catch (const DbException& e) {
            EXPECT_EQ(e.number(), dberr::ConnectionFailed) << e.error().description.toStdString();
            EXPECT_TRUE(e.error().description.startsWith(
                QStringLiteral("A conexão com o servidor de banco de dados foi perdida; a "
                               "operação foi cancelada e nada dela ficou gravado. Saia do "
                               "programa e entre de novo.\nMensagem do driver: ")))
                << e.error().description.toStdString();
        }
        other->rollback();
        common::session().setDatabase(fresh->connect());
    } else {
        // The workstation's process dies in the middle of its write.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto w = fresh->connect();
            w->begin();
            w->execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('B')"));
            w->execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('C')"));
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    auto after = fresh->connect();
    EXPECT_EQ(after->read(QStringLiteral("SELECT K FROM TLAYER ORDER BY K")).rowCount(), 1);
}

// The server ends the session's process (pg_terminate_backend from another
// connection) in the middle of an action: whatever the driver says first (psqlODBC's
// own SAVEPOINT inside a transaction, the server's notice, a closed socket), on ODBC
// and on the server's own client library, the user reads that the connection was
// lost, with the driver's text below.
TEST_F(TwoWorkstations, AConnectionTheServerEndsDuringAnActionIsToldAsLost) {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "a database server";
    const QString lost = QStringLiteral(
        "A conexão com o servidor de banco de dados foi perdida; a operação foi cancelada e "
        "nada dela ficou gravado. Saia do programa e entre de novo.\nMensagem do driver: ");
    // What the workstation has begun: a transaction with a row written, or one with an
    // action's own savepoint.
    const auto inATransaction = [](Database& w) {
        w.begin();
        w.execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('B')"));
    };
    const auto afterASavepoint = [](Database& w) {
        w.begin();
        w.execute(QStringLiteral("CREATE TEMPORARY TABLE TCOPY (K VARCHAR(4))"));
        w.execute(QStringLiteral("SAVEPOINT copia"));
    };
    const struct {
        const char* what;
        std::function<void(Database& w)> before;  // on the workstation, before the end
        std::function<void(Database& w)> after;   // what then fails
    } cases[] = {
        {"a write in a transaction", inATransaction,
         [](Database& w) { w.execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('C')")); }},
        {"a read in a transaction", inATransaction,
         [](Database& w) { w.read(QStringLiteral("SELECT K FROM TLAYER")); }},
        {"the commit", inATransaction, [](Database& w) { w.commit(); }},
        {"the statement after a first failure in the transaction", inATransaction,
         [](Database& w) {
             try {
                 w.read(QStringLiteral("SELECT K FROM TLAYER"));
             } catch (const DbException&) {
             }
             w.execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('C')"));
         }},
        {"a write the server ends while running it, in a transaction", inATransaction,
         [](Database& w) {
             w.execute(
                 QStringLiteral("INSERT INTO TLAYER (K) SELECT 'C' FROM (SELECT "
                                "pg_terminate_backend(pg_backend_pid()) AS T) S"));
         }},
        {"a read the server ends while running it, in a transaction", inATransaction,
         [](Database& w) {
             w.read(QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid())"));
         }},
        {"a write after a savepoint of the action's own", afterASavepoint,
         [](Database& w) { w.execute(QStringLiteral("INSERT INTO TCOPY (K) VALUES ('C')")); }},
        {"a write the server ends while running it, after a savepoint", afterASavepoint,
         [](Database& w) {
             w.execute(
                 QStringLiteral("INSERT INTO TCOPY (K) SELECT 'C' FROM (SELECT "
                                "pg_terminate_backend(pg_backend_pid()) AS T) S"));
         }},
        {"a read", [](Database& w) { w.read(QStringLiteral("SELECT K FROM TLAYER")); },
         [](Database& w) { w.read(QStringLiteral("SELECT K FROM TLAYER")); }},
        {"a read through the server's own client", [](Database&) {},
         [](Database& w) {
             ASSERT_NE(w.native(), nullptr);
             w.readEachRowInBulk(QStringLiteral("SELECT K FROM TLAYER"), {},
                                 [](const platform::RowView&) {});
         }},
    };
    common::session().closeDatabase();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto workstation = fresh->connect();
        // The server's own client where the program uses it (not with "postgres_native" 0).
        if (std::string(c.what).find("own client") != std::string::npos && !workstation->native())
            continue;
        c.before(*workstation);
        testsupport::terminateConnections(*fresh);
        try {
            c.after(*workstation);
            ADD_FAILURE() << "went on on a connection the server ended";
        } catch (const DbException& e) {
            EXPECT_EQ(e.number(), dberr::ConnectionFailed) << e.error().description.toStdString();
            EXPECT_TRUE(e.error().description.startsWith(lost))
                << e.error().description.toStdString();
            EXPECT_GT(e.error().description.size(), lost.size());
        }
        workstation->rollback();
    }
    other.reset();
    common::session().setDatabase(fresh->connect());
    EXPECT_EQ(db().read(QStringLiteral("SELECT K FROM TLAYER")).rowCount(), 1);
}

// The common failures of a write, each told in the user's words, with nothing of
// the action kept.
TEST_F(TwoWorkstations, CommonFailuresAreToldInPortugueseAndKeepNothing) {
    struct Case {
        const char* name;
        // Brings the failure about on this database; false when it cannot.
        std::function<bool()> provoke;
        std::function<void()> undo;
        int number;
        QString description;
    };
    const bool pg = testsupport::onPostgres();
    const Case cases[] = {
        {"disk full",
         [&] {
             if (pg) return false;  // a server's disk cannot be filled from here
             const int pages = db().read(QStringLiteral("PRAGMA page_count")).value(0, 0).toInt();
             db().read(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
             return true;
         },
         [&] { db().read(QStringLiteral("PRAGMA max_page_count = 1073741823")); }, dberr::DiskFull,
         QStringLiteral("O banco de dados não tem mais espaço para gravar (disco cheio); a "
                        "operação foi cancelada e nada dela ficou gravado. Libere espaço e tente "
                        "de novo.")},
        {"read only",
         [&] {
             if (pg)
                 db().execute(
                     QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
             else
                 db().read(QStringLiteral("PRAGMA query_only = ON"));
             return true;
         },
         [&] {
             if (pg)
                 db().execute(
                     QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"));
             else
                 db().read(QStringLiteral("PRAGMA query_only = OFF"));
         },
         dberr::ReadOnlyDatabase,
         QStringLiteral("O banco de dados está aberto somente para leitura e não aceita "
                        "gravações; a operação foi cancelada e nada dela ficou gravado. Verifique "
                        "as permissões de gravação do banco de dados.")},
        {"locked",
         [&] {
             db().setLockTimeout(300);
             other->begin();
             other->execute(QStringLiteral("UPDATE TLAYER SET V = 5 WHERE K = 'A'"));
             return true;
         },
         [&] {
             other->rollback();
             db().setLockTimeout(5000);
         },
         dberr::RecordLocked,
         QStringLiteral("O banco de dados está bloqueado por outro usuário; a operação foi "
                        "cancelada e nada dela ficou gravado. Tente de novo mais tarde.")},
    };
    const QString big(200000, u'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.provoke()) continue;
        try {
            platform::Transaction tx(db());
            db().execute(QStringLiteral("UPDATE TLAYER SET V = 7 WHERE K = 'A'"));
            db().execute(QStringLiteral("INSERT INTO TLAYER (K, D) VALUES ('B', ?)"),
                         {pg ? QStringLiteral("B") : big});
            tx.commit();
            ADD_FAILURE() << "the write went through";
        } catch (const DbException& e) {
            EXPECT_EQ(e.number(), c.number) << e.error().description.toStdString();
            EXPECT_EQ(e.error().description, c.description);
        }
        c.undo();
        EXPECT_FALSE(db().inTransaction());
        const auto rows = db().read(QStringLiteral("SELECT K, V FROM TLAYER ORDER BY K"));
        ASSERT_EQ(rows.rowCount(), 1);
        EXPECT_EQ(rows.value(0, 1).toInt(), 1);
    }
}

}  // namespace

namespace {

// A server that stops answering: with the time-outs shortened, the wait ends with a
// message and the action's writes are undone.
// The server out of space answers with the state of a full disk, or, for its own
// files, with an internal or I/O error whose text says so; through ODBC only the text
// comes. Either way the user reads it in Portuguese; another internal error keeps the
// driver's text.
TEST_F(DatabaseLayer, TheServersFullDiskIsToldInPortugueseOnBothPaths) {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "a database server";
    struct Case {
        const char* state;
        const char* message;
        bool diskFull;
        bool stateOnly;  // only the state tells it: not through ODBC
    };
    const Case cases[] = {
        {"53100", "could not extend file \"base/16384/16402\": No space left on device", true,
         false},
        {"53100", "could not write to file \"pg_wal/xlogtemp.4242\": No space left on device", true,
         false},
        {"XX000", "could not write init file", true, false},
        {"58030", "could not write block 12 of temporary file: No space left on device", true,
         false},
        {"53100", "tablespace quota exceeded", true, true},
        {"XX000", "could not read block 7 in file \"base/16384/16402\"", false, false},
    };
    const QString told = QStringLiteral(
        "O banco de dados não tem mais espaço para gravar (disco cheio); a operação foi "
        "cancelada e nada dela ficou gravado. Libere espaço e tente de novo.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const QString sql = QStringLiteral(
                                "DO $$BEGIN RAISE EXCEPTION USING ERRCODE = '%1', "
                                "MESSAGE = '%2'; END$$")
                                .arg(QLatin1String(c.state), QString::fromLatin1(c.message));
        const std::vector<std::pair<const char*, std::function<void()>>> paths = {
            {"ODBC", [&] { db().execute(sql); }}, {"the server's own client", [&] {
                                                       if (db().native())
                                                           db().native()->execute(sql);
                                                   }}};
        for (const auto& [path, run] : paths) {
            SCOPED_TRACE(path);
            const bool odbc = std::string(path) == "ODBC";
            if (!odbc && !db().native()) continue;
            try {
                run();
                ADD_FAILURE() << "the statement went through";
            } catch (const DbException& e) {
                if (c.diskFull && !(c.stateOnly && odbc)) {
                    EXPECT_EQ(e.number(), dberr::DiskFull);
                    EXPECT_EQ(e.error().description.toStdString(), told.toStdString());
                } else {
                    EXPECT_NE(e.number(), dberr::DiskFull);
                    EXPECT_TRUE(e.error().description.contains(QLatin1String(c.message)))
                        << e.error().description.toStdString();
                }
            }
        }
    }
}

TEST_F(DatabaseLayer, AStatementPastTheStatementTimeOutIsCancelledAndItsWritesUndone) {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "the server enforces the statement time-out";
    testsupport::ScopedEnv shortened("CUSTO_ORCADO_STATEMENT_TIMEOUT", QStringLiteral("1"));
    auto workstation = fresh->connect();
    try {
        platform::Transaction tx(*workstation);
        workstation->execute(QStringLiteral("INSERT INTO TLAYER (K, V) VALUES ('A', 1)"));
        workstation->execute(QStringLiteral(
            "INSERT INTO TLAYER (K, V) SELECT 'B', 2 FROM (SELECT pg_sleep(5)) AS ESPERA"));
        tx.commit();
        FAIL() << "the statement ran past its time-out";
    } catch (const DbException& e) {
        EXPECT_EQ(e.number(), dberr::StatementTimeout);
        EXPECT_EQ(e.error().description,
                  QStringLiteral("O banco de dados não respondeu em 1 s e a operação foi "
                                 "cancelada; nada dela ficou gravado. Tente de novo mais tarde."));
    }
    EXPECT_EQ(count(), 0);
    // The connection goes on working.
    workstation->execute(QStringLiteral("INSERT INTO TLAYER (K, V) VALUES ('C', 3)"));
    EXPECT_EQ(count(), 1);
}

// The server's process stops altogether (paused), so it cannot cancel anything: the
// program gives up on it after the statement time-out and as long again.
TEST_F(DatabaseLayer, AServerThatStopsAnsweringIsGivenUpAndItsWritesUndone) {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "a server process";
    testsupport::ScopedEnv shortened("CUSTO_ORCADO_STATEMENT_TIMEOUT", QStringLiteral("1"));
    auto workstation = fresh->connect();
    const auto backend = static_cast<pid_t>(
        workstation->read(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toLongLong());
    {
        platform::Transaction tx(*workstation);
        workstation->execute(QStringLiteral("INSERT INTO TLAYER (K, V) VALUES ('A', 1)"));
        if (::kill(backend, SIGSTOP) != 0) GTEST_SKIP() << "the server's process cannot be paused";
        struct Resume {
            pid_t pid;
            ~Resume() { ::kill(pid, SIGCONT); }
        } resume{backend};
        try {
            workstation->execute(QStringLiteral("INSERT INTO TLAYER (K, V) VALUES ('B', 2)"));
            tx.commit();
            FAIL() << "a paused server answered";
        } catch (const DbException& e) {
            EXPECT_EQ(e.number(), dberr::StatementTimeout);
            EXPECT_EQ(e.error().description,
                      QStringLiteral("O servidor de banco de dados parou de responder; a operação "
                                     "foi cancelada e nada dela ficou gravado. A conexão foi "
                                     "encerrada: saia do programa e entre de novo."));
        }
    }
    // Once the server answers again the session is gone and nothing was stored.
    EXPECT_THROW(workstation->read(QStringLiteral("SELECT 1")), DbException);
    workstation.reset();
    EXPECT_EQ(count(), 0);
}

TEST(DatabaseTimeouts, DefaultsNoNormalWorkReachesAndSettingsThatChangeThem) {
    testsupport::ScopedEnv home("CUSTO_ORCADO_HOME", QStringLiteral("/nonexistent"));
    {
        const auto t = platform::Timeouts::fromSettings();
        EXPECT_EQ(t.connectSeconds, 15);
        EXPECT_EQ(t.statementSeconds, 600);
        EXPECT_EQ(t.keepAliveSeconds, 30);
    }
    testsupport::ScopedEnv connect("CUSTO_ORCADO_CONNECT_TIMEOUT", QStringLiteral("3"));
    testsupport::ScopedEnv statement("CUSTO_ORCADO_STATEMENT_TIMEOUT", QStringLiteral("x"));
    testsupport::ScopedEnv keepAlive("CUSTO_ORCADO_KEEPALIVE_SECONDS", QStringLiteral("0"));
    const auto t = platform::Timeouts::fromSettings();
    EXPECT_EQ(t.connectSeconds, 3);
    EXPECT_EQ(t.statementSeconds, 600);  // not a number: the built-in value
    EXPECT_EQ(t.keepAliveSeconds, 0);
}

// A server that takes the connection but never answers it.
TEST(DatabaseTimeouts, AConnectionTheServerNeverAnswersEndsAtTheConnectTimeOut) {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "an ODBC server";
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QString connect = qEnvironmentVariable("CUSTO_PG_ODBC");
    connect.replace(
        QRegularExpression(QStringLiteral("Port=\\d+"), QRegularExpression::CaseInsensitiveOption),
        QStringLiteral("Port=%1").arg(silent.serverPort()));
    connect += QStringLiteral("Database=custo;");
    testsupport::ScopedEnv shortened("CUSTO_ORCADO_CONNECT_TIMEOUT", QStringLiteral("2"));
    try {
        Database::open(QStringLiteral("ORACLE"), connect);
        FAIL() << "connected to a server that never answers";
    } catch (const DbException& e) {
        EXPECT_EQ(e.number(), dberr::ConnectionFailed);
        EXPECT_TRUE(e.error().description.startsWith(
            QStringLiteral("O servidor de banco de dados não respondeu em 2 s ao conectar.")))
            << e.error().description.toStdString();
    }
}

// A database in a folder the user may not write: it is read, and a write fails as
// on a read-only file.
TEST(ReadOnlyFolder, TheDatabaseIsReadAndWritesAreRefused) {
    if (testsupport::onPostgres()) GTEST_SKIP() << "a database file";
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("somente-leitura"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("custo.db"));
    QFile(path).open(QIODevice::WriteOnly);
    {
        auto db = Database::open(QStringLiteral("ACCESS"), path);
        db->execute(QStringLiteral("CREATE TABLE T (K VARCHAR(4) PRIMARY KEY)"));
        db->execute(QStringLiteral("INSERT INTO T VALUES ('A')"));
    }
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadOther | QFileDevice::ExeOther;
    QFile::setPermissions(dir.path(), open);
    QFile::setPermissions(folder, open & ~QFileDevice::WriteOwner);
    QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    {
        testsupport::AsOrdinaryUser ordinary;
        auto db = Database::open(QStringLiteral("ACCESS"), path);
        EXPECT_EQ(db->read(QStringLiteral("SELECT K FROM T")).text(0, QStringLiteral("K")),
                  QStringLiteral("A"));
        try {
            db->execute(QStringLiteral("INSERT INTO T VALUES ('B')"));
            ADD_FAILURE() << "wrote into a read-only folder";
        } catch (const DbException& e) {
            EXPECT_EQ(e.number(), dberr::ReadOnlyDatabase) << e.error().description.toStdString();
            EXPECT_EQ(e.error().description,
                      QStringLiteral("O banco de dados está aberto somente para leitura e não "
                                     "aceita gravações; a operação foi cancelada e nada dela "
                                     "ficou gravado. Verifique as permissões de gravação do "
                                     "banco de dados."));
        }
        EXPECT_EQ(db->read(QStringLiteral("SELECT COUNT(*) FROM T")).value(0, 0).toInt(), 1);
        // No further connection for reading: it could not read the file from here.
        EXPECT_EQ(db->bulkReader(0), nullptr);
    }
    QFile::setPermissions(folder, open);
}

// What the range run does on an SQLite file: the session's connection writes, bulk
// readers read on threads of their own and a second connection writes many rows on
// another. Once all of them are closed the file is whole: nothing beside it, out of
// the write-ahead log's mode, and a copy of the file alone, read where nothing may be
// made beside it, holds every row.
TEST(SqliteFileAtClose, EveryConnectionClosedLeavesOneFileThatHoldsEverything) {
    if (testsupport::onPostgres()) GTEST_SKIP() << "a database file";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("custo.db"));
    QFile(path).open(QIODevice::WriteOnly);
    const int sessionRows = 250, writtenRows = 3001;
    {
        auto db = Database::open(QStringLiteral("ACCESS"), path);
        db->execute(QStringLiteral("CREATE TABLE T (K VARCHAR(8) PRIMARY KEY, V NUMERIC(18,5))"));
        int next = 0;
        db->executeEach(QStringLiteral("INSERT INTO T (K, V) VALUES (?, ?)"), [&](QVariantList& v) {
            if (next == sessionRows) return false;
            v = {QStringLiteral("S%1").arg(next), next / 3.0};
            ++next;
            return true;
        });
        platform::BulkReader* first = db->bulkReader(0);
        platform::BulkReader* second = db->bulkReader(2);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        auto writer = db->sqliteWriteConnection();
        ASSERT_NE(writer, nullptr);
        long readFirst = 0, readSecond = 0;
        // The write starts once the read has its first row: the read then sees the rows
        // of the moment it began, however the two threads are scheduled.
        std::latch reading(1);
        std::thread a([&] {
            first->readEachRow(QStringLiteral("SELECT K FROM T"), {},
                               [&](const platform::RowView&) {
                                   if (readFirst++ == 0) reading.count_down();
                               });
        });
        std::thread b([&] {
            reading.wait();
            writer->begin();
            int n = 0;
            const QByteArray key = "W";
            QByteArray k;  // a text bound stays as it is until the next row is asked for
            writer->executeEachRow(QStringLiteral("INSERT INTO T (K, V) VALUES (?, ?)"),
                                   [&](platform::RowValues& row) {
                                       if (n == writtenRows) return false;
                                       k = key + QByteArray::number(n);
                                       row.text(0, k);
                                       row.number(1, n / 7.0);
                                       ++n;
                                       return true;
                                   });
            writer->commit();
        });
        a.join();
        b.join();
        writer.reset();
        second->readEachRow(QStringLiteral("SELECT K FROM T"), {},
                            [&](const platform::RowView&) { ++readSecond; });
        EXPECT_EQ(readFirst, sessionRows);
        EXPECT_EQ(readSecond, sessionRows + writtenRows);
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFile::exists(path + QLatin1String(suffix))) << suffix;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Bytes 18 and 19 of the header: 1 in the rollback journal's mode, 2 in the log's.
    EXPECT_EQ(file.read(20).mid(18), QByteArray("\x01\x01", 2));
    file.close();

    // The copy alone, in a folder that cannot be written.
    const QString folder = dir.filePath(QStringLiteral("copia"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = QDir(folder).filePath(QStringLiteral("custo.db"));
    ASSERT_TRUE(QFile::copy(path, copy));
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadOther | QFileDevice::ExeOther;
    QFile::setPermissions(dir.path(), open);
    QFile::setPermissions(folder, open & ~QFileDevice::WriteOwner);
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    {
        // As any other program reads it, with no allowance for a log.
        testsupport::AsOrdinaryUser ordinary;
        QSqlDatabase plain =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy-reader"));
        plain.setDatabaseName(copy);
        plain.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        ASSERT_TRUE(plain.open());
        QSqlQuery q(plain);
        EXPECT_TRUE(
            q.exec(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN K = 'W3000' THEN V "
                                  "END) FROM T")))
            << q.lastError().text().toStdString();
        EXPECT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), sessionRows + writtenRows);
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 3000 / 7.0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copy-reader"));
    QFile::setPermissions(folder, open);
}

// Further connections for bulk reads, used on threads of their own while the
// session's connection reads: each gets every row as the session's read gives it,
// sees what another workstation committed, and is not handed out while the
// session's connection has a transaction open (it would miss that transaction's rows).
TEST_F(DatabaseLayer, BulkReadersReadAtOnceWhatIsCommitted) {
    if (testsupport::onPostgres() && !db().native())
        GTEST_SKIP() << "the server's own client library";
    const int rows = 5000;
    int next = 0;
    db().executeEach(QStringLiteral("INSERT INTO TLAYER (K, V, D) VALUES (?, ?, ?)"),
                     [&](QVariantList& v) {
                         if (next == rows) return false;
                         v = {QStringLiteral("%1").arg(next, 4, 36, QLatin1Char('0')),
                              next % 7 ? QVariant(next * 0.5) : QVariant(),
                              QStringLiteral("Ação %1").arg(next % 13)};
                         ++next;
                         return true;
                     });
    const QString sql = QStringLiteral("SELECT K, V, D FROM TLAYER WHERE K >= ? ORDER BY K");
    const QVariantList params{QStringLiteral("0")};
    // What a read gives: every row's values as text, and their count.
    struct Read {
        QStringList values;
        long count = 0;
    };
    auto reading = [&](Read& into) {
        return [&into](const platform::RowView& r) {
            if (into.count++ % 97 == 0)
                into.values << r.text(0) + u'|' +
                                   (r.isNull(1) ? QStringLiteral("-")
                                                : QString::number(r.number(1))) +
                                   u'|' + r.text(2);
        };
    };
    Read session;
    db().readEachRow(sql, params, reading(session));
    ASSERT_EQ(session.count, rows);

    platform::BulkReader* first = db().bulkReader(0);
    platform::BulkReader* second = db().bulkReader(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(db().bulkReader(0), first);
    {
        Read onFirst, onSecond, onSession;
        std::thread a([&] { first->readEachRow(sql, params, reading(onFirst)); });
        std::thread b([&] { second->readEachRow(sql, params, reading(onSecond)); });
        db().readEachRow(sql, params, reading(onSession));
        a.join();
        b.join();
        for (const Read* r : {&onFirst, &onSecond, &onSession}) {
            EXPECT_EQ(r->count, rows);
            EXPECT_EQ(r->values, session.values);
        }
    }

    const QString count = QStringLiteral("SELECT COUNT(*) FROM TLAYER");
    auto counted = [&](platform::BulkReader* reader) {
        double n = -1;
        reader->readEachRow(count, {}, [&](const platform::RowView& r) { n = r.number(0); });
        return n;
    };
    // Another workstation's rows once committed.
    auto other = fresh->connect();
    {
        platform::Transaction tx(*other);
        other->execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('ZZZ1')"));
        EXPECT_EQ(counted(first), rows);
        tx.commit();
    }
    EXPECT_EQ(counted(first), rows + 1);
    EXPECT_EQ(counted(second), rows + 1);

    // The session's own transaction: no reader while it is open.
    {
        platform::Transaction tx(db());
        db().execute(QStringLiteral("INSERT INTO TLAYER (K) VALUES ('ZZZ2')"));
        EXPECT_EQ(db().bulkReader(0), nullptr);
        EXPECT_EQ(db().bulkReader(1), nullptr);
        tx.commit();
    }
    ASSERT_EQ(db().bulkReader(0), first);
    EXPECT_EQ(counted(first), rows + 2);

    try {
        first->readEachRow(QStringLiteral("SELECT * FROM NO_SUCH_TABLE WHERE K = ?"),
                           {QStringLiteral("A")}, [](const platform::RowView&) {});
        FAIL();
    } catch (const DbException& e) {
        EXPECT_NE(e.number(), 0);
        EXPECT_TRUE(
            e.error().description.contains(QStringLiteral("no_such_table"), Qt::CaseInsensitive));
    }
    EXPECT_EQ(counted(first), rows + 2);
}

}  // namespace

namespace {

// "postgres_native" is read as every on/off setting, from the environment or the
// user's file: each spelling of off sends everything through ODBC, each of on keeps the
// server's own client, and any other value sends everything through ODBC too and is
// told once, with the setting, the value as written and where it came from.
TEST_F(DatabaseLayer, ThePostgresNativeSettingTakesEverySpellingOfOnAndOff) {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "the server's own client is PostgreSQL's";
    QTemporaryDir home;
    testsupport::ScopedEnv homeVar("CUSTO_ORCADO_HOME", home.path());
    const QString userFile = QDir(home.path()).filePath(QStringLiteral("custo-orcado.conf"));
    const auto give = [&userFile](bool inEnvironment, const char* written) {
        QFile::remove(userFile);
        if (!inEnvironment) {
            QFile file(userFile);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("[settings]\npostgres_native = ") + written + "\n");
        }
        return std::make_unique<testsupport::ScopedEnv>(
            "CUSTO_ORCADO_POSTGRES_NATIVE",
            inEnvironment ? QString::fromLatin1(written) : QString());
    };
    bool nativeThere = false;
    {
        const auto env = give(true, "1");
        nativeThere = fresh->connect()->native() != nullptr;
    }
    const struct {
        const char* written;
        int on;  // 1 on, 0 off, -1 refused
    } cases[] = {{"0", 0},    {"false", 0}, {"Off", 0}, {" no ", 0},    {"1", 1},
                 {"TRUE", 1}, {"on", 1},    {"yes", 1}, {"talvez", -1}, {"00", -1}};
    for (const bool inEnvironment : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.written) + (inEnvironment ? " environment" : " file"));
            const auto env = give(inEnvironment, c.written);
            auto workstation = fresh->connect();
            if (c.on >= 0) {
                EXPECT_EQ(workstation->native() != nullptr, c.on == 1 && nativeThere);
                EXPECT_EQ(workstation->nativeReader(0) != nullptr, c.on == 1 && nativeThere);
                continue;
            }
            // Read as off, by every reader: everything goes through ODBC, and the refusal
            // waits to be told, once however often the setting is read again.
            EXPECT_EQ(workstation->native(), nullptr);
            EXPECT_EQ(workstation->nativeReader(0), nullptr);
            EXPECT_EQ(workstation->nativeReader(2), nullptr);
            const QStringList told = platform::settingRefusalsToTell();
            ASSERT_EQ(told.size(), 1);
            for (const QString& part :
                 {QStringLiteral("postgres_native"), QStringLiteral("\"%1\"").arg(c.written),
                  inEnvironment ? QStringLiteral("CUSTO_ORCADO_POSTGRES_NATIVE") : userFile})
                EXPECT_TRUE(told.first().contains(part)) << told.first().toStdString();
            EXPECT_EQ(workstation->native(), nullptr);
            EXPECT_EQ(fresh->connect()->nativeReader(1), nullptr);
            EXPECT_TRUE(platform::settingRefusalsToTell().isEmpty());
            // The connection itself goes on through ODBC.
            EXPECT_EQ(
                workstation->read(QStringLiteral("SELECT COUNT(*) AS N FROM TLAYER")).rowCount(),
                1);
        }
    }
    EXPECT_TRUE(nativeThere) << "the server's own client was never used";
}

}  // namespace
