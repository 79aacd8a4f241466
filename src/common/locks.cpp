#include "common/locks.h"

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
// rows by another connection shows the locked-record warning; anything else ends
// the program through the main window.
bool deleteLocks(platform::Database* given, const QString& sql, const QVariantList& params) {
    try {
        platform::Database& db = databaseOr(given);
        platform::Transaction tx(db);
        db.execute(sql, params);
        tx.commit();
        return true;
    } catch (const platform::Failure& f) {
        if (f.number() == platform::dberr::RecordLocked)
            ShowRecordLocked();
        else
            ShowErrorAndCloseMain(f.error());
    } catch (const std::exception& e) {
        ShowErrorAndCloseMain(ErrorInfoOf(e));
    }
    return false;
}

}  // namespace

bool LockRecord(const QString& table, const QString& key, const QString& programId,
                platform::Database* db) {
    try {
        platform::Database& base = databaseOr(db);
        // The insert is the test: the table's key refuses a second lock, so there
        // is no gap between looking and taking.
        platform::Transaction tx(base);
        base.execute(QStringLiteral("INSERT INTO GRLALOCK ("
                                    " ALOCK_ARQUIVO, "
                                    " ALOCK_CHAVE_ARQ,"
                                    " ALOCK_MATRICULA, "
                                    " ALOCK_PROGRAMA) "
                                    " VALUES (?, ?, ?, ?) "),
                     {padTo(table, 8), padTo(key, 80), holder(), padTo(programId, 40)});
        tx.commit();
        return false;
    } catch (const platform::Failure& f) {
        // In use: the caller shows its own message.
        if (f.number() == platform::dberr::DuplicateKey ||
            f.number() == platform::dberr::RecordLocked)
            return true;
        ShowErrorAndCloseMain(f.error());
    } catch (const std::exception& e) {
        ShowErrorAndCloseMain(ErrorInfoOf(e));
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
