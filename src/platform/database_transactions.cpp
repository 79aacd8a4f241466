// The session's transactions and the test each one passes once begun.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/database.h"
#include "platform/database_watchdog_p.h"

namespace platform {

void Database::begin() {
    // Nested calls only count. For begin, begin, commit, commit the depth goes 1, 2, 1, 0, and
    // only the first and the last reach the database.
    if (txDepth_++ > 0) return;
    const ServerWait wait(*this);
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    bool ok;
    QSqlError err;
    if (isSqlite()) {
        QSqlQuery q(db);
        // IMMEDIATE takes SQLite's write lock now, so a lock held by another shows here and not at
        // the first write.
        ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        err = q.lastError();
    } else {
        ok = db.transaction();
        err = db.lastError();
    }
    if (!ok) {
        // Undoes the count raised on entry; otherwise the next begin() would take itself for a
        // nested one.
        txDepth_ = 0;
        throw DbException(errorFrom(err, QStringLiteral("BEGIN")));
    }
    try {
        runTransactionCheck();
    } catch (...) {
        // A check that throws leaves no transaction open, so the caller has nothing to end.
        rollback();
        throw;
    }
}

// An empty function turns the check off.
void Database::setTransactionCheck(std::function<void(Database& db)> check) {
    transactionCheck_ = std::move(check);
}

namespace {

// Runs one of the connection's hooks; its own statements, while it runs, do not run it
// again.
void runHook(const std::function<void(Database& db)>& hook, Database& db, bool& running) {
    running = true;
    try {
        hook(db);
    } catch (...) {
        // Cleared on failure too, or the hook would be skipped from then on.
        running = false;
        throw;
    }
    running = false;
}

}  // namespace

void Database::runTransactionCheck() {
    // The test's own reads never test again.
    if (!transactionCheck_ || unchecked_ > 0 || checking_) return;
    runHook(transactionCheck_, *this, checking_);
}

void Database::setStatementGate(std::function<void(Database& db)> gate) {
    statementGate_ = std::move(gate);
}

void Database::passGate() {
    // The gate's own reads pass unasked.
    if (!statementGate_ || unchecked_ > 0 || gating_) return;
    // The flag is separate from the check's, so the check's own reads still pass the gate.
    runHook(statementGate_, *this, gating_);
}

void Database::commit() {
    if (txDepth_ == 0)
        throw DbException({dberr::NoTransaction,
                           QStringLiteral("Commit sem transação."),
                           QStringLiteral("DAO.Workspace"),
                           {}});
    if (--txDepth_ > 0) return;
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    bool ok;
    QSqlError err;
    {
        // The block ends this wait before rollbackQuietly() starts one of its own.
        const ServerWait wait(*this);
        if (isSqlite()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("COMMIT"));
            err = q.lastError();
        } else {
            ok = db.commit();
            err = db.lastError();
        }
    }
    if (!ok) {
        // Called directly because the depth is already 0, where rollback() would do nothing. The
        // error was copied before, so the ROLLBACK cannot replace it.
        rollbackQuietly();
        throw DbException(errorFrom(err, QStringLiteral("COMMIT")));
    }
}

// Ends the whole transaction from any depth: after a rollback at depth 2, the outer commit()
// throws NoTransaction.
void Database::rollback() {
    if (txDepth_ == 0) return;
    txDepth_ = 0;
    rollbackQuietly();
}

// A failing ROLLBACK is not reported, so the caller's own error remains the one told.
void Database::rollbackQuietly() {
    const ServerWait wait(*this);
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (isSqlite()) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        db.rollback();
    }
}

}  // namespace platform
