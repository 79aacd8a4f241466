#include "common/services/text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <iomanip>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "common/services/field_checks.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "platform/database.h"

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace common;

// Sets the database's decimal mark for one case and restores it.
class Separator {
  public:
    explicit Separator(const QString& sep) : old_(ctx().decimalSeparator) {
        ctx().decimalSeparator = sep;
    }
    ~Separator() { ctx().decimalSeparator = old_; }

  private:
    QString old_;
};

using DecTextFn = QString (*)(const QVariant&);

struct DecTextCase {
    const char* routine;
    DecTextFn fn;
    QVariant value;
    const char* separator;
    const char* expected;
};

QString describe(const QVariant& v) {
    return v.metaType().id() == QMetaType::QString ? u'"' + v.toString() + u'"'
                                                   : QStringLiteral("number ") + v.toString();
}

TEST(DecText, WritesFixedDecimalsWithTheDatabasesMark) {
    const DecTextCase cases[] = {
        // A text with "," or a number: read regionally, written with D decimals.
        {"DecText3x14", DecText3x14, QStringLiteral("1234,5"), ".", "1234.500"},
        {"DecText3x14", DecText3x14, QStringLiteral("1234,5"), ",", "1234,500"},
        {"DecText3x14", DecText3x14, 1234.5, ".", "1234.500"},
        {"DecText3x14", DecText3x14, 1234.5, ",", "1234,500"},
        // A "." means D decimals; the two-decimal member accepts one.
        {"DecText2x13", DecText2x13, QStringLiteral("12.5"), ".", "12.50"},
        {"DecText2x13", DecText2x13, QStringLiteral("12.5"), ",", "12,50"},
        {"DecText2x13", DecText2x13, QStringLiteral("12.25"), ".", "12.25"},
        // A screen text with thousands separators.
        {"DecText3x14", DecText3x14, QStringLiteral("1.234,500"), ".", "1234.500"},
        {"DecText5x19", DecText5x19, QStringLiteral("1.234.567,12345"), ".", "1234567.12345"},
        // A sign, a letter or an exponent makes the value zero.
        {"DecText7x16", DecText7x16, -3, ".", "0.0000000"},
        {"DecText7x16", DecText7x16, -3, ",", "0,0000000"},
        {"DecText7x16", DecText7x16, QStringLiteral("-3"), ".", "0.0000000"},
        {"DecText7x16", DecText7x16, QStringLiteral("12a"), ",", "0,0000000"},
        {"DecText7x16", DecText7x16, 0.00005, ".", "0.0000000"},
        {"DecText7x16", DecText7x16, 0.0001, ".", "0.0001000"},
        {"DecText3x14", DecText3x14, 1e15, ".", "0.000"},
        {"DecText2x13", DecText2x13, QString(), ".", "0.00"},
        {"DecText2x13", DecText2x13, QStringLiteral("   "), ",", "0,00"},
        {"DecText10x19", DecText10x19, QStringLiteral(""), ".", "0.0000000000"},
        // Leading integer digits beyond the width are dropped.
        {"DecText3x14", DecText3x14, 123456789, ".", "23456789.000"},
        {"DecText5x19", DecText5x19, QStringLiteral("12345678901"), ".", "2345678901.00000"},
        {"DecText5x19", DecText5x19, QStringLiteral("1234567890,123456"), ".", "1234567890.12346"},
        // A half rounds away from zero, carrying into the integer part.
        {"DecText2x13", DecText2x13, QStringLiteral("0,125"), ",", "0,13"},
        {"DecText2x13", DecText2x13, QStringLiteral("0,124"), ",", "0,12"},
        {"DecText2x13", DecText2x13, QStringLiteral("9,995"), ".", "10.00"},
        {"DecText2x13", DecText2x13, 0.285, ".", "0.29"},
        // A number goes through its 15-digit regional text: 0.1 + 0.2 is 0,3.
        {"DecText10x19", DecText10x19, 0.1 + 0.2, ".", "0.3000000000"},
        {"DecText10x19", DecText10x19, 1.5, ",", "1,5000000000"},
        {"DecText7x16", DecText7x16, QStringLiteral("  007,5 "), ".", "7.5000000"},
        {"DecText3x14", DecText3x14, QStringLiteral("0.000"), ".", "0.000"},
    };
    for (const auto& c : cases) {
        Separator sep(QString::fromLatin1(c.separator));
        EXPECT_EQ(c.fn(c.value), QString::fromLatin1(c.expected))
            << c.routine << " of " << describe(c.value).toStdString() << " with separator \""
            << c.separator << "\"";
    }
}

