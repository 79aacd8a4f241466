#include "frame/login_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/services/connection_file.h"
#include "common/services/password.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "dbscripts.h"
#include "frame/config_window.h"
#include "frame/frame.h"
#include "frame/login.h"
#include "frame/password_window.h"
#include "frame/startup.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/qt_dialogs.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/test_hooks.h"
#include "support/ordinary_user.h"
#include "support/scoped_env.h"
#include "support/test_database.h"
#include "support/typing.h"
#include "support/window_driver.h"
#include "ways_out.h"

using common::padTo;
using platform::MsgAnswer;
using platform::MsgIcon;

namespace {

const QColor Red(255, 0, 0);

QColor textColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// Replaces a box's text as a user does: select it all and type over it.
void retype(QLineEdit* box, const QString& text) {
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

frame::frmAltSen* openPasswordWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<frame::frmAltSen*>(w); p && p->isVisible()) return p;
    }
    return nullptr;
}

QString storedPassword(platform::Database& db, const QString& user) {
    return db
        .read(QStringLiteral("SELECT AMATR_SENHA FROM GRLAMATR WHERE AMATR_MATRICULA = ?"),
              {padTo(user, 15)})
        .text(0, "AMATR_SENHA");
}

// What a message box does to the window behind it: takes the activation and hands
// it back when it closes.
void activationGoesAndComesBack(QWidget* window) {
    QWidget box(nullptr, Qt::Dialog);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.close();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

QPoint centredOnScreen(const QWidget* window) {
    const QSize screen = platform::screenSize();
    return {(screen.width() - window->width()) / 2, (screen.height() - window->height()) / 2};
}

// The demo data behind a connection file in a folder of its own; nothing is open
// yet, as when the program starts by hand.
class LoginRoad : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().runScript(dbscripts::demoSql());
    }

    void TearDown() override {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DatabaseTest::TearDown();
    }

    void writeFile(const QString& name, const QString& connect) {
        common::WriteConnectionFile(folder.filePath(name),
                                    {fresh->kind(), connect, QStringLiteral("."), QString()});
    }

    // The login window on the folder, as the program starts by hand (no context, no
    // database); a folder with one file connects at once. A window that ends the
    // program while it opens never becomes active.
    void open(bool staysOpen = true) {
        common::session().closeDatabase();
        common::session().ctx = common::UserContext{};
        frame::MDIMainLog::Hooks hooks;
        hooks.showMainWindow = [this] { ++mainShown; };
        hooks.endProgram = [this](int code) { endCodes.push_back(code); };
        hooks.folders = {folder.path()};
        window = std::make_unique<frame::MDIMainLog>(hooks);
        window->show();
        window->activateWindow();
        if (staysOpen)
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        else
            ASSERT_TRUE(QTest::qWaitFor([this] { return !endCodes.empty(); }));
        list = child<QListWidget>("flConexao");
        nome = child<QLineEdit>("txtNome");
        senha = child<QLineEdit>("txtSenha");
        empresa = child<QComboBox>("cboEmpresa");
    }

    template <typename T>
    T* child(const char* name) {
        T* w = window->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Name, password and Enter in each; the companies are then in the list.
    void typeUserAndPassword(const QString& user, const QString& password) {
        retype(nome, user);
        enter(nome);
        retype(senha, password);
        enter(senha);
    }

    QTemporaryDir folder;
    std::unique_ptr<frame::MDIMainLog> window;
    QListWidget* list = nullptr;
    QLineEdit* nome = nullptr;
    QLineEdit* senha = nullptr;
    QComboBox* empresa = nullptr;
    int mainShown = 0;
    std::vector<int> endCodes;
};

TEST_F(LoginRoad, UserLogsInByHandAndComesBackAfterVolta) {
    writeFile("DEMO.INI", fresh->connectString());
    open();

    // The only file connects as soon as the list has the focus.
    EXPECT_EQ(textColour(child<QLabel>("lblConexao")), Red);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_TRUE(nome->isEnabled());
    EXPECT_TRUE(nome->hasFocus());
    ASSERT_TRUE(common::session().hasDatabase());
    EXPECT_EQ(common::ctx().configFileName, "DEMO.INI");
    EXPECT_NE(textColour(child<QLabel>("lblNome")), Red);

    typeUserAndPassword("ADMIN", "admin1");
    EXPECT_EQ(nome->text(), padTo("ADMIN", 15));
    // The box keeps what was typed; the checks read it padded and in capitals.
    EXPECT_EQ(senha->text(), "admin1");
    EXPECT_EQ(textColour(child<QLabel>("lblNome")), Red);
    EXPECT_EQ(textColour(child<QLabel>("lblSenha")), Red);
    ASSERT_EQ(empresa->count(), 1);
    EXPECT_EQ(empresa->currentText(), "01");
    EXPECT_TRUE(empresa->hasFocus());
    EXPECT_EQ(child<QLabel>("lblNomeEmpresa")->text(),
              QStringLiteral("Metalúrgica Exemplo Indústria e Comércio Ltda"));
    EXPECT_EQ(window->windowTitle(), frame::ProductTitle() + u' ' + frame::VersionText());
    EXPECT_EQ(common::ctx().callingModule, "ChamadaModulo");

    enter(empresa);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('|').toStdString();
    EXPECT_EQ(mainShown, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(textColour(child<QLabel>("lblEmpresa")), Red);
    EXPECT_EQ(common::ctx().userMatricula, padTo("ADMIN", 15));
    EXPECT_EQ(common::ctx().companyCode, "01");
    EXPECT_EQ(common::ctx().companyShortName, "METALEX");
    EXPECT_EQ(db().read(QStringLiteral("SELECT NUMERO FROM DOCNUMERO WHERE CODIGOEMP = '01'"))
                  .text(0, "NUMERO"),
              padTo(frame::VersionText(), 10));
    EXPECT_EQ(window->loginAttempts(), 0);

    frame::ShowLoginWindowAgain();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(nome->isEnabled());
    EXPECT_TRUE(endCodes.empty());
}

// Keeps the focus changes of a control from the window it belongs to.
class SwallowFocus : public QObject {
  public:
    explicit SwallowFocus(QWidget* control) : control_(control) {
        control_->installEventFilter(this);
    }
    ~SwallowFocus() override { control_->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
    }

  private:
    QWidget* control_;
};

// On a display without a window manager the login window shows inactive. The first
// click, on "Sair", activates it as it presses: the list takes the focus and starts
// to connect, and the release that quits arrives while it does.
TEST_F(LoginRoad, SairAsTheFirstClickOfAWindowNeverActiveEndsTheProgram) {
    writeFile("DEMO.INI", fresh->connectString());
    common::session().closeDatabase();
    common::session().ctx = common::UserContext{};
    frame::MDIMainLog::Hooks hooks;
    hooks.showMainWindow = [this] { ++mainShown; };
    hooks.endProgram = [this](int code) { endCodes.push_back(code); };
    hooks.folders = {folder.path()};
    // As the program shows it: it goes when it closes. Nothing activates it when it
    // shows: the test platform does, so the window is kept from seeing it.
    QPointer<frame::MDIMainLog> login = new frame::MDIMainLog(hooks);
    login->setAttribute(Qt::WA_DeleteOnClose);
    {
        SwallowFocus unseen(login->findChild<QListWidget*>(QStringLiteral("flConexao")));
        login->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(login));
        QApplication::setActiveWindow(nullptr);
    }
    ASSERT_FALSE(login->isActiveWindow());
    ASSERT_FALSE(common::session().hasDatabase());

    auto* bar = login->menuBar();
    auto* sair = login->findChild<QAction*>(QStringLiteral("mnuSai"));
    ASSERT_NE(sair, nullptr);
    const QPoint at = bar->actionGeometry(sair).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    QCoreApplication::postEvent(
        bar, new QMouseEvent(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton,
                             Qt::NoButton, Qt::NoModifier));
    QApplication::setActiveWindow(login);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(login.isNull());
    EXPECT_EQ(endCodes, std::vector<int>{0});
    EXPECT_FALSE(common::session().hasDatabase());
    EXPECT_EQ(mainShown, 0);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('|').toStdString();
}

