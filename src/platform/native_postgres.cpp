/*
 * Runs SQL on a PostgreSQL server through libpq, reached from an ODBC connect string. parameters()
 * translates that string, and open() adds the timeouts and connects, giving null when the string
 * names no PostgreSQL driver or the connection fails. The row readers all sit on readBlocks(),
 * which pages through a server cursor and so needs a transaction: inTransaction_ tells it whether
 * the caller has one open or it must begin and end its own. Server errors leave as exceptions
 * through fail(). Built without the client library, open() gives null and statements and reads
 * throw.
 */
#include "platform/native_postgres.h"

#include <charconv>
#include <optional>

#ifdef CUSTO_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

#include "platform/native_postgres_p.h"

namespace platform {

namespace {

// The keys of an ODBC connect string, split at ";" outside braces; keys in lower
// case, values without their braces.
QList<std::pair<QString, QString>> connectKeys(const QString& connectString) {
    // "Driver={PostgreSQL Unicode};Server=db" gives ("driver", "PostgreSQL Unicode") and
    // ("server", "db"). Order and repeated keys are kept; the caller settles which one counts.
    QList<std::pair<QString, QString>> out;
    QString part;
    int depth = 0;
    auto take = [&] {
        // Only the first "=" splits, so a value may hold more of them. A part with no "=" or with
        // nothing before it is dropped.
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0) {
            QString value = part.mid(eq + 1).trimmed();
            if (value.startsWith(u'{') && value.endsWith(u'}'))
                value = value.mid(1, value.size() - 2);
            out.emplace_back(part.left(eq).trimmed().toLower(), value);
        }
        part.clear();
    };
    for (const QChar c : connectString) {
        if (c == u'{') ++depth;
        // A "}" with no open brace is plain text and must not take the depth below 0, or no later
        // ";" would split.
        if (c == u'}' && depth > 0) --depth;
        if (c == u';' && depth == 0) {
            take();
            continue;
        }
        part += c;
    }
    // The last part has no ";" after it unless the string ends in one; then the part is empty and
    // take() drops it.
    take();
    return out;
}

}  // namespace

// Gives an empty list unless the driver key names PostgreSQL, which open() reads as "not for this
// connection". Keys outside the table of names are left out.
QList<std::pair<QByteArray, QByteArray>> NativeConnection::parameters(
    const QString& odbcConnectString) {
    // Kept in a named variable because both loops below walk it: the driver may stand after the
    // keys it decides about, so it is looked for first.
    const auto keys = connectKeys(odbcConnectString);
    bool postgres = false;
    for (const auto& [key, value] : keys)
        if (key == QLatin1String("driver") &&
            value.contains(QLatin1String("postgres"), Qt::CaseInsensitive))
            postgres = true;
    QList<std::pair<QByteArray, QByteArray>> out;
    if (!postgres) return out;
    // psqlODBC's names (and their long forms) for what libpq calls otherwise.
    const std::pair<const char*, const char*> names[] = {
        {"server", "host"},     {"servername", "host"},   {"port", "port"},
        {"database", "dbname"}, {"uid", "user"},          {"username", "user"},
        {"pwd", "password"},    {"password", "password"}, {"sslmode", "sslmode"},
    };
    // An empty value is passed over rather than stored, so in "Server=a;Servername=" the host
    // stays "a".
    for (const auto& [key, value] : keys)
        for (const auto& [odbc, libpq] : names)
            if (key == QLatin1String(odbc) && !value.isEmpty()) {
                // Two ODBC names can mean one libpq name, so an earlier entry goes before the new
                // one is added: "Server=a;Servername=b" leaves the single host "b".
                const QByteArray k(libpq);
                out.erase(std::remove_if(out.begin(), out.end(),
                                         [&](const auto& kv) { return kv.first == k; }),
                          out.end());
                out.emplace_back(k, value.toUtf8());
            }
    return out;
}

#ifdef CUSTO_HAVE_LIBPQ

namespace {

// "?" placeholders as libpq's "$1", "$2", ...
QByteArray numberedPlaceholders(const QString& sql) {
    // The number goes in as decimal digits, so the tenth placeholder becomes "$10"; execute() must
    // hand over its values in the same order.
    return replacedPlaceholders(sql, [](int n) { return u'$' + QString::number(n); });
}

// Rows fetched from a cursor at a time: few round trips, a few megabytes each.
constexpr int FetchRows = 20000;

}  // namespace