TEST(DecText, RefusesWhatItCannotWrite) {
    Separator sep(QStringLiteral("."));
    const struct {
        const char* routine;
        DecTextFn fn;
        QVariant value;
    } cases[] = {
        {"DecText2x13", DecText2x13, QVariant()},                              // null
        {"DecText3x14", DecText3x14, QVariant(QMetaType(QMetaType::Double))},  // null read back
        {"DecText2x13", DecText2x13, QStringLiteral("1,2,3")},
        {"DecText2x13", DecText2x13, QStringLiteral(",")},
        // A "." with other than D decimals would move the decimal mark.
        {"DecText2x13", DecText2x13, QStringLiteral("12.345")},
        {"DecText7x16", DecText7x16, QStringLiteral("1.5")},
        {"DecText3x14", DecText3x14, QStringLiteral("1,234.5")},
    };
    for (const auto& c : cases) {
        try {
            c.fn(c.value);
            ADD_FAILURE() << c.routine << " accepted " << describe(c.value).toStdString();
        } catch (const platform::ConversionError& e) {
            EXPECT_EQ(e.number(), platform::TypeMismatch);
        }
    }
}

TEST(RegionalText, CommaDecimalFifteenDigitsAndExponentForm) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0.0, "0"},
        {100, "100"},
        {12.5, "12,5"},
        {-3, "-3"},
        {0.1 + 0.2, "0,3"},
        {1234567.125, "1234567,125"},
        {0.0001, "0,0001"},
        {0.00005, "5E-05"},
        {-0.00005, "-5E-05"},
        {1e-10, "1E-10"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E+15"},
        {1.5e15, "1,5E+15"},
        {1.23e20, "1,23E+20"},
        {2.0 / 3.0, "0,666666666666667"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(regionalNumberText(c.value), QString::fromLatin1(c.expected)) << c.value;
    EXPECT_EQ(regionalText(QVariant(qlonglong(1234567890123456789))),
              QStringLiteral("1234567890123456789"));
    EXPECT_EQ(regionalText(QStringLiteral(" 1,5 ")), QStringLiteral(" 1,5 "));
}

// The grids' fixed-decimal text never shows "nan" or "inf", nor an invented number: a
// value that is no number has no text, a huge one all its digits.
TEST(RegionalText, FixedDecimalsForEveryValueAndNothingForANonNumber) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {1234.5, 2, "1.234,50"},
        {-0.25, 3, "-0,250"},
        {2.0 / 3.0, 5, "0,66667"},
        {9.3e16, 2, "93.000.000.000.000.000,00"},
        {-1e17, 2, "-100.000.000.000.000.000,00"},
        {nan, 2, ""},
        {inf, 5, ""},
        {-inf, 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedNumberText(c.value, c.decimals), QString::fromLatin1(c.expected)) << c.value;
    for (const double v : {nan, inf, -inf}) EXPECT_EQ(regionalNumberText(v), QString()) << v;
}

