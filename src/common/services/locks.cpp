#include "common/services/locks.h"

#include <QRandomGenerator>
#include <algorithm>
#include <exception>

#include "common/services/errors.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "platform/connection_marks.h"
#include "platform/database.h"
#include "platform/database_errors.h"
#include "platform/database_rows.h"
#include "platform/error_numbers.h"

namespace common {

namespace {

platform::Database& databaseOr(platform::Database* db) { return db ? *db : session().db(); }

QString holder() { return padTo(ctx().userMatricula, 15); }

// This program's program ids; the rows under them are the ones a mark stands by.
const QString OwnPrefix = QStringLiteral("ERPQV");

// The mark of a table and key (both padded): the same number in every process.
quint64 markOf(const QString& table, const QString& key) {
    quint64 h = 14695981039346656037ULL;  // FNV-1a
    for (const char c : (table + key).toUtf8()) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

QString labelOf(const QString& table, const QString& programId) {
    return padTo(table, 8) + u'|' + padTo(programId, 40);
}

// A mark taken for a lock, given back unless the lock was.
class MarkGuard {
  public:
    MarkGuard(platform::ConnectionMarks& marks, quint64 mark) : marks_(marks), mark_(mark) {}
    ~MarkGuard() {
        if (kept_) return;
        try {
            marks_.release(mark_);
        } catch (const std::exception&) {
            // A connection that fails here is going: the mark goes with it.
        }
    }
    MarkGuard(const MarkGuard&) = delete;
    MarkGuard& operator=(const MarkGuard&) = delete;
    void keep() { kept_ = true; }

  private:
    platform::ConnectionMarks& marks_;
    quint64 mark_;
    bool kept_ = false;
};

// One attempt at the row: true when it went in and is alone on its key.
bool takeRow(platform::Database& db, const QString& table, const QString& key,
             const QString& programId) {
    // Where the lock table has a key on table and key, the insert is the test and
    // refuses a second lock; where it has none, the count after the insert is.
    LockAttempt attempt(table, key, programId, &db);
    try {
        attempt.insert();
    } catch (const platform::Failure& f) {
        if (f.number() == platform::dberr::DuplicateKey) return false;
        throw;
    }
    return attempt.keepIfAlone();
}

// The rows of this program's ids on the key, removed; their holders' registrations.
// Called only while this connection holds the key's mark: no session holds them.
QStringList removeLeftRows(platform::Database& db, const QString& table, const QString& key) {
    const QString where = QStringLiteral(
                              " WHERE ALOCK_ARQUIVO = ? AND ALOCK_CHAVE_ARQ = ? "
                              "   AND ") +
                          SqlLike(QStringLiteral("ALOCK_PROGRAMA"));
    const QVariantList params{table, key, StartsLikePattern(OwnPrefix)};
    const platform::RowSet rows =
        db.read(QStringLiteral("SELECT DISTINCT ALOCK_MATRICULA FROM GRLALOCK") + where, params);
    QStringList holders;
    for (int i = 0; i < rows.rowCount(); ++i) holders << rows.value(i, 0).toString().trimmed();
    if (holders.isEmpty()) return holders;
    platform::Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM GRLALOCK") + where, params);
    tx.commit();
    holders.sort();
    return holders;
}

bool isBlank(const QString& text) {
    for (QChar c : text)
        if (c != u' ') return false;
    return true;
}

// Runs one delete of lock rows in a transaction of its own; throws its failure.
void deleteLocks(platform::Database* given, const QString& sql, const QVariantList& params) {
    platform::Database& db = databaseOr(given);
    const platform::Database::Unchecked unchecked(db);
    platform::Transaction tx(db);
    db.execute(sql, params);
    tx.commit();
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
        platform::Database& d = databaseOr(db);
        const QString t = padTo(table, 8), k = padTo(key, 80);
        platform::ConnectionMarks& marks = d.marks();
        if (!marks.available()) return !takeRow(d, t, k, programId);
        const quint64 mark = markOf(t, k);
        // Held by this session already (another of its windows), or by another session
        // still there, which holds its row or is about to write it.
        if (marks.holds(mark) || !marks.take(mark, labelOf(t, programId))) return true;
        MarkGuard guard(marks, mark);
        if (takeRow(d, t, k, programId)) {
            guard.keep();
            return false;
        }
        const QStringList holders = removeLeftRows(d, t, k);
        // Nothing of this program's was there: another application's lock.
        if (holders.isEmpty() || !takeRow(d, t, k, programId)) return true;
        guard.keep();
        Reporter().notice(LeftLockMessage(holders));
        return false;
    } catch (const platform::Failure& f) {
        // Only a row of another holder, refused by the lock table's key, is "in use".
        // The database locked by another connection, a lost connection, a full disk or a
        // table missing is no holder read: the caller's action ends with the failure.
        if (f.number() == platform::dberr::DuplicateKey) return true;
        throw;
    }
}

QString LeftLockMessage(const QStringList& holders) {
    return QStringLiteral(
               "Registro estava bloqueado por %1, cuja sessão foi encerrada sem "
               "liberá-lo; o bloqueio foi liberado.")
        .arg(holders.join(QStringLiteral(", ")));
}

void UnlockRecord(const QString& table, const QString& key, const QString& programId,
                  platform::Database* db) {
    // The clean-up after an action: a lost connection told in it is not told again.
    const FollowUp followUp;
    QString sql = QStringLiteral("DELETE FROM GRLALOCK WHERE ALOCK_ARQUIVO = ? ");
    QVariantList params{padTo(table, 8)};
    if (!isBlank(key)) {
        sql += QStringLiteral(" AND ALOCK_CHAVE_ARQ = ? ");
        params << padTo(key, 80);
    }
    sql += QStringLiteral(" AND ALOCK_MATRICULA = ? ");
    sql += QStringLiteral(" AND ALOCK_PROGRAMA  = ? ");
    params << holder() << padTo(programId, 40);
    std::exception_ptr failure;
    try {
        deleteLocks(db, sql, params);
    } catch (...) {
        failure = std::current_exception();
    }
    // The marks go after the rows, whatever became of the delete: a row still there
    // is then one its holder meant to give back.
    try {
        platform::ConnectionMarks& marks = databaseOr(db).marks();
        const QString label = labelOf(table, programId);
        if (isBlank(key)) {
            for (const quint64 mark : marks.heldUnder(label)) marks.release(mark);
        } else {
            const quint64 mark = markOf(padTo(table, 8), padTo(key, 80));
            const std::vector<quint64> under = marks.heldUnder(label);
            if (std::find(under.begin(), under.end(), mark) != under.end()) marks.release(mark);
        }
    } catch (const std::exception&) {
        // A connection that fails here is going: its marks go with it.
    }
    if (failure) std::rethrow_exception(failure);
}

void ClearUserLocks(platform::Database* db) {
    const FollowUp followUp;
    const QString own = StartsLikePattern(OwnPrefix);
    platform::Database& d = databaseOr(db);
    platform::ConnectionMarks& marks = d.marks();
    if (!marks.available()) {
        deleteLocks(db,
                    QStringLiteral("DELETE FROM GRLALOCK WHERE ALOCK_MATRICULA = ? AND ") +
                        SqlLike(QStringLiteral("ALOCK_PROGRAMA")),
                    {holder(), own});
        return;
    }
    // Each row whose mark this session can take has no session left holding it.
    const platform::RowSet rows =
        d.read(QStringLiteral("SELECT ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ, ALOCK_PROGRAMA FROM GRLALOCK "
                              " WHERE ALOCK_MATRICULA = ? AND ") +
                   SqlLike(QStringLiteral("ALOCK_PROGRAMA")),
               {holder(), own});
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QString table = padTo(rows.value(i, 0).toString(), 8);
        const QString key = padTo(rows.value(i, 1).toString(), 80);
        const quint64 mark = markOf(table, key);
        if (marks.holds(mark) || !marks.take(mark, QString())) continue;
        MarkGuard guard(marks, mark);
        deleteLocks(db,
                    QStringLiteral("DELETE FROM GRLALOCK WHERE ALOCK_ARQUIVO = ? "
                                   " AND ALOCK_CHAVE_ARQ = ? AND ALOCK_MATRICULA = ? "
                                   " AND ALOCK_PROGRAMA = ? "),
                    {table, key, holder(), padTo(rows.value(i, 2).toString(), 40)});
    }
}

}  // namespace common
