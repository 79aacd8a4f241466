#include "common/locks.h"

#include <QRandomGenerator>

#include "common/errors.h"
#include "common/session.h"
#include "platform/database.h"

namespace common {

namespace {

platform::Database& databaseOr(platform::Database* db) { return db ? *db : session().db(); }

QString holder() { return padTo(ctx().userMatricula, 15); }

bool isBlank(const QString& text) {
    for (QChar c : text)
        if (c != u' ') return false;
    return true;
}

// Runs one delete of lock rows in a transaction of its own. A lock held on the
// rows by another connection is reported as such; anything else as a failure that
// ends the program.
bool deleteLocks(platform::Database* given, const QString& sql, const QVariantList& params) {
    try {
        platform::Database& db = databaseOr(given);
        const platform::Database::Unchecked unchecked(db);
        platform::Transaction tx(db);
        db.execute(sql, params);
        tx.commit();
        return true;
    } catch (const platform::Failure& f) {
        if (f.number() == platform::dberr::RecordLocked)
            Reporter().recordLocked();
        else
            Reporter().fatal(f.error(), {});
    } catch (const std::exception& e) {
        Reporter().fatal(ErrorInfoOf(e), {});
    }
    return false;
}

}  // namespace

LockAttempt::LockAttempt(const QString& table, const QString& key, const QString& programId,
                         platform::Database* db)
    : db_(databaseOr(db)),
      table_(padTo(table, 8)),
      key_(padTo(key, 80)),
      programId_(padTo(programId, 40)) {
    // The program id followed by a random number: it still begins like this
    // program's ids, so ClearUserLocks takes a row a failed attempt left behind.
    const QString number =
        QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, u'0');
    pendingId_ = padTo(programId.trimmed().left(40 - 17) + u'#' + number, 40);
}

LockAttempt::~LockAttempt() {
    if (!pending_) return;
    try {
        withdraw();
    } catch (const std::exception&) {
        // The row stays until the user's next start clears his locks.
    }
}

void LockAttempt::insert() {
    const platform::Database::Unchecked unchecked(db_);
    platform::Transaction tx(db_);
    db_.execute(QStringLiteral("INSERT INTO GRLALOCK ("
                               " ALOCK_ARQUIVO, "
                               " ALOCK_CHAVE_ARQ,"
                               " ALOCK_MATRICULA, "
                               " ALOCK_PROGRAMA) "
                               " VALUES (?, ?, ?, ?) "),
                {table_, key_, holder(), pendingId_});
    tx.commit();
    pending_ = true;
}

bool LockAttempt::keepIfAlone() {
    // Committed before it is counted: of two rows that went in at once, at least
    // the later one's count sees both, so two attempts never both stay.
    const platform::RowSet rows =
        db_.read(QStringLiteral("SELECT COUNT(*) AS N FROM GRLALOCK "
                                " WHERE ALOCK_ARQUIVO = ? AND ALOCK_CHAVE_ARQ = ? "),
                 {table_, key_});
    if (rows.value(0, 0).toInt() != 1) {
        withdraw();
        return false;
    }
    const platform::Database::Unchecked unchecked(db_);
    platform::Transaction tx(db_);
    const int kept = db_.execute(QStringLiteral("UPDATE GRLALOCK SET ALOCK_PROGRAMA = ? "
                                                " WHERE ALOCK_ARQUIVO = ? AND ALOCK_CHAVE_ARQ = ? "
                                                "   AND ALOCK_PROGRAMA = ? "),
                                 {programId_, table_, key_, pendingId_});
    tx.commit();
    pending_ = false;
    // The one row counted may not have been this attempt's: its own was taken away.
    return kept == 1;
}

void LockAttempt::withdraw() {
    const platform::Database::Unchecked unchecked(db_);
    platform::Transaction tx(db_);
    db_.execute(QStringLiteral("DELETE FROM GRLALOCK "
                               " WHERE ALOCK_ARQUIVO = ? AND ALOCK_CHAVE_ARQ = ? "
                               "   AND ALOCK_PROGRAMA = ? "),
                {table_, key_, pendingId_});
    tx.commit();
    pending_ = false;
}

bool LockRecord(const QString& table, const QString& key, const QString& programId,
                platform::Database* db) {
    try {
        // Where the lock table has a key on table and key, the insert is the test and
        // refuses a second lock; where it has none, the count after the insert is.
        LockAttempt attempt(table, key, programId, db);
        attempt.insert();
        return !attempt.keepIfAlone();
    } catch (const platform::Failure& f) {
        // In use: the caller shows its own message.
        if (f.number() == platform::dberr::DuplicateKey ||
            f.number() == platform::dberr::RecordLocked)
            return true;
        Reporter().fatal(f.error(), {});
    } catch (const std::exception& e) {
        Reporter().fatal(ErrorInfoOf(e), {});
    }
    return true;
}

bool UnlockRecord(const QString& table, const QString& key, const QString& programId,
                  platform::Database* db) {
    QString sql = QStringLiteral("DELETE FROM GRLALOCK WHERE ALOCK_ARQUIVO = ? ");
    QVariantList params{padTo(table, 8)};
    if (!isBlank(key)) {
        sql += QStringLiteral(" AND ALOCK_CHAVE_ARQ = ? ");
        params << padTo(key, 80);
    }
    sql += QStringLiteral(" AND ALOCK_MATRICULA = ? ");
    sql += QStringLiteral(" AND ALOCK_PROGRAMA  = ? ");
    params << holder() << padTo(programId, 40);
    return deleteLocks(db, sql, params);
}

void ClearUserLocks(platform::Database* db) {
    deleteLocks(db,
                QStringLiteral("DELETE FROM GRLALOCK WHERE ALOCK_MATRICULA = ? "
                               " AND ALOCK_PROGRAMA LIKE 'ERPQV%' "),
                {holder()});
}

}  // namespace common
