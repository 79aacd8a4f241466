#include "common/sqldialect.h"

#include <gtest/gtest.h>

#include <ostream>

#include "common/session.h"
#include "platform/database.h"
#include "support/test_database.h"

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace common;

// Sets DbKind for one case and restores it.
class Kind {
  public:
    explicit Kind(const QString& kind) : old_(ctx().dbKind) { ctx().dbKind = kind; }
    ~Kind() { ctx().dbKind = old_; }

  private:
    QString old_;
};

struct LiteralCase {
    const char* kind;
    const char* input;
    const char* expected;
};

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
        try {
            const QString literal = SqlDate(QString::fromLatin1(c.input));
            ADD_FAILURE() << c.kind << " " << c.input << " gave " << literal.toStdString();
        } catch (const platform::ConversionError& e) {
            EXPECT_EQ(e.number(), platform::TypeMismatch);
        }
    }
}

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
        EXPECT_EQ(SqlSubstr(), QString::fromLatin1(c.substr)) << c.kind;
        EXPECT_EQ(SqlUpper(), QString::fromLatin1(c.upper)) << c.kind;
        EXPECT_EQ(SqlSubstrFunctionInquiry(), QString::fromLatin1(c.substrFunctionInquiry))
            << c.kind;
        EXPECT_EQ(SqlLenTrim(QStringLiteral("X")), QString::fromLatin1(c.lenTrim)) << c.kind;
    }
}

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
        const QString& returned = c.doubling ? DoubleBackslashes(text) : SingleBackslashes(text);
        EXPECT_EQ(text, c.out) << (c.doubling ? "Double" : "Single") << " of "
                               << c.in.toStdString();
        EXPECT_EQ(&returned, &text);
    }
}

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
    void addParameterRow() {
        insert(QStringLiteral("GRLATABS"),
               {QStringLiteral("ATABS_TABELA"), QStringLiteral("ATABS_CODIGO_ALFA"),
                QStringLiteral("ATABS_DESC_ABREV")},
               {QStringLiteral("PDRA"), QStringLiteral("PARAM-SIS      "), QStringLiteral("0001")});
    }
    // Whether `at` is the workstation's clock taken during the call.
    static void expectWorkstationClock(const QDateTime& before, const QDateTime& at) {
        EXPECT_GE(at, before);
        EXPECT_LE(at, QDateTime::currentDateTime());
    }
};

TEST_F(ServerClock, KindsWithoutAClockQueryNeverAskTheServer) {
    addParameterRow();
    for (const char* k : {"ACCESS", "SQLBASE", "OUTRO"}) {
        Kind kind(QString::fromLatin1(k));
        db().setTraceEnabled(true);
        const QDateTime before = QDateTime::currentDateTime();
        expectWorkstationClock(before, ServerNow());
        EXPECT_TRUE(db().trace().isEmpty())
            << k << " sent " << db().trace().join(u';').toStdString();
        db().setTraceEnabled(false);
    }
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(ServerClock, ReadsTheClockFromTheGeneralParameterRow) {
    addParameterRow();
    Kind kind(QStringLiteral("ORACLE"));
    db().setTraceEnabled(true);
    const QDateTime before = QDateTime::currentDateTime();
    // Neither SQLite nor PostgreSQL knows Oracle's SYSDATE: the statement is refused
    // and the workstation's clock stands in, silently.
    expectWorkstationClock(before, ServerNow());
    ASSERT_EQ(db().trace().size(), 1);
    EXPECT_EQ(
        db().trace().first(),
        QStringLiteral("SELECT  DISTINCT SYSDATE as Agora   FROM GRLATABS  WHERE "
                       "ATABS_TABELA = 'PDRA'   AND  ATABS_CODIGO_ALFA = 'PARAM-SIS      ' "));
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(ServerClock, TakesTheServersValueWhenTheQueryAnswers) {
    // A SYSDATE column on the parameter table answers the query the way Oracle's
    // SYSDATE would, so the server's value must come back, not the workstation's.
    db().execute(QStringLiteral("ALTER TABLE GRLATABS ADD SYSDATE TIMESTAMP"));
    addParameterRow();
    db().execute(QStringLiteral("UPDATE GRLATABS SET SYSDATE = '2031-05-06 07:08:09'"));
    Kind kind(QStringLiteral("ORACLE"));
    EXPECT_EQ(ServerNow(), QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9)));
}

TEST_F(ServerClock, MissingParameterRowGivesTheWorkstationClock) {
    db().execute(QStringLiteral("ALTER TABLE GRLATABS ADD SYSDATE TIMESTAMP"));
    Kind kind(QStringLiteral("ORACLE"));
    const QDateTime before = QDateTime::currentDateTime();
    expectWorkstationClock(before, ServerNow());
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(ServerClock, RefusedStatementGivesTheWorkstationClock) {
    addParameterRow();
    for (const char* k : {"SYBASEANY", "SQLSERVER", "SYBASESRV"}) {
        Kind kind(QString::fromLatin1(k));
        const QDateTime before = QDateTime::currentDateTime();
        expectWorkstationClock(before, ServerNow());
    }
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

}  // namespace
