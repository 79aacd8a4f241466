#include "common/services/sqldialect.h"

#include <QRegularExpression>

#include "common/services/session.h"
#include "platform/database.h"

namespace common {

namespace {

const QString& kind() { return ctx().dbKind; }

bool allDigits(const QString& text, qsizetype length) {
    if (text.size() != length) return false;
    for (const QChar ch : text)
        if (ch < u'0' || ch > u'9') return false;
    return true;
}

[[noreturn]] void invalidDate(const QString& text, const QString& routine) {
    throw platform::ConversionError(
        QStringLiteral("Tipos incompatíveis: data inválida \"%1\"").arg(text), routine);
}

QDate dateOf(const QString& ddmmyyyy, const QString& whole, const QString& routine) {
    const QDate date(ddmmyyyy.mid(4, 4).toInt(), ddmmyyyy.mid(2, 2).toInt(),
                     ddmmyyyy.left(2).toInt());
    if (!date.isValid()) invalidDate(whole, routine);
    return date;
}

// A column or a number stands alone; anything else is kept whole in parentheses.
QString operand(const QString& expr) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.]+$"));
    return plain.match(expr).hasMatch() ? expr : u'(' + expr + u')';
}

}  // namespace

QString SqlDate(const QString& ddmmyyyy) {
    const QString routine = QStringLiteral("SqlDate");
    const QString& k = kind();
    const bool checked = k == dbkind::Oracle || k == dbkind::SybaseAny || k == dbkind::SybaseSrv ||
                         k == dbkind::SqlServer || k == dbkind::SqlBase;
    if (!checked && k != dbkind::Access) return {};
    // The literal stands in the statement's text: only digits may reach it.
    if (!allDigits(ddmmyyyy, 8)) invalidDate(ddmmyyyy, routine);

    const QString dd = ddmmyyyy.left(2), mm = ddmmyyyy.mid(2, 2), yyyy = ddmmyyyy.mid(4, 4);
    if (k == dbkind::Access) return u'#' + mm + u'/' + dd + u'/' + yyyy + u'#';

    const QDate date = dateOf(ddmmyyyy, ddmmyyyy, routine);
    if (k == dbkind::Oracle)
        return QStringLiteral("TO_DATE('%1','DDMMYYYY')").arg(date.toString(u"ddMMyyyy"));
    if (k == dbkind::SybaseAny)
        return QStringLiteral("DATE ('%1')").arg(date.toString(u"yyyy/MM/dd"));
    if (k == dbkind::SqlBase) return date.toString(u"MM/dd/yyyy");
    return u'\'' + date.toString(u"yyyy/MM/dd") + u'\'';  // SYBASESRV, SQLSERVER
}

QString SqlDateTime(const QString& ddmmyyyyhhmmss) {
    const QString routine = QStringLiteral("SqlDateTime");
    const QString& k = kind();
    const bool known = k == dbkind::Oracle || k == dbkind::SybaseAny || k == dbkind::SybaseSrv ||
                       k == dbkind::SqlServer || k == dbkind::SqlBase || k == dbkind::Access;
    if (!known) return {};
    if (!allDigits(ddmmyyyyhhmmss, 14)) invalidDate(ddmmyyyyhhmmss, routine);

    const QDate date = dateOf(ddmmyyyyhhmmss.left(8), ddmmyyyyhhmmss, routine);
    const QTime time(ddmmyyyyhhmmss.mid(8, 2).toInt(), ddmmyyyyhhmmss.mid(10, 2).toInt(),
                     ddmmyyyyhhmmss.mid(12, 2).toInt());
    if (!time.isValid()) invalidDate(ddmmyyyyhhmmss, routine);
    const QDateTime at(date, time);

    if (k == dbkind::Oracle)
        return QStringLiteral("TO_DATE('%1','DDMMYYYY HH24MISS')")
            .arg(at.toString(u"ddMMyyyy HHmmss"));
    if (k == dbkind::SybaseAny)
        return QStringLiteral("DATETIME ('%1')").arg(at.toString(u"yyyy/MM/dd HH:mm:ss"));
    if (k == dbkind::SqlBase) return u'\'' + at.toString(u"yyyy-MM-dd-HH.mm.ss") + u'\'';
    if (k == dbkind::Access) return u'#' + at.toString(u"MM/dd/yyyy HH:mm:ss") + u'#';
    return u'\'' + at.toString(u"yyyy/MM/dd HH:mm:ss") + u'\'';  // SYBASESRV, SQLSERVER
}

