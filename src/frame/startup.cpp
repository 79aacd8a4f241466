/*
 * Takes the process from its one argument to either the main window or the login window. Main cuts
 * a given argument into fields, puts them into the shared user context and reads the connection
 * file; a connect string in the context then decides whether the database is opened here or the
 * login road is shown. OpenSessionDatabase must come before the functions that query, since they
 * take their connection from the session. The parameters they read go back into the context. A
 * refusal is shown to the user and becomes an outcome that ends the program, while a failure to
 * record the version is passed over.
 */
#include "frame/startup.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "common/services/connection_file.h"
#include "common/services/errors.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "frame/frame.h"
#include "frame/login.h"
#include "frame/login_window.h"
#include "platform/database.h"
#include "platform/database_errors.h"
#include "platform/database_rows.h"
#include "platform/dialogs.h"
#include "platform/error_numbers.h"
#include "platform/settings.h"

// The build passes the project's version; these stand in for a build without it.
#ifndef CUSTO_VERSION_MAJOR
#define CUSTO_VERSION_MAJOR 1
#endif
#ifndef CUSTO_VERSION_MINOR
#define CUSTO_VERSION_MINOR 0
#endif
#ifndef CUSTO_VERSION_PATCH
#define CUSTO_VERSION_PATCH 0
#endif

namespace frame {

namespace {

// True until Main has run; Main then sets it from whether the command line is empty.
bool startedByHand = true;

// Handles the events already waiting, so that windows can repaint between the blocking steps of
// the start.
void letEventsRun() { QCoreApplication::processEvents(); }

// The busy arrow from the end of the file reading until the hand-over.
class BusyPointer {
  public:
    BusyPointer() = default;
    // Lets every return of Main give the pointer back, without a reset on each path.
    ~BusyPointer() { reset(); }
    void set() {
        // Qt stacks override cursors, so a second set without this test would need a second
        // restore. Without a QApplication no cursor is pushed and on_ stays false, which makes
        // reset do nothing as well.
        if (!on_ && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::BusyCursor);
            on_ = true;
        }
    }
    void reset() {
        // Pops only what set() pushed: a reset without a set, or a second one, must not take a
        // cursor that other code put on the stack.
        if (on_) QApplication::restoreOverrideCursor();
        on_ = false;
    }
    // A copy would carry on_ along and restore the same cursor twice.
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

  private:
    bool on_ = false;
};

// Cuts only spaces, and only at the end: leading blanks and tabs stay, and a text of blanks alone
// becomes empty.
QString withoutTrailingBlanks(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    return text.left(n);
}

// Every way out ends with code 0, a refusal included: its message has said why.
StartOutcome ended(int code) { return {true, code}; }

}  // namespace

QString VersionTextOf(int major, int minor, int revision) {
    return QStringLiteral("%1.%2 Rev. %3").arg(major).arg(minor).arg(revision);
}

int VersionMajor() { return CUSTO_VERSION_MAJOR; }
int VersionMinor() { return CUSTO_VERSION_MINOR; }
int VersionRevision() { return CUSTO_VERSION_PATCH; }

QString VersionText() { return VersionTextOf(VersionMajor(), VersionMinor(), VersionRevision()); }

QString ProductTitle() { return QStringLiteral("Zuz/ID"); }
QString ApplicationTitle() { return QStringLiteral("Custo Orçado Industrial"); }

// The offsets count from 0, so column 21 is position 20. mid() past the end gives an empty text: a
// line of 22 characters fills the file name and the company, leaves the module empty and makes the
// user 15 blanks. A test for a missing user must therefore trim first.
CommandLine ParseCommandLine(const QString& line) {
    CommandLine c;
    c.configFileName = line.mid(0, 20);
    c.companyCode = line.mid(20, 2);
    c.callingModule = line.mid(22, 8);
    c.userMatricula = common::padTo(line.mid(30, 15), 15);
    return c;
}

