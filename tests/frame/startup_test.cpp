#include "frame/startup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <functional>
#include <optional>

#include "common/services/connection_file.h"
#include "common/services/password.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "frame/frame.h"
#include "frame/login.h"
#include "frame/login_window.h"
#include "frame/main_window.h"
#include "frame/splash.h"
#include "platform/cp1252.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/test_hooks.h"
#include "support/ordinary_user.h"
#include "support/scoped_env.h"
#include "support/test_database.h"

using common::padTo;
using platform::MsgAnswer;

namespace {

// The 45 columns of a direct start.
QString commandLine(const QString& file, const QString& company, const QString& module,
                    const QString& user) {
    return padTo(file, 20) + padTo(company, 2) + padTo(module, 8) + padTo(user, 15);
}

TEST(CommandLine, ColumnsGoToTheirFields) {
    const struct {
        QString line;
        QString file, company, module, user;
    } cases[] = {
        {QStringLiteral("ORC.INI") + QString(13, u' ') + QStringLiteral("01MENU    JOAO") +
             QString(11, u' '),
         QStringLiteral("ORC.INI") + QString(13, u' '), "01", "MENU    ",
         QStringLiteral("JOAO") + QString(11, u' ')},
        // 22 characters: no module, a blank user.
        {QStringLiteral("ORC.INI") + QString(13, u' ') + QStringLiteral("01"),
         QStringLiteral("ORC.INI") + QString(13, u' '), "01", "", QString(15, u' ')},
        {QStringLiteral("ORC.INI") + QString(13, u' ') + QStringLiteral("01MEN"),
         QStringLiteral("ORC.INI") + QString(13, u' '), "01", "MEN", QString(15, u' ')},
        {QStringLiteral("ORC.INI"), QStringLiteral("ORC.INI"), "", "", QString(15, u' ')},
        // Past column 45 nothing is read.
        {commandLine("A.INI", "02", "CUSTOS", "MARIA") + QStringLiteral("XYZ"), padTo("A.INI", 20),
         "02", "CUSTOS  ", padTo("MARIA", 15)},
    };
    for (const auto& c : cases) {
        const frame::CommandLine parsed = frame::ParseCommandLine(c.line);
        EXPECT_EQ(parsed.configFileName, c.file) << c.line.toStdString();
        EXPECT_EQ(parsed.companyCode, c.company) << c.line.toStdString();
        EXPECT_EQ(parsed.callingModule, c.module) << c.line.toStdString();
        EXPECT_EQ(parsed.userMatricula, c.user) << c.line.toStdString();
    }
}

TEST(Version, TextHasNoLeadingZeros) {
    EXPECT_EQ(frame::VersionTextOf(1, 4, 1), QStringLiteral("1.4 Rev. 1"));
    EXPECT_EQ(frame::VersionTextOf(1, 12, 13), QStringLiteral("1.12 Rev. 13"));
}

// The splash is painted as soon as it is shown, before the login window is built: its
// picture is drawn, not looked up in the desktop's icon theme (whose first look-up cost
// more than all the rest of the splash). A theme whose computer is red shows nowhere.
TEST(Splash, DrawsItsPictureWithoutTheDesktopsIconTheme) {
    QTemporaryDir themes;
    const QString folder = themes.filePath(QStringLiteral("red/16x16/devices"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile index(themes.filePath(QStringLiteral("red/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=red\nDirectories=16x16/devices\n\n[16x16/devices]\n"
        "Size=16\nType=Fixed\n");
    index.close();
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder + QStringLiteral("/computer.png")));
    const QStringList paths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("red"));

    frame::frmSplash splash;
    splash.resize(480, 270);
    const QImage shown = splash.grab().toImage();
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(theme);
    int redPixels = 0, picturePixels = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++redPixels;
            if (c != QColor(Qt::white)) ++picturePixels;
        }
    EXPECT_EQ(redPixels, 0);
    // A picture all the same: the centre of the splash is not blank.
    EXPECT_NE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::white));
    EXPECT_GT(picturePixels, 1000);
}

TEST(ConnectionFiles, FoundWithoutRegardToCaseInTheFirstFolderThatHasThem) {
    QTemporaryDir program, config;
    for (const QString& path : {program.filePath("Orc.ini"), config.filePath("ORC.INI"),
                                config.filePath("OUTRA.INI"), config.filePath("nota.txt")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QStringList folders{program.path(), config.path()};
    EXPECT_EQ(frame::FindConnectionFile(QStringLiteral("ORC.INI") + QString(13, u' '), folders),
              program.filePath("Orc.ini"));
    EXPECT_EQ(frame::FindConnectionFile(QStringLiteral("outra.ini"), folders),
              config.filePath("OUTRA.INI"));
    EXPECT_TRUE(frame::FindConnectionFile(QStringLiteral(" ORC.INI"), folders).isEmpty());
    EXPECT_TRUE(frame::FindConnectionFile(QString(20, u' '), folders).isEmpty());

    // The login list: each name once, the program's folder first, sorted.
    EXPECT_EQ(frame::ConnectionFiles(folders),
              QStringList({program.filePath("Orc.ini"), config.filePath("OUTRA.INI")}));
}

// A direct start on the demo data: a connection file in a folder of its own and
// no database open yet, as at the start of the process.
class DirectStart : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().runScript(dbscripts::demoSql());
        writeConnectionFile(QStringLiteral("DEMO.INI"), fresh->connectString());
        // Whatever this machine's workstation file says stays out of the tests.
        platform::testHooks::setSystemSettingsFile(folder.filePath(QStringLiteral("estacao.conf")));
    }
    void TearDown() override {
        platform::testHooks::setSystemSettingsFile(QString());
        DatabaseTest::TearDown();
    }

    void writeConnectionFile(const QString& name, const QString& connect) {
        common::WriteConnectionFile(folder.filePath(name),
                                    {fresh->kind(), connect, QStringLiteral("."), QString()});
    }

    // As at the start of the process: no context, no database.
    frame::StartOutcome start(const QString& line) {
        common::session().closeDatabase();
        common::session().ctx = common::UserContext{};
        frame::StartHooks hooks;
        hooks.showMainWindow = [this] { ++mainShown; };
        hooks.showLoginRoad = [this] { ++loginShown; };
        hooks.folders = {folder.path()};
        return frame::Main(line, hooks);
    }

    QString numberOf(const QString& company) {
        const auto rows = db().read(
            QStringLiteral("SELECT NUMERO FROM DOCNUMERO WHERE CODIGOEMP = ? AND CODIGO = ?"),
            {company, padTo(common::ApplicationCode, 10)});
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.text(0, "NUMERO");
    }

    QTemporaryDir folder;
    int mainShown = 0;
    int loginShown = 0;
};

