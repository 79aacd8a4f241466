#pragma once

#ifndef CUSTO_INSIDE_custo_platform_core
#error \
    "platform/native_postgres_p.h is private to custo_platform_core: use platform/native_postgres.h, or move the code that needs it into custo_platform_core"
#endif

// Inside the database layer only: what NativeConnection's statements and reads
// (native_postgres.cpp) and, with the server's client library, its COPY in and out
// (native_postgres_copy.cpp) share.

#ifdef CUSTO_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <charconv>
#include <vector>

#include "platform/database_rows.h"
#include "platform/native_postgres.h"

namespace platform {

#ifdef CUSTO_HAVE_LIBPQ

struct NativeConnection::Handle {
    PGconn* conn = nullptr;
    ~Handle() {
        if (conn) PQfinish(conn);
    }
};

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

// A value as the server's text form; a null value stays null.
inline QByteArray textOf(const QVariant& v) {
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

inline bool isNumberType(Oid type) {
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

#else  // without the client library: never opened

struct NativeConnection::Handle {};

#endif

}  // namespace platform