// Alt pressed and released alone in the user's name leaves the keys with it: the
// letters of the menu bar ("&Configurar", "&Sair") typed next go into the name, and
// the program goes on.
TEST_F(LoginRoad, AltAloneLeavesTheTypingInTheField) {
    writeFile("DEMO.INI", fresh->connectString());
    open();
    ASSERT_TRUE(nome->hasFocus());
    QString letters;
    for (QAction* action : window->menuBar()->actions())
        letters += QKeySequence::mnemonic(action->text()).toString().remove("Alt+").toLower();
    ASSERT_EQ(letters, "cs");
    QTest::keyClicks(nome, QStringLiteral("jo"));
    QTest::keyPress(nome, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(nome, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(nome->hasFocus());
    EXPECT_EQ(window->menuBar()->activeAction(), nullptr);
    testsupport::typeKeys(QStringLiteral("sc"));
    EXPECT_EQ(nome->text().toLower(), "josc");
    EXPECT_TRUE(endCodes.empty());
    EXPECT_TRUE(window->isVisible());
    // Alt with a letter still runs the menu's item.
    QTest::keyClick(nome, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(endCodes, std::vector<int>{0});
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('|').toStdString();
}

TEST_F(LoginRoad, ThirdFailedValidationEndsTheProgram) {
    insert("PERMISSAOQV", {"CODIGOEMP", "MATRICULA"}, {"01", padTo("FANTASMA", 15)});
    insert("PERMISSAOQV", {"CODIGOEMP", "MATRICULA"}, {"02", padTo("JOAO", 15)});
    writeFile("DEMO.INI", fresh->connectString());
    open();

    // A name the suite does not know.
    typeUserAndPassword("FANTASMA", "ABC12345");
    dialogs->expectMessage(MsgAnswer::Ok, "Usuário não cadastrado");
    enter(empresa);
    EXPECT_EQ(window->loginAttempts(), 1);
    EXPECT_TRUE(nome->text().isEmpty());
    EXPECT_TRUE(senha->text().isEmpty());
    EXPECT_EQ(empresa->count(), 0);

    // A wrong password.
    typeUserAndPassword("JOAO", "ERRADA12");
    dialogs->expectMessage(MsgAnswer::Ok, "Senha inválida do usuário ");
    enter(empresa);
    EXPECT_EQ(window->loginAttempts(), 2);

    // A company without data; any key moves to the next company of the list.
    typeUserAndPassword("JOAO", "joao2024");
    ASSERT_EQ(empresa->count(), 2);
    QTest::keyClick(empresa, Qt::Key_X);
    EXPECT_EQ(empresa->currentText(), "02");
    // The third failure is told by one box for the one Enter: the one that ends the
    // program, not its own "Empresa não cadastrada" before it.
    const qsizetype before = dialogs->messages().size();
    dialogs->expectMessage(MsgAnswer::Ok, "Usuário não autorizado, número de tentativas excedido.");
    enter(empresa);

    ASSERT_EQ(dialogs->messages().size(), before + 1)
        << dialogs->messageTexts().join('\n').toStdString();
    const auto& last = dialogs->messages().back();
    EXPECT_EQ(last.icon, MsgIcon::Critical);
    EXPECT_EQ(last.title, "Sinto muito!!!");
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(endCodes, std::vector<int>{0});
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(common::session().hasDatabase());
    EXPECT_EQ(mainShown, 0);
}

// A password that must be changed (MARIA's renewal date is 00000000) lets nobody in:
// after the message the change opens by itself, with the password typed, and the login
// goes on with the new password. Being led to the change is no failed attempt.
TEST_F(LoginRoad, ExpiredPasswordIsChangedAndTheUserGetsIn) {
    writeFile("DEMO.INI", fresh->connectString());
    open();

    typeUserAndPassword("MARIA", "maria123");
    dialogs->expectMessage(MsgAnswer::Ok, "Senha expirou e deverá ser alterada ");
    enter(empresa);
    EXPECT_EQ(mainShown, 0);
    EXPECT_EQ(window->loginAttempts(), 0);
    frame::frmAltSen* change = openPasswordWindow();
    ASSERT_NE(change, nullptr);
    EXPECT_FALSE(window->isEnabled());
    ASSERT_TRUE(QTest::qWaitForWindowActive(change));
    auto* anterior = change->findChild<QLineEdit*>("txtSenhaAnterior");
    auto* atual = change->findChild<QLineEdit*>("txtSenhaAtual");
    auto* confirma = change->findChild<QPushButton*>("cmdConfirma");
    EXPECT_EQ(anterior->text(), "maria123");
    EXPECT_FALSE(atual->isEnabled());
    EXPECT_FALSE(confirma->isEnabled());

    enter(anterior);
    ASSERT_TRUE(atual->isEnabled());
    EXPECT_TRUE(atual->hasFocus());
    QTest::keyClicks(atual, "nova2024");
    enter(atual);
    ASSERT_TRUE(confirma->isEnabled());
    QTest::mouseClick(confirma, Qt::LeftButton);

    EXPECT_TRUE(dialogs->messages().size() == 1) << dialogs->messageTexts().join('|').toStdString();
    EXPECT_EQ(openPasswordWindow(), nullptr);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cmdAlterarSenha")->isEnabled());
    EXPECT_EQ(senha->text(), "NOVA2024");
    const auto row = db().read(
        QStringLiteral("SELECT AMATR_SENHA, AMATR_RENOVA FROM GRLAMATR WHERE AMATR_MATRICULA = ?"),
        {padTo("MARIA", 15)});
    EXPECT_EQ(row.text(0, "AMATR_SENHA"), common::CipherPassword("NOVA2024", "1"));
    EXPECT_EQ(row.text(0, "AMATR_RENOVA"), common::ServerNow().date().toString("yyyyMMdd"));

    // The keys in the password box, which holds the new password: one Enter there, one
    // in the company list.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), senha)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : std::string("nothing"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(mainShown, 1);
    EXPECT_EQ(common::ctx().userMatricula, padTo("MARIA", 15));
}

// An inactive user is refused with his right password, and told why; with a wrong one
// he learns nothing of it. The password change is not offered to him.
TEST_F(LoginRoad, AnInactiveUserIsRefusedWithHisPassword) {
    insert("GRLAMATR",
           {"AMATR_MATRICULA", "AMATR_NOME", "AMATR_SENHA", "AMATR_RENOVA", "AMATR_STS_ATIVA"},
           {padTo("INATIVO", 15), QStringLiteral("Fora"), common::CipherPassword("FORA2024", "1"),
            "00000000", "N"});
    insert("PERMISSAOQV", {"CODIGOEMP", "MATRICULA"}, {"01", padTo("INATIVO", 15)});
    writeFile("DEMO.INI", fresh->connectString());
    open();

    typeUserAndPassword("INATIVO", "outra123");
    ASSERT_EQ(empresa->count(), 1);
    dialogs->expectMessage(MsgAnswer::Ok, "Senha inválida do usuário ");
    enter(empresa);
    EXPECT_EQ(window->loginAttempts(), 1);

    typeUserAndPassword("INATIVO", "fora2024");
    ASSERT_EQ(empresa->count(), 1);
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("Usuário inativo"));
    enter(empresa);
    EXPECT_EQ(dialogs->messages().back().text,
              frame::RefusalMessage(frame::LoginRefusal::UserInactive));
    EXPECT_EQ(dialogs->messages().back().icon, MsgIcon::Warning);
    EXPECT_EQ(mainShown, 0);
    EXPECT_EQ(openPasswordWindow(), nullptr);
    EXPECT_EQ(window->loginAttempts(), 2);
    EXPECT_TRUE(senha->text().isEmpty());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(LoginRoad, WrongCurrentPasswordCountsAsAFailedLogin) {
    writeFile("DEMO.INI", fresh->connectString());
    open();
    typeUserAndPassword("JOAO", "ERRADA12");
    dialogs->expectMessage(MsgAnswer::Ok, "Senha inválida do usuário ");
    enter(empresa);
    ASSERT_EQ(window->loginAttempts(), 1);

    retype(nome, "JOAO");
    enter(nome);
    retype(senha, "ERRADA12");
    QTest::mouseClick(child<QPushButton>("cmdAlterarSenha"), Qt::LeftButton);
    frame::frmAltSen* change = openPasswordWindow();
    ASSERT_NE(change, nullptr);
    QSignalSpy finished(change, &frame::frmAltSen::finished);
    auto* anterior = change->findChild<QLineEdit*>("txtSenhaAnterior");

    dialogs->expectMessage(MsgAnswer::Ok, "Senha atual não confere");
    enter(anterior);
    EXPECT_EQ(window->loginAttempts(), 2);
    EXPECT_TRUE(change->isVisible());

    // The third failure: one box, the one that ends the program.
    retype(anterior, "OUTRA123");
    const qsizetype before = dialogs->messages().size();
    dialogs->expectMessage(MsgAnswer::Ok, "Usuário não autorizado, número de tentativas excedido.");
    enter(anterior);
    EXPECT_EQ(dialogs->messages().size(), before + 1)
        << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(endCodes, std::vector<int>{0});
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(openPasswordWindow(), nullptr);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(1).toBool());  // nothing handed back
    EXPECT_EQ(storedPassword(*fresh->connect(), "JOAO"), common::CipherPassword("JOAO2024", "1"));
}

// The workstation's settings file of a test, in the login folder, and the user's
// configuration folder beside it.
class CipherKeyRoad : public LoginRoad {
  protected:
    void SetUp() override {
        LoginRoad::SetUp();
        platform::testHooks::setSystemSettingsFile(workstationFile());
        writeFile("DEMO.INI", fresh->connectString());
    }
    void TearDown() override {
        platform::testHooks::setSystemSettingsFile(QString());
        LoginRoad::TearDown();
    }
    QString workstationFile() const { return folder.filePath(QStringLiteral("estacao.conf")); }
    QString userFile() const { return QDir(home.path()).filePath("custo-orcado.conf"); }
    static void writeText(const QString& path, const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // "Alterar Senha" with the password box as it is; the current password's Enter
    // expects `refusal`, then the new password typed and confirmed as far as the
    // window lets it, and the window closed by "&Fim" if it is still open.
    void tryToChangeThePassword(const QString& current, const QString& refusal) {
        retype(senha, current);
        QTest::mouseClick(child<QPushButton>("cmdAlterarSenha"), Qt::LeftButton);
        frame::frmAltSen* change = openPasswordWindow();
        ASSERT_NE(change, nullptr);
        auto* anterior = change->findChild<QLineEdit*>("txtSenhaAnterior");
        auto* atual = change->findChild<QLineEdit*>("txtSenhaAtual");
        auto* confirma = change->findChild<QPushButton*>("cmdConfirma");
        auto* fim = change->findChild<QPushButton*>("cmdFim");
        dialogs->expectMessage(MsgAnswer::Ok, refusal);
        enter(anterior);
        if (openPasswordWindow() != change) return;
        // As far as the window lets him: a refused current password keeps the new one
        // and "&Confirma" disabled.
        if (atual->isEnabled()) {
            QTest::keyClicks(atual, "NOVA2024");
            enter(atual);
        }
        if (confirma->isEnabled()) QTest::mouseClick(confirma, Qt::LeftButton);
        if (openPasswordWindow() == change) QTest::mouseClick(fim, Qt::LeftButton);
        EXPECT_EQ(openPasswordWindow(), nullptr);
    }

    QTemporaryDir home;
    testsupport::ScopedEnv homeVar{"CUSTO_ORCADO_HOME", home.path()};
    testsupport::ScopedEnv keyVar{"CUSTO_ORCADO_PASSWORD_CIPHER_KEY", QString()};
};

// A user who sets the password cipher key himself (in his environment or his own
// file) to characters the cipher passes over would read every stored password as
// blanks, pass an empty current password and store blanks for any new one. The key is
// the installation's: the empty current password is refused, the row is unchanged,
// and the owner still enters with his password.
TEST_F(CipherKeyRoad, NoUserTakesOverAnAccountThroughTheCipherKey) {
    const struct {
        const char* user;
        const char* password;
        const char* key;
        bool inEnvironment;
    } cases[] = {
        {"ADMIN", "ADMIN1", "!!!!!!!!", true},
        {"ADMIN", "ADMIN1", "!!!!!!!!", false},
        {"JOAO", "JOAO2024", "########", true},
        {"JOAO", "JOAO2024", "########", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + (c.inEnvironment ? " environment" : " user's file"));
        const QString before = storedPassword(db(), c.user);
        writeText(userFile(), c.inEnvironment ? QByteArray()
                                              : QByteArray("[settings]\npassword_cipher_key = ") +
                                                    c.key + "\n");
        testsupport::ScopedEnv env("CUSTO_ORCADO_PASSWORD_CIPHER_KEY",
                                   c.inEnvironment ? QString::fromLatin1(c.key) : QString());
        open();
        retype(nome, c.user);
        enter(nome);
        tryToChangeThePassword(QString(), QStringLiteral("Senha atual não confere"));
        EXPECT_EQ(storedPassword(db(), c.user), before);

        // Nor does a typed password that the cipher would read as blanks pass.
        dialogs->expectMessage(MsgAnswer::Ok, "Senha inválida do usuário ");
        typeUserAndPassword(c.user, "NOVA2024");
        enter(empresa);
        EXPECT_EQ(mainShown, 0);

        typeUserAndPassword(c.user, c.password);
        enter(empresa);
        EXPECT_EQ(mainShown, 1);
        EXPECT_EQ(common::ctx().userMatricula, padTo(c.user, 15));
        EXPECT_EQ(storedPassword(db(), c.user), before);
        window.reset();
        mainShown = 0;
    }
}

// A workstation whose cipher key cannot be trusted (a character the cipher passes
// over, not 8 characters) or whose settings file cannot be read or is not understood
// (another group, a misspelt key, a NUL in a key, a link to a file that is not there, a
// key given twice or with no value, a comment after the group line)
// lets nobody in nor change a password, and says why, naming the file and sending the
// user to the administrator; the rows stay as they were and nothing counts against
// the user.
TEST_F(CipherKeyRoad, AWorkstationKeyThatCannotBeTrustedRefusesEveryLogin) {
    const QString throughFile = workstationFile() + QStringLiteral("/custo-orcado.conf");
    const QString link = folder.filePath(QStringLiteral("ligacao.conf"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("nao-montado/estacao.conf")), link));
    const struct {
        const char* label;
        QByteArray content;  // of the workstation's file
        bool throughAFile;   // its path goes through a regular file
        QString reason;
        bool viaLink = false;  // its path is a link to a file that is not there
    } cases[] = {
        {"!!!!!!!!", "[settings]\npassword_cipher_key = !!!!!!!!\n", false,
         QStringLiteral("password_cipher_key")},
        {"7 letters", "[settings]\npassword_cipher_key = VERIVUZ\n", false,
         QStringLiteral("password_cipher_key")},
        {"no group", "password_cipher_key = VERIVU#A\n", false,
         QStringLiteral("password_cipher_key")},
        {"a stray line", "[settings]\npassword_cipher_key VERIVUZA\n", false,
         QStringLiteral("linha 2")},
        {"through a file", "[settings]\n", true, QStringLiteral("não é uma pasta")},
        {"a misspelt group", "[setting]\npassword_cipher_key = VERIVUZA\n", false,
         QStringLiteral("linha 1: o grupo [setting]")},
        {"a misspelt key", "[settings]\npassword-cipher-key = VERIVUZA\n", false,
         QStringLiteral("linha 2: a chave \"password-cipher-key\"")},
        {"a NUL in the key",
         QByteArray("[settings]\npassword_cipher") + QByteArray(1, '\0') + "_key = VERIVUZA\n",
         false, QStringLiteral("U+0000")},
        {"a link to nothing", "[settings]\n", false, QStringLiteral("ligação simbólica"), true},
        // Nor a setting given twice, or with no value (a blank key would fall back to
        // the built-in one), nor a comment after the group line.
        {"a key given twice",
         "[settings]\npassword_cipher_key = VERIVUZA\npassword_cipher_key = VERIVUZA\n", false,
         QStringLiteral("linhas 2 e 3: a chave \"password_cipher_key\" é dada duas vezes")},
        {"a key with no value", "[settings]\npassword_cipher_key =\n", false,
         QStringLiteral("linha 2: a chave \"password_cipher_key\" não tem valor")},
        {"the start given twice", "[settings]\ndirect_start = 0\ndirect_start = 1\n", false,
         QStringLiteral("linhas 2 e 3: a chave \"direct_start\" é dada duas vezes")},
        {"the start with no value", "[settings]\ndirect_start =\n", false,
         QStringLiteral("linha 2: a chave \"direct_start\" não tem valor")},
        {"a comment after the group", "[settings] # chave da estação\n", false,
         QStringLiteral("linha 1: o comentário \"# chave da estação\" depois do grupo")},
    };
    const QString before = storedPassword(db(), "ADMIN");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeText(workstationFile(), c.content);
        const QString file = c.viaLink ? link : c.throughAFile ? throughFile : workstationFile();
        platform::testHooks::setSystemSettingsFile(file);
        open();
        typeUserAndPassword("ADMIN", "ADMIN1");
        dialogs->expectMessage(MsgAnswer::Ok, file);
        enter(empresa);
        ASSERT_FALSE(dialogs->messages().empty());
        EXPECT_TRUE(dialogs->messages().back().text.contains(c.reason))
            << dialogs->messages().back().text.toStdString();
        EXPECT_TRUE(dialogs->messages().back().text.contains(QStringLiteral("administrador")))
            << dialogs->messages().back().text.toStdString();
        EXPECT_EQ(mainShown, 0);
        EXPECT_EQ(window->loginAttempts(), 0);
        EXPECT_TRUE(window->isVisible());

        tryToChangeThePassword(QStringLiteral("ADMIN1"), file);
        EXPECT_EQ(storedPassword(db(), "ADMIN"), before);
        EXPECT_EQ(mainShown, 0);
        window.reset();
        dialogs->clear();
    }
    // Put right, the same workstation lets the administrator in.
    writeText(workstationFile(), "[settings]\npassword_cipher_key = VERIVUZA\n");
    platform::testHooks::setSystemSettingsFile(workstationFile());
    open();
    typeUserAndPassword("ADMIN", "ADMIN1");
    enter(empresa);
    EXPECT_EQ(mainShown, 1);
}

TEST_F(LoginRoad, ConnectionListFindsFilesByTheirFirstLetter) {
    for (const char* name : {"ALFA.INI", "BETA.INI", "GAMA.INI"})
        QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
    QFile(folder.filePath("LEIAME.TXT")).open(QIODevice::WriteOnly);
    open();
    ASSERT_EQ(list->count(), 3);
    EXPECT_TRUE(list->isEnabled());

    const struct {
        char key;
        const char* selected;
    } cases[] = {{'b', "BETA.INI"},
                 {'C', "GAMA.INI"},
                 {'X', "GAMA.INI"},
                 {'z', "GAMA.INI"},
                 {'a', "ALFA.INI"}};
    for (const auto& c : cases) {
        QTest::keyClicks(list, QString(QChar(c.key)));
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_EQ(list->currentItem()->text(), c.selected) << c.key;
    }

    // An empty file says so once.
    dialogs->expectMessage(MsgAnswer::Ok, "Arquivo inválido");
    enter(list);
    EXPECT_EQ(dialogs->messages().size(), 1u);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(nome->isEnabled());
    EXPECT_FALSE(common::session().hasDatabase());
    EXPECT_TRUE(endCodes.empty());
}

// The list has the focus when its message box closes; the connection step is not
// run again by the focus coming back.
TEST_F(LoginRoad, OnlyEmptyFileSaysSoOnceAndWaits) {
    QFile(folder.filePath("VAZIO.INI")).open(QIODevice::WriteOnly);
    dialogs->expectMessage(MsgAnswer::Ok, "Arquivo inválido");
    open();
    ASSERT_TRUE(list->hasFocus());
    activationGoesAndComesBack(window.get());
    activationGoesAndComesBack(window.get());
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Arquivo inválido"});
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(endCodes.empty());
}

TEST_F(LoginRoad, ConnectionFilesAreListedBeforeTheListTakesTheFocus) {
    for (const char* name : {"ALFA.INI", "BETA.INI"})
        QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
    frame::MDIMainLog::Hooks hooks;
    hooks.folders = {folder.path()};
    frame::MDIMainLog login(hooks);
    auto* files = login.findChild<QListWidget*>(QStringLiteral("flConexao"));
    ASSERT_NE(files, nullptr);
    EXPECT_FALSE(files->hasFocus());
    ASSERT_EQ(files->count(), 2);
    EXPECT_EQ(files->item(0)->text(), "ALFA.INI");
}

TEST_F(LoginRoad, NoConnectionFileEndsTheProgram) {
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Não existem opções de Conexão. Contacte o Suporte do Aplicativo");
    open(false);
    EXPECT_EQ(dialogs->messages().at(0).icon, MsgIcon::Critical);
    EXPECT_EQ(endCodes, std::vector<int>{0});
}

TEST_F(LoginRoad, ADecimalSeparatorTheDatabaseDoesNotReadEndsTheProgramNamingFileAndKey) {
    common::WriteConnectionFile(folder.filePath("VIRGULA.INI"),
                                {fresh->kind(), fresh->connectString(), ",", QString()});
    dialogs->expectMessage(
        MsgAnswer::Ok,
        QStringLiteral("O arquivo de conexão VIRGULA.INI informa \",\" como \"Separador "
                       "Decimal\", mas este banco de dados só lê números com \".\". Corrija o "
                       "\"Separador Decimal\" desse arquivo para \".\" e entre de novo."));
    open(false);
    EXPECT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(endCodes, std::vector<int>{0});
    EXPECT_FALSE(common::session().hasDatabase());
    EXPECT_EQ(mainShown, 0);
}

// The database's own connection file written by hand in plain text, as the README's
// example stands before the editor scrambles it: the login says, in Portuguese, that the
// file is no file of the program's editor and names it, instead of handing the driver a
// scrambled name it answers in English; the program then ends with 0.
TEST_F(LoginRoad, AConnectionFileWrittenByHandIsNamedAsNoFileOfTheEditor) {
    const QString path = folder.filePath(QStringLiteral("MAO.INI"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(platform::toCp1252(QStringLiteral("Servidor de Dados SQL=%1\r\nString de "
                                                     "Conexão=%2\r\nSeparador Decimal=.\r\n")
                                          .arg(fresh->kind(), fresh->connectString())));
    }
    dialogs->expectMessage(MsgAnswer::Ok, common::PlainConnectionFileMessage(path));
    open(false);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages().front().text, common::PlainConnectionFileMessage(path));
    EXPECT_EQ(endCodes, std::vector<int>{0});
    EXPECT_FALSE(common::session().hasDatabase());
    EXPECT_EQ(mainShown, 0);
}

// A server that cannot be reached, a user or password it refuses and a database it
// does not have are each told in the user's words, with the driver's own text below
// them; the program then ends with 0.
TEST_F(LoginRoad, AServerThatRefusesTheConnectionIsToldWhyInPortuguese) {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "a database server";
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    auto variant = [this](const char* key, const QString& value) {
        QString connect = fresh->connectString();
        const QRegularExpression re(QStringLiteral("(^|;)%1=[^;]*").arg(QLatin1String(key)),
                                    QRegularExpression::CaseInsensitiveOption);
        EXPECT_TRUE(re.match(connect).hasMatch()) << key;
        connect.replace(re, QStringLiteral("\\1%1=%2").arg(QLatin1String(key), value));
        return connect;
    };
    const struct {
        const char* what;
        QString connect;
        QString message;
        const char* driverSays;
    } cases[] = {
        {"closed port", variant("Port", QString::number(closedPort)),
         QStringLiteral("Não foi possível conectar ao servidor de banco de dados: ele não está "
                        "acessível (desligado, ou o endereço ou a porta do arquivo de conexão "
                        "estão errados). Verifique o servidor e o arquivo de conexão e entre de "
                        "novo."),
         "Connection refused"},
        {"wrong password", variant("Pwd", QStringLiteral("senha-errada")),
         QStringLiteral("O servidor de banco de dados recusou o usuário ou a senha do arquivo de "
                        "conexão. Verifique-os e entre de novo."),
         "password authentication failed"},
        {"missing database", variant("Database", QStringLiteral("custo_nao_existe")),
         QStringLiteral("O banco de dados informado no arquivo de conexão não existe no "
                        "servidor. Verifique o nome do banco de dados e entre de novo."),
         "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        writeFile(QStringLiteral("SERVIDOR.INI"), c.connect);
        dialogs->clear();
        endCodes.clear();
        dialogs->expectMessage(MsgAnswer::Ok, c.message + QStringLiteral("\nMensagem do driver: "));
        open(false);
        ASSERT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join('|').toStdString();
        const QString shown = dialogs->messages().at(0).text;
        EXPECT_TRUE(shown.startsWith(c.message)) << shown.toStdString();
        EXPECT_TRUE(shown.section(u'\n', 1).contains(QLatin1String(c.driverSays)))
            << shown.toStdString();
        EXPECT_EQ(endCodes, std::vector<int>{0});
        EXPECT_FALSE(common::session().hasDatabase());
        EXPECT_EQ(mainShown, 0);
        window.reset();
    }
}

// A database in a folder that cannot be written: the login reads it, and the first
// write of the login (the user's old locks) fails. The user is told once and the
// program ends there, without a main window that would fail for it again.
TEST_F(LoginRoad, ADatabaseThatTakesNoWritesIsToldOnceAndTheLoginEnds) {
    if (testsupport::onPostgres()) GTEST_SKIP() << "a database file";
    QTemporaryDir place;
    const auto reachable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const QString readOnly = place.filePath(QStringLiteral("somente-leitura"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    db().read(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString copy = QDir(readOnly).filePath(QStringLiteral("custo.db"));
    ASSERT_TRUE(QFile::copy(fresh->connectString(), copy));
    QFile::setPermissions(
        copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    QFile::setPermissions(place.path(), reachable);
    QFile::setPermissions(readOnly, reachable & ~QFileDevice::WriteOwner);
    QFile::setPermissions(folder.path(), reachable);
    writeFile(QStringLiteral("DEMO.INI"), copy);
    QFile::setPermissions(folder.filePath(QStringLiteral("DEMO.INI")), QFileDevice::ReadOwner |
                                                                           QFileDevice::WriteOwner |
                                                                           QFileDevice::ReadOther);
    dialogs->acceptAllMessages();
    {
        testsupport::AsOrdinaryUser ordinary;
        open();
        typeUserAndPassword("ADMIN", "ADMIN1");
        enter(empresa);
        QCoreApplication::processEvents();
        common::session().closeDatabase();
    }
    const QStringList shown = dialogs->messageTexts();
    EXPECT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
    EXPECT_EQ(shown.filter(QStringLiteral("somente para leitura")).size(), 1)
        << shown.join(u'|').toStdString();
    EXPECT_EQ(mainShown, 0);
    EXPECT_EQ(endCodes, std::vector<int>{0});
    QFile::setPermissions(readOnly, reachable);
    common::session().setDatabase(fresh->connect());
}

// Enter in "Senha" lists the companies and shows the first one's name: a name longer than
// its box widens the window, and the fields keep their width and place, short or long.
TEST_F(LoginRoad, TheFieldsKeepTheirPlaceWhenTheCompanysNameShows) {
    db().execute(QStringLiteral("UPDATE VIEWEMPUNIDS SET NOME = ? WHERE EMPRESA = '01'"),
                 {QStringLiteral("Metalúrgica Exemplo Indústria e Comércio de Ventiladores e "
                                 "Motores Ltda")});
    writeFile("DEMO.INI", fresh->connectString());
    open();
    const std::vector<QWidget*> fields = {list, nome, senha, empresa};
    const auto places = [&] {
        QStringList out;
        for (QWidget* w : fields)
            out << QStringLiteral("%1 %2,%3 %4")
                       .arg(w->objectName())
                       .arg(w->x())
                       .arg(w->y())
                       .arg(w->width());
        return out;
    };
    const QStringList before = places();
    typeUserAndPassword("ADMIN", "ADMIN1");
    QCoreApplication::processEvents();
    auto* name = child<QLabel>("lblNomeEmpresa");
    ASSERT_TRUE(name->text().endsWith(QStringLiteral("Motores Ltda")));
    EXPECT_EQ(places(), before);
    // The whole name shows, inside the label's border and the window.
    EXPECT_GE(name->contentsRect().width(), name->fontMetrics().horizontalAdvance(name->text()));
    EXPECT_LE(name->mapTo(window.get(), QPoint(name->width(), 0)).x(), window->width());
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(LoginRoad, ConfigurationModeOpensNoDatabase) {
    const struct {
        const char* setting;  // nullptr: the built-in value
        const char* connect;
        bool configMode;
    } cases[] = {
        {nullptr, "  TULMA ", true},
        {nullptr, "TULMA", true},
        {"MODOCFG", " MODOCFG", true},
        {"MODOCFG", "TULMA", false},  // now an ordinary connect string, which fails
    };
    for (const auto& c : cases) {
        if (c.setting)
            qputenv("CUSTO_ORCADO_CONFIG_MODE_CONNECT_STRING", c.setting);
        else
            qunsetenv("CUSTO_ORCADO_CONFIG_MODE_CONNECT_STRING");
        endCodes.clear();
        writeFile("CFG.INI", QString::fromLatin1(c.connect));
        if (!c.configMode) dialogs->expectMessage(MsgAnswer::Ok);
        open(c.configMode);

        auto* configurar = window->findChild<QAction*>("mnuConfig");
        ASSERT_NE(configurar, nullptr);
        EXPECT_EQ(configurar->isEnabled(), c.configMode) << c.connect;
        EXPECT_NE(nome->isEnabled(), c.configMode);
        EXPECT_FALSE(list->isEnabled());
        EXPECT_FALSE(common::session().hasDatabase());
        EXPECT_EQ(endCodes.empty(), c.configMode) << c.connect;
        if (c.configMode) {
            // The line at the foot says what the window does now, not that it connects.
            EXPECT_EQ(child<QLabel>("lblComentário")->text(),
                      QStringLiteral("Modo de configuração: nenhum banco de dados é conectado. "
                                     "\"Configurar\" altera os arquivos de conexão; \"Sair\" "
                                     "encerra o programa."));
            configurar->trigger();
            auto* editor = window->findChild<frame::frmConfiguracao*>();
            ASSERT_NE(editor, nullptr);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->folder(), QDir(folder.path()).absolutePath());
            editor->close();
        }
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    qunsetenv("CUSTO_ORCADO_CONFIG_MODE_CONNECT_STRING");
}

namespace {

using frametest::Way;

// X without a window manager hands the activation of a window that closes to no window
// (the test platform would give it to the window it stands over): as `window` is hidden,
// a bare window of its own takes the activation and goes, leaving none active.
class ActivationToNoWindow : public QObject {
  public:
    explicit ActivationToNoWindow(QWidget* window) : QObject(window) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched == parent() && !event->spontaneous())
            testsupport::standInForADialog();
        return false;
    }
};

// The next message box, once in front, answered with Enter.
void enterOnTheNextBox(int turns = 400) {
    QTimer::singleShot(0, qApp, [turns] {
        QWidget* box = QApplication::activeModalWidget();
        if (!qobject_cast<QMessageBox*>(box)) {
            if (turns > 0) enterOnTheNextBox(turns - 1);
            return;
        }
        const QPointer<QWidget> shown(box);
        if (QTest::qWaitFor([&] { return !shown || QApplication::activeWindow() == shown; }) &&
            shown)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box,
                            Qt::Key_Return);
        else if (shown)
            shown->close();
    });
}

}  // namespace

// The windows the login window opens, the connection editor ("Configurar", a file
// changed with "Altera" and its message answered, or nothing done) and the password
// change, closed every way each has: the login window is the active one again, as X
// without a window manager leaves it (the test platform, which hands a closing window's
// activation to no window), and the keys are where the user left them.
TEST_F(LoginRoad, TheWindowsItOpensGiveTheKeysBackHoweverTheyClose) {
    platform::QtDialogs realBoxes;
    for (const Way way : {Way::End, Way::EndLetter, Way::Escape, Way::Cross}) {
        for (const bool changed : {false, true}) {
            SCOPED_TRACE(std::string("the editor, ") + (changed ? "a file changed, " : "") +
                         frametest::nameOf(way));
            writeFile("CFG.INI", QStringLiteral("TULMA"));
            open();
            QWidget* keys = QApplication::focusWidget();
            window->findChild<QAction*>("mnuConfig")->trigger();
            auto* editor = window->findChild<frame::frmConfiguracao*>();
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
            // Laid out again for the screen as it is first activated, which hands the test
            // platform's activation to the login window: the user clicks it again.
            QCoreApplication::processEvents();
            if (QApplication::activeWindow() != editor) {
                editor->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
            }
            const QPointer<QWidget> shown(editor);
            new ActivationToNoWindow(editor);
            if (changed) {
                auto* files = editor->findChild<QListWidget*>("FileLocal");
                const auto items = files->findItems(QStringLiteral("CFG.INI"), Qt::MatchExactly);
                ASSERT_EQ(items.size(), 1);
                const QRect r = files->visualItemRect(items.first());
                QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, r.center());
                QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, r.center());
                platform::setDialogSeam(&realBoxes);
                enterOnTheNextBox();
                QTest::mouseClick(editor->findChild<QPushButton*>("cmdAltera"), Qt::LeftButton);
                platform::setDialogSeam(dialogs.get());
                ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
            }
            ASSERT_TRUE(frametest::leave(editor, way));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, 1000));
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }, 1000))
                << "the active window is "
                << (QApplication::activeWindow()
                        ? QApplication::activeWindow()->objectName().toStdString()
                        : "none");
            EXPECT_EQ(QApplication::focusWidget(), keys);
            window.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Confirmed, the new password is handed back, and the login goes on from "Senha",
    // which holds it, down.
    {
        SCOPED_TRACE("the password change, confirmed");
        QFile::remove(folder.filePath(QStringLiteral("CFG.INI")));
        writeFile("DEMO.INI", fresh->connectString());
        open();
        retype(nome, "JOAO");
        enter(nome);
        retype(senha, "joao2024");
        QTest::mouseClick(child<QPushButton>("cmdAlterarSenha"), Qt::LeftButton);
        frame::frmAltSen* change = openPasswordWindow();
        ASSERT_NE(change, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(change));
        new ActivationToNoWindow(change);
        enter(change->findChild<QLineEdit*>("txtSenhaAnterior"));
        auto* atual = change->findChild<QLineEdit*>("txtSenhaAtual");
        QTest::keyClicks(atual, "nova2024");
        enter(atual);
        QTest::mouseClick(change->findChild<QPushButton*>("cmdConfirma"), Qt::LeftButton);
        EXPECT_EQ(openPasswordWindow(), nullptr);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }, 1000));
        EXPECT_EQ(QApplication::focusWidget(), senha);
        EXPECT_EQ(senha->text(), "NOVA2024");
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (const Way way : {Way::End, Way::EndLetter, Way::Escape, Way::Cross}) {
        SCOPED_TRACE(std::string("the password change, ") + frametest::nameOf(way));
        QFile::remove(folder.filePath(QStringLiteral("CFG.INI")));
        writeFile("DEMO.INI", fresh->connectString());
        open();
        retype(nome, "JOAO");
        enter(nome);
        retype(senha, "joao2024");
        auto* button = child<QPushButton>("cmdAlterarSenha");
        QTest::mouseClick(button, Qt::LeftButton);
        frame::frmAltSen* change = openPasswordWindow();
        ASSERT_NE(change, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(change));
        const QPointer<QWidget> shown(change);
        new ActivationToNoWindow(change);
        // A window of its own, no dialog: no Esc.
        if (!frametest::leave(change, way)) {
            window.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            continue;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, 1000));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }, 1000));
        EXPECT_EQ(QApplication::focusWidget(), button)
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : "nothing");
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LoginRoad, DoubleClickOnAnEmptyCompanyListCountsAsAFailure) {
    writeFile("DEMO.INI", fresh->connectString());
    open();
    dialogs->expectMessage(MsgAnswer::Ok, "Nome não pode estar em branco");
    QTest::mouseDClick(empresa, Qt::LeftButton);
    retype(nome, "ADMIN");
    dialogs->expectMessage(MsgAnswer::Ok, "Código da empresa inválido, deve ser > 0 e < 100");
    QTest::mouseDClick(empresa, Qt::LeftButton);
    EXPECT_EQ(window->loginAttempts(), 2);
    EXPECT_TRUE(nome->text().isEmpty());
    EXPECT_EQ(mainShown, 0);
}

