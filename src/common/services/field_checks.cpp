#include "common/services/field_checks.h"

#include <QRegularExpression>

#include "common/services/text.h"
#include "platform/characters.h"

namespace common {

QString DateDigits(const QString& maskedText) {
    QString digits;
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
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString DateFieldDigits(const QDate& date) { return date.toString(QStringLiteral("ddMMyyyy")); }

QuantityVerdict ReadQuantity(const QString& text, double* value) {
    const QVariant number = ToNumber(text);
    double q = 0.0;
    if (number.metaType().id() == QMetaType::QString) {
        bool ok = false;
        q = readRegionalNumber(number.toString(), &ok);
        if (!ok) return QuantityVerdict::Invalid;
    } else {
        // ToNumber reads as far as it can ("12abc" gives 12); a quantity must be a
        // number as a whole.
        static const QRegularExpression pointNumber(
            QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)\\s*$"));
        if (!pointNumber.match(text).hasMatch()) return QuantityVerdict::Invalid;
        q = number.toDouble();
    }
    if (value) *value = q;
    if (!(q > 0.0)) return QuantityVerdict::Invalid;
    if (q > MaxQuantity) return QuantityVerdict::TooLarge;
    return QuantityVerdict::Ok;
}

QString StoredDate(const QString& maskedText) {
    const auto date = ReadDateDigits(DateDigits(maskedText));
    return date ? date->toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString QuantityText(double value) { return FixedNumberText(value, 3); }

QString PlainQuantityText(const QString& text) { return regionalText(ToNumber(text)); }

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
    static const QStringList captions = RangeBudgetTypeCaptions().mid(1);
    return captions;
}

QString CodeOrderBudgetTypeCode(int index) { return RangeBudgetTypeCode(index + 1); }

QString SingleBudgetTypeCode(int index) {
    static const QString codes = QStringLiteral("MPUEC");
    return index >= 0 && index < codes.size() ? QString(codes[index]) : QString();
}

QString RangeBudgetTypeCode(int index) {
    static const QString codes = QStringLiteral("CEMPU");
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

namespace {

// The characters nobody sees that Unicode leaves out of the control and format
// categories: its Default_Ignorable_Code_Point property, from DerivedCoreProperties.txt
// of Unicode 15.1 (the same in 15.0), which a text shows as nothing at all (fillers,
// variation selectors, invisible operators, tags). The property's other members are
// format characters or unassigned code points reserved for it, listed here all the
// same so that the table is the property whole. Besides it, U+2800 (the braille
// pattern blank), which shows as a blank but is no blank: a code would look like
// another, shorter one.
struct CodeRange {
    char32_t first;
    char32_t last;
};
constexpr CodeRange InvisibleCharacters[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160}, {0x17B4, 0x17B5},
    {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F}, {0x2800, 0x2800},
    {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8},
    {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

}  // namespace

bool RefusedCharacter(char32_t c) {
    // The control characters, and the invisible ones that change how a text shows:
    // direction overrides and isolates, zero-width marks, line and paragraph
    // separators. A subject could show reversed, a name look like another.
    switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
    }
    for (const CodeRange& range : InvisibleCharacters)
        if (c >= range.first && c <= range.last) return true;
    return false;
}

std::optional<QString> RefusedEntry(const QString& resulting, int maxLength, bool lineBreaks) {
    for (qsizetype i = 0; i < resulting.size(); ++i) {
        const QChar unit = resulting.at(i);
        char32_t c = unit.unicode();
        if (unit.isHighSurrogate() && i + 1 < resulting.size() &&
            resulting.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, resulting.at(++i));
        } else if (unit.isSurrogate()) {
            // Half of a character beyond the 16-bit range, the other half cut off (a box
            // one character long): no character at all.
            return ControlCharacterMessage;
        }
        if (lineBreaks && c == U'\n') continue;
        if (RefusedCharacter(c))
            return QChar::category(c) == QChar::Other_Control ? ControlCharacterMessage
                                                              : InvisibleCharacterMessage(c);
    }
    if (maxLength > 0 && resulting.size() > maxLength) return TooLongMessage(maxLength);
    return std::nullopt;
}

}  // namespace common
