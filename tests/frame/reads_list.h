#pragma once

// The list of docs/reads.md as the tests read it: each line of its tables, the columns it
// names, the windows (menu numbers) it names and what it says a NULL, a text and a missing
// row give. How a line is written is told at the head of the document.

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <set>
#include <vector>

#include "statement_columns.h"

namespace frametest {

struct ListLine {
    // A column that decides a figure, one that decides none, a key the schema holds NOT
    // NULL.
    enum Kind { Figure, NoFigure, Key } kind = Figure;
    int number = 0;             // the document's line
    QString read;               // its first cell, as written
    std::set<QString> columns;  // "Table.Column", as the schema writes them
    QStringList menus;          // the windows' menu numbers; none: every window
    // Those of them that read one currency, the first where the test drives them: named
    // in brackets that end "the first" or "the first only".
    QStringList firstCurrencyOnly;
    QString null, text, missing;
    QStringList unknown;  // names of the first cell that are no column of the schema
};

// The names in backticks of a line's first cell, as columns of the schema.
inline void ReadColumnNames(const QString& cell, const Schema& schema, ListLine& line,
                            const std::set<QString>& above) {
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    static const QRegularExpression digits(QStringLiteral("(\\d+)$"));
    if (cell.startsWith(QStringLiteral("the same"))) line.columns = above;
    QString table, previous;
    qsizetype end = 0;
    for (auto it = quoted.globalMatch(cell); it.hasNext();) {
        const auto m = it.next();
        const QString between = cell.mid(end, m.capturedStart() - end);
        end = m.capturedEnd();
        QString name = m.captured(1).trimmed();
        if (name.contains(u'.')) {
            table = name.section(u'.', 0, 0);
            name = name.section(u'.', 1);
        } else if (schema.table(name)) {
            table = name;
            continue;
        }
        const SchemaTable* t = schema.table(table);
        if (!t) {
            line.unknown << m.captured(1);
            continue;
        }
        if (name.endsWith(u'*')) {
            const QString prefix = name.chopped(1).toUpper();
            for (const auto& [key, c] : t->columns)
                if (key.startsWith(prefix)) line.columns.insert(t->name + u'.' + c.name);
            continue;
        }
        if (between.trimmed() == u"to" && !previous.isEmpty()) {
            const auto from = digits.match(previous), to = digits.match(name);
            if (from.hasMatch() && to.hasMatch()) {
                const QString base = previous.chopped(from.captured(1).size());
                const int width = static_cast<int>(from.captured(1).size());
                for (int n = from.captured(1).toInt() + 1; n <= to.captured(1).toInt(); ++n) {
                    const QString c = base + QStringLiteral("%1").arg(n, width, 10, QChar(u'0'));
                    if (schema.column(table, c))
                        line.columns.insert(schema.qualified(table, c));
                    else
                        line.unknown << table + u'.' + c;
                }
                continue;
            }
        }
        if (!schema.column(table, name)) {
            line.unknown << table + u'.' + name;
            continue;
        }
        line.columns.insert(schema.qualified(table, name));
        previous = name;
    }
}

// Every line of the document's tables.
inline std::vector<ListLine> ReadsList(const QString& path, const Schema& schema) {
    QFile f(path);
    std::vector<ListLine> lines;
    if (!f.open(QIODevice::ReadOnly)) return lines;
    static const QRegularExpression menu(QStringLiteral("(?<![\\d.])\\d+(?:\\.\\d+)+"));
    QString section;
    std::set<QString> above;
    int number = 0;
    for (const QString& text : QString::fromUtf8(f.readAll()).split(u'\n')) {
        ++number;
        if (text.startsWith(QStringLiteral("## "))) section = text.mid(3).trimmed();
        if (!text.startsWith(u'|')) continue;
        QStringList cells = text.split(u'|');
        cells = cells.mid(1, cells.size() - 2);
        for (QString& c : cells) c = c.trimmed();
        if (cells.isEmpty() || cells[0] == u"Read" || cells[0] == u"Columns" ||
            cells[0].startsWith(QStringLiteral("---")))
            continue;
        ListLine line;
        line.number = number;
        if (cells.size() == 5) {
            line.kind = ListLine::Figure;
            for (auto m = menu.globalMatch(cells[1]); m.hasNext();)
                line.menus << m.next().captured(0);
            static const QRegularExpression first(QStringLiteral("\\(([^)]*)\\)"));
            for (auto b = first.globalMatch(cells[1]); b.hasNext();) {
                QString inside = b.next().captured(1);
                inside = inside.section(u';', -1);
                if (!inside.contains(QStringLiteral("the first"))) continue;
                for (auto m = menu.globalMatch(inside.section(QStringLiteral("the first"), 0, 0));
                     m.hasNext();)
                    line.firstCurrencyOnly << m.next().captured(0);
            }
            line.null = cells[2];
            line.text = cells[3];
            line.missing = cells[4];
        } else {
            line.kind = section == u"Keys" ? ListLine::Key : ListLine::NoFigure;
        }
        // "The same" alone reads the rows of the line above.
        line.read = cells[0] == u"the same" && !lines.empty() ? lines.back().read : cells[0];
        ReadColumnNames(cells[0], schema, line, above);
        above = line.columns;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace frametest
