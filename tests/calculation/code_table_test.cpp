#include "calculation/code_table.h"

#include <gtest/gtest.h>

namespace calculation {
namespace {

TEST(CodeTableTest, FindsEveryCodeItHoldsWhateverItsLengthOrCharacters) {
    CodeMap<int> map;
    QStringList codes;
    for (int i = 0; i < 5000; ++i)  // enough to grow the table several times
        codes << QStringLiteral("C%1").arg(i, 7, 10, QChar(u'0'));
    codes << QStringLiteral("F1000000        ")       // 16 characters, the most a slot holds
          << QStringLiteral("CÓDIGO-AÇO")             // Latin-1
          << QStringLiteral("PEÇA-€-01")              // beyond Latin-1
          << QStringLiteral("A-CODE-LONGER-THAN-16")  // beyond a slot
          << QString();                               // an empty code
    for (int i = 0; i < codes.size(); ++i) map[codes[i]] = i + 1;
    for (int i = 0; i < codes.size(); ++i) {
        const int* found = map.find(codes[i]);
        ASSERT_NE(found, nullptr) << codes[i].toStdString();
        EXPECT_EQ(*found, i + 1) << codes[i].toStdString();
    }
    // Near misses: a prefix, a trailing space, another case, another character.
    for (const QString& absent :
         {QStringLiteral("C000000"), QStringLiteral("C0000001 "), QStringLiteral("código-aço"),
          QStringLiteral("PEÇA-$-01"), QStringLiteral("A-CODE-LONGER-THAN-17")})
        EXPECT_EQ(map.find(absent), nullptr) << absent.toStdString();
    // A record stays where it is while others are added.
    int* first = map.find(codes[0]);
    for (int i = 0; i < 5000; ++i) map[QStringLiteral("N%1").arg(i)] = -i;
    EXPECT_EQ(map.find(codes[0]), first);
    EXPECT_EQ(*first, 1);
    map.clear();
    EXPECT_EQ(map.find(codes[0]), nullptr);
}

// A code read as UTF-8 bytes finds what its text was filed under, and the other
// way round, whatever its characters.
TEST(CodeTableTest, FindsACodeByItsUtf8BytesAsByItsText) {
    CodeMap<int> map;
    QStringList codes;
    for (int i = 0; i < 3000; ++i) codes << QStringLiteral("C%1       ").arg(i, 8, 10, QChar(u'0'));
    codes << QStringLiteral("CÓDIGO-AÇO") << QStringLiteral("PEÇA-€-01")
          << QStringLiteral("A-CODE-LONGER-THAN-16") << QString();
    // Every other code filed by its bytes, the rest by its text.
    for (int i = 0; i < codes.size(); ++i) {
        const QByteArray bytes = codes[i].toUtf8();
        if (i % 2)
            map[QByteArrayView(bytes)] = i + 1;
        else
            map[codes[i]] = i + 1;
    }
    for (int i = 0; i < codes.size(); ++i) {
        const QByteArray bytes = codes[i].toUtf8();
        const int* byText = map.find(codes[i]);
        const int* byBytes = map.find(QByteArrayView(bytes));
        ASSERT_NE(byText, nullptr) << codes[i].toStdString();
        EXPECT_EQ(byBytes, byText) << codes[i].toStdString();
        EXPECT_EQ(*byText, i + 1);
    }
    for (const QByteArray& absent : {QByteArray("C00000001      "), QByteArray("CÓDIGO-AÇ"),
                                     QByteArray("c00000001       "), QByteArray("PEÇA-$-01")})
        EXPECT_EQ(map.find(QByteArrayView(absent)), nullptr) << absent.toStdString();
}

// A table of hundreds of thousands of codes (megabytes, kept apart from the
// ordinary heap) keeps every code through its growths and lets go of it whole.
TEST(CodeTableTest, ALargeTableKeepsEveryCode) {
    CodeMap<int> map;
    auto code = [](int i) { return QStringLiteral("C%1       ").arg(i, 8, 10, QChar(u'0')); };
    for (int i = 0; i < 300000; ++i) map[code(i)] = i;
    for (int i = 0; i < 300000; i += 7) {
        const int* found = map.find(code(i));
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*found, i);
    }
    EXPECT_EQ(map.find(code(300000)), nullptr);
    map.clear();
    EXPECT_EQ(map.find(code(0)), nullptr);
    map[code(1)] = 1;
    EXPECT_EQ(*map.find(code(1)), 1);
}

}  // namespace
}  // namespace calculation
