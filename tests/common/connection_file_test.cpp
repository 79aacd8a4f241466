/*
 * Checks the two layers of the connection file: scrambling of single values, and reading and
 * writing the whole file. The scrambling tests compare ScrambleText in both directions, first with
 * its built-in alphabets and then with ones put in a temporary settings file. The file tests write
 * a file through WriteConnectionFile or as raw bytes, then read it through ReadConnectionValues,
 * which returns the values, or ReadConnectionFile, which puts them in the context. The context,
 * the environment and the platform's test hooks are shared by the process, so fixtures and tests
 * put back what they change.
 */
#include "common/services/connection_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <ostream>

#include "common/services/session.h"
#include "platform/cp1252.h"
#include "platform/database.h"
#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "platform/test_hooks.h"
#include "support/ordinary_user.h"
#include "support/scoped_env.h"
#include "support/scripted_dialogs.h"

// Lets GoogleTest print a QString as readable text in failure messages. It is found by
// argument-dependent lookup, so it has to stand in QString's own namespace, the global one, and
// not in the unnamed namespace below.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace common;

// Gives the 95 characters from blank (32) to '~' (126) in code order, so a character's index is
// its code minus 32: 'a' (97) is at 65. The alphabets below are built from this string and indexed
// the same way.
QString printable() {
    QString all;
    for (char16_t c = 32; c <= 126; ++c) all += QChar(c);
    return all;
}

using EnvVar = testsupport::ScopedEnv;

// Keeps the program's settings out of the tests: no settings file, no overrides.
class Scramble : public ::testing::Test {
  protected:
    // The path names a file that does not exist until installAlphabets writes it, so a test that
    // never calls that runs on the built-in alphabets.
    void SetUp() override { platform::testHooks::setSystemSettingsFile(workstationFile()); }
    void TearDown() override { platform::testHooks::setSystemSettingsFile(QString()); }

    QString workstationFile() const { return home.filePath(QStringLiteral("estacao.conf")); }
    // The alphabets the workstation's settings file gives (an empty one: none).
    void installAlphabets(const QString& s1, const QString& s2 = QString()) {
        // Each call starts from an empty file, so an alphabet from an earlier call does not linger
        // when the new one is left out.
        QFile::remove(workstationFile());
        QFile file(workstationFile());
        // An ASSERT returns from the function it stands in, which must therefore be void. A
        // failure here ends this helper and marks the test failed, but the test body goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QString text = QStringLiteral("[settings]\n");
        // The alphabet is put between the quotes as it is, with no escaping of the quote and
        // backslash characters it contains.
        if (!s1.isEmpty()) text += QStringLiteral("scramble_alphabet_1 = \"%1\"\n").arg(s1);
        if (!s2.isEmpty()) text += QStringLiteral("scramble_alphabet_2 = \"%1\"\n").arg(s2);
        // The QFile closes when the function returns, which flushes the text to disk before the
        // caller's next ScrambleText.
        file.write(text.toUtf8());
    }

    // Must be declared before homeVar, which is initialised from its path. Members are destroyed
    // in reverse order, so the variable goes before the folder is deleted.
    QTemporaryDir home;
    EnvVar homeVar{"CUSTO_ORCADO_HOME", home.path()};
};

TEST_F(Scramble, RoundTripsPrintableTexts) {
    // The cases cover the empty text, quotes and backslash, blanks at either end and alone, long
    // runs that make the alphabets alternate, and the full range once and twice.
    const QString cases[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("ORACLE"),
        QStringLiteral("DSN=CUSTO;UID=orc;PWD=s3cr=t'\"\\"),
        QStringLiteral("  blanks  inside and before"),
        QStringLiteral("trailing   "),
        QStringLiteral("   "),
        QStringLiteral("aaaaaaaaaaabababababzzzz~~~~    "),
        printable(),
        printable() + printable(),
    };
    for (const QString& plain : cases) {
        const int length = static_cast<int>(plain.size());
        // The length is passed separately from the text, so it is the full size here. A smaller
        // one would cut the text and a larger one would pad it.
        const QString stored = ScrambleText(plain, length, kScramble);
        EXPECT_EQ(stored.size(), plain.size()) << plain.toStdString();
        EXPECT_EQ(ScrambleText(stored, length, kUnscramble), plain) << plain.toStdString();
        // Trailing blanks of the value stay blanks in the file.
        qsizetype trailing = 0;
        while (trailing < plain.size() && plain[plain.size() - 1 - trailing] == u' ') ++trailing;
        EXPECT_TRUE(stored.endsWith(QString(trailing, u' '))) << plain.toStdString();
    }
}