bool NativeConnection::available() { return true; }

NativeConnection::~NativeConnection() = default;

// Blocks until the server has answered or the attempt has failed. A failure gives null and no
// reason, so the caller can only tell that this way in is not to be had.
std::unique_ptr<NativeConnection> NativeConnection::open(const QString& odbcConnectString,
                                                         const Timeouts& timeouts,
                                                         int lockMilliseconds) {
    auto params = parameters(odbcConnectString);
    if (params.isEmpty()) return nullptr;
    params.emplace_back("application_name", "custo-orcado");
    params.emplace_back("client_encoding", "UTF8");
    // With 0 or less the parameter is not sent at all and libpq's own default holds; the keepalive
    // and statement limits below work the same way.
    if (timeouts.connectSeconds > 0)
        params.emplace_back("connect_timeout", QByteArray::number(timeouts.connectSeconds));
    if (timeouts.keepAliveSeconds > 0) {
        params.emplace_back("keepalives", "1");
        params.emplace_back("keepalives_idle", QByteArray::number(timeouts.keepAliveSeconds));
        // Probes follow each other at a third of the idle time, but at least one second apart: 30
        // gives 10, while 2 would give 0 and becomes 1.
        params.emplace_back("keepalives_interval",
                            QByteArray::number(std::max(timeouts.keepAliveSeconds / 3, 1)));
    }
    // In milliseconds, and sent even when 0, which PostgreSQL takes as no limit; a negative value
    // is raised to that.
    QByteArray options = "-c lock_timeout=" + QByteArray::number(std::max(lockMilliseconds, 0));
    // No compiling of statements to machine code: what runs here are plain scans of
    // many rows and COPY, which it does not speed up, and the first compiling on a
    // connection loads the compiler (the structures' read of 2,000,000 lines waited
    // 0.1 to 0.3 s for it before its first row).
    options += " -c jit=off";
    // The setting is in milliseconds, so 30 seconds become 30000; the product is taken in 64 bits,
    // as it could pass the range of an int.
    if (timeouts.statementSeconds > 0)
        options +=
            " -c statement_timeout=" + QByteArray::number(qint64(timeouts.statementSeconds) * 1000);
    params.emplace_back("options", options);
    // These arrays only point into the byte arrays held by params, which must therefore stay alive
    // and unchanged until the connect call returns.
    std::vector<const char*> keys, values;
    for (const auto& [k, v] : params) {
        keys.push_back(k.constData());
        values.push_back(v.constData());
    }
    // libpq finds the end of both arrays by a null pointer, not by a count.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    std::unique_ptr<NativeConnection> self(new NativeConnection);
    self->handle_ = std::make_unique<Handle>();
    // The closing 0 keeps libpq from reading a dbname that looks like a connect string as one: it
    // is taken as a plain database name.
    self->handle_->conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!self->handle_->conn || PQstatus(self->handle_->conn) != CONNECTION_OK) return nullptr;
    return self;
}

// Never returns: both ways out throw, and callers rely on it by going on without a check. The
// result may be null, as when a statement could not even be sent.
void NativeConnection::fail(const QString& sql, const void* result) {
    const auto* r = static_cast<const PGresult*>(result);
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const char* message = r ? PQresultErrorMessage(r) : nullptr;
    // With no result, or one without a text, the connection's last error is the only account of
    // what went wrong.
    if (!message || !*message) message = PQerrorMessage(handle_->conn);
    // State and text are copied into strings of their own, so the exception does not depend on the
    // result, which may be gone once the throw unwinds the caller.
    const QString sqlState = QString::fromLatin1(state ? state : "");
    const QString text = QString::fromUtf8(message).trimmed();
    if (describe_) throw DbException(describe_(sqlState, text, sql));
    throw DbException({dberr::ConnectionFailed, text, QStringLiteral("libpq"), sql});
}

int NativeConnection::socket() const { return PQsocket(handle_->conn); }
int NativeConnection::backendPid() const { return PQbackendPID(handle_->conn); }

