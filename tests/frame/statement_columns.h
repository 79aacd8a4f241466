#pragma once

// The columns of the schema a statement names, in what it selects, its conditions and its
// joins, read from the statement's text against db/schema.sql: what the windows read, as
// the database is asked it.

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <set>

namespace frametest {

struct SchemaColumn {
    QString name;  // as the schema writes it
    bool numeric = false;
    bool integer = false;  // a whole number, which holds no NaN on PostgreSQL
    bool text = false;     // a VARCHAR or a CHAR
    bool notNull = false;
};

struct SchemaTable {
    QString name;  // as the schema writes it
    bool view = false;
    std::map<QString, SchemaColumn> columns;  // by the column's name in capitals
};

// The tables and views of db/schema.sql, by their names in capitals.
class Schema {
  public:
    explicit Schema(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        static const QRegularExpression table(QStringLiteral("^CREATE TABLE (\\w+) \\($"));
        static const QRegularExpression view(QStringLiteral("^CREATE VIEW (\\w+) AS$"));
        static const QRegularExpression column(
            QStringLiteral("^\\s+(\\w+)\\s+(VARCHAR|NUMERIC|INTEGER|TIMESTAMP|DATE|CHAR)\\b(.*)$"));
        static const QRegularExpression viewColumn(QStringLiteral("\\bAS (\\w+),?$"));
        SchemaTable* open = nullptr;
        bool inView = false;
        for (const QString& line : lines) {
            if (const auto m = table.match(line); m.hasMatch()) {
                open = &tables_[m.captured(1).toUpper()];
                open->name = m.captured(1);
                inView = false;
                continue;
            }
            if (const auto m = view.match(line); m.hasMatch()) {
                open = &tables_[m.captured(1).toUpper()];
                open->name = m.captured(1);
                open->view = true;
                inView = true;
                continue;
            }
            if (!open) continue;
            if (line.startsWith(QStringLiteral(");")) || line.trimmed().endsWith(u';')) {
                if (inView) addViewColumn(*open, line);
                open = nullptr;
                continue;
            }
            if (inView) {
                addViewColumn(*open, line);
            } else if (const auto m = column.match(line); m.hasMatch()) {
                SchemaColumn c;
                c.name = m.captured(1);
                c.integer = m.captured(2) == u"INTEGER";
                c.numeric = m.captured(2) == u"NUMERIC" || c.integer;
                c.text = m.captured(2) == u"VARCHAR" || m.captured(2) == u"CHAR";
                c.notNull = m.captured(3).contains(QStringLiteral("NOT NULL"));
                open->columns[c.name.toUpper()] = c;
            }
            (void)viewColumn;
        }
    }

    const SchemaTable* table(const QString& name) const {
        const auto found = tables_.find(name.toUpper());
        return found == tables_.end() ? nullptr : &found->second;
    }
    const SchemaColumn* column(const QString& table, const QString& column) const {
        const SchemaTable* t = this->table(table);
        if (!t) return nullptr;
        const auto found = t->columns.find(column.toUpper());
        return found == t->columns.end() ? nullptr : &found->second;
    }
    // "Table.Column" as the schema writes both, from a name in any case.
    QString qualified(const QString& table, const QString& column) const {
        const SchemaColumn* c = this->column(table, column);
        return c ? this->table(table)->name + u'.' + c->name : QString();
    }
    bool empty() const { return tables_.empty(); }

  private:
    static void addViewColumn(SchemaTable& t, const QString& line) {
        static const QRegularExpression as(QStringLiteral("\\bAS (\\w+),?\\s*$"));
        const auto m = as.match(line);
        if (!m.hasMatch()) return;
        SchemaColumn c;
        c.name = m.captured(1);
        c.numeric = line.contains(QStringLiteral("SUM("));
        t.columns[c.name.toUpper()] = c;
    }

    std::map<QString, SchemaTable> tables_;
};

// The columns of `schema` that `sql` names, each as "Table.Column": qualified by a table or
// an alias of one, or unqualified and a column of a table the statement names (of each
// such table). A "*" selected names every column of the statement's tables, except in an
// EXISTS, which reads no column by it.
inline std::set<QString> ColumnsNamed(const QString& sql, const Schema& schema) {
    static const QRegularExpression literal(QStringLiteral("'(?:[^']|'')*'"));
    static const QRegularExpression token(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*|\\*|\\.|\\(|\\S"));
    static const QSet<QString> keywords = {
        "WHERE",  "ON",    "INNER",  "LEFT",  "RIGHT",   "OUTER",  "JOIN",   "CROSS",
        "FULL",   "AS",    "GROUP",  "ORDER", "HAVING",  "UNION",  "SET",    "VALUES",
        "USING",  "LIMIT", "AND",    "OR",    "NATURAL", "FOR",    "OFFSET", "FETCH",
        "TO",     "WITH",  "SELECT", "FROM",  "INTO",    "UPDATE", "DELETE", "INSERT",
        "EXISTS", "NOT",   "IN",     "IS",    "NULL",    "BY",     "DESC",   "ASC"};
    QString text = sql;
    text.replace(literal, QStringLiteral(" "));
    QStringList tokens;
    for (auto m = token.globalMatch(text); m.hasNext();) tokens << m.next().captured(0);
    const auto upper = [&](qsizetype i) {
        return i >= 0 && i < tokens.size() ? tokens[i].toUpper() : QString();
    };
    const auto isWord = [&](qsizetype i) {
        return i >= 0 && i < tokens.size() && (tokens[i][0].isLetter() || tokens[i][0] == u'_');
    };
    // The tables the statement names, and the aliases it gives them.
    QHash<QString, QString> named;  // name or alias in capitals -> table in capitals
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (!isWord(i) || upper(i - 1) == u"." || upper(i + 1) == u".") continue;
        if (!schema.table(tokens[i])) continue;
        named.insert(upper(i), upper(i));
        qsizetype a = i + 1;
        if (upper(a) == u"AS") ++a;
        if (isWord(a) && !keywords.contains(upper(a)) && upper(a + 1) != u"." &&
            !schema.table(tokens[a]))
            named.insert(upper(a), upper(i));
    }
    QSet<QString> tables;
    for (const QString& t : named) tables.insert(t);
    std::set<QString> columns;
    const auto every = [&](const QString& table) {
        for (const auto& [key, c] : schema.table(table)->columns)
            columns.insert(schema.qualified(table, key));
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == u"*") {
            if (upper(i - 1) == u"SELECT" && upper(i - 2) != u"(")
                for (const QString& t : tables) every(t);
            continue;
        }
        if (!isWord(i)) continue;
        if (upper(i + 1) == u".") {
            const QString table = named.value(upper(i));
            if (!table.isEmpty() && tokens.value(i + 2) == u"*") every(table);
            if (!table.isEmpty() && isWord(i + 2) && schema.column(table, tokens[i + 2]))
                columns.insert(schema.qualified(table, tokens[i + 2]));
            i += 2;
            continue;
        }
        if (upper(i - 1) == u"AS" || upper(i - 1) == u"." || keywords.contains(upper(i))) continue;
        for (const QString& t : tables)
            if (schema.column(t, tokens[i])) columns.insert(schema.qualified(t, tokens[i]));
    }
    return columns;
}

}  // namespace frametest