QDateTime ServerNow() {
    const QString& k = kind();
    const bool postgres = session().hasDatabase() && session().db().isPostgres();
    QString selectList;
    if (k == dbkind::Oracle && postgres)
        // PostgreSQL, which stands in for Oracle, has no SYSDATE: its own clock, as
        // the server's wall-clock time without a zone, as the stored stamps are.
        selectList = QStringLiteral(" DISTINCT LOCALTIMESTAMP(0) as Agora ");
    else if (k == dbkind::Oracle)
        selectList = QStringLiteral(" DISTINCT SYSDATE as Agora ");
    else if (k == dbkind::SybaseAny)
        selectList = QStringLiteral(" DISTINCT NOW(*) as Agora ");
    else if (k == dbkind::SybaseSrv || k == dbkind::SqlServer)
        selectList = QStringLiteral(" DISTINCT GETDATE() as Agora ");
    else
        return QDateTime::currentDateTime();

    if (!session().hasDatabase()) return QDateTime::currentDateTime();
    platform::Database& db = session().db();
    const QString sql = QStringLiteral("SELECT ") + selectList +
                        QStringLiteral("  FROM GRLATABS ") +
                        QStringLiteral(" WHERE ATABS_TABELA = 'PDRA' ") +
                        QStringLiteral("  AND  ATABS_CODIGO_ALFA = 'PARAM-SIS      ' ");
    // A server that refused its clock once refuses it every time: it is not asked at
    // every field and stamp again.
    if (db.refusedBefore(sql)) return QDateTime::currentDateTime();
    try {
        const platform::RowSet rows = db.read(sql);
        if (rows.isEmpty()) return QDateTime::currentDateTime();
        const QVariant v = rows.value(0, QStringLiteral("Agora"));
        QDateTime at;
        if (v.metaType().id() == QMetaType::QDate)
            at = v.toDate().startOfDay();
        else if (v.metaType().id() == QMetaType::QString)
            at = QDateTime::fromString(v.toString().left(19).replace(u'T', u' '),
                                       QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else
            at = v.toDateTime();
        return at.isValid() ? at : QDateTime::currentDateTime();
    } catch (const platform::Failure& f) {
        // The clock is a convenience: any failure falls back to the workstation's. A
        // statement the server refuses is not sent again; a server that was only busy
        // or out of reach is asked the next time.
        const int n = f.number();
        // The user's gesture refused for his standing ends it: nothing was asked.
        if (n == platform::dberr::NoPermission) throw;
        if (n != platform::dberr::RecordLocked && n != platform::dberr::StatementTimeout &&
            n != platform::dberr::ConnectionFailed)
            db.rememberRefused(sql);
        return QDateTime::currentDateTime();
    } catch (...) {
        return QDateTime::currentDateTime();
    }
}

QString SqlConcat() { return SqlConcat(kind()); }

QString SqlConcat(const QString& dbKind) {
    return dbKind == dbkind::SqlServer || dbKind == dbkind::SybaseSrv ? QStringLiteral("+")
                                                                      : QStringLiteral("||");
}

QString SqlSubstr() {
    return kind() == dbkind::SqlServer || kind() == dbkind::SybaseSrv ? QStringLiteral("SUBSTRING")
                                                                      : QStringLiteral("SUBSTR");
}

QString SqlUpper() {
    return kind() == dbkind::SybaseAny ? QStringLiteral("UCASE") : QStringLiteral("UPPER");
}

QString SqlLike(const QString& value, const QString& pattern) {
    return value + QStringLiteral(" LIKE ") + pattern + QStringLiteral(" ESCAPE '\\' ");
}

QString TypedLikePattern(const QString& typed) {
    QString pattern = typed;
    return pattern.replace(u'\\', QStringLiteral("\\\\"));
}

namespace {

QString literalPattern(const QString& text) {
    QString pattern;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') pattern += u'\\';
        pattern += c;
    }
    return pattern;
}

}  // namespace

QString ContainsLikePattern(const QString& text) { return u'%' + literalPattern(text) + u'%'; }

QString StartsLikePattern(const QString& text) { return literalPattern(text) + u'%'; }

QString SqlSubstrFunctionInquiry() {
    return kind() == dbkind::SqlServer ? QStringLiteral("SUBSTRING") : QStringLiteral("SUBSTR");
}

QString SqlLenTrim(const QString& expr) {
    return kind() == dbkind::SqlServer ? QStringLiteral("LEN(RTRIM(%1))").arg(expr)
                                       : QStringLiteral("LENGTH(TRIM(%1))").arg(expr);
}

QString SqlQuotient(const QString& dividend, const QString& divisor) {
    const QString quotient =
        u'(' + operand(dividend) + QStringLiteral("*1.0/") + operand(divisor) + u')';
    if (kind() != dbkind::Access) return quotient;
    // SQLite keeps a text in a numeric column as it was written, and its arithmetic reads
    // the text's numeric prefix ('150,75' as 150, 'abc' as 0): the text itself comes back
    // instead, for the reader to take as the invalid number it is.
    return QStringLiteral(
               "(CASE WHEN typeof(%1) = 'text' THEN %1 WHEN typeof(%2) = 'text' "
               "THEN %2 ELSE %3 END)")
        .arg(operand(dividend), operand(divisor), quotient);
}

QString& DoubleBackslashes(QString& text) {
    text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return text;
}

QString& SingleBackslashes(QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'\\') ++i;
    }
    text = out;
    return text;
}

QString SqlInJsonList(bool sqlite) {
    return sqlite ? QStringLiteral(" IN (SELECT value FROM json_each(?)) ")
                  : QStringLiteral(" IN (SELECT jsonb_array_elements_text(CAST(? AS jsonb))) ");
}

}  // namespace common