void NativeConnection::begin() {
    const Wait wait(*this);
    Result r(PQexec(handle_->conn, "BEGIN"));
    note(QStringLiteral("BEGIN"));
    if (r.status() != PGRES_COMMAND_OK) fail(QStringLiteral("BEGIN"), r.r);
    // Set only once the server has agreed, so after a failed BEGIN rollback() has nothing to do.
    inTransaction_ = true;
}

// Throws if the work was not really committed, even where the server reports no error.
void NativeConnection::commit() {
    // Cleared before the attempt: whatever comes of it, the transaction is over, and a rollback()
    // in the caller's catch block then sends nothing.
    inTransaction_ = false;
    const Wait wait(*this);
    Result r(PQexec(handle_->conn, "COMMIT"));
    note(QStringLiteral("COMMIT"));
    // A transaction the server had already failed answers COMMIT with ROLLBACK.
    if (r.status() != PGRES_COMMAND_OK ||
        QByteArray(PQcmdStatus(r.r)) != QByteArrayLiteral("COMMIT"))
        fail(QStringLiteral("COMMIT"), r.r);
}

// Does nothing outside a transaction, so it can be called after a failed commit(). The server's
// answer is not looked at, which lets it run in a catch block without replacing the error being
// handled.
void NativeConnection::rollback() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    const Wait wait(*this);
    Result r(PQexec(handle_->conn, "ROLLBACK"));
    note(QStringLiteral("ROLLBACK"));
}

// Returns the number of rows the server reports, such as 3 for "UPDATE 3", or 0 for a statement
// that reports none, such as DECLARE. Rows of a result are not handed on.
int NativeConnection::execute(const QString& sql, const QVariantList& params) {
    note(sql);
    const QByteArray text = numberedPlaceholders(sql);
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
    values.reserve(params.size());
    for (const QVariant& v : params) {
        values.push_back(textOf(v));
        // A null pointer is how libpq is told of an SQL NULL; an empty text would arrive as an
        // empty string.
        pointers.push_back(v.isNull() ? nullptr : values.back().constData());
    }
    const Wait wait(*this);
    // No types are given, so the server infers each parameter's type from the statement, and all
    // values travel as zero-terminated text.
    Result r(PQexecParams(handle_->conn, text.constData(), static_cast<int>(pointers.size()),
                          nullptr, pointers.data(), nullptr, nullptr, 0));
    if (r.status() != PGRES_COMMAND_OK && r.status() != PGRES_TUPLES_OK) fail(sql, r.r);
    const char* affected = PQcmdTuples(r.r);
    return affected && *affected ? std::atoi(affected) : 0;
}

// The callback runs while the next block may be on its way, so it must not send anything on this
// connection: libpq would discard the rows still to come. It is called at least once, with an
// empty block if the query finds nothing.
void NativeConnection::readBlocks(const QString& sql, const QVariantList& params,
                                  const std::function<void(const void* result)>& block) {
    // A cursor read a block at a time: the rows never wait all at once in memory.
    // The next block is asked for before this one is handed over, so that the
    // server reads it meanwhile.
    const bool own = !inTransaction_;
    // Outside the try: if BEGIN fails, there is nothing to undo.
    if (own) begin();
    bool asked = false;  // a block asked for and not yet taken
    try {
        // Numbered per connection, so that a second read in the same transaction does not meet the
        // name of a cursor left open by a failed one.
        const QString cursor = QStringLiteral("custo_rows_%1").arg(++cursors_);
        execute(
            QStringLiteral("DECLARE ") + cursor + QStringLiteral(" NO SCROLL CURSOR FOR ") + sql,
            params);
        const QByteArray fetch =
            QStringLiteral("FETCH FORWARD %1 FROM %2").arg(FetchRows).arg(cursor).toUtf8();
        auto ask = [&] {
            // Returns once the request is sent, without waiting for the rows. If sending fails,
            // asked stays false and the catch block does not look for an answer.
            if (!PQsendQueryParams(handle_->conn, fetch.constData(), 0, nullptr, nullptr, nullptr,
                                   nullptr, 0))
                fail(sql);
            asked = true;
        };
        ask();
        for (;;) {
            std::optional<Wait> wait(std::in_place, *this);
            // libpq takes no new command until PQgetResult has returned null, so the loop after
            // this empties the connection before ask() may send again.
            Result r(PQgetResult(handle_->conn));
            while (PGresult* more = PQgetResult(handle_->conn)) PQclear(more);
            asked = false;
            if (r.status() != PGRES_TUPLES_OK) fail(sql, r.r);
            // Ended here so that the time the callback takes is not covered by the wait.
            wait.reset();
            // A short block is the last. 45,000 rows come as 20,000, 20,000 and 5,000; 40,000 rows
            // need a third, empty block to show the end.
            const bool last = PQntuples(r.r) < FetchRows;
            if (!last) ask();
            block(r.r);
            if (last) break;
        }
        // In a caller's transaction the cursor would otherwise stay open until that transaction
        // ends.
        execute(QStringLiteral("CLOSE ") + cursor);
        if (own) commit();
    } catch (...) {
        // The block asked for is taken and dropped before anything else is sent.
        if (asked) {
            const Wait wait(*this);
            while (PGresult* more = PQgetResult(handle_->conn)) PQclear(more);
        }
        // A caller's own transaction is left for the caller to roll back.
        if (own) rollback();
        throw;
    }
}