// After a message the password box holds what the user typed, not the text padded
// to its length, so typing goes on where it stopped.
TEST_F(LoginRoad, PasswordBoxKeepsTheTypingAfterAMessage) {
    writeFile("DEMO.INI", fresh->connectString());
    open();
    retype(nome, "ADMIN");
    enter(nome);
    QTest::keyClicks(senha, "adm-");
    dialogs->expectMessage(MsgAnswer::Ok, "Verifique a senha digitada.");
    enter(senha);
    EXPECT_EQ(senha->text(), "adm-");
    ASSERT_TRUE(senha->hasFocus());
    // The message box hands the focus back to the box, which is not marked again: its
    // text stays unselected, with the cursor where the typing stopped.
    activationGoesAndComesBack(window.get());
    ASSERT_TRUE(senha->hasFocus());
    EXPECT_FALSE(senha->hasSelectedText());
    QTest::keyClick(senha, Qt::Key_Backspace);
    QTest::keyClicks(senha, "in1");
    EXPECT_EQ(senha->text(), "admin1");
    enter(senha);
    ASSERT_EQ(empresa->count(), 1);
    enter(empresa);
    EXPECT_EQ(mainShown, 1);
    EXPECT_EQ(dialogs->messages().size(), 1u);
}

// "Fim" after a new password was typed but never confirmed: the login window's box
// keeps the password the user had typed there, which still logs in.
TEST_F(LoginRoad, FimOfThePasswordChangeHandsNothingBack) {
    writeFile("DEMO.INI", fresh->connectString());
    open();
    retype(nome, "JOAO");
    enter(nome);
    retype(senha, "joao2024");
    QTest::mouseClick(child<QPushButton>("cmdAlterarSenha"), Qt::LeftButton);
    frame::frmAltSen* change = openPasswordWindow();
    ASSERT_NE(change, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(change));
    // It opens centred over the login window.
    EXPECT_LE(
        (change->frameGeometry().center() - window->frameGeometry().center()).manhattanLength(), 2);
    auto* anterior = change->findChild<QLineEdit*>("txtSenhaAnterior");
    auto* atual = change->findChild<QLineEdit*>("txtSenhaAtual");
    enter(anterior);
    ASSERT_TRUE(atual->isEnabled());
    QTest::keyClicks(atual, "nova2024");
    enter(atual);
    ASSERT_TRUE(change->findChild<QPushButton*>("cmdConfirma")->isEnabled());
    // The new password typed and not stored: the user agrees to lose it.
    dialogs->expectMessage(platform::MsgAnswer::Yes, QStringLiteral("Alterar Senha"));
    QTest::mouseClick(change->findChild<QPushButton*>("cmdFim"), Qt::LeftButton);
    EXPECT_TRUE(dialogs->allAnswered());
    ASSERT_EQ(dialogs->messages().size(), 1u);
    dialogs->clear();

    EXPECT_EQ(openPasswordWindow(), nullptr);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(senha->text(), "joao2024");
    EXPECT_EQ(storedPassword(db(), "JOAO"), common::CipherPassword("JOAO2024", "1"));
    senha->setFocus();
    enter(senha);
    ASSERT_EQ(empresa->count(), 1);
    enter(empresa);
    EXPECT_EQ(mainShown, 1);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('|').toStdString();
}

