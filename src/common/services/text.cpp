#include "common/services/text.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "common/services/field_checks.h"
#include "common/services/session.h"
#include "platform/database_errors.h"

namespace common {

namespace {

const QString kTypeMismatch = QStringLiteral("Tipos incompatíveis");

[[noreturn]] void conversionFailure(const QString& source) {
    throw platform::ConversionError(kTypeMismatch, source);
}

bool databaseWantsPoint() { return ctx().decimalSeparator == QLatin1String("."); }

bool isIntegerType(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return true;
        default:
            return false;
    }
}

bool isFloatType(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// VB-style trim: blanks only, tabs and other spaces stay.
QString trimBlanks(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    return s.mid(a, b - a);
}

// The number at the start of a text, "." as decimal mark (the reading of
// numbers the database wrote with "."): leading blanks and tabs, sign, digits,
// one ".", digits, exponent; whatever follows is ignored; nothing gives 0.
double readWithPoint(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    QString c;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) c += text[i++];
    bool digits = false;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        c += text[i++];
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        c += text[i++];
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            c += text[i++];
            digits = true;
        }
    }
    if (!digits) return 0.0;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        qsizetype j = i + 1;
        QString e = QStringLiteral("e");
        if (j < n && (text[j] == u'+' || text[j] == u'-')) e += text[j++];
        bool expDigits = false;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
            e += text[j++];
            expDigits = true;
        }
        if (expDigits) c += e;
    }
    bool ok = false;
    const double v = c.toDouble(&ok);
    return ok ? v : 0.0;
}

// A regional text split into its digits: integer and decimal digits, with the
// "." thousands separators dropped. False when the text is no unsigned number.
bool splitUnsignedRegional(const QString& text, QString& intDigits, QString& fracDigits) {
    intDigits.clear();
    fracDigits.clear();
    bool afterComma = false;
    for (const QChar ch : text) {
        if (ch >= u'0' && ch <= u'9') {
            (afterComma ? fracDigits : intDigits) += ch;
        } else if (ch == u'.' && !afterComma) {
            continue;
        } else if (ch == u',' && !afterComma) {
            afterComma = true;
        } else {
            return false;
        }
    }
    return !intDigits.isEmpty() || !fracDigits.isEmpty();
}

QString rightAligned(const QString& s, int width) {
    return s.size() >= width ? s.right(width) : QString(width - s.size(), u' ') + s;
}

// The DecText steps for D decimals, W1 columns for a text with "." and W2 for the
// written result.
QString decText(const QVariant& value, int d, int w1, int w2, const char* routine) {
    const QString source = QString::fromLatin1(routine);
    if (isNullValue(value)) conversionFailure(source);

    QString s = trimBlanks(regionalText(value));
    const bool onlyNumberChars = std::all_of(s.cbegin(), s.cend(), [](QChar ch) {
        return (ch >= u'0' && ch <= u'9') || ch == u',' || ch == u'.';
    });
    if (s.isEmpty() || !onlyNumberChars) s = QStringLiteral("0.") + QString(d, u'0');

    if (s.contains(u'.')) {
        // A "." means the text carries exactly D decimals; the one-decimal form is
        // completed so the two-decimal member accepts it.
        if (s.size() - s.indexOf(u'.') - 1 == 1) s += u'0';
        s = rightAligned(s, w1);
        const qsizetype mark = s.size() - (d + 1);
        // The text does not carry D decimals: refuse it rather than move its
        // decimal mark (12.345 would otherwise be written as 12.45).
        if (s[mark] != u'.' && s[mark] != u',') conversionFailure(source);
        s[mark] = u',';
    }

    QString intDigits, fracDigits;
    if (!splitUnsignedRegional(trimBlanks(s), intDigits, fracDigits)) conversionFailure(source);

    // Round on the digits themselves, so a half rounds away from zero exactly.
    bool carry = false;
    if (fracDigits.size() > d) {
        carry = fracDigits[d] >= u'5';
        fracDigits.truncate(d);
    }
    fracDigits = fracDigits.leftJustified(d, u'0');
    QString digits = intDigits + fracDigits;
    for (qsizetype i = digits.size() - 1; carry && i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            carry = false;
        }
    }
    if (carry) digits.prepend(u'1');
    QString integerPart = digits.left(digits.size() - d);
    while (integerPart.size() > 1 && integerPart[0] == u'0') integerPart.remove(0, 1);
    if (integerPart.isEmpty()) integerPart = QStringLiteral("0");

    QString result = integerPart + u',' + digits.right(d);
    if (result.size() > w2) result = result.right(w2);
    if (databaseWantsPoint()) result[result.size() - (d + 1)] = u'.';
    return result;
}

}  // namespace