// Every figure shown, printed or exported is rounded from the value's 15 significant
// digits (the decimal it was written from), half away from zero, not from the binary
// value just below or above that decimal; no digit past those 15 is made up.
TEST(RegionalText, FixedDecimalsRoundTheFifteenDigitDecimalHalfAwayFromZero) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        int decimals;
        const char* expected;
        const char* plain;
    } cases[] = {
        // A tie at each decimal count, the binary value below the decimal.
        {44.45 - 55.755, 2, "-11,31", "-11,31"},  // -11.305, held as -11.30499999...
        {1.45, 1, "1,5", "1,5"},
        {-2.675, 2, "-2,68", "-2,68"},
        {1.0005, 3, "1,001", "1,001"},
        {0.00015, 4, "0,0002", "0,0002"},
        {1.234565, 5, "1,23457", "1,23457"},
        {2.5, 0, "3", "3"},
        {-0.5, 0, "-1", "-1"},
        // Below a tie, and the carry through nines into a new digit.
        {1.23449999, 2, "1,23", "1,23"},
        {9.995, 2, "10,00", "10,00"},
        {-999999.5, 0, "-1.000.000", "-1000000"},
        {0.006, 2, "0,01", "0,01"},
        // Rounding to zero: no sign.
        {-0.004, 2, "0,00", "0,00"},
        {-0.0, 3, "0,000", "0,000"},
        {0.0, 0, "0", "0"},
        {1e-20, 5, "0,00000", "0,00000"},
        {-0.000005, 5, "-0,00001", "-0,00001"},
        // The 15 digits held and zeros past them.
        {12345678901234.56789, 5, "12.345.678.901.234,60000", "12345678901234,60000"},
        {100000000000002133.20, 2, "100.000.000.000.002.000,00", "100000000000002000,00"},
        {-123456789012345678.0, 0, "-123.456.789.012.346.000", "-123456789012346000"},
        {0.1 + 0.2, 17, "0,30000000000000000", "0,30000000000000000"},
        // The decimals asked, none to ten.
        {1234.5, 2, "1.234,50", "1234,50"},
        {1234.5, 0, "1.235", "1235"},
        {99999999.9999999999, 10, "100.000.000,0000000000", "100000000,0000000000"},
        {nan, 2, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FixedNumberText(c.value, c.decimals), QString::fromLatin1(c.expected))
            << c.value << " to " << c.decimals;
        EXPECT_EQ(PlainNumberText(c.value, c.decimals), QString::fromLatin1(c.plain))
            << c.value << " to " << c.decimals;
        // The sort key of a hidden column: the same digits with a decimal point.
        EXPECT_EQ(PointNumberText(c.value, c.decimals),
                  QString::fromLatin1(c.plain).replace(u',', u'.'))
            << c.value << " to " << c.decimals;
    }
}

// The number the calculation stores is the one the text shows: the decimal half of the
// text rounded away from zero, wherever the binary value lies.
TEST(RegionalText, TheRoundedNumberIsTheOneItsTextShows) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int decimals;
        double rounded;
        const char* shown;
    } cases[] = {
        // Ties whose binary value lies below the decimal.
        {0.75 * 0.15, 3, 0.113, "0,113"},  // a demand of 0,1125 h
        {0.5065, 3, 0.507, "0,507"},       // a demand or a structure quantity
        {150 * 0.113, 5, 16.95, "16,95000"},
        {150 * 0.507, 5, 76.05, "76,05000"},
        {1.234565, 5, 1.23457, "1,23457"},
        {2.675, 2, 2.68, "2,68"},
        {1.0005, 3, 1.001, "1,001"},
        {0.00015, 4, 0.0002, "0,0002"},
        {1.45, 1, 1.5, "1,5"},
        {0.5, 0, 1, "1"},
        // Negative values: away from zero as well.
        {-(0.75 * 0.15), 3, -0.113, "-0,113"},
        {-0.5065, 3, -0.507, "-0,507"},
        {44.45 - 55.755, 2, -11.31, "-11,31"},
        {-2.5, 0, -3, "-3"},
        {-0.0004, 3, 0, "0,000"},
        {-0.0005, 3, -0.001, "-0,001"},
        // 15 significant digits: the half at the 15th, and a 16th digit that carries
        // the 15th up to the half.
        {123456789.000065, 5, 123456789.00007, "123.456.789,00007"},
        {4999999.999995, 5, 5000000, "5.000.000,00000"},
        {1234567890.12345, 5, 1234567890.12345, "1.234.567.890,12345"},
        {9999999999.99999, 5, 9999999999.99999, "9.999.999.999,99999"},
        {99999999.99949, 3, 99999999.999, "99.999.999,999"},
        {99999999.99949999999, 3, 100000000, "100.000.000,000"},
        {12345678901234.56789, 5, 12345678901234.6, "12.345.678.901.234,60000"},
        // Not on a half; no number stays no number.
        {0.1 + 0.2, 5, 0.3, "0,30000"},
        {1e-20, 5, 0, "0,00000"},
        {1e300, 5, 1e300, ""},
        {inf, 3, inf, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundedNumber(c.value, c.decimals), c.rounded) << c.value << " to " << c.decimals;
        if (std::isfinite(c.value)) {
            EXPECT_EQ(FixedNumberText(RoundedNumber(c.value, c.decimals), c.decimals),
                      FixedNumberText(c.value, c.decimals))
                << c.value << " to " << c.decimals;
            if (*c.shown) {
                EXPECT_EQ(FixedNumberText(c.value, c.decimals), QString::fromLatin1(c.shown))
                    << c.value << " to " << c.decimals;
            }
        }
    }
    EXPECT_TRUE(std::isnan(RoundedNumber(nan, 3)));
    EXPECT_FALSE(std::signbit(RoundedNumber(-0.0004, 3)));
}

