// Every way out of the program, each in a process of its own: the real road from
// the arguments through the start-up, the windows and the event loop to the exit
// code. The test binary starts itself with "--drive <way> [arguments]"; that
// process runs the program as `main` does, drives its windows as a user would and
// answers its message boxes with OK, writing each text to its error output.

#include "program.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/services/connection_file.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "frame/frame.h"
#include "frame/login_window.h"
#include "frame/main_window.h"
#include "platform/dialogs.h"
#include "support/test_database.h"

using common::padTo;

namespace {

// ---- The driven process ----

// Answers every box with OK and reports its text, so that the test can read what
// the user was shown.
class AnswerOk : public platform::DialogSeam {
  public:
    platform::MsgAnswer message(const platform::MessageRequest& request) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
        std::fflush(stderr);
        return platform::MsgAnswer::Ok;
    }
    std::optional<QString> openFile(const platform::FileRequest&) override { return {}; }
    std::optional<QString> saveFile(const platform::FileRequest&) override { return {}; }
    bool printSetup(platform::PrintSetup&) override { return false; }
};

QString way;

// A way ending in "-inactive" starts with the program's window inactive, as on a
// display without a window manager: until the user's first click no widget sees the
// activation the test platform gives a window as it shows.
class NeverActivated : public QObject {
  public:
    bool on = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!on || !watched->isWidgetType()) return false;
        switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
            case QEvent::ActivationChange:
                return true;
            default:
                return false;
        }
    }
};
NeverActivated neverActivated;
bool firstClickDone = false;

// The driver could not do what a user would: the process ends with a code of its own.
constexpr int DriverFailed = 70;

void driverFailed(const char* what) {
    std::fprintf(stderr, "driver: %s\n", what);
    std::fflush(stderr);
    QCoreApplication::exit(DriverFailed);
}

template <typename T>
T* named(QWidget* window, const char* name) {
    return window ? window->findChild<T*>(QString::fromUtf8(name)) : nullptr;
}