namespace {

// A finite value as the decimal it is taken for, rounded: its 15 significant digits,
// correctly rounded from the binary value, rounded again to the decimals asked, half
// away from zero, so that a value read back as the decimal it was written from
// (-11.305, whose binary value lies just above) rounds as that decimal does. A place
// beyond the 15 digits is 0.
struct RoundedDigits {
    char digits[17] = {};  // the digits kept, the first at 10^(whole - 1)
    int count = 0;
    int whole = 0;  // digits before the decimal mark
    bool negative = false;
    bool zero = true;  // every digit kept is 0

    char at(int place) const {  // place 0: the first digit before the mark
        const int i = whole - 1 - place;
        return i >= 0 && i < count ? digits[i] : '0';
    }
};

RoundedDigits roundedDigits(double value, int decimals) {
    RoundedDigits r;
    r.negative = value < 0;
    // d.dddddddddddddde[+-]x: 15 digits and the power of ten of the first.
    char sci[32];
    const auto written =
        std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 14);
    int exponent = 0;
    if (value != 0.0) {
        for (const char* p = sci; p < written.ptr && *p != 'e'; ++p)
            if (*p != '.') r.digits[r.count++] = *p;
        std::from_chars(sci + r.count + 2 + (sci[r.count + 2] == '+' ? 1 : 0), written.ptr,
                        exponent);
    }
    r.whole = exponent + 1;
    // The digits kept: those down to the last decimal asked.
    int keep = std::min(r.count, r.whole + decimals);
    if (keep < 0) {
        r.count = 0;
    } else {
        if (keep < r.count && r.digits[keep] >= '5') {
            int i = keep - 1;
            for (; i >= 0 && r.digits[i] == '9'; --i) r.digits[i] = '0';
            if (i >= 0) {
                ++r.digits[i];
            } else {
                // 9.99... carried into a new first digit.
                std::memmove(r.digits + 1, r.digits, static_cast<size_t>(keep));
                r.digits[0] = '1';
                ++keep;
                ++r.whole;
            }
        }
        r.count = keep;
    }
    for (int i = 0; i < r.count; ++i) r.zero = r.zero && r.digits[i] == '0';
    return r;
}

