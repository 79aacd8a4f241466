#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The entry of the process: the two roads into the system (a command line from the
// suite's menu, or the login window), the opening of the one database connection
// and the user context that every window reads.
namespace frame {

// The program's version, from the project's version numbers.
int VersionMajor();
int VersionMinor();
int VersionRevision();
// "1.4 Rev. 1": major, ".", minor, " Rev. " and revision, without leading zeros.
QString VersionTextOf(int major, int minor, int revision);
QString VersionText();

// The suite's product this program belongs to, and the program's own title.
QString ProductTitle();
QString ApplicationTitle();

// The four fields of the 45-column command line of a direct start. A shorter line
// gives each field only the characters that are there.
struct CommandLine {
    QString configFileName;  // columns 1-20, trailing blanks kept
    QString companyCode;     // 21-22
    QString callingModule;   // 23-30
    QString userMatricula;   // 31-45, padded with blanks to 15
};
CommandLine ParseCommandLine(const QString& line);

// The folders where connection files lie: the program's own and the
// configuration folder.
QStringList ConnectionFolders();

// The connection file `name` in the first of the folders that holds it, compared
// without regard to case and without the name's trailing blanks; empty when none.
QString FindConnectionFile(const QString& name, const QStringList& folders);

// The "*.INI" files of the folders (any case), full paths, sorted by name without
// regard to case; a name found in an earlier folder hides the same name later.
QStringList ConnectionFiles(const QStringList& folders);

// Opens the session's database with the context's DbKind and ConnectString; an
// SQLite file named relatively lies in baseDir (the connection file's folder).
// Throws platform::Failure when it cannot be opened, or when the connection file's
// decimal separator is one the database does not read numbers with (SQLite and
// PostgreSQL read only "."): then the message names the file and the key.
void OpenSessionDatabase(const QString& baseDir);
QString DecimalSeparatorRefusal(const QString& fileName, const QString& separator);

// The company a user may enter, with the company's data; the user must exist in
// GRLAMATR and hold a PERMISSAOQV row for it. Throws on a database failure.
struct CompanyAccess {
    QString code;       // CODIGO
    QString name;       // NOME
    QString shortName;  // NOMEABREV, trimmed
    QString currency;   // MOEDAPADRAO
};
std::optional<CompanyAccess> ReadCompanyAccess(const QString& company,
                                               const QString& userMatricula);

// RestrictedByFunction and the screen parameters of the context's company and
// user ("S" and "S" when the user has no PARAMQVAMB row). Throws on a failure.
void LoadUserParameters();

// Fills the company and user parameters of the context. False, after its message,
// when the program must end (no access to the company, or a failure).
bool LoadSessionParameters();

// Records the version for the context's company and the code in DOCNUMERO, both
// padded (or cut) to 10. Never reports a failure.
void RegisterAppVersion(const QString& code, const QString& version = VersionText());

// True when the system was started without a command line (by hand).
bool StartedByHand();

// The warning a start shows, once, for the installation's settings the user gave in
// his environment or his own file (each "setting (where)"), which are not used.
QString IgnoredSettingsMessage(const QStringList& ignored);
// The warning a start shows, once, for the lines of the user's own settings file the
// program does not understand (each "linha N: what"), which it passes over.
QString UserSettingsStraysMessage(const QStringList& strays);

// Why a start from the suite's menu finds no access for the user and company of its
// command line: no user named there, a user the suite does not know (each saying so,
// naming him), or one without access to the company. Throws on a database failure.
QString DirectStartAccessRefusal(const QString& userMatricula);

// What the start-up hands over to: the main window, or the splash and login window.
struct StartHooks {
    std::function<void()> showMainWindow;  // default frame::ShowMainWindow
    std::function<void()> showLoginRoad;   // default: splash, then the login window
    QStringList folders;                   // default ConnectionFolders()
};

// How the start-up went: the program goes on in its event loop, or it ends with
// the exit code.
struct StartOutcome {
    bool ended = false;
    int exitCode = 0;
};

// The start-up. `commandLine` is the one argument of a direct start (45 columns),
// empty for a start by hand.
StartOutcome Main(const QString& commandLine, const StartHooks& hooks = {});

}  // namespace frame
