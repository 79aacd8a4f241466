// The session's reads and writes through Qt's drivers, and the choice of SQLite's own
// stepping where it can be used.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

#include "platform/database.h"
#include "platform/database_watchdog_p.h"
#include "platform/prepared_reads_p.h"
#include "platform/sqlite_steps_p.h"

namespace platform {

RowSet Database::read(const QString& sql, const QVariantList& params) {
    QStringList columns;
    std::vector<QVariantList> rows;
    // Asking for the column names keeps this read on Qt's query, as readRows() steps SQLite itself
    // only without them. The push_back copies each row, because readRows() fills the same list
    // again for the next one.
    readRows(sql, params, &columns, [&](const QVariantList& row) { rows.push_back(row); });
    return RowSet(std::move(columns), std::move(rows));
}

void Database::readEach(const QString& sql, const QVariantList& params,
                        const std::function<void(const QVariantList& row)>& each) {
    readRows(sql, params, nullptr, each);
}

void Database::readEachRow(const QString& sql, const QVariantList& params,
                           const std::function<void(const RowView& row)>& each) {
    passGate();
    if (isSqlite()) {
        const QString text = prepareText(sql);
        note(text);
        // The row goes to the reader straight from SQLite's statement, with no list of QVariant
        // built. When stepRows() returns false, the read goes on to Qt's driver below.
        if (stepRows(text, params, [&](void* statement) {
                each(SqliteRow(static_cast<sqlite3_stmt*>(statement)));
            }))
            return;
        // Qt's own read traces the statement again.
        if (trace_on_) {
            // The statement was noted above and readRows() notes it once more, so without this the
            // trace would show one read twice.
            const std::lock_guard lock(traceMutex_);
            trace_.removeLast();
        }
    }
    // Passes the sql as it was given, not the prepared text, because readRows() prepares it
    // itself.
    readRows(sql, params, nullptr, [&](const QVariantList& row) { each(VariantRow(row)); });
}

namespace {

// A row's values gathered as Qt's drivers take them.
class VariantRowValues final : public RowValues {
  public:
    void text(int column, QByteArrayView utf8) override { at(column) = QString::fromUtf8(utf8); }
    void number(int column, double value) override { at(column) = value; }
    // A null that still carries the text type, rather than an invalid QVariant.
    void null(int column) override { at(column) = QVariant(QMetaType::fromType<QString>()); }
    QVariantList values;