// The fixed-decimal text of a value, from its rounded digits. A value that rounds
// to zero shows no sign.
QString fixedText(double value, int decimals, bool grouped) {
    if (!std::isfinite(value)) return {};
    decimals = std::clamp(decimals, 0, 30);
    const RoundedDigits r = roundedDigits(value, decimals);
    std::string text;
    text.reserve(static_cast<size_t>(std::max(r.whole, 1) * 4 / 3 + decimals + 3));
    if (r.negative && !r.zero) text += '-';
    for (int place = std::max(r.whole, 1) - 1; place >= 0; --place) {
        text += r.at(place);
        if (grouped && place > 0 && place % 3 == 0) text += '.';
    }
    if (decimals > 0) {
        text += ',';
        for (int place = -1; place >= -decimals; --place) text += r.at(place);
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// 10^n for n from 0 to 22, each exact in a double.
constexpr double exactPowerOfTen(int n) {
    double p = 1.0;
    for (int i = 0; i < n; ++i) p *= 10.0;
    return p;
}

}  // namespace

double RoundedNumber(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    decimals = std::clamp(decimals, 0, 30);
    // Far from a half of the last place the decimal and the binary value round alike,
    // and the nearest whole number of units, exact below 2^53 and divided by an exact
    // power of ten, is the double nearest the rounded decimal: what the digits below
    // give, without writing them. The 15 digits lie within 5e-15 of the value and the
    // product within 2e-16 of its own, so a margin of 1e-13 of the units is safe.
    if (decimals <= 22) {
        const double scale = exactPowerOfTen(decimals);
        const double units = std::fabs(value) * scale;
        const double fraction = units - std::floor(units);
        if (std::fabs(fraction - 0.5) > units * 1e-13) {
            const double whole = std::round(units);
            if (whole == 0.0) return 0.0;
            return std::copysign(whole / scale, value);
        }
    }
    const RoundedDigits r = roundedDigits(value, decimals);
    if (r.zero) return 0.0;
    // d...d e(whole - count): the digits kept as a whole number and its power of ten.
    char text[40];
    char* p = text;
    if (r.negative) *p++ = '-';
    std::memcpy(p, r.digits, static_cast<size_t>(r.count));
    p += r.count;
    *p++ = 'e';
    p = std::to_chars(p, text + sizeof text, r.whole - r.count).ptr;
    double rounded = 0.0;
    std::from_chars(text, p, rounded);
    return rounded;
}

QString FixedNumberText(double value, int decimals) { return fixedText(value, decimals, true); }

QString PlainNumberText(double value, int decimals) { return fixedText(value, decimals, false); }

QString PointNumberText(double value, int decimals) {
    return fixedText(value, decimals, false).replace(u',', u'.');
}

QString regionalNumberText(double value) {
    if (!std::isfinite(value)) return {};
    if (value == 0.0) return QStringLiteral("0");

    // 15 significant digits, correctly rounded: d.dddddddddddddde±X
    const QString e = QString::number(std::fabs(value), 'e', 14);
    const qsizetype ePos = e.indexOf(u'e');
    QString digits = e.left(ePos).remove(u'.');
    const int exponent = e.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0')) digits.chop(1);

    QString text;
    if (exponent >= 15 || exponent < -4) {
        text = digits.left(1);
        if (digits.size() > 1) text += u',' + digits.mid(1);
        text += u'E';
        text += exponent < 0 ? u'-' : u'+';
        text += QString::number(std::abs(exponent)).rightJustified(2, u'0');
    } else if (exponent >= 0) {
        const QString padded = digits.leftJustified(exponent + 1, u'0');
        text = padded.left(exponent + 1);
        if (padded.size() > exponent + 1) text += u',' + padded.mid(exponent + 1);
    } else {
        text = QStringLiteral("0,") + QString(-exponent - 1, u'0') + digits;
    }
    return value < 0 ? u'-' + text : text;
}

QString regionalText(const QVariant& value) {
    if (isNullValue(value)) conversionFailure(QStringLiteral("regionalText"));
    if (value.metaType().id() == QMetaType::QString) return value.toString();
    if (isIntegerType(value)) {
        if (value.metaType().id() == QMetaType::ULongLong ||
            value.metaType().id() == QMetaType::ULong)
            return QString::number(value.toULongLong());
        return QString::number(value.toLongLong());
    }
    if (isFloatType(value)) return regionalNumberText(value.toDouble());
    return value.toString();
}

double readRegionalNumber(const QString& text, bool* ok) {
    if (ok) *ok = false;
    QString s = text.trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s[0] == u'+' || s[0] == u'-')) {
        negative = s[0] == u'-';
        s.remove(0, 1);
    }
    QString exponent;
    const qsizetype e = s.indexOf(u'E', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        exponent = s.mid(e + 1);
        s.truncate(e);
        qsizetype i = 0;
        if (!exponent.isEmpty() && (exponent[0] == u'+' || exponent[0] == u'-')) i = 1;
        if (i >= exponent.size()) return 0.0;
        for (qsizetype j = i; j < exponent.size(); ++j)
            if (exponent[j] < u'0' || exponent[j] > u'9') return 0.0;
    }
    QString intDigits, fracDigits;
    if (!splitUnsignedRegional(s, intDigits, fracDigits)) return 0.0;
    QString c = (intDigits.isEmpty() ? QStringLiteral("0") : intDigits) + u'.' + fracDigits;
    if (!exponent.isEmpty()) c += u'e' + exponent;
    bool converted = false;
    const double v = c.toDouble(&converted);
    if (!converted) return 0.0;
    if (ok) *ok = true;
    return negative ? -v : v;
}

QString DecText7x16(const QVariant& value) { return decText(value, 7, 16, 16, "DecText7x16"); }
QString DecText5x19(const QVariant& value) { return decText(value, 5, 19, 16, "DecText5x19"); }
QString DecText2x13(const QVariant& value) { return decText(value, 2, 13, 13, "DecText2x13"); }
QString DecText3x14(const QVariant& value) { return decText(value, 3, 14, 12, "DecText3x14"); }
QString DecText10x19(const QVariant& value) { return decText(value, 10, 19, 19, "DecText10x19"); }

namespace {

// Whether a text's last decimal mark is a "." (or it has none), so that it is
// read with "." as decimal mark when the database uses ".".
bool lastMarkIsPoint(const QString& text) {
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] == u'.') return true;
        if (text[i] == u',') return false;
    }
    return true;
}

}  // namespace