void typeAndEnter(QWidget* box, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->selectAll();
    if (!text.isEmpty()) QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Name, password and Enter in each, then Enter in the company list.
bool logIn(QWidget* login, const QString& user, const QString& password) {
    auto* nome = named<QLineEdit>(login, "txtNome");
    auto* senha = named<QLineEdit>(login, "txtSenha");
    auto* empresa = named<QComboBox>(login, "cboEmpresa");
    if (!nome || !senha || !empresa || !nome->hasFocus()) return false;
    typeAndEnter(nome, user);
    typeAndEnter(senha, password);
    if (empresa->count() == 0) return false;
    QTest::keyClick(empresa, Qt::Key_Return);
    return true;
}

bool clickMenu(QWidget* window, const char* name) {
    auto* item = named<QAction>(window, name);
    if (!item || !item->isEnabled()) return false;
    item->trigger();
    return true;
}

void drive();

// The program is where a way that waits leaves it: the test may act on it now.
void ready() {
    std::fprintf(stderr, "ready\n");
    std::fflush(stderr);
}

// Comes back to the driver later: the program is not where the user acts yet.
void driveLater() {
    static int waits = 0;
    if (++waits > 2000) return driverFailed("the program never got there");
    QTimer::singleShot(10, qApp, &drive);
}

// The user's first click on a window that has never been active: it activates the
// window as it presses. On "Sair" of the login window the release that quits arrives
// while the list, given the focus by the activation, connects.
bool firstClick(const QString& baseWay) {
    QWidget* window = baseWay.startsWith(QLatin1String("direct-"))
                          ? frame::MainWindow()
                          : static_cast<QWidget*>(frame::LoginWindow());
    if (!window || !window->isVisible()) return false;
    QApplication::setActiveWindow(nullptr);
    neverActivated.on = false;
    if (baseWay == QLatin1String("login-sair")) {
        auto* bar = window->findChild<QMenuBar*>();
        auto* sair = named<QAction>(window, "mnuSai");
        if (!bar || !sair) return false;
        const QPoint at = bar->actionGeometry(sair).center();
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        QCoreApplication::postEvent(
            bar, new QMouseEvent(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at),
                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
    QApplication::setActiveWindow(window);
    return true;
}

// The users this program's connection rows name, in order, as "connected: A B".
void tellConnected(const char* when = "connected") {
    QStringList users;
    const platform::RowSet rows = common::session().db().read(
        QStringLiteral("SELECT CodigoMatricula FROM INFOCONEX WHERE Aplicacao = ? "
                       "ORDER BY CodigoMatricula"),
        {padTo(common::ApplicationCode, 15)});
    for (int r = 0; r < rows.rowCount(); ++r) users << rows.value(r, 0).toString().trimmed();
    std::fprintf(stderr, "%s: %s\n", when, qPrintable(users.join(u' ')));
    std::fflush(stderr);
}

// Three users in a row on the login road, each leaving through "Volta", the last
// one by the way the rest of the way's name gives: "sair", "close" (the main
// window's own close, as its X and Alt+F4 close it), "refused" (back at the login
// window, a login refused three times) or "wait" (for a signal). What the rows
// say is told after each login and each "Volta".
void driveUsers(const QString& end) {
    static int step = 0;
    static int waits = 0;
    const struct {
        const char* user;
        const char* password;
    } users[] = {{"ADMIN", "admin1"}, {"JOAO", "joao2024"}, {"MARIA", "maria123"}};
    QWidget* login = frame::LoginWindow();
    QWidget* main = frame::MainWindow();
    auto* nome = named<QLineEdit>(login, "txtNome");
    if (step > 6 || (step == 6 && end != QLatin1String("refused"))) return;
    if (step % 2 == 0) {
        // At the login window, its name box with the focus.
        if (!login->isVisible() || !nome || !nome->hasFocus()) {
            // Back at it, the user clicks into the name box.
            if (login->isVisible() && !login->isActiveWindow())
                login->activateWindow();
            else if (login->isVisible() && nome && step > 0)
                QTest::mouseClick(nome, Qt::LeftButton);
            return driveLater();
        }
        // Nobody is in while the next user is still to log in.
        if (step > 0) tellConnected("at the login");
        if (step == 6) {
            ++step;
            for (int attempt = 0; attempt < 3; ++attempt)
                if (!logIn(login, QStringLiteral("JOAO"), QStringLiteral("errada1")))
                    return driverFailed("login");
            return;
        }
        // The login lets pending events run, this driver's next turn among them.
        const auto& u = users[step++ / 2];
        waits = 0;
        if (!logIn(login, QString::fromUtf8(u.user), QString::fromUtf8(u.password)))
            return driverFailed("login");
        return driveLater();
    }
    // In the main window, once it has written the user's row as it became active.
    if (!main || !main->isVisible()) return driveLater();
    if (!main->isActiveWindow()) {
        main->activateWindow();
        return driveLater();
    }
    if (++waits < 5) return driveLater();
    tellConnected();
    if (step == 5 && end != QLatin1String("refused")) {
        ++step;
        if (end == QLatin1String("sair")) {
            if (!clickMenu(main, "mnuSai")) driverFailed("main window");
        } else if (end == QLatin1String("close")) {
            main->close();
        } else {
            ready();
        }
        return;
    }
    ++step;
    if (!clickMenu(main, "mnuVolta")) return driverFailed("main window");
    tellConnected();
    // What the next one at the keyboard finds of the user who left.
    auto* senha = named<QLineEdit>(login, "txtSenha");
    auto* empresa = named<QComboBox>(login, "cboEmpresa");
    std::fprintf(stderr, "left: main window %s, password %s, companies %lld, keys on %s\n",
                 main->isVisible() ? "shown" : "hidden",
                 senha && senha->text().isEmpty() ? "empty" : "kept",
                 empresa ? static_cast<long long>(empresa->count()) : -1LL,
                 login->focusWidget() ? qPrintable(login->focusWidget()->objectName()) : "nothing");
    std::fflush(stderr);
    // What a click on the main window gives, where it is still there: his session back.
    main->activateWindow();
    driveLater();
}

void drive() {
    // The start-up lets pending events run; the user acts once the event loop runs
    // and, on the login road, once the only connection file has connected and the
    // name box has the focus.
    static bool usersDriven = false;
    if (QThread::currentThread()->loopLevel() != 1 && !usersDriven) return driveLater();
    if (way.endsWith(QLatin1String("-inactive"))) {
        way.chop(9);
        if (!firstClick(way)) return driverFailed("no window to click");
        firstClickDone = true;
        if (way == QLatin1String("login-sair")) return;  // the click was "Sair"
        return driveLater();
    }
    if (way.startsWith(QLatin1String("login-users-"))) {
        usersDriven = true;
        return driveUsers(way.mid(12));
    }
    QWidget* login = frame::LoginWindow();
    if (way.startsWith(QLatin1String("login-"))) {
        auto* nome = named<QLineEdit>(login, "txtNome");
        if (!nome) return driverFailed("no login window");
        if (!nome->hasFocus()) {
            if (!login->isActiveWindow()) login->activateWindow();
            return driveLater();
        }
    }

    if (way == QLatin1String("login-sair")) {
        if (!clickMenu(login, "mnuSai")) driverFailed("login window");
    } else if (way == QLatin1String("login-main-sair")) {
        if (!logIn(login, QStringLiteral("ADMIN"), QStringLiteral("admin1")))
            return driverFailed("login");
        if (!clickMenu(frame::MainWindow(), "mnuSai")) driverFailed("main window");
    } else if (way == QLatin1String("login-range-sair")) {
        // The range calculation reads and writes on connections of its own beside the
        // session's; the user then leaves.
        if (!logIn(login, QStringLiteral("ADMIN"), QStringLiteral("admin1")))
            return driverFailed("login");
        if (!clickMenu(frame::MainWindow(), "mnuMovQvCor")) return driverFailed("main window");
        QWidget* range = frame::MainWindow()->findChild<QWidget*>(QStringLiteral("frmMovQvCor"));
        auto* tipo = named<QComboBox>(range, "txtTipoOrcInicial");
        auto* data = named<QLineEdit>(range, "txtDataOrc");
        auto* calcular = named<QPushButton>(range, "cmdCalcular");
        if (!tipo || !data || !calcular) return driverFailed("range calculation window");
        tipo->setFocus();
        tipo->setCurrentIndex(1);
        QTest::keyClick(tipo, Qt::Key_Return);
        typeAndEnter(data, QStringLiteral("30062024"));
        QTest::mouseClick(calcular, Qt::LeftButton);
        std::fprintf(stderr, "calculated\n");
        if (!clickMenu(frame::MainWindow(), "mnuSai")) driverFailed("main window");
    } else if (way == QLatin1String("login-three-failures")) {
        for (int attempt = 0; attempt < 3; ++attempt)
            if (!logIn(login, QStringLiteral("ADMIN"), QStringLiteral("errada1")))
                return driverFailed("login");
    } else if (way == QLatin1String("config-mode-sair")) {
        // The configuration file connects to nothing and opens the editor's menu.
        auto* configurar = named<QAction>(login, "mnuConfig");
        if (!configurar) return driverFailed("no login window");
        if (!configurar->isEnabled()) return driveLater();
        if (!clickMenu(login, "mnuSai")) driverFailed("login window");
    } else if (way == QLatin1String("direct-sair")) {
        if (!clickMenu(frame::MainWindow(), "mnuSai")) driverFailed("main window");
    } else if (way == QLatin1String("login-wait")) {
        ready();
    } else if (way == QLatin1String("login-main-wait")) {
        if (!logIn(login, QStringLiteral("ADMIN"), QStringLiteral("admin1")))
            return driverFailed("login");
        ready();
    } else if (way == QLatin1String("direct-wait")) {
        if (!frame::MainWindow()) return driveLater();
        ready();
    } else if (way == QLatin1String("direct-compose-wait")) {
        // A message being written in "EMail ▸ Novo", not yet sent.
        if (!frame::MainWindow()) return driveLater();
        if (!clickMenu(frame::MainWindow(), "mnuMovEmlEn")) return driverFailed("main window");
        QWidget* compose = frame::MainWindow()->findChild<QWidget*>(QStringLiteral("frmMovEMLEn"));
        auto* assunto = named<QLineEdit>(compose, "txtAssunto");
        if (!assunto) return driverFailed("compose window");
        assunto->setFocus();
        QTest::keyClicks(assunto, QStringLiteral("Reuniao de custos"));
        ready();
    } else if (way != QLatin1String("direct-refused")) {
        driverFailed("unknown way");
    }
}

// Runs as the application object is built, before the program's first step. The
// usage and the demo build a plain QCoreApplication, not a QApplication (qApp).
void installDriver() {
    static AnswerOk answers;
    platform::setDialogSeam(&answers);
    QCoreApplication* application = QCoreApplication::instance();
    if (way.endsWith(QLatin1String("-inactive"))) {
        neverActivated.on = true;
        application->installEventFilter(&neverActivated);
    }
    QTimer::singleShot(0, application, &drive);
}

int runDriven(int argc, char** argv) {
    way = QString::fromUtf8(argv[2]);
    std::vector<char*> args{argv[0]};
    for (int i = 3; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    qAddPreRoutine(&installDriver);
    return app::RunProgram(count, args.data());
}

// ---- The test ----

// The demo data behind DEMO.INI in a configuration folder of its own; no
// connection of this process stays open, so the program's is the last one.
class WaysOut : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().runScript(dbscripts::demoSql());
        common::session().closeDatabase();
        common::WriteConnectionFile(
            home.filePath(QStringLiteral("DEMO.INI")),
            {fresh->kind(), fresh->connectString(), QStringLiteral("."), QString()});
    }

    struct Run {
        QProcess::ExitStatus status = QProcess::CrashExit;
        int code = -1;
        QStringList messages;
        QString errors;
    };

    // The program's process as these tests start it: this home, an offscreen display.
    void prepare(QProcess& process) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUSTO_ORCADO_HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
    }

    Run run(const QString& wayOut, const QStringList& arguments = {}) {
        QProcess process;
        prepare(process);
        process.start(QCoreApplication::applicationFilePath(),
                      QStringList{QStringLiteral("--drive"), wayOut} + arguments);
        Run r;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            r.errors = QStringLiteral("did not end");
            return r;
        }
        r.status = process.exitStatus();
        r.code = process.exitCode();
        r.errors = QString::fromLocal8Bit(process.readAllStandardError());
        for (const QString& line : r.errors.split(u'\n'))
            if (line.startsWith(QStringLiteral("message: "))) r.messages << line.mid(9);
        return r;
    }

    // An SQLite database closed in order is one file again: its log folded back,
    // nothing left beside it and the file out of the log's mode, so that a copy of
    // the file alone holds everything and opens anywhere.
    QStringList leftBeside() const {
        QStringList left;
        if (fresh->kind() != QLatin1String("ACCESS")) return left;
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (QFile::exists(fresh->connectString() + QLatin1String(suffix)))
                left << QLatin1String(suffix);
        QFile file(fresh->connectString());
        // Bytes 18 and 19 of the header: 2 while the file needs its log beside it.
        if (!file.open(QIODevice::ReadOnly) || file.read(20).mid(18) != QByteArray("\x01\x01", 2))
            left << QStringLiteral("write-ahead log mode");
        return left;
    }

    // ADMIN's connection rows of this program, read on a connection that closes at once.
    int connectionRows() const {
        return fresh->connect()
            ->read(QStringLiteral("SELECT COUNT(*) FROM INFOCONEX WHERE CodigoMatricula = ? "
                                  "AND Aplicacao = ?"),
                   {padTo(QStringLiteral("ADMIN"), 15), padTo(QStringLiteral("ZUZ/ID"), 15)})
            .value(0, 0)
            .toInt();
    }

    // Started on a way that waits (its output and errors together in `output`), read
    // until it says it is ready.
    void startUntilReady(QProcess& process, const QStringList& arguments, QString& output) {
        prepare(process);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QCoreApplication::applicationFilePath(),
                      QStringList{QStringLiteral("--drive")} + arguments);
        ASSERT_TRUE(process.waitForStarted(60000));
        while (!output.contains(QStringLiteral("ready\n")) &&
               process.state() == QProcess::Running && process.waitForReadyRead(120000))
            output += QString::fromLocal8Bit(process.readAllStandardOutput());
        ASSERT_TRUE(output.contains(QStringLiteral("ready\n"))) << output.toStdString();
    }

    // Sent `signal`, the program ends as it ends of itself, with code 0; what it wrote
    // last is added to `output`.
    static void endBySignal(QProcess& process, int signal, QString& output) {
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), signal), 0);
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            FAIL() << "did not end";
        }
        output += QString::fromLocal8Bit(process.readAllStandardOutput());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    }

    QTemporaryDir home;
};