QStringList ConnectionFolders() {
    QStringList folders{QCoreApplication::applicationDirPath()};
    const QString config = platform::configDir();
    // The program's folder comes first, so its files win over those of the same name in the
    // configuration folder. The same folder is not listed twice; the paths are compared as text,
    // so a folder reached through a symbolic link counts as another one.
    if (!config.isEmpty() && QDir(config).absolutePath() != QDir(folders.first()).absolutePath())
        folders << config;
    return folders;
}

// Lists each folder and compares the names itself, which disregards case even where the file
// system does not. Only bare file names are compared, so a name with a folder in it matches
// nothing.
QString FindConnectionFile(const QString& name, const QStringList& folders) {
    const QString wanted = withoutTrailingBlanks(name);
    // A blank field of the command line means no file at all, and no folder is read for it.
    if (wanted.isEmpty()) return {};
    for (const QString& folder : folders) {
        // Every entry of the name, so that one that cannot be read, or is no regular
        // file, is refused by the reader with its reason rather than "not found".
        const QFileInfoList files = QDir(folder).entryInfoList(
            QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo& file : files) {
            if (file.fileName().compare(wanted, Qt::CaseInsensitive) == 0)
                return file.absoluteFilePath();
        }
    }
    // Not found is an empty path and no error here; Main turns it into a Failure.
    return {};
}

QStringList ConnectionFiles(const QStringList& folders) {
    QList<QFileInfo> found;
    for (const QString& folder : folders) {
        const QFileInfoList files = QDir(folder).entryInfoList(
            {QStringLiteral("*.ini")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& file : files) {
            // The pattern's case rule follows the file system; the list's does not.
            if (!file.fileName().endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive)) continue;
            // Compares with all that was found so far, so the earlier folder wins. Within one
            // folder too, names that differ only in case count as one, and the first listed stays.
            const bool hidden = std::any_of(found.cbegin(), found.cend(), [&](const QFileInfo& f) {
                return f.fileName().compare(file.fileName(), Qt::CaseInsensitive) == 0;
            });
            if (!hidden) found << file;
        }
    }
    // Each folder was sorted only in itself. With "b.ini" in the first folder and "a.ini" and
    // "B.INI" in the second, found holds b.ini, a.ini; sorting makes it a.ini, b.ini, the latter
    // still with the first folder's path.
    std::stable_sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.fileName().compare(b.fileName(), Qt::CaseInsensitive) < 0;
    });
    QStringList paths;
    for (const QFileInfo& f : found) paths << f.absoluteFilePath();
    return paths;
}

// One arg call puts in all three texts at once, so that a "%2" inside the file name is not taken
// for a place to fill. The key is named twice through %3.
QString DecimalSeparatorRefusal(const QString& fileName, const QString& separator) {
    return QStringLiteral(
               "O arquivo de conexão %1 informa \"%2\" como \"%3\", mas este banco "
               "de dados só lê números com \".\". Corrija o \"%3\" desse arquivo "
               "para \".\" e entre de novo.")
        .arg(withoutTrailingBlanks(fileName), separator, common::kKeyDecimalSeparator);
}

void OpenSessionDatabase(const QString& baseDir) {
    const common::UserContext& c = common::ctx();
    letEventsRun();
    // The tables every start reads: a file without them is some other program's.
    static const QStringList startTables{
        QStringLiteral("PERMISSAOQV"), QStringLiteral("VIEWEMPUNIDS"),
        QStringLiteral("GRLAMATR"),    QStringLiteral("AUTORIZAMATQV"),
        QStringLiteral("PARAMQVAMB"),  QStringLiteral("DOCNUMERO"),
        QStringLiteral("INFOCONEX"),   QStringLiteral("GRLALOCK")};
    // Until the check below has passed, the connection belongs to this local variable alone.
    auto db = platform::Database::open(c.dbKind, c.connectString, baseDir, startTables);
    letEventsRun();
    // Numbers go into the tables as texts with the connection file's decimal mark.
    // SQLite and PostgreSQL read a number only with ".": SQLite would keep "500,000"
    // as a text (read back as 0) and PostgreSQL refuse it, so the session never starts.
    if ((db->isSqlite() || db->isPostgres()) && c.decimalSeparator != QLatin1String("."))
        throw platform::Failure({platform::TypeMismatch,
                                 DecimalSeparatorRefusal(c.configFileName, c.decimalSeparator),
                                 QStringLiteral("custo-orcado"),
                                 {}});
    // The session takes the connection over only now: a throw above leaves the session's database
    // as it was.
    common::session().setDatabase(std::move(db));
    letEventsRun();
}

