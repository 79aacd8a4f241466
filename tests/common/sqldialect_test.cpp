/*
 * Pins down the SQL text the dialect helpers write for each database kind, then runs part of it on
 * the test database. The helpers take the kind from the shared ctx().dbKind, which Kind sets for
 * one scope, so a kind can be tried whatever database is really connected. The clock tests trace
 * the statements ServerNow sends and check when it falls back to the workstation's clock.
 * Quotients and LIKE patterns are read back through ForEachReadPath, since the same statement must
 * give the same rows on each way of reading.
 */
#include "common/services/sqldialect.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>

#include "common/services/session.h"
#include "platform/database.h"
#include "platform/test_hooks.h"
#include "support/scoped_env.h"
#include "support/test_database.h"

// GoogleTest finds this through the namespace of its argument, so it has to stand outside the
// unnamed namespace below; failures then show the text itself.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace common;

// Sets DbKind for one case and restores it.
class Kind {
  public:
    // The old kind is copied before the new one is written, so instances can be nested: the inner
    // one gives back the outer one's kind when its scope ends.
    explicit Kind(const QString& kind) : old_(ctx().dbKind) { ctx().dbKind = kind; }
    ~Kind() { ctx().dbKind = old_; }

  private:
    QString old_;
};

// Each way a statement's rows reach the program: read through the driver, and in bulk (on
// PostgreSQL through the server's own client library, and with "postgres_native" 0 through
// ODBC). `body` is told whether the rows are read in bulk.
void ForEachReadPath(const std::function<void(bool bulk)>& body) {
    struct Path {
        const char* name;
        bool bulk;
        const char* native;  // "postgres_native"; nullptr: as set
    };
    for (const Path& path : {Path{"read", false, nullptr}, Path{"in bulk", true, nullptr},
                             Path{"in bulk, postgres_native 0", true, "0"}}) {
        SCOPED_TRACE(path.name);
        // Lives until the end of the iteration, so the setting holds while body runs. Paths
        // without a value leave the variable as it was found.
        std::optional<testsupport::ScopedEnv> native;
        if (path.native)
            native.emplace("CUSTO_ORCADO_POSTGRES_NATIVE", QString::fromLatin1(path.native));
        // A failed ASSERT inside body ends only this call; the remaining paths still run.
        body(path.bulk);
    }
}

// expected is nullptr in the tables of refused input, where there is no literal to compare.
struct LiteralCase {
    const char* kind;
    const char* input;
    const char* expected;
};

// Input is DDMMYYYY. 31012024 shows the rearrangement, and 01022024, the first of February, would
// expose a swap of day and month that still gives a valid date: SQLSERVER must write 2024/02/01,
// not 2024/01/02.
TEST(SqlDate, LiteralPerKind) {
    const LiteralCase cases[] = {
        {"ORACLE", "31012024", "TO_DATE('31012024','DDMMYYYY')"},
        {"SYBASEANY", "31012024", "DATE ('2024/01/31')"},
        {"SYBASESRV", "31012024", "'2024/01/31'"},
        {"SQLSERVER", "31012024", "'2024/01/31'"},
        {"SQLBASE", "31012024", "01/31/2024"},
        {"ACCESS", "31012024", "#01/31/2024#"},
        {"ORACLE", "01022024", "TO_DATE('01022024','DDMMYYYY')"},
        {"SYBASEANY", "01022024", "DATE ('2024/02/01')"},
        {"SQLSERVER", "01022024", "'2024/02/01'"},
        {"SQLBASE", "01022024", "02/01/2024"},
        {"ACCESS", "01022024", "#02/01/2024#"},
        {"ORACLE", "29022024", "TO_DATE('29022024','DDMMYYYY')"},
        // ACCESS rearranges the digits without a calendar check.
        {"ACCESS", "31022024", "#02/31/2024#"},
        // Any other kind (the comparison is exact): an empty literal at once.
        {"MYSQL", "31012024", ""},
        {"oracle", "31012024", ""},
        {"", "31022024", ""},
        {"MYSQL", "garbage", ""},
    };
    for (const auto& c : cases) {
        Kind kind(QString::fromLatin1(c.kind));
        EXPECT_EQ(SqlDate(QString::fromLatin1(c.input)), QString::fromLatin1(c.expected))
            << c.kind << " " << c.input;
    }
}