QString directStart(const QString& company, const QString& user) {
    return padTo(QStringLiteral("DEMO.INI"), 20) + company + padTo(QStringLiteral("MENU"), 8) +
           padTo(user, 15);
}

TEST_F(WaysOut, EveryWayOutEndsTheProgramInOrder) {
    const QString refused =
        QStringLiteral("Verifique parâmetros de conexão e permissão de acesso.");
    const QString invalid = QStringLiteral("Senha inválida do usuário ");
    const struct {
        const char* way;
        QStringList arguments;
        int exitCode;
        QStringList messages;
    } cases[] = {
        {"login-sair", {}, 0, {}},
        {"login-main-sair", {}, 0, {}},
        {"login-range-sair", {}, 0, {}},
        {"direct-sair", {directStart("01", "ADMIN")}, 0, {}},
        // The third failure is told by the one box that ends the program.
        {"login-three-failures",
         {},
         0,
         {invalid, invalid,
          QStringLiteral("Usuário não autorizado, número de tentativas excedido.")}},
        {"direct-refused",
         {directStart("01", "NINGUEM")},
         0,
         {QStringLiteral("O usuário NINGUEM, indicado na linha de comando, não está cadastrado. "
                         "Verifique a chamada do programa no menu do sistema.")}},
        {"direct-refused", {directStart("02", "ADMIN")}, 0, {refused}},
    };
    for (const auto& c : cases) {
        // Each way also with the window inactive at start, the first click the user's.
        for (const bool inactive : {false, true}) {
            if (inactive && QByteArray(c.way) == "direct-refused") continue;
            const QString wayOut =
                QString::fromUtf8(c.way) + (inactive ? QStringLiteral("-inactive") : QString());
            const std::string label =
                wayOut.toStdString() + ' ' + c.arguments.join(u' ').toStdString();
            const Run r = run(wayOut, c.arguments);
            EXPECT_EQ(r.status, QProcess::NormalExit) << label << '\n' << r.errors.toStdString();
            EXPECT_EQ(r.code, c.exitCode) << label << '\n' << r.errors.toStdString();
            EXPECT_EQ(r.messages, c.messages) << label;
            EXPECT_EQ(leftBeside(), QStringList()) << label;
        }
    }
}

