/*
 * Checks the conversion between Windows-1252 bytes and QString in each direction, then both
 * together over all 256 byte values, so that no byte is lost on a round trip.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets a failed comparison print readable text. It stands outside the unnamed namespace because
// GoogleTest finds it through QString's own, global namespace.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using platform::fromCp1252;
using platform::toCp1252;

TEST(Cp1252, DecodesTheWindowsRangeAndLatin1) {
    // Bytes 0x81 and 0x8D have no character in the code page and decode to the code point of the
    // same number.
    const struct {
        unsigned char byte;
        char16_t expected;
    } cases[] = {
        {0x41, u'A'},   {0x80, u'€'}, {0x85, u'…'}, {0x8A, u'Š'}, {0x91, u'‘'},   {0x93, u'“'},
        {0x96, u'–'},   {0x99, u'™'}, {0x9C, u'œ'}, {0x9F, u'Ÿ'}, {0x81, 0x0081}, {0x8D, 0x008D},
        {0xA0, 0x00A0}, {0xC7, u'Ç'}, {0xE3, u'ã'}, {0xFF, u'ÿ'}, {0x0D, u'\r'},
    };
    for (const auto& c : cases) {
        const QString text = fromCp1252(QByteArray(1, static_cast<char>(c.byte)));
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(text[0].unicode(), c.expected) << std::hex << int(c.byte);
    }
}

TEST(Cp1252, EncodesAndMarksWhatItCannotHold) {
    EXPECT_EQ(toCp1252(QStringLiteral("String de Conexão")), QByteArray("String de Conex\xE3o"));
    EXPECT_EQ(toCp1252(QStringLiteral("€ “x” Ÿ")), QByteArray("\x80 \x93x\x94 \x9F"));
    EXPECT_EQ(toCp1252(QStringLiteral("Ωő")), QByteArray("??"));
    // The emoji takes two UTF-16 units in a QString, yet must give a single "?".
    EXPECT_EQ(toCp1252(QStringLiteral("a😀b")), QByteArray("a?b"));  // one '?' per character
}

TEST(Cp1252, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString text = fromCp1252(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(toCp1252(text), all);
}

}  // namespace
