// Times the access control and mail windows through their own code on a generated
// company: `--users` users (10,000) each authorised to every one of 52 catalogue
// functions, one registered connection each, and `--messages` messages (100,000)
// between them over five years. Each step runs in a process of its own, so that its
// peak memory is its own: 1.1.4 with its full ranges, 1.1.5, the function search, the
// users' pick list, the mail inquiry of one user over a year and the body of its first
// message. Prints per step the seconds to a filled grid, the ratio to a plain read of
// as many rows of the step's table as the grid shows, the peak memory of the process
// and how much the step took beyond what its result keeps. See the README.
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fstream>

#include "access/admin_windows.h"
#include "access/authorisation_inquiry.h"
#include "access/connection_inquiry.h"
#include "bench_support.h"
#include "common/kit/pick_list.h"
#include "common/kit/result_table.h"
#include "common/kit/text_viewer.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "common/services/text.h"
#include "dbscripts.h"
#include "mail/mail_inquiry_window.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/system.h"

namespace {

// The same code bench::openSession puts into the session, so the permission and authorisation rows
// generated here belong to the session's company.
const QString Company = QStringLiteral("01");

// Linux gives ru_maxrss in KB, hence the division by 1024. It is the highest value since the
// process began and does not fall again, so two steps run in one process could not be told apart.
double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// The resident size now, in MB.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    // The first two fields of statm are the total and the resident size, both in pages: 25,600
    // resident pages of 4,096 bytes give 100 MB. If the file cannot be read, the result is 0.
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1048576.0);
}

// Answers the program's dialogs so that no step waits for a person: messages get Ok, the file and
// print dialogs count as cancelled. `texts` keeps every message, for the report and for the error
// of the body step; `refusals` keeps those that mean the step did not do its work, and runOne
// fails on them.
class Answers : public platform::DialogSeam {
  public:
    platform::MsgAnswer message(const platform::MessageRequest& request) override {
        texts << request.text;
        refusals.note(request);
        return platform::MsgAnswer::Ok;
    }
    std::optional<QString> openFile(const platform::FileRequest&) override { return {}; }
    std::optional<QString> saveFile(const platform::FileRequest&) override { return {}; }
    bool printSetup(platform::PrintSetup&) override { return false; }
    QStringList texts;
    bench::Refusals refusals;
};

// The SQL of a text padded with blanks to `width`, as the program stores its texts.
QString padded(const platform::Database& db, const QString& expr, int width) {
    // For "'U' || i" and 15 SQLite gets PRINTF('%-15s', 'U' || i), so user 1 is stored as U1 and
    // 13 blanks. Both values go in with one arg call, so that a percent sign inside the expression
    // is not taken for a place marker.
    return (db.isPostgres() ? QStringLiteral("RPAD(%1, %2)")
                            : QStringLiteral("PRINTF('%-%2s', %1)"))
        .arg(expr, QString::number(width));
}

// A moment `minutes` (an SQL expression) after 01/01/2021.
QString moment(const platform::Database& db, const QString& minutes) {
    // The brackets around the expression matter in both dialects. In "i * 26 + 10" the interval
    // would otherwise multiply only the 10, and in SQLite || binds more tightly than the
    // arithmetic.
    return db.isPostgres()
               ? QStringLiteral("(TIMESTAMP '2021-01-01 00:00:00' + (%1) * INTERVAL '1 minute')")
                     .arg(minutes)
               : QStringLiteral("DATETIME('2021-01-01 00:00:00', '+' || (%1) || ' minutes')")
                     .arg(minutes);
}

// Used for the users' own addresses as well as for senders and recipients, which is what ties a
// message to its users. `n` is an SQL expression, bracketed because || would otherwise bind before
// its arithmetic.
QString address(const QString& n) { return QStringLiteral("'u' || (%1) || '@metalex.com'").arg(n); }