// A desktop session that logs out ends its programs with SIGTERM or SIGHUP: the
// program ends as "Sair" does, its connection row removed, with exit code 0.
TEST_F(WaysOut, AnEndAskedBySignalEndsAsSairDoes) {
    const struct {
        const char* way;
        QStringList arguments;
        int signal;
        bool connected;  // a row of the user's is there until the end
    } cases[] = {
        {"login-wait", {}, SIGTERM, false},
        {"login-main-wait", {}, SIGTERM, true},
        {"login-main-wait", {}, SIGHUP, true},
        {"direct-wait", {directStart("01", "ADMIN")}, SIGTERM, true},
        {"direct-wait", {directStart("01", "ADMIN")}, SIGHUP, true},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.way) + " signal " + std::to_string(c.signal);
        SCOPED_TRACE(label);
        QProcess process;
        QString output;
        ASSERT_NO_FATAL_FAILURE(
            startUntilReady(process, QStringList{QString::fromUtf8(c.way)} + c.arguments, output));
        // The main window writes its row as it first becomes active.
        for (int wait = 0; c.connected && connectionRows() == 0 && wait < 1200; ++wait)
            QThread::msleep(50);
        EXPECT_EQ(connectionRows(), c.connected ? 1 : 0);

        ASSERT_NO_FATAL_FAILURE(endBySignal(process, c.signal, output));
        EXPECT_EQ(leftBeside(), QStringList());
        EXPECT_EQ(connectionRows(), 0);
    }
}

