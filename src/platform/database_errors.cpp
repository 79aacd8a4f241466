// The mapping of the drivers' failures to the program's errors, told in the user's
// words where the user can do something about them.
#include <QRegularExpression>
#include <QSqlError>

#include "platform/database.h"
#include "platform/database_errors_p.h"
#include "platform/database_watchdog_p.h"

namespace platform {

Failure::Failure(ErrorInfo e)
    : std::runtime_error(e.description.toStdString()), error_(std::move(e)) {}

namespace {

const QString DriverTextLabel = QStringLiteral("\nMensagem do driver: ");

}  // namespace

QString toldWithOutcome(const ErrorInfo& e, const QString& outcome) {
    if (e.cause.isEmpty()) return e.description;
    return e.cause + outcome + u' ' + e.advice +
           (e.detail.isEmpty() ? QString() : DriverTextLabel + e.detail);
}

bool containsAny(const QString& text, std::initializer_list<const char*> needles) {
    for (const char* n : needles)
        if (text.contains(QLatin1String(n), Qt::CaseInsensitive)) return true;
    return false;
}

// A duration as the messages give it: "10 min", "90 s".
QString durationText(int seconds) {
    return seconds % 60 == 0 ? QStringLiteral("%1 min").arg(seconds / 60)
                             : QStringLiteral("%1 s").arg(seconds);
}

DbError Database::errorFrom(const QSqlError& e, const QString& sql) const {
    DbError out;
    out.statement = sql;
    out.source = isSqlite() ? QStringLiteral("SQLite") : QStringLiteral("ODBC");
    out.description = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    const QString all = e.nativeErrorCode() + u' ' + e.databaseText() + u' ' + e.driverText();
    bool ok = false;
    const int native = e.nativeErrorCode().toInt(&ok);
    // SQLite's primary result code, also when the extended one is given.
    const int sqliteCode = isSqlite() && ok ? (native & 0xff) : -1;
    // The server's SQLSTATE, where its own client gave it (five characters); through
    // ODBC the driver's own number comes instead.
    const QString sqlState =
        !isSqlite() && e.nativeErrorCode().size() == 5 ? e.nativeErrorCode() : QString();
    // The common failures are told in the user's words: what happened, and that the
    // action's transaction was undone.
    auto common = [&out](int number, const QString& what, const QString& advice) {
        out.number = number;
        out.cause = what;
        out.advice = advice;
        out.description = toldWithOutcome(
            out, QStringLiteral("; a operação foi cancelada e nada dela ficou gravado."));
    };
    // A failure to reach the server, told in the user's words with the driver's own
    // text below them, for whoever has to look into it.
    const QString driverText = out.description.trimmed();
    auto withDetail = [&out, &driverText](int number, const QString& text) {
        out.number = number;
        out.description = text;
        if (!driverText.isEmpty()) out.description += DriverTextLabel + driverText;
    };
    // The server's answers to a login it refuses.
    static const QRegularExpression missingRole(QStringLiteral("role \"[^\"]*\" does not exist"));
    static const QRegularExpression missingBase(
        QStringLiteral("database \"[^\"]*\" does not exist"));
    const bool refusedLogin =
        containsAny(all, {"password authentication failed", "authentication failed",
                          "no password supplied", "no pg_hba.conf entry", "28P01"}) ||
        missingRole.match(all).hasMatch();
    const bool missingDatabase = containsAny(all, {"3D000"}) || missingBase.match(all).hasMatch();
    // Where the driver gives no state (ODBC), or one of no particular cause (an internal
    // error, an I/O error), its text tells a full disk: SQLite's, or the server's own
    // files that it could not grow or write.
    const bool diskFullText =
        (sqlState.isEmpty() || sqlState == QLatin1String("XX000") ||
         sqlState == QLatin1String("58030")) &&
        containsAny(all, {"database or disk is full", "No space left on device",
                          "could not extend file", "could not write init file"});
    // A connection lost, told with the driver's own text below.
    auto lost = [&] {
        out.detail = driverText;
        common(dberr::ConnectionFailed,
               QStringLiteral("A conexão com o servidor de banco de dados foi perdida"),
               QStringLiteral("Saia do programa e entre de novo."));
        out.connectionLost = true;
    };
    if (watchdog_ && watchdog_->fired()) {
        // Whatever fails on a connection the watchdog shut, the cause is the same.
        common(dberr::StatementTimeout,
               QStringLiteral("O servidor de banco de dados parou de responder"),
               QStringLiteral("A conexão foi encerrada: saia do programa e entre de novo."));
        out.connectionLost = true;
    } else if (lost_) {
        // Nor does anything else on a connection already lost.
        lost();
    } else if (sqliteCode == 5 || sqliteCode == 6 ||
               containsAny(all, {"database is locked", "lock timeout", "could not obtain lock",
                                 "deadlock detected", "55P03", "40P01"})) {
        common(dberr::RecordLocked,
               QStringLiteral("O banco de dados está bloqueado por outro usuário"),
               QStringLiteral("Tente de novo mais tarde."));
    } else if (containsAny(all, {"57014", "statement timeout", "HYT00"})) {
        out.number = dberr::StatementTimeout;
        out.cause = QStringLiteral("O banco de dados não respondeu em %1")
                        .arg(durationText(timeouts_.statementSeconds));
        out.advice = QStringLiteral("Tente de novo mais tarde.");
        out.description = out.cause +
                          QStringLiteral(" e a operação foi cancelada; nada dela ficou gravado. ") +
                          out.advice;
    } else if (sqliteCode == 13 || sqlState == QLatin1String("53100") || diskFullText) {
        common(dberr::DiskFull,
               QStringLiteral("O banco de dados não tem mais espaço para gravar (disco cheio)"),
               QStringLiteral("Libere espaço e tente de novo."));
    } else if (sqliteCode == 8 || containsAny(all, {"attempt to write a readonly database",
                                                    "read-only transaction", "25006"})) {
        common(dberr::ReadOnlyDatabase,
               QStringLiteral("O banco de dados está aberto somente para leitura e não aceita "
                              "gravações"),
               QStringLiteral("Verifique as permissões de gravação do banco de dados."));
    } else if (!isSqlite() && refusedLogin) {
        withDetail(dberr::ConnectionFailed,
                   QStringLiteral("O servidor de banco de dados recusou o usuário ou a senha do "
                                  "arquivo de conexão. Verifique-os e entre de novo."));
    } else if (!isSqlite() && missingDatabase) {
        withDetail(dberr::ConnectionFailed,
                   QStringLiteral("O banco de dados informado no arquivo de conexão não existe "
                                  "no servidor. Verifique o nome do banco de dados e entre de "
                                  "novo."));
    } else if (!isSqlite() &&
               containsAny(all,
                           {"Connection refused", "could not connect to server", "No route to host",
                            "Network is unreachable", "could not translate host name",
                            "Name or service not known", "the database system is starting up",
                            "the database system is shutting down", "57P03"})) {
        withDetail(dberr::ConnectionFailed,
                   QStringLiteral("Não foi possível conectar ao servidor de banco de dados: ele "
                                  "não está acessível (desligado, ou o endereço ou a porta do "
                                  "arquivo de conexão estão errados). Verifique o servidor e o "
                                  "arquivo de conexão e entre de novo."));
    } else if (!isSqlite() &&
               containsAny(all, {"server closed the connection", "no connection to the server",
                                 "terminating connection", "connection lost",
                                 "connection has been lost", "could not send data",
                                 "could not receive data", "57P01", "08S01", "08006", "08003",
                                 // psqlODBC's own step before each statement in a
                                 // transaction, which is what fails first once the server
                                 // ended the session.
                                 "internal SAVEPOINT failed"})) {
        lost();
        lost_ = true;
    } else if (containsAny(all,
                           {"FOREIGN KEY constraint failed", "violates foreign key", "23503"})) {
        out.number = dberr::RelatedRecordsExist;
    } else if (containsAny(all, {"UNIQUE constraint failed", "duplicate key value", "23505"})) {
        out.number = dberr::DuplicateKey;
    } else {
        out.number = ok && native != 0 ? native : dberr::Unclassified;
    }
    return out;
}

}  // namespace platform
