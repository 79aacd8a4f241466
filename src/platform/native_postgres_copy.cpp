// PostgreSQL's own connection: the rows read and written with COPY.
#ifdef CUSTO_HAVE_LIBPQ

#include <poll.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/native_postgres.h"
#include "platform/native_postgres_p.h"

namespace platform {

namespace {

// COPY data sent at a time.
constexpr qsizetype CopyChunk = 1 << 18;

}  // namespace

namespace {

// "?" placeholders as the texts of settings custo.value_1, ...
QByteArray settingPlaceholders(const QString& sql) {
    // The numbers match the settings copyEachRow makes: "a = ? AND b = ?" becomes "a =
    // current_setting('custo.value_1') AND b = current_setting('custo.value_2')". A "?" inside
    // single quotes stays as it is.
    return replacedPlaceholders(
        sql, [](int n) { return QStringLiteral("current_setting('custo.value_%1')").arg(n); });
}

// A row of COPY's text form, its values unescaped in place.
class CopyRow final : public TextForm<CopyRow> {
  public:
    explicit CopyRow(const std::vector<char>& numbers) : TextForm(numbers) {}
    // Splits a line (its end included) into its values; false when it has another
    // number of them.
    bool parse(char* line, int length, std::vector<QByteArrayView>& values) {
        values.clear();
        // The line end is left out of the last value: for "a\tb\n" (length 4) `end` points at the
        // '\n', and the values are "a" and "b".
        char* const end = line + length - (length > 0 && line[length - 1] == '\n' ? 1 : 0);
        char* start = line;
        // The loop also visits `end` itself, which closes the last value. A bare tab is always a
        // separator here, since COPY writes a tab inside a value as an escape.
        for (char* p = line;; ++p) {
            if (p != end && *p != '\t') continue;
            values.push_back(value(start, p));
            if (p == end) break;
            start = p + 1;
        }
        // copyEachRow finds a row's values by multiplying with the column count, so a line of
        // another size would shift each row after it.
        return values.size() == numbers_.size();
    }
    // Points the row at the first of numbers_.size() adjacent values, which must outlive its use.
    // The texts kept for the previous row are dropped first, or utf8() could answer with them.
    void at(const QByteArrayView* values) {
        nextRow();
        values_ = values;
    }
    bool nullAt(int column) const { return values_[column].data() == nullptr; }
    QByteArrayView raw(int column) const { return values_[column]; }