TEST_F(Scramble, HidesTheTextAndKeepsItsLength) {
    const QString plain = QStringLiteral("DSN=CUSTO;UID=orcamento;PWD=segredo");
    const QString stored = ScrambleText(plain, static_cast<int>(plain.size()), kScramble);
    EXPECT_NE(stored, plain);
    EXPECT_FALSE(stored.contains(QStringLiteral("segredo")));
    EXPECT_FALSE(stored.contains(QStringLiteral("CUSTO")));
    // Cut or padded to the length asked for.
    EXPECT_EQ(ScrambleText(plain, 5, kScramble), stored.left(5));
    EXPECT_EQ(ScrambleText(QStringLiteral("ab"), 4, kScramble),
              ScrambleText(QStringLiteral("ab"), 2, kScramble) + QStringLiteral("  "));
}

TEST_F(Scramble, BuiltInAlphabetsArePermutationsThatKeepBlanks) {
    // First position: alphabet 1; after a doubled character: alphabet 2.
    QString first, second;
    // Reads both built-in alphabets through the public function alone. A one-character text shows
    // its entry in alphabet 1. In "!!" plus a character, the second '!' causes the switch, so
    // position 2 shows the entry in alphabet 2.
    for (const QChar c : printable()) {
        first += ScrambleText(QString(c), 1, kScramble);
        second += ScrambleText(QStringLiteral("!!") + c, 3, kScramble).at(2);
    }
    for (const QString& alphabet : {first, second}) {
        EXPECT_EQ(alphabet.at(0), u' ');
        QString sorted = alphabet;
        std::sort(sorted.begin(), sorted.end());
        // Sorted, the alphabet must equal the full range: no character is missing or doubled, so
        // each scrambled character has exactly one original and unscrambling is possible.
        EXPECT_EQ(sorted, printable());
    }
    EXPECT_NE(first, second);
    EXPECT_NE(first, printable());
}

TEST_F(Scramble, CharactersOutsideThePrintableRangePassUnchangedAndCountNothing) {
    const QString plain = QStringLiteral("aéaçãa");
    const QString stored = ScrambleText(plain, 6, kScramble);
    const QString withoutAccents = ScrambleText(QStringLiteral("aaa"), 3, kScramble);
    // The three 'a' scramble as in plain "aaa", the last one with alphabet 2. An accented
    // character in between takes a position in the text but does not bring the switch nearer or
    // put it off.
    EXPECT_EQ(stored, QString(withoutAccents[0]) + u'é' + withoutAccents[1] + u'ç' + u'ã' +
                          withoutAccents[2]);
    EXPECT_EQ(ScrambleText(stored, 6, kUnscramble), plain);
    EXPECT_EQ(ScrambleText(QStringLiteral("é"), 1, kUnscramble), QStringLiteral("é"));
}