// Three users in a row at one workstation, each leaving through "Volta" back to the
// login window: the connection list names only who is in, at every step and after the
// program has ended, whatever way the last one left.
TEST_F(WaysOut, EveryUserWhoLeavesTakesHisConnectionRowWithHim) {
    const auto rows = [this] {
        const auto read = fresh->connect()->read(
            QStringLiteral("SELECT CodigoMatricula FROM INFOCONEX WHERE Aplicacao = ?"),
            {padTo(QStringLiteral("ZUZ/ID"), 15)});
        return read.rowCount();
    };
    {
        const auto db = fresh->connect();
        // Nobody else is in, and MARIA's password is no longer to be changed.
        db->execute(QStringLiteral("DELETE FROM INFOCONEX"));
        db->execute(QStringLiteral("UPDATE GRLAMATR SET AMATR_RENOVA = '20991231' "
                                   "WHERE AMATR_MATRICULA = ?"),
                    {padTo(QStringLiteral("MARIA"), 15)});
    }
    const QStringList eachStep{"connected: ADMIN", "connected: ", "connected: JOAO",
                               "connected: ", "connected: MARIA"};
    const auto told = [](const QString& output) {
        QStringList lines;
        for (const QString& line : output.split(u'\n'))
            if (line.startsWith(QStringLiteral("connected:"))) lines << line;
        return lines;
    };
    for (const char* end : {"sair", "close", "refused"}) {
        SCOPED_TRACE(end);
        const Run r = run(QStringLiteral("login-users-") + QString::fromLatin1(end));
        EXPECT_EQ(r.status, QProcess::NormalExit) << r.errors.toStdString();
        EXPECT_EQ(r.code, 0) << r.errors.toStdString();
        QStringList expected = eachStep;
        if (QByteArray(end) == "refused") expected << "connected: ";
        EXPECT_EQ(told(r.errors), expected) << r.errors.toStdString();
        EXPECT_EQ(rows(), 0);
        // Whoever comes to the keyboard after a "Volta" logs in with a password: the
        // main window of the user who left is gone from the screen (a click on it
        // would bring his menus back), his password and companies with it.
        QStringList left;
        QStringList atTheLogin;
        for (const QString& line : r.errors.split(u'\n')) {
            if (line.startsWith(QStringLiteral("left:"))) left << line;
            if (line.startsWith(QStringLiteral("at the login:"))) atTheLogin << line;
        }
        EXPECT_EQ(atTheLogin, QStringList(QByteArray(end) == "refused" ? 3 : 2,
                                          QStringLiteral("at the login: ")))
            << r.errors.toStdString();
        EXPECT_EQ(left, QStringList(QByteArray(end) == "refused" ? 3 : 2,
                                    QStringLiteral("left: main window hidden, password empty, "
                                                   "companies 0, keys on txtNome")))
            << r.errors.toStdString();
    }
    // Ended by a signal.
    QProcess process;
    QString output;
    ASSERT_NO_FATAL_FAILURE(startUntilReady(process, {QStringLiteral("login-users-wait")}, output));
    EXPECT_EQ(told(output), eachStep) << output.toStdString();
    EXPECT_EQ(rows(), 1);
    ASSERT_NO_FATAL_FAILURE(endBySignal(process, SIGTERM, output));
    EXPECT_EQ(rows(), 0);
}