// Over many values of every size, and many halves made by arithmetic, the rounded
// number is the one its plain text reads back as.
TEST(RegionalText, TheRoundedNumberReadsBackFromItsText) {
    std::mt19937_64 random(20240630);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-8, 16);
    std::uniform_int_distribution<int> units(0, 1999999);
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) {
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
        // A half of the fifth, third or second decimal, scaled by a product.
        values.push_back((units(random) + 0.5) / 100000.0);
        values.push_back((units(random) + 0.5) / 1000.0 * 0.15 / 0.15);
        values.push_back(units(random) * 0.005);
    }
    int checked = 0;
    for (const double v : values)
        for (const int decimals : {0, 2, 3, 5, 7}) {
            QString text = PlainNumberText(v, decimals);
            text.replace(u',', u'.');
            const double read = text.toDouble();
            const double rounded = RoundedNumber(v, decimals);
            if (rounded != read) {
                ADD_FAILURE() << std::setprecision(17) << v << " to " << decimals << ": " << rounded
                              << " for " << text.toStdString();
                if (++checked > 10) return;
            }
        }
}

TEST(RegionalText, ReadsTypedNumbers) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1.234,5", true, 1234.5}, {" -12,25 ", true, -12.25},
        {"1,5E+3", true, 1500},    {"5E-05", true, 0.00005},
        {",5", true, 0.5},         {"1,2,3", false, 0},
        {"abc", false, 0},         {"", false, 0},
        {"1E", false, 0},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(readRegionalNumber(QString::fromLatin1(c.text), &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(ToNumber, ReadsWithPointOnlyWhenTheDatabaseUsesPoint) {
    const struct {
        const char* separator;
        const char* text;
        QVariant expected;
    } cases[] = {
        {".", "12.5", 12.5},
        {".", "1,234.5", 1.0},  // the number at the start: "1"
        {".", "  -1.5E2x", -150.0},
        {".", "42", 42.0},
        {".", "abc", 0.0},
        {".", "12,5", QStringLiteral("12,5")},  // last mark a ",": unchanged
        {".", "1.234,5", QStringLiteral("1.234,5")},
        {",", "12.5", QStringLiteral("12.5")},  // unchanged, read regionally later
        {",", "12,5", QStringLiteral("12,5")},
    };
    for (const auto& c : cases) {
        Separator sep(QString::fromLatin1(c.separator));
        const QVariant got = ToNumber(QString::fromLatin1(c.text));
        EXPECT_EQ(got.metaType(), c.expected.metaType()) << c.text << " sep " << c.separator;
        EXPECT_EQ(got, c.expected) << c.text << " sep " << c.separator;
    }
    Separator sep(QStringLiteral("."));
    EXPECT_EQ(ToNumber(12.5), QVariant(12.5));
    EXPECT_FALSE(ToNumber(QVariant()).isValid());
}

// A typed figure whose "." may be a thousands mark as well as the decimal mark is read
// neither way, with either decimal mark of the database: its quantity is refused and its
// field keeps it as typed when left. A "." no thousands mark could be (after a leading
// 0 or more than three digits, or before other than three digits) and a text with a ","
// read as ever.
TEST(TypedFigures, ADotThatMayMarkThousandsIsReadNeitherWay) {
    const struct {
        const char* text;
        std::optional<double> point, comma;  // the number read with each database mark
    } cases[] = {
        {"1.000", {}, {}},
        {"1.200", {}, {}},
        {" -1.500 ", {}, {}},
        {"12.345", {}, {}},
        {"999.999", {}, {}},
        {"1,000", 1.0, 1.0},
        {"1000", 1000.0, 1000.0},
        {"1.000,5", 1000.5, 1000.5},
        {"1.5", 1.5, 15.0},
        {"1.2345", 1.2345, 12345.0},
        {"0.125", 0.125, 125.0},
        {".500", 0.5, 500.0},
        {"1234.567", 1234.567, 1234567.0},
    };
    for (const char* mark : {".", ","}) {
        Separator sep(QString::fromLatin1(mark));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + ", database mark " + mark);
            const QString text = QString::fromLatin1(c.text);
            const std::optional<double> expected = *mark == '.' ? c.point : c.comma;
            const std::optional<double> read = ReadTypedNumber(text);
            EXPECT_EQ(read.has_value(), expected.has_value());
            if (read && expected) EXPECT_DOUBLE_EQ(*read, *expected);
            double q = -1.0;
            EXPECT_EQ(ReadQuantity(text, &q) == QuantityVerdict::Ok, expected && *expected > 0.0);
            if (!expected) EXPECT_EQ(PlainQuantityText(text), text);
        }
    }
}