QVariant ToNumber(const QVariant& value) {
    // A number keeps its value either way; only a text is read anew.
    if (!databaseWantsPoint() || isNullValue(value) || value.metaType().id() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    return lastMarkIsPoint(text) ? QVariant(readWithPoint(text)) : value;
}

double ToCurrency(const QVariant& value) {
    const QString source = QStringLiteral("ToCurrency");
    if (isNullValue(value)) conversionFailure(source);
    double number = 0.0;
    if (isIntegerType(value) || isFloatType(value)) {
        number = value.toDouble();
    } else if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        if (databaseWantsPoint() && lastMarkIsPoint(text)) {
            number = readWithPoint(text);
        } else {
            bool ok = false;
            number = readRegionalNumber(text, &ok);
            if (!ok) conversionFailure(source);
        }
    } else {
        conversionFailure(source);
    }
    if (!std::isfinite(number)) conversionFailure(source);
    return RoundedNumber(number, 4);
}

QString& ExpandYear(QString& date) {
    if (date.size() == 6) {
        const QString yy = date.mid(4, 2);
        const QString century =
            yy.compare(QLatin1String("90")) < 0 ? QStringLiteral("20") : QStringLiteral("19");
        date = date.left(4) + century + yy;
    }
    return date;
}

QString& QuoteToSpace(QString& text) {
    text.replace(u'\'', u' ');
    return text;
}

QString& RemoveAccents(QString& text) {
    struct Replacement {
        const char16_t* from;
        char16_t to;
    };
    static constexpr Replacement table[] = {
        {u"ãáâàä", u'a'}, {u"ÃÁÂÀÄ", u'A'}, {u"éêèë", u'e'},  {u"ÉÊÈË", u'E'}, {u"íîìï", u'i'},
        {u"ÍÎÌÏ", u'I'},  {u"õóôòö", u'o'}, {u"ÕÓÔÒÖ", u'O'}, {u"úûùü", u'u'}, {u"ÚÛÙÜ", u'U'},
        {u"ñ", u'n'},     {u"Ñ", u'N'},     {u"ç", u'c'},     {u"Ç", u'C'},    {u"~´^¨`", u' '},
    };
    for (QChar& ch : text) {
        for (const Replacement& r : table) {
            if (std::char_traits<char16_t>::find(r.from, std::char_traits<char16_t>::length(r.from),
                                                 ch.unicode())) {
                ch = r.to;
                break;
            }
        }
    }
    return text;
}

QString& RemoveAmpersands(QString& text) {
    text.remove(u'&');
    return text;
}

QString& ControlCharsToSpace(QString& text) {
    for (QChar& ch : text)
        if (ch.unicode() < 32) ch = u' ';
    return text;
}

QString ReportTitlePrefix(const QString& menuCaption) {
    QString prefix = QStringLiteral("QV -");
    const qsizetype dash = menuCaption.indexOf(u'-');
    if (dash >= 0) prefix += menuCaption.left(dash + 1);
    return prefix + u' ';
}

int InStrPos(const QString& sought, const QString& text) {
    if (sought.isEmpty()) return 1;
    return static_cast<int>(text.indexOf(sought)) + 1;
}

bool PathExists(const QString& path) {
    // A blank path would name the current folder; it is no folder the user gave.
    if (path.trimmed().isEmpty()) return false;
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.contains(u'*') || name.contains(u'?')) {
        const QDir dir = info.dir();
        return dir.exists() && !dir.entryList({name}, QDir::AllEntries | QDir::Hidden |
                                                          QDir::System | QDir::NoDotAndDotDot)
                                    .isEmpty();
    }
    return info.exists();
}

std::optional<QString> RefusedTargetName(const QString& path) {
    if (path.trimmed().isEmpty()) return std::nullopt;
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) return std::nullopt;
    return RefusedEntry(target, 0);
}

bool FolderExists(const QString& path) {
    if (path.trimmed().isEmpty()) return false;
    return QFileInfo(path).isDir();
}

QString CountedAs(long long count, const QString& singular, const QString& plural) {
    return count == 1 || count == -1 ? singular : plural;
}

QString ShownDate(const QString& yyyymmdd) {
    if (yyyymmdd.size() != 8) return yyyymmdd;
    return yyyymmdd.mid(6, 2) + u'/' + yyyymmdd.mid(4, 2) + u'/' + yyyymmdd.left(4);
}

QString WhiteSpaceTrimmedRight(QString text) {
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

QString RightTrimmed(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    return text.left(n);
}

}  // namespace common
