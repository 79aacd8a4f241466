/*
 * Reads what was typed into date, figure and text fields, and writes values back in the forms that
 * fields and tables use. A date text loses its mask, gets its century and must be a real day
 * before it is stored. Figures pass through ReadTypedFigure, whose refusal of an ambiguous "."
 * becomes a verdict in ReadQuantity and keeps PlainQuantityText from rewriting the field. Budget
 * types are tied to their codes by list position alone, so captions and code strings must change
 * together. Results come back as values, verdicts or message texts, and showing them is left to
 * the caller.
 */
#include "common/services/field_checks.h"

#include <QRegularExpression>

#include "common/services/text.h"
#include "platform/characters.h"

namespace common {

QString DateDigits(const QString& maskedText) {
    QString digits;
    // Only the mask's slashes and blanks go; any other character stays in for ReadDateDigits to
    // judge.
    for (const QChar ch : maskedText)
        if (ch != u'/' && ch != u' ') digits += ch;
    return digits;
}

std::optional<QDate> ReadDateDigits(QString digits) {
    ExpandYear(digits);
    // Fewer digits would shift day, month and year into each other's places.
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    if (!eightDigits.match(digits).hasMatch()) return std::nullopt;
    const QDate date(digits.mid(4, 4).toInt(), digits.mid(2, 2).toInt(), digits.left(2).toInt());
    // "29022023" passes the digit count, but 2023 has no 29 February, so it is refused here.
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString DateFieldDigits(const QDate& date) { return date.toString(QStringLiteral("ddMMyyyy")); }

namespace {

// A "." that may be a thousands mark as well as the decimal mark: one to three digits
// (the first no 0), the "." and exactly three digits.
const QRegularExpression& thousandsOrDecimal() {
    // The groups are the sign, the leading digits and the last three. "0.500" fails on its leading
    // 0 and "1234.567" on its four digits: neither is a grouped thousand, so both get the ordinary
    // reading.
    static const QRegularExpression twoWays(
        QStringLiteral("^\\s*([+-]?)([1-9][0-9]{0,2})\\.([0-9]{3})\\s*$"));
    return twoWays;
}

}  // namespace

TypedFigure ReadTypedFigure(const QString& text) {
    TypedFigure f;
    // This test comes before ToNumber so that neither reading is picked silently.
    if (const QRegularExpressionMatch m = thousandsOrDecimal().match(text); m.hasMatch()) {
        const bool negative = m.captured(1) == QLatin1String("-");
        // For "-1.200" this is "-1200", while decimal is 1.2 without the sign, which is put back
        // in the message. A "+" is dropped from both.
        const QString thousands =
            (negative ? QStringLiteral("-") : QString()) + m.captured(2) + m.captured(3);
        const double decimal = (m.captured(2) + u'.' + m.captured(3)).toDouble();
        f.refusal =
            QStringLiteral(
                "Valor ambíguo: %1 pode ser lido como %2 (ponto separando milhares) "
                "ou como %3 (ponto no lugar da vírgula decimal). Digite %2 ou %3, "
                "conforme o valor desejado.")
                .arg(text.trimmed(), thousands, regionalNumberText(negative ? -decimal : decimal));
        return f;
    }
    const QVariant number = ToNumber(text);
    // A string coming back means ToNumber kept the text, so the regional reading gets its turn; if
    // that fails too, value stays empty.
    if (number.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const double v = readRegionalNumber(number.toString(), &ok);
        if (ok) f.value = v;
        return f;
    }
    // ToNumber reads as far as it can ("12abc" gives 12); a figure must be a number as
    // a whole.
    static const QRegularExpression pointNumber(
        QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)\\s*$"));
    if (pointNumber.match(text).hasMatch()) f.value = number.toDouble();
    return f;
}

QuantityVerdict ReadQuantity(const QString& text, double* value) {
    const TypedFigure f = ReadTypedFigure(text);
    if (f.ambiguous()) return QuantityVerdict::Ambiguous;
    if (!f.value) return QuantityVerdict::Invalid;
    const double q = *f.value;
    // Written before the range checks, so the caller also receives a zero, negative or too large
    // figure along with its verdict. Ambiguous or unreadable text leaves it untouched.
    if (value) *value = q;
    // The negated form refuses a NaN too: q <= 0.0 and q > MaxQuantity are both false for it, and
    // it would end as Ok.
    if (!(q > 0.0)) return QuantityVerdict::Invalid;
    if (q > MaxQuantity) return QuantityVerdict::TooLarge;
    return QuantityVerdict::Ok;
}

QString StoredDate(const QString& maskedText) {
    const auto date = ReadDateDigits(DateDigits(maskedText));
    return date ? date->toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString QuantityText(double value) { return FixedNumberText(value, 3); }

QString PlainQuantityText(const QString& text) {
    if (ReadTypedFigure(text).ambiguous()) return text;
    return regionalText(ToNumber(text));
}

const QStringList& SingleBudgetTypeCaptions() {
    static const QStringList captions = {
        QStringLiteral("Custo Médio"), QStringLiteral("Custo Padrão"),
        QStringLiteral("Último Custo"), QStringLiteral("Última Entrada"),
        QStringLiteral("Valor Cotação")};
    return captions;
}

const QStringList& RangeBudgetTypeCaptions() {
    static const QStringList captions = {
        QStringLiteral("    "),           QStringLiteral("Valor Cotação"),
        QStringLiteral("Última Entrada"), QStringLiteral("Custo Médio"),
        QStringLiteral("Custo Padrão"),   QStringLiteral("Último Custo")};
    return captions;
}

const QStringList& CodeOrderBudgetTypeCaptions() {
    // Dropping the blank first entry moves each caption down by one, which CodeOrderBudgetTypeCode
    // makes up for with index + 1.
    static const QStringList captions = RangeBudgetTypeCaptions().mid(1);
    return captions;
}

// Index 0 becomes 1 and gives "C"; -1 becomes 0, the blank entry, and gives an empty text.
QString CodeOrderBudgetTypeCode(int index) { return RangeBudgetTypeCode(index + 1); }

QString SingleBudgetTypeCode(int index) {
    static const QString codes = QStringLiteral("MPUEC");
    return index >= 0 && index < codes.size() ? QString(codes[index]) : QString();
}

QString RangeBudgetTypeCode(int index) {
    static const QString codes = QStringLiteral("CEMPU");
    // Index 0 is the blank caption and has no code, hence the shift: index 4, "Custo Padrão",
    // reads codes[3], which is "P".
    return index >= 1 && index <= codes.size() ? QString(codes[index - 1]) : QString();
}

QString RangeEndText(int width) { return QString(width, u'Z'); }

QString InvisibleCharacterMessage(char32_t c) {
    return QStringLiteral(
               "Texto inválido: contém caracteres invisíveis ou de controle (%1). Digite o "
               "texto novamente.")
        .arg(platform::characterCode(c));
}

QString TooLongMessage(int maxLength) {
    return QStringLiteral(
               "Texto excede o tamanho do campo (%1 caracteres). O texto não foi "
               "alterado; verifique e corrija.")
        .arg(maxLength);
}

bool RefusedCharacter(char32_t c) {
    // A subject could show reversed, a name look like another.
    return platform::isInvisibleCharacter(c);
}

// Characters are checked before the length, so a text that fails both is refused for its first bad
// character.
std::optional<QString> RefusedEntry(const QString& resulting, int maxLength, bool lineBreaks) {
    for (qsizetype i = 0; i < resulting.size(); ++i) {
        const QChar unit = resulting.at(i);
        char32_t c = unit.unicode();
        if (unit.isHighSurrogate() && i + 1 < resulting.size() &&
            resulting.at(i + 1).isLowSurrogate()) {
            // The ++i steps over the low half, which the next round would otherwise take for a
            // lone surrogate and refuse.
            c = QChar::surrogateToUcs4(unit, resulting.at(++i));
        } else if (unit.isSurrogate()) {
            // Half of a character beyond the 16-bit range, the other half cut off (a box
            // one character long): no character at all.
            return ControlCharacterMessage;
        }
        // Only the line feed is let through; a carriage return still goes to RefusedCharacter.
        if (lineBreaks && c == U'\n') continue;
        if (RefusedCharacter(c))
            return QChar::category(c) == QChar::Other_Control ? ControlCharacterMessage
                                                              : InvisibleCharacterMessage(c);
    }
    // size() counts 16-bit units, so a character made of a surrogate pair uses up two of
    // maxLength.
    if (maxLength > 0 && resulting.size() > maxLength) return TooLongMessage(maxLength);
    return std::nullopt;
}

}  // namespace common