// Two checks are at work. The calendar refuses 31 February, 29 February 2023 and month 13, while
// the form refuses anything but eight digits: ACCESS, which skips the calendar, still fails on
// seven digits and on 01'02024, which has the right length but holds a quote.
TEST(SqlDate, InvalidDatesFailWithAConversionError) {
    const LiteralCase cases[] = {
        {"ORACLE", "31022024", nullptr},
        {"SYBASEANY", "31022024", nullptr},
        {"SYBASESRV", "31022024", nullptr},
        {"SQLSERVER", "31022024", nullptr},
        {"SQLBASE", "31022024", nullptr},
        {"ORACLE", "29022023", nullptr},
        {"ORACLE", "01132024", nullptr},
        {"ORACLE", "0102024", nullptr},
        // Only digits may stand in the statement, whatever the kind.
        {"ACCESS", "0102202", nullptr},
        {"ACCESS", "01/02/2024", nullptr},
        {"ACCESS", "01'02024", nullptr},
        {"SQLSERVER", "", nullptr},
    };
    for (const auto& c : cases) {
        Kind kind(QString::fromLatin1(c.kind));
        // A plain EXPECT_THROW would not do, because the error's number is checked as well; a
        // literal that comes back by mistake is shown in the failure.
        try {
            const QString literal = SqlDate(QString::fromLatin1(c.input));
            ADD_FAILURE() << c.kind << " " << c.input << " gave " << literal.toStdString();
        } catch (const platform::ConversionError& e) {
            EXPECT_EQ(e.number(), platform::TypeMismatch);
        }
    }
}

// Input is DDMMYYYYHHMMSS, so 01022024130500 is 1 February 2024, 13:05:00. SQLBASE changes its
// form between the two helpers: a bare 01/31/2024 for a date, but a quoted, year-first text with
// dots in the time here.
TEST(SqlDateTime, LiteralPerKind) {
    const LiteralCase cases[] = {
        {"ORACLE", "31012024235959", "TO_DATE('31012024 235959','DDMMYYYY HH24MISS')"},
        {"SYBASEANY", "31012024235959", "DATETIME ('2024/01/31 23:59:59')"},
        {"SYBASESRV", "31012024235959", "'2024/01/31 23:59:59'"},
        {"SQLSERVER", "31012024235959", "'2024/01/31 23:59:59'"},
        {"ORACLE", "01022024130500", "TO_DATE('01022024 130500','DDMMYYYY HH24MISS')"},
        {"SYBASEANY", "01022024130500", "DATETIME ('2024/02/01 13:05:00')"},
        {"SQLBASE", "31012024235959", "'2024-01-31-23.59.59'"},
        {"ACCESS", "31012024235959", "#01/31/2024 23:59:59#"},
        {"ACCESS", "01022024000000", "#02/01/2024 00:00:00#"},
        {"MYSQL", "31012024235959", ""},
    };
    for (const auto& c : cases) {
        Kind kind(QString::fromLatin1(c.kind));
        EXPECT_EQ(SqlDateTime(QString::fromLatin1(c.input)), QString::fromLatin1(c.expected))
            << c.kind << " " << c.input;
    }
}