TEST(ToCurrency, FourDecimalsAndConversionErrors) {
    {
        Separator sep(QStringLiteral("."));
        EXPECT_DOUBLE_EQ(ToCurrency(QStringLiteral("12.34567")), 12.3457);
        EXPECT_DOUBLE_EQ(ToCurrency(QStringLiteral("1,234.5")), 1.0);
        EXPECT_DOUBLE_EQ(ToCurrency(QStringLiteral("12,5")), 12.5);
        EXPECT_DOUBLE_EQ(ToCurrency(2.00006), 2.0001);
        EXPECT_DOUBLE_EQ(ToCurrency(-7), -7.0);
    }
    Separator sep(QStringLiteral(","));
    EXPECT_DOUBLE_EQ(ToCurrency(QStringLiteral("1.234,56789")), 1234.5679);
    // A half of the fourth decimal rounds as the decimal, away from zero, whichever side
    // of it the binary value lies on (0,00015 is just below it).
    EXPECT_EQ(ToCurrency(QStringLiteral("0,00015")), 0.0002);
    EXPECT_EQ(ToCurrency(0.00015), 0.0002);
    EXPECT_EQ(ToCurrency(-0.00015), -0.0002);
    EXPECT_EQ(ToCurrency(QStringLiteral("1,00015")), 1.0002);
    EXPECT_THROW(ToCurrency(QStringLiteral("abc")), platform::ConversionError);
    EXPECT_THROW(ToCurrency(QVariant()), platform::ConversionError);
}

TEST(ExpandYear, TwoDigitYearsInPlace) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"010289", "01022089"},
        {"010290", "01021990"},
        {"010200", "01022000"},
        {"311299", "31121999"},
        {"01028", "01028"},
        {"01021989", "01021989"},
        {"", ""},
    };
    for (const auto& c : cases) {
        QString date = QString::fromLatin1(c.in);
        const QString returned = ExpandYear(date);
        EXPECT_EQ(date, QString::fromLatin1(c.out)) << c.in;
        EXPECT_EQ(returned, date) << c.in;
    }
}