// Joins the permission, the company and the user, so a missing row in any of the three tables
// gives no result. The caller cannot tell which one was missing; DirectStartAccessRefusal looks
// further for the message.
std::optional<CompanyAccess> ReadCompanyAccess(const QString& company,
                                               const QString& userMatricula) {
    const platform::RowSet rows = common::session().db().read(
        QStringLiteral("SELECT PERMISSAOQV.CODIGOEMP AS CODIGO, VIEWEMPUNIDS.NOME, "
                       "VIEWEMPUNIDS.NOMEABREV, VIEWEMPUNIDS.MOEDA AS MOEDAPADRAO "
                       " FROM PERMISSAOQV, VIEWEMPUNIDS, GRLAMATR "
                       " WHERE PERMISSAOQV.CODIGOEMP = VIEWEMPUNIDS.EMPRESA "
                       "   AND GRLAMATR.AMATR_MATRICULA = PERMISSAOQV.MATRICULA "
                       "   AND PERMISSAOQV.CODIGOEMP = ? "
                       "   AND PERMISSAOQV.MATRICULA = ? "
                       " ORDER BY VIEWEMPUNIDS.UNIDADE"),
        {company, userMatricula});
    if (rows.isEmpty()) return std::nullopt;
    // A company may give several rows, one for each unit; the first by UNIDADE supplies the data.
    // Only the short name is trimmed, the other texts keep their blanks.
    return CompanyAccess{rows.text(0, QStringLiteral("CODIGO")),
                         rows.text(0, QStringLiteral("NOME")),
                         rows.text(0, QStringLiteral("NOMEABREV")).trimmed(),
                         rows.text(0, QStringLiteral("MOEDAPADRAO"))};
}

// Meant for after ReadCompanyAccess has found nothing: it does not test the company itself. It
// rules out a blank user without a query, then an unknown one, and what remains is the message
// about access.
QString DirectStartAccessRefusal(const QString& userMatricula) {
    if (userMatricula.trimmed().isEmpty())
        return QStringLiteral(
            "A linha de comando não indica o usuário (colunas 31 a 45). Verifique a chamada do "
            "programa no menu do sistema.");
    const platform::RowSet user = common::session().db().read(
        QStringLiteral("SELECT AMATR_MATRICULA FROM GRLAMATR WHERE AMATR_MATRICULA = ?"),
        {userMatricula});
    if (user.isEmpty())
        return QStringLiteral(
                   "O usuário %1, indicado na linha de comando, não está cadastrado. Verifique a "
                   "chamada do programa no menu do sistema.")
            .arg(withoutTrailingBlanks(userMatricula));
    return QStringLiteral("Verifique parâmetros de conexão e permissão de acesso.");
}

void LoadUserParameters() {
    common::UserContext& c = common::ctx();
    platform::Database& db = common::session().db();
    const platform::RowSet authorised = db.read(
        QStringLiteral("SELECT MATRICULA FROM AUTORIZAMATQV WHERE CODIGOEMP = ? AND MATRICULA = ?"),
        {c.companyCode, c.userMatricula});
    // A row restricts the user and its absence leaves him unrestricted; what the row holds does
    // not matter.
    c.restrictedByFunction = !authorised.isEmpty();

    const platform::RowSet screen =
        db.read(QStringLiteral("SELECT AMBTELAS, RESAJUSTADA FROM PARAMQVAMB WHERE USUARIO = ?"),
                {c.userMatricula});
    // A user without a row gets the defaults in the context only; nothing is written here.
    if (screen.isEmpty()) {
        c.autoArrangeWindows = QStringLiteral("S");
        c.adjustResolution = QStringLiteral("S");
    } else {
        c.autoArrangeWindows = screen.text(0, QStringLiteral("AMBTELAS"));
        c.adjustResolution = screen.text(0, QStringLiteral("RESAJUSTADA"));
    }
}