TEST_F(Scramble, SwitchesAlphabetWhenACharacterCountsTwice) {
    // Known alphabets: 1 is the printable range reversed, 2 shifted by one; both keep
    // the blank first.
    QString rest = printable().mid(1);
    QString reversed = rest;
    // The blank is left out of the reversal and put back in front, since an alphabet whose first
    // character is not the blank is ignored and the built-in one would be tested instead.
    std::reverse(reversed.begin(), reversed.end());
    const QString s1 = u' ' + reversed;
    const QString s2 = u' ' + rest.mid(1) + rest.left(1);
    installAlphabets(s1, s2);
    // Expected characters come straight from the alphabets by code minus 32. For 'a' the index is
    // 65, which gives '>' in alphabet 1 and 'b' in alphabet 2, so "aaa" must become ">>b".
    auto in1 = [&](QChar c) { return s1[c.unicode() - 32]; };
    auto in2 = [&](QChar c) { return s2[c.unicode() - 32]; };
    const QChar a = u'a', b = u'b';
    // In "abab" the third character is the second 'a', so only the last 'b' uses alphabet 2. In
    // "aaaaa" the switch comes after the second 'a' and back again after the fourth. In "a a" the
    // second 'a' is the last character, so the switch it causes has nothing left to act on.
    const struct {
        QString plain;
        QString stored;
    } cases[] = {
        {QStringLiteral("aaa"), QString() + in1(a) + in1(a) + in2(a)},
        {QStringLiteral("aab"), QString() + in1(a) + in1(a) + in2(b)},
        {QStringLiteral("abab"), QString() + in1(a) + in1(b) + in1(a) + in2(b)},
        {QStringLiteral("aaaaa"), QString() + in1(a) + in1(a) + in2(a) + in2(a) + in1(a)},
        {QStringLiteral("a a"), QString() + in1(a) + u' ' + in1(a)},
        {QStringLiteral("a"), QString() + in1(a)},
    };
    for (const auto& c : cases) {
        const int length = static_cast<int>(c.plain.size());
        EXPECT_EQ(ScrambleText(c.plain, length, kScramble), c.stored) << c.plain.toStdString();
        // Unscrambling has to switch at the same positions, though it is given only the scrambled
        // text, so each case is also run backwards.
        EXPECT_EQ(ScrambleText(c.stored, length, kUnscramble), c.plain) << c.plain.toStdString();
    }
}

TEST_F(Scramble, UnusableConfiguredAlphabetsAreIgnored) {
    const QString plain = QStringLiteral("DSN=CUSTO;PWD=x");
    // Taken before any alphabet is installed, this is the reference that every rejected alphabet
    // must reproduce.
    const QString builtIn = ScrambleText(plain, 15, kScramble);
    const QString rest = printable().mid(1);
    // Apart from the first, the entries have the right length of 95, so each one fails for its own
    // reason and not for its size. The second, for instance, repeats 'a' and lacks '~'.
    const QString bad[] = {
        QStringLiteral("abc"),                       // too short
        u' ' + rest.left(93) + u'a',                 // a character twice
        rest + u' ',                                 // blank not first
        u' ' + rest.left(93) + QStringLiteral("é"),  // outside the range
    };
    for (const QString& alphabet : bad) {
        installAlphabets(alphabet);
        EXPECT_EQ(ScrambleText(plain, 15, kScramble), builtIn) << alphabet.toStdString();
    }
    // Nor is a usable one the user gives himself: the alphabets are the installation's.
    QString reversed = rest;
    std::reverse(reversed.begin(), reversed.end());
    // Leaves a settings file without alphabets, so the environment variable is the only place a
    // different alphabet could come from.
    installAlphabets(QString());
    EnvVar a1("CUSTO_ORCADO_SCRAMBLE_ALPHABET_1", u' ' + reversed);
    EXPECT_EQ(ScrambleText(plain, 15, kScramble), builtIn);
}

// A connection file in a temporary folder, and the context restored afterwards.
class ConnectionFile : public Scramble {
  protected:
    void SetUp() override {
        saved = ctx();
        // Marker values that the test files do not contain. A later check can then tell a field
        // that was left alone from one that was set, even when it was set to an empty text.
        ctx().dbKind = QStringLiteral("ANTES");
        ctx().connectString = QStringLiteral("antes");
        ctx().decimalSeparator = QStringLiteral("x");
    }
    void TearDown() override { ctx() = saved; }