TEST(TextConverters, ChangeTheCallersText) {
    using Converter = QString& (*)(QString&);
    const struct {
        const char* name;
        Converter fn;
        QString in;
        QString out;
    } cases[] = {
        {"QuoteToSpace", QuoteToSpace, QStringLiteral("D'AGUA"), QStringLiteral("D AGUA")},
        {"QuoteToSpace", QuoteToSpace, QStringLiteral("''"), QStringLiteral("  ")},
        {"RemoveAccents", RemoveAccents, QStringLiteral("ãáâàä"), QStringLiteral("aaaaa")},
        {"RemoveAccents", RemoveAccents, QStringLiteral("ÃÁÂÀÄ"), QStringLiteral("AAAAA")},
        {"RemoveAccents", RemoveAccents, QStringLiteral("éêèë"), QStringLiteral("eeee")},
        {"RemoveAccents", RemoveAccents, QStringLiteral("ÉÊÈË"), QStringLiteral("EEEE")},
        {"RemoveAccents", RemoveAccents, QStringLiteral("íîìï"), QStringLiteral("iiii")},
        {"RemoveAccents", RemoveAccents, QStringLiteral("ÍÎÌÏ"), QStringLiteral("IIII")},
        {"RemoveAccents", RemoveAccents, QStringLiteral("õóôòö"), QStringLiteral("ooooo")},
        {"RemoveAccents", RemoveAccents, QStringLiteral("ÕÓÔÒÖ"), QStringLiteral("OOOOO")},
        {"RemoveAccents", RemoveAccents, QStringLiteral("úûùü"), QStringLiteral("uuuu")},
        {"RemoveAccents", RemoveAccents, QStringLiteral("ÚÛÙÜ"), QStringLiteral("UUUU")},
        {"RemoveAccents", RemoveAccents, QStringLiteral("ñÑçÇ"), QStringLiteral("nNcC")},
        {"RemoveAccents", RemoveAccents, QStringLiteral("~´^¨`"), QStringLiteral("     ")},
        {"RemoveAccents", RemoveAccents, QStringLiteral("Cálculo de Preço"),
         QStringLiteral("Calculo de Preco")},
        {"RemoveAmpersands", RemoveAmpersands, QStringLiteral("1-. &Tabelas"),
         QStringLiteral("1-. Tabelas")},
        {"RemoveAmpersands", RemoveAmpersands, QStringLiteral("A&&B&"), QStringLiteral("AB")},
        {"ControlCharsToSpace", ControlCharsToSpace, QStringLiteral("A\r\nB\tC\x01"),
         QStringLiteral("A  B C ")},
        {"ControlCharsToSpace", ControlCharsToSpace, QStringLiteral("São ~"),
         QStringLiteral("São ~")},
    };
    for (const auto& c : cases) {
        QString text = c.in;
        const QString& returned = c.fn(text);
        EXPECT_EQ(text, c.out) << c.name << " of " << c.in.toStdString();
        EXPECT_EQ(&returned, &text) << c.name << " returns the caller's text";
    }
}

TEST(ReportTitlePrefix, CaptionUpToItsFirstDash) {
    EXPECT_EQ(ReportTitlePrefix(QStringLiteral("3.5.2-. Cálculo do custo de processo")),
              QStringLiteral("QV -3.5.2- "));
    EXPECT_EQ(ReportTitlePrefix(QStringLiteral("Sem traço")), QStringLiteral("QV - "));
    EXPECT_EQ(ReportTitlePrefix(QString()), QStringLiteral("QV - "));
    EXPECT_EQ(ReportTitlePrefix(QStringLiteral("7.1-. A-B")), QStringLiteral("QV -7.1- "));
}