// The list handed to the callback is reused for each row, so a callback that keeps a row must copy
// it. NULL arrives as an invalid QVariant, number columns as double and the rest as text.
void NativeConnection::readEach(const QString& sql, const QVariantList& params,
                                QStringList* columns,
                                const std::function<void(const QVariantList& row)>& each) {
    QVariantList row;
    std::vector<char> numbers;
    bool first = true;
    readBlocks(sql, params, [&](const void* result) {
        const auto* r = static_cast<const PGresult*>(result);
        const int cols = PQnfields(r);
        // One cursor has the same columns in every block, so types and names are read once. An
        // empty result still brings one block, so the names are filled in then too.
        if (first) {
            first = false;
            numbers.resize(static_cast<size_t>(cols));
            for (int c = 0; c < cols; ++c) numbers[c] = isNumberType(PQftype(r, c)) ? 1 : 0;
            if (columns) {
                columns->clear();
                for (int c = 0; c < cols; ++c) *columns << QString::fromUtf8(PQfname(r, c));
            }
            row.resize(cols);
        }
        const int rows = PQntuples(r);
        for (int i = 0; i < rows; ++i) {
            for (int c = 0; c < cols; ++c) {
                if (PQgetisnull(r, i, c)) {
                    row[c] = QVariant();
                    continue;
                }
                const char* v = PQgetvalue(r, i, c);
                const int length = PQgetlength(r, i, c);
                if (numbers[c]) {
                    double d = 0.0;
                    // Reads a decimal point whatever the locale, and needs no terminating zero; d
                    // stays 0.0 if the text does not parse.
                    std::from_chars(v, v + length, d);
                    row[c] = d;
                } else {
                    row[c] = QString::fromUtf8(v, length);
                }
            }
            each(row);
        }
    });
}

namespace {

// A row of a block of a cursor's result.
class PgRow final : public TextForm<PgRow> {
  public:
    // Copies no row: the texts it gives are views into the result and are valid only until the
    // block callback returns.
    PgRow(const PGresult* r, const std::vector<char>& numbers) : TextForm(numbers), r_(r) {}
    void at(int row) {
        nextRow();
        row_ = row;
    }
    // Needed beside raw(), because libpq gives a NULL as an empty text, the same as an empty
    // string.
    bool nullAt(int column) const { return PQgetisnull(r_, row_, column); }
    QByteArrayView raw(int column) const {
        return {PQgetvalue(r_, row_, column), PQgetlength(r_, row_, column)};
    }

  private:
    const PGresult* r_;
    int row_ = 0;
};

}  // namespace