// Needs the company code and the user in the context and the database in the session. When the
// user's parameters fail after the company was read, the context keeps the company's data, so the
// caller must stop on false.
bool LoadSessionParameters() {
    common::UserContext& c = common::ctx();
    try {
        const auto access = ReadCompanyAccess(c.companyCode, c.userMatricula);
        // No access is an ordinary answer with its own message, not an exception. The refusal text
        // may query the database again, and a failure there falls to the catch below.
        if (!access) {
            platform::showMessage(DirectStartAccessRefusal(c.userMatricula),
                                  platform::MsgButtons::Ok);
            return false;
        }
        c.companyName = access->name;
        c.companyShortName = access->shortName;
        c.companyCurrency = access->currency;
        LoadUserParameters();
        letEventsRun();
        return true;
    } catch (const std::exception& e) {
        common::ShowError(
            e, QStringLiteral("Erro obtendo permissão de acesso/parâmetros de ambiente."));
        return false;
    }
}

void RegisterAppVersion(const QString& code, const QString& version) {
    try {
        platform::Database& db = common::session().db();
        const QString company = common::ctx().companyCode;
        // The same padded key serves the read, the insert and the update, so that a later start
        // finds the row it wrote.
        const QString key = common::padTo(code, 10);
        // "1.4 Rev. 1" fills the 10 characters exactly; a shorter text is padded.
        const QString number = common::padTo(version, 10);
        const platform::RowSet row = db.read(
            QStringLiteral("SELECT NUMERO FROM DOCNUMERO WHERE CODIGOEMP = ? AND CODIGO = ?"),
            {company, key});
        platform::Transaction tx(db);
        // The INSERT names no columns, so its values must follow the table's own order: company,
        // code, number.
        if (row.isEmpty())
            db.execute(QStringLiteral("INSERT INTO DOCNUMERO VALUES (?, ?, ?)"),
                       {company, key, number});
        else
            db.execute(QStringLiteral(
                           "UPDATE DOCNUMERO SET NUMERO = ? WHERE CODIGOEMP = ? AND CODIGO = ?"),
                       {number, company, key});
        tx.commit();
    } catch (const std::exception&) {
        // The version row is informative only: the start goes on without it.
    }
}

bool StartedByHand() { return startedByHand; }

// Joins the entries with "; ", so two of them read "a; b" in the one sentence.
QString IgnoredSettingsMessage(const QStringList& ignored) {
    return QStringLiteral(
               "Estas configurações são da instalação e só valem no arquivo de configuração "
               "da estação %1; os valores dados pelo usuário não são usados: %2.")
        .arg(platform::systemSettingsFile(), ignored.join(QStringLiteral("; ")));
}

QString UserSettingsStraysMessage(const QStringList& strays) {
    return QStringLiteral(
               "O arquivo de configuração do usuário %1 tem linhas que o programa não entende "
               "e que não são usadas: %2.")
        .arg(QDir(platform::configDir()).filePath(QStringLiteral("custo-orcado.conf")),
             strays.join(QStringLiteral("; ")));
}