TEST_F(DirectStart, ReachesTheMainWindowWithTheUsersContext) {
    // Locks left by an earlier run of JOAO go; other users' and programs' stay.
    auto other = fresh->connect();
    for (const auto& [user, program] :
         {std::pair{"JOAO", "ERPQVORCA"}, {"JOAO", "OUTROPROG"}, {"ADMIN", "ERPQVORCA"}}) {
        other->execute(QStringLiteral("INSERT INTO GRLALOCK (ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ, "
                                      "ALOCK_MATRICULA, ALOCK_PROGRAMA) VALUES (?, ?, ?, ?)"),
                       {padTo("ENGAITCD", 8),
                        padTo(QString::fromLatin1(user) + QString::fromLatin1(program), 80),
                        padTo(user, 15), padTo(program, 40)});
    }
    other.reset();

    const auto outcome = start(commandLine("demo.ini", "01", "MENU", "JOAO"));

    EXPECT_FALSE(outcome.ended);
    EXPECT_EQ(mainShown, 1);
    EXPECT_EQ(loginShown, 0);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('|').toStdString();
    ASSERT_TRUE(common::session().hasDatabase());
    const common::UserContext& c = common::ctx();
    EXPECT_EQ(c.configFileName, padTo("demo.ini", 20));
    EXPECT_EQ(c.companyCode, "01");
    EXPECT_EQ(c.callingModule, "MENU    ");
    EXPECT_EQ(c.userMatricula, padTo("JOAO", 15));
    EXPECT_EQ(c.dbKind, fresh->kind());
    EXPECT_EQ(c.decimalSeparator, ".");
    EXPECT_EQ(c.companyName, QStringLiteral("Metalúrgica Exemplo Indústria e Comércio Ltda"));
    EXPECT_EQ(c.companyShortName, "METALEX");
    EXPECT_EQ(c.companyCurrency, "R$   ");
    EXPECT_FALSE(c.restrictedByFunction);
    EXPECT_EQ(c.autoArrangeWindows, "S");
    EXPECT_EQ(c.adjustResolution, "S");
    EXPECT_TRUE(db().read(QStringLiteral("SELECT USUARIO FROM PARAMQVAMB")).isEmpty());

    EXPECT_EQ(numberOf("01"), padTo(frame::VersionText(), 10));

    const auto locks = db().read(QStringLiteral(
        "SELECT ALOCK_MATRICULA, ALOCK_PROGRAMA FROM GRLALOCK ORDER BY ALOCK_MATRICULA"));
    ASSERT_EQ(locks.rowCount(), 2);
    EXPECT_EQ(locks.text(0, "ALOCK_MATRICULA"), padTo("ADMIN", 15));
    EXPECT_EQ(locks.text(1, "ALOCK_PROGRAMA"), padTo("OUTROPROG", 40));
}

TEST_F(DirectStart, ReadsTheUsersAuthorisationsAndScreenParameters) {
    insert("AUTORIZAMATQV", {"CODIGOEMP", "MATRICULA", "FUNCAO"},
           {"01", padTo("JOAO", 15), padTo("211", 8)});
    insert("PARAMQVAMB", {"USUARIO", "AMBTELAS", "RESAJUSTADA"}, {padTo("JOAO", 15), "N", "N"});

    ASSERT_FALSE(start(commandLine("DEMO.INI", "01", "", "JOAO")).ended);
    EXPECT_TRUE(common::ctx().restrictedByFunction);
    EXPECT_EQ(common::ctx().autoArrangeWindows, "N");
    EXPECT_EQ(common::ctx().adjustResolution, "N");
    EXPECT_EQ(common::ctx().callingModule, QString(8, u' '));
}

// A user the suite does not know, named in the command line, is told so by name; so is
// a command line that names none. A known user without access to the company is
// told to check the connection and access.
TEST_F(DirectStart, UserWithoutAccessEndsTheProgram) {
    insert("GRLAMATR", {"AMATR_MATRICULA", "AMATR_SENHA", "AMATR_RENOVA"},
           {padTo("PEDRO", 15), "", "20991231"});
    // Access rows of a user the suite does not know give no access either.
    insert("PERMISSAOQV", {"CODIGOEMP", "MATRICULA"}, {"01", padTo("FANTASMA", 15)});
    const QString noAccess =
        QStringLiteral("Verifique parâmetros de conexão e permissão de acesso.");
    const struct {
        QString line;
        QString message;
    } cases[] = {
        {commandLine("DEMO.INI", "01", "MENU", "PEDRO"), noAccess},
        {commandLine("DEMO.INI", "01", "MENU", "FANTASMA"),
         QStringLiteral("O usuário FANTASMA, indicado na linha de comando, não está cadastrado. "
                        "Verifique a chamada do programa no menu do sistema.")},
        {commandLine("DEMO.INI", "02", "MENU", "NINGUEM"),
         QStringLiteral("O usuário NINGUEM, indicado na linha de comando, não está cadastrado.")},
        {commandLine("DEMO.INI", "02", "MENU", "JOAO"), noAccess},
        // 22 columns: a blank user
        {padTo("DEMO.INI", 20) + QStringLiteral("01"),
         QStringLiteral("A linha de comando não indica o usuário (colunas 31 a 45).")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, c.message);
        const auto outcome = start(c.line);
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(dialogs->messages().size(), 1u);
    }
    EXPECT_EQ(mainShown, 0);
    EXPECT_EQ(numberOf("01"), "<none>");
}