// Hour 24, minute 60 and second 60 are refused, as are 13 digits. Unlike SqlDate, this helper
// checks the calendar for ACCESS too: 31022024 passes there as a date, but 31022024120000 fails
// here. The last case has the full 14 characters, one of them a quote.
TEST(SqlDateTime, InvalidDateTimesFailWithAConversionError) {
    const LiteralCase cases[] = {
        {"ORACLE", "31022024120000", nullptr},    {"SYBASEANY", "31012024240000", nullptr},
        {"SQLSERVER", "31012024236000", nullptr}, {"SYBASESRV", "31012024235960", nullptr},
        {"SQLBASE", "3101202423595", nullptr},    {"ACCESS", "31022024120000", nullptr},
        {"ACCESS", "3101202423595'", nullptr},
    };
    for (const auto& c : cases) {
        Kind kind(QString::fromLatin1(c.kind));
        EXPECT_THROW(SqlDateTime(QString::fromLatin1(c.input)), platform::ConversionError)
            << c.kind << " " << c.input;
    }
}

// An unknown kind such as OUTRO gets the common operators here, whereas the date helpers give it
// an empty literal. SYBASESRV shows that SqlSubstr and SqlSubstrFunctionInquiry are not
// interchangeable: the first answers SUBSTRING, the second SUBSTR.
TEST(SqlOperators, ChosenByKind) {
    const struct {
        const char* kind;
        const char* concat;
        const char* substr;
        const char* upper;
        const char* substrFunctionInquiry;
        const char* lenTrim;
    } cases[] = {
        {"SQLSERVER", "+", "SUBSTRING", "UPPER", "SUBSTRING", "LEN(RTRIM(X))"},
        {"SYBASESRV", "+", "SUBSTRING", "UPPER", "SUBSTR", "LENGTH(TRIM(X))"},
        {"ORACLE", "||", "SUBSTR", "UPPER", "SUBSTR", "LENGTH(TRIM(X))"},
        {"SYBASEANY", "||", "SUBSTR", "UCASE", "SUBSTR", "LENGTH(TRIM(X))"},
        {"SQLBASE", "||", "SUBSTR", "UPPER", "SUBSTR", "LENGTH(TRIM(X))"},
        {"ACCESS", "||", "SUBSTR", "UPPER", "SUBSTR", "LENGTH(TRIM(X))"},
        {"OUTRO", "||", "SUBSTR", "UPPER", "SUBSTR", "LENGTH(TRIM(X))"},
    };
    for (const auto& c : cases) {
        Kind kind(QString::fromLatin1(c.kind));
        EXPECT_EQ(SqlConcat(), QString::fromLatin1(c.concat)) << c.kind;
        {
            // A reader handed its own connection's kind, whatever the session's.
            Kind other(QStringLiteral("ORACLE"));
            EXPECT_EQ(SqlConcat(QString::fromLatin1(c.kind)), QString::fromLatin1(c.concat))
                << c.kind;
        }
        // The inner Kind is gone by now, so the calls from here on see c.kind again instead of
        // ORACLE.
        EXPECT_EQ(SqlSubstr(), QString::fromLatin1(c.substr)) << c.kind;
        EXPECT_EQ(SqlUpper(), QString::fromLatin1(c.upper)) << c.kind;
        EXPECT_EQ(SqlSubstrFunctionInquiry(), QString::fromLatin1(c.substrFunctionInquiry))
            << c.kind;
        EXPECT_EQ(SqlLenTrim(QStringLiteral("X")), QString::fromLatin1(c.lenTrim)) << c.kind;
    }
}

// In the literals two backslashes stand for one character. Reading goes from left to right by
// pairs: three backslashes are a pair, which becomes one, and a lone one, which stays, so two
// remain. That is also why a path stored with single backslashes, as C:\A, is read back unchanged.
TEST(Backslashes, DoubledForStorageAndSingledOnRead) {
    const struct {
        bool doubling;
        QString in;
        QString out;
    } cases[] = {
        {true, QStringLiteral("C:\\A\\B\\C"), QStringLiteral("C:\\\\A\\\\B\\\\C")},
        {true, QStringLiteral("sem barras"), QStringLiteral("sem barras")},
        {true, QStringLiteral("\\\\srv\\x"), QStringLiteral("\\\\\\\\srv\\\\x")},
        {false, QStringLiteral("C:\\\\A\\\\B\\\\C"), QStringLiteral("C:\\A\\B\\C")},
        {false, QStringLiteral("\\\\\\\\"), QStringLiteral("\\\\")},
        {false, QStringLiteral("\\\\\\"), QStringLiteral("\\\\")},  // a pair, then a lone one
        {false, QStringLiteral("C:\\A"), QStringLiteral("C:\\A")},
        {false, QStringLiteral("\\\\\\\\srv\\\\x"), QStringLiteral("\\\\srv\\x")},
    };
    for (const auto& c : cases) {
        QString text = c.in;
        // Both helpers change the argument in place and return a reference to it; the address
        // check below fails if either hands back a copy.
        const QString& returned = c.doubling ? DoubleBackslashes(text) : SingleBackslashes(text);
        EXPECT_EQ(text, c.out) << (c.doubling ? "Double" : "Single") << " of "
                               << c.in.toStdString();
        EXPECT_EQ(&returned, &text);
    }
}