// The 52 catalogue functions: the menu headings ("&...") and their items, codes of one
// to four characters.
std::vector<std::pair<QString, QString>> catalogue() {
    std::vector<std::pair<QString, QString>> out;
    // A full menu gives 12 entries: its heading, nine items and a further one below items 4 and 8.
    // Four menus make 48, and the fifth stops after its heading and items 51, 52 and 53. The size
    // is tested before each entry below the heading, so the list ends at exactly 52.
    for (int menu = 1; out.size() < 52; ++menu) {
        out.push_back({QString::number(menu), QStringLiteral("&Menu %1").arg(menu)});
        for (int item = 1; item <= 9 && out.size() < 52; ++item) {
            const QString code = QStringLiteral("%1%2").arg(menu).arg(item);
            out.push_back({code, QStringLiteral("Cadastro %1 de custos").arg(code)});
            // Item 4 of menu 1 has the code 14, and the entry below it 141.
            if (item % 4 == 0 && out.size() < 52)
                out.push_back({code + u'1', QStringLiteral("Consulta %1 de custos").arg(code)});
        }
    }
    return out;
}

// Fills an empty database that already has the schema. The order matters: the permissions,
// authorisations and connections are selected from the users and the catalogue, so those two
// tables must be filled first.
void generate(platform::Database& db, int users, int messages, bool trigram) {
    platform::Transaction tx(db);
    // Counts from 1 to the number put in for %1, so that the database makes the rows itself
    // instead of receiving them one by one. The first row does not depend on the limit: a count of
    // 0 still gives one row.
    const QString numbers = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    for (const auto& [unit, name] : {std::pair{"01      ", "METALEX"}, {"02      ", "METALEX SUL"}})
        db.execute(QStringLiteral("INSERT INTO VIEWEMPUNIDS (EMPRESA, UNIDADE, NOME, NOMEABREV, "
                                  "MOEDA) VALUES (?, ?, ?, ?, ?)"),
                   {Company, QLatin1String(unit), QLatin1String(name), QLatin1String(name),
                    QStringLiteral("R$   ")});
    // The code is padded to 15, as bench::openSession pads the session's user, so the U1 that
    // runOne opens the session for is the first user generated here.
    db.execute(numbers.arg(users) +
               QStringLiteral("INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_EMAIL, "
                              "AMATR_STS_ATIVA) SELECT ") +
               padded(db, QStringLiteral("'U' || i"), 15) + QStringLiteral(", 'USUARIO ' || i, ") +
               address(QStringLiteral("i")) + QStringLiteral(", 'S' FROM n"));
    for (const auto& [code, description] : catalogue())
        db.execute(QStringLiteral("INSERT INTO ERPQVMENUSEL (FUNCAO, DESCRICAO, NOME, MODULO) "
                                  "VALUES (?, ?, ?, ?)"),
                   {common::padTo(code, 8), description, QStringLiteral("frm") + code,
                    QStringLiteral("Custos")});
    db.execute(QStringLiteral("INSERT INTO PERMISSAOQV (CodigoEmp, Matricula, DataAtual, "
                              "MatrAtual) SELECT ?, AMATR_MATRICULA, NULL, 'ADMIN' FROM GRLAMATR"),
               {Company});
    // No condition joins the two tables, so each user is paired with each function: 10,000 users
    // and 52 functions give 520,000 rows.
    db.execute(QStringLiteral("INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, FUNCAO, "
                              "DESCRICAO, DATAATUAL, MATRATUAL) SELECT ?, AMATR_MATRICULA, FUNCAO, "
                              "'LIBERADA', NULL, 'ADMIN' FROM GRLAMATR, ERPQVMENUSEL"),
               {Company});
    // The name's length serves as the number of minutes: USUARIO 1 has 9 characters and gets
    // 00:09, USUARIO 10000 has 13 and gets 00:13.
    db.execute(QStringLiteral("INSERT INTO INFOCONEX (CodigoMatricula, Aplicacao, Conexao, "
                              "DataAtual) SELECT AMATR_MATRICULA, 'CUSTO-ORCADO  ', '10.0.0.1', ") +
               moment(db, QStringLiteral("LENGTH(AMATR_NOME)")) + QStringLiteral(" FROM GRLAMATR"));
    // Messages spread evenly over five years, each from a user to one or two others and
    // a copy to a third; one in ten still pending.
    const QString every = QString::number(std::max(1, 5 * 365 * 24 * 60 / std::max(messages, 1)));
    // Picks a user from 1 to `users` by the message number. None of the factors used below shares
    // a divisor with 10,000, so with 10,000 users each of them turns up once per factor in any
    // 10,000 consecutive messages. For the same reason all four factors give user 1 when the
    // message number is a multiple of 10,000.
    const auto someone = [users](int factor) {
        return QStringLiteral("((i * %1) % %2 + 1)").arg(factor).arg(users);
    };
    // With 100,000 messages `every` is 2,628,000 / 100,000 = 26 minutes, cut to a whole number.
    // Message 1 then goes from u7920 (7919 % 10000 + 1) to u8 (10007 % 10000 + 1), is sent at
    // 00:26 and has its DATAEFE at 00:36. Even numbers get a second recipient after a semicolon,
    // multiples of 3 a copy, and multiples of 10 keep DATAEFE NULL, which makes them pending.
    db.execute(
        numbers.arg(messages) +
        QStringLiteral("INSERT INTO GRLAEVML (DE, DENOME, PARA, PARANOME, DATAENVIO, COPIAESC, "
                       "COPIA, ASSUNTO, MENSAGEM, ANEXO1, ANEXO2, Documento, NUMERO, DATAEFE) "
                       "SELECT ") +
        padded(db, address(someone(7919)), 50) + QStringLiteral(", ") +
        padded(db, QStringLiteral("'USUARIO ' || ") + someone(7919), 40) + QStringLiteral(", ") +
        padded(db,
               address(someone(10007)) + QStringLiteral(" || CASE WHEN i % 2 = 0 THEN ';' || ") +
                   address(someone(12289)) + QStringLiteral(" ELSE '' END"),
               250) +
        QStringLiteral(", ") + padded(db, QStringLiteral("' '"), 40) + QStringLiteral(", ") +
        moment(db, QStringLiteral("i * ") + every) + QStringLiteral(", ") +
        padded(db, QStringLiteral("' '"), 250) + QStringLiteral(", ") +
        padded(db,
               QStringLiteral("CASE WHEN i % 3 = 0 THEN ") + address(someone(14411)) +
                   QStringLiteral(" ELSE ' ' END"),
               250) +
        QStringLiteral(", ") + padded(db, QStringLiteral("'Assunto ' || i"), 80) +
        QStringLiteral(", ") + padded(db, QStringLiteral("'Corpo da mensagem ' || i"), 2000) +
        QStringLiteral(", ") + padded(db, QStringLiteral("' '"), 150) + QStringLiteral(", ") +
        padded(db, QStringLiteral("' '"), 150) + QStringLiteral(", ") +
        padded(db, QStringLiteral("' '"), 10) + QStringLiteral(", ") +
        padded(db, QStringLiteral("' '"), 10) +
        QStringLiteral(", CASE WHEN i % 10 = 0 THEN NULL ELSE ") +
        moment(db, QStringLiteral("i * ") + every + QStringLiteral(" + 10")) +
        QStringLiteral(" END FROM n"));
    // Must come before the statements below: PostgreSQL refuses VACUUM inside a transaction block.
    tx.commit();
    // A shared PostgreSQL server finds a user's received mail by the trigram index the
    // README names; without it every received statement reads the period's messages.
    if (db.isPostgres() && trigram) {
        // The index below names gin_trgm_ops, an operator class this extension brings, so the
        // extension has to exist first.
        db.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
        // PostgreSQL uses an index on an expression only where a query has the same expression, so
        // the UPPER calls are part of what the index can serve.
        db.execute(QStringLiteral(
            "CREATE INDEX GRLAEVML_DESTINOS ON GRLAEVML USING gin (UPPER(PARA) gin_trgm_ops, "
            "UPPER(COPIA) gin_trgm_ops, UPPER(COPIAESC) gin_trgm_ops)"));
    }
    // Statistics, as a server in use has them.
    if (db.isPostgres())
        db.execute(QStringLiteral("VACUUM ANALYZE"));
    else
        db.execute(QStringLiteral("ANALYZE"));
}