// The start from the suite's menu asks no password, so it lets in only those the login
// would: an inactive user (any flag but "S", none included) and one whose password must
// be changed (renewal 00000000, or older than three months) are refused, told why and
// where to change it; nothing is registered for them.
TEST_F(DirectStart, AnInactiveUserOrOneWhosePasswordMustChangeIsRefused) {
    const struct {
        const char* user;
        QVariant flag;
        const char* renewal;
    } users[] = {{"INATIVO", "N", "20991231"},
                 {"SEMFLAG", QVariant(), "20991231"},
                 {"VENCIDA", "S", "20000101"},
                 {"NULARENOVA", "S", ""}};  // "": no renewal date at all
    for (const auto& u : users) {
        insert("GRLAMATR", {"AMATR_MATRICULA", "AMATR_SENHA", "AMATR_RENOVA", "AMATR_STS_ATIVA"},
               {padTo(u.user, 15), "", *u.renewal ? QVariant(u.renewal) : QVariant(), u.flag});
        insert("PERMISSAOQV", {"CODIGOEMP", "MATRICULA"}, {"01", padTo(u.user, 15)});
    }
    using frame::LoginRefusal;
    const struct {
        const char* user;
        LoginRefusal why;
    } cases[] = {
        {"INATIVO", LoginRefusal::UserInactive},    {"SEMFLAG", LoginRefusal::UserInactive},
        {"MARIA", LoginRefusal::PasswordExpired},  // the demo's: renewal 00000000
        {"VENCIDA", LoginRefusal::PasswordExpired}, {"NULARENOVA", LoginRefusal::PasswordExpired},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, frame::DirectStartRefusalMessage(c.why));
        const auto outcome = start(commandLine("DEMO.INI", "01", "MENU", c.user));
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(dialogs->messages().size(), 1u);
    }
    EXPECT_TRUE(frame::DirectStartRefusalMessage(LoginRefusal::PasswordExpired)
                    .startsWith(QStringLiteral("Senha expirou e deverá ser alterada. Inicie o "
                                               "programa sem argumentos")));
    EXPECT_TRUE(frame::DirectStartRefusalMessage(LoginRefusal::UserInactive)
                    .startsWith(QStringLiteral("Usuário inativo")));
    EXPECT_EQ(mainShown + loginShown, 0);
    EXPECT_EQ(numberOf("01"), "<none>");

    // An active user whose password is current goes in as before.
    dialogs->clear();
    EXPECT_FALSE(start(commandLine("DEMO.INI", "01", "MENU", "JOAO")).ended);
    EXPECT_EQ(mainShown, 1);
}

// Where the setting turns it off, the start from the suite's menu opens nothing and
// says how to enter instead; "1", blanks around it or no setting keep it.
TEST_F(DirectStart, TheSettingTurnsThePasswordlessStartOff) {
    {
        testsupport::ScopedEnv off("CUSTO_ORCADO_DIRECT_START", " 0 ");
        dialogs->expectMessage(MsgAnswer::Ok, frame::DirectStartOffMessage());
        const auto outcome = start(commandLine("DEMO.INI", "01", "MENU", "ADMIN"));
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_FALSE(common::session().hasDatabase());
        EXPECT_EQ(mainShown + loginShown, 0);
        EXPECT_TRUE(frame::DirectStartOffMessage().contains(QStringLiteral("sem argumentos")));
        EXPECT_TRUE(
            frame::DirectStartOffMessage().contains(QStringLiteral("janela de identificação")));
        // The login by hand stays open to him.
        EXPECT_FALSE(start(QString()).ended);
        EXPECT_EQ(loginShown, 1);
    }
    for (const char* value : {"1", ""}) {
        testsupport::ScopedEnv on("CUSTO_ORCADO_DIRECT_START", QString::fromLatin1(value));
        EXPECT_FALSE(start(commandLine("DEMO.INI", "01", "MENU", "ADMIN")).ended) << value;
    }
    EXPECT_EQ(mainShown, 2);
}

