// The literals each database writes its own way, rewritten before a statement is sent.
#include <QRegularExpression>

#include "platform/database.h"

namespace platform {

QString Database::rewriteAccessDateLiterals(const QString& sql) {
    // Most statements hold no date literal: they are sent as they are.
    if (!sql.contains(u'#')) return sql;
    static const QRegularExpression lit(
        QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})(?: (\\d{2}):(\\d{2}):(\\d{2}))?$"));
    QString out;
    out.reserve(sql.size());
    bool inQuote = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'') inQuote = !inQuote;
        if (!inQuote && c == u'#') {
            const int end = sql.indexOf(u'#', i + 1);
            if (end > i) {
                const auto m = lit.match(sql.mid(i + 1, end - i - 1));
                if (m.hasMatch()) {
                    out += u'\'' + m.captured(3) + u'-' + m.captured(1) + u'-' + m.captured(2);
                    if (!m.captured(4).isEmpty())
                        out += u' ' + m.captured(4) + u':' + m.captured(5) + u':' + m.captured(6);
                    out += u'\'';
                    i = end;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

QString Database::prepareText(const QString& sql) const {
    if (isSqlite()) return rewriteAccessDateLiterals(sql);
    if (postgres_) return rewriteOracleDateTimeLiterals(sql);
    return sql;
}

QString Database::rewriteOracleDateTimeLiterals(const QString& sql) {
    // PostgreSQL's TO_DATE drops the time of day; TO_TIMESTAMP keeps it.
    static const QRegularExpression withTime(
        QStringLiteral("TO_DATE\\(('\\d{8} \\d{6}')\\s*,\\s*'DDMMYYYY HH24MISS'\\)"));
    QString out = sql;
    out.replace(withTime, QStringLiteral("TO_TIMESTAMP(\\1,'DDMMYYYY HH24MISS')"));
    return out;
}

}  // namespace platform
