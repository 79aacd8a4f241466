/*
 * Checks CipherPassword, which enciphers a password with mode "1" and deciphers it with mode "2",
 * together with the validation of its key and of the characters a user may type. The plain tests
 * compare fixed pairs and round trips under the built-in key. The InstallationKey fixture
 * redirects the workstation's settings file and the user's folder to temporary directories, so a
 * test changes the key by rewriting a file and then calling the cipher again. A refused key has to
 * show up in two places with the same text: the value of PasswordCipherKeyProblem and the Failure
 * thrown by the cipher.
 */
#include "common/services/password.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cerrno>

#include "platform/database.h"
#include "platform/settings.h"
#include "platform/test_hooks.h"
#include "support/scoped_env.h"
#include "support/scripted_dialogs.h"

using common::CipherPassword;
using platform::MsgAnswer;

namespace {

// Fixed pairs pin the stored form, so a change to the cipher that still undoes itself would be
// caught here. The result is 8 characters long whatever the input: the 4 of "AB-1" give "VF 9" and
// 4 blanks, and the "1" after the symbol is still enciphered by its own position.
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

// The result comes back padded to 8, so "A" returns as "A" and 7 blanks; callers that compare with
// typed text must allow for the padding.
TEST(CipherPassword, DecipheringUndoesEnciphering) {
    for (const QString& plain :
         {QStringLiteral("ADMIN1"), QStringLiteral("Z9Z9Z9Z9"), QStringLiteral("A"),
          QStringLiteral("00000000"), QStringLiteral("QWERTY12")}) {
        const QString stored = CipherPassword(plain, QStringLiteral("1"));
        EXPECT_EQ(CipherPassword(stored, QStringLiteral("2")), plain.leftJustified(8, u' '))
            << plain.toStdString();
    }
}

// Positions are independent: the small "v" spoils only the first character, and the other five
// still give "DMIN1". Unlike the plain text, the stored text is not raised to capitals first.
TEST(CipherPassword, DecipheringReadsTheStoredTextExactly) {
    // A small letter never comes out of the cipher: it deciphers to a blank.
    EXPECT_EQ(CipherPassword(QStringLiteral("vH3Q8L"), QStringLiteral("2")),
              QStringLiteral(" DMIN1  "));
    // A mode other than "1" and "2" gives 8 blanks, not a failure.
    EXPECT_EQ(CipherPassword(QStringLiteral("VH3Q8L"), QStringLiteral("9")),
              QStringLiteral("        "));
}

// The workstation's settings file and the user's configuration folder of a test.
class InstallationKey : public ::testing::Test {
  protected:
    // Only the path is set here. The file does not exist until a test calls installationKey, so a
    // test starts with the built-in key.
    void SetUp() override {
        platform::testHooks::setSystemSettingsFile(system.filePath(QStringLiteral("estacao.conf")));
    }
    // The path is held outside the fixture, so it must be reset before the temporary directory
    // goes away with the members.
    void TearDown() override { platform::testHooks::setSystemSettingsFile(QString()); }

    void writeFile(const QString& path, const QByteArray& key) {
        QFile::remove(path);
        if (key.isNull()) return;
        QFile file(path);
        // A failed assertion returns from this helper only; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[settings]\npassword_cipher_key = " + key + "\n");
    }
    void installationKey(const QByteArray& key) {
        writeFile(system.filePath(QStringLiteral("estacao.conf")), key);
    }
    void usersKey(const QByteArray& key) {
        writeFile(QDir(home.path()).filePath(QStringLiteral("custo-orcado.conf")), key);
    }