// Each refusal below shows its message before it returns. An outcome of {} means that a window has
// been handed over to and the event loop is to run.
StartOutcome Main(const QString& commandLine, const StartHooks& given) {
    StartHooks hooks = given;
    // A hook the caller left empty gets its default, so the calls further down need no test.
    if (!hooks.showMainWindow) hooks.showMainWindow = [] { ShowMainWindow(); };
    if (!hooks.showLoginRoad) hooks.showLoginRoad = [] { ShowLoginRoad(); };
    if (hooks.folders.isEmpty()) hooks.folders = ConnectionFolders();

    common::UserContext& c = common::ctx();
    startedByHand = commandLine.isEmpty();
    // Stays empty when no connection file is read here; OpenSessionDatabase then gets no folder
    // for a relative SQLite name.
    QString baseDir;
    // The installation's settings the user gave himself are not used: he is told.
    const QStringList ignored = platform::ignoredUserSettingValues();
    if (!ignored.isEmpty())
        platform::showMessage(IgnoredSettingsMessage(ignored), platform::MsgButtons::Ok,
                              platform::MsgIcon::Warning);
    // So are the lines of his own file that say nothing the program understands.
    if (const QStringList strays = platform::userSettingsFileStrays(); !strays.isEmpty())
        platform::showMessage(UserSettingsStraysMessage(strays), platform::MsgButtons::Ok,
                              platform::MsgIcon::Warning);
    // Declared before the first early return, so that its destructor covers them all.
    BusyPointer busy;
    if (!startedByHand) {
        // The argument names a user and asks no password: a workstation may refuse it.
        if (const std::optional<QString> refusal = DirectStartRefusal()) {
            platform::showMessage(*refusal);
            return ended(0);
        }
        // The fields go into the context before the file is looked for, because the search, the
        // refusal texts and the later queries read them there.
        const CommandLine line = ParseCommandLine(commandLine);
        c.configFileName = line.configFileName;
        c.companyCode = line.companyCode;
        c.callingModule = line.callingModule;
        c.userMatricula = line.userMatricula;
        try {
            const QString path = FindConnectionFile(c.configFileName, hooks.folders);
            // Thrown rather than shown here, so that a missing file and a file the reader refuses
            // end in the same catch.
            if (path.isEmpty())
                throw platform::Failure({platform::FileNotFound,
                                         QStringLiteral("Arquivo não encontrado: ") +
                                             withoutTrailingBlanks(c.configFileName),
                                         QStringLiteral("custo-orcado"),
                                         {}});
            common::ReadConnectionFile(path);
            baseDir = QFileInfo(path).absolutePath();
        } catch (const platform::Failure& f) {
            platform::showMessage(f.error().description);
            return ended(0);
        }
        // Set only after the file was read, so the refusals above appear with the normal pointer.
        busy.set();
        letEventsRun();
    }

    // The connect string decides, not the way of starting: a start by hand with one already in the
    // context also opens the database here, which is why the user's standing is tested for direct
    // starts only.
    if (!c.connectString.isEmpty()) {
        try {
            OpenSessionDatabase(baseDir);
        } catch (const platform::Failure& f) {
            // The pointer goes back first, or the message would stand under the busy arrow.
            busy.reset();
            platform::showMessage(f.error().description);
            return ended(0);
        }
        if (!LoadSessionParameters()) return ended(0);
        if (!startedByHand) {
            LoginRefusal standing = LoginRefusal::None;
            try {
                // The server's date is passed as a function, so it is asked for only if the check
                // calls it.
                standing =
                    DirectStartStanding(c.userMatricula, [] { return common::ServerNow().date(); });
            } catch (const std::exception& e) {
                common::ShowError(
                    e, QStringLiteral("Erro obtendo permissão de acesso/parâmetros de ambiente."));
                return ended(0);
            }
            if (standing != LoginRefusal::None) {
                busy.reset();
                platform::showMessage(DirectStartRefusalMessage(standing));
                return ended(0);
            }
        }
        // Comes after the access checks, so that a refused start leaves no version row behind.
        RegisterAppVersion(common::ApplicationCode);
        if (!ClearStaleLocks()) return ended(0);
        // The busy arrow, if set, lasts until this call is over and the destructor takes it back.
        hooks.showMainWindow();
        return {};
    }

    // A direct start whose connect string is still empty arrives here too, with the arrow on. The
    // destructor would take it back only after the login road had been shown.
    busy.reset();
    hooks.showLoginRoad();
    return {};
}

}  // namespace frame
