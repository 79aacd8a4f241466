/*
 * Gives each database test a database of its own, in a SQLite file or on a PostgreSQL server, with
 * the schema and any seed rows already in it. A seed's statements run once per process, into a
 * database found again by the digest of the seed's text; each FreshDatabase with that seed is then
 * a copy of it, by CREATE DATABASE with TEMPLATE on the server and by copying the file on SQLite.
 * DatabaseTest installs the copy as the session's database and undoes this after the test. On the
 * server the seeded databases stay until DropSeededDatabases, which belongs after the last test.
 */
#include "support/test_database.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <map>

#include "dbscripts.h"

namespace testsupport {

namespace {
// Numbers the test databases of this process; with the process id it keeps names apart when
// several test programs share one server, as custo_t4242_1 and custo_t4242_2.
std::atomic<int> counter{0};

QString pgServer() { return qEnvironmentVariable("CUSTO_PG_ODBC"); }

// Runs an administrative statement outside any transaction (CREATE/DROP DATABASE).
void pgAdmin(const QString& sql) {
    const QString name = QStringLiteral("custo-test-admin");
    {
        // The connection stays registered under its name and is used again by later calls.
        QSqlDatabase db = QSqlDatabase::contains(name)
                              ? QSqlDatabase::database(name)
                              : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        if (!db.isOpen()) {
            // Connected to "postgres" because the server refuses to drop the database a session is
            // in, or to copy a template that other sessions are using.
            db.setDatabaseName(pgServer() + QStringLiteral("Database=postgres;"));
            if (!db.open())
                throw std::runtime_error("cannot reach the PostgreSQL test server: " +
                                         db.lastError().text().toStdString());
        }
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw std::runtime_error(sql.toStdString() + ": " + q.lastError().text().toStdString());
    }
}
// The server's template, which `scripts/pg-test-server start` loads db/schema.sql into,
// holds every table of the schema compiled in: checked once per process, and a table the
// schema gained since the server started is named.
void checkTemplateOnce() {
    static bool checked = false;
    if (checked) return;
    // Set before the check, so a template found lacking throws once and later calls return at
    // once.
    checked = true;
    QStringList missing;
    {
        const QString name = QStringLiteral("custo-test-template");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(pgServer() + QStringLiteral("Database=custo_template;"));
        if (db.open()) {
            QSet<QString> held;
            QSqlQuery q(db);
            // PostgreSQL folds unquoted names to lower case: CREATE TABLE GRLAMATR is listed as
            // grlamatr, so both sides are compared in lower case.
            if (q.exec(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                      "WHERE table_schema = 'public'")))
                while (q.next()) held.insert(q.value(0).toString().toLower());
            static const QRegularExpression table(QStringLiteral("CREATE TABLE (\\w+)"));
            for (auto m = table.globalMatch(dbscripts::schemaSql()); m.hasNext();) {
                const QString t = m.next().captured(1);
                // With no list at all (the connection or the query failed) no table is reported.
                if (!held.isEmpty() && !held.contains(t.toLower())) missing << t;
            }
            q.finish();
        }
        db.close();
    }
    // Only after the block, where the last handles on the connection are gone: Qt warns about a
    // connection removed while in use. The template must also have no session left on it before it
    // is copied.
    QSqlDatabase::removeDatabase(QStringLiteral("custo-test-template"));
    if (!missing.isEmpty())
        throw std::runtime_error(
            "the PostgreSQL test server's template has no " + missing.join(u',').toStdString() +
            " of db/schema.sql: start the server again (scripts/pg-test-server stop DIR, then "
            "start DIR), which loads the schema as it is now");
}

// An empty SQLite file of the program's schema at `path`.
void createSqlite(const QString& path) {
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("custo-test-create"));
    {
        // `false` keeps Qt from opening the connection before it has its path.
        QSqlDatabase c = QSqlDatabase::database(QStringLiteral("custo-test-create"), false);
        c.setDatabaseName(path);
        // SQLite creates the file when it is opened; nothing is written to it here.
        c.open();
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("custo-test-create"));
    platform::Database::open(QStringLiteral("ACCESS"), path)->runScript(dbscripts::schemaSql());
}

// The databases seeded once in this process, by their seed's digest: on SQLite the file,
// on the server the database's name.
struct Seeded {
    // Holds the SQLite seed files and deletes them when the process ends.
    QTemporaryDir dir;
    std::map<QByteArray, QString> made;
};
Seeded& seeded() {
    static Seeded s;
    return s;
}

// The seeded database of `seed`, made the first time it is asked for: the schema and the
// seed's rows, no connection left to it (the server copies a database no one uses).
QString seededDatabase(const QString& seed) {
    // The text itself is the key: two seeds that differ by one space get two databases.
    const QByteArray digest = QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Sha1);
    const auto found = seeded().made.find(digest);
    if (found != seeded().made.end()) return found->second;
    QString made;
    if (onPostgres()) {
        // The "s" keeps these names apart from the "t" of the tests' own: the first seed of
        // process 4242 is custo_s4242_1, the second custo_s4242_2.
        made = QStringLiteral("custo_s%1_%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(seeded().made.size() + 1);
        pgAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE custo_template").arg(made));
        // The Database is a temporary, destroyed at the end of this statement; that is what leaves
        // the seeded database free to be copied.
        platform::Database::open(QStringLiteral("ORACLE"),
                                 pgServer() + QStringLiteral("Database=%1;").arg(made))
            ->runScript(seed);
    } else {
        made = seeded().dir.filePath(QStringLiteral("seed%1.db").arg(seeded().made.size() + 1));
        createSqlite(made);
        platform::Database::open(QStringLiteral("ACCESS"), made)->runScript(seed);
    }
    // Entered only after the seed has run, so an exception above leaves no half-filled database to
    // copy from.
    return seeded().made.emplace(digest, made).first->second;
}
}  // namespace