// A plain read of the first `rows` rows of a statement: what the rows shown cost the
// database and the connection alone.
double plainReadMs(platform::Database& db, const QString& sql, int rows) {
    QElapsedTimer t;
    t.start();
    long seen = 0;
    // The statement must come without a LIMIT of its own. At least one row is asked for, so that a
    // step with an empty grid still has a real read to be compared with.
    db.readEach(sql + QStringLiteral(" LIMIT ?"), {std::max(rows, 1)},
                [&](const QVariantList&) { ++seen; });
    return t.nsecsElapsed() / 1e6;
}

// What runStep hands to runOne: the time and row count of the step, and the statement and number
// of rows for the plain read it is compared with.
struct Step {
    QString name;
    double ms = 0;
    int rows = 0;  // data rows in the grid
    QString plainSql;
    int plainRows = 0;
};

// Focus goes to the field before the text is set, and so leaves the field filled before it, as
// when a user moves through the window. setText replaces the whole content without key events.
void typeField(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->setText(text);
}

// Runs the step `name` on the session's database and fills in its figures.
void runStep(Step& step, Answers& answers, const QString& user) {
    QElapsedTimer t;
    // The grid counts its heading rows among its rows, so they are taken off: 21 rows with one
    // fixed row are 20 rows of data.
    const auto filled = [](platform::Grid* g) { return std::max(0, g->rows() - g->fixedRows()); };
    if (step.name == QLatin1String("1.1.4")) {
        access_control::frmTabQVConPer w;
        w.resize(1200, 800);
        w.show();
        // The window is laid out and painted before the clock starts, so that the time is that of
        // the button alone. click() calls the connected slots before it returns.
        QApplication::processEvents();
        t.start();
        w.cmdConsultar->click();
        step.ms = t.nsecsElapsed() / 1e6;
        step.rows = filled(w.grdconsulta);
        step.plainSql = QStringLiteral(
            "SELECT MATRICULA, CODIGOEMP, FUNCAO, DESCRICAO, DATAATUAL, MATRATUAL FROM "
            "AUTORIZAMATQV");
    } else if (step.name == QLatin1String("1.1.5")) {
        access_control::frmConTabCon w;
        w.resize(1200, 800);
        w.show();
        QApplication::processEvents();
        t.start();
        w.cmdConsultar->click();
        step.ms = t.nsecsElapsed() / 1e6;
        step.rows = filled(w.grdconsulta);
        step.plainSql =
            QStringLiteral("SELECT CodigoMatricula, Aplicacao, Conexao, DataAtual FROM INFOCONEX");
    } else if (step.name == QLatin1String("functions")) {
        access_control::frmGridConFun w;
        w.resize(1200, 800);
        w.show();
        QApplication::processEvents();
        // The word stands in the descriptions of the 47 items but not in those of the five menu
        // headings.
        typeField(w.txtFuncaoInicial, QStringLiteral("custos"));
        t.start();
        w.cmdConsultar->click();
        step.ms = t.nsecsElapsed() / 1e6;
        step.rows = filled(w.grdconsulta);
        step.plainSql = QStringLiteral("SELECT FUNCAO, DESCRICAO, MODULO, NOME FROM ERPQVMENUSEL");
    } else if (step.name == QLatin1String("users")) {
        // frmGridAll takes no argument: its request travels through the shared context, so
        // caption, SQL and parameters are set before the list is made.
        const common::LookupRequest users = access_control::UsersWithAccessLookup();
        common::ctx().lookupCaption = users.caption;
        common::ctx().lookupSql = users.sql;
        common::ctx().lookupParams = users.params;
        common::frmGridAll list;
        t.start();
        list.show();  // the list fills as it is first shown
        step.ms = t.nsecsElapsed() / 1e6;
        step.rows = filled(list.grid());
        step.plainSql = QStringLiteral("SELECT AMATR_MATRICULA, AMATR_NOME FROM GRLAMATR");
    } else {
        // Reached for "mail" and "body", and for any name the comparisons above do not know. The
        // body step needs the filled inquiry before it can open a message.
        mail::frmConEMLGer w;
        w.resize(1200, 800);
        w.show();
        w.activateWindow();
        // Qt delivers focus events only to the active window, so without this wait the fields
        // below could be filled without their focus handling having run.
        if (!QTest::qWaitForWindowActive(&w)) throw std::runtime_error("the window is not shown");
        // The fields are given bare digits, day first. With the default numbers user 1 has
        // messages 70,000 and 80,000 in this year: at 26 minutes apiece they fall in June and
        // December 2024, while 60,000 is still in 2023 and 90,000 already in 2025.
        typeField(w.txtInicial, QStringLiteral("01012024"));
        typeField(w.txtFinal, QStringLiteral("31122024"));
        QApplication::processEvents();
        t.start();
        w.cmdConsultar->click();
        step.ms = t.nsecsElapsed() / 1e6;
        step.rows = filled(w.grdconsulta);
        // The window's result decides whether there is mail, not the grid, whose row count alone
        // would let a blank row pass as a message.
        if (w.result().isEmpty()) step.rows = 0;
        // Leaves out MENSAGEM, the text of 2,000 characters, which the body step reads on its own.
        step.plainSql = QStringLiteral(
            "SELECT DE, DENOME, PARA, PARANOME, DATAENVIO, COPIAESC, COPIA, ASSUNTO, ANEXO1, "
            "ANEXO2, Documento, NUMERO, DATAEFE FROM GRLAEVML");
        if (step.name == QLatin1String("body")) {
            // Can happen with other sizes: with 10,000 messages for 10,000 users the only one of
            // user 1 is number 10,000, which at 262 minutes each falls in December 2025.
            if (step.rows == 0) throw std::runtime_error("the user has no mail in the year");
            platform::Grid* g = w.grdconsulta;
            QApplication::processEvents();
            // visualRect gives a place in the viewport, so the cell must be scrolled into view
            // first or the double click would miss it. Row 1 is the first below the heading in row
            // 0.
            g->scrollTo(g->model()->index(1, 2));
            const QPoint at = g->visualRect(g->model()->index(1, 2)).center();
            // Drops the time of the inquiry: for this step only the opening of the text counts.
            t.restart();
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
            step.ms = t.nsecsElapsed() / 1e6;
            // The viewer may be a child of the inquiry window or a window of its own, so the
            // top-level windows are searched when no child is found.
            auto* viewer = w.findChild<common::frmConsTextoVarEm*>();
            for (QWidget* top : QApplication::topLevelWidgets())
                if (!viewer) viewer = qobject_cast<common::frmConsTextoVarEm*>(top);
            // The messages answered so far go into the error, since a refusal to open the text
            // would be among them.
            if (!viewer)
                throw std::runtime_error("the body was not shown: " +
                                         answers.texts.join(u'|').toStdString());
            // Compared with the words generate writes, so that a viewer which opens without the
            // message's text is not timed as a success.
            const QString body = viewer->findChild<QPlainTextEdit*>()->toPlainText();
            if (!body.startsWith(QStringLiteral("Corpo da mensagem")))
                throw std::runtime_error("the body shown is not the message's: " +
                                         body.toStdString());
            // One text was opened, so the plain read fetches one MENSAGEM, not as many as the
            // inquiry has rows.
            step.rows = 1;
            step.plainSql = QStringLiteral("SELECT MENSAGEM FROM GRLAEVML");
        }
    }
    (void)user;
    step.plainRows = step.rows;
}