    // The directories are declared before the variables because homeVar takes its value from home.
    // Members are destroyed in reverse order, so the variables go first and the directories after
    // them.
    QTemporaryDir system;
    QTemporaryDir home;
    testsupport::ScopedEnv homeVar{"CUSTO_ORCADO_HOME", home.path()};
    testsupport::ScopedEnv keyVar{"CUSTO_ORCADO_PASSWORD_CIPHER_KEY", QString()};
};

TEST_F(InstallationKey, TheKeyCanBeSetByTheInstallation) {
    installationKey("BBBBBBBB");
    const QString stored = CipherPassword(QStringLiteral("ADMIN1"), QStringLiteral("1"));
    const QString back = CipherPassword(stored, QStringLiteral("2"));
    EXPECT_EQ(stored, QStringLiteral("BENJO2  "));
    EXPECT_EQ(back, QStringLiteral("ADMIN1  "));
    // Small letters are the same key.
    installationKey("bbbbbbbb");
    EXPECT_EQ(CipherPassword(QStringLiteral("ADMIN1"), QStringLiteral("1")), stored);
    EXPECT_FALSE(common::PasswordCipherKeyProblem());
}

// The key belongs to the installation: one the user gives in his environment or his
// own file is not used, whatever it holds.
TEST_F(InstallationKey, TheUsersOwnKeyIsNotUsed) {
    // No workstation file has been written in this test, so this is the result of the built-in key
    // and the reference for the loop.
    const QString builtIn = CipherPassword(QStringLiteral("ADMIN1"), QStringLiteral("1"));
    EXPECT_EQ(builtIn, QStringLiteral("VH3Q8L  "));
    // The first two keys would be refused if they were read, and "BBBBBBBB" would give "BENJO2",
    // so a key that slipped through would show either as a failure or as another text.
    for (const char* key : {"!!!!!!!!", "########", "BBBBBBBB", "AAAAAAAA"}) {
        SCOPED_TRACE(key);
        usersKey(key);
        EXPECT_EQ(CipherPassword(QStringLiteral("ADMIN1"), QStringLiteral("1")), builtIn);
        // The user's file stays in place while the variable is set, so both sources are present at
        // once. The variable lasts until the end of this pass.
        testsupport::ScopedEnv env("CUSTO_ORCADO_PASSWORD_CIPHER_KEY", QString::fromLatin1(key));
        EXPECT_EQ(CipherPassword(QStringLiteral("ADMIN1"), QStringLiteral("1")), builtIn);
        EXPECT_EQ(CipherPassword(builtIn, QStringLiteral("2")), QStringLiteral("ADMIN1  "));
        EXPECT_FALSE(common::PasswordCipherKeyProblem());
    }
}

// A key of the workstation's file that would pass over a position of a password (a
// character outside the alphabet, or fewer than 8) or that file unreadable: nothing
// is enciphered nor deciphered, and the reason names the file.
TEST_F(InstallationKey, AKeyThatCannotBeTrustedStopsEveryCipher) {
    const QString file = system.filePath(QStringLiteral("estacao.conf"));
    // The length must be exactly 8: 7 and 9 characters are both refused. The others have 8
    // characters with one or more outside the alphabet, including a blank in the middle, an
    // accented letter and a symbol in last place only.
    const struct {
        const char* key;
        const char* reason;
    } cases[] = {
        {"!!!!!!!!", "password_cipher_key"}, {"########", "password_cipher_key"},
        {"VERIVUZ", "password_cipher_key"},  {"VERIVUZA1", "password_cipher_key"},
        {"VERI VUZ", "password_cipher_key"}, {"ÁBCDEFGH", "password_cipher_key"},
        {"VERIVUZ!", "password_cipher_key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        installationKey(c.key);
        const std::optional<QString> problem = common::PasswordCipherKeyProblem();
        // Stops here when there is no problem, because the lines below read the optional's value.
        ASSERT_TRUE(problem);
        EXPECT_TRUE(problem->contains(file)) << problem->toStdString();
        EXPECT_TRUE(problem->contains(QString::fromLatin1(c.reason))) << problem->toStdString();
        for (const char* mode : {"1", "2"}) {
            // A try block is used in place of EXPECT_THROW because the text of the failure is
            // compared too: it must equal what PasswordCipherKeyProblem reports.
            try {
                CipherPassword(QStringLiteral("ADMIN1"), QString::fromLatin1(mode));
                ADD_FAILURE() << "enciphered with " << c.key;
            } catch (const platform::Failure& f) {
                EXPECT_EQ(f.error().description, *problem);
            }
        }
    }
    // Nor is a blank key, which the workstation's file names without a value: the
    // built-in one is used only where the file does not name the key.
    for (const char* blank : {"   ", "", "\"  \""}) {
        SCOPED_TRACE(blank);
        installationKey(blank);
        const std::optional<QString> problem = common::PasswordCipherKeyProblem();
        ASSERT_TRUE(problem);
        EXPECT_TRUE(problem->contains(file)) << problem->toStdString();
        EXPECT_TRUE(problem->contains(
            QStringLiteral("linha 2: a chave \"password_cipher_key\" não tem valor")))
            << problem->toStdString();
        EXPECT_THROW(CipherPassword(QStringLiteral("ADMIN1"), QStringLiteral("1")),
                     platform::Failure);
    }
    // A null key removes the file. The built-in key applies again on the next call, so a refused
    // key is not remembered from the earlier calls.
    installationKey(QByteArray());
    EXPECT_FALSE(common::PasswordCipherKeyProblem());
    EXPECT_EQ(CipherPassword(QStringLiteral("ADMIN1"), QStringLiteral("1")),
              QStringLiteral("VH3Q8L  "));
    // A workstation's file that cannot be read.
    installationKey("BBBBBBBB");
    // The key just written is a valid one, so the problem can come only from the simulated failure
    // to open the file.
    platform::testHooks::failSystemSettingsFile(platform::testHooks::SettingsFileStep::Open,
                                                EACCES);
    const std::optional<QString> problem = common::PasswordCipherKeyProblem();
    // The simulated failure is lifted before the assertions: a failed ASSERT_TRUE returns at once,
    // and TearDown resets only the path.
    platform::testHooks::failSystemSettingsFile(platform::testHooks::SettingsFileStep::None, 0);
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->contains(file)) << problem->toStdString();
}

TEST(PasswordCharsInvalid, WarnsAboutBlankPasswordsAndForeignCharacters) {
    struct Case {
        QString password;
        bool invalid;
        QString message;
    };
    // Trailing blanks are padding and pass, but a blank before or between characters is refused. A
    // password of blanks only gets the message about a missing password, not the one about its
    // characters. Small letters pass; "Ç" does not.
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
        // A new script for each password keeps the count of messages to this one call. The answer
        // is queued before the call because the message is shown during it.
        testsupport::ScriptedDialogs dialogs;
        if (c.invalid) dialogs.expectMessage(MsgAnswer::Ok);
        EXPECT_EQ(common::PasswordCharsInvalid(c.password), c.invalid) << c.password.toStdString();
        if (c.invalid) {
            // The count is asserted first, since the lines below index the first message.
            ASSERT_EQ(dialogs.messages().size(), 1u) << c.password.toStdString();
            EXPECT_EQ(dialogs.messages()[0].text, c.message);
            EXPECT_EQ(dialogs.messages()[0].icon, platform::MsgIcon::Warning);
        }
    }
}

}  // namespace
