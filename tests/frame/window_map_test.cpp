// The map of the windows in docs/subsystems.md against the program: one row for each
// registered window, in menu order, with the menu's number (or menu and item) and form,
// a file that holds the window, and the reader and printout that the window's own code
// in that file uses.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "all_windows.h"
#include "common/kit/window_registry.h"
#include "frame/menu_table.h"

namespace {

const QString SourceDir = QStringLiteral(CUSTO_SOURCE_DIR);

struct MapRow {
    QString menu, form, file, query, printout;
};

QString textOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// A cell's text without its backticks.
QString bare(QString cell) { return cell.remove(u'`').trimmed(); }

// The rows of the table under "## The windows at a glance".
std::vector<MapRow> mapRows() {
    const QString doc = textOf(SourceDir + QStringLiteral("/docs/subsystems.md"));
    const qsizetype start = doc.indexOf(QStringLiteral("## The windows at a glance"));
    if (start < 0) return {};
    std::vector<MapRow> rows;
    bool inTable = false;
    for (const QString& line : doc.mid(start).split(u'\n')) {
        if (!line.startsWith(u'|')) {
            if (inTable) break;
            continue;
        }
        inTable = true;
        const QStringList cells = line.split(u'|');
        // "| a | b | c | d | e |" splits into seven parts, the outer two empty.
        if (cells.size() != 7 || cells[1].trimmed() == u"Menu" || cells[1].startsWith(u"---") ||
            cells[1].trimmed().startsWith(u"---"))
            continue;
        rows.push_back({cells[1].trimmed(), bare(cells[2]), bare(cells[3]), cells[4].trimmed(),
                        cells[5].trimmed()});
    }
    return rows;
}

// What the map's menu cell says of an item: its number, or its menu and its caption.
QString menuCell(const frame::MenuEntry& entry) {
    const auto& table = frame::menuTable();
    if (entry.code != 0) return entry.caption.section(QStringLiteral("-."), 0, 0);
    const auto at = std::find_if(table.begin(), table.end(),
                                 [&](const frame::MenuEntry& e) { return &e == &entry; });
    for (auto it = std::make_reverse_iterator(at); it != table.rend(); ++it)
        if (it->depth < entry.depth)
            return QString(it->caption).remove(u'&') + QStringLiteral(" › ") + entry.caption;
    return entry.caption;
}

// Every .h and .cpp under src/, read once.
const QString& allSources() {
    static const QString text = [] {
        QString all;
        QDirIterator it(SourceDir + QStringLiteral("/src"), {"*.h", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) all += textOf(it.next()) + u'\n';
        return all;
    }();
    return text;
}

// The names in backticks in a cell, each without its class or namespace.
QStringList namesIn(const QString& cell) {
    QStringList names;
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    for (auto m = quoted.globalMatch(cell); m.hasNext();)
        names << m.next().captured(1).section(QStringLiteral("::"), -1);
    return names;
}

bool names(const QString& text, const QString& name) {
    return text.contains(QRegularExpression(
        QStringLiteral("\\b") + QRegularExpression::escape(name) + QStringLiteral("\\b")));
}

bool sourcesName(const QString& name) { return names(allSources(), name); }

// The text without its line comments: a comment that names a reader does not call it.
QString withoutComments(const QString& text) {
    static const QRegularExpression comment(QStringLiteral("//[^\n]*"));
    return QString(text).remove(comment);
}

// The code of each class, by its name: the text from each line that begins a definition
// of one of its members (`Class::member(` at the start of a line) to the next such line,
// across every source file, comments left out.
const QHash<QString, QString>& codeOfClasses() {
    static const QHash<QString, QString> code = [] {
        static const QRegularExpression definition(
            QStringLiteral("^(?=[^\\s/#}]).*?\\b([A-Za-z_]\\w*)::~?[A-Za-z_]\\w*\\s*\\("),
            QRegularExpression::MultilineOption);
        QHash<QString, QString> out;
        QDirIterator it(SourceDir + QStringLiteral("/src"), {"*.h", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString text = withoutComments(textOf(it.next()));
            QString owner;
            qsizetype from = 0;
            for (auto m = definition.globalMatch(text); m.hasNext();) {
                const auto d = m.next();
                if (!owner.isEmpty()) out[owner] += text.mid(from, d.capturedStart() - from);
                owner = d.captured(1);
                from = d.capturedStart();
            }
            if (!owner.isEmpty()) out[owner] += text.mid(from);
        }
        return out;
    }();
    return code;
}

// A class and the classes it derives from, nearest first.
QStringList lineage(const QString& name) {
    static const QHash<QString, QStringList> bases = [] {
        static const QRegularExpression declaration(
            QStringLiteral("\\bclass\\s+(\\w+)\\s*(?:final\\s*)?:\\s*([^{;]+)\\{"));
        QHash<QString, QStringList> out;
        for (auto m = declaration.globalMatch(withoutComments(allSources())); m.hasNext();) {
            const auto d = m.next();
            for (const QString& base : d.captured(2).split(u','))
                out[d.captured(1)]
                    << base.simplified().section(u' ', -1).section(QStringLiteral("::"), -1);
        }
        return out;
    }();
    QStringList out{name};
    for (qsizetype i = 0; i < out.size(); ++i)
        for (const QString& base : bases.value(out[i]))
            if (!out.contains(base)) out << base;
    return out;
}

// What a window's own code calls: its members' definitions, wherever they are, and those
// of the classes it derives from (a comparison window's reader is called by its base).
QString windowCode(const QString& form) {
    QString code;
    for (const QString& name : lineage(form)) code += codeOfClasses().value(name);
    return code;
}

class WindowMap : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { app::RegisterAllWindows(); }
};

TEST_F(WindowMap, HasOneRowPerRegisteredWindowInMenuOrder) {
    const std::vector<MapRow> rows = mapRows();
    ASSERT_FALSE(rows.empty()) << "no table under \"## The windows at a glance\"";
    // What the rows must say: the registered windows in the menu's order.
    QStringList expected, found;
    for (const frame::MenuEntry& e : frame::menuTable())
        if (e.kind == frame::MenuKind::Function && common::RegisteredWindowOf(e.formName))
            expected << menuCell(e) + QStringLiteral(" | ") + e.formName;
    for (const MapRow& r : rows) found << r.menu + QStringLiteral(" | ") + r.form;
    EXPECT_EQ(found.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    for (const common::RegisteredWindow& w : common::RegisteredWindows())
        EXPECT_TRUE(frame::findMenuEntryByForm(w.formName))
            << w.formName.toStdString() << " is registered but no menu item opens it";
}

TEST_F(WindowMap, EachRowNamesAFileOfItsWindowAndNamesTheSourcesHold) {
    for (const MapRow& r : mapRows()) {
        const QString file = textOf(SourceDir + u'/' + r.file);
        // The file defines the window (not only registers it), and the reader and the
        // printout are those the window's code calls, not another window's of the same
        // file or subsystem, nor names a file merely mentions.
        static const QRegularExpression member(
            QStringLiteral("^(?=[^\\s/#}]).*?\\b(\\w+)::~?\\w+\\s*\\("),
            QRegularExpression::MultilineOption);
        bool defines = false;
        for (auto m = member.globalMatch(withoutComments(file)); m.hasNext();)
            if (m.next().captured(1) == r.form) defines = true;
        EXPECT_TRUE(defines) << r.file.toStdString() << " defines nothing of "
                             << r.form.toStdString();
        const QString own = windowCode(r.form);
        for (const QString& name : namesIn(r.query) + namesIn(r.printout))
            EXPECT_TRUE(names(own, name))
                << r.form.toStdString() << ": its code does not use " << name.toStdString();
        EXPECT_FALSE(file.isEmpty())
            << r.form.toStdString() << ": no file " << r.file.toStdString();
        EXPECT_TRUE(file.contains(r.form))
            << r.file.toStdString() << " does not hold " << r.form.toStdString();
        EXPECT_FALSE(namesIn(r.query).isEmpty()) << r.form.toStdString() << ": no reader";
        const QStringList names = namesIn(r.query) + namesIn(r.printout);
        for (const QString& name : names) {
            EXPECT_TRUE(sourcesName(name))
                << r.form.toStdString() << ": " << name.toStdString() << " is in no source";
        }
        if (namesIn(r.printout).isEmpty()) {
            EXPECT_EQ(r.printout, QStringLiteral("—")) << r.form.toStdString();
        }
    }
}

}  // namespace
