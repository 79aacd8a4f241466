#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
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
    // Named by a connection file: taken as it is, never copied nor dropped.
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
// The database is closed when the application ends.
platform::Database& openSession(const BenchDatabase& database,
                                const QString& user = QStringLiteral("BENCH"));

// No one to answer: every message is printed, its label padded to `width` as the
// benchmark's other lines are, and taken as Ok; the print set-up as landscape.
class Unattended : public platform::DialogSeam {
  public:
    explicit Unattended(int width) : width_(width) {}
    platform::MsgAnswer message(const platform::MessageRequest& request) override;
    std::optional<QString> openFile(const platform::FileRequest&) override { return {}; }
    std::optional<QString> saveFile(const platform::FileRequest&) override { return {}; }
    bool printSetup(platform::PrintSetup& setup) override;

  private:
    int width_;
};

// The median of a run's figures (0 when there are none).
double median(std::vector<double> v);

}  // namespace bench
