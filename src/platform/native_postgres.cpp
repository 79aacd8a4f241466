#include "platform/native_postgres.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <charconv>
#include <optional>

#ifdef CUSTO_HAVE_LIBPQ
#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#endif

namespace platform {

namespace {

// The keys of an ODBC connect string, split at ";" outside braces; keys in lower
// case, values without their braces.
QList<std::pair<QString, QString>> connectKeys(const QString& connectString) {
    QList<std::pair<QString, QString>> out;
    QString part;
    int depth = 0;
    auto take = [&] {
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
        if (c == u'}' && depth > 0) --depth;
        if (c == u';' && depth == 0) {
            take();
            continue;
        }
        part += c;
    }
    take();
    return out;
}

}  // namespace

QList<std::pair<QByteArray, QByteArray>> NativeConnection::parameters(
    const QString& odbcConnectString) {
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
    for (const auto& [key, value] : keys)
        for (const auto& [odbc, libpq] : names)
            if (key == QLatin1String(odbc) && !value.isEmpty()) {
                const QByteArray k(libpq);
                out.erase(std::remove_if(out.begin(), out.end(),
                                         [&](const auto& kv) { return kv.first == k; }),
                          out.end());
                out.emplace_back(k, value.toUtf8());
            }
    return out;
}

#ifdef CUSTO_HAVE_LIBPQ

struct NativeConnection::Handle {
    PGconn* conn = nullptr;
    ~Handle() {
        if (conn) PQfinish(conn);
    }
};

namespace {

// Frees a result when it goes out of scope.
struct Result {
    PGresult* r = nullptr;
    explicit Result(PGresult* result) : r(result) {}
    ~Result() {
        if (r) PQclear(r);
    }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ExecStatusType status() const { return r ? PQresultStatus(r) : PGRES_FATAL_ERROR; }
};

// "?" placeholders outside quotes, each replaced by what `as` makes of its number
// (1, 2, ...).
template <typename As>
QByteArray replacedPlaceholders(const QString& sql, As as) {
    QString out;
    out.reserve(sql.size() + 64);
    bool inQuote = false;
    int n = 0;
    for (const QChar c : sql) {
        if (c == u'\'') inQuote = !inQuote;
        if (c == u'?' && !inQuote) {
            out += as(++n);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

// "?" placeholders as libpq's "$1", "$2", ...
QByteArray numberedPlaceholders(const QString& sql) {
    return replacedPlaceholders(sql, [](int n) { return u'$' + QString::number(n); });
}

// A value as the server's text form; a null value stays null.
QByteArray textOf(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        case QMetaType::Bool:
            return v.toBool() ? "true" : "false";
        case QMetaType::QDate:
            return v.toDate().toString(Qt::ISODate).toUtf8();
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        default:
            return v.toString().toUtf8();
    }
}

bool isNumberType(Oid type) {
    switch (type) {
        case 20:    // int8
        case 21:    // int2
        case 23:    // int4
        case 26:    // oid
        case 700:   // float4
        case 701:   // float8
        case 1700:  // numeric
            return true;
        default:
            return false;
    }
}

// Rows fetched from a cursor at a time: few round trips, a few megabytes each.
constexpr int FetchRows = 20000;
// COPY data sent at a time.
constexpr qsizetype CopyChunk = 1 << 18;

}  // namespace

bool NativeConnection::available() { return true; }

NativeConnection::~NativeConnection() = default;

std::unique_ptr<NativeConnection> NativeConnection::open(const QString& odbcConnectString,
                                                         const Timeouts& timeouts,
                                                         int lockMilliseconds) {
    auto params = parameters(odbcConnectString);
    if (params.isEmpty()) return nullptr;
    params.emplace_back("application_name", "custo-orcado");
    params.emplace_back("client_encoding", "UTF8");
    if (timeouts.connectSeconds > 0)
        params.emplace_back("connect_timeout", QByteArray::number(timeouts.connectSeconds));
    if (timeouts.keepAliveSeconds > 0) {
        params.emplace_back("keepalives", "1");
        params.emplace_back("keepalives_idle", QByteArray::number(timeouts.keepAliveSeconds));
        params.emplace_back("keepalives_interval",
                            QByteArray::number(std::max(timeouts.keepAliveSeconds / 3, 1)));
    }
    QByteArray options = "-c lock_timeout=" + QByteArray::number(std::max(lockMilliseconds, 0));
    // No compiling of statements to machine code: what runs here are plain scans of
    // many rows and COPY, which it does not speed up, and the first compiling on a
    // connection loads the compiler (the structures' read of 2,000,000 lines waited
    // 0.1 to 0.3 s for it before its first row).
    options += " -c jit=off";
    if (timeouts.statementSeconds > 0)
        options +=
            " -c statement_timeout=" + QByteArray::number(qint64(timeouts.statementSeconds) * 1000);
    params.emplace_back("options", options);
    std::vector<const char*> keys, values;
    for (const auto& [k, v] : params) {
        keys.push_back(k.constData());
        values.push_back(v.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    std::unique_ptr<NativeConnection> self(new NativeConnection);
    self->handle_ = std::make_unique<Handle>();
    self->handle_->conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!self->handle_->conn || PQstatus(self->handle_->conn) != CONNECTION_OK) return nullptr;
    return self;
}

void NativeConnection::fail(const QString& sql, const void* result) {
    const auto* r = static_cast<const PGresult*>(result);
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const char* message = r ? PQresultErrorMessage(r) : nullptr;
    if (!message || !*message) message = PQerrorMessage(handle_->conn);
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
    inTransaction_ = true;
}

void NativeConnection::commit() {
    inTransaction_ = false;
    const Wait wait(*this);
    Result r(PQexec(handle_->conn, "COMMIT"));
    note(QStringLiteral("COMMIT"));
    // A transaction the server had already failed answers COMMIT with ROLLBACK.
    if (r.status() != PGRES_COMMAND_OK ||
        QByteArray(PQcmdStatus(r.r)) != QByteArrayLiteral("COMMIT"))
        fail(QStringLiteral("COMMIT"), r.r);
}

void NativeConnection::rollback() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    const Wait wait(*this);
    Result r(PQexec(handle_->conn, "ROLLBACK"));
    note(QStringLiteral("ROLLBACK"));
}

int NativeConnection::execute(const QString& sql, const QVariantList& params) {
    note(sql);
    const QByteArray text = numberedPlaceholders(sql);
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
    values.reserve(params.size());
    for (const QVariant& v : params) {
        values.push_back(textOf(v));
        pointers.push_back(v.isNull() ? nullptr : values.back().constData());
    }
    const Wait wait(*this);
    Result r(PQexecParams(handle_->conn, text.constData(), static_cast<int>(pointers.size()),
                          nullptr, pointers.data(), nullptr, nullptr, 0));
    if (r.status() != PGRES_COMMAND_OK && r.status() != PGRES_TUPLES_OK) fail(sql, r.r);
    const char* affected = PQcmdTuples(r.r);
    return affected && *affected ? std::atoi(affected) : 0;
}

void NativeConnection::readBlocks(const QString& sql, const QVariantList& params,
                                  const std::function<void(const void* result)>& block) {
    // A cursor read a block at a time: the rows never wait all at once in memory.
    // The next block is asked for before this one is handed over, so that the
    // server reads it meanwhile.
    const bool own = !inTransaction_;
    if (own) begin();
    bool asked = false;  // a block asked for and not yet taken
    try {
        const QString cursor = QStringLiteral("custo_rows_%1").arg(++cursors_);
        execute(
            QStringLiteral("DECLARE ") + cursor + QStringLiteral(" NO SCROLL CURSOR FOR ") + sql,
            params);
        const QByteArray fetch =
            QStringLiteral("FETCH FORWARD %1 FROM %2").arg(FetchRows).arg(cursor).toUtf8();
        auto ask = [&] {
            if (!PQsendQueryParams(handle_->conn, fetch.constData(), 0, nullptr, nullptr, nullptr,
                                   nullptr, 0))
                fail(sql);
            asked = true;
        };
        ask();
        for (;;) {
            std::optional<Wait> wait(std::in_place, *this);
            Result r(PQgetResult(handle_->conn));
            while (PGresult* more = PQgetResult(handle_->conn)) PQclear(more);
            asked = false;
            if (r.status() != PGRES_TUPLES_OK) fail(sql, r.r);
            wait.reset();
            const bool last = PQntuples(r.r) < FetchRows;
            if (!last) ask();
            block(r.r);
            if (last) break;
        }
        execute(QStringLiteral("CLOSE ") + cursor);
        if (own) commit();
    } catch (...) {
        // The block asked for is taken and dropped before anything else is sent.
        if (asked) {
            const Wait wait(*this);
            while (PGresult* more = PQgetResult(handle_->conn)) PQclear(more);
        }
        if (own) rollback();
        throw;
    }
}

void NativeConnection::readEach(const QString& sql, const QVariantList& params,
                                QStringList* columns,
                                const std::function<void(const QVariantList& row)>& each) {
    QVariantList row;
    std::vector<char> numbers;
    bool first = true;
    readBlocks(sql, params, [&](const void* result) {
        const auto* r = static_cast<const PGresult*>(result);
        const int cols = PQnfields(r);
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

// A row whose values come in the server's text form (`Row` says where: `isNull`
// and `raw`), each as readEach's QVariant would give it: numbers read from their
// digits, other values as they stand.
template <typename Row>
class TextForm : public RowView {
  public:
    explicit TextForm(const std::vector<char>& numbers) : numbers_(numbers) {}
    bool isNull(int column) const override { return row().nullAt(column); }
    double number(int column) const override {
        if (isNull(column)) return 0.0;
        const QByteArrayView v = row().raw(column);
        if (!numbers_[column]) return NumberOfText(QString::fromUtf8(v));
        double d = 0.0;
        std::from_chars(v.data(), v.data() + v.size(), d);
        return d;
    }
    QByteArrayView utf8(int column) const override {
        if (isNull(column)) return {};
        if (!numbers_[column]) return row().raw(column);
        return texts_.of(column, [&] { return QVariant(number(column)).toString().toUtf8(); });
    }

  protected:
    // Called as the next row is taken.
    void nextRow() { texts_.forget(); }
    const std::vector<char>& numbers_;

  private:
    const Row& row() const { return static_cast<const Row&>(*this); }
    mutable RowTexts texts_;
};

// A row of a block of a cursor's result.
class PgRow final : public TextForm<PgRow> {
  public:
    PgRow(const PGresult* r, const std::vector<char>& numbers) : TextForm(numbers), r_(r) {}
    void at(int row) {
        nextRow();
        row_ = row;
    }
    bool nullAt(int column) const { return PQgetisnull(r_, row_, column); }
    QByteArrayView raw(int column) const {
        return {PQgetvalue(r_, row_, column), PQgetlength(r_, row_, column)};
    }

  private:
    const PGresult* r_;
    int row_ = 0;
};

}  // namespace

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
        PgRow row(r, numbers), later(r, numbers);
        const int rows = PQntuples(r);
        for (int i = 0; i < rows; ++i) {
            if (ahead && i + Ahead < rows) {
                later.at(i + Ahead);
                ahead(later);
            }
            row.at(i);
            each(row);
        }
    });
}

namespace {

// "?" placeholders as the texts of settings custo.value_1, ...
QByteArray settingPlaceholders(const QString& sql) {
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
        char* const end = line + length - (length > 0 && line[length - 1] == '\n' ? 1 : 0);
        char* start = line;
        for (char* p = line;; ++p) {
            if (p != end && *p != '\t') continue;
            values.push_back(value(start, p));
            if (p == end) break;
            start = p + 1;
        }
        return values.size() == numbers_.size();
    }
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
        if (to - from == 2 && from[0] == '\\' && from[1] == 'N') return {};
        if (from == to) return QByteArrayView("", 0);
        char* out = from;
        for (const char* p = from; p != to; ++p) {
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
                default:
                    *out++ = *p;
            }
        }
        return {from, out - from};
    }
    const QByteArrayView* values_ = nullptr;
};

}  // namespace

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
    for (const QVariant& v : params)
        if (v.isNull() || v.typeId() != QMetaType::QString) {
            readEachRow(sql, params, each, ahead);
            return;
        }
    const bool own = !inTransaction_;
    if (own) begin();
    bool copying = false;
    // The lines taken and not yet handed over, each to be freed.
    std::vector<std::pair<char*, int>> lines;
    auto freeLines = [&] {
        for (const auto& [line, length] : lines) PQfreemem(line);
        lines.clear();
    };
    try {
        if (!params.isEmpty()) {
            QString settings;
            for (qsizetype n = 1; n <= params.size(); ++n)
                settings += (n == 1 ? QStringLiteral("SELECT ") : QStringLiteral(", ")) +
                            QStringLiteral("set_config('custo.value_%1', ?, true)").arg(n);
            execute(settings, params);
        }
        const QByteArray select = settingPlaceholders(sql);
        const std::vector<char> numbers = numberColumns(select);
        const QByteArray copy = "COPY (" + select + ") TO STDOUT";
        note(QString::fromUtf8(copy));
        {
            const Wait wait(*this);
            Result r(PQexec(handle_->conn, copy.constData()));
            if (r.status() != PGRES_COPY_OUT) fail(sql, r.r);
        }
        copying = true;
        // The lines come as the server sends them: those at hand are handed over
        // while the server goes on; `ahead` sees a row a few rows before `each` does.
        constexpr size_t Ahead = 8, Most = 1024;
        CopyRow row(numbers), later(numbers);
        std::vector<QByteArrayView> values;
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
                if (ahead && i + Ahead < lines.size()) {
                    later.at(&values[(i + Ahead) * columns]);
                    ahead(later);
                }
                row.at(&values[i * columns]);
                each(row);
            }
            freeLines();
        };
        for (;;) {
            char* line = nullptr;
            const int length = PQgetCopyData(handle_->conn, &line, 1);
            if (length > 0) {
                lines.emplace_back(line, length);
                if (lines.size() == Most) handOver();
                continue;
            }
            if (length == -1) break;
            if (length == -2) fail(sql);
            // Nothing more at hand: what came is handed over, then the server waited for.
            handOver();
            const Wait wait(*this);
            pollfd socket{PQsocket(handle_->conn), POLLIN, 0};
            if (::poll(&socket, 1, -1) < 0 && errno != EINTR) fail(sql);
            if (!PQconsumeInput(handle_->conn)) fail(sql);
        }
        handOver();
        copying = false;
        {
            const Wait wait(*this);
            Result r(PQgetResult(handle_->conn));
            while (PGresult* more = PQgetResult(handle_->conn)) PQclear(more);
            if (r.status() != PGRES_COMMAND_OK) fail(sql, r.r);
        }
        if (own) commit();
    } catch (...) {
        freeLines();
        if (copying) abandonCopy();
        if (own) rollback();
        throw;
    }
}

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
    QVariantList values;
    return copyRows(table, columns, [&](QByteArray& data) {
        if (!next(values)) return false;
        for (qsizetype c = 0; c < values.size(); ++c) {
            if (c) data += '\t';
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
    sendCopy(table, columns, next, rows, refused);
    return rows;
}

bool NativeConnection::copyRowsUnlessKeyTaken(const QString& table, const QStringList& columns,
                                              const std::function<bool(QByteArray& data)>& next) {
    execute(QStringLiteral("SAVEPOINT custo_copy"));
    long rows = 0;
    bool refused = false;
    sendCopy(table, columns, next, rows, refused, KeyTaken);
    if (refused) {
        execute(QStringLiteral("ROLLBACK TO SAVEPOINT custo_copy"));
        execute(QStringLiteral("RELEASE SAVEPOINT custo_copy"));
        return false;
    }
    execute(QStringLiteral("RELEASE SAVEPOINT custo_copy"));
    return true;
}

void NativeConnection::sendCopy(const QString& table, const QStringList& columns,
                                const std::function<bool(QByteArray& data)>& next, long& rows,
                                bool& refused, const char* tolerated) {
    const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(u','));
    note(sql);
    const Wait wait(*this);
    {
        Result r(PQexec(handle_->conn, sql.toUtf8().constData()));
        if (r.status() != PGRES_COPY_IN) fail(sql, r.r);
    }
    QByteArray buffer;
    buffer.reserve(CopyChunk + 4096);
    bool sent = true;
    auto send = [&] {
        if (!buffer.isEmpty() &&
            PQputCopyData(handle_->conn, buffer.constData(), static_cast<int>(buffer.size())) != 1)
            sent = false;
        buffer.resize(0);
    };
    while (sent && next(buffer)) {
        ++rows;
        if (buffer.size() >= CopyChunk) send();
    }
    send();
    PQputCopyEnd(handle_->conn, sent ? nullptr : CopyNotSent);
    Result r(PQgetResult(handle_->conn));
    // Whatever else the server answers is read, so the connection is ready again.
    while (PGresult* more = PQgetResult(handle_->conn)) PQclear(more);
    if (r.status() == PGRES_COMMAND_OK) return;
    const char* state = r.r ? PQresultErrorField(r.r, PG_DIAG_SQLSTATE) : nullptr;
    if (sent && tolerated && state && qstrcmp(state, tolerated) == 0) {
        refused = true;
        return;
    }
    fail(sql, r.r);
}

#else  // without the client library: never opened

struct NativeConnection::Handle {};

bool NativeConnection::available() { return false; }
NativeConnection::~NativeConnection() = default;
std::unique_ptr<NativeConnection> NativeConnection::open(const QString&, const Timeouts&, int) {
    return nullptr;
}
void NativeConnection::fail(const QString& sql, const void*) {
    throw DbException(
        {dberr::ConnectionFailed, QStringLiteral("libpq"), QStringLiteral("libpq"), sql});
}
void NativeConnection::begin() { fail(QStringLiteral("BEGIN")); }
void NativeConnection::commit() { fail(QStringLiteral("COMMIT")); }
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
void NativeConnection::appendCopyText(QByteArray& out, QByteArrayView text) { out += text; }

#endif

void NativeConnection::readEachRowWhole(const QString& sql, const QVariantList& params,
                                        const std::function<void(const RowView& row)>& each) {
    const bool own = !inTransaction_;
    if (own) begin();
    try {
        execute(QStringLiteral("SET LOCAL cursor_tuple_fraction = 1"));
        readEachRow(sql, params, each);
        if (own) commit();
    } catch (...) {
        if (own) rollback();
        throw;
    }
}

}  // namespace platform
