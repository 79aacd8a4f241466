#include "common/services/session.h"

#include <QCoreApplication>
#include <QThread>

#include "common/services/sqldialect.h"

namespace common {

platform::Database& Session::db() {
    if (!db_)
        throw platform::DbException({platform::dberr::ConnectionFailed,
                                     QStringLiteral("Banco de dados não aberto."),
                                     QStringLiteral("DAO.Workspace"),
                                     {}});
    return *db_;
}

void Session::setDatabase(std::unique_ptr<platform::Database> db) {
    db_ = std::move(db);
    connectionLossTold = false;
    standingTold = Standing::Held;
    // Every write of a window's action asks again for the right it needs.
    if (db_) db_->setTransactionCheck(CheckWriteRight);
    // Every gesture of the user asks his standing before its first statement.
    if (db_) db_->setStatementGate(AskStandingFirst);
    permissions_.reset();
    standing_ = Standing::Held;
}

void Session::closeDatabase() {
    db_.reset();
    connectionLossTold = false;
    standingTold = Standing::Held;
    permissions_.reset();
    standing_ = Standing::Held;
}

bool Session::may(int functionCode) {
    if (!permissions_) loadPermissions();
    return standing_ == Standing::Held && permissions_->may(functionCode);
}

bool Session::inGesture() const {
    return gestureDeliveries > 0 && QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

void Session::loadPermissions() {
    const StandingRead reading;
    Permissions read = Permissions::Read(ctx);
    // The right to each function is the rows' (code 0: none asked); only the user's
    // standing is read here.
    standing_ =
        checksStanding ? StandingNow(db(), ctx.companyCode, ctx.userMatricula, 0) : Standing::Held;
    permissions_ = std::move(read);
    // Whether the user is restricted is read again with his rows, so that rows granted
    // or taken away while he works count at his next activation.
    ctx.restrictedByFunction = permissions_->restricted();
}

Session::~Session() {
    // The program closes the database before it leaves main. A connection still
    // open here is met among the exit handlers, after Qt's SQL layer has gone:
    // closing it then would touch freed memory, so it is left to the system.
    (void)db_.release();
}

Session& session() {
    static Session s;
    return s;
}

void SetLookup(const QString& caption, const QString& sql, const QVariantList& params) {
    UserContext& c = ctx();
    c.lookupCaption = caption;
    c.lookupSql = sql;
    c.lookupParams = params;
}

QString padTo(const QString& text, int n) {
    return text.size() >= n ? text.left(n) : text + QString(n - text.size(), u' ');
}

QString SessionCaption(const QString& title) {
    return title + QStringLiteral(" - ") + ctx().userMatricula.trimmed() + QStringLiteral(" (") +
           ctx().companyShortName + QStringLiteral(") - ") +
           ServerNow().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

}  // namespace common
