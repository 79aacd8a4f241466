#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The rules of the common field checks, without widgets: what a date, quantity or
// budget-type entry means and how it is written back.
namespace common {

// ----- Dates (masked fields "##/##/####")

// The digits of a masked date text as typed: "29/02/24" gives "290224".
QString DateDigits(const QString& maskedText);

// The date that typed digits stand for: a six-digit DDMMYY gets its century
// (ExpandYear), and the eight digits DDMMYYYY must form a real date.
std::optional<QDate> ReadDateDigits(QString digits);

// The digits a masked date field holds for a date: DDMMYYYY.
QString DateFieldDigits(const QDate& date);

// A masked date text as the tables store it, YYYYMMDD; empty when it is no date.
QString StoredDate(const QString& maskedText);

// ----- Figures typed

// A figure field's or a grid cell's text read as a number.
struct TypedFigure {
    std::optional<double> value;  // the number, when the text is one as a whole
    // Why the text is read as no number although it looks like one: its "." may be a
    // thousands mark as well as the decimal mark. The message gives both readings and
    // how to type each; empty for any other text.
    QString refusal;
    bool ambiguous() const { return !refusal.isEmpty(); }
};

// The one reading of every figure a field or a grid's cell holds, however it came
// there (typed, pasted, put there by the program): ToNumber, then the regional form,
// the text a number as a whole. A text whose "." may be a thousands mark ("1.000",
// "-1.200": one to three digits, the first no 0, a "." and exactly three digits,
// nothing else) is never read silently as a decimal: it has no value and is refused
// with both readings. "1,000", "1000", "1.000,5" and "1234.567" read as ever.
TypedFigure ReadTypedFigure(const QString& text);

// ----- Quantities

inline constexpr double MaxQuantity = 99999999.999;

enum class QuantityVerdict { Ok, Invalid, TooLarge, Ambiguous };

// Reads a typed quantity as every figure is read (ReadTypedFigure). A quantity must be a
// whole number text, above 0 and at most MaxQuantity; Ambiguous when its "." may be a
// thousands mark (ReadTypedFigure's refusal says why).
QuantityVerdict ReadQuantity(const QString& text, double* value = nullptr);

// "##,###,##0.000" in the regional form: 99999999.999 gives "99.999.999,999".
QString QuantityText(double value);

// What a quantity field shows once it loses the focus: its number as plain text
// (ToNumber, regional decimal comma), or the text unchanged when ToNumber keeps it or
// when its "." may be a thousands mark (left as typed, for its check to refuse).
QString PlainQuantityText(const QString& text);

// ----- Budget types

// The captions of the single-type list, in list order: codes M, P, U, E, C.
const QStringList& SingleBudgetTypeCaptions();
// The captions of a range list: four blanks, then codes C, E, M, P, U.
const QStringList& RangeBudgetTypeCaptions();
// The captions of the single-type list in code order: codes C, E, M, P, U.
const QStringList& CodeOrderBudgetTypeCaptions();

// The code of a single-list index; "" outside 0 to 4.
QString SingleBudgetTypeCode(int index);
// The code of a range-list index 1 to 5; "" for any other index.
QString RangeBudgetTypeCode(int index);
// The code of a code-order list index 0 to 4; "" for any other index.
QString CodeOrderBudgetTypeCode(int index);

// ----- Text typed or pasted into a field

// A text entry refused because it holds a control character (NUL, a line break, a
// tab, ...): the database would cut or keep what nobody can see.
inline const QString ControlCharacterMessage =
    QStringLiteral("Texto inválido: contém caracteres de controle. Digite o texto novamente.");
// A text entry refused because it holds a character that shows as nothing or changes
// how the text shows (a direction override, a zero-width joiner, a line or paragraph
// separator, a Hangul filler, the variation selector of an emoji: see
// RefusedCharacter), `c` the first of them. Its code is named: nobody can see which
// character to take out.
QString InvisibleCharacterMessage(char32_t c);
// A text entry refused because the field would hold more than it can.
QString TooLongMessage(int maxLength);

// Whether a field refuses the character: Unicode's control and format characters
// (Cc, Cf), line and paragraph separators (Zl, Zp), the characters of its
// Default_Ignorable_Code_Point property (a filler, a variation selector, ...: the
// table of platform::isInvisibleCharacter names its source) and the braille blank U+2800.
bool RefusedCharacter(char32_t c);

// Why the text a field would hold once an entry is typed or pasted into it is refused,
// or nothing: any character RefusedCharacter refuses (a line break too, unless
// `lineBreaks`; a control character or half of a surrogate pair with
// ControlCharacterMessage, any other with InvisibleCharacterMessage), or more
// than `maxLength` characters (0 or less: no limit). The one rule of every text field
// and text box; the entry is refused whole, never cut.
std::optional<QString> RefusedEntry(const QString& resulting, int maxLength,
                                    bool lineBreaks = false);

// ----- Ranges

// The default of a range's final field: "Z" repeated to the field's width.
QString RangeEndText(int width);

}  // namespace common
