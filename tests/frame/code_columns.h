#pragma once

// The columns of the schema the program's code names, read from its source: every string
// literal of a file of src/ (the texts its statements are built from, a pattern given to
// `.arg()` included, a column a reader asks a row for), each name it holds taken as a
// column of db/schema.sql, in any case as SQL reads one (columnsCalled); and the columns
// the schema's views read. A name qualified by a table, or by an alias the code gives
// one, is that table's column; a bare name is the column of those tables that have it
// which the C++ statement names, else its function, else its file, else, for a name of
// the suite's own form ("AORCA_..."), the one table that has it. A "%1" of a pattern
// stands for any part of a name ("ATCTR_VAL_%1_01": the projected and the real rates),
// and so does what the code adds to a name it completes (a prefix that ends a literal,
// "ACOPS_VALOR_"; a suffix that opens one, "_QTD_ESTOQUE").

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <vector>

#include "statement_columns.h"

namespace frametest {

// A string literal of the code, its C++ statement and its function (or file-scope
// declaration) counted from 0 in its file.
struct CodeLiteral {
    QString text;
    int statement = 0;
    int block = 0;
};

// The string literals of a C++ source, comments left out; adjacent literals (which the
// compiler joins) are one.
inline std::vector<CodeLiteral> CodeLiterals(const QString& code) {
    std::vector<CodeLiteral> out;
    int statement = 0, block = 0, depth = 0;
    // The braces of a namespace open no block.
    std::vector<bool> scopes;
    qsizetype lastEnd = -1;
    QString sinceBrace;  // what stands between the last brace or ';' and here
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = code[i];
        if (c == u'/' && i + 1 < n && code[i + 1] == u'/') {
            while (i < n && code[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && code[i + 1] == u'*') {
            const qsizetype end = code.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (c == u'\'') {
            // A character literal (u'.', '\''), or a digit separator.
            if (i > 0 && code[i - 1].isDigit()) {
                ++i;
                continue;
            }
            ++i;
            while (i < n && code[i] != u'\'') i += code[i] == u'\\' ? 2 : 1;
            ++i;
            continue;
        }
        if (c == u'"') {
            // Where the literal opens, its prefix (u, u8, L, R) included.
            qsizetype open = i;
            while (open > 0 && QStringLiteral("uUL8R").contains(code[open - 1])) --open;
            const bool raw = i > 0 && code[i - 1] == u'R';
            QString text;
            if (raw) {
                const qsizetype paren = code.indexOf(u'(', i);
                const QString delimiter = u')' + code.mid(i + 1, paren - i - 1) + u'"';
                const qsizetype close = code.indexOf(delimiter, paren);
                text = code.mid(paren + 1, close - paren - 1);
                i = close + delimiter.size();
            } else {
                ++i;
                while (i < n && code[i] != u'"') {
                    if (code[i] == u'\\' && i + 1 < n) {
                        text += code[i + 1] == u'n' ? QChar(u'\n') : code[i + 1];
                        i += 2;
                        continue;
                    }
                    text += code[i++];
                }
                ++i;
            }
            // Only whitespace since the literal before: the compiler joins them.
            const bool adjacent = !out.empty() && lastEnd >= 0 &&
                                  out.back().statement == statement &&
                                  code.mid(lastEnd, open - lastEnd).trimmed().isEmpty();
            if (adjacent)
                out.back().text += text;
            else
                out.push_back({text, statement, block});
            lastEnd = i;
            sinceBrace.clear();
            continue;
        }
        if (c == u';') {
            ++statement;
            sinceBrace.clear();
        } else if (c == u'{') {
            static const QRegularExpression scope(QStringLiteral("\\bnamespace\\b[^;{}()]*$"));
            const bool isScope = scope.match(sinceBrace).hasMatch();
            scopes.push_back(isScope);
            if (!isScope && ++depth == 1) {
                ++block;
                ++statement;
            }
            sinceBrace.clear();
        } else if (c == u'}') {
            const bool wasScope = !scopes.empty() && scopes.back();
            if (!scopes.empty()) scopes.pop_back();
            if (!wasScope && --depth == 0) {
                ++block;
                ++statement;
            }
            sinceBrace.clear();
        } else {
            sinceBrace += c;
        }
        ++i;
    }
    return out;
}

// The columns the literals of a file name.
class CodeColumns {
  public:
    // `schemaPath`: db/schema.sql, which `schema` was read from.
    CodeColumns(const Schema& schema, const QString& schemaPath) : schema_(schema) {
        QFile f(schemaPath);
        static const QRegularExpression created(QStringLiteral("^CREATE (?:TABLE|VIEW) (\\w+)"),
                                                QRegularExpression::MultilineOption);
        if (f.open(QIODevice::ReadOnly))
            for (auto m = created.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();) {
                const QString name = m.next().captured(1);
                if (const SchemaTable* t = schema.table(name)) tables_[name.toUpper()] = *t;
            }
    }

    // The columns `code` names.
    std::set<QString> named(const QString& code) const {
        const std::vector<CodeLiteral> literals = CodeLiterals(code);
        // The tables each statement, block and the file name, and the aliases.
        QHash<int, QSet<QString>> byStatement, byBlock;
        QSet<QString> byFile;
        QHash<QString, QString> aliases;  // in capitals
        static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_%]*"));
        for (const CodeLiteral& l : literals) {
            const bool sql = ReadsAsSql(l.text);
            QStringList words;
            for (auto m = word.globalMatch(l.text); m.hasNext();) words << m.next().captured(0);
            for (qsizetype w = 0; w < words.size(); ++w) {
                const SchemaTable* t = schema_.table(words[w]);
                if (!t) continue;
                const QString name = t->name.toUpper();
                byStatement[l.statement].insert(name);
                byBlock[l.block].insert(name);
                byFile.insert(name);
                qsizetype a = w + 1;
                if (a < words.size() && words[a].toUpper() == u"AS") ++a;
                if (a < words.size() && !schema_.table(words[a]) && !Keyword(words[a]) &&
                    !words[a].contains(u'%') && (sql || words[a] == words[a].toUpper()) &&
                    columnsCalled(words[a], {}, true).empty())
                    aliases.insert(words[a].toUpper(), name);
            }
        }
        std::set<QString> columns;
        static const QRegularExpression name(
            QStringLiteral("([A-Za-z_][A-Za-z0-9_%]*)?(\\.)?([A-Za-z_%][A-Za-z0-9_%]*)"));
        static const QRegularExpression quoted(QStringLiteral("'[^'%]*'"));
        for (const CodeLiteral& l : literals) {
            const bool sql = ReadsAsSql(l.text);
            QString text = l.text;
            text.replace(quoted, QStringLiteral(" "));
            static const QRegularExpression as(QStringLiteral("\\bAS\\s+$"),
                                               QRegularExpression::CaseInsensitiveOption);
            for (auto m = name.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                // The name a statement gives what it selects is no column.
                if (as.match(text.left(match.capturedStart())).hasMatch()) continue;
                const QString qualifier = match.captured(1);
                QString column = match.captured(3);
                // A name the code completes: a prefix ending the literal ("ACOPS_VALOR_",
                // a cost element and currency added), a suffix opening it ("_QTD_ESTOQUE",
                // after a table's prefix).
                if (column.endsWith(u'_') && match.capturedEnd() == text.size())
                    column += QStringLiteral("%0");
                if (column.startsWith(u'_') && match.capturedStart() == 0 && qualifier.isEmpty())
                    column.prepend(QStringLiteral("%0"));
                const bool dotted = !match.captured(2).isEmpty();
                if (!dotted) {
                    // A bare name: the whole match is in the third part or the first.
                    QString bare = qualifier.isEmpty() ? column : qualifier + column;
                    if (bare.endsWith(u'_') && match.capturedEnd() == text.size() &&
                        !bare.endsWith(QStringLiteral("%0")))
                        bare += QStringLiteral("%0");
                    if (bare.startsWith(u'_') && match.capturedStart() == 0)
                        bare.prepend(QStringLiteral("%0"));
                    resolve(bare, {}, sql || bare.contains(u'_'), l, byStatement, byBlock, byFile,
                            columns);
                    continue;
                }
                QString table;
                if (const SchemaTable* t = schema_.table(qualifier))
                    table = t->name.toUpper();
                else
                    table = aliases.value(qualifier.toUpper());
                resolve(column, table, sql || !table.isEmpty() || column.contains(u'_'), l,
                        byStatement, byBlock, byFile, columns);
            }
        }
        return columns;
    }

  private:
    static bool Keyword(const QString& w) {
        static const QSet<QString> keywords = {
            "WHERE", "ON",      "INNER",  "LEFT",    "RIGHT",  "OUTER", "JOIN",   "CROSS",
            "FULL",  "AS",      "GROUP",  "ORDER",   "HAVING", "UNION", "SET",    "VALUES",
            "USING", "LIMIT",   "AND",    "OR",      "FOR",    "WITH",  "SELECT", "FROM",
            "INTO",  "UPDATE",  "DELETE", "INSERT",  "EXISTS", "NOT",   "IN",     "IS",
            "NULL",  "BY",      "DESC",   "ASC",     "WHEN",   "THEN",  "ELSE",   "END",
            "CASE",  "BETWEEN", "LIKE",   "DISTINCT"};
        return keywords.contains(w.toUpper());
    }

    // Whether a text reads as a piece of a statement: it holds a word of SQL's that no
    // caption or message of the program holds, in any case.
    static bool ReadsAsSql(const QString& text) {
        static const QRegularExpression sql(
            QStringLiteral("\\b(?:SELECT|FROM|WHERE|JOIN|UPDATE|INSERT|DELETE|VALUES|SET|AND|OR|"
                           "ORDER\\s+BY|GROUP\\s+BY)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        return sql.match(text).hasMatch();
    }

    // The columns of the schema a name (or a pattern) is, as "Table.Column". SQL reads a
    // name in any case; a word of a caption or a message may be a column's name too
    // ("Mensagem", "para"), so a name not written as the schema writes it, nor in
    // capitals, counts only `anyCase`: where its text reads as SQL, the name is qualified
    // by a table, or it holds an underscore, as the suite's own names do.
    std::vector<QString> columnsCalled(const QString& name, const QString& table = {},
                                       bool anyCase = false) const {
        std::vector<QString> found;
        if (name.contains(u'%')) {
            QStringList parts = name.split(QRegularExpression(QStringLiteral("%\\d")));
            for (QString& part : parts) part = QRegularExpression::escape(part);
            const QString pattern = parts.join(QStringLiteral("\\w*"));
            const QRegularExpression re(QStringLiteral("^") + pattern + u'$',
                                        QRegularExpression::CaseInsensitiveOption);
            // A pattern that is nothing but its placeholders names nothing.
            if (QString(name).remove(QRegularExpression(QStringLiteral("%\\d"))).size() < 3)
                return found;
            for (const auto& [key, t] : tables())
                if (table.isEmpty() || key == table)
                    for (const auto& [ckey, c] : t.columns)
                        if (re.match(c.name).hasMatch()) found.push_back(t.name + u'.' + c.name);
            return found;
        }
        const auto& index = byName();
        const auto it = index.find(name.toUpper());
        if (it == index.end()) return found;
        for (const QString& q : it->second) {
            const QString c = q.section(u'.', 1);
            if (!anyCase && c != name && name != name.toUpper()) continue;
            if (!table.isEmpty() && q.section(u'.', 0, 0).toUpper() != table) continue;
            found.push_back(q);
        }
        return found;
    }

    void resolve(const QString& column, const QString& table, bool anyCase, const CodeLiteral& l,
                 const QHash<int, QSet<QString>>& byStatement,
                 const QHash<int, QSet<QString>>& byBlock, const QSet<QString>& byFile,
                 std::set<QString>& columns) const {
        const std::vector<QString> candidates = columnsCalled(column, table, anyCase);
        if (candidates.empty()) return;
        if (!table.isEmpty()) {
            columns.insert(candidates.begin(), candidates.end());
            return;
        }
        // A pattern names what its placeholders stand for: the columns so named of the
        // tables its file names, whichever statement names them ("%1_EMPRESA", the
        // table's prefix handed in).
        if (column.contains(u'%')) {
            for (const QString& c : candidates)
                if (byFile.contains(c.section(u'.', 0, 0).toUpper())) columns.insert(c);
            return;
        }
        for (const QSet<QString>& scope :
             {byStatement.value(l.statement), byBlock.value(l.block), byFile}) {
            bool any = false;
            for (const QString& c : candidates)
                if (scope.contains(c.section(u'.', 0, 0).toUpper())) {
                    columns.insert(c);
                    any = true;
                }
            if (any) return;
        }
        // A name of the suite's own form (its table's prefix, "AORCA_") that one table
        // alone has, where the file names no table of it: the table's name is handed in.
        if (candidates.size() == 1 && column.contains(u'_')) columns.insert(candidates[0]);
    }

    const std::map<QString, SchemaTable>& tables() const { return tables_; }
    // Every column's name in capitals, with the "Table.Column"s of that name.
    const std::map<QString, std::vector<QString>>& byName() const {
        if (byName_.empty())
            for (const auto& [key, t] : tables())
                for (const auto& [ckey, c] : t.columns)
                    byName_[ckey].push_back(t.name + u'.' + c.name);
        return byName_;
    }

    const Schema& schema_;
    std::map<QString, SchemaTable> tables_;  // by the name in capitals
    mutable std::map<QString, std::vector<QString>> byName_;
};

// The columns each view of db/schema.sql reads, by the view's name in capitals: a read
// of the view reads them. The program runs the schema's script as it creates a database;
// its tables name columns but read none, its views read theirs at every read of them.
inline std::map<QString, std::set<QString>> SchemaViewColumns(const QString& schemaPath,
                                                              const Schema& schema) {
    std::map<QString, std::set<QString>> views;
    QFile f(schemaPath);
    if (!f.open(QIODevice::ReadOnly)) return views;
    static const QRegularExpression view(QStringLiteral("^CREATE VIEW (\\w+) AS\\s*$([^;]*);"),
                                         QRegularExpression::MultilineOption);
    for (auto m = view.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();) {
        const auto match = m.next();
        views[match.captured(1).toUpper()] = ColumnsNamed(match.captured(2), schema);
    }
    return views;
}

// Every file of the program's source (its .h and .cpp under src/), by its path from the
// source tree's top, with the columns it names; and db/schema.sql with the columns its
// views read.
inline std::map<QString, std::set<QString>> ColumnsTheCodeNames(const QString& sourceDir,
                                                                const Schema& schema) {
    std::map<QString, std::set<QString>> byFile;
    const CodeColumns reader(schema, sourceDir + QStringLiteral("/db/schema.sql"));
    QDirIterator it(sourceDir + QStringLiteral("/src"), {"*.h", "*.cpp"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        std::set<QString> named = reader.named(QString::fromUtf8(f.readAll()));
        if (!named.empty()) byFile[QDir(sourceDir).relativeFilePath(path)] = std::move(named);
    }
    for (const auto& [view, columns] :
         SchemaViewColumns(sourceDir + QStringLiteral("/db/schema.sql"), schema))
        byFile[QStringLiteral("db/schema.sql")].insert(columns.begin(), columns.end());
    return byFile;
}

// The forms of the windows whose code each file of src/ is, by its path from the source
// tree's top: a window's file (the map of docs/subsystems.md), and every file it reaches
// through its includes, header after header. A header reached brings its source (the
// .cpp of its name), and the sources of its folder that include it and have no header of
// their own, which define what it declares (calculation/memory_costs.cpp, of
// memory_inputs.h): a store, a reader, the engine, the kit.
inline std::map<QString, QStringList> WindowsOfFiles(const QString& sourceDir) {
    std::map<QString, QStringList> windows;
    std::map<QString, QStringList> forms;  // by a window's file
    QFile map(sourceDir + QStringLiteral("/docs/subsystems.md"));
    if (!map.open(QIODevice::ReadOnly)) return windows;
    static const QRegularExpression row(QStringLiteral("^\\|[^|]*\\| `(\\w+)` \\| `([^`]+)` \\|"));
    for (const QString& line : QString::fromUtf8(map.readAll()).split(u'\n'))
        if (const auto m = row.match(line); m.hasMatch()) forms[m.captured(2)] << m.captured(1);

    // What each file of src/ includes of src/, and the sources that define each header.
    const QDir top(sourceDir);
    std::map<QString, QStringList> includes, defining;
    static const QRegularExpression include(QStringLiteral("^#include \"([\\w/.]+)\"$"),
                                            QRegularExpression::MultilineOption);
    QDirIterator it(sourceDir + QStringLiteral("/src"), {"*.h", "*.cpp"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString file = top.relativeFilePath(path);
        QStringList& used = includes[file];
        for (auto m = include.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();) {
            const QString header = QStringLiteral("src/") + m.next().captured(1);
            if (QFile::exists(sourceDir + u'/' + header)) used << header;
        }
        if (!file.endsWith(QStringLiteral(".cpp"))) continue;
        const QString stem = file.chopped(4);
        defining[stem + QStringLiteral(".h")] << file;
        if (!QFile::exists(sourceDir + u'/' + stem + QStringLiteral(".h")))
            for (const QString& header : used)
                if (QFileInfo(header).path() == QFileInfo(file).path()) defining[header] << file;
    }
    for (const auto& [window, owners] : forms) {
        std::set<QString> reached;
        std::vector<QString> todo{window};
        while (!todo.empty()) {
            const QString file = todo.back();
            todo.pop_back();
            if (!reached.insert(file).second) continue;
            for (const QString& next : includes[file]) todo.push_back(next);
            for (const QString& next : defining[file]) todo.push_back(next);
        }
        for (const QString& file : reached)
            for (const QString& form : owners)
                if (!windows[file].contains(form)) windows[file] << form;
    }
    return windows;
}

}  // namespace frametest
