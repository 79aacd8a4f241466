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

bool RefusedCharacter(char32_t c) {
    // A subject could show reversed, a name look like another.
    return platform::isInvisibleCharacter(c);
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