// With no connection there is nobody to ask, even for a kind that has a clock statement. Reading
// the clock before and after the call brackets the answer without a fixed tolerance.
TEST(ServerNow, WithoutAnOpenDatabaseUsesTheWorkstationClock) {
    common::session().closeDatabase();
    Kind kind(QStringLiteral("ORACLE"));
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = ServerNow();
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentDateTime());
}

class ServerClock : public testsupport::DatabaseTest {
  protected:
    // The row that ServerNow's statement looks for. The code carries the same trailing blanks as
    // the literal in that statement.
    void addParameterRow() {
        insert(QStringLiteral("GRLATABS"),
               {QStringLiteral("ATABS_TABELA"), QStringLiteral("ATABS_CODIGO_ALFA"),
                QStringLiteral("ATABS_DESC_ABREV")},
               {QStringLiteral("PDRA"), QStringLiteral("PARAM-SIS      "), QStringLiteral("0001")});
    }
    // Whether `at` is the workstation's clock taken during the call.
    static void expectWorkstationClock(const QDateTime& before, const QDateTime& at) {
        // The caller takes `before` ahead of ServerNow(), and the upper bound is read here, after
        // the call has been evaluated as an argument; the two together bracket it.
        EXPECT_GE(at, before);
        EXPECT_LE(at, QDateTime::currentDateTime());
    }
};

// The parameter row is present, so an empty trace comes from the kind and not from missing data.
TEST_F(ServerClock, KindsWithoutAClockQueryNeverAskTheServer) {
    addParameterRow();
    for (const char* k : {"ACCESS", "SQLBASE", "OUTRO"}) {
        Kind kind(QString::fromLatin1(k));
        platform::testHooks::traceStatements(db(), true);
        const QDateTime before = QDateTime::currentDateTime();
        expectWorkstationClock(before, ServerNow());
        EXPECT_TRUE(platform::testHooks::statementTrace(db()).isEmpty())
            << k << " sent " << platform::testHooks::statementTrace(db()).join(u';').toStdString();
        platform::testHooks::traceStatements(db(), false);
    }
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

// The kind picks the dialect, but the connection has a say too: under ORACLE, a PostgreSQL
// connection is sent LOCALTIMESTAMP(0) in place of SYSDATE. The rest of the statement is the same
// for both.
TEST_F(ServerClock, ReadsTheClockFromTheGeneralParameterRow) {
    addParameterRow();
    Kind kind(QStringLiteral("ORACLE"));
    platform::testHooks::traceStatements(db(), true);
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = ServerNow();
    // ASSERT, because first() below needs a statement in the trace.
    ASSERT_EQ(platform::testHooks::statementTrace(db()).size(), 1);
    if (db().isPostgres()) {
        // PostgreSQL has no SYSDATE: it is asked for its own clock.
        EXPECT_EQ(platform::testHooks::statementTrace(db()).first(),
                  QStringLiteral("SELECT  DISTINCT LOCALTIMESTAMP(0) as Agora   FROM GRLATABS  "
                                 "WHERE ATABS_TABELA = 'PDRA'   AND  ATABS_CODIGO_ALFA = "
                                 "'PARAM-SIS      ' "));
    } else {
        // SQLite does not know Oracle's SYSDATE: the statement is refused and the
        // workstation's clock stands in, silently.
        expectWorkstationClock(before, now);
        EXPECT_EQ(
            platform::testHooks::statementTrace(db()).first(),
            QStringLiteral("SELECT  DISTINCT SYSDATE as Agora   FROM GRLATABS  WHERE "
                           "ATABS_TABELA = 'PDRA'   AND  ATABS_CODIGO_ALFA = 'PARAM-SIS      ' "));
    }
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(ServerClock, TakesTheServersValueWhenTheQueryAnswers) {
    // PostgreSQL answers with its own clock (below), whatever the table holds.
    if (db().isPostgres()) GTEST_SKIP() << "SYSDATE stands for Oracle's clock on SQLite only";
    // A SYSDATE column on the parameter table answers the query the way Oracle's
    // SYSDATE would, so the server's value must come back, not the workstation's.
    db().execute(QStringLiteral("ALTER TABLE GRLATABS ADD SYSDATE TIMESTAMP"));
    addParameterRow();
    // A moment the workstation's clock will not show by chance, so the comparison can be exact.
    db().execute(QStringLiteral("UPDATE GRLATABS SET SYSDATE = '2031-05-06 07:08:09'"));
    Kind kind(QStringLiteral("ORACLE"));
    EXPECT_EQ(ServerNow(), QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9)));
}