  private:
    // A value's text with COPY's escapes undone (in place: it only gets shorter);
    // \N is NULL (a view without data).
    static QByteArrayView value(char* from, char* to) {
        // Tested before any unescaping: a text that really reads \N arrives with its backslash
        // doubled, three characters long, and so is not taken for NULL.
        if (to - from == 2 && from[0] == '\\' && from[1] == 'N') return {};
        // An empty text needs a data pointer that is not null, as nullAt tells NULL by the missing
        // pointer.
        if (from == to) return QByteArrayView("", 0);
        char* out = from;
        for (const char* p = from; p != to; ++p) {
            // A backslash with nothing after it is kept as an ordinary character, so the step
            // below cannot read past `to`.
            if (*p != '\\' || p + 1 == to) {
                *out++ = *p;
                continue;
            }
            switch (*++p) {
                case 'b':
                    *out++ = '\b';
                    break;
                case 'f':
                    *out++ = '\f';
                    break;
                case 'n':
                    *out++ = '\n';
                    break;
                case 'r':
                    *out++ = '\r';
                    break;
                case 't':
                    *out++ = '\t';
                    break;
                case 'v':
                    *out++ = '\v';
                    break;
                // An escaped backslash ends here: the second character stands for itself.
                default:
                    *out++ = *p;
            }
        }
        // The view points into the line libpq allocated and is good only until that line is freed.
        return {from, out - from};
    }
    const QByteArrayView* values_ = nullptr;
};

}  // namespace

// COPY's text form carries no column types, so the statement is prepared without being run and its
// description read. The result has one entry per column, which CopyRow also uses as the expected
// number of values.
std::vector<char> NativeConnection::numberColumns(const QByteArray& sql) {
    const Wait wait(*this);
    {
        Result prepared(PQprepare(handle_->conn, "", sql.constData(), 0, nullptr));
        if (prepared.status() != PGRES_COMMAND_OK) fail(QString::fromUtf8(sql), prepared.r);
    }
    Result described(PQdescribePrepared(handle_->conn, ""));
    if (described.status() != PGRES_COMMAND_OK) fail(QString::fromUtf8(sql), described.r);
    std::vector<char> numbers(static_cast<size_t>(PQnfields(described.r)));
    for (size_t c = 0; c < numbers.size(); ++c)
        numbers[c] = isNumberType(PQftype(described.r, static_cast<int>(c))) ? 1 : 0;
    return numbers;
}

void NativeConnection::abandonCopy() {
    const Wait wait(*this);
    // The cancel's outcome is not looked at: whether or not it reaches the server in time, the
    // loops below read until nothing is left, which libpq requires before another command.
    if (PGcancel* cancel = PQgetCancel(handle_->conn)) {
        char message[256];
        PQcancel(cancel, message, sizeof message);
        PQfreeCancel(cancel);
    }
    char* line = nullptr;
    while (PQgetCopyData(handle_->conn, &line, 0) > 0) PQfreemem(line);
    while (PGresult* more = PQgetResult(handle_->conn)) PQclear(more);
}

void NativeConnection::copyEachRow(const QString& sql, const QVariantList& params,
                                   const std::function<void(const RowView& row)>& each,
                                   const std::function<void(const RowView& row)>& ahead) {
    // One unsuitable value sends the whole read the other way, before a transaction or setting
    // exists. With no values at all the read goes through COPY.
    for (const QVariant& v : params)
        if (v.isNull() || v.typeId() != QMetaType::QString) {
            readEachRow(sql, params, each, ahead);
            return;
        }
    // The settings are made local to the transaction (the `true` given to set_config). Outside one
    // they would be gone before the COPY statement ran.
    const bool own = !inTransaction_;
    if (own) begin();
    bool copying = false;
    // The lines taken and not yet handed over, each to be freed.
    std::vector<std::pair<char*, int>> lines;
    // Clearing the list along with freeing keeps the handler at the end from freeing a line twice.
    auto freeLines = [&] {
        for (const auto& [line, length] : lines) PQfreemem(line);
        lines.clear();
    };
    try {
        // For two values this runs "SELECT set_config('custo.value_1', ?, true),
        // set_config('custo.value_2', ?, true)", so the values themselves are still bound and not
        // written into the statement.
        if (!params.isEmpty()) {
            QString settings;
            for (qsizetype n = 1; n <= params.size(); ++n)
                settings += (n == 1 ? QStringLiteral("SELECT ") : QStringLiteral(", ")) +
                            QStringLiteral("set_config('custo.value_%1', ?, true)").arg(n);
            execute(settings, params);
        }
        const QByteArray select = settingPlaceholders(sql);
        // Asked before the COPY starts, because the connection takes no other statement while rows
        // are streaming.
        const std::vector<char> numbers = numberColumns(select);
        const QByteArray copy = "COPY (" + select + ") TO STDOUT";
        note(QString::fromUtf8(copy));
        {
            // The watch ends with this block, so time the caller spends on its rows does not count
            // as waiting for the server.
            const Wait wait(*this);
            Result r(PQexec(handle_->conn, copy.constData()));
            if (r.status() != PGRES_COPY_OUT) fail(sql, r.r);
        }
        // Set only once the server has agreed to send, as abandonCopy is meant for a COPY under
        // way.
        copying = true;
        // The lines come as the server sends them: those at hand are handed over
        // while the server goes on; `ahead` sees a row a few rows before `each` does.
        constexpr size_t Ahead = 8, Most = 1024;
        // Two row objects, since each keeps the converted texts of its current row: looking ahead
        // must not disturb the row being handed over.
        CopyRow row(numbers), later(numbers);
        std::vector<QByteArrayView> values;
        // Works in two passes: every line is parsed into one flat list, and only then are pointers
        // into the list taken, because growing it may move its contents.
        auto handOver = [&] {
            const size_t columns = numbers.size();
            values.clear();
            std::vector<QByteArrayView> one;
            for (const auto& [line, length] : lines) {
                if (!row.parse(line, length, one))
                    throw DbException({dberr::ConnectionFailed,
                                       QStringLiteral("COPY: a line of another number of values"),
                                       QStringLiteral("libpq"), sql});
                values.insert(values.end(), one.begin(), one.end());
            }
            for (size_t i = 0; i < lines.size(); ++i) {
                // With 20 lines at hand, row 8 is shown to `ahead` just before row 0 goes to
                // `each`; from row 12 on there is nothing further to show.
                if (ahead && i + Ahead < lines.size()) {
                    later.at(&values[(i + Ahead) * columns]);
                    ahead(later);
                }
                row.at(&values[i * columns]);
                each(row);
            }
            // The values handed over point into these lines, so a callback must copy what it wants
            // to keep.
            freeLines();
        };
        for (;;) {
            char* line = nullptr;
            // The last argument asks libpq not to block: 0 means no whole line has arrived yet, -1
            // that the data has ended, -2 an error.
            const int length = PQgetCopyData(handle_->conn, &line, 1);
            if (length > 0) {
                lines.emplace_back(line, length);
                // Bounds the memory held when the server sends faster than the rows are used.
                if (lines.size() == Most) handOver();
                continue;
            }
            if (length == -1) break;
            if (length == -2) fail(sql);
            // Nothing more at hand: what came is handed over, then the server waited for.
            handOver();
            const Wait wait(*this);
            pollfd socket{PQsocket(handle_->conn), POLLIN, 0};
            // Waits without a time limit of its own; the watchdog ends a wait that is too long by
            // shutting the socket. An interrupted poll just goes round the loop again.
            if (::poll(&socket, 1, -1) < 0 && errno != EINTR) fail(sql);
            if (!PQconsumeInput(handle_->conn)) fail(sql);
        }
        // Lines gathered since the last hand-over are still waiting when the data ends.
        handOver();
        copying = false;
        {
            // The end of the data does not mean success: the final result tells. The remaining
            // results are read before it is judged, so that a failure leaves the connection usable
            // for the rollback.
            const Wait wait(*this);
            Result r(PQgetResult(handle_->conn));
            while (PGresult* more = PQgetResult(handle_->conn)) PQclear(more);
            if (r.status() != PGRES_COMMAND_OK) fail(sql, r.r);
        }
        if (own) commit();
    } catch (...) {
        // The order matters: the COPY has to be ended before the server can take a ROLLBACK. A
        // transaction the caller opened is left for the caller to end.
        freeLines();
        if (copying) abandonCopy();
        if (own) rollback();
        throw;
    }
}

// The reverse of CopyRow::value for these four characters. Unescaped, a tab would split the value
// and a line end would split the row. Going byte by byte is sound in UTF-8, where these bytes do
// not occur inside longer characters.
void NativeConnection::appendCopyText(QByteArray& out, QByteArrayView text) {
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

long NativeConnection::copyIn(const QString& table, const QStringList& columns,
                              const std::function<bool(QVariantList& values)>& next) {
    // Kept across rows, so `next` finds the previous row's values in it and must replace them.
    QVariantList values;
    return copyRows(table, columns, [&](QByteArray& data) {
        if (!next(values)) return false;
        for (qsizetype c = 0; c < values.size(); ++c) {
            if (c) data += '\t';
            // NULL is written with a bare backslash, past appendCopyText, which would double it.
            // The values 7.0, null and "x" give "7\t\N\tx" with real tabs between them.
            if (values[c].isNull())
                data += "\\N";
            else
                appendCopyText(data, textOf(values[c]));
        }
        data += '\n';
        return true;
    });
}

namespace {

// The server's answer to a COPY that could not be sent whole.
constexpr const char* CopyNotSent = "the rows could not be sent";
// SQLSTATE of a key the table holds already.
constexpr const char* KeyTaken = "23505";

}  // namespace

long NativeConnection::copyRows(const QString& table, const QStringList& columns,
                                const std::function<bool(QByteArray& data)>& next) {
    long rows = 0;
    bool refused = false;
    // No tolerated state is passed, so each refusal is thrown and `refused` stays false.
    sendCopy(table, columns, next, rows, refused);
    return rows;
}

bool NativeConnection::copyRowsUnlessKeyTaken(const QString& table, const QStringList& columns,
                                              const std::function<bool(QByteArray& data)>& next) {
    // After an error PostgreSQL rejects further statements in a transaction until it is rolled
    // back; the savepoint limits that to this COPY. It needs a transaction to be open.
    execute(QStringLiteral("SAVEPOINT custo_copy"));
    long rows = 0;
    bool refused = false;
    sendCopy(table, columns, next, rows, refused, KeyTaken);
    if (refused) {
        execute(QStringLiteral("ROLLBACK TO SAVEPOINT custo_copy"));
        // Rolling back to a savepoint leaves it in place, so it is released too and repeated calls
        // do not pile them up.
        execute(QStringLiteral("RELEASE SAVEPOINT custo_copy"));
        return false;
    }
    execute(QStringLiteral("RELEASE SAVEPOINT custo_copy"));
    return true;
}

void NativeConnection::sendCopy(const QString& table, const QStringList& columns,
                                const std::function<bool(QByteArray& data)>& next, long& rows,
                                bool& refused, const char* tolerated) {
    // Names go into the statement as given; one that needs quoting must come quoted.
    const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(u','));
    note(sql);
    const Wait wait(*this);
    {
        Result r(PQexec(handle_->conn, sql.toUtf8().constData()));
        if (r.status() != PGRES_COPY_IN) fail(sql, r.r);
    }
    QByteArray buffer;
    // The room beyond the chunk lets the row that crosses the limit usually fit without a
    // reallocation.
    buffer.reserve(CopyChunk + 4096);
    bool sent = true;
    auto send = [&] {
        if (!buffer.isEmpty() &&
            PQputCopyData(handle_->conn, buffer.constData(), static_cast<int>(buffer.size())) != 1)
            sent = false;
        // Empties the buffer but keeps its memory for the next chunk.
        buffer.resize(0);
    };
    // Once a send has failed, `next` is not asked for more rows.
    while (sent && next(buffer)) {
        ++rows;
        if (buffer.size() >= CopyChunk) send();
    }
    send();
    // Ending with a message makes the server fail the COPY, so a part of the rows is not kept as
    // if it were the whole.
    PQputCopyEnd(handle_->conn, sent ? nullptr : CopyNotSent);
    Result r(PQgetResult(handle_->conn));
    // Whatever else the server answers is read, so the connection is ready again.
    while (PGresult* more = PQgetResult(handle_->conn)) PQclear(more);
    if (r.status() == PGRES_COMMAND_OK) return;
    const char* state = r.r ? PQresultErrorField(r.r, PG_DIAG_SQLSTATE) : nullptr;
    // After a failed send the error is not put down to a taken key, whatever its state. The
    // state's text belongs to `r`, which therefore has to live until here.
    if (sent && tolerated && state && qstrcmp(state, tolerated) == 0) {
        refused = true;
        return;
    }
    fail(sql, r.r);
}

}  // namespace platform

#endif