TEST_F(LoginRoad, EnterOnAlterarSenhaOpensThePasswordChange) {
    writeFile("DEMO.INI", fresh->connectString());
    open();
    retype(nome, "JOAO");
    enter(nome);
    retype(senha, "joao2024");
    // Tab from the password box goes to the button, whose Enter presses it.
    QTest::keyClick(senha, Qt::Key_Tab);
    auto* alterar = child<QPushButton>("cmdAlterarSenha");
    ASSERT_TRUE(alterar->hasFocus());
    EXPECT_EQ(child<QLabel>("lblComentário")->text(), QStringLiteral("Alterar Senha do usuário"));
    EXPECT_FALSE(alterar->isDefault());

    enter(alterar);
    frame::frmAltSen* change = openPasswordWindow();
    ASSERT_NE(change, nullptr);
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(change->findChild<QLineEdit*>("txtSenhaAnterior")->text(), "joao2024");
    QTest::mouseClick(change->findChild<QPushButton*>("cmdFim"), Qt::LeftButton);
    EXPECT_EQ(openPasswordWindow(), nullptr);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('|').toStdString();
}

TEST_F(LoginRoad, CompanyNameFollowsTheListMovedByAKey) {
    insert("VIEWEMPUNIDS", {"EMPRESA", "UNIDADE", "NOME", "NOMEABREV", "MOEDA"},
           {"02", padTo("01", 8), QStringLiteral("Fundição Segunda Unidade S.A."), "FUNDSEG",
            padTo("R$", 5)});
    insert("PERMISSAOQV", {"CODIGOEMP", "MATRICULA"}, {"02", padTo("ADMIN", 15)});
    writeFile("DEMO.INI", fresh->connectString());
    open();
    typeUserAndPassword("ADMIN", "admin1");
    ASSERT_EQ(empresa->count(), 2);
    auto* nomeEmpresa = child<QLabel>("lblNomeEmpresa");
    // The whole name, "Ltda" too, inside the label's border and the window.
    const auto readsWhole = [this, nomeEmpresa] {
        QCoreApplication::processEvents();
        const int need = nomeEmpresa->fontMetrics().horizontalAdvance(nomeEmpresa->text());
        return nomeEmpresa->contentsRect().width() >= need &&
               nomeEmpresa->mapTo(window.get(), QPoint(nomeEmpresa->width(), 0)).x() <=
                   window->width();
    };
    EXPECT_EQ(nomeEmpresa->text(), QStringLiteral("Metalúrgica Exemplo Indústria e Comércio Ltda"));
    EXPECT_TRUE(readsWhole()) << nomeEmpresa->width();

    QTest::keyClick(empresa, Qt::Key_X);
    EXPECT_EQ(empresa->currentText(), "02");
    EXPECT_EQ(nomeEmpresa->text(), QStringLiteral("Fundição Segunda Unidade S.A."));
    EXPECT_TRUE(readsWhole()) << nomeEmpresa->width();
    // Past the last entry nothing moves.
    QTest::keyClick(empresa, Qt::Key_1);
    EXPECT_EQ(empresa->currentText(), "02");
    EXPECT_EQ(nomeEmpresa->text(), QStringLiteral("Fundição Segunda Unidade S.A."));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('|').toStdString();

    enter(empresa);
    EXPECT_EQ(mainShown, 1);
    EXPECT_EQ(common::ctx().companyShortName, "FUNDSEG");
}