TEST(InStrPos, OneBasedExactPosition) {
    const QString digits = QStringLiteral("0123456789,.");
    const struct {
        QString sought;
        QString text;
        int expected;
    } cases[] = {
        {QStringLiteral(","), digits, 11},
        {QStringLiteral("x"), digits, 0},
        {QStringLiteral("0"), digits, 1},
        {QStringLiteral("."), digits, 12},
        {QString(), digits, 1},
        {QString(), QString(), 1},
        {QStringLiteral("a"), QString(), 0},
        {QStringLiteral("A"), QStringLiteral("abc"), 0},
        {QStringLiteral("bc"), QStringLiteral("abcbc"), 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InStrPos(c.sought, c.text), c.expected)
            << c.sought.toStdString() << " in " << c.text.toStdString();
}

TEST(PathExists, FoldersFilesAndPatterns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("anexo.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(PathExists(dir.path()));
    EXPECT_TRUE(PathExists(dir.path() + u'/'));
    EXPECT_TRUE(PathExists(file.fileName()));
    EXPECT_TRUE(PathExists(dir.filePath(QStringLiteral("*.txt"))));
    EXPECT_FALSE(PathExists(dir.filePath(QStringLiteral("*.pdf"))));
    EXPECT_FALSE(PathExists(dir.filePath(QStringLiteral("falta"))));
    EXPECT_FALSE(PathExists(dir.filePath(QStringLiteral("falta/anexo.txt"))));
    // A blank path names no folder the user chose.
    EXPECT_FALSE(PathExists(QString()));
    EXPECT_FALSE(PathExists(QStringLiteral("   ")));
}

}  // namespace

// A count's words agree with it: one is singular, every other count plural.
TEST(CountedAs, OneIsSingularEveryOtherCountPlural) {
    const struct {
        long long count;
        const char* words;
    } cases[] = {{0, "registros"},
                 {1, "registro"},
                 {-1, "registro"},
                 {2, "registros"},
                 {1000001, "registros"}};
    for (const auto& c : cases)
        EXPECT_EQ(common::CountedAs(c.count, "registro", "registros"), c.words) << c.count;
}

namespace {

// What every field refuses, over the whole code space: the control and format
// characters, the line and paragraph separators, Unicode's Default_Ignorable_Code_Point
// property whole (DerivedCoreProperties.txt, Unicode 15.1) and the braille blank
// U+2800; nothing else. Letters of any script, symbols, emoji and the private use
// areas pass.
TEST(RefusedCharacter, TheControlFormatAndDefaultIgnorableCharactersAndTheBrailleBlank) {
    const std::pair<char32_t, char32_t> ignorable[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},
        {0x17B4, 0x17B5},   {0x180B, 0x180F}, {0x200B, 0x200F},   {0x202A, 0x202E},
        {0x2060, 0x206F},   {0x3164, 0x3164}, {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
        {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
        {0xE0000, 0xE0FFF},
    };
    QStringList wrong;
    int refused = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        bool expected = c == 0x2800;
        switch (QChar::category(c)) {
            case QChar::Other_Control:
            case QChar::Other_Format:
            case QChar::Separator_Line:
            case QChar::Separator_Paragraph:
                expected = true;
                break;
            default:
                break;
        }
        for (const auto& [first, last] : ignorable)
            expected = expected || (c >= first && c <= last);
        if (common::RefusedCharacter(c)) ++refused;
        if (common::RefusedCharacter(c) != expected && wrong.size() < 20)
            wrong << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u' ').toStdString();
    EXPECT_GT(refused, 4096 + 150);

    const auto entry = [](std::u32string_view text) {
        return common::RefusedEntry(QString::fromUcs4(text.data(), text.size()), 0);
    };
    for (const std::u32string_view taken :
         {U"Ação", U"Größe €", U"가격표", U"\U0001F600", U"\uE000", U"TB001", U"a b"})
        EXPECT_FALSE(entry(taken));
    // A character nobody sees is named by its code, the first of them, so that the user
    // knows which to take out (an emoji's variation selector, the joiner between two).
    const struct {
        std::u32string_view text;
        const char* code;
    } invisible[] = {
        {U"TB00\u3164", "U+3164"},
        {U"\u2764\uFE0F", "U+FE0F"},
        {U"a\u2800b", "U+2800"},
        {U"x\u034F", "U+034F"},
        {U"\U000E0100", "U+E0100"},
        {U"\u115Fa", "U+115F"},
        {U"\U0001F468\u200D\U0001F469", "U+200D"},
        {U"ab\u202Egpj.exe", "U+202E"},
        {U"\u2028\u00AD", "U+2028"},
        {U"a\u00ADb\u200B", "U+00AD"},
    };
    for (const auto& c : invisible) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(entry(c.text),
                  QStringLiteral("Texto inválido: contém caracteres invisíveis ou de controle "
                                 "(%1). Digite o texto novamente.")
                      .arg(QLatin1String(c.code)));
    }
    // A control character keeps its own message, the first refused one deciding.
    const std::u32string_view controls[] = {U"a\tb",          std::u32string_view(U"x\0y", 3),
                                            U"a\u007Fb",      U"\u0085",
                                            U"a\u001B\uFE0F", U"a\nb"};
    for (const std::u32string_view control : controls)
        EXPECT_EQ(entry(control), common::ControlCharacterMessage);
    // Half of a character beyond the 16-bit range, as a box one character long cuts it.
    EXPECT_EQ(common::RefusedEntry(QString(QChar(0xD83D)), 0), common::ControlCharacterMessage);
    EXPECT_EQ(common::RefusedEntry(QStringLiteral("a") + QChar(0xDE00), 0),
              common::ControlCharacterMessage);
}

}  // namespace
