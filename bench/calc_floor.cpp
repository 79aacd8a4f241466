/*
 * Times the plainest way the database can do a budget run's reading and writing, and a roll-up of
 * the same costs in plain SQL. Copies makes whole databases from one base and hands back Targets
 * that say how to reach them. MeasureFloor drives the database's own shell on such a copy: it
 * reads the tables a run needs, then writes the budget rows already stored in a second database.
 * RunPeer works through an open connection, building temporary tables level by level and storing
 * type P budgets. ComparePeer then reads those and the engine's budgets for one date and measures
 * how far they differ.
 */
#include "calc_floor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "common/services/session.h"

namespace bench {

namespace {

// The key=value pairs of an ODBC connect string.
QHash<QString, QString> odbcPairs(const QString& connect) {
    // Keys are stored in lower case, so callers look them up as "server", "port", "uid" and "pwd"
    // however the string spells them. "Server=db;Port=5433;" gives server = db and port = 5433. A
    // repeated key keeps its last value.
    QHash<QString, QString> pairs;
    for (const QString& part : connect.split(u';', Qt::SkipEmptyParts)) {
        // Only the first equals sign separates, so a value may contain more of them. A part with
        // no equals sign, or with nothing before it, is dropped.
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0) pairs.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return pairs;
}

// Runs a program to its end; its output is thrown away. Throws when it fails.
void runProgram(const QString& program, const QStringList& args, const QByteArray& input = {},
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    // Only standard output is redirected. Standard error stays readable by this process, and the
    // message of the exception below is taken from it.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForStarted()) throw std::runtime_error("cannot start " + program.toStdString());
    if (!input.isEmpty()) p.write(input);
    // The end of input is what tells a shell reading its script from standard input to finish.
    // Without it the wait below would never end. Data already passed to write is still sent before
    // the channel closes.
    p.closeWriteChannel();
    // The argument -1 lifts QProcess's default limit of 30 seconds, which a bulk read of a large
    // set could pass.
    p.waitForFinished(-1);
    // The exit status comes first because the exit code means something only when the program
    // ended normally.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(program.toStdString() +
                                 " failed: " + p.readAllStandardError().toStdString());
}

// psql on a database of the server: its arguments and the password in its environment.
struct Psql {
    // Callers copy these connection arguments and append their own -c commands, so one Psql can
    // serve several calls.
    QStringList args;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

Psql psqlFor(const Target& t) {
    const auto pairs = odbcPairs(t.server);
    Psql p;
    p.args << QStringLiteral("-X") << QStringLiteral("-q") << QStringLiteral("-v")
           << QStringLiteral("ON_ERROR_STOP=1") << QStringLiteral("-h")
           << pairs.value(QStringLiteral("server"), QStringLiteral("127.0.0.1"))
           << QStringLiteral("-p") << pairs.value(QStringLiteral("port"), QStringLiteral("5432"))
           << QStringLiteral("-U") << pairs.value(QStringLiteral("uid")) << QStringLiteral("-d")
           << t.name;
    // Passed through the environment, the password stays out of the argument list and psql has no
    // need to prompt for it, which would stall an unattended run.
    p.env.insert(QStringLiteral("PGPASSWORD"), pairs.value(QStringLiteral("pwd")));
    return p;
}

// Every input a run of the type with the budget structures and sheets reads, each
// table whole with the columns the run reads of it (the generated set holds one company
// and unit): the structures, sheets and rates of every type; the standard costs of type
// P; the stock movements of the other types, whole (type M reads its issues from them,
// the others the receipts and production receipts they are paired with), and the
// receiving notes with their values of types E and U.
QStringList floorReads(const QString& type) {
    QStringList reads{
        "SELECT APROC_CODIGO, APROC_TIPO FROM GRLAPROC",
        "SELECT AITDT_COD_ITEM, AITDT_PROCEDENCIA, AITDT_RV_LIB FROM ENGAITDT",
        "SELECT AITCD_COD_ITEM, AITCD_UNID_MEDIDA FROM ENGAITCD",
        "SELECT Produto, RevProd, Sequencia, Componente, RevComp, Quantidade, UnidProjeto "
        "FROM EstruturaOrc",
        "SELECT CodigoItem, RevItem, Operacao, Subcentro, LoteProducao, Execucao, Preparacao "
        "FROM FolhaOperOrc",
        "SELECT ATAXA_SUBCENTRO, ATAXA_COMPONENTE, ATAXA_DATA_INICIO, ATAXA_DATA_FINAL, "
        "ATAXA_VALOR_01, ATAXA_VALOR_02, ATAXA_VALOR_03 FROM ORCATAXA",
    };
    // Type P takes its material costs from stored type P budgets and reads no stock table, so its
    // list ends here.
    if (type == QLatin1String("P")) {
        reads << "SELECT AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
                 "AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 "
                 "FROM ORCAORCA WHERE AORCA_TIPO = 'P'";
        return reads;
    }
    // The two tables with value columns build the names by different patterns: here "_0" stands
    // between the two placeholders, while the ABENE names further down join them directly.
    const QString values =
        calculation::ValueColumns(QStringLiteral("ATRNS_VALOR_%1_0%2")).join(QStringLiteral(", "));
    // Type M reads the movements without document, number, location and lot. The other types need
    // those four because they are also the columns read from the paired receipt tables.
    const bool issues = type == QLatin1String("M");
    reads << QStringLiteral(
                 "SELECT ATRNS_COD_ITEM, ATRNS_DATA, ATRNS_HORA, ATRNS_SINAL, "
                 "ATRNS_QTD_ESTOQUE, ") +
                 (issues ? QString()
                         : QStringLiteral("ATRNS_DOCUMENTO, ATRNS_NUM_DOCUM, ATRNS_LOCALIZACAO, "
                                          "ATRNS_LOTE, ")) +
                 values + QStringLiteral(" FROM ADMATRNS");
    if (issues) return reads;
    QStringList paired{QStringLiteral("ANRTR")};
    if (type == QLatin1String("U")) paired << QStringLiteral("AOPTR");
    // Both placeholders are filled by one call to arg, so the prefix replaces every %1 at once.
    // ANRTR gives "SELECT ANRTR_COD_ITEM, ... FROM ADMANRTR"; AOPTR, added for type U alone, reads
    // CPRAOPTR.
    for (const QString& p : paired)
        reads << QStringLiteral(
                     "SELECT %1_COD_ITEM, %1_DOCUMENTO, %1_NUM_DOCUM, %1_LOCALIZACAO, "
                     "%1_LOTE, %1_DATA, %1_HORA, %1_QTD_ESTOQUE FROM %2")
                     .arg(p, p == QLatin1String("ANRTR") ? QStringLiteral("ADMANRTR")
                                                         : QStringLiteral("CPRAOPTR"));
    reads << QStringLiteral(
                 "SELECT ANRMI_NUM_NRM, ANRMI_LINHA_NRM, ANRMI_COD_ITEM, "
                 "ANRMI_QTD_ACEITA, ANRMI_DATA_CONF FROM ADMANRMI")
          << QStringLiteral("SELECT ABENE_NUM_NRM, ABENE_LINHA_NRM, ") +
                 calculation::ValueColumns(QStringLiteral("ABENE_VALOR_%1%2"))
                     .join(QStringLiteral(", ")) +
                 QStringLiteral(" FROM CSTABENE");
    return reads;
}

// Makes an SQL text literal, doubling the quotes inside: a'b becomes 'a''b'. The quotes also keep
// a date such as 20240630 a text when the sqlite3 shell evaluates it as a parameter value.
QString quoted(const QString& s) { return u'\'' + QString(s).replace(u'\'', "''") + u'\''; }

}  // namespace

Copies::Copies(Target base, QString folder) : base_(std::move(base)), folder_(std::move(folder)) {}

// Qt keeps connections by name for the whole process, so the one opened by make has to be removed
// here. For an SQLite base none was added and the call does nothing.
Copies::~Copies() { QSqlDatabase::removeDatabase(QStringLiteral("bench-copies")); }

// Starts from the base's Target, so kind and server carry over and only the fields that tell the
// copy apart change. A copy left over under the same suffix is replaced. The caller owns the
// result and ends it with drop; the destructor removes no copies.
Target Copies::make(const QString& suffix) {
    Target t = base_;
    if (base_.sqlite()) {
        t.file = QDir(folder_).filePath(QStringLiteral("copy-%1.db").arg(suffix));
        // QFile::copy refuses to overwrite an existing file, so an earlier copy has to go first.
        QFile::remove(t.file);
        if (!QFile::copy(base_.file, t.file)) throw std::runtime_error("cannot copy the database");
        t.connect = t.file;
        return t;
    }
    // The name goes into SQL unquoted, where PostgreSQL folds it to lower case, but into the
    // connect string as it is. Base name and suffix therefore have to form a plain lower-case
    // identifier.
    t.name = base_.name + u'_' + suffix;
    // The second argument stops Qt from opening the connection during the lookup. On the first
    // call nothing is registered under the name and the result is invalid; later calls find the
    // connection and reuse it.
    QSqlDatabase admin = QSqlDatabase::database(QStringLiteral("bench-copies"), false);
    if (!admin.isValid()) {
        admin = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("bench-copies"));
        // The administrative session sits in the postgres database, since PostgreSQL will not drop
        // the database a session is connected to. The server string must end with a semicolon,
        // because the Database entry is simply appended.
        admin.setDatabaseName(base_.server + QStringLiteral("Database=postgres;"));
    }
    if (!admin.isOpen() && !admin.open())
        throw std::runtime_error(admin.lastError().text().toStdString());
    QSqlQuery q(admin);
    // The result is not looked at: if an old copy survived, the CREATE below fails on the same
    // name and throws. FORCE ends sessions still connected to that copy.
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(t.name));
    // Cloning a template copies tables, indexes and statistics whole. PostgreSQL refuses it while
    // another session is connected to the template, so the base must have no open connections at
    // this point.
    if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(t.name, base_.name)))
        throw std::runtime_error(q.lastError().text().toStdString());
    t.connect = base_.server + QStringLiteral("Database=%1;").arg(t.name);
    return t;
}