TEST_F(LoginRoad, MessageBoxClosingKeepsTheCaptionAndThePlace) {
    writeFile("DEMO.INI", fresh->connectString());
    open();
    const QString opening =
        frame::ProductTitle() + QStringLiteral(" - Versão ") + frame::VersionText();
    EXPECT_EQ(window->windowTitle(), opening);
    EXPECT_EQ(window->pos(), centredOnScreen(window.get()));

    // The user drags the window aside, then a login is refused.
    const QPoint aside = window->pos() + QPoint(37, 23);
    window->move(aside);
    typeUserAndPassword("JOAO", "ERRADA12");
    const QString afterPassword = frame::ProductTitle() + u' ' + frame::VersionText();
    EXPECT_EQ(window->windowTitle(), afterPassword);
    dialogs->expectMessage(MsgAnswer::Ok, "Senha inválida do usuário ");
    enter(empresa);
    activationGoesAndComesBack(window.get());
    EXPECT_EQ(window->windowTitle(), afterPassword);
    EXPECT_EQ(window->pos(), aside);

    // Coming back from the main window ("Volta") is the program coming to it.
    typeUserAndPassword("ADMIN", "admin1");
    enter(empresa);
    ASSERT_EQ(mainShown, 1);
    ASSERT_FALSE(window->isVisible());
    frame::ShowLoginWindowAgain();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(window->windowTitle(), opening);
    EXPECT_EQ(window->pos(), centredOnScreen(window.get()));
}

