// The map of the windows in docs/subsystems.md against the program: one row for each
// registered window, in menu order, with the menu's number (or menu and item) and form,
// a file that holds the window, and the reader and printout of that window's own code
// (what it reads with and prints, not what a base it shares with others could call).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <utility>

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

// The names in backticks in a cell.
QStringList namesIn(const QString& cell) {
    QStringList names;
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    for (auto m = quoted.globalMatch(cell); m.hasNext();) names << m.next().captured(1).trimmed();
    return names;
}

bool names(const QString& text, const QString& name) {
    return text.contains(QRegularExpression(
        QStringLiteral("\\b") + QRegularExpression::escape(name) + QStringLiteral("\\b")));
}

bool sourcesName(const QString& name) {
    static QHash<QString, bool> found;
    if (!found.contains(name))
        found[name] = names(allSources(), name.section(QStringLiteral("::"), -1));
    return found[name];
}

// The text without its line comments: a comment that names a reader does not call it.
QString withoutComments(const QString& text) {
    static const QRegularExpression comment(QStringLiteral("//[^\n]*"));
    return QString(text).remove(comment);
}

// The members of each class, by the class's name and the member's: the text from each
// line that begins a definition of one (`Class::member(` at the start of a line) to the
// next such line, across every source file, comments left out.
const QHash<QString, QHash<QString, QString>>& membersOfClasses() {
    static const QHash<QString, QHash<QString, QString>> members = [] {
        static const QRegularExpression definition(
            QStringLiteral("^(?=[^\\s/#}]).*?\\b([A-Za-z_]\\w*)::(~?[A-Za-z_]\\w*)\\s*\\("),
            QRegularExpression::MultilineOption);
        QHash<QString, QHash<QString, QString>> out;
        QDirIterator it(SourceDir + QStringLiteral("/src"), {"*.h", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString text = withoutComments(textOf(it.next()));
            QString owner, member;
            qsizetype from = 0;
            for (auto m = definition.globalMatch(text); m.hasNext();) {
                const auto d = m.next();
                if (!owner.isEmpty())
                    out[owner][member] += text.mid(from, d.capturedStart() - from);
                owner = d.captured(1);
                member = d.captured(2);
                // Its return type is its code, its own "Class::member" is not.
                out[owner][member] +=
                    text.mid(d.capturedStart(), d.capturedStart(1) - d.capturedStart());
                from = d.capturedEnd(2);
            }
            if (!owner.isEmpty()) out[owner][member] += text.mid(from);
        }
        return out;
    }();
    return members;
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

// The arguments of a text's field checks (`.check(...)`), and the text without them.
std::pair<QString, QString> splitChecks(const QString& text) {
    static const QString opening = QStringLiteral(".check(");
    QString checks, rest;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(opening); at >= 0; at = text.indexOf(opening, from)) {
        rest += text.mid(from, at - from);
        qsizetype end = at + opening.size();
        for (int depth = 1; end < text.size() && depth > 0; ++end)
            depth += text[end] == u'(' ? 1 : text[end] == u')' ? -1 : 0;
        checks += text.mid(at, end - at) + u'\n';
        from = end;
    }
    return {checks, rest + text.mid(from)};
}

// What a window's code calls, followed from some of its own members: a member of the
// window or of a class it derives from counts once the code counted so far names it
// (qualified, or plainly where no nearer class of its line defines that name), and so
// on. A base shared by several windows (the comparisons', the structure inquiries')
// thereby gives each window only the runs that window calls, and a reader or printout a
// window hands to its base counts where it is, in that window's code. The printout is
// looked for from all the window's members; the reader from its `query` or, without one
// (a record or an action window), from its members but those its fields' checks name,
// and with every `.check(...)` left out: a check looks a typed code up, maybe through
// another window's store, and is not what the window reads with. Each member counted is
// in `members` as "Class::member".
struct Reached {
    QString code;
    QSet<QString> members;
};

Reached reachedFrom(const QString& form, const QStringList& seeds, bool reading) {
    const QStringList line = lineage(form);
    Reached out;
    const auto take = [&](const QString& owner, const QString& member) {
        const QString body = membersOfClasses().value(owner).value(member);
        out.members.insert(owner + QStringLiteral("::") + member);
        out.code += (reading ? splitChecks(body).second : body) + u'\n';
    };
    for (const QString& member : seeds) take(form, member);
    for (bool grew = true; grew;) {
        grew = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QHash<QString, QString> members = membersOfClasses().value(line[i]);
            for (auto m = members.keyBegin(); m != members.keyEnd(); ++m) {
                if (out.members.contains(line[i] + QStringLiteral("::") + *m)) continue;
                const bool hidden = std::any_of(
                    line.begin(), line.begin() + i,
                    [&](const QString& c) { return membersOfClasses().value(c).contains(*m); });
                if (names(out.code, line[i] + QStringLiteral("::") + *m) ||
                    (!hidden && names(out.code, *m))) {
                    take(line[i], *m);
                    grew = true;
                }
            }
        }
    }
    return out;
}

