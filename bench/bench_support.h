#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/dialogs.h"

class QCommandLineParser;
class QTemporaryDir;

namespace platform {
class Database;
}

namespace bench {

// The database a benchmark works on: a SQLite file (kind ACCESS) or a PostgreSQL
// database (kind ORACLE, reached by an ODBC connect string).
struct BenchDatabase {
    QString kind = QStringLiteral("ACCESS");
    QString connect;
    // Made now, empty but for the schema: the benchmark generates its data into it.
    bool fresh = true;
    // Named by a connection file (or another database not the benchmark's): taken as it
    // is, its users too, never copied nor dropped.
    bool given = false;
    bool postgres() const { return kind != QLatin1String("ACCESS"); }
};

// What a benchmark process does first: the heap as the program has it, and the
// offscreen platform when none is asked for (the windows need one; there is no screen).
void prepareProcess();

// The options that name a benchmark's database. --postgres and --pg-name (its default
// `pgName`) always; the others where `offered` has them.
enum DataOption : unsigned {
    SizeOption = 1,        // --size: the generated set as a factor of the base shape
    SqliteOption = 2,      // --sqlite FILE: generate into this file (else a temporary one)
    ConnectionOption = 4,  // --connection FILE: an existing database, as it is
    ReuseOption = 8,       // --reuse: the --sqlite file or --pg-name database an earlier run made
};
QList<QCommandLineOption> dataOptions(const QString& pgName, unsigned offered);

// The parser's description, --help and the database options.
void declareOptions(QCommandLineParser& p, const QString& description, const QString& pgName,
                    unsigned offered);

// The database those options name; a new one is made with the schema (a SQLite file
// without --sqlite is made in `tmp`).
BenchDatabase chooseDatabase(const QCommandLineParser& p, unsigned offered,
                             const QTemporaryDir& tmp);

// A connection file of the benchmarks: the lines kind=ACCESS|ORACLE and connect=...
BenchDatabase readConnectionFile(const QString& path);

// A new, empty database `name` with the schema on the PostgreSQL server reached by the
// ODBC connect string `server` (without the database); an old one of that name is
// dropped first. Returns the connect string of the new database.
QString freshPostgres(const QString& server, const QString& name);

// The SQLite file `path` made anew, empty but for the schema.
void freshSqlite(const QString& path);

// Runs one statement (CREATE or DROP DATABASE) on the server's maintenance database.
void serverStatement(const QString& server, const QString& sql);

// The program's session on `database`, as the windows and the engine find it: company
// 01, user `user`, the company's names BENCH, SQL numbers with a point, no rescaling.
// On a database the benchmark made (not one a connection file names) the user is given
// his standing first (giveStanding, with `functions`), so that the windows act for him.
// The database is closed when the application ends.
platform::Database& openSession(const BenchDatabase& database,
                                const QString& user = QStringLiteral("BENCH"),
                                const std::vector<int>& functions = {});

// What every action of a window asks of its user before its first statement (common::
// StandingNow), given to `user` in company 01 by the rows the program's own data has for
// its administrator (db/demo.sql): active in GRLAMATR and with the company in
// PERMISSAOQV; without authorisation rows in the company he has every function. A user
// whose menus follow authorisations (he has rows there already) is given `functions` and
// the menu headings above each. Rows already there are kept; an inactive user is made
// active.
void giveStanding(platform::Database& db, const QString& user,
                  const std::vector<int>& functions = {});

// Whether a message box tells a refusal or an error rather than a result: a refusal for
// the user's standing or right (common::StandingOfRefusal), the standard error box
// (common::ErrorBoxText), or a box with OK alone and the warning or critical icon (a
// check or a write refused, rows left out).
bool refusalOrError(const platform::MessageRequest& request);

// The refusals and errors the windows answered with. A benchmark that drives a window
// checks after each timed action, so that it never takes a refusal's time for the work.
class Refusals {
  public:
    // Kept when it is a refusal or an error.
    void note(const platform::MessageRequest& request);
    // A text a window shows (the list of what its run met): each line that tells a
    // refusal for the user's standing or right, or holds `failureWords` (the list's
    // words for a failure), is kept.
    void noteText(const QString& text, const QString& failureWords = {});
    // Throws std::runtime_error naming `what` and the first refusal or error kept since the
    // last check; forgets them.
    void check(const QString& what);

  private:
    QStringList kept_;
};

// No one to answer: every message is printed, its label padded to `width` as the
// benchmark's other lines are, and taken as Ok; the print set-up as landscape. A refusal
// or an error fails the benchmark at the next check(`what`).
class Unattended : public platform::DialogSeam {
  public:
    explicit Unattended(int width) : width_(width) {}
    platform::MsgAnswer message(const platform::MessageRequest& request) override;
    std::optional<QString> openFile(const platform::FileRequest&) override { return {}; }
    std::optional<QString> saveFile(const platform::FileRequest&) override { return {}; }
    bool printSetup(platform::PrintSetup& setup) override;
    void check(const QString& what) { refusals_.check(what); }

  private:
    int width_;
    Refusals refusals_;
};

// The median of a run's figures (0 when there are none).
double median(std::vector<double> v);

}  // namespace bench