TEST_F(LoginRoad, BlankNameIsRefusedWithoutAskingTheServerClock) {
    writeFile("DEMO.INI", fresh->connectString());
    open();
    // A server whose clock is read by a query (the workstation's clock needs none).
    common::ctx().dbKind = QStringLiteral("ORACLE");
    platform::Database& session = common::session().db();
    auto clockReads = [&session] {
        return platform::testHooks::statementTrace(session)
            .filter(QStringLiteral("GRLATABS"))
            .size();
    };
    platform::testHooks::traceStatements(session, true);

    dialogs->expectMessage(MsgAnswer::Ok, "Nome não pode estar em branco");
    enter(empresa);
    EXPECT_EQ(clockReads(), 0)
        << platform::testHooks::statementTrace(session).join('|').toStdString();
    EXPECT_EQ(window->loginAttempts(), 1);

    // The renewal date is where the clock is needed.
    typeUserAndPassword("MARIA", "MARIA123");
    dialogs->expectMessage(MsgAnswer::Ok, "Senha expirou e deverá ser alterada ");
    enter(empresa);
    EXPECT_EQ(clockReads(), 1);
    platform::testHooks::traceStatements(session, false);
}

TEST_F(LoginRoad, EnterInAnEmptyNameBoxGivesBlanksTrimmedOnTheNextFocus) {
    writeFile("DEMO.INI", fresh->connectString());
    open();
    ASSERT_TRUE(nome->hasFocus());
    enter(nome);
    EXPECT_EQ(nome->text(), QString(15, u' '));
    EXPECT_TRUE(senha->hasFocus());
    EXPECT_EQ(textColour(child<QLabel>("lblNome")), Red);

    QTest::mouseClick(nome, Qt::LeftButton);
    ASSERT_TRUE(nome->hasFocus());
    EXPECT_TRUE(nome->text().isEmpty());
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(LoginRoad, FiveCharacterPasswordLogsIn) {
    insert("GRLAMATR",
           {"AMATR_MATRICULA", "AMATR_NOME", "AMATR_SENHA", "AMATR_RENOVA", "AMATR_STS_ATIVA"},
           {padTo("ZECA", 15), QStringLiteral("José Carlos"), common::CipherPassword("ZE123", "1"),
            "20991231", "S"});
    insert("PERMISSAOQV", {"CODIGOEMP", "MATRICULA"}, {"01", padTo("ZECA", 15)});
    writeFile("DEMO.INI", fresh->connectString());
    open();

    typeUserAndPassword("ZECA", "ze123");
    EXPECT_EQ(senha->text(), "ze123");
    ASSERT_EQ(empresa->count(), 1);
    enter(empresa);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('|').toStdString();
    EXPECT_EQ(mainShown, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(common::ctx().userMatricula, padTo("ZECA", 15));
    EXPECT_EQ(common::ctx().companyCode, "01");
}

// "ADMIN1!!" is not ADMIN1, and "!!!!" is not a blank password: on Enter in the
// password box and on Enter in the company list alike.
TEST_F(LoginRoad, PasswordWithCharactersOutsideTheAlphabetIsRefusedOnEveryPath) {
    insert(
        "GRLAMATR", {"AMATR_MATRICULA", "AMATR_NOME", "AMATR_SENHA", "AMATR_RENOVA"},
        {padTo("VAZIO", 15), QStringLiteral("Sem Senha"), QStringLiteral("        "), "20991231"});
    insert("PERMISSAOQV", {"CODIGOEMP", "MATRICULA"}, {"01", padTo("VAZIO", 15)});
    writeFile("DEMO.INI", fresh->connectString());
    open();

    dialogs->expectMessage(MsgAnswer::Ok, "Verifique a senha digitada.");
    typeUserAndPassword("ADMIN", "ADMIN1!!");
    EXPECT_TRUE(senha->hasFocus());
    EXPECT_EQ(empresa->count(), 0);

    // The companies come with the right password; the password is then changed
    // without Enter and the company entered.
    const struct {
        const char *name, *password;
    } cases[] = {{"ADMIN", "ADMIN1!!"}, {"VAZIO", "!!!!"}};
    int attempts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typeUserAndPassword("ADMIN", "admin1");
        ASSERT_EQ(empresa->count(), 1);
        retype(nome, c.name);
        retype(senha, c.password);
        empresa->setFocus();
        dialogs->expectMessage(MsgAnswer::Ok, "Verifique a senha digitada.");
        enter(empresa);
        EXPECT_EQ(dialogs->messages().back().icon, MsgIcon::Warning);
        EXPECT_EQ(mainShown, 0);
        EXPECT_EQ(window->loginAttempts(), ++attempts);
        EXPECT_TRUE(senha->text().isEmpty());
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_TRUE(endCodes.empty());
}

// The checks of a login, in their order, on the demo data.
class LoginChecks : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().runScript(dbscripts::demoSql());
    }
};