// "direct_start" in its usual spellings, from the workstation's file, the environment
// and the user's own file: the workstation's file decides whatever the other two say;
// a value that is no switch, or a workstation's file that cannot be read, refuses the
// start and says which value of which source is at fault. Blanks give no value.
TEST_F(DirectStart, TheWorkstationsSettingWinsAndOnlyTheUsualSpellingsAreRead) {
    QTemporaryDir home;
    testsupport::ScopedEnv homeVar("CUSTO_ORCADO_HOME", home.path());
    const QString userFile = home.filePath(QStringLiteral("custo-orcado.conf"));
    const QString systemFile = folder.filePath(QStringLiteral("estacao.conf"));
    // Each file written gets a time of its own, as files changed by hand do.
    QDateTime changed = QDateTime::currentDateTime();
    const auto write = [&changed](const QString& path, const char* value) {
        QFile::remove(path);
        if (!value) return;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[settings]\ndirect_start = ") + value + "\n");
        file.flush();
        changed = changed.addSecs(1);
        file.setFileTime(changed, QFileDevice::FileModificationTime);
    };
    const char* const none = nullptr;
    // Unusable: the workstation's file gives the setting no value, which refuses it.
    enum Verdict { On, Off, Invalid, Unusable };
    const struct {
        const char* system;
        const char* environment;
        const char* user;
        Verdict verdict;
        char faulty;  // the source an invalid value is named from: 's', 'e' or 'u'
    } cases[] = {
        {none, none, none, On, ' '},
        {none, none, "false", Off, ' '},
        {none, none, "OFF", Off, ' '},
        {none, none, " No ", Off, ' '},
        {none, none, "0", Off, ' '},
        {none, "False", none, Off, ' '},
        {none, " off ", "1", Off, ' '},
        {none, none, "Yes", On, ' '},
        {none, none, "TRUE", On, ' '},
        {none, "on", "0", On, ' '},  // the user's own two sources: his environment wins
        {none, "", "no", Off, ' '},  // a blank variable gives nothing
        {none, none, "00", Invalid, 'u'},
        {none, none, "desligado", Invalid, 'u'},
        {none, "nao", "1", Invalid, 'e'},
        {none, "2", none, Invalid, 'e'},
        // The workstation's file wins over the user's environment and file.
        {"0", "1", "1", Off, ' '},
        {"false", "1", none, Off, ' '},
        {"Off", none, "yes", Off, ' '},
        {"0", "talvez", "quem sabe", Off, ' '},
        {"1", "0", "0", On, ' '},
        {"talvez", "1", "1", Invalid, 's'},
        // A blank value of the workstation's file lets neither the user nor the
        // built-in value decide.
        {"", "1", "no", Unusable, 's'},
        {"", "1", none, Unusable, 's'},
        {"", none, "no", Unusable, 's'},
    };
    for (const auto& c : cases) {
        const std::string label = std::string("system ") + (c.system ? c.system : "-") +
                                  ", environment " + (c.environment ? c.environment : "-") +
                                  ", user " + (c.user ? c.user : "-");
        SCOPED_TRACE(label);
        write(systemFile, c.system);
        write(userFile, c.user);
        testsupport::ScopedEnv env("CUSTO_ORCADO_DIRECT_START",
                                   c.environment ? QString::fromLatin1(c.environment) : QString());
        dialogs->clear();
        const int shownBefore = mainShown;
        if (c.verdict == Off) dialogs->expectMessage(MsgAnswer::Ok, frame::DirectStartOffMessage());
        if (c.verdict == Invalid)
            dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("direct_start"));
        if (c.verdict == Unusable) dialogs->expectMessage(MsgAnswer::Ok, systemFile);
        const auto outcome = start(commandLine("DEMO.INI", "01", "MENU", "JOAO"));
        if (c.verdict == On) {
            EXPECT_FALSE(outcome.ended);
            EXPECT_EQ(mainShown, shownBefore + 1);
            EXPECT_TRUE(dialogs->messages().empty())
                << dialogs->messageTexts().join('|').toStdString();
            continue;
        }
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(mainShown, shownBefore);
        EXPECT_FALSE(common::session().hasDatabase());
        ASSERT_EQ(dialogs->messages().size(), 1u);
        if (c.verdict == Unusable) {
            const QString text = dialogs->messageTexts().front();
            EXPECT_TRUE(
                text.contains(QStringLiteral("linha 2: a chave \"direct_start\" não tem valor")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("administrador"))) << text.toStdString();
        }
        if (c.verdict != Invalid) continue;
        // The value, the setting and where it came from.
        const QString text = dialogs->messageTexts().front();
        const char* value = c.faulty == 's' ? c.system : c.faulty == 'e' ? c.environment : c.user;
        const QString origin = c.faulty == 's'   ? systemFile
                               : c.faulty == 'e' ? QStringLiteral("CUSTO_ORCADO_DIRECT_START")
                                                 : userFile;
        EXPECT_TRUE(text.contains(u'"' + QString::fromLatin1(value) + u'"')) << text.toStdString();
        EXPECT_TRUE(text.contains(origin)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("janela de identificação"))) << text.toStdString();
    }
    EXPECT_EQ(loginShown, 0);

    // A workstation's file that is there but cannot be used lets nobody in this way,
    // whatever the user's environment and file say, and says which file and why: a
    // folder in its place, a path through a regular file, a failure to search, open or
    // read it (as a folder of mode 0700 gives a user other than root), a line of its
    // group that is no setting. A key before any group is read, never passed over.
    //
    // Nor does one the program does not understand (a group other than [settings], a
    // misspelt key, a key it cannot read), nor a symbolic link whose target is not
    // there (a share not mounted). The message sends the user to the administrator,
    // naming the file: the login is refused as well, so it does not send him there.
    using Step = platform::testHooks::SettingsFileStep;
    const QString nowhere = folder.filePath(QStringLiteral("nao-montado/custo-orcado.conf"));
    const struct {
        const char* label;
        QByteArray content;  // empty: a folder in its place, or the link
        bool throughAFile;
        Step step;
        int error;
        const char* reason;  // nullptr: usable, and off
        bool link = false;   // a symbolic link to a file that is not there
    } unusable[] = {
        {"a folder", {}, false, Step::None, 0, "não é um arquivo comum"},
        {"through a file", "[settings]\ndirect_start = 0\n", true, Step::None, 0,
         "não é uma pasta"},
        {"not searchable", "[settings]\ndirect_start = 0\n", false, Step::Status, EACCES,
         "permissão negada"},
        {"not opened", "[settings]\ndirect_start = 0\n", false, Step::Open, EACCES,
         "permissão negada"},
        {"not read", "[settings]\ndirect_start = 0\n", false, Step::Read, EIO,
         "erro de entrada e saída"},
        {"a stray line", "[settings]\ndirect_start 0\n", false, Step::None, 0, "linha 2"},
        // Nor does a workstation whose password cipher key cannot be trusted.
        {"an untrusted key", "[settings]\npassword_cipher_key = VERIVUZ!\n", false, Step::None, 0,
         "password_cipher_key"},
        {"a misspelt group", "[setting]\ndirect_start = 0\n", false, Step::None, 0,
         "linha 1: o grupo [setting]"},
        {"a misspelt key", "[settings]\ndirect-start = 0\n", false, Step::None, 0,
         "linha 2: a chave \"direct-start\""},
        {"a NUL in the key",
         QByteArray("[settings]\ndirect") + QByteArray(1, '\0') + "_start = 0\n", false, Step::None,
         0, "linha 2: contém o caractere de controle U+0000"},
        {"a link to nothing", {}, false, Step::None, 0, "ligação simbólica", true},
        // Nor one that gives the setting twice, or with no value (which would let the
        // user's "1" decide), whichever line comes first.
        {"off then on", "[settings]\ndirect_start = 0\ndirect_start = 1\n", false, Step::None, 0,
         "linhas 2 e 3: a chave \"direct_start\" é dada duas vezes"},
        {"on then off", "[settings]\ndirect_start = 1\n\nDirect_Start = 0\n", false, Step::None, 0,
         "linhas 2 e 4: a chave \"Direct_Start\" é dada duas vezes"},
        {"off then no value", "[settings]\ndirect_start = 0\ndirect_start =\n", false, Step::None,
         0, "linha 3: a chave \"direct_start\" não tem valor"},
        {"no value", "[settings]\ndirect_start =\n", false, Step::None, 0,
         "linha 2: a chave \"direct_start\" não tem valor"},
        {"a comment after the group", "[settings] ; comentário\ndirect_start = 0\n", false,
         Step::None, 0, "linha 1: o comentário \"; comentário\" depois do grupo [settings]"},
        {"no group", "direct_start = 0\n", false, Step::None, 0, nullptr},
    };
    write(userFile, "1");
    testsupport::ScopedEnv on("CUSTO_ORCADO_DIRECT_START", QStringLiteral("1"));
    const int shownBefore = mainShown;
    for (const auto& c : unusable) {
        SCOPED_TRACE(c.label);
        QFile::remove(systemFile);
        QDir(systemFile).removeRecursively();
        if (c.link) {
            ASSERT_TRUE(QFile::link(nowhere, systemFile));
        } else if (!c.content.isEmpty()) {
            QFile file(systemFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        } else {
            ASSERT_TRUE(QDir().mkpath(systemFile));
        }
        const QString path =
            c.throughAFile ? systemFile + QStringLiteral("/custo-orcado.conf") : systemFile;
        platform::testHooks::setSystemSettingsFile(path);
        platform::testHooks::failSystemSettingsFile(c.step, c.error);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, c.reason ? path : frame::DirectStartOffMessage());
        const auto outcome = start(commandLine("DEMO.INI", "01", "MENU", "JOAO"));
        platform::testHooks::failSystemSettingsFile(Step::None, 0);
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_FALSE(common::session().hasDatabase());
        ASSERT_EQ(dialogs->messages().size(), 1u);
        const QString text = dialogs->messageTexts().front();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason ? c.reason : "= 0 em ")))
            << text.toStdString();
        if (!c.reason) continue;
        EXPECT_TRUE(text.contains(QStringLiteral("peça ao administrador do sistema")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("com usuário e senha"))) << text.toStdString();
    }
    platform::testHooks::setSystemSettingsFile(systemFile);
    EXPECT_EQ(mainShown, shownBefore);
}