// On PostgreSQL the stamps and dates come from the server's clock, not the
// workstation's: a session whose server clock is thirteen hours off the workstation's
// gets the server's time, from a statement the server runs without failing, whichever
// way the bulk reads go.
TEST_F(ServerClock, OnPostgresqlTheServersOwnClockAnswers) {
    if (!db().isPostgres()) GTEST_SKIP() << "PostgreSQL only";
    addParameterRow();
    Kind kind(QStringLiteral("ORACLE"));
    // The zone is chosen on the far side of the workstation's, which keeps the clocks at least
    // eleven hours apart: a workstation on UTC gets -11:00, eleven hours away, and one on UTC-3
    // gets +13:00, sixteen hours away. The one-hour threshold below therefore tells them apart
    // clearly.
    const QString zone = QDateTime::currentDateTime().offsetFromUtc() >= 0
                             ? QStringLiteral("'-11:00'")
                             : QStringLiteral("'+13:00'");
    db().execute(QStringLiteral("SET TIME ZONE INTERVAL %1 HOUR TO MINUTE").arg(zone));
    auto serverClock = [this] {
        return db().read(QStringLiteral("SELECT LOCALTIMESTAMP(0) AS T")).value(0, 0).toDateTime();
    };
    for (const char* native : {"1", "0"}) {
        SCOPED_TRACE(native);
        const testsupport::ScopedEnv path("CUSTO_ORCADO_POSTGRES_NATIVE",
                                          QString::fromLatin1(native));
        platform::testHooks::traceStatements(db(), true);
        // The bounds come from the server through the same LOCALTIMESTAMP(0), so they are rounded
        // to whole seconds just as the answer is.
        const QDateTime before = serverClock();
        const QDateTime now = ServerNow();
        const QDateTime after = serverClock();
        EXPECT_GE(now, before);
        EXPECT_LE(now, after);
        EXPECT_GT(std::abs(now.secsTo(QDateTime::currentDateTime())), 3600);
        // Asked at every call, and never refused.
        ServerNow();
        // Two serverClock reads and two ServerNow calls make four. A remembered answer would leave
        // three, and the count starts afresh when the trace is turned on for the second pass.
        EXPECT_EQ(platform::testHooks::statementTrace(db()).size(), 4)
            << platform::testHooks::statementTrace(db()).join(u';').toStdString();
        for (const QString& sent : platform::testHooks::statementTrace(db()))
            EXPECT_FALSE(db().refusedBefore(sent)) << sent.toStdString();
        platform::testHooks::traceStatements(db(), false);
    }
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

// A kind whose clock statement the server refuses is asked once per connection, not
// at every date field and stamp; a new connection asks again, once.
TEST_F(ServerClock, AClockTheServerRefusesIsAskedOncePerConnection) {
    addParameterRow();
    QStringList refusing = {QStringLiteral("SYBASEANY"), QStringLiteral("SQLSERVER")};
    // On PostgreSQL the ORACLE kind gets an answer, so it is a refusing kind only on SQLite.
    if (!db().isPostgres()) refusing << QStringLiteral("ORACLE");
    for (const QString& k : refusing) {
        SCOPED_TRACE(k.toStdString());
        Kind kind(k);
        for (int connection = 0; connection < 2; ++connection) {
            // The trace is turned on after the switch, because db() is then the new connection.
            // The next kind starts on the connection this one leaves behind and must still send
            // its own statement once, so a refusal may not silence other kinds.
            if (connection > 0) common::session().setDatabase(fresh->connect());
            platform::testHooks::traceStatements(db(), true);
            const QDateTime before = QDateTime::currentDateTime();
            for (int field = 0; field < 3; ++field) expectWorkstationClock(before, ServerNow());
            EXPECT_EQ(platform::testHooks::statementTrace(db()).size(), 1)
                << platform::testHooks::statementTrace(db()).join(u';').toStdString();
            platform::testHooks::traceStatements(db(), false);
        }
    }
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

// The added column makes SYSDATE a valid name on SQLite, so the statement runs and finds no row.
// This is the fallback for an empty result, as distinct from a refused statement.
TEST_F(ServerClock, MissingParameterRowGivesTheWorkstationClock) {
    db().execute(QStringLiteral("ALTER TABLE GRLATABS ADD SYSDATE TIMESTAMP"));
    Kind kind(QStringLiteral("ORACLE"));
    const QDateTime before = QDateTime::currentDateTime();
    expectWorkstationClock(before, ServerNow());
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

// Here the row exists, so it is the refusal that leads to the workstation's clock, and the user
// sees no message about it.
TEST_F(ServerClock, RefusedStatementGivesTheWorkstationClock) {
    addParameterRow();
    for (const char* k : {"SYBASEANY", "SQLSERVER", "SYBASESRV"}) {
        Kind kind(QString::fromLatin1(k));
        const QDateTime before = QDateTime::currentDateTime();
        expectWorkstationClock(before, ServerNow());
    }
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

// The factor 1.0 keeps whole numbers from being divided as integers. The brackets keep the
// operands together: with A = 1, B = 3 and C = 2, (A + B) / (C * 2) is 1, but without them 1 + 3 /
// 2 * 2 would give 4.
TEST(SqlQuotient, TheDividendMadeADecimalAndCompoundOperandsKeptWhole) {
    const QString kind = common::ctx().dbKind;
    common::ctx().dbKind = QStringLiteral("ORACLE");
    EXPECT_EQ(SqlQuotient(QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_01"),
                          QStringLiteral("ORCAORCA.AORCA_QTD_ORCADA")),
              "(ORCAORCA.AORCA_VALOR_UNI_01*1.0/ORCAORCA.AORCA_QTD_ORCADA)");
    EXPECT_EQ(SqlQuotient(QStringLiteral("A + B"), QStringLiteral("C * 2")),
              "((A + B)*1.0/(C * 2))");
    // SQLite hands back an operand that holds a text, never its numeric prefix's quotient.
    common::ctx().dbKind = QStringLiteral("ACCESS");
    EXPECT_EQ(SqlQuotient(QStringLiteral("V"), QStringLiteral("Q")),
              "(CASE WHEN typeof(V) = 'text' THEN V WHEN typeof(Q) = 'text' THEN Q "
              "ELSE (V*1.0/Q) END)");
    common::ctx().dbKind = kind;
}

// Budget rows divided by the database, their values stored as the program binds them
// and as SQL text writes them (SQLite then keeps whole numbers as integers).
class Quotient : public testsupport::DatabaseTest {};

// Integer division would show at once: 100 / 3 would give 33 and -7 / 2 would give -3 instead of
// -3.5.
TEST_F(Quotient, KeepsTheFractionOnEveryDatabase) {
    struct Case {
        const char* dividend;
        const char* divisor;
        double quotient;
    };
    const Case cases[] = {
        {"100", "3", 100.0 / 3.0},
        {"6480.00000", "200.000", 32.4},
        {"1320", "200", 6.6},
        {"1", "3", 1.0 / 3.0},
        {"2", "3", 2.0 / 3.0},
        {"-7", "2", -3.5},
        {"7", "-2", -3.5},
        {"10", "4", 2.5},
        {"2.5", "0.5", 5.0},
        {"0", "7", 0.0},
        {"12", "4", 3.0},
        {"99999999999999", "7", 99999999999999.0 / 7.0},
        {"1", "999999999999.999", 1.0 / 999999999999.999},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        // Padded to three digits because the rows are ordered by this text: unpadded, "10" would
        // come before "2" and the results would no longer line up with cases.
        const QString component = QString::number(n).rightJustified(3, u'0');
        // The dividend is stored twice, bound as a double in AORCA_VALOR_UNI_01 and written into
        // the SQL as it stands in AORCA_VALOR_UNI_02; the divisor is only written.
        db().execute(QStringLiteral("INSERT INTO ORCAORCA (AORCA_TIPO, AORCA_COD_ITEM, "
                                    "AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
                                    "AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02) "
                                    "VALUES ('P', 'Q', '01', '20240101', ?, %1, ?, %2)")
                         .arg(QLatin1String(c.divisor), QLatin1String(c.dividend)),
                     {component, QString::fromLatin1(c.dividend).toDouble()});
    }
    const QString divisor = QStringLiteral("AORCA_QTD_ORCADA");
    // The third quotient doubles both operands, (100 + 100) / (3 * 2) for the first case, so one
    // expected value serves all three columns.
    const QString sql =
        QStringLiteral("SELECT ") + SqlQuotient(QStringLiteral("AORCA_VALOR_UNI_01"), divisor) +
        QStringLiteral(", ") + SqlQuotient(QStringLiteral("AORCA_VALOR_UNI_02"), divisor) +
        QStringLiteral(", ") +
        SqlQuotient(QStringLiteral("AORCA_VALOR_UNI_01 + AORCA_VALOR_UNI_02"),
                    QStringLiteral("AORCA_QTD_ORCADA * 2")) +
        QStringLiteral(" FROM ORCAORCA ORDER BY AORCA_COMPONENTE");
    ForEachReadPath([&](bool bulk) {
        std::vector<std::array<double, 3>> got;
        if (!bulk) {
            const platform::RowSet rows = db().read(sql);
            for (int i = 0; i < rows.rowCount(); ++i)
                got.push_back({rows.value(i, 0).toDouble(), rows.value(i, 1).toDouble(),
                               rows.value(i, 2).toDouble()});
        } else {
            db().readEachRowInBulk(sql, {}, [&](const platform::RowView& r) {
                got.push_back({r.number(0), r.number(1), r.number(2)});
            });
        }
        // Guards the indexing below; rows lost or added on one path end the check of that path
        // only.
        ASSERT_EQ(got.size(), size_t(n));
        for (int i = 0; i < n; ++i) {
            const Case& c = cases[i];
            // Relative to the result, as the quotients run from about 1e-12 to above 1e13; for the
            // dividend 0 it is 0, so that answer must be exact.
            const double tolerance = std::abs(c.quotient) * 1e-12;
            for (int column = 0; column < 3; ++column)
                EXPECT_NEAR(got[i][column], c.quotient, tolerance)
                    << c.dividend << " / " << c.divisor << " column " << column + 1;
        }
    });
}

}  // namespace

// A LIKE on every database and every way of reading: "%" and "_" of a typed filter stay
// wildcards and every "\" stands for itself, at the pattern's end too (PostgreSQL's own
// escape would refuse "%\"); a text sought as itself takes its "%" and "_" literally.
class LikePatterns : public testsupport::DatabaseTest {};

// Typed patterns keep their wildcards, so x_y also finds xzy, while the contains and starts forms
// look for the text itself: "_" finds only x_y. A typed backslash before "%" does not escape it:
// %\% finds whatever holds a backslash, not only fim\%. A lone typed backslash finds nothing,
// because no stored text is just that.
TEST_F(LikePatterns, ABackslashStandsForItselfAndWildcardsStayWildcardsOnEveryDatabase) {
    const QStringList stored = {
        QStringLiteral("C:\\dados\\"), QStringLiteral("a\\b"),   QStringLiteral("50% off"),
        QStringLiteral("x_y"),         QStringLiteral("xzy"),    QStringLiteral("plain"),
        QStringLiteral("\\\\srv"),     QStringLiteral("fim\\%"),
    };
    for (int i = 0; i < stored.size(); ++i)
        insert("GRLAUNIM", {"AUNIM_CODIGO", "AUNIM_DESC_ABREV"},
               {QStringLiteral("L%1").arg(i), stored[i]});
    const struct {
        QString pattern;
        QStringList found;
    } cases[] = {
        {TypedLikePattern(QStringLiteral("%\\")), {"C:\\dados\\"}},
        {TypedLikePattern(QStringLiteral("%\\%")), {"C:\\dados\\", "a\\b", "\\\\srv", "fim\\%"}},
        {TypedLikePattern(QStringLiteral("a\\b")), {"a\\b"}},
        {TypedLikePattern(QStringLiteral("\\\\%")), {"\\\\srv"}},
        {TypedLikePattern(QStringLiteral("\\")), {}},
        {TypedLikePattern(QStringLiteral("x_y")), {"x_y", "xzy"}},
        {TypedLikePattern(QStringLiteral("50%")), {"50% off"}},
        {TypedLikePattern(QStringLiteral("%\\%%")), {"C:\\dados\\", "a\\b", "\\\\srv", "fim\\%"}},
        {ContainsLikePattern(QStringLiteral("_")), {"x_y"}},
        {ContainsLikePattern(QStringLiteral("%")), {"50% off", "fim\\%"}},
        {ContainsLikePattern(QStringLiteral("\\%")), {"fim\\%"}},
        {ContainsLikePattern(QStringLiteral("\\")), {"C:\\dados\\", "a\\b", "\\\\srv", "fim\\%"}},
        {StartsLikePattern(QStringLiteral("\\\\")), {"\\\\srv"}},
        {StartsLikePattern(QStringLiteral("x_")), {"x_y"}},
    };
    // One statement serves all the patterns, each bound as its parameter. The patterns come from
    // the helpers and the condition from SqlLike, so the two are tried together.
    const QString sql = QStringLiteral("SELECT AUNIM_DESC_ABREV FROM GRLAUNIM WHERE ") +
                        SqlLike(QStringLiteral("AUNIM_DESC_ABREV")) +
                        QStringLiteral(" ORDER BY AUNIM_CODIGO");
    ForEachReadPath([&](bool bulk) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.pattern.toStdString());
            QStringList got;
            if (!bulk) {
                const platform::RowSet rows = db().read(sql, {c.pattern});
                for (int i = 0; i < rows.rowCount(); ++i)
                    got << rows.value(i, 0).toString().trimmed();
            } else {
                db().readEachRowInBulk(sql, {c.pattern}, [&](const platform::RowView& r) {
                    got << r.text(0).trimmed();
                });
            }
            // Puts the expected texts in stored order, which is the order of the codes L0 to L7 in
            // the query; the cases can then list them freely, and an extra row still fails.
            QStringList ordered;
            for (const QString& s : stored)
                if (c.found.contains(s)) ordered << s;
            EXPECT_EQ(got, ordered);
        }
    });
}