TEST_F(LoginChecks, RefusalsInTheirOrder) {
    using frame::LoginRefusal;
    const QDate today(2025, 6, 15);
    const struct {
        const char* user;
        QVariant flag;
        const char* renewal;
    } inactive[] = {{"INATIVO", "N", "20250601"},
                    {"SEMFLAG", QVariant(), "20250601"},
                    {"MINUSC", "s", "00000000"}};
    for (const auto& u : inactive) {
        insert("GRLAMATR", {"AMATR_MATRICULA", "AMATR_SENHA", "AMATR_RENOVA", "AMATR_STS_ATIVA"},
               {padTo(u.user, 15), common::CipherPassword("FORA2024", "1"), u.renewal, u.flag});
        insert("PERMISSAOQV", {"CODIGOEMP", "MATRICULA"}, {"01", padTo(u.user, 15)});
    }
    const struct {
        const char *name, *password, *company;
        LoginRefusal refusal;
    } cases[] = {
        {"", "ADMIN1", "01", LoginRefusal::NameBlank},
        {"", "ADMIN1", "", LoginRefusal::NameBlank},
        {"ADMIN", "ADMIN1", "", LoginRefusal::CompanyInvalid},
        {"ADMIN", "ADMIN1", "X1", LoginRefusal::CompanyInvalid},
        {"NINGUEM", "ADMIN1", "01", LoginRefusal::UserUnknown},
        {"admin", "ADMIN1", "01", LoginRefusal::UserUnknown},
        {"ADMIN", "", "01", LoginRefusal::PasswordInvalid},
        {"ADMIN", "ADMIN2", "01", LoginRefusal::PasswordInvalid},
        {"MARIA", "MARIA123", "01", LoginRefusal::PasswordExpired},
        // Only "S" is active: "N", none and "s" are not, whatever the renewal date.
        {"INATIVO", "FORA2024", "01", LoginRefusal::UserInactive},
        {"SEMFLAG", "FORA2024", "01", LoginRefusal::UserInactive},
        {"MINUSC", "FORA2024", "01", LoginRefusal::UserInactive},
        {"INATIVO", "OUTRA123", "01", LoginRefusal::PasswordInvalid},
        {"ADMIN", "admin1", "02", LoginRefusal::CompanyNoAccess},
        {"ADMIN", "admin1", "1", LoginRefusal::None},
        {"JO'AO", "JOAO2024", "01", LoginRefusal::UserUnknown},
        // Characters outside the alphabet are refused, not passed over by the cipher.
        {"ADMIN", "ADMIN1!!", "01", LoginRefusal::PasswordChars},
        {"ADMIN", "admin1.", "01", LoginRefusal::PasswordChars},
        {"ADMIN", "ADM IN1", "01", LoginRefusal::PasswordChars},
    };
    for (const auto& c : cases) {
        const auto check = frame::CheckLogin(c.name, c.password, c.company, today);
        EXPECT_EQ(check.refusal, c.refusal) << c.name << '/' << c.password << '/' << c.company;
    }
    const auto ok = frame::CheckLogin("ADMIN", "admin1", "1", today);
    EXPECT_EQ(ok.company, "01");
    EXPECT_EQ(ok.password, "ADMIN1  ");
    EXPECT_EQ(ok.userMatricula, padTo("ADMIN", 15));
    EXPECT_EQ(ok.access.shortName, "METALEX");
}