void openSession(const QString& kind, const QString& connect, const QString& user) {
    bench::BenchDatabase database;
    database.kind = kind;
    database.connect = connect;
    database.fresh = false;  // generated by the benchmark's first process
    // The user's authorisations are the catalogue's: he is given those of the windows
    // timed.
    bench::openSession(
        database, user,
        {access_control::AuthorisationInquiryFunction, access_control::ConnectionInquiryFunction});
    // Set after bench::openSession, which writes a point and BENCH into the same two fields.
    common::ctx().decimalSeparator = QStringLiteral(",");
    common::ctx().companyShortName = QStringLiteral("METALEX");
}

// The order in which main runs the steps. Each name goes to a child process as --step and is
// compared in runStep, so a new step needs an entry here and a branch there.
const QStringList Steps = {QStringLiteral("1.1.4"),     QStringLiteral("1.1.5"),
                           QStringLiteral("functions"), QStringLiteral("users"),
                           QStringLiteral("mail"),      QStringLiteral("body")};

// The child process's side: one step, measured and printed. The session is opened before the first
// memory reading, so the connection is not charged to the step.
int runOne(const QCommandLineParser& p, const QString& kind, const QString& connect) {
    const QString user = QStringLiteral("U1");
    openSession(kind, connect, user);
    Answers answers;
    platform::setDialogSeam(&answers);
    Step step;
    step.name = p.value("step");
    const double before = residentMegabytes();
    runStep(step, answers, user);
    const double after = residentMegabytes();
    // Read before the plain read below, whose memory would otherwise count as the step's.
    const double peak = peakMegabytes();
    // `answers` is a local object, so the seam must not point to it once this function has ended.
    platform::setDialogSeam(nullptr);
    // Throws if the step met a refusal or an error. main then returns 1, and the parent process
    // starts no further step.
    answers.refusals.check(step.name);
    // The plain read after the step, the database as warm as the step left it.
    const double plainMs = plainReadMs(common::session().db(), step.plainSql, step.plainRows);
    // Either message says that the grid was filled only up to its capacity; the row count in the
    // report is then marked as cut.
    const bool cut = answers.texts.contains(common::InquiryCapacityMessage) ||
                     answers.texts.contains(common::BrowseCapacityMessage);
    // A step of 500 ms against a plain read of 50 ms prints a ratio of 10.0. "kept" is what the
    // process still holds after runStep has returned and its local window is gone.
    std::printf(
        "%-10s %8.3f s %8d rows%-4s  plain read %7.3f s  ratio %6.1f  peak %5.0f MB  "
        "step %+5.0f MB, kept %+5.0f MB\n",
        qPrintable(step.name), step.ms / 1000.0, step.rows, cut ? " cut" : "", plainMs / 1000.0,
        plainMs > 0 ? step.ms / plainMs : 0.0, peak, peak - before, after - before);
    for (const QString& text : answers.texts)
        if (text != common::InquiryCapacityMessage && text != common::BrowseCapacityMessage)
            std::printf("message: %s\n", qPrintable(text));
    std::fflush(stdout);
    return 0;
}

}  // namespace