void Copies::drop(const Target& copy) {
    if (copy.sqlite()) {
        QFile::remove(copy.file);
        return;
    }
    // Uses the connection that make registered, so it applies to copies made earlier by make.
    // FORCE lets the drop go through even when a session on the copy is still open.
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("bench-copies")));
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(copy.name));
}

// Both figures cover a whole shell process, so starting it and connecting count as well as the
// rows. Building scripts and argument lists stays outside the timers. A shell that fails throws
// out of runProgram, and no figures are returned.
FloorFigures MeasureFloor(const Target& copy, const Target& stored, const QString& type,
                          const QString& date) {
    FloorFigures f;
    QElapsedTimer t;
    const QStringList floorReadsOfType = floorReads(type);
    if (copy.sqlite()) {
        // All reads go to one shell as one script, so process start and opening the file are paid
        // once and not per table.
        QByteArray reads = ".output /dev/null\n";
        for (const QString& sql : floorReadsOfType) reads += sql.toUtf8() + ";\n";
        t.start();
        runProgram(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), copy.file}, reads);
        f.readMs = t.nsecsElapsed() / 1e6;
        // The parameter values carry two layers of quotes: the double ones are for the shell's own
        // command line, the single ones from quoted make an SQL text. SELECT * without a column
        // list needs ORCAORCA to have the same columns in the same order in both files.
        const QString write =
            QStringLiteral(
                ".parameter set @stored \"%1\"\n.parameter set @type \"%2\"\n"
                ".parameter set @date \"%3\"\n")
                .arg(quoted(stored.file), quoted(type), quoted(date)) +
            QStringLiteral(
                "ATTACH DATABASE @stored AS stored;\nBEGIN;\n"
                "INSERT INTO main.ORCAORCA SELECT * FROM stored.ORCAORCA "
                " WHERE AORCA_TIPO = @type AND AORCA_DT_ULT_ATUAL = @date;\nCOMMIT;\n");
        t.restart();
        runProgram(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), copy.file},
                   write.toUtf8());
        f.writeMs = t.nsecsElapsed() / 1e6;
        return f;
    }
    // The rows to write, taken from the engine's database beforehand (untimed).
    const QString rowsFile = QDir::temp().filePath(
        QStringLiteral("calc-floor-%1.txt").arg(QCoreApplication::applicationPid()));
    // The export is a client-side \copy, so the file lies on this machine even when the server
    // does not. The process id in its name keeps two benchmarks running at once from sharing it.
    const Psql from = psqlFor(stored);
    QStringList exportArgs = from.args;
    exportArgs << QStringLiteral("-c")
               << QStringLiteral(
                      "\\copy (SELECT * FROM ORCAORCA WHERE AORCA_TIPO = %1 "
                      "AND AORCA_DT_ULT_ATUAL = %2) TO %3")
                      .arg(quoted(type), quoted(date), quoted(rowsFile));
    runProgram(QStringLiteral("psql"), exportArgs, {}, from.env);
    const Psql to = psqlFor(copy);
    // Every read becomes its own -c command of a single psql process, so one connection serves
    // them all. The rows still travel to the client before they are discarded, as they would for a
    // real run.
    QStringList readArgs = to.args;
    for (const QString& sql : floorReadsOfType)
        readArgs << QStringLiteral("-c") << QStringLiteral("\\copy (%1) TO '/dev/null'").arg(sql);
    t.start();
    runProgram(QStringLiteral("psql"), readArgs, {}, to.env);
    f.readMs = t.nsecsElapsed() / 1e6;
    QStringList writeArgs = to.args;
    // The option -1 puts the command in one transaction, matching the BEGIN and COMMIT of the
    // SQLite script. No column list is given, so the file's column order has to be that of the
    // copy's table.
    writeArgs << QStringLiteral("-1") << QStringLiteral("-c")
              << QStringLiteral("\\copy ORCAORCA FROM %1").arg(quoted(rowsFile));
    t.restart();
    runProgram(QStringLiteral("psql"), writeArgs, {}, to.env);
    f.writeMs = t.nsecsElapsed() / 1e6;
    QFile::remove(rowsFile);
    return f;
}