  private:
    // Lets the columns be set in any order: setting column 2 of an empty list first appends three
    // empty values. The list lives on from row to row, so a column left unset keeps the value of
    // the row before.
    QVariant& at(int column) {
        while (values.size() <= column) values.append(QVariant());
        return values[column];
    }
};

}  // namespace

// The common path of the reads through Qt. It hands each row to the callback as it is fetched, so
// a read that fails midway may already have delivered rows.
void Database::readRows(const QString& sql, const QVariantList& params, QStringList* columns,
                        const std::function<void(const QVariantList& row)>& each) {
    passGate();
    // The false keeps Qt from opening a closed connection by itself.
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    const QString text = prepareText(sql);
    note(text);
    // Column names come only from Qt's record further down, so a caller who wants them cannot take
    // this shortcut.
    if (!columns && isSqlite() && stepEach(text, params, each)) return;
    // On PostgreSQL a failed statement spoils the whole open transaction; a read
    // that fails (a probe such as the clock query) must not take the write with it.
    const ServerWait wait(*this);
    // Only inside a transaction, since PostgreSQL refuses a SAVEPOINT outside one.
    const bool guard = postgres_ && txDepth_ > 0;
    if (guard) QSqlQuery(db).exec(QStringLiteral("SAVEPOINT custo_read"));
    // A read without values runs once as it is; one with values on its prepared
    // statement, kept for the next read of the same text.
    std::optional<QSqlQuery> plain;
    std::shared_ptr<PreparedReads::Read> prepared;
    QSqlError failure;
    bool ok;
    if (params.isEmpty()) {
        plain.emplace(db);
        // Rows are only walked once with next(), so the driver need not keep those already passed.
        plain->setForwardOnly(true);
        plain->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        ok = plain->exec(text);
        if (!ok) failure = plain->lastError();
    } else {
        if (!prepared_) prepared_ = std::make_unique<PreparedReads>();
        prepared = prepared_->take(db, text, failure);
        ok = prepared != nullptr;
        if (ok) {
            for (int i = 0; i < static_cast<int>(params.size()); ++i)
                prepared->query.bindValue(i, params[i]);
            ok = prepared->query.exec();
            if (!ok) failure = prepared->query.lastError();
        }
    }
    QSqlQuery& q = prepared ? prepared->query : *plain;
    // The statement is given back however the read ends.
    struct GiveBack {
        PreparedReads* reads;
        const QString& text;
        std::shared_ptr<PreparedReads::Read>& read;
        // Starts as true so that every early way out, an exception thrown by the callback
        // included, gives the statement back as failed. Only a read that reached its last row
        // clears it.
        bool failed = true;
        ~GiveBack() {
            // Nothing to give back for a read without values, which never took a prepared
            // statement.
            if (reads && read) reads->give(text, read, failed);
        }
    } giveBack{prepared_.get(), text, prepared};
    if (!ok) {
        const DbError e = errorFrom(failure, text);
        if (guard) QSqlQuery(db).exec(QStringLiteral("ROLLBACK TO SAVEPOINT custo_read"));
        throw DbException(e);
    }
    // Dropped as soon as the statement has run, so that savepoints do not pile up over the reads
    // of a long transaction.
    if (guard) QSqlQuery(db).exec(QStringLiteral("RELEASE SAVEPOINT custo_read"));
    const QSqlRecord rec = q.record();
    if (columns)
        for (int i = 0; i < rec.count(); ++i) *columns << rec.fieldName(i);
    const int count = rec.count();
    // One list serves all the rows; a callback that keeps a row must copy it.
    QVariantList row(count);
    while (q.next()) {
        for (int i = 0; i < count; ++i) row[i] = q.value(i);
        each(row);
    }
    // next() returns false both at the end of the rows and on a failure; only the error tells the
    // two apart.
    if (q.lastError().isValid()) throw DbException(errorFrom(q.lastError(), text));
    giveBack.failed = false;
}

namespace {

// A write in a transaction of its own when none is open: committed after it, rolled
// back when it fails. Inside the caller's transaction it only runs: the caller ends it.
template <class Write>
int inOwnTransaction(Database& database, const Write& write) {
    // The caller's transaction is left open even when the write throws, so undoing it is up to the
    // caller.
    if (database.inTransaction()) return write();
    // Outside the try, because a begin() that throws has already closed what it opened.
    database.begin();
    try {
        const int affected = write();
        database.commit();
        return affected;
    } catch (...) {
        // Harmless after a failed commit(), which has rolled back already and left the depth at 0,
        // where rollback() returns at once.
        database.rollback();
        throw;
    }
}

}  // namespace

int Database::execute(const QString& sql, const QVariantList& params) {
    // Passed before the transaction begins, so what the gate runs is not part of this write.
    passGate();
    return inOwnTransaction(*this, [&] {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        const QString text = prepareText(sql);
        note(text);
        const ServerWait wait(*this);
        QSqlQuery q(db);
        bool ok;
        if (params.isEmpty()) {
            ok = q.exec(text);
        } else {
            ok = q.prepare(text);
            if (ok) {
                for (const QVariant& p : params) q.addBindValue(p);
                ok = q.exec();
            }
        }
        // Thrown inside the lambda, so that inOwnTransaction() rolls back a transaction it began.
        if (!ok) throw DbException(errorFrom(q.lastError(), text));
        return q.numRowsAffected();
    });
}

// Runs one statement for many rows. On SQLite, step() may do the whole write and count the
// affected rows; when it returns false, or on a server, the statement is prepared once and
// bindNext() is asked for values until it returns false. All rows share one transaction, so a
// failure at row 3 also undoes rows 1 and 2 when that transaction was begun here.
int Database::writeEachRow(const QString& sql,
                           const std::function<bool(const QString& text, int& affected)>& step,
                           const std::function<bool(QSqlQuery& q)>& bindNext) {
    passGate();
    return inOwnTransaction(*this, [&] {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        const QString text = prepareText(sql);
        note(text);
        const ServerWait wait(*this);
        int affected = 0;
        if (!(isSqlite() && step(text, affected))) {
            QSqlQuery q(db);
            if (!q.prepare(text)) throw DbException(errorFrom(q.lastError(), text));
            while (bindNext(q)) {
                if (!q.exec()) throw DbException(errorFrom(q.lastError(), text));
                affected += q.numRowsAffected();
            }
        }
        return affected;
    });
}

int Database::executeEach(const QString& sql,
                          const std::function<bool(QVariantList& values)>& next) {
    // Outlives the single row: next() receives the list as the row before left it.
    QVariantList values;
    return writeEachRow(
        sql,
        [&](const QString& text, int& affected) { return stepEachWrite(text, next, affected); },
        [&](QSqlQuery& q) {
            if (!next(values)) return false;
            for (qsizetype i = 0; i < values.size(); ++i)
                q.bindValue(static_cast<int>(i), values[i]);
            return true;
        });
}

// Like executeEach(), but the row is filled through RowValues, so on SQLite's own stepping no
// QVariant list is needed. The list here serves only the path through Qt.
int Database::executeEachRow(const QString& sql, const std::function<bool(RowValues& row)>& next) {
    VariantRowValues row;
    return writeEachRow(
        sql, [&](const QString& text, int& affected) { return stepEachRow(text, next, affected); },
        [&](QSqlQuery& q) {
            if (!next(row)) return false;
            for (qsizetype i = 0; i < row.values.size(); ++i)
                q.bindValue(static_cast<int>(i), row.values[i]);
            return true;
        });
}

// Cuts the script at lines that end in a semicolon, then runs the pieces in order. Of "CREATE
// TABLE t (", "a INTEGER" and ");" it makes one statement. A semicolon in mid-line does not cut:
// "A; B;" stays one piece, and so does a line with a remark after its semicolon until a later line
// ends in one.
void Database::runScript(const QString& script) {
    QStringList statements;
    QString current;
    for (const QString& rawLine : script.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--"))) continue;
        current += rawLine + u'\n';
        if (line.endsWith(u';')) {
            current = current.trimmed();
            // The trim before this makes the semicolon the last character, so the chop removes
            // just that.
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    // The last statement may come without its semicolon.
    if (!current.trimmed().isEmpty()) statements << current.trimmed();
    // With a transaction open around the loop, execute() does not commit each statement by itself.
    Transaction tx(*this);
    for (const QString& s : statements) execute(s);
    tx.commit();
}

}  // namespace platform