// The database options access_mail_bench offers.
constexpr unsigned Data = bench::SqliteOption | bench::ReuseOption;

// Runs in two roles. Without --step it prepares the database and starts itself again once per
// step; with --step it is such a child and measures.
int main(int argc, char** argv) {
    // QApplication picks its platform plugin when it is constructed, so this has to come first. A
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Access control and mail benchmark"));
    p.addHelpOption();
    p.addOptions({
        {"users", "Users generated, each authorised to 52 functions.", "n", "10000"},
        {"messages", "Messages generated.", "n", "100000"},
        {"no-trigram", "PostgreSQL: leave out the recipients' trigram index."},
        {"generate-only", "Generate and stop."},
        {"step", "Run one step only (1.1.4, 1.1.5, functions, users, mail, body).", "name"},
        {"connect", "(internal) the database of --step.", "connect"},
        {"kind", "(internal) its kind.", "kind"},
    });
    p.addOptions(bench::dataOptions(QStringLiteral("custo_access_bench"), Data));
    p.process(app);
    try {
        // A child gets --kind but not --postgres, so either of them selects PostgreSQL, which goes
        // by the kind ORACLE here as SQLite goes by ACCESS.
        const bool postgres = p.isSet("postgres") || p.value("kind") == QLatin1String("ORACLE");
        const QString kind = postgres ? QStringLiteral("ORACLE") : QStringLiteral("ACCESS");
        // Must stay ahead of chooseDatabase: a child has no --reuse and would have a new, empty
        // database made instead of opening the one its parent filled.
        if (p.isSet("step")) return runOne(p, kind, p.value("connect"));

        // Holds the SQLite file when --sqlite is not given and deletes it at the end of the block,
        // so it has to outlive the child processes.
        QTemporaryDir tmp;
        const QString connect = bench::chooseDatabase(p, Data, tmp).connect;
        if (!p.isSet("reuse")) {
            QElapsedTimer t;
            t.start();
            {
                // The inner block lets go of this connection before the first child opens the
                // database.
                auto db = platform::Database::open(kind, connect);
                generate(*db, p.value("users").toInt(), p.value("messages").toInt(),
                         !p.isSet("no-trigram"));
            }
            std::printf("%s: %d users x 52 functions, %d messages generated in %.1f s\n",
                        postgres ? "PostgreSQL" : "SQLite", p.value("users").toInt(),
                        p.value("messages").toInt(), t.nsecsElapsed() / 1e9);
            // The children write to the same output. Without the flush this line could come after
            // theirs when the output goes to a file or a pipe.
            std::fflush(stdout);
        }
        if (p.isSet("generate-only")) return 0;
        for (const QString& step : Steps) {
            QProcess run;
            run.setProcessChannelMode(QProcess::ForwardedChannels);
            run.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--step"), step, QStringLiteral("--connect"), connect,
                       QStringLiteral("--kind"), kind});
            // No time limit, and one child at a time, so that the steps do not disturb each
            // other's figures. The first to crash or fail ends the whole run with 1.
            run.waitForFinished(-1);
            if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "access_mail_bench: %s\n", e.what());
        return 1;
    }
}