// Ended by a signal, the program asks nothing: a message being written is lost, not
// queued, and the README says so rather than that the end is that of "Sair", which asks.
TEST_F(WaysOut, AnEndAskedBySignalLosesTheTypingNotYetWrittenAsTheReadmeSays) {
    QFile readme(QStringLiteral(CUSTO_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll()).simplified();
    const qsizetype at = text.indexOf(QStringLiteral("SIGTERM and SIGHUP"));
    ASSERT_GE(at, 0);
    const QString said = text.mid(at, text.indexOf(u'.', at + 60) - at);
    EXPECT_FALSE(said.contains(QStringLiteral("as \"&Sair\" does"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("typing not yet written"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("is lost"))) << said.toStdString();

    QProcess process;
    QString output;
    ASSERT_NO_FATAL_FAILURE(startUntilReady(
        process, {QStringLiteral("direct-compose-wait"), directStart("01", "ADMIN")}, output));
    const auto queued = [this] {
        return fresh->connect()
            ->read(QStringLiteral("SELECT COUNT(*) FROM GRLAEVML WHERE ASSUNTO LIKE ?"),
                   {QStringLiteral("Reuniao%")})
            .value(0, 0)
            .toInt();
    };
    EXPECT_EQ(queued(), 0);
    ASSERT_NO_FATAL_FAILURE(endBySignal(process, SIGTERM, output));
    // No question was asked, and the message was neither sent nor kept.
    EXPECT_FALSE(output.contains(QStringLiteral("message: "))) << output.toStdString();
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(connectionRows(), 0);
}

// The file scripts/config-mode writes: TULMA, scrambled as the program writes every
// connection file; the login window reads it and enters configuration mode.
TEST(ConfigModeFile, ReadsBackAsTulmaAndOpensTheEditorsMenu) {
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("CONFIGURAR.INI"));
    QProcess tool;
    tool.start(QStringLiteral(CUSTO_CONFIG_MODE_TOOL), {path});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    const common::ConnectionValues values = common::ReadConnectionValues(path);
    EXPECT_EQ(values.connectString, QStringLiteral("TULMA"));
    EXPECT_EQ(values.dbKind, QStringLiteral("ACCESS"));
    EXPECT_EQ(values.decimalSeparator, QStringLiteral("."));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("TULMA"));
    file.close();

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUSTO_ORCADO_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--drive"), QStringLiteral("config-mode-sair")});
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

TEST(Usage, HelpPrintsTheUsageLines) {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--drive"), QStringLiteral("help"), QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(out, app::UsageText());
    EXPECT_TRUE(out.contains(QStringLiteral("--create-demo PASTA")));
    EXPECT_TRUE(out.contains(QStringLiteral("45 colunas")));
    EXPECT_FALSE(out.contains(QStringLiteral("Arquivo não encontrado")));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--drive") == 0) return runDriven(argc, argv);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
