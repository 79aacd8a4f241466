#include "common/services/password.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include "support/scripted_dialogs.h"

using common::CipherPassword;
using platform::MsgAnswer;

namespace {

TEST(CipherPassword, EnciphersToEightCharactersOverTheAlphabet) {
    struct Case {
        QString plain;
        QString stored;
    };
    const Case cases[] = {
        {QStringLiteral("ADMIN1"), QStringLiteral("VH3Q8L  ")},  // the key is cut to 6 letters
        {QStringLiteral("admin1"), QStringLiteral("VH3Q8L  ")},  // small letters count as capitals
        {QStringLiteral("JOAO2024"), QStringLiteral("4SRWNKR4")},
        {QStringLiteral("AB-1"), QStringLiteral("VF 9    ")},  // a symbol outside gives a blank
        {QString(), QStringLiteral("        ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CipherPassword(c.plain, QStringLiteral("1")), c.stored) << c.plain.toStdString();
}

TEST(CipherPassword, DecipheringUndoesEnciphering) {
    for (const QString& plain :
         {QStringLiteral("ADMIN1"), QStringLiteral("Z9Z9Z9Z9"), QStringLiteral("A"),
          QStringLiteral("00000000"), QStringLiteral("QWERTY12")}) {
        const QString stored = CipherPassword(plain, QStringLiteral("1"));
        EXPECT_EQ(CipherPassword(stored, QStringLiteral("2")), plain.leftJustified(8, u' '))
            << plain.toStdString();
    }
}

TEST(CipherPassword, DecipheringReadsTheStoredTextExactly) {
    // A small letter never comes out of the cipher: it deciphers to a blank.
    EXPECT_EQ(CipherPassword(QStringLiteral("vH3Q8L"), QStringLiteral("2")),
              QStringLiteral(" DMIN1  "));
    EXPECT_EQ(CipherPassword(QStringLiteral("VH3Q8L"), QStringLiteral("9")),
              QStringLiteral("        "));
}

TEST(CipherPassword, TheKeyCanBeSetByTheInstallation) {
    qputenv("CUSTO_ORCADO_PASSWORD_CIPHER_KEY", "BBBBBBBB");
    const QString stored = CipherPassword(QStringLiteral("ADMIN1"), QStringLiteral("1"));
    const QString back = CipherPassword(stored, QStringLiteral("2"));
    qunsetenv("CUSTO_ORCADO_PASSWORD_CIPHER_KEY");
    EXPECT_EQ(stored, QStringLiteral("BENJO2  "));
    EXPECT_EQ(back, QStringLiteral("ADMIN1  "));
}

TEST(PasswordCharsInvalid, WarnsAboutBlankPasswordsAndForeignCharacters) {
    struct Case {
        QString password;
        bool invalid;
        QString message;
    };
    const Case cases[] = {
        {QStringLiteral("        "), true,
         QStringLiteral("Senha não cadastrada. Favor cadastrar a sua senha.")},
        {QString(), true, QStringLiteral("Senha não cadastrada. Favor cadastrar a sua senha.")},
        {QStringLiteral("AB C1234"), true, QStringLiteral("Verifique a senha digitada.")},
        {QStringLiteral(" ABC1234"), true, QStringLiteral("Verifique a senha digitada.")},
        {QStringLiteral("ABC-1234"), true, QStringLiteral("Verifique a senha digitada.")},
        {QStringLiteral("AÇO12345"), true, QStringLiteral("Verifique a senha digitada.")},
        {QStringLiteral("ABC12   "), false, QString()},
        {QStringLiteral("abc12345"), false, QString()},
    };
    for (const Case& c : cases) {
        testsupport::ScriptedDialogs dialogs;
        if (c.invalid) dialogs.expectMessage(MsgAnswer::Ok);
        EXPECT_EQ(common::PasswordCharsInvalid(c.password), c.invalid) << c.password.toStdString();
        if (c.invalid) {
            ASSERT_EQ(dialogs.messages().size(), 1u) << c.password.toStdString();
            EXPECT_EQ(dialogs.messages()[0].text, c.message);
            EXPECT_EQ(dialogs.messages()[0].icon, platform::MsgIcon::Warning);
        }
    }
}

}  // namespace
