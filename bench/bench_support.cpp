/*
 * Sets up what the benchmarks share: the command line options that choose a database, the database
 * itself and the program's session on it. chooseDatabase turns the options into a BenchDatabase,
 * after building an empty schema in SQLite or PostgreSQL if a fresh one is wanted; openSession
 * then fills the global session from it and gives the user the rights the timed windows ask for.
 * As a refused action would be timed as a very fast one, Refusals gathers the messages that mean a
 * refusal or an error, and its check turns them into an exception. prepareProcess has to run
 * before the QApplication is constructed.
 */
#include "bench_support.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "common/services/permissions.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "dbscripts.h"
#include "platform/database.h"
#include "platform/large_pages.h"

namespace bench {

// QApplication reads QT_QPA_PLATFORM when it is constructed, so a later call would not change the
// platform. A value already set wins, which lets a run be watched on a real display.
void prepareProcess() {
    platform::useLargeHeapPages();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

void declareOptions(QCommandLineParser& p, const QString& description, const QString& pgName,
                    unsigned offered) {
    p.setApplicationDescription(description);
    p.addHelpOption();
    p.addOptions(dataOptions(pgName, offered));
}

// `offered` is a set of bits. --postgres and --pg-name are there for every benchmark, the others
// only with their bit: access_mail_bench passes SqliteOption and ReuseOption and so has neither
// --size nor --connection. chooseDatabase must be given the same bits.
QList<QCommandLineOption> dataOptions(const QString& pgName, unsigned offered) {
    QList<QCommandLineOption> options;
    if (offered & SizeOption)
        options.append(
            {"size", "Data set size as a factor of the base shape (0.1, 1, 10).", "factor", "1"});
    if (offered & SqliteOption)
        options.append(
            {"sqlite", "Generate into this new SQLite file (default: a temporary one).", "file"});
    options.append({"postgres",
                    "Generate into a new PostgreSQL database on this ODBC server (connect string "
                    "without the database).",
                    "odbc"});
    options.append({"pg-name", "Name of the PostgreSQL database to create.", "name", pgName});
    if (offered & ConnectionOption)
        options.append({"connection",
                        "Use an existing database, as it is: a file with the lines "
                        "kind=ACCESS|ORACLE and connect=...",
                        "file"});
    if (offered & ReuseOption)
        options.append(QCommandLineOption(
            QStringLiteral("reuse"),
            QStringLiteral("Take the --sqlite file or the --pg-name database as an earlier run "
                           "made it (--generate-only) instead of generating one.")));
    return options;
}

BenchDatabase chooseDatabase(const QCommandLineParser& p, unsigned offered,
                             const QTemporaryDir& tmp) {
    // A connection file goes before all other choices. The bit is tested first here and below,
    // because QCommandLineParser warns when asked about an option that was not declared.
    if ((offered & ConnectionOption) && p.isSet("connection"))
        return readConnectionFile(p.value("connection"));
    BenchDatabase d;
    d.fresh = !((offered & ReuseOption) && p.isSet("reuse"));
    if (p.isSet("postgres")) {
        d.kind = QStringLiteral("ORACLE");
        // With --reuse nothing is dropped or created; only the connect string is put together.
        // "Database=" is appended directly, so the server string has to end with a semicolon.
        d.connect =
            d.fresh ? freshPostgres(p.value("postgres"), p.value("pg-name"))
                    : p.value("postgres") + QStringLiteral("Database=%1;").arg(p.value("pg-name"));
        return d;
    }
    // Without --sqlite the file lies in the caller's temporary directory, so `tmp` must live as
    // long as the database is used. With --reuse alone that new directory holds no file yet, and
    // the check below throws.
    d.connect = (offered & SqliteOption) && p.isSet("sqlite")
                    ? p.value("sqlite")
                    : tmp.filePath(QStringLiteral("bench.db"));
    if (d.fresh)
        freshSqlite(d.connect);
    else if (!QFile::exists(d.connect))
        throw std::runtime_error("no such database file");
    return d;
}

BenchDatabase readConnectionFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read the connection file");
    BenchDatabase d;
    d.fresh = false;
    // Tells openSession to write no rights into this database.
    d.given = true;
    for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // Only the first equals sign divides the line, so a connect string keeps its own:
        // "connect=Driver=X;Database=y" gives the value "Driver=X;Database=y". Lines without one
        // are skipped, unknown keys ignored, and a repeated key takes its last value.
        const qsizetype eq = l.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = l.left(eq).trimmed(), value = l.mid(eq + 1).trimmed();
        if (key == QLatin1String("kind")) d.kind = value;
        if (key == QLatin1String("connect")) d.connect = value;
    }
    return d;
}

