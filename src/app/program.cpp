#include "program.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

#include "all_windows.h"
#include "common/kit/guarded_application.h"
#include "common/services/connection_file.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "frame/frame.h"
#include "frame/login_window.h"
#include "frame/startup.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/exposed_windows.h"
#include "platform/files.h"
#include "platform/qt_dialogs.h"
#include "platform/system.h"
#include "platform/termination.h"

namespace app {

namespace {

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// The demo database and its connection file DEMO.INI in `folder`. A demo database
// already there is kept (it may hold the user's work); only DEMO.INI is written.
int createDemo(const QString& folder) {
    const QDir dir(folder);
    if (!QDir().mkpath(dir.absolutePath())) {
        err() << "Não foi possível criar a pasta " << dir.absolutePath() << Qt::endl;
        return 1;
    }
    const QString database = dir.absoluteFilePath(QStringLiteral("demo.db"));
    const QString connectionFile = dir.absoluteFilePath(QStringLiteral("DEMO.INI"));
    try {
        if (QFileInfo::exists(database)) {
            out() << "Banco de demonstração mantido: " << database << Qt::endl;
        } else {
            // Built beside and renamed at the end, so a failure leaves no half database.
            const QString building = database + QStringLiteral(".new");
            QFile::remove(building);
            QFile empty(building);
            // It holds the enciphered passwords: only its owner may read it.
            if (!empty.open(QIODevice::WriteOnly) ||
                !empty.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
                err() << "Não foi possível criar " << building << ": " << empty.errorString()
                      << Qt::endl;
                return 1;
            }
            empty.close();
            {
                auto db = platform::Database::open(QStringLiteral("ACCESS"), building);
                db->runScript(dbscripts::schemaSql());
                db->runScript(dbscripts::demoSql());
            }
            // Nothing kept beside it goes on under the new name.
            for (const QString& beside : platform::keptFiles(building).mid(1))
                QFile::remove(beside);
            if (!QFile::rename(building, database)) {
                err() << "Não foi possível renomear " << building << Qt::endl;
                return 1;
            }
            out() << "Banco de demonstração criado: " << database << Qt::endl;
        }
        common::WriteConnectionFile(
            connectionFile,
            {QStringLiteral("ACCESS"), QStringLiteral("demo.db"), QStringLiteral("."), QString()});
        out() << "Arquivo de conexão criado: " << connectionFile << Qt::endl;
    } catch (const platform::Failure& f) {
        err() << f.error().description << Qt::endl;
        return 1;
    }
    return 0;
}

// Closes the session's database on leaving the scope, while the application and
// Qt's SQL layer are still there: left to the exit handlers, the connection would
// be destroyed after them.
class SessionCloser {
  public:
    SessionCloser() = default;
    ~SessionCloser() { common::session().closeDatabase(); }
    SessionCloser(const SessionCloser&) = delete;
    SessionCloser& operator=(const SessionCloser&) = delete;
};

// A request to end the process (SIGTERM, SIGHUP: a desktop session logging out) ends
// it as "Sair" does: the main window closes its windows and removes the user's
// connection row; before a login, the login window closes. Asked before either
// window is there, it ends what runs (a refusal's message box, after which the start
// ends) and waits for a window, should the start go on.
void endAsSair() {
    if (QWidget* main = frame::MainWindow()) {
        main->close();
        return;
    }
    if (QWidget* login = frame::LoginWindow()) {
        login->close();
        return;
    }
    QCoreApplication::exit(0);
    QTimer::singleShot(50, qApp, &endAsSair);
}

}  // namespace

QString UsageText() {
    return QStringLiteral(
        "Uso: custo-orcado\n"
        "       abre a janela de login.\n"
        "     custo-orcado \"ARQUIVO             EEMODULO  USUARIO        \"\n"
        "       início direto pelo menu da suíte, um argumento de 45 colunas (entre aspas):\n"
        "       arquivo de conexão nas colunas 1-20, empresa em 21-22, módulo chamador em\n"
        "       23-30 e usuário em 31-45; não pede senha.\n"
        "     custo-orcado --create-demo PASTA\n"
        "       cria o banco de demonstração e o arquivo de conexão DEMO.INI na pasta.\n"
        "     custo-orcado --help\n"
        "       mostra este texto.\n"
        "Os arquivos de conexão (*.INI) ficam na pasta do programa ou na pasta de\n"
        "configuração ($CUSTO_ORCADO_HOME, ou ~/.config/custo-orcado).\n");
}

int RunProgram(int argc, char** argv) {
    // Neither the usage nor the demo needs a display: both come before any window.
    if (argc >= 2 && (QByteArray(argv[1]) == "--help" || QByteArray(argv[1]) == "-h")) {
        QCoreApplication app(argc, argv);
        out() << UsageText();
        out().flush();
        return 0;
    }
    if (argc >= 2 && QByteArray(argv[1]) == "--create-demo") {
        QCoreApplication app(argc, argv);
        const QStringList args = QCoreApplication::arguments();
        if (args.size() < 3) {
            err() << "Uso: custo-orcado --create-demo PASTA" << Qt::endl;
            return 2;
        }
        return createDemo(args.at(2));
    }

    common::GuardedApplication app(argc, argv);
    if (platform::exposedReportAsked()) platform::reportWindowsExposed();
    // The windows end the program themselves, once they have closed what they hold;
    // the last window closing must not end it before them.
    QApplication::setQuitOnLastWindowClosed(false);
    const SessionCloser closer;
    platform::onTerminationRequest(&endAsSair);
    platform::applyRegionalFormats();
    platform::installQtTranslations();
    platform::setApplicationTitle(frame::ApplicationTitle());
    // The windows of each subsystem, for the menu to open.
    RegisterAllWindows();

    // The suite's menu program passes its 45 columns as one argument.
    const QStringList args = QApplication::arguments();
    const QString commandLine = args.size() >= 2 ? args.at(1) : QString();
    const frame::StartOutcome start = frame::Main(commandLine);
    if (start.ended) return start.exitCode;
    return QApplication::exec();
}

}  // namespace app
