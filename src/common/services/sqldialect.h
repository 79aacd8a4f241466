#pragma once

#include <QDateTime>
#include <QString>

namespace common {

// The kinds of database server a connection file may name (DbKind). Every test
// compares the whole text exactly; an unknown kind takes the "otherwise" forms.
namespace dbkind {
inline const QString Oracle = QStringLiteral("ORACLE");
inline const QString SybaseAny = QStringLiteral("SYBASEANY");
inline const QString SybaseSrv = QStringLiteral("SYBASESRV");
inline const QString SqlServer = QStringLiteral("SQLSERVER");
inline const QString SqlBase = QStringLiteral("SQLBASE");
inline const QString Access = QStringLiteral("ACCESS");
}  // namespace dbkind

// The SQL literal of the date DDMMYYYY for the session's DbKind:
//   ORACLE     TO_DATE('31012024','DDMMYYYY')
//   SYBASEANY  DATE ('2024/01/31')
//   SYBASESRV, SQLSERVER  '2024/01/31'
//   SQLBASE    01/31/2024
//   ACCESS     #01/31/2024# (digits rearranged, no calendar check)
//   other      empty text
// Throws ConversionError for a text that is no valid date (for ACCESS: that is
// not 8 digits).
QString SqlDate(const QString& ddmmyyyy);

// The SQL literal of the date-time DDMMYYYYHHMMSS (hours 00-23):
//   ORACLE     TO_DATE('31012024 235959','DDMMYYYY HH24MISS')
//   SYBASEANY  DATETIME ('2024/01/31 23:59:59')
//   SYBASESRV, SQLSERVER  '2024/01/31 23:59:59'
//   SQLBASE    '2024-01-31-23.59.59' (SQLBase's timestamp form)
//   ACCESS     #01/31/2024 23:59:59#
//   other      empty text
// Throws ConversionError for a text that is no valid date-time.
QString SqlDateTime(const QString& ddmmyyyyhhmmss);

// The database server's clock; the workstation's for kinds without a clock query
// (SQLBASE, ACCESS, unknown) and whenever the query fails or finds no general
// parameter row. Shows nothing; throws only the refusal of a gesture of a user whose
// standing was withdrawn (AskStandingFirst), which ends the gesture.
QDateTime ServerNow();

// String operators of a statement, by DbKind.
QString SqlConcat();  // "+" for SQLSERVER and SYBASESRV, "||" otherwise
// The same for the kind given: a reader handed the kind of its own connection.
QString SqlConcat(const QString& dbKind);
QString SqlSubstr();  // "SUBSTRING" for SQLSERVER and SYBASESRV, "SUBSTR" otherwise
QString SqlUpper();   // "UCASE" for SYBASEANY, "UPPER" otherwise

// Every LIKE the program sends: "<value> LIKE <pattern> ESCAPE '\'", the pattern bound
// ("?") or an expression of it. In a pattern "%" stands for any text, "_" for any one
// character, and "\" makes the character after it stand for itself, on every database
// (PostgreSQL's own default escape would refuse a pattern ending in one).
QString SqlLike(const QString& value, const QString& pattern = QStringLiteral("?"));
// A filter as typed, as a pattern: its "%" and "_" are wildcards, every "\" stands for
// itself ("%\" finds the texts ending in a "\").
QString TypedLikePattern(const QString& typed);
// A text as a pattern that finds it anywhere, or at the start, every character of it
// standing for itself.
QString ContainsLikePattern(const QString& text);
QString StartsLikePattern(const QString& text);
// The function inquiry's forms, where only SQLSERVER differs:
QString SqlSubstrFunctionInquiry();       // "SUBSTRING" for SQLSERVER, "SUBSTR" otherwise
QString SqlLenTrim(const QString& expr);  // LEN(RTRIM(x)) for SQLSERVER, LENGTH(TRIM(x)) otherwise

// The quotient dividend / divisor as a fraction on every database: "(a*1.0/b)", an
// operand other than a plain column in parentheses. SQLite keeps a whole-number
// NUMERIC value (6480.00000) as an integer and divides two integers as integers
// (100 / 3 = 33); the factor makes the dividend a decimal first and leaves
// PostgreSQL's exact NUMERIC division as it was. On SQLite an operand that holds a text
// gives that text rather than the quotient of its numeric prefix.
QString SqlQuotient(const QString& dividend, const QString& divisor);

// " IN (...) " over a list of texts bound as one parameter, a JSON array of them (one
// statement however long the list): json_each on SQLite, jsonb_array_elements_text on
// PostgreSQL.
QString SqlInJsonList(bool sqlite);

// Stored folder paths: written with doubled backslashes for SYBASEANY, read back
// with single ones whatever the kind. Both change the caller's text and return it.
QString& DoubleBackslashes(QString& text);
QString& SingleBackslashes(QString& text);

}  // namespace common