TEST_F(LoginChecks, TodayIsAskedOnlyAtTheRenewalDate) {
    const struct {
        const char *name, *password, *company;
        int asked;
    } cases[] = {
        {"", "ADMIN1", "01", 0},        {"ADMIN", "ADMIN1", "", 0},
        {"NINGUEM", "ADMIN1", "01", 0}, {"ADMIN", "ADMIN2", "01", 0},
        {"MARIA", "MARIA123", "01", 1}, {"ADMIN", "admin1", "01", 1},
    };
    for (const auto& c : cases) {
        int asked = 0;
        frame::CheckLogin(c.name, c.password, c.company, [&asked] {
            ++asked;
            return QDate(2025, 6, 15);
        });
        EXPECT_EQ(asked, c.asked) << c.name << '/' << c.password << '/' << c.company;
    }
}

TEST(PasswordRenewal, ExpiresThreeCalendarMonthsAfterTheChange) {
    const struct {
        const char* renewal;
        QDate today;
        bool expired;
    } cases[] = {
        {"20240315", QDate(2024, 6, 15), false}, {"20240315", QDate(2024, 6, 16), true},
        {"20231130", QDate(2024, 2, 29), false},  // 30 November + 3 months: 29 February
        {"20231130", QDate(2024, 3, 1), true},   {"00000000", QDate(2024, 1, 1), true},
        {"", QDate(2024, 1, 1), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame::PasswordExpired(c.renewal, c.today), c.expired)
            << c.renewal << ' ' << c.today.toString(Qt::ISODate).toStdString();
}

}  // namespace