void serverStatement(const QString& server, const QString& sql) {
    {
        // The inner block ends the connection object and the query before removeDatabase, which Qt
        // otherwise answers with a warning that the connection is still in use.
        QSqlDatabase admin =
            QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("bench-admin"));
        // PostgreSQL cannot drop the database a session is connected to, so the statement is sent
        // from the server's own postgres database.
        admin.setDatabaseName(server + QStringLiteral("Database=postgres;"));
        if (!admin.open()) throw std::runtime_error(admin.lastError().text().toStdString());
        QSqlQuery q(admin);
        if (!q.exec(sql)) throw std::runtime_error(q.lastError().text().toStdString());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
}

QString freshPostgres(const QString& server, const QString& name) {
    // FORCE ends the sessions still open on the old database, which would otherwise make the DROP
    // fail. The name stands unquoted in the SQL, so it has to be a plain identifier in lower case.
    serverStatement(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    serverStatement(server, QStringLiteral("CREATE DATABASE %1").arg(name));
    const QString connect = server + QStringLiteral("Database=%1;").arg(name);
    platform::Database::open(QStringLiteral("ORACLE"), connect)->runScript(dbscripts::schemaSql());
    return connect;
}

void freshSqlite(const QString& path) {
    // Whatever was at this path is lost, so a file to be kept needs --reuse.
    QFile::remove(path);
    {
        QFile empty(path);  // an empty file is an empty SQLite database
        if (!empty.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot create the SQLite file");
    }
    platform::Database::open(QStringLiteral("ACCESS"), path)->runScript(dbscripts::schemaSql());
}

// The reference returned belongs to the global session and is good until the session closes its
// database or is given another. The context is filled before the connection is opened; a caller
// that wants other values, such as a decimal comma, sets them afterwards.
platform::Database& openSession(const BenchDatabase& database, const QString& user,
                                const std::vector<int>& functions) {
    auto& session = common::session();
    session.ctx.dbKind = database.kind;
    session.ctx.connectString = database.connect;
    session.ctx.companyCode = QStringLiteral("01");
    session.ctx.userMatricula = common::padTo(user, 15);
    session.ctx.companyName = QStringLiteral("BENCH");
    session.ctx.companyShortName = QStringLiteral("BENCH");
    session.ctx.decimalSeparator = QStringLiteral(".");
    session.ctx.adjustResolution = QStringLiteral("N");
    session.setDatabase(platform::Database::open(database.kind, database.connect));
    // A database from a connection file is used as it is, so there the user must already have his
    // rights.
    if (!database.given) giveStanding(session.db(), user, functions);
    // Closed as the program closes it, while the application and Qt's SQL layer are
    // still there: left to the exit handlers, the connection would outlive them.
    static const bool closedAtTheEnd = [] {
        // Being the initialiser of a static, this runs at the first call only, so opening several
        // sessions registers one closing routine.
        qAddPostRoutine([] { common::session().closeDatabase(); });
        return true;
    }();
    (void)closedAtTheEnd;
    return session.db();
}

// Makes the user active, admits him to company 01 and adds the functions he lacks, all in one
// transaction. Rows already there are left alone, so it can run again on a reused database.
void giveStanding(platform::Database& db, const QString& user, const std::vector<int>& functions) {
    const QString company = QStringLiteral("01");
    const QString matricula = common::padTo(user.toUpper(), 15);
    const QDate today = QDate::currentDate();
    platform::Transaction tx(db);
    // The number of rows changed tells whether the user exists: 0 means there was none to
    // activate, and he is inserted.
    if (db.execute(QStringLiteral("UPDATE GRLAMATR SET AMATR_STS_ATIVA = 'S' WHERE "
                                  "AMATR_MATRICULA = ?"),
                   {matricula}) == 0)
        db.execute(QStringLiteral("INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, "
                                  "AMATR_STS_ATIVA) VALUES (?, ?, 'S')"),
                   {matricula, QStringLiteral("Usuário dos benchmarks")});
    if (db.read(QStringLiteral("SELECT Matricula FROM PERMISSAOQV WHERE CodigoEmp = ? AND "
                               "Matricula = ?"),
                {company, matricula})
            .isEmpty())
        db.execute(QStringLiteral("INSERT INTO PERMISSAOQV (CodigoEmp, Matricula, DataAtual, "
                                  "MatrAtual) VALUES (?, ?, ?, ?)"),
                   {company, matricula, today, matricula});
    const auto held = [&] {
        QStringList codes;
        const platform::RowSet rows =
            db.read(QStringLiteral("SELECT FUNCAO FROM AUTORIZAMATQV WHERE CODIGOEMP = ? AND "
                                   "MATRICULA = ?"),
                    {company, matricula});
        // FUNCAO is stored padded to 8, so the blanks are cut off before the codes are compared
        // with the unpadded ones below.
        for (int r = 0; r < rows.rowCount(); ++r)
            codes << rows.text(r, QStringLiteral("FUNCAO")).trimmed();
        return codes;
    };
    // Without rows he has every function, as the demo's administrator has.
    if (QStringList codes = held(); !codes.isEmpty())
        for (const int function : functions) {
            const QString code = QString::number(function);
            // The headings above a function are given along with it, and before it.
            QStringList needs = common::Permissions::HeadingsOf(code);
            needs << code;
            for (const QString& needed : needs) {
                if (codes.contains(needed)) continue;
                db.execute(QStringLiteral("INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, "
                                          "FUNCAO, DESCRICAO, DATAATUAL, MATRATUAL) VALUES (?, "
                                          "?, ?, ?, ?, ?)"),
                           {company, matricula, common::padTo(needed, 8),
                            common::padTo(QString(), 30), today, matricula});
                // Noted at once, so that a heading shared by two of the functions is inserted only
                // once.
                codes << needed;
            }
        }
    tx.commit();
}

bool refusalOrError(const platform::MessageRequest& request) {
    // A text that refuses for lack of standing counts whatever its buttons and icon; only messages
    // of neither known wording are judged by those.
    if (common::StandingOfRefusal(request.text) != common::Standing::Held) return true;
    if (request.text.startsWith(QStringLiteral("Error #"))) return true;  // ErrorBoxText
    // A question (answered as the benchmark chose) is no refusal.
    return request.buttons == platform::MsgButtons::Ok &&
           (request.icon == platform::MsgIcon::Warning ||
            request.icon == platform::MsgIcon::Critical);
}

// Only collects. Messages arrive from inside window code, often below a Qt event handler, through
// which no exception may pass, so throwing is left to check.
void Refusals::note(const platform::MessageRequest& request) {
    if (refusalOrError(request))
        kept_ << request.text.simplified();  // the error box's lines end with a lone CR
}

// For results that come as text rather than as a message box. Three standings with three wordings
// each give nine texts to look for, and a line is kept whole if it contains one of them or the
// caller's own failure words.
void Refusals::noteText(const QString& text, const QString& failureWords) {
    using common::Standing;
    QStringList refusals;
    for (const Standing standing :
         {Standing::UserInactive, Standing::CompanyWithdrawn, Standing::RightWithdrawn})
        refusals << common::StandingRefusal(standing) << common::OpeningRefusal(standing)
                 << common::ActionRefusal(standing);
    for (const QString& line : text.split(u'\n')) {
        const bool refused = std::any_of(refusals.cbegin(), refusals.cend(),
                                         [&](const QString& r) { return line.contains(r); });
        // The test for empty words is needed because every string contains the empty one: without
        // it each line would count as a failure.
        if (refused || (!failureWords.isEmpty() && line.contains(failureWords)))
            kept_ << line.simplified();
    }
}

void Refusals::check(const QString& what) {
    if (kept_.isEmpty()) return;
    const QString first = kept_.first();
    const qsizetype more = kept_.size() - 1;
    // Emptied before the throw, so that a caller who catches it and goes on does not meet the same
    // texts at the next check.
    kept_.clear();
    throw std::runtime_error(
        QStringLiteral("%1 answered with a refusal or an error instead of its result: \"%2\"%3")
            .arg(what, first, more > 0 ? QStringLiteral(" (and %1 more)").arg(more) : QString())
            .toStdString());
}

// Answers Ok whatever buttons were offered, so a question is taken as agreed to. The text is
// printed as it comes and also noted, for a later check of the refusals.
platform::MsgAnswer Unattended::message(const platform::MessageRequest& request) {
    std::printf("%-*s %s\n", width_, "message", qPrintable(request.text));
    std::fflush(stdout);
    refusals_.note(request);
    return platform::MsgAnswer::Ok;
}

bool Unattended::printSetup(platform::PrintSetup& setup) {
    // Accepts the set-up, so that a print goes ahead in landscape.
    setup.orientation = platform::Orientation::Landscape;
    return true;
}

// Works on a copy, so the caller's values keep their order. 3, 1, 2 gives 2; 1, 2, 3, 10 gives the
// mean of the middle two, 2.5; an empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace bench
