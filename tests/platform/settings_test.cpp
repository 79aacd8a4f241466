#include "platform/settings.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>
#include <ostream>
#include <tuple>
#include <vector>

#include "platform/database.h"
#include "platform/test_hooks.h"
#include "support/scoped_env.h"

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using platform::configDir;
using platform::settingValue;

using EnvVar = testsupport::ScopedEnv;

class Settings : public ::testing::Test {
  protected:
    void writeConf(const QByteArray& content) {
        QFile f(QDir(home.path()).filePath(QStringLiteral("custo-orcado.conf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QTemporaryDir home;
    EnvVar homeVar{"CUSTO_ORCADO_HOME", home.path()};
    EnvVar keyVar{"CUSTO_ORCADO_PRINT_FONT", QString()};
};

TEST_F(Settings, FallbackWithoutFileOrEnvironment) {
    EXPECT_EQ(settingValue(QStringLiteral("print_font"), QStringLiteral("Courier New")),
              QStringLiteral("Courier New"));
}

TEST_F(Settings, FileValueOfTheSettingsGroup) {
    writeConf(
        "; comentario\n"
        "[outro]\nprint_font = Errado\n"
        "[Settings]\r\n"
        "  Print_Font =  DejaVu Sans Mono  \r\n"
        "quoted = \" a;b,c\\\"=d \"\n"
        "vazio =\n"
        "[depois]\nprint_font = Tambem errado\n");
    EXPECT_EQ(settingValue(QStringLiteral("print_font"), QStringLiteral("Courier New")),
              QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(settingValue(QStringLiteral("quoted")), QStringLiteral(" a;b,c\\\"=d "));
    EXPECT_EQ(settingValue(QStringLiteral("vazio"), QStringLiteral("padrao")), QString());
    EXPECT_EQ(settingValue(QStringLiteral("ausente"), QStringLiteral("padrao")),
              QStringLiteral("padrao"));
}

TEST_F(Settings, LaterLineWins) {
    writeConf("[settings]\nprint_font=A\nprint_font=B\n");
    EXPECT_EQ(settingValue(QStringLiteral("print_font")), QStringLiteral("B"));
}

TEST_F(Settings, EnvironmentWinsOverTheFile) {
    writeConf("[settings]\nprint_font=Do arquivo\n");
    EnvVar env("CUSTO_ORCADO_PRINT_FONT", QStringLiteral("Do ambiente"));
    EXPECT_EQ(settingValue(QStringLiteral("print_font"), QStringLiteral("Courier New")),
              QStringLiteral("Do ambiente"));
}

TEST_F(Settings, AKeyBeforeAnyGroupIsOneOfTheSettingsGroup) {
    writeConf("print_font = Antes\n[outro]\nquoted = fora\n");
    EXPECT_EQ(settingValue(QStringLiteral("print_font")), QStringLiteral("Antes"));
    EXPECT_EQ(settingValue(QStringLiteral("quoted"), QStringLiteral("padrao")),
              QStringLiteral("padrao"));
}

// The workstation's settings file in a folder of the test's own, the user's
// configuration folder beside it, and every setting the program reads unset in the
// environment.
class WorkstationSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::testHooks::setSystemSettingsFile(systemPath());
        for (const platform::SettingDefinition& d : platform::programSettings()) {
            const QByteArray name = "CUSTO_ORCADO_" + QByteArray(d.key).toUpper();
            saved.emplace_back(name, qEnvironmentVariableIsSet(name.constData()), qgetenv(name));
            qunsetenv(name.constData());
        }
    }
    void TearDown() override {
        platform::testHooks::setSystemSettingsFile(QString());
        platform::testHooks::failSystemSettingsFile(platform::testHooks::SettingsFileStep::None, 0);
        for (const auto& [name, had, value] : saved) {
            if (had)
                qputenv(name.constData(), value);
            else
                qunsetenv(name.constData());
        }
    }

    QString systemPath() const { return system.filePath(QStringLiteral("custo-orcado.conf")); }
    QString userPath() const {
        return QDir(home.path()).filePath(QStringLiteral("custo-orcado.conf"));
    }

    // Each file written gets a time of its own, as files changed by hand do.
    void write(const QString& path, const QByteArray& content) {
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.flush();
        changed = changed.addSecs(1);
        file.setFileTime(changed, QFileDevice::FileModificationTime);
    }

    QTemporaryDir system;
    QTemporaryDir home;
    EnvVar homeVar{"CUSTO_ORCADO_HOME", home.path()};
    std::vector<std::tuple<QByteArray, bool, QByteArray>> saved;
    QDateTime changed = QDateTime::currentDateTime();
};

// Whatever a user writes into his own file or his environment for a setting of the
// installation's, the program reads the workstation's file or its built-in value, and
// names the values it passes over once. Every installation setting of the table is
// tried, so that one added later is tried too.
TEST_F(WorkstationSettings, TheUserCannotSetTheInstallationsSettings) {
    int tried = 0;
    for (const platform::SettingDefinition& d : platform::programSettings()) {
        if (d.scope == platform::SettingScope::UserPreference) continue;
        ++tried;
        const QString key = QString::fromLatin1(d.key);
        SCOPED_TRACE(key.toStdString());
        const QByteArray envName = "CUSTO_ORCADO_" + key.toUpper().toUtf8();
        const QByteArray hostile = d.onOff ? "1" : "!!!!!!!!";
        const QByteArray installed = d.onOff ? "0" : "VERIVUZA";
        for (const bool inEnvironment : {true, false}) {
            SCOPED_TRACE(inEnvironment ? "environment" : "user's file");
            write(userPath(), inEnvironment
                                  ? QByteArray("[settings]\n")
                                  : "[settings]\n" + key.toUtf8() + " = " + hostile + "\n");
            EnvVar env(envName.constData(),
                       inEnvironment ? QString::fromLatin1(hostile) : QString());
            const QString origin = inEnvironment ? QString::fromLatin1(envName) : userPath();

            // The workstation's value wins.
            write(systemPath(), "[settings]\n" + key.toUtf8() + " = " + installed + "\n");
            if (d.onOff) {
                const platform::SwitchReading r = platform::readSwitch(key, true);
                EXPECT_FALSE(r.on);
                EXPECT_EQ(r.origin, systemPath());
            }
            EXPECT_EQ(settingValue(key, QStringLiteral("padrao")), QString::fromLatin1(installed));

            if (d.scope != platform::SettingScope::Installation) continue;
            // Without one, the built-in value, never the user's.
            write(systemPath(), "[settings]\n");
            EXPECT_EQ(settingValue(key, QStringLiteral("padrao")), QStringLiteral("padrao"));
            // The user is told once which value was not used, and where it was.
            const QStringList told = platform::ignoredUserSettingValues();
            EXPECT_TRUE(told.contains(QStringLiteral("%1 (%2)").arg(key, origin)))
                << told.join('|').toStdString();
            EXPECT_FALSE(platform::ignoredUserSettingValues().contains(
                QStringLiteral("%1 (%2)").arg(key, origin)));
        }
    }
    EXPECT_GE(tried, 2);
}

// The user's preferences stay his: the environment, then his file.
TEST_F(WorkstationSettings, TheUsersPreferencesAreHis) {
    for (const platform::SettingDefinition& d : platform::programSettings()) {
        if (d.scope != platform::SettingScope::UserPreference) continue;
        const QString key = QString::fromLatin1(d.key);
        SCOPED_TRACE(key.toStdString());
        write(systemPath(), "[settings]\n" + key.toUtf8() + " = 0\n");
        write(userPath(), "[settings]\n" + key.toUtf8() + " = 1\n");
        EXPECT_EQ(settingValue(key, QStringLiteral("padrao")), QStringLiteral("1"));
        const QByteArray envName = "CUSTO_ORCADO_" + key.toUpper().toUtf8();
        EnvVar env(envName.constData(), QStringLiteral("on"));
        EXPECT_EQ(settingValue(key, QStringLiteral("padrao")), QStringLiteral("on"));
    }
}

// The README's settings section gives the user's preferences and the installation's
// settings in two lists; they are the table's.
TEST(SettingsTable, TheReadmeListsEverySettingUnderItsScope) {
    QFile readme(QStringLiteral(CUSTO_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("\n## Settings\n"));
    ASSERT_GE(start, 0);
    const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 1);
    const QString section = text.mid(start, end - start);
    // A list: the paragraph that starts with its bold title; its names in backquotes.
    const auto listed = [&section](const QString& title) {
        QSet<QString> names;
        const qsizetype at = section.indexOf(QStringLiteral("**") + title + QStringLiteral("**"));
        EXPECT_GE(at, 0) << title.toStdString();
        if (at < 0) return names;
        const qsizetype stop = section.indexOf(QStringLiteral("\n\n"), at);
        static const QRegularExpression name(QStringLiteral("`([a-z0-9_]+)`"));
        for (const auto& m : name.globalMatch(section.mid(at, stop - at))) names << m.captured(1);
        return names;
    };
    QSet<QString> user, installation;
    for (const platform::SettingDefinition& d : platform::programSettings())
        (d.scope == platform::SettingScope::UserPreference ? user : installation)
            << QString::fromLatin1(d.key);
    EXPECT_EQ(listed(QStringLiteral("User preferences")), user);
    EXPECT_EQ(listed(QStringLiteral("Installation settings")), installation);
}

// Every on/off setting is read by one parser: the same spellings from every source,
// and the same refusal of any other value, naming the setting, the value as written
// and where it came from.
TEST_F(WorkstationSettings, EveryOnOffSettingTakesTheSameSpellings) {
    const struct {
        const char* written;
        std::optional<bool> on;
    } spellings[] = {
        {"0", false},
        {"1", true},
        {"false", false},
        {"TRUE", true},
        {" No ", false},
        {"yes", true},
        {"Off", false},
        {"ON", true},
        {"talvez", {}},
        {"00", {}},
        {"2", {}},
        {"desligado", {}},
        // Letters that fold or lower to those of a spelling are none of its letters.
        {"ye\u017f", {}},
        {"fal\u017fe", {}},
        {"YE\u017f", {}},
        {"o\uff4e", {}},
    };
    int tried = 0;
    for (const platform::SettingDefinition& d : platform::programSettings()) {
        if (!d.onOff) continue;
        ++tried;
        const QString key = QString::fromLatin1(d.key);
        const QByteArray envName = "CUSTO_ORCADO_" + key.toUpper().toUtf8();
        enum Source { Environment, UserFile, WorkstationFile };
        for (const Source source : {Environment, UserFile, WorkstationFile}) {
            if (source == WorkstationFile && d.scope == platform::SettingScope::UserPreference)
                continue;
            if (source != WorkstationFile && d.scope == platform::SettingScope::Installation)
                continue;
            for (const auto& s : spellings) {
                SCOPED_TRACE(key.toStdString() + " " + std::to_string(source) + " \"" + s.written +
                             "\"");
                const QString written = QString::fromUtf8(s.written);
                const QByteArray line = "[settings]\n" + key.toUtf8() + " = " + s.written + "\n";
                write(systemPath(), source == WorkstationFile ? line : QByteArray());
                write(userPath(), source == UserFile ? line : QByteArray());
                EnvVar env(envName.constData(), source == Environment ? written : QString());
                const QString origin = source == Environment ? QString::fromLatin1(envName)
                                       : source == UserFile  ? userPath()
                                                             : systemPath();
                const platform::SwitchReading r = platform::readSwitch(key, true);
                EXPECT_EQ(r.origin, origin);
                EXPECT_EQ(r.value, written.trimmed());
                if (s.on) {
                    EXPECT_EQ(r.on, *s.on);
                    EXPECT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
                    EXPECT_EQ(platform::switchOn(key, !*s.on), *s.on);
                    continue;
                }
                EXPECT_FALSE(r.on);
                for (const QString& part : {key, u'"' + written.trimmed() + u'"', origin})
                    EXPECT_TRUE(r.refusal.contains(part)) << r.refusal.toStdString();
                try {
                    platform::switchOn(key, true);
                    ADD_FAILURE() << "no refusal";
                } catch (const platform::Failure& f) {
                    EXPECT_EQ(f.error().description, r.refusal);
                }
            }
        }
        // Nothing given, or blanks only in the user's own sources: the built-in value.
        // The workstation's file gives every key it names a value.
        write(systemPath(), "[settings]\n");
        write(userPath(), "[settings]\n" + key.toUtf8() + " =  \n");
        {
            EnvVar env(envName.constData(), QStringLiteral(" "));
            EXPECT_TRUE(platform::readSwitch(key, true).on);
            EXPECT_FALSE(platform::readSwitch(key, false).on);
        }
        if (d.scope == platform::SettingScope::UserPreference) continue;
        write(systemPath(), "[settings]\n" + key.toUtf8() + " =  \n");
        const platform::SwitchReading blank = platform::readSwitch(key, true);
        EXPECT_FALSE(blank.on);
        EXPECT_TRUE(blank.refusal.contains(
            QStringLiteral("linha 2: a chave \"%1\" não tem valor").arg(key)))
            << blank.refusal.toStdString();
    }
    EXPECT_GE(tried, 2);
}

// A workstation's file that is there but cannot be used gives no value and says why,
// naming the file: whatever stops its reading but "no such file" (reached through a
// seam, as a folder of mode 0700 does for a user other than root), a path through a
// regular file, a folder in its place, or a line of its [settings] group that is no
// setting. A key before any group is read as one of [settings], never passed over.
//
// So does a file the program does not understand, which the administrator meant to
// say something with: a group other than [settings] (whose lines would be passed
// over), a key it does not know (misspelt), a key it cannot read (a NUL in it, bytes
// that are no UTF-8), a control character in a value; and a symbolic link, the file's
// own or a folder's on its path, whose target is not there (a share not mounted),
// which is a file that cannot be read, not no file.
TEST_F(WorkstationSettings, AWorkstationFileThatCannotBeReadRefusesAndSaysWhy) {
    const QString throughFile = systemPath() + QStringLiteral("/custo-orcado.conf");
    const QString folderInstead = system.filePath(QStringLiteral("pasta.conf"));
    ASSERT_TRUE(QDir().mkpath(folderInstead));
    const QString missingShare = system.filePath(QStringLiteral("nao-montado"));
    const QString linkToNothing = system.filePath(QStringLiteral("ligacao.conf"));
    ASSERT_TRUE(QFile::link(missingShare + QStringLiteral("/custo-orcado.conf"), linkToNothing));
    const QString linkedFolder = system.filePath(QStringLiteral("compartilhada"));
    ASSERT_TRUE(QFile::link(missingShare, linkedFolder));
    const QString throughLink = linkedFolder + QStringLiteral("/custo-orcado.conf");
    const QString linkToLink = system.filePath(QStringLiteral("ligacao-da-ligacao.conf"));
    ASSERT_TRUE(QFile::link(linkToNothing, linkToLink));
    using Step = platform::testHooks::SettingsFileStep;
    const struct {
        const char* label;
        QString path;
        Step step;
        int error;
        QByteArray content;
        QString reason;  // empty: the file is usable and says "direct_start = 0"
    } cases[] = {
        {"stat EACCES", systemPath(), Step::Status, EACCES, "[settings]\ndirect_start = 0\n",
         QStringLiteral("permissão negada")},
        {"open EACCES", systemPath(), Step::Open, EACCES, "[settings]\ndirect_start = 0\n",
         QStringLiteral("permissão negada")},
        {"read EIO", systemPath(), Step::Read, EIO, "[settings]\ndirect_start = 0\n",
         QStringLiteral("erro de entrada e saída")},
        {"through a file", throughFile, Step::None, 0, "[settings]\ndirect_start = 0\n",
         QStringLiteral("não é uma pasta")},
        {"a folder", folderInstead, Step::None, 0, {}, QStringLiteral("não é um arquivo comum")},
        {"a stray line", systemPath(), Step::None, 0, "[settings]\n\ndirect_start 0\n",
         QStringLiteral("linha 3")},
        {"a misspelt group", systemPath(), Step::None, 0, "[setting]\ndirect_start = 0\n",
         QStringLiteral("linha 1: o grupo [setting]")},
        {"another group after", systemPath(), Step::None, 0,
         "[settings]\ndirect_start = 0\n[Direct]\n", QStringLiteral("linha 3: o grupo [Direct]")},
        {"a misspelt key", systemPath(), Step::None, 0, "[settings]\ndirect-start = 0\n",
         QStringLiteral("linha 2: a chave \"direct-start\" não é conhecida")},
        {"an unknown key after", systemPath(), Step::None, 0,
         "[settings]\ndirect_start = 0\n; comentario\nprint_font = x\n",
         QStringLiteral("linha 4: a chave \"print_font\" não é conhecida")},
        {"a NUL in the key", systemPath(), Step::None, 0,
         QByteArray("[settings]\ndirect") + QByteArray(1, '\0') + "_start = 0\n",
         QStringLiteral("linha 2: contém o caractere de controle U+0000")},
        {"a key that is no UTF-8", systemPath(), Step::None, 0,
         "[settings]\ndirect\xff_start = 0\n", QStringLiteral("linha 2: não é texto UTF-8")},
        {"a key in another script", systemPath(), Step::None, 0,
         "[settings]\ndir\xc3\xa9"
         "ct_start = 0\n",
         QStringLiteral("linha 2: a chave \"dir<U+00E9>ct_start\" não pode ser lida")},
        {"a control character in a value", systemPath(), Step::None, 0,
         "[settings]\ndirect_start = 0\x1b\n",
         QStringLiteral("linha 2: contém o caractere "
                        "de controle U+001B")},
        {"a link to nothing", linkToNothing, Step::None, 0, "[settings]\ndirect_start = 0\n",
         QStringLiteral("ligação simbólica")},
        {"through a link to nothing", throughLink, Step::None, 0, "[settings]\ndirect_start = 0\n",
         QStringLiteral("ligação simbólica")},
        // The link between exists: what is missing is the end of the chain.
        {"a link to a link to nothing", linkToLink, Step::None, 0, "[settings]\ndirect_start = 0\n",
         QStringLiteral("a ligação simbólica %1 leva a %2/custo-orcado.conf, que não existe "
                        "(pela ligação %3)")
             .arg(linkToLink, missingShare, linkToNothing)},
        // Which of two lines the administrator meant nobody can tell, nor whether a
        // blank was meant to let the user decide.
        {"a key given twice, off then on", systemPath(), Step::None, 0,
         "[settings]\ndirect_start = 0\n; ligado\ndirect_start = 1\n",
         QStringLiteral("linhas 2 e 4: a chave \"direct_start\" é dada duas vezes")},
        {"a key given twice, on then off", systemPath(), Step::None, 0,
         "[settings]\ndirect_start = 1\ndirect_start = 0\n",
         QStringLiteral("linhas 2 e 3: a chave \"direct_start\" é dada duas vezes")},
        {"a key given twice alike, in two groups and spellings", systemPath(), Step::None, 0,
         "direct_start = 0\n[Settings]\nDIRECT_START = 0\n",
         QStringLiteral("linhas 1 e 3: a chave \"DIRECT_START\" é dada duas vezes")},
        {"another key given twice", systemPath(), Step::None, 0,
         "[settings]\ndirect_start = 0\nscramble_alphabet_1 = \"abc\"\n"
         "scramble_alphabet_1 = \"abc\"\n",
         QStringLiteral("linhas 3 e 4: a chave \"scramble_alphabet_1\" é dada duas vezes")},
        {"a key with no value", systemPath(), Step::None, 0, "[settings]\ndirect_start =\n",
         QStringLiteral("linha 2: a chave \"direct_start\" não tem valor")},
        {"a key with blanks for a value", systemPath(), Step::None, 0,
         "[settings]\r\ndirect_start = \t \r\n",
         QStringLiteral("linha 2: a chave \"direct_start\" não tem valor")},
        {"a key with an empty quoted value", systemPath(), Step::None, 0,
         "[settings]\ndirect_start = \"\"\n",
         QStringLiteral("linha 2: a chave \"direct_start\" não tem valor")},
        {"a blank key of another setting", systemPath(), Step::None, 0,
         "[settings]\ndirect_start = 0\npassword_cipher_key =\n",
         QStringLiteral("linha 3: a chave \"password_cipher_key\" não tem valor")},
        {"a key with no value given again", systemPath(), Step::None, 0,
         "[settings]\ndirect_start =\ndirect_start = 0\n",
         QStringLiteral("linha 2: a chave \"direct_start\" não tem valor")},
        // A comment after a group line is no part of it, as one after a value is part
        // of the value.
        {"a comment after the group", systemPath(), Step::None, 0,
         "[settings] ; comentário\ndirect_start = 0\n",
         QStringLiteral("linha 1: o comentário \"; comentário\" depois do grupo [settings] deve "
                        "ficar numa linha própria")},
        {"a comment after a later group", systemPath(), Step::None, 0,
         "direct_start = 0\n[settings]# estação\n",
         QStringLiteral("linha 2: o comentário \"# estação\" depois do grupo [settings]")},
        {"text after the group", systemPath(), Step::None, 0, "[settings] direct_start = 0\n",
         QStringLiteral("linha 1: o texto \"direct_start = 0\" depois do grupo [settings] não é "
                        "entendido")},
        {"a CR LF file", systemPath(), Step::None, 0, "[Settings]\r\nDirect_Start = 0\r\n",
         QString()},
        {"no group", systemPath(), Step::None, 0, "direct_start = 0\n", QString()},
        // The byte-order mark some editors write at the start of a file.
        {"a byte-order mark at the start", systemPath(), Step::None, 0,
         "\xEF\xBB\xBF[settings]\r\ndirect_start = 0\r\n", QString()},
        {"a byte-order mark before the first key", systemPath(), Step::None, 0,
         "\xEF\xBB\xBF"
         "direct_start = 0\n",
         QString()},
        {"usable", systemPath(), Step::None, 0, "[settings]\ndirect_start = 0\n", QString()},
    };
    write(userPath(), "[settings]\ndirect_start = 1\n");
    EnvVar env("CUSTO_ORCADO_DIRECT_START", QStringLiteral("1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        write(systemPath(), c.content);
        platform::testHooks::setSystemSettingsFile(c.path);
        platform::testHooks::failSystemSettingsFile(c.step, c.error);
        const platform::SwitchReading r =
            platform::readSwitch(QStringLiteral("direct_start"), true);
        EXPECT_FALSE(r.on);
        const std::optional<QString> problem = platform::systemSettingsFileProblem();
        if (c.reason.isEmpty()) {
            EXPECT_EQ(r.origin, systemPath());
            EXPECT_EQ(r.value, QStringLiteral("0"));
            EXPECT_FALSE(problem) << problem->toStdString();
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(r.refusal, *problem);
        EXPECT_TRUE(problem->contains(c.path)) << problem->toStdString();
        EXPECT_TRUE(problem->contains(c.reason)) << problem->toStdString();
        // Nor does an installation setting take a value from it.
        EXPECT_EQ(settingValue(QStringLiteral("password_cipher_key"), QStringLiteral("padrao")),
                  QStringLiteral("padrao"));
    }
}

// The user's own file is his: a line of it the program does not understand (a key it
// does not know, another group, a line that is no setting) is passed over, and said
// once, in order; the rest of the file is read as ever.
TEST_F(WorkstationSettings, TheUsersFilePassesOverWhatItDoesNotUnderstandAndSaysSoOnce) {
    write(userPath(),
          "[settings]\npostgres_native = 0\ndireto = 0\n[setting]\ndirect_start = 0\n"
          "[settings]\nsem valor\nsuite_menu_command = menu\n");
    EXPECT_TRUE(platform::readSwitch(QStringLiteral("direct_start"), true).on);
    EXPECT_FALSE(platform::readSwitch(QStringLiteral("postgres_native"), true).on);
    EXPECT_EQ(settingValue(QStringLiteral("suite_menu_command")), QStringLiteral("menu"));
    EXPECT_EQ(platform::userSettingsFileStrays(),
              QStringList({QStringLiteral("linha 3: a chave \"direto\" não é conhecida"),
                           QStringLiteral("linha 4: o grupo [setting] não é conhecido (o único "
                                          "grupo é [settings])"),
                           QStringLiteral("linha 7: não é da forma chave = valor")}));
    EXPECT_TRUE(platform::userSettingsFileStrays().isEmpty());
    // Nor does the workstation's file take anything from it.
    EXPECT_FALSE(platform::systemSettingsFileProblem());
}

// In the user's own file a key given twice keeps its later line, a blank value gives
// nothing, and a comment after the group leaves the group read: the user is told once
// which lines were passed over.
TEST_F(WorkstationSettings, TheUsersFileKeepsTheLaterLineOfAKeyGivenTwiceAndSaysSo) {
    write(userPath(),
          "[settings] ; minhas preferências\nsuite_menu_command = antigo\n"
          "postgres_native =\nSuite_Menu_Command = menu\ndirect_start = 0\n");
    EXPECT_EQ(settingValue(QStringLiteral("suite_menu_command")), QStringLiteral("menu"));
    EXPECT_TRUE(platform::readSwitch(QStringLiteral("postgres_native"), true).on);
    EXPECT_FALSE(platform::readSwitch(QStringLiteral("direct_start"), true).on);
    EXPECT_EQ(platform::userSettingsFileStrays(),
              QStringList({QStringLiteral("linha 1: o comentário \"; minhas preferências\" depois "
                                          "do grupo [settings] deve ficar numa linha própria"),
                           QStringLiteral("linhas 2 e 4: a chave \"Suite_Menu_Command\" é dada "
                                          "duas vezes (vale a linha 4)")}));
    EXPECT_TRUE(platform::userSettingsFileStrays().isEmpty());
    EXPECT_FALSE(platform::systemSettingsFileProblem());
}

// A key is one of the program's only when it is that key in some letter case of ASCII;
// so is a group. A letter from elsewhere, whatever it folds or lowers to (the long s,
// the Kelvin sign, the dotted capital I, the dotless i, the sharp s, a full-width
// letter), makes a name the program cannot read. In the workstation's file that line
// makes the file unusable, naming the file and the line, so nobody enters without a
// password; in the user's own file the line is passed over and named; in neither is
// its value used, nor counted as the key given again.
TEST_F(WorkstationSettings, ANameWithALetterFromOutsideAsciiIsNoneOfTheProgramsInEitherFile) {
    const struct {
        const char* label;
        QByteArray lines;  // after "[settings]", from line 2
        const char* imitated;
        QString told;
        QString userValue;  // what the imitated key reads from the user's file alone
    } cases[] = {
        {"long s",
         "direct_\u017ftart = 0\n",
         "direct_start",
         QStringLiteral("linha 2: a chave \"direct_<U+017F>tart\" não pode ser lida"),
         {}},
        {"long s, after the key it looks like", "direct_start = 0\nDIRECT_\u017fTART = 1\n",
         "direct_start",
         QStringLiteral("linha 3: a chave \"DIRECT_<U+017F>TART\" não pode ser lida"),
         QStringLiteral("0")},
        {"long s in a preference",
         "po\u017ftgres_native = 0\n",
         "postgres_native",
         QStringLiteral("linha 2: a chave \"po<U+017F>tgres_native\" não pode ser lida"),
         {}},
        {"Kelvin sign",
         "password_cipher_\u212aey = ABCDEFGH\n",
         "password_cipher_key",
         QStringLiteral("linha 2: a chave \"password_cipher_<U+212A>ey\" não pode ser lida"),
         {}},
        {"Kelvin sign in a preference",
         "\u212aEEPALIVE_SECONDS = 7\n",
         "keepalive_seconds",
         QStringLiteral("linha 2: a chave \"<U+212A>EEPALIVE_SECONDS\" não pode ser lida"),
         {}},
        {"dotted capital I",
         "D\u0130RECT_START = 0\n",
         "direct_start",
         QStringLiteral("linha 2: a chave \"D<U+0130>RECT_START\" não pode ser lida"),
         {}},
        {"dotted capital I in a preference",
         "CONNECT_T\u0130MEOUT = 7\n",
         "connect_timeout",
         QStringLiteral("linha 2: a chave \"CONNECT_T<U+0130>MEOUT\" não pode ser lida"),
         {}},
        {"dotless i",
         "d\u0131rect_start = 0\n",
         "direct_start",
         QStringLiteral("linha 2: a chave \"d<U+0131>rect_start\" não pode ser lida"),
         {}},
        {"sharp s",
         "pa\u00dfword_cipher_key = ABCDEFGH\n",
         "password_cipher_key",
         QStringLiteral("linha 2: a chave \"pa<U+00DF>word_cipher_key\" não pode ser lida"),
         {}},
        {"full-width letters",
         "\uff24\uff29\uff32\uff25\uff23\uff34_start = 0\n",
         "direct_start",
         QStringLiteral(
             "linha 2: a chave \"<U+FF24><U+FF29><U+FF32><U+FF25><U+FF23><U+FF34>_start\" "
             "não pode ser lida"),
         {}},
        {"a full-width letter in a preference",
         "postgres_nativ\uff45 = 0\n",
         "postgres_native",
         QStringLiteral("linha 2: a chave \"postgres_nativ<U+FF45>\" não pode ser lida"),
         {}},
        {"long s in the group",
         "[\u017fettings]\ndirect_start = 0\n",
         "direct_start",
         QStringLiteral("linha 2: o grupo [<U+017F>ettings] não é conhecido (o único grupo é "
                        "[settings])"),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString imitated = QString::fromLatin1(c.imitated);
        const QByteArray content = "[settings]\n" + c.lines;

        // The workstation's file: unusable, and so the start without a password refused.
        write(userPath(), QByteArray());
        write(systemPath(), content);
        const std::optional<QString> problem = platform::systemSettingsFileProblem();
        ASSERT_TRUE(problem);
        EXPECT_TRUE(problem->contains(systemPath())) << problem->toStdString();
        EXPECT_TRUE(problem->contains(c.told)) << problem->toStdString();
        const platform::SwitchReading start =
            platform::readSwitch(QStringLiteral("direct_start"), true);
        EXPECT_FALSE(start.on);
        EXPECT_EQ(start.refusal, *problem);
        EXPECT_EQ(settingValue(imitated, QStringLiteral("padrao")), QStringLiteral("padrao"));

        // The user's own file: the line named once, its value not used.
        write(systemPath(), QByteArray());
        write(userPath(), content);
        EXPECT_FALSE(platform::systemSettingsFileProblem());
        EXPECT_EQ(platform::userSettingsFileStrays(), QStringList{c.told});
        EXPECT_EQ(settingValue(imitated, QStringLiteral("padrao")),
                  c.userValue.isEmpty() ? QStringLiteral("padrao") : c.userValue);
        EXPECT_EQ(platform::readSwitch(QStringLiteral("direct_start"), true).on,
                  c.userValue != QLatin1String("0"));
        for (const QString& ignored : platform::ignoredUserSettingValues())
            EXPECT_FALSE(ignored.contains(userPath())) << ignored.toStdString();
    }
}

// A comment line is read whole: a control character or a line separator in it (which
// another reader takes for the end of the line, the rest a setting) makes the line one
// the program does not understand, as on any other line. In the workstation's file that
// refuses the file, naming it and the line, so a "direct_start = 0" after it never lets
// the user's own "1" decide; in the user's own file the line is passed over and named.
// A file whose lines end with a carriage return alone is told so. A value or a key with
// a character nobody sees is quoted with that character by its code.
TEST_F(WorkstationSettings, AControlCharacterAnywhereInTheFileIsALineNotUnderstood) {
    const struct {
        const char* label;
        QByteArray content;
        QString told;  // the line and why
    } cases[] = {
        {"CR in a comment", "[settings]\n; nota\rdirect_start = 0\n",
         QStringLiteral("linha 2: contém o caractere de controle U+000D")},
        {"NEL in a comment", "[settings]\n; nota\u0085direct_start = 0\n",
         QStringLiteral("linha 2: contém o caractere de controle U+0085")},
        {"LINE SEPARATOR in a comment", "[settings]\n; nota\u2028direct_start = 0\n",
         QStringLiteral("linha 2: contém o separador de linha U+2028")},
        {"PARAGRAPH SEPARATOR in a comment", "[settings]\n# nota\u2029direct_start = 0\n",
         QStringLiteral("linha 2: contém o separador de parágrafo U+2029")},
        {"NUL in a comment",
         QByteArray("[settings]\n; nota") + QByteArray(1, '\0') + "direct_start = 0\n",
         QStringLiteral("linha 2: contém o caractere de controle U+0000")},
        {"VT in a comment", "[settings]\n; nota\vdirect_start = 0\n",
         QStringLiteral("linha 2: contém o caractere de controle U+000B")},
        {"FF in a comment", "[settings]\n; nota\fdirect_start = 0\n",
         QStringLiteral("linha 2: contém o caractere de controle U+000C")},
        {"ESC in a comment", "[settings]\n; nota\x1b[0m\n",
         QStringLiteral("linha 2: contém o caractere de controle U+001B")},
        {"CR in a comment before the group", "; nota\r[settings]\n",
         QStringLiteral("linha 1: contém o caractere de controle U+000D")},
        {"VT alone on a line", "[settings]\n\n\v\n",
         QStringLiteral("linha 3: contém o caractere de controle U+000B")},
        {"CR in a line of another group", "[outro]\n; nota\rdirect_start = 0\n",
         QStringLiteral("linha 1: o grupo [outro] não é conhecido")},
        {"a file of CR line ends", "; nota\r[settings]\rdirect_start = 0\r",
         QStringLiteral("linha 1: as linhas terminam só com o retorno de carro (CR, U+000D), "
                        "fim de linha que o programa não entende")},
        {"a value with a zero-width space", "[settings]\ndirect_start = 0\u200b\n",
         QStringLiteral("Valor inválido \"0<U+200B>\" da configuração direct_start")},
        {"a key with a zero-width space", "[settings]\ndirect_start\u200b = 0\n",
         QStringLiteral("linha 2: a chave \"direct_start<U+200B>\" não pode ser lida")},
        {"a comment after the group with a zero-width space", "[settings] ;\u200b\n",
         QStringLiteral("linha 1: o comentário \";<U+200B>\" depois do grupo [settings]")},
        // A byte-order mark begins the file at most: at the start of any other line it is
        // a character nobody sees, as a zero-width space is.
        {"a byte-order mark before a key",
         "[settings]\n\xEF\xBB\xBF"
         "direct_start = 0\n",
         QStringLiteral("linha 2: a chave \"<U+FEFF>direct_start\" não pode ser lida")},
        {"a byte-order mark before a key after a comment",
         "\xEF\xBB\xBF; estação\n[settings]\n\xEF\xBB\xBF"
         "direct_start = 0\n",
         QStringLiteral("linha 3: a chave \"<U+FEFF>direct_start\" não pode ser lida")},
        {"a byte-order mark before a group", "[settings]\n\xEF\xBB\xBF[settings]\n",
         QStringLiteral("linha 2: não é da forma chave = valor")},
        {"a byte-order mark alone on a line", "[settings]\r\n\r\n\xEF\xBB\xBF\r\n",
         QStringLiteral("linha 3: não é da forma chave = valor")},
        {"a byte-order mark before a comment", "[settings]\n\n\n\xEF\xBB\xBF; nota\n",
         QStringLiteral("linha 4: não é da forma chave = valor")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const bool aValue = c.told.startsWith(QStringLiteral("Valor inválido"));

        // The workstation's file: the start without a password refused, with why,
        // whatever the user's environment says.
        write(userPath(), QByteArray());
        write(systemPath(), c.content);
        {
            EnvVar env("CUSTO_ORCADO_DIRECT_START", QStringLiteral("1"));
            const platform::SwitchReading start =
                platform::readSwitch(QStringLiteral("direct_start"), true);
            EXPECT_FALSE(start.on);
            EXPECT_TRUE(start.refusal.contains(c.told)) << start.refusal.toStdString();
            EXPECT_TRUE(start.refusal.contains(systemPath())) << start.refusal.toStdString();
            const std::optional<QString> problem = platform::systemSettingsFileProblem();
            EXPECT_EQ(problem.has_value(), !aValue);
            if (problem) {
                EXPECT_EQ(start.refusal, *problem);
            }
        }

        // The user's own file: the line named, the rest read.
        write(systemPath(), QByteArray());
        write(userPath(), c.content);
        EXPECT_FALSE(platform::systemSettingsFileProblem());
        const platform::SwitchReading own =
            platform::readSwitch(QStringLiteral("direct_start"), false);
        if (aValue) {
            EXPECT_TRUE(own.refusal.contains(c.told)) << own.refusal.toStdString();
            EXPECT_TRUE(own.refusal.contains(userPath())) << own.refusal.toStdString();
            continue;
        }
        const QStringList strays = platform::userSettingsFileStrays();
        EXPECT_TRUE(strays.value(0).startsWith(c.told)) << strays.join(u'|').toStdString();
        // Nothing of the line is taken for a setting.
        EXPECT_TRUE(own.origin.isEmpty()) << own.origin.toStdString();
    }
}

// A line never goes on to the next: a "\" at the end of a comment or of a value is part
// of that line, and the line after it is read on its own, in either file; the README
// says so.
TEST_F(WorkstationSettings, ALineNeverGoesOnToTheNext) {
    for (const bool workstation : {true, false}) {
        SCOPED_TRACE(workstation ? "workstation's file" : "user's file");
        const QString path = workstation ? systemPath() : userPath();
        write(workstation ? userPath() : systemPath(), QByteArray());
        write(path,
              "[settings]\n; direct_start = 0 \\\ndirect_start = 1\n"
              "suite_menu_command = menu \\\npostgres_native = 0\n");
        EXPECT_FALSE(platform::systemSettingsFileProblem());
        EXPECT_TRUE(platform::userSettingsFileStrays().isEmpty());
        const platform::SwitchReading start =
            platform::readSwitch(QStringLiteral("direct_start"), false);
        EXPECT_TRUE(start.on);
        EXPECT_EQ(start.origin, path);
        if (workstation) continue;  // the preferences are the user's
        EXPECT_EQ(settingValue(QStringLiteral("suite_menu_command")), QStringLiteral("menu \\"));
        EXPECT_FALSE(platform::readSwitch(QStringLiteral("postgres_native"), true).on);
    }
    QFile readme(QStringLiteral(CUSTO_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("\n## Settings\n"));
    ASSERT_GE(start, 0);
    const QString section =
        text.mid(start, text.indexOf(QStringLiteral("\n## "), start + 1) - start).simplified();
    EXPECT_TRUE(section.contains(QStringLiteral("never goes on to the next")));
    EXPECT_TRUE(
        section.contains(QStringLiteral("the line after `; direct_start = 0 \\` is read "
                                        "as a line of its own")));
}

TEST(ConfigDir, HomeThenXdgThenDotConfig) {
    {
        EnvVar home("CUSTO_ORCADO_HOME", QStringLiteral("/opt/custo"));
        EnvVar xdg("XDG_CONFIG_HOME", QStringLiteral("/xdg"));
        EXPECT_EQ(configDir(), QStringLiteral("/opt/custo"));
    }
    {
        EnvVar home("CUSTO_ORCADO_HOME", QString());
        EnvVar xdg("XDG_CONFIG_HOME", QStringLiteral("/xdg"));
        EXPECT_EQ(configDir(), QStringLiteral("/xdg/custo-orcado"));
    }
    {
        EnvVar home("CUSTO_ORCADO_HOME", QString());
        EnvVar xdg("XDG_CONFIG_HOME", QString());
        EXPECT_EQ(configDir(), QDir::homePath() + QStringLiteral("/.config/custo-orcado"));
    }
}

}  // namespace