// In the user's own file a key given twice keeps its later line: the start says so
// first, naming his file and both lines, and then goes on as that line says.
TEST_F(DirectStart, TheUsersFileGivingAKeyTwiceIsToldAndItsLaterLineKept) {
    QTemporaryDir home;
    testsupport::ScopedEnv homeVar("CUSTO_ORCADO_HOME", home.path());
    const QString userFile = home.filePath(QStringLiteral("custo-orcado.conf"));
    const struct {
        const char* content;
        bool on;
    } cases[] = {{"[settings]\ndirect_start = 0\ndirect_start = 1\n", true},
                 {"[settings] ; meu\ndirect_start = 1\n\nDirect_Start = 0\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        QFile::remove(userFile);
        {
            QFile file(userFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, userFile);
        if (!c.on) dialogs->expectMessage(MsgAnswer::Ok, frame::DirectStartOffMessage());
        const int shownBefore = mainShown;
        const auto outcome = start(commandLine("DEMO.INI", "01", "MENU", "JOAO"));
        EXPECT_EQ(outcome.ended, !c.on);
        EXPECT_EQ(mainShown, shownBefore + (c.on ? 1 : 0));
        ASSERT_EQ(dialogs->messages().size(), c.on ? 1u : 2u);
        const QString told = dialogs->messageTexts().front();
        EXPECT_TRUE(told.contains(c.on ? QStringLiteral("linhas 2 e 3: a chave \"direct_start\" "
                                                        "é dada duas vezes (vale a linha 3)")
                                       : QStringLiteral("linhas 2 e 4: a chave \"Direct_Start\" "
                                                        "é dada duas vezes (vale a linha 4)")))
            << told.toStdString();
    }
}

// A refusal by the setting names its value as written and where it came from.
TEST_F(DirectStart, TheRefusalNamesTheValueAsWritten) {
    QTemporaryDir home;
    testsupport::ScopedEnv homeVar("CUSTO_ORCADO_HOME", home.path());
    const QString userFile = home.filePath(QStringLiteral("custo-orcado.conf"));
    const QString systemFile = folder.filePath(QStringLiteral("estacao.conf"));
    const struct {
        QString path;  // empty: the environment
        const char* written;
    } cases[] = {
        {systemFile, "false"}, {systemFile, " Off "}, {userFile, "no"}, {QString(), "FALSE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        QFile::remove(systemFile);
        QFile::remove(userFile);
        if (!c.path.isEmpty()) {
            QFile file(c.path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("[settings]\ndirect_start = ") + c.written + "\n");
        }
        testsupport::ScopedEnv env("CUSTO_ORCADO_DIRECT_START",
                                   c.path.isEmpty() ? QString::fromLatin1(c.written) : QString());
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, frame::DirectStartOffMessage());
        EXPECT_TRUE(start(commandLine("DEMO.INI", "01", "MENU", "JOAO")).ended);
        ASSERT_EQ(dialogs->messages().size(), 1u);
        const QString text = dialogs->messageTexts().front();
        const QString origin =
            c.path.isEmpty() ? QStringLiteral("CUSTO_ORCADO_DIRECT_START") : c.path;
        EXPECT_TRUE(text.contains(QStringLiteral("direct_start = %1 em %2")
                                      .arg(QString::fromLatin1(c.written).trimmed(), origin)))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("= 0"))) << text.toStdString();
    }
}

// The installation's settings a user gives himself are not used, and the start says so
// once, naming each and where it was found; the passwords keep the built-in key.
TEST_F(DirectStart, TheUsersInstallationSettingsAreNamedOnceAndNotUsed) {
    QTemporaryDir home;
    testsupport::ScopedEnv homeVar("CUSTO_ORCADO_HOME", home.path());
    const QString userFile = home.filePath(QStringLiteral("custo-orcado.conf"));
    {
        QFile file(userFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[settings]\npassword_cipher_key = !!!!!!!!\n");
    }
    testsupport::ScopedEnv env("CUSTO_ORCADO_PASSWORD_CIPHER_KEY", QStringLiteral("########"));
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("password_cipher_key"));
    EXPECT_FALSE(start(commandLine("DEMO.INI", "01", "MENU", "ADMIN")).ended);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    const QString text = dialogs->messageTexts().front();
    for (const QString& part :
         {QStringLiteral("password_cipher_key (CUSTO_ORCADO_PASSWORD_CIPHER_KEY)"),
          QStringLiteral("password_cipher_key (%1)").arg(userFile),
          folder.filePath(QStringLiteral("estacao.conf"))})
        EXPECT_TRUE(text.contains(part)) << text.toStdString();
    EXPECT_EQ(common::CipherPassword(QStringLiteral("ADMIN1"), QStringLiteral("1")),
              QStringLiteral("VH3Q8L  "));
    // Once: the next start says nothing.
    dialogs->clear();
    EXPECT_FALSE(start(QString()).ended);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('|').toStdString();
}