// Three temporary tables carry the work: peer_llc the level of each item with a structure,
// peer_ops the items' own operations, peer_cost the finished costs. In the last two, l1 to l3 are
// costs per unit and s1 to s3 set-up costs per occurrence, one for each of the three value
// columns. They stay apart until the final insert, because a line's quantity multiplies the first
// and not the second.
double RunPeer(platform::Database& db, const calculation::CostSettings& settings,
               const QString& date) {
    const QString company = common::padTo(settings.company, 2);
    const QString unit = common::padTo(settings.unit, 8);
    const QString type = QStringLiteral("P");
    // Scales both times of a sheet line. With a factor of 0.5, Execucao 120 and LoteProducao 10
    // give 6 per unit, and Preparacao 30 gives 15 per occurrence.
    const double f = settings.timeFactor;
    // Builds one placeholder per component that is set: "001", "" and "002" give "?, ?" and two
    // parameters. The parameters are appended last, so in both statements using the list no other
    // placeholder may follow it. At least one component must be set, as PostgreSQL rejects an
    // empty IN list.
    QString components;
    QVariantList componentParams;
    for (const QString& c : settings.components) {
        if (c.isEmpty()) continue;
        components += componentParams.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        componentParams << c;
    }
    // Shared by peer_ops and peer_cost, so that rows of the first can be united with the second
    // column by column.
    const QString cost = QStringLiteral(
        "item VARCHAR(16), rev VARCHAR(2), comp VARCHAR(3), l1 DOUBLE PRECISION, "
        "l2 DOUBLE PRECISION, l3 DOUBLE PRECISION, s1 DOUBLE PRECISION, s2 DOUBLE PRECISION, "
        "s3 DOUBLE PRECISION");
    QElapsedTimer t;
    t.start();
    platform::Transaction tx(db);
    db.execute(
        QStringLiteral("CREATE TEMP TABLE peer_llc (item VARCHAR(16), rev VARCHAR(2), "
                       "lvl INTEGER)"));
    db.execute(QStringLiteral("CREATE TEMP TABLE peer_ops (") + cost + u')');
    db.execute(QStringLiteral("CREATE TEMP TABLE peer_cost (") + cost + u')');
    // The low-level code: the deepest level an item with a structure is met at. The
    // walk starts from the top-level products (in no structure themselves): every
    // deeper path to an item starts there, so starting from every parent as well
    // only walks shorter paths again.
    db.execute(
        QStringLiteral("INSERT INTO peer_llc (item, rev, lvl) "
                       "WITH RECURSIVE d(item, rev, lvl) AS ("
                       " SELECT t.Produto, t.RevProd, 0 FROM ("
                       "  SELECT Produto, RevProd FROM EstruturaOrc "
                       "   WHERE CodigoEmp = ? AND CodigoUnidade = ? "
                       "  EXCEPT "
                       "  SELECT Componente, RevComp FROM EstruturaOrc "
                       "   WHERE CodigoEmp = ? AND CodigoUnidade = ?) t "
                       " UNION "
                       " SELECT e.Componente, e.RevComp, d.lvl + 1 FROM d, EstruturaOrc e "
                       "  WHERE e.CodigoEmp = ? AND e.CodigoUnidade = ? AND e.Produto = d.item "
                       "   AND e.RevProd = d.rev AND d.lvl < 50) "
                       "SELECT item, rev, MAX(lvl) FROM d "
                       " WHERE EXISTS (SELECT 1 FROM EstruturaOrc s WHERE s.CodigoEmp = ? "
                       "  AND s.CodigoUnidade = ? AND s.Produto = d.item AND s.RevProd = d.rev) "
                       " GROUP BY item, rev"),
        {company, unit, company, unit, company, unit, company, unit});
    // If A uses B and C, and B uses C, then C is met at levels 1 and 2 and MAX keeps 2; it is
    // stored only if it has a structure itself. UNION expands an item met twice at one level just
    // once. The limit of 50 also ends a walk that runs into a cycle.
    db.execute(QStringLiteral("CREATE INDEX peer_llc_item ON peer_llc (item, rev)"));
    db.execute(QStringLiteral("CREATE INDEX peer_llc_lvl ON peer_llc (lvl)"));
    // Each item's own operations per unit made and per occurrence (set-up), at the
    // rates in force.
    db.execute(QStringLiteral(
                   "INSERT INTO peer_ops (item, rev, comp, l1, l2, l3, s1, s2, s3) "
                   "SELECT o.item, o.rev, t.ATAXA_COMPONENTE, SUM(o.run * t.ATAXA_VALOR_01), "
                   " SUM(o.run * t.ATAXA_VALOR_02), SUM(o.run * t.ATAXA_VALOR_03), "
                   " SUM(o.setup * t.ATAXA_VALOR_01), SUM(o.setup * t.ATAXA_VALOR_02), "
                   " SUM(o.setup * t.ATAXA_VALOR_03) "
                   "FROM (SELECT CodigoItem AS item, RevItem AS rev, Subcentro AS sc, "
                   "  SUM(Execucao * ? / LoteProducao) AS run, SUM(Preparacao * ?) AS setup "
                   "  FROM FolhaOperOrc WHERE CodigoEmp = ? AND CodigoUnidade = ? "
                   "   AND LoteProducao > 0 AND Execucao IS NOT NULL AND Preparacao IS NOT NULL "
                   "  GROUP BY CodigoItem, RevItem, Subcentro) o, ORCATAXA t "
                   "WHERE t.ATAXA_EMPRESA = ? AND t.ATAXA_UNIDADE = ? AND t.ATAXA_SUBCENTRO = o.sc "
                   " AND t.ATAXA_DATA_INICIO <= ? AND t.ATAXA_DATA_FINAL >= ? "
                   " AND t.ATAXA_COMPONENTE IN (") +
                   components + QStringLiteral(") GROUP BY o.item, o.rev, t.ATAXA_COMPONENTE"),
               QVariantList{f, f, company, unit, company, unit, date, date} + componentParams);
    db.execute(QStringLiteral("CREATE INDEX peer_ops_item ON peer_ops (item, rev)"));
    // The items without a structure: the standard costs in force, and their operations.
    db.execute(
        QStringLiteral(
            "INSERT INTO peer_cost (item, rev, comp, l1, l2, l3, s1, s2, s3) "
            "SELECT item, rev, comp, SUM(l1), SUM(l2), SUM(l3), SUM(s1), SUM(s2), SUM(s3) FROM ("
            " SELECT b.AORCA_COD_ITEM AS item, b.AORCA_REV_ITEM AS rev, b.AORCA_COMPONENTE AS comp,"
            "  CAST(b.AORCA_VALOR_UNI_01 AS DOUBLE PRECISION) / b.AORCA_QTD_ORCADA AS l1, "
            "  CAST(b.AORCA_VALOR_UNI_02 AS DOUBLE PRECISION) / b.AORCA_QTD_ORCADA AS l2, "
            "  CAST(b.AORCA_VALOR_UNI_03 AS DOUBLE PRECISION) / b.AORCA_QTD_ORCADA AS l3, "
            "  0 AS s1, 0 AS s2, 0 AS s3 "
            "  FROM ORCAORCA b, ENGAITDT d "
            "  WHERE b.AORCA_TIPO = ? AND d.AITDT_EMPRESA = ? AND d.AITDT_UNIDADE = ? "
            "   AND d.AITDT_COD_ITEM = b.AORCA_COD_ITEM AND b.AORCA_QTD_ORCADA <> 0 "
            "   AND NOT EXISTS (SELECT 1 FROM GRLAPROC WHERE APROC_CODIGO = d.AITDT_PROCEDENCIA "
            "    AND APROC_TIPO IN ('F', 'X')) "
            "   AND b.AORCA_DATA = (SELECT MAX(m.AORCA_DATA) FROM ORCAORCA m "
            "    WHERE m.AORCA_TIPO = b.AORCA_TIPO AND m.AORCA_COD_ITEM = b.AORCA_COD_ITEM "
            "     AND m.AORCA_REV_ITEM = b.AORCA_REV_ITEM AND m.AORCA_DATA <= ?) "
            "   AND b.AORCA_COMPONENTE IN (") +
            components +
            QStringLiteral(
                ") "
                " UNION ALL "
                " SELECT o.item, o.rev, o.comp, o.l1, o.l2, o.l3, o.s1, o.s2, o.s3 FROM peer_ops o "
                "  WHERE NOT EXISTS (SELECT 1 FROM peer_llc p WHERE p.item = o.item "
                "   AND p.rev = o.rev)) x GROUP BY item, rev, comp"),
        QVariantList{type, company, unit, date} + componentParams);
    // So far the table holds only items without a structure, each with one row per component. A
    // standard value is divided by the quantity it was budgeted for, so 30 for 10 pieces counts as
    // 3 each, and the cast to DOUBLE PRECISION keeps that division from truncating. Such a row
    // carries no set-up.
    db.execute(QStringLiteral("CREATE INDEX peer_cost_item ON peer_cost (item, rev)"));
    // From the deepest level up: the lines' quantities times their components' costs,
    // and the item's own operations.
    const platform::RowSet deepest = db.read(QStringLiteral("SELECT MAX(lvl) FROM peer_llc"));
    // MAX over an empty table still returns one row, holding NULL, which reads as 0. The loop then
    // runs once and inserts nothing.
    const int levels = deepest.isEmpty() ? -1 : deepest.value(0, 0).toInt();
    // Computes all items of one level from components already finished. A line with Quantidade 3
    // and a component at l1 = 2, s1 = 5, plus own operations of l1 = 1, s1 = 4, gives l1 = 3 * 2 +
    // 1 = 7 and s1 = 5 + 4 = 9. A component on two lines brings its set-up twice.
    const QString level = QStringLiteral(
        "INSERT INTO peer_cost (item, rev, comp, l1, l2, l3, s1, s2, s3) "
        "SELECT item, rev, comp, SUM(l1), SUM(l2), SUM(l3), SUM(s1), SUM(s2), SUM(s3) FROM ("
        " SELECT e.Produto AS item, e.RevProd AS rev, c.comp AS comp, e.Quantidade * c.l1 AS l1, "
        "  e.Quantidade * c.l2 AS l2, e.Quantidade * c.l3 AS l3, c.s1 AS s1, c.s2 AS s2, "
        "  c.s3 AS s3 "
        "  FROM peer_llc p, EstruturaOrc e, peer_cost c "
        "  WHERE p.lvl = ? AND e.CodigoEmp = ? AND e.CodigoUnidade = ? AND e.Produto = p.item "
        "   AND e.RevProd = p.rev AND c.item = e.Componente AND c.rev = e.RevComp "
        " UNION ALL "
        " SELECT o.item, o.rev, o.comp, o.l1, o.l2, o.l3, o.s1, o.s2, o.s3 "
        "  FROM peer_llc p, peer_ops o WHERE p.lvl = ? AND o.item = p.item AND o.rev = p.rev"
        ") x GROUP BY item, rev, comp");
    // The order must be downward: a component with a structure lies at a deeper level than its
    // parent, so its costs are in peer_cost by then. Going upward, the join would find no rows for
    // it and silently lose its cost.
    for (int l = levels; l >= 0; --l) db.execute(level, {l, company, unit, l});
    // The budgets of every item with a structure, for a quantity of one.
    db.execute(QStringLiteral("DELETE FROM ORCAORCA WHERE AORCA_TIPO = ? AND AORCA_DATA = ? "
                              " AND AORCA_COD_ITEM IN (SELECT item FROM peer_llc)"),
               {type, date});
    // With l1 = 7 and s1 = 9 the stored unit value is 16. The one-row subquery supplies type and
    // date to each row; the casts give the bare placeholders a type. ROUND to 5 places needs
    // NUMERIC in PostgreSQL. A row whose three sums are all zero or less is not stored, so
    // ComparePeer counts an engine row for it as missing.
    db.execute(
        QStringLiteral(
            "INSERT INTO ORCAORCA (AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
            "AORCA_COMPONENTE, AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, "
            "AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03) "
            "SELECT p.tipo, c.item, c.rev, p.data, c.comp, p.data, 1, "
            " ROUND(CAST(c.l1 + c.s1 AS NUMERIC), 5), ROUND(CAST(c.l2 + c.s2 AS NUMERIC), 5), "
            " ROUND(CAST(c.l3 + c.s3 AS NUMERIC), 5) "
            "FROM peer_cost c, peer_llc l, (SELECT CAST(? AS VARCHAR(1)) AS tipo, "
            " CAST(? AS VARCHAR(8)) AS data) p "
            "WHERE l.item = c.item AND l.rev = c.rev "
            " AND (c.l1 + c.s1 > 0 OR c.l2 + c.s2 > 0 OR c.l3 + c.s3 > 0)"),
        {type, date});
    // Dropping the tables lets RunPeer run again on the same connection, where the CREATE
    // statements would otherwise meet the old names.
    for (const char* table : {"peer_cost", "peer_ops", "peer_llc"})
        db.execute(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
    tx.commit();
    return t.nsecsElapsed() / 1e6;
}

// Walks the engine's rows and looks each one up among the peer's, so a budget only the peer has
// goes unnoticed. The key is item and component, joined by a separator character. The revision is
// not part of it, so the check expects one revision per item.
PeerCheck ComparePeer(platform::Database& engine, platform::Database& peer, const QString& date) {
    struct Stored {
        double quantity;
        double values[3];
    };
    const QString sql = QStringLiteral(
        "SELECT AORCA_COD_ITEM, AORCA_COMPONENTE, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, "
        "AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 FROM ORCAORCA "
        "WHERE AORCA_TIPO = 'P' AND AORCA_DATA = ?");
    QHash<QString, Stored> peerRows;
    const platform::RowSet peerSet = peer.read(sql, {date});
    for (const QVariantList& r : peerSet.rows())
        peerRows.insert(r[0].toString() + u'\x1f' + r[1].toString(),
                        {r[2].toDouble(), {r[3].toDouble(), r[4].toDouble(), r[5].toDouble()}});
    // A component with any rate in ORCATAXA counts as an operation, all others as material.
    QSet<QString> operationComponents;
    const platform::RowSet rateComponents =
        engine.read(QStringLiteral("SELECT DISTINCT ATAXA_COMPONENTE FROM ORCATAXA"));
    for (const QVariantList& r : rateComponents.rows()) operationComponents.insert(r[0].toString());
    PeerCheck c;
    const platform::RowSet engineSet = engine.read(sql, {date});
    for (const QVariantList& r : engineSet.rows()) {
        const auto it = peerRows.constFind(r[0].toString() + u'\x1f' + r[1].toString());
        if (it == peerRows.constEnd()) {
            ++c.missing;
            continue;
        }
        const double q = r[2].toDouble();
        const bool operation = operationComponents.contains(r[1].toString());
        // Set-up does not grow with the quantity, so the peer's cost for one piece cannot be
        // scaled. With 2 per unit and 6 of set-up, one piece costs 8 and three cost 12, not 24.
        // These rows enter neither count.
        if (operation && q != 1.0) continue;
        for (int n = 0; n < 3; ++n) {
            // The engine's value is for its whole quantity, the peer's for one: a peer value of
            // 2.5 at quantity 4 is held against 10.
            const double mine = r[3 + n].toDouble(), theirs = it->values[n] * q;
            const double diff = std::abs(mine - theirs);
            // The lower bound of 1e-9 keeps a zero engine value from dividing by zero.
            const double relative = diff / std::max(std::abs(mine), 1e-9);
            if (operation) {
                c.operationWorst = std::max(c.operationWorst, relative);
                continue;
            }
            c.materialWorst = std::max(c.materialWorst, relative);
            // The peer's value was rounded to 5 places before being multiplied by q, so the
            // allowance grows with q. At quantity 9 it is 1e-4, and an engine value of 1000 adds
            // 1e-6 for floating-point error.
            if (diff > 1e-5 * (1.0 + q) + 1e-9 * std::abs(mine)) {
                // The increment stands first in the condition, so each deviation is counted
                // whether or not it is shown; the first five are printed. This counts single
                // values, up to three per row, while materials below counts rows.
                if (++c.materialsOff < 6 && qEnvironmentVariableIsSet("CALC_FLOOR_SHOW"))
                    std::fprintf(stderr, "%s %s q %g: %.5f against %.5f\n",
                                 qPrintable(r[0].toString()), qPrintable(r[1].toString()), q, mine,
                                 theirs);
            }
        }
        ++(operation ? c.operations : c.materials);
    }
    return c;
}

}  // namespace bench
