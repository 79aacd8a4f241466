#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace common {

// The text without the blanks at its end (only blanks: a tab or a line end stays).
QString RightTrimmed(const QString& text);
// The text without any white space at its end (blanks, tabs, line ends).
QString WhiteSpaceTrimmedRight(QString text);

// What a count counts, as the message says it after the number: the singular for
// one, the plural for any other count, none included ("1 registro incluído.",
// "0 registros incluídos.").
QString CountedAs(long long count, const QString& singular, const QString& plural);

// The regional text of a number, as the screens show it and as the general
// number-to-text conversion writes it: "," decimal mark, no thousands separator,
// a leading "-" for a negative, at most 15 significant digits, and the exponent
// form (5E-05, 1,5E+15) below 0.0001 and from 10^15 on.
QString regionalNumberText(double value);

// "#,##0.<decimals>" in the regional form ("." thousands, "," decimal mark): the one
// fixed-decimal text of the grids, printouts and exports. The value is taken as its
// 15 significant digits (the decimal text regionalNumberText writes, as the stored
// values are) and rounded to the decimals half away from zero: -11.305 gives
// "-11,31". No digit beyond those 15 is shown: the places past them show 0
// (12345678901234.56789 with 5 decimals gives "12.345.678.901.234,60000"). A value
// that rounds to zero has no sign. A value that is no number or is infinite has no
// text (empty), never "nan" or "inf". Its reader names such a value when it reads it
// (common/services/read_checks.h).
QString FixedNumberText(double value, int decimals);
// The same without the thousands points ("#######0.<decimals>").
QString PlainNumberText(double value, int decimals);
// The same with "." as decimal mark ("1234.57"): the sort key of a hidden grid column,
// which the grid's numeric sort reads in any regional setting.
QString PointNumberText(double value, int decimals);
// The number FixedNumberText shows, as the double nearest it: the value's 15
// significant digits rounded to the decimals half away from zero (0.75 * 0.15, just
// below 0.1125 in binary, gives 0.113). The one rounding of every figure the
// calculation stores or compares and of every figure shown, so that a stored
// budget holds the digits its display shows. A value that rounds to zero gives 0
// (no sign); a value that is no number or is infinite is returned as it is.
double RoundedNumber(double value, int decimals);

// The regional text of a value: a text unchanged, an integer with all its digits,
// any other number as regionalNumberText. Throws ConversionError for a null.
QString regionalText(const QVariant& value);

// Reads a number in the regional form: blanks around it, an optional sign, "."
// thousands separators (ignored wherever they stand), at most one "," decimal mark
// and an optional exponent. Sets *ok to false (and gives 0) for any other text.
double readRegionalNumber(const QString& text, bool* ok = nullptr);

// Fixed-decimal texts of a value (a number or a typed text) for SQL statements,
// with the decimal mark the database wants (DecimalSeparator of the context).
// Never signed: a sign, a letter or an exponent makes the value zero. Throw
// ConversionError for a null or a text they cannot read as D decimals.
QString DecText7x16(const QVariant& value);   // 7 decimals, up to 8 integer digits
QString DecText5x19(const QVariant& value);   // 5 decimals, up to 10 integer digits
QString DecText2x13(const QVariant& value);   // 2 decimals, up to 10 integer digits
QString DecText3x14(const QVariant& value);   // 3 decimals, up to 8 integer digits
QString DecText10x19(const QVariant& value);  // 10 decimals, up to 8 integer digits

// A typed or stored number for arithmetic: when the database's decimal mark is
// "." and the text's last mark is a "." (or it has none), the number read with
// "." as decimal mark; otherwise the value unchanged (read later in the regional
// form). Never fails.
QVariant ToNumber(const QVariant& value);

// As ToNumber, as a currency amount rounded to 4 decimals as every figure is
// (RoundedNumber: 1,00015 gives 1,0002). Throws ConversionError
// for a null or a value the regional reading rejects.
double ToCurrency(const QVariant& value);

// DDMMYY becomes DDMM + century + YY (00-89: 20xx, 90-99: 19xx); other lengths
// are left alone.
QString& ExpandYear(QString& date);

// A stored date YYYYMMDD as the screens show it, DD/MM/YYYY; any other text unchanged.
QString ShownDate(const QString& yyyymmdd);

// The converters change the caller's text and return it.
QString& QuoteToSpace(QString& text);         // every apostrophe becomes a blank
QString& RemoveAccents(QString& text);        // accented letters to plain, marks to blanks
QString& RemoveAmpersands(QString& text);     // drops every "&"
QString& ControlCharsToSpace(QString& text);  // every character below 32 becomes a blank

// The prefix of a printed report's heading: "QV -", the menu caption up to its
// first "-" (when it has one), and a blank.
QString ReportTitlePrefix(const QString& menuCaption);

// 1-based position of the first occurrence of `sought` in `text`, 0 when absent,
// 1 for an empty `sought`.
int InStrPos(const QString& sought, const QString& text);

// True when the path names an existing folder or file (a "*" or "?" in its last
// part matches as a pattern). A blank path is false. Never fails.
bool PathExists(const QString& path);
// True when the path names an existing folder (a link to one counts); a file, a blank
// path or anything else is false. Never fails. The one test of every folder a user
// gives (the default folders of attachments and of printing).
bool FolderExists(const QString& path);
// Why the file or folder a path leads to, its links followed, has a name no text box
// takes (RefusedEntry: a direction override behind a plain link's name), or nothing.
// A path that leads nowhere is nothing here: its own test says so.
std::optional<QString> RefusedTargetName(const QString& path);

}  // namespace common