void DropSeededDatabases() {
    // On SQLite the files go with their temporary folder.
    if (!onPostgres()) return;
    for (const auto& [digest, name] : seeded().made) {
        // Caught one by one, so a database that cannot be dropped does not keep the others from
        // being dropped.
        try {
            pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        } catch (...) {
        }
    }
    seeded().made.clear();
}

QString backendName() {
    const QString b = qEnvironmentVariable("CUSTO_TEST_DB");
    return b.isEmpty() ? QStringLiteral("sqlite") : b;
}

// Whatever value is not exactly "postgresql" runs the tests on SQLite.
bool onPostgres() { return backendName() == QLatin1String("postgresql"); }

FreshDatabase::FreshDatabase(const QString& seed) {
    if (onPostgres()) {
        if (pgServer().isEmpty())
            throw std::runtime_error("CUSTO_TEST_DB=postgresql needs CUSTO_PG_ODBC");
        kind_ = QStringLiteral("ORACLE");
        checkTemplateOnce();
        // Set on the server only; the destructor tells by it whether there is a database to drop.
        pgName_ =
            QStringLiteral("custo_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        // The test command loads the schema once into the template; a seed is loaded once
        // into a database of its own, copied as the schema's template is.
        pgAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                    .arg(pgName_,
                         seed.isEmpty() ? QStringLiteral("custo_template") : seededDatabase(seed)));
        connectString_ = pgServer() + QStringLiteral("Database=%1;").arg(pgName_);
    } else {
        kind_ = QStringLiteral("ACCESS");
        // The folder lives as long as this object and takes the database file with it.
        dir_ = std::make_unique<QTemporaryDir>();
        connectString_ = dir_->filePath(QStringLiteral("custo.db"));
        if (seed.isEmpty())
            createSqlite(connectString_);
        else if (!QFile::copy(seededDatabase(seed), connectString_))
            throw std::runtime_error("cannot copy the seeded database");
    }
}

// FORCE ends connections still open, such as a second workstation's, which would otherwise make
// the server refuse the drop. Errors are swallowed because an exception leaving a destructor ends
// the program.
FreshDatabase::~FreshDatabase() {
    if (!pgName_.isEmpty()) {
        try {
            pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName_));
        } catch (...) {
        }
    }
}

std::unique_ptr<platform::Database> FreshDatabase::connect() const {
    return platform::Database::open(kind_, connectString_);
}

// The administrative connection is on another database, so it survives and can be used again.
void terminateConnections(const FreshDatabase& fresh) {
    pgAdmin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                           "WHERE datname = '%1' AND pid <> pg_backend_pid()")
                .arg(fresh.serverDatabaseName()));
}

// The session outlives the single test, so its context is replaced whole before it is filled. The
// dialogs come first, so that a box raised while the database is being opened already finds its
// answers.
void DatabaseTest::SetUp() {
    dialogs = std::make_unique<ScriptedDialogs>();
    fresh = std::make_unique<FreshDatabase>(seed());
    auto& s = common::session();
    s.ctx = common::UserContext{};
    s.ctx.dbKind = fresh->kind();
    s.ctx.connectString = fresh->connectString();
    s.ctx.decimalSeparator = QStringLiteral(".");
    s.ctx.companyCode = QStringLiteral("01");
    s.ctx.userMatricula = common::padTo(QStringLiteral("ADMIN"), 15);
    s.setDatabase(fresh->connect());
    // Off until userOnRecord, since a fresh database need not hold the rows the check looks for.
    s.checksStanding = false;
}

// Works whether or not the seed or the test already holds the rows: a user without a row gets one,
// a user with one is set active, and access to the company is added only where it is lacking.
void DatabaseTest::userOnRecord() {
    const common::UserContext& c = common::ctx();
    const QString user = common::padTo(c.userMatricula, 15);
    if (db().read(QStringLiteral("SELECT AMATR_MATRICULA FROM GRLAMATR WHERE AMATR_MATRICULA = ?"),
                  {user})
            .isEmpty())
        insert("GRLAMATR", {"AMATR_MATRICULA", "AMATR_NOME", "AMATR_STS_ATIVA"},
               {user, QStringLiteral("Administrador"), QStringLiteral("S")});
    else
        db().execute(
            QStringLiteral("UPDATE GRLAMATR SET AMATR_STS_ATIVA = 'S' WHERE AMATR_MATRICULA = ?"),
            {user});
    if (db().read(QStringLiteral("SELECT MATRICULA FROM PERMISSAOQV WHERE CODIGOEMP = ? "
                                 " AND MATRICULA = ?"),
                  {c.companyCode, user})
            .isEmpty())
        insert("PERMISSAOQV", {"CODIGOEMP", "MATRICULA"}, {c.companyCode, user});
    // Turned on last, when both rows are in place.
    common::session().checksStanding = true;
}

// The session lets go of its connection before the database is removed. The dialogs go last: they
// can still answer during the closing, and their destructor then fails the test over unused
// answers.
void DatabaseTest::TearDown() {
    common::session().closeDatabase();
    fresh.reset();
    dialogs.reset();
}

void DatabaseTest::insert(const QString& table, const QStringList& columns,
                          const QVariantList& values) {
    QStringList marks;
    // One mark for each column: columns A and B give INSERT INTO T (A,B) VALUES (?,?). Table and
    // column names go into the SQL as text, only the values are bound, so `values` needs as many
    // entries as `columns`.
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table, columns.join(u','), marks.join(u',')),
                 values);
}

}  // namespace testsupport