TEST_F(DirectStart, VersionRowIsInsertedThenUpdatedAndCutToTen) {
    ASSERT_FALSE(start(commandLine("DEMO.INI", "01", "MENU", "ADMIN")).ended);
    ASSERT_EQ(numberOf("01"), padTo(frame::VersionText(), 10));

    frame::RegisterAppVersion(common::ApplicationCode, frame::VersionTextOf(1, 12, 13));
    EXPECT_EQ(numberOf("01"), "1.12 Rev. ");
    EXPECT_EQ(db().read(QStringLiteral("SELECT CODIGO FROM DOCNUMERO")).rowCount(), 1);

    // Another company gets a row of its own.
    common::ctx().companyCode = "02";
    frame::RegisterAppVersion(common::ApplicationCode, "2.0 Rev. 1");
    EXPECT_EQ(numberOf("02"), padTo("2.0 Rev. 1", 10));
    EXPECT_EQ(numberOf("01"), "1.12 Rev. ");
}

TEST_F(DirectStart, ConnectionFileInAnotherOrderWithUnknownKeys) {
    auto line = [](const QString& key, const QString& value) {
        return key + u'=' +
               common::ScrambleText(value, static_cast<int>(value.size()), common::kScramble) +
               QStringLiteral("\r\n");
    };
    QFile file(folder.filePath("OUTRA.INI"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(platform::toCp1252(
        line(common::kKeySpecificRoutines, "ROTINA") + line("Chave Desconhecida", "XYZ") +
        line(common::kKeyDecimalSeparator, ",") + line(common::kKeyConnectString, "errada") +
        line(common::kKeyConnectString, fresh->connectString()) +
        line(common::kKeyDbKind, fresh->kind()) + line("servidor de dados sql", "SQLBASE") +
        line(common::kKeyDecimalSeparator, ".")));
    file.close();

    ASSERT_FALSE(start(commandLine("OUTRA.INI", "01", "", "ADMIN")).ended);
    EXPECT_EQ(mainShown, 1);
    EXPECT_EQ(common::ctx().dbKind, fresh->kind());
    EXPECT_EQ(common::ctx().connectString, fresh->connectString());
    EXPECT_EQ(common::ctx().decimalSeparator, ".");
}

// Numbers reach the tables as texts with the file's decimal mark: a mark the database
// does not read numbers with would store them as texts (or fail every write), so the
// program says which file and key to correct and ends before any window opens.
TEST_F(DirectStart, ADecimalSeparatorTheDatabaseDoesNotReadIsRefusedNamingFileAndKey) {
    for (const char* separator : {",", ";"}) {
        SCOPED_TRACE(separator);
        dialogs->clear();
        common::WriteConnectionFile(
            folder.filePath("VIRGULA.INI"),
            {fresh->kind(), fresh->connectString(), QString::fromLatin1(separator), QString()});
        const QString message =
            QStringLiteral(
                "O arquivo de conexão VIRGULA.INI informa \"%1\" como \"Separador "
                "Decimal\", mas este banco de dados só lê números com \".\". Corrija "
                "o \"Separador Decimal\" desse arquivo para \".\" e entre de novo.")
                .arg(QString::fromLatin1(separator));
        dialogs->expectMessage(MsgAnswer::Ok, message);
        const auto outcome = start(commandLine("VIRGULA.INI", "01", "MENU", "ADMIN"));
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(dialogs->messages().size(), 1u);
        EXPECT_EQ(mainShown + loginShown, 0);
        EXPECT_FALSE(common::session().hasDatabase());
    }
}

TEST_F(DirectStart, FileWithoutConnectStringLeadsToTheLoginWindow) {
    common::WriteConnectionFile(folder.filePath("SEM.INI"),
                                {fresh->kind(), QString(), ".", QString()});
    QFile(folder.filePath("VAZIO.INI")).open(QIODevice::WriteOnly);

    EXPECT_FALSE(start(commandLine("SEM.INI", "01", "MENU", "ADMIN")).ended);
    EXPECT_EQ(loginShown, 1);

    dialogs->expectMessage(MsgAnswer::Ok, "Arquivo inválido");
    EXPECT_FALSE(start(commandLine("VAZIO.INI", "01", "MENU", "ADMIN")).ended);
    EXPECT_EQ(loginShown, 2);
    EXPECT_EQ(mainShown, 0);
    EXPECT_FALSE(common::session().hasDatabase());
}

TEST_F(DirectStart, MissingFileOrDatabaseEndsTheProgram) {
    dialogs->expectMessage(MsgAnswer::Ok, "NENHUM.INI");
    auto outcome = start(commandLine("NENHUM.INI", "01", "MENU", "ADMIN"));
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitCode, 0);

    if (fresh->kind() == QLatin1String("ACCESS"))
        writeConnectionFile(QStringLiteral("RUIM.INI"), QStringLiteral("nao-existe.db"));
    else
        writeConnectionFile(QStringLiteral("RUIM.INI"),
                            QStringLiteral("DRIVER={Driver Inexistente};"));
    dialogs->expectMessage(MsgAnswer::Ok);
    outcome = start(commandLine("RUIM.INI", "01", "MENU", "ADMIN"));
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(mainShown + loginShown, 0);
}

// A named file that is there but cannot be taken is reported with its reason, not
// as missing, and the program ends before reading it whole.
TEST_F(DirectStart, AFileThatCannotBeTakenIsReportedWithItsReason) {
    QDir(folder.path()).mkdir(QStringLiteral("PASTA.INI"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/urandom"), folder.filePath("ALEAT.INI")));
    writeConnectionFile(QStringLiteral("FECHADO.INI"), fresh->connectString());
    QFile::setPermissions(folder.filePath("FECHADO.INI"), QFileDevice::Permissions());
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther);
    const struct {
        const char *name, *message;
    } cases[] = {
        {"PASTA.INI", "Arquivo de conexão inválido (não é um arquivo comum): "},
        {"ALEAT.INI", "Arquivo de conexão inválido (não é um arquivo comum): "},
        {"FECHADO.INI", "Arquivo sem permissão de leitura: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message) +
                                                  folder.filePath(QString::fromLatin1(c.name)));
        testsupport::AsOrdinaryUser ordinary;
        const auto outcome = start(commandLine(c.name, "01", "MENU", "ADMIN"));
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.exitCode, 0);
    }
    EXPECT_EQ(mainShown + loginShown, 0);
    for (const auto& m : dialogs->messages())
        EXPECT_FALSE(m.text.contains(QStringLiteral("não encontrado")));
}

// A database the session reads but cannot write (read-only, or locked by another
// workstation's write) or cannot read at all (a file that is no database): the start,
// the main window and its way out fail for the same cause, and the user is told once;
// what only the connection registry meets is told to nobody.
TEST_F(DirectStart, ADatabaseThatFailsIsToldOnceForTheWholeStart) {
    const bool pg = testsupport::onPostgres();
    QTemporaryDir place;
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadOther | QFileDevice::ExeOther;
    const QString readOnlyFolder = place.filePath(QStringLiteral("somente-leitura"));
    std::unique_ptr<platform::Database> admin = fresh->connect();
    std::unique_ptr<platform::Database> holder;
    struct Case {
        const char* what;
        const char* told;
        std::function<QString()> prepare;  // the connect string; empty: not here
        std::function<void()> undo;
        bool asOrdinaryUser = false;
    };
    const Case cases[] = {
        // The SQLite file is opened read-only and said so at the start; the server's
        // database refuses only the connection registry's writes, which tell nothing.
        {"read-only", pg ? "" : "somente para leitura",
         [&] {
             if (pg) {
                 admin->execute(QStringLiteral("ALTER DATABASE %1 SET "
                                               "default_transaction_read_only = on")
                                    .arg(fresh->serverDatabaseName()));
                 return fresh->connectString();
             }
             // The file whole, its log folded back, copied where it cannot be written.
             admin->read(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
             EXPECT_TRUE(QDir().mkpath(readOnlyFolder));
             const QString copy = QDir(readOnlyFolder).filePath(QStringLiteral("custo.db"));
             EXPECT_TRUE(QFile::copy(fresh->connectString(), copy));
             QFile::setPermissions(place.path(), open);
             QFile::setPermissions(
                 copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
             QFile::setPermissions(readOnlyFolder, open & ~QFileDevice::WriteOwner);
             return copy;
         },
         [&] {
             if (pg)
                 admin->execute(QStringLiteral("ALTER DATABASE %1 RESET "
                                               "default_transaction_read_only")
                                    .arg(fresh->serverDatabaseName()));
             else
                 QFile::setPermissions(readOnlyFolder, open);
         },
         true},
        // Only the connection registry writes there, which is bookkeeping: it tells
        // nothing, and the start and the way out go on without a word.
        {"locked by another workstation", "",
         [&] {
             holder = fresh->connect();
             holder->begin();
             if (pg)
                 holder->execute(QStringLiteral("LOCK TABLE INFOCONEX IN ACCESS EXCLUSIVE MODE"));
             else
                 holder->execute(QStringLiteral("DELETE FROM INFOCONEX"));
             return fresh->connectString();
         },
         [&] {
             holder->rollback();
             holder.reset();
         }},
        {"no database", "não é um banco de dados",
         [&] {
             if (pg) return QString();
             const QString path = place.filePath(QStringLiteral("texto.db"));
             QFile f(path);
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(4096, 'x'));
             return path;
         },
         [] {}},
    };
    QFile::setPermissions(folder.path(), open);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString connect = c.prepare();
        if (connect.isEmpty()) continue;
        writeConnectionFile(QStringLiteral("FALHA.INI"), connect);
        QFile::setPermissions(
            folder.filePath(QStringLiteral("FALHA.INI")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        dialogs->clear();
        dialogs->acceptAllMessages();
        {
            std::optional<testsupport::AsOrdinaryUser> ordinary;
            if (c.asOrdinaryUser) ordinary.emplace();
            common::session().closeDatabase();
            common::session().ctx = common::UserContext{};
            frame::StartHooks hooks;
            hooks.folders = {folder.path()};
            const auto outcome = frame::Main(commandLine("FALHA.INI", "01", "MENU", "JOAO"), hooks);
            if (!outcome.ended) {
                // As the user meets it: the main window activated, then left.
                if (auto* main = qobject_cast<frame::mdiMain*>(frame::MainWindow())) {
                    main->Activate();
                    if (frame::MainWindow()) main->menuItem(QStringLiteral("mnuSai"))->trigger();
                }
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            EXPECT_EQ(frame::MainWindow(), nullptr);
            common::session().closeDatabase();
        }
        dialogs->acceptAllMessages(false);
        const QStringList shown = dialogs->messageTexts();
        const bool tells = *c.told != '\0';
        EXPECT_EQ(shown.size(), tells ? 1 : 0) << shown.join(u'|').toStdString();
        if (tells) {
            EXPECT_EQ(shown.filter(QString::fromUtf8(c.told)).size(), 1)
                << shown.join(u'|').toStdString();
        }
        c.undo();
    }
    common::session().setDatabase(fresh->connect());
}

// A file chosen as the database that is not this program's (an empty one, another
// program's SQLite database), on each way in: the user reads so in Portuguese, naming
// the file, once, and the file stays byte for byte as it was, nothing made beside it.
TEST_F(DirectStart, AFileThatIsNotThisProgramsDatabaseIsToldSoAndLeftAsItWas) {
    QTemporaryDir place;
    const struct File {
        const char* what;
        const char* name;
        std::function<void(const QString& path)> make;
    } files[] = {
        {"an empty file", "vazio.db",
         [](const QString& path) { EXPECT_TRUE(QFile(path).open(QIODevice::WriteOnly)); }},
        {"another program's database", "clientes.sqlite",
         [](const QString& path) {
             EXPECT_TRUE(QFile(path).open(QIODevice::WriteOnly));
             auto other = platform::Database::open(QStringLiteral("ACCESS"), path);
             other->execute(QStringLiteral("CREATE TABLE CLIENTES (CODIGO INTEGER, NOME TEXT)"));
             other->execute(QStringLiteral("INSERT INTO CLIENTES VALUES (7, 'Ventura Ltda')"));
         }},
    };
    // The connection file lies alone in its folder; `true` when the program ended.
    const struct Way {
        const char* what;
        std::function<bool(const QString& folder)> enter;
    } ways[] = {
        {"a direct start",
         [this](const QString& where) {
             common::session().closeDatabase();
             common::session().ctx = common::UserContext{};
             frame::StartHooks hooks;
             hooks.showMainWindow = [this] { ++mainShown; };
             hooks.showLoginRoad = [this] { ++loginShown; };
             hooks.folders = {where};
             return frame::Main(commandLine("OUTRO.INI", "01", "MENU", "ADMIN"), hooks).ended;
         }},
        {"the login window",
         [this](const QString& where) {
             common::session().closeDatabase();
             common::session().ctx = common::UserContext{};
             // Started by hand: the login window, whose only file connects at once.
             bool ended = false;
             std::unique_ptr<frame::MDIMainLog> login;
             frame::StartHooks hooks;
             hooks.showMainWindow = [this] { ++mainShown; };
             hooks.showLoginRoad = [&] {
                 frame::MDIMainLog::Hooks its;
                 its.showMainWindow = [this] { ++mainShown; };
                 its.endProgram = [&ended](int) { ended = true; };
                 its.folders = {where};
                 login = std::make_unique<frame::MDIMainLog>(its);
                 login->show();
                 login->activateWindow();
             };
             hooks.folders = {where};
             if (frame::Main(QString(), hooks).ended || !login) return true;
             return QTest::qWaitFor([&] { return ended || !login->isVisible(); });
         }},
    };
    int made = 0;
    for (const File& f : files) {
        for (const Way& w : ways) {
            SCOPED_TRACE(std::string(f.what) + " on " + w.what);
            QTemporaryDir folderOfItsOwn;
            const QString path =
                QDir(place.path()).filePath(QString::number(++made) + QString::fromUtf8(f.name));
            f.make(path);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            file.close();
            common::WriteConnectionFile(QDir(folderOfItsOwn.path()).filePath("OUTRO.INI"),
                                        {QStringLiteral("ACCESS"), path, ".", QString()});
            dialogs->clear();
            dialogs->acceptAllMessages();
            EXPECT_TRUE(w.enter(folderOfItsOwn.path()));
            dialogs->acceptAllMessages(false);
            EXPECT_EQ(dialogs->messageTexts(),
                      QStringList{
                          QStringLiteral("O arquivo %1 não é um banco de dados deste programa (não "
                                         "tem as tabelas dele). Verifique o arquivo de conexão e o "
                                         "banco de dados.")
                              .arg(QDir::toNativeSeparators(path))});
            EXPECT_FALSE(common::session().hasDatabase());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), bytes) << "the file was written";
            file.close();
            for (const char* beside : {"-wal", "-shm", "-journal"})
                EXPECT_FALSE(QFile::exists(path + QLatin1String(beside))) << beside;
        }
    }
    EXPECT_EQ(mainShown, 0);
    EXPECT_EQ(loginShown, 0);
    common::session().setDatabase(fresh->connect());
}

TEST_F(DirectStart, RelativeSqliteFileLiesBesideTheConnectionFile) {
    if (fresh->kind() != QLatin1String("ACCESS")) GTEST_SKIP() << "an SQLite file only";
    const QFileInfo database(fresh->connectString());
    common::WriteConnectionFile(database.dir().filePath("REL.INI"),
                                {"ACCESS", database.fileName(), ".", QString()});
    frame::StartHooks hooks;
    hooks.showMainWindow = [this] { ++mainShown; };
    hooks.folders = {folder.path(), database.absolutePath()};
    common::session().closeDatabase();
    common::session().ctx = common::UserContext{};
    EXPECT_FALSE(frame::Main(commandLine("rel.ini", "01", "", "JOAO"), hooks).ended);
    EXPECT_EQ(mainShown, 1);
    EXPECT_EQ(common::ctx().companyShortName, "METALEX");
}

}  // namespace

// The whole road of a direct start: the real main window, its caption and the
// connection row that "&Sair" removes.
TEST_F(DirectStart, OpensTheMainWindowWhoseSairRemovesTheConnectionRow) {
    common::session().closeDatabase();
    common::session().ctx = common::UserContext{};
    frame::StartHooks hooks;
    hooks.folders = {folder.path()};
    const auto outcome = frame::Main(commandLine("DEMO.INI", "01", "MENU", "JOAO"), hooks);
    ASSERT_FALSE(outcome.ended);

    auto* main = qobject_cast<frame::mdiMain*>(frame::MainWindow());
    ASSERT_NE(main, nullptr);
    main->Activate();
    EXPECT_EQ(main->windowTitle(), frame::ActivationCaption(common::ctx()));
    EXPECT_TRUE(main->windowTitle().endsWith(
        QStringLiteral("Metalúrgica Exemplo Indústria e Comércio Ltda")));
    const auto rowsOfJoao = [this] {
        return db()
            .read(QStringLiteral("SELECT CodigoMatricula FROM INFOCONEX "
                                 "WHERE CodigoMatricula = ?"),
                  {padTo("JOAO", 15)})
            .rowCount();
    };
    EXPECT_EQ(rowsOfJoao(), 1);

    main->menuItem(QStringLiteral("mnuSai"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame::MainWindow(), nullptr);
    EXPECT_EQ(rowsOfJoao(), 0);
}