    QString path(const char* name = "ORC.INI") const {
        return home.filePath(QString::fromLatin1(name));
    }

    // Builds one line as the format has it: the key in clear, '=', the scrambled value and CRLF.
    // Scrambling starts afresh for each value, so a line does not depend on the ones before it.
    static QString line(const QString& key, const QString& plain) {
        return key + u'=' + ScrambleText(plain, static_cast<int>(plain.size()), kScramble) +
               QStringLiteral("\r\n");
    }
    // Writes the content without adding or changing line ends, so a test can produce malformed,
    // LF-only or empty files. Text is converted to Windows-1252, one byte per character.
    void writeRaw(const QString& content, const char* name = "ORC.INI") {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(platform::toCp1252(content));
    }
    // A file that cannot be opened gives the same empty array as an empty file.
    QByteArray bytes(const char* name = "ORC.INI") const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    UserContext saved;
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(ConnectionFile, WrittenThenReadBackEqual) {
    // The connect string has '=' inside the value, accents and trailing blanks. Reading must
    // therefore split at the first '=' only and must not trim.
    const ConnectionValues values{QStringLiteral("ORACLE"),
                                  QStringLiteral("DSN=CUSTO;UID=orc;PWD=a=b;Descrição=São  "),
                                  QStringLiteral(","), QStringLiteral("Rotina específica 1")};
    WriteConnectionFile(path(), values);
    EXPECT_EQ(ReadConnectionValues(path()), values);

    ASSERT_TRUE(ReadConnectionFile(path()));
    EXPECT_EQ(ctx().dbKind, values.dbKind);
    EXPECT_EQ(ctx().connectString, values.connectString);
    EXPECT_EQ(ctx().decimalSeparator, values.decimalSeparator);
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
}

TEST_F(ConnectionFile, WriterKeepsTheFormatsOrderLineEndsAndCodePage) {
    const ConnectionValues values{QStringLiteral("SQLSERVER"), QStringLiteral("DSN=X;PWD=senha"),
                                  QString(), QStringLiteral("ação")};
    WriteConnectionFile(path(), values);
    const QByteArray raw = bytes();
    const QList<QByteArray> lines = raw.split('\n');
    // Splitting at LF leaves an empty fifth piece after the last line end. Without the final CRLF
    // there would be only four pieces.
    ASSERT_EQ(lines.size(), 5);  // four lines, each ended by CRLF
    EXPECT_TRUE(lines[4].isEmpty());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_TRUE(lines[0].startsWith("Servidor de Dados SQL="));
    EXPECT_TRUE(lines[1].startsWith("String de Conex\xE3o="));  // Windows-1252
    EXPECT_EQ(lines[2], QByteArray("Separador Decimal=\r"));    // an empty value
    // The literal is in two pieces because a hex escape takes in every hex digit that follows:
    // written together, the 'f' of "ficas" would become part of \xED.
    EXPECT_TRUE(
        lines[3].startsWith("Rotinas Espec\xED"
                            "ficas="));
    // The '?' stands for the one byte of 'ã'. In UTF-8 the line would be a byte longer. The value
    // itself keeps its length when scrambled.
    EXPECT_EQ(lines[1].size(), QByteArray("String de Conex?o=DSN=X;PWD=senha\r").size());
    EXPECT_FALSE(raw.contains("senha"));
    EXPECT_FALSE(raw.contains("SQLSERVER"));
    EXPECT_TRUE(lines[3].contains("\xE7\xE3"));  // ç and ã pass unscrambled
    // Qt keeps the rights of owner, current user, group and others in one hex digit each, which
    // the mask selects. Owner and user both appear because the test's user owns the file; group
    // and others must have none.
    EXPECT_EQ(QFile::permissions(path()) & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
}

TEST_F(ConnectionFile, RewritesAnExistingFileAndTightensItsPermissions) {
    // The old content is far longer than the new, so bytes left behind by a write that did not
    // shorten the file would show up below.
    writeRaw(QStringLiteral("old content that is much longer than the new one\r\n").repeated(20));
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadOther | QFileDevice::ReadGroup);
    const ConnectionValues values{QStringLiteral("ACCESS"), QStringLiteral("orc.db"),
                                  QStringLiteral("."), QString()};
    WriteConnectionFile(path(), values);
    EXPECT_FALSE(bytes().contains("old content"));
    EXPECT_EQ(ReadConnectionValues(path()), values);
    EXPECT_FALSE(QFile::permissions(path()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
}

TEST_F(ConnectionFile, KeysInAnyOrderOtherKeysAndMalformedLinesPassedOver) {
    // Keys match exactly: one with another case and one with a blank before '=' are passed over,
    // as are an unknown key, an empty line and a line without '='. Each carries a value that would
    // show if it were taken.
    writeRaw(line(kKeySpecificRoutines, QStringLiteral("qualquer")) +
             line(QStringLiteral("Outra Chave"), QStringLiteral("SQLSERVER")) +
             QStringLiteral("\r\nsem sinal de igual\r\n") +
             line(kKeyDecimalSeparator, QStringLiteral(".")) +
             line(QStringLiteral("string de conexão"), QStringLiteral("caixa errada")) +
             line(QStringLiteral("String de Conexão "), QStringLiteral("branco a mais")) +
             line(kKeyConnectString, QStringLiteral("DSN=A")) +
             line(kKeyDbKind, QStringLiteral("SYBASEANY")) +
             line(kKeyConnectString, QStringLiteral("DSN=B;X=1")));  // the later line wins
    ASSERT_TRUE(ReadConnectionFile(path()));
    EXPECT_EQ(ctx().dbKind, QStringLiteral("SYBASEANY"));
    EXPECT_EQ(ctx().connectString, QStringLiteral("DSN=B;X=1"));
    EXPECT_EQ(ctx().decimalSeparator, QStringLiteral("."));

    const ConnectionValues values = ReadConnectionValues(path());
    EXPECT_EQ(values.specificRoutines, QStringLiteral("qualquer"));
    EXPECT_EQ(values.connectString, QStringLiteral("DSN=B;X=1"));
}

TEST_F(ConnectionFile, MissingKeyLeavesItsValueAndEmptyValueReadsEmpty) {
    // The connect string's key is absent, so its marker stays. The separator's key is there with
    // nothing after '=', so its marker "x" is replaced by an empty text.
    writeRaw(line(kKeyDbKind, QStringLiteral("ORACLE")) + kKeyDecimalSeparator +
             QStringLiteral("=\r\n"));
    ASSERT_TRUE(ReadConnectionFile(path()));
    EXPECT_EQ(ctx().dbKind, QStringLiteral("ORACLE"));
    EXPECT_EQ(ctx().connectString, QStringLiteral("antes"));
    EXPECT_EQ(ctx().decimalSeparator, QString());
}

TEST_F(ConnectionFile, FileWithoutLinesIsInvalid) {
    writeRaw(QString());
    // The answer has to be scripted before the read, which shows the message while it runs. An
    // empty file is reported this way and by a false result, not by a Failure.
    dialogs.expectMessage(platform::MsgAnswer::Ok, QStringLiteral("Arquivo inválido"));
    EXPECT_FALSE(ReadConnectionFile(path()));
    // An ASSERT, because the next lines index the first message.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Arquivo inválido"));
    EXPECT_EQ(dialogs.messages()[0].buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(ctx().dbKind, QStringLiteral("ANTES"));
    EXPECT_EQ(ctx().connectString, QStringLiteral("antes"));
    EXPECT_EQ(ctx().decimalSeparator, QStringLiteral("x"));
}

TEST_F(ConnectionFile, AnEmptyLineIsALineButSetsNothing) {
    // One line end is enough for the file to count as having lines: the result is true and no
    // message is scripted, unlike the file of zero bytes above.
    writeRaw(QStringLiteral("\r\n"));
    EXPECT_TRUE(ReadConnectionFile(path()));
    EXPECT_EQ(ctx().connectString, QStringLiteral("antes"));
}

TEST_F(ConnectionFile, UnreadableFileIsAFailureWithItsDescription) {
    try {
        ReadConnectionFile(path("FALTA.INI"));
        // Reached only when nothing was thrown. ADD_FAILURE marks the test failed without leaving
        // it, so the checks after the block still run.
        ADD_FAILURE() << "no failure for a missing file";
    } catch (const platform::Failure& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_TRUE(e.error().description.contains(QStringLiteral("Arquivo não encontrado")));
        EXPECT_TRUE(e.error().description.contains(QStringLiteral("FALTA.INI")));
    }
    EXPECT_THROW(ReadConnectionValues(path("FALTA.INI")), platform::Failure);
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
}

// A file written by hand in plain text, as the README's example shows it before the
// editor scrambles it, is not read as garbage handed to the driver: the login is told, in
// Portuguese and naming the file, that it is no file of the program's editor, and nothing
// of it reaches the context. The editor reads its values as written, to scramble them.
TEST_F(ConnectionFile, AFileWrittenByHandInPlainTextIsNamedAsSuch) {
    // The cases differ in what there is to recognise plain text by: all four keys, a lower-case
    // server with LF line ends, and a connect string with no server at all. Keys missing from the
    // content are expected as empty values.
    const struct {
        const char* why;
        QString content;
        ConnectionValues written;
    } cases[] = {
        {"a server and its ODBC connect string",
         QStringLiteral("Servidor de Dados SQL=ORACLE\r\nString de Conexão=Driver={PostgreSQL "
                        "Unicode};Server=db.example;Port=5432;Database=erp;Uid=custo;Pwd=x;\r\n"
                        "Separador Decimal=.\r\nRotinas Específicas=\r\n"),
         {"ORACLE",
          "Driver={PostgreSQL Unicode};Server=db.example;Port=5432;Database=erp;Uid=custo;Pwd=x;",
          ".", ""}},
        {"an SQLite file, lower case, LF line ends",
         QStringLiteral("Servidor de Dados SQL=access\nString de Conexão=demo.db\n"),
         {"access", "demo.db", "", ""}},
        {"only a data source name",
         QStringLiteral("String de Conexão=DSN=CUSTO;UID=orc\r\n"),
         {"", "DSN=CUSTO;UID=orc", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        writeRaw(c.content, "MAO.INI");
        try {
            ReadConnectionFile(path("MAO.INI"));
            ADD_FAILURE() << "read as a connection file";
        } catch (const platform::Failure& e) {
            EXPECT_EQ(e.number(), platform::PathFileAccessError);
            EXPECT_EQ(e.error().description, PlainConnectionFileMessage(path("MAO.INI")));
            EXPECT_TRUE(e.error().description.startsWith(
                QStringLiteral("O arquivo %1 não é um arquivo de conexão gravado pelo editor")
                    .arg(path("MAO.INI"))))
                << e.error().description.toStdString();
        }
        EXPECT_EQ(ctx().dbKind, QStringLiteral("ANTES"));
        EXPECT_EQ(ctx().connectString, QStringLiteral("antes"));
        EXPECT_EQ(ReadConnectionValues(path("MAO.INI")), c.written);
        // Saved by the editor, it reads as the values it had.
        WriteConnectionFile(path("MAO.INI"), c.written);
        ASSERT_TRUE(ReadConnectionFile(path("MAO.INI")));
        EXPECT_EQ(ctx().connectString, c.written.connectString);
        // The successful read above has overwritten the context, so the markers are put back for
        // the next case, which checks that its refused file changed nothing.
        ctx().dbKind = QStringLiteral("ANTES");
        ctx().connectString = QStringLiteral("antes");
    }
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
}

TEST_F(ConnectionFile, WriterRefusesLineBreaksAndUnwritablePaths) {
    // A line break in a value would end its line early: the connect string would read back as
    // "DSN=A" and the rest would become a line of its own. The refusal comes before the file is
    // created, as the next check shows.
    ConnectionValues values{QStringLiteral("ORACLE"), QStringLiteral("DSN=A\r\nX=1"),
                            QStringLiteral(","), QString()};
    EXPECT_THROW(WriteConnectionFile(path(), values), platform::Failure);
    EXPECT_FALSE(QFile::exists(path()));
    values.connectString = QStringLiteral("DSN=A");
    // The writer does not create missing folders; a path inside one is a failure.
    EXPECT_THROW(WriteConnectionFile(home.filePath(QStringLiteral("nao/existe/ORC.INI")), values),
                 platform::Failure);
}

// What is refused before it is read: no regular file (a folder, a device, a link to
// either) and a file larger than a connection file can be. Nothing is shown here;
// the caller shows the description.
TEST_F(ConnectionFile, NoRegularFileAndOversizedFilesAreRefused) {
    QDir(home.path()).mkdir(QStringLiteral("PASTA.INI"));
    // The link is to a device that never reaches an end of file, so the kind of file has to be
    // checked on the link's target and before reading.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/urandom"), path("ALEATORIO.INI")));
    ASSERT_TRUE(QFile::link(home.path(), path("LIGA_PASTA.INI")));
    // The first line is valid and takes 25 bytes, so with 65536 more the file has 65561 and is
    // refused for its size alone.
    writeRaw(line(kKeyConnectString, QStringLiteral("DSN=A")) + QString(64 * 1024, u'x'),
             "GRANDE.INI");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"PASTA.INI", "não é um arquivo comum"},
                 {"ALEATORIO.INI", "não é um arquivo comum"},
                 {"LIGA_PASTA.INI", "não é um arquivo comum"},
                 {"GRANDE.INI", "maior que 64 KB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReadConnectionFile(path(c.name));
            ADD_FAILURE() << "read";
        } catch (const platform::Failure& f) {
            EXPECT_EQ(f.number(), 75);
            EXPECT_TRUE(f.error().description.contains(QString::fromUtf8(c.reason)))
                << f.error().description.toStdString();
            EXPECT_TRUE(f.error().description.contains(QString::fromLatin1(c.name)));
        }
        EXPECT_THROW(ReadConnectionValues(path(c.name)), platform::Failure);
    }
    EXPECT_EQ(ctx().connectString, QStringLiteral("antes"));
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());

    // Just under the limit is read.
    writeRaw(line(kKeyConnectString, QStringLiteral("DSN=A")) + QString(60 * 1024, u'x'),
             "QUASE.INI");
    ASSERT_TRUE(ReadConnectionFile(path("QUASE.INI")));
    EXPECT_EQ(ctx().connectString, QStringLiteral("DSN=A"));
}

TEST_F(ConnectionFile, AFileThatCannotBeReadIsReportedAsUnreadable) {
    writeRaw(line(kKeyConnectString, QStringLiteral("DSN=A")));
    // Others may list and enter the folder, so the missing permission is the file's own and not
    // that of the path to it.
    QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
    QFile::setPermissions(path(), QFileDevice::Permissions());
    // Root reads files whatever their permission bits say, so the read has to happen as an
    // ordinary user. The permissions are changed first, while the test still has its own rights,
    // and the object lives until the test ends.
    testsupport::AsOrdinaryUser ordinary;
    try {
        ReadConnectionFile(path());
        ADD_FAILURE() << "an unreadable file was read";
    } catch (const platform::Failure& f) {
        EXPECT_EQ(f.number(), 70);
        EXPECT_TRUE(f.error().description.startsWith(
            QStringLiteral("Arquivo sem permissão de leitura: ") + path()))
            << f.error().description.toStdString();
        EXPECT_FALSE(f.error().description.contains(QStringLiteral("não encontrado")));
    }
}

// The settings file is read once for a whole connection file, not once per line.
TEST_F(ConnectionFile, SettingsAreReadOnceForAWholeFile) {
    QFile conf(home.filePath(QStringLiteral("custo-orcado.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[settings]\nprint_font = Courier\n");
    // QFile buffers its writes; closing puts the text on disk before the program looks for it.
    conf.close();
    QString content;
    for (int i = 0; i < 500; ++i) content += line(QStringLiteral("Outra %1").arg(i), "valor");
    writeRaw(content + line(kKeyConnectString, QStringLiteral("DSN=A")));
    // Counted only after the content is built, because each line() above scrambles a value and may
    // itself read the settings.
    const int before = platform::testHooks::settingsFileReads();
    ASSERT_TRUE(ReadConnectionFile(path()));
    ASSERT_TRUE(ReadConnectionFile(path()));
    // The limit covers both reads together, each of 501 lines.
    EXPECT_LE(platform::testHooks::settingsFileReads() - before, 1);
    EXPECT_EQ(ctx().connectString, QStringLiteral("DSN=A"));
}

// A full disk while the file is written anew: the old file stays as it was and the
// failure names the file and the reason.
TEST_F(ConnectionFile, AFailedWriteKeepsTheOldFile) {
    const ConnectionValues old{QStringLiteral("ORACLE"), QStringLiteral("DSN=VELHO"),
                               QStringLiteral(","), QString()};
    WriteConnectionFile(path(), old);
    const QByteArray before = bytes();
    // Set after the first write, so that an old file exists and the failure hits the second write.
    platform::testHooks::failNthFileWrite(1);
    try {
        WriteConnectionFile(path(), {QStringLiteral("ORACLE"), QStringLiteral("DSN=NOVO"),
                                     QStringLiteral(","), QString()});
        ADD_FAILURE() << "the write reported success";
    } catch (const platform::Failure& f) {
        EXPECT_TRUE(f.error().description.contains(path()));
        EXPECT_TRUE(f.error().description.contains(QStringLiteral("não há espaço livre no disco")));
    }
    // The hook is shared by the whole process, so it is set back before anything else is written.
    platform::testHooks::failNthFileWrite(0);
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(ReadConnectionValues(path()), old);
}

// A value with a character Windows-1252 lacks would come back as "?": refused,
// naming the key and the character, and the file is not touched.
TEST_F(ConnectionFile, ValuesTheCodePageCannotHoldAreRefused) {
    const ConnectionValues old{QStringLiteral("ORACLE"), QStringLiteral("DSN=A"),
                               QStringLiteral(","), QString()};
    WriteConnectionFile(path(), old);
    const struct {
        ConnectionValues values;
        const char* key;
        const char* character;
    } cases[] = {
        {{"ORACLE", "DSN=A;PWD=Łódź", ",", ""}, "String de Conexão", "Ł"},
        {{"ORACLE", "DSN=A", ",", "rotina 中"}, "Rotinas Específicas", "中"},
        {{"ORACLE", "DSN=A", "\u2212", ""}, "Separador Decimal", "\u2212"},
    };
    for (const auto& c : cases) {
        const auto bad = FirstUnstorableValue(c.values);
        ASSERT_TRUE(bad.has_value()) << c.key;
        EXPECT_EQ(bad->key, QString::fromUtf8(c.key));
        EXPECT_EQ(bad->character, QString::fromUtf8(c.character));
        EXPECT_TRUE(UnstorableValueMessage(*bad).contains(QString::fromUtf8(c.character)));
        EXPECT_THROW(WriteConnectionFile(path(), c.values), platform::Failure);
        // Read again after each refusal, so a case that damaged the file is caught under its own
        // values.
        EXPECT_EQ(ReadConnectionValues(path()), old);
    }
    // Accents and the euro sign are in the code page.
    EXPECT_FALSE(FirstUnstorableValue({"ORACLE", "DSN=São;€", ",", "ação"}).has_value());
}

}  // namespace