// Like readEach(), but hands over a view instead of building values; the view is moved on to the
// next row after each call, so nothing may keep it.
void NativeConnection::readEachRow(const QString& sql, const QVariantList& params,
                                   const std::function<void(const RowView& row)>& each,
                                   const std::function<void(const RowView& row)>& ahead) {
    // How many rows ahead of the one handed over `ahead` is shown.
    constexpr int Ahead = 8;
    std::vector<char> numbers;
    readBlocks(sql, params, [&](const void* result) {
        const auto* r = static_cast<const PGresult*>(result);
        if (numbers.empty()) {
            const int cols = PQnfields(r);
            numbers.resize(static_cast<size_t>(cols));
            for (int c = 0; c < cols; ++c) numbers[c] = isNumberType(PQftype(r, c)) ? 1 : 0;
        }
        // Two views on the same block, so that looking ahead does not move the row being handed
        // over.
        PgRow row(r, numbers), later(r, numbers);
        const int rows = PQntuples(r);
        for (int i = 0; i < rows; ++i) {
            // Never looks past the block: of 20 rows, `ahead` sees rows 8 to 19 and `each` sees 0
            // to 19. The first 8 rows of every block come without notice, so `each` must not count
            // on it.
            if (ahead && i + Ahead < rows) {
                later.at(i + Ahead);
                ahead(later);
            }
            row.at(i);
            each(row);
        }
    });
}

#else  // without the client library: never opened

bool NativeConnection::available() { return false; }
NativeConnection::~NativeConnection() = default;
// The same null as for a string that names another driver, so callers need no separate case for
// this build.
std::unique_ptr<NativeConnection> NativeConnection::open(const QString&, const Timeouts&, int) {
    return nullptr;
}
// Throws just as the libpq one does, which is why the stubs below that return a value need no
// return statement.
void NativeConnection::fail(const QString& sql, const void*) {
    throw DbException(
        {dberr::ConnectionFailed, QStringLiteral("libpq"), QStringLiteral("libpq"), sql});
}
void NativeConnection::begin() { fail(QStringLiteral("BEGIN")); }
void NativeConnection::commit() { fail(QStringLiteral("COMMIT")); }
// Does not throw, as there is never a transaction to undo and it may be called while another error
// is handled.
void NativeConnection::rollback() {}
int NativeConnection::socket() const { return -1; }
int NativeConnection::backendPid() const { return 0; }
int NativeConnection::execute(const QString& sql, const QVariantList&) { fail(sql); }
void NativeConnection::readEach(const QString& sql, const QVariantList&, QStringList*,
                                const std::function<void(const QVariantList&)>&) {
    fail(sql);
}
void NativeConnection::readEachRow(const QString& sql, const QVariantList&,
                                   const std::function<void(const RowView&)>&,
                                   const std::function<void(const RowView&)>&) {
    fail(sql);
}
void NativeConnection::copyEachRow(const QString& sql, const QVariantList&,
                                   const std::function<void(const RowView&)>&,
                                   const std::function<void(const RowView&)>&) {
    fail(sql);
}
long NativeConnection::copyIn(const QString& table, const QStringList&,
                              const std::function<bool(QVariantList&)>&) {
    fail(table);
}
long NativeConnection::copyRows(const QString& table, const QStringList&,
                                const std::function<bool(QByteArray&)>&) {
    fail(table);
}
bool NativeConnection::copyRowsUnlessKeyTaken(const QString& table, const QStringList&,
                                              const std::function<bool(QByteArray&)>&) {
    fail(table);
}
// Appends the text as it is, without escaping; the copies above throw before asking for a row.
void NativeConnection::appendCopyText(QByteArray& out, QByteArrayView text) { out += text; }

#endif

// For a query whose rows will all be read: PostgreSQL otherwise plans a cursor for a quick start,
// expecting only a part of the rows to be fetched, which can cost more over the whole.
void NativeConnection::readEachRowWhole(const QString& sql, const QVariantList& params,
                                        const std::function<void(const RowView& row)>& each) {
    const bool own = !inTransaction_;
    if (own) begin();
    try {
        // SET LOCAL lasts until the transaction ends, so it needs one open first. In a caller's
        // transaction it also holds for the cursors opened after this read.
        execute(QStringLiteral("SET LOCAL cursor_tuple_fraction = 1"));
        // inTransaction_ is true by now, so the read joins this transaction and leaves its end to
        // the lines below.
        readEachRow(sql, params, each);
        if (own) commit();
    } catch (...) {
        if (own) rollback();
        throw;
    }
}

}  // namespace platform