// Whether reached code uses a name: a plain name anywhere in it, "Class::member" only
// as that member of that class.
bool uses(const Reached& reached, const QString& name) {
    if (name.contains(QStringLiteral("::")) &&
        membersOfClasses().contains(name.section(QStringLiteral("::"), -2, -2)))
        return reached.members.contains(name.section(QStringLiteral("::"), -2)) ||
               names(reached.code, name);
    return names(reached.code, name.section(QStringLiteral("::"), -1));
}

// The code a window's printout is looked for in, and the code of its reading.
const Reached& windowCode(const QString& form) {
    static QHash<QString, Reached> cache;
    if (!cache.contains(form))
        cache.insert(form, reachedFrom(form, membersOfClasses().value(form).keys(), false));
    return cache[form];
}

const Reached& readingCode(const QString& form) {
    static QHash<QString, Reached> cache;
    if (cache.contains(form)) return cache[form];
    const QHash<QString, QString> own = membersOfClasses().value(form);
    QStringList seeds{QStringLiteral("query")};
    if (!own.contains(seeds[0])) {
        QString checks;
        for (const QString& body : own) checks += splitChecks(body).first;
        seeds.clear();
        for (auto m = own.keyBegin(); m != own.keyEnd(); ++m)
            if (!checks.contains(
                    QRegularExpression(QStringLiteral("\\b") + *m + QStringLiteral("\\b(?!::)"))))
                seeds << *m;
    }
    return cache[form] = reachedFrom(form, seeds, true);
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
    for (const QString& row : expected)
        EXPECT_TRUE(found.contains(row))
            << "window " << row.section(QStringLiteral(" | "), 1).toStdString() << " has no row "
            << row.toStdString()
            << " in the map of docs/subsystems.md: add it there, in menu order";
    for (const common::RegisteredWindow& w : common::RegisteredWindows())
        EXPECT_TRUE(frame::findMenuEntryByForm(w.formName))
            << w.formName.toStdString() << " is registered but no menu item opens it";
}

// What is wrong with one row, a line a fault: none for a row that holds.
QStringList faultsOf(const MapRow& r) {
    QStringList faults;
    const auto fault = [&](const QString& what) { faults << r.form + QStringLiteral(": ") + what; };
    const QString file = textOf(SourceDir + u'/' + r.file);
    if (file.isEmpty())
        fault(QStringLiteral("no file ") + r.file);
    else if (!file.contains(r.form))
        fault(r.file + QStringLiteral(" does not hold it"));
    // The file defines the window (not only registers it).
    static const QRegularExpression member(
        QStringLiteral("^(?=[^\\s/#}]).*?\\b(\\w+)::~?\\w+\\s*\\("),
        QRegularExpression::MultilineOption);
    bool defines = false;
    for (auto m = member.globalMatch(withoutComments(file)); m.hasNext();)
        if (m.next().captured(1) == r.form) defines = true;
    if (!defines) fault(r.file + QStringLiteral(" defines nothing of it"));
    if (namesIn(r.query).isEmpty()) fault(QStringLiteral("no reader"));
    if (namesIn(r.printout).isEmpty() && r.printout != QStringLiteral("—"))
        fault(QStringLiteral("a printout cell neither names a layout nor is —"));
    // The reader and the printout are those the window's code calls, not another
    // window's of the same file, subsystem or base, nor names a file merely mentions.
    for (const QString& name : namesIn(r.query))
        if (!sourcesName(name))
            fault(name + QStringLiteral(" is in no source"));
        else if (!uses(readingCode(r.form), name))
            fault(QStringLiteral("it does not read with ") + name);
    for (const QString& name : namesIn(r.printout))
        if (!sourcesName(name))
            fault(name + QStringLiteral(" is in no source"));
        else if (!uses(windowCode(r.form), name))
            fault(QStringLiteral("its code does not use ") + name);
    return faults;
}

TEST_F(WindowMap, EachRowNamesAFileOfItsWindowAndNamesTheSourcesHold) {
    for (const MapRow& r : mapRows()) EXPECT_EQ(faultsOf(r).join(u'\n').toStdString(), "");
}

// The check tells every window's reader and printout from every other's: a row given
// another row's reader (or printout), where the two differ, is at fault.
TEST_F(WindowMap, ARowWithAnotherRowsReaderOrPrintoutIsAtFault) {
    const std::vector<MapRow> rows = mapRows();
    ASSERT_FALSE(rows.empty());
    QStringList passed;
    for (const MapRow& a : rows)
        for (const MapRow& b : rows) {
            if (namesIn(a.query) != namesIn(b.query)) {
                MapRow swapped = a;
                swapped.query = b.query;
                if (faultsOf(swapped).isEmpty())
                    passed << a.form + QStringLiteral(" with the reader of ") + b.form;
            }
            if (!namesIn(a.printout).isEmpty() && !namesIn(b.printout).isEmpty() &&
                namesIn(a.printout) != namesIn(b.printout)) {
                MapRow swapped = a;
                swapped.printout = b.printout;
                if (faultsOf(swapped).isEmpty())
                    passed << a.form + QStringLiteral(" with the printout of ") + b.form;
            }
        }
    EXPECT_EQ(passed.join(u'\n').toStdString(), "");
}

}  // namespace
