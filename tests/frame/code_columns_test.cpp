// Every column of the schema the program's code names stands in docs/reads.md: the list is
// read from the code itself, every string a statement is built from, whether or not a
// window's drive sends it.

#include "code_columns.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <vector>

#include "reads_list.h"
#include "statement_columns.h"

namespace {

const QString SourceDir = QStringLiteral(CUSTO_SOURCE_DIR);

const frametest::Schema& TheSchema() {
    static const frametest::Schema schema(SourceDir + QStringLiteral("/db/schema.sql"));
    return schema;
}

std::set<QString> named(const QString& code) {
    return frametest::CodeColumns(TheSchema(), SourceDir + QStringLiteral("/db/schema.sql"))
        .named(code);
}

struct Case {
    const char* name;
    const char* code;
    std::set<QString> columns;
};

// What the reader takes from code as the program writes it.
const Case Cases[] = {
    {"Qualified",
     R"(db.read(QStringLiteral("SELECT ORCAORCA.AORCA_QTD_ORCADA FROM ORCAORCA"));)",
     {"ORCAORCA.AORCA_QTD_ORCADA"}},
    {"JoinedLiterals",
     R"(const QString sql = QStringLiteral("SELECT AORCA_QTD_ORCADA, "
                                           "AORCA_DATA FROM ORCAORCA");)",
     {"ORCAORCA.AORCA_QTD_ORCADA", "ORCAORCA.AORCA_DATA"}},
    {"AnAlias",
     R"(f() { q(QStringLiteral("SELECT T1.ATITM_VALOR FROM VNDATITM T1")); })",
     {"VNDATITM.ATITM_VALOR"}},
    {"ArgPattern",
     R"(f() { q(QStringLiteral("SELECT ORCATAXA.ATAXA_VALOR_0%1").arg(n)); })",
     {"ORCATAXA.ATAXA_VALOR_01", "ORCATAXA.ATAXA_VALOR_02", "ORCATAXA.ATAXA_VALOR_03"}},
    {"ArgPatternInside",
     R"(f() { q(QStringLiteral("SELECT ATCTR_VAL_%1_02 FROM CSTATCTR")); })",
     {"CSTATCTR.ATCTR_VAL_PROJ_02", "CSTATCTR.ATCTR_VAL_REAL_02"}},
    // A name several tables have: of the table its statement names, else its function's.
    {"SharedNameByStatement",
     R"(f() { a(QStringLiteral("SELECT EMPRESA FROM GRLAPCST")); b(QStringLiteral("GRLASBCT")); })",
     {"GRLAPCST.EMPRESA"}},
    {"SharedNameByFunction",
     R"(f() { a(QStringLiteral("GRLASBCT")); b(QStringLiteral(" WHERE EMPRESA = ?")); })",
     {"GRLASBCT.EMPRESA"}},
    {"AColumnARowIsAskedFor",
     R"(f() { read(QStringLiteral("SELECT * FROM ORCAORCA")); }
double q = FigureOf(rows, "AORCA_QTD_ORCADA");)",
     {"ORCAORCA.AORCA_QTD_ORCADA"}},
    {"ATableHandedIn",
     R"(QString s = QStringLiteral("SELECT %1.ATITM_VALOR AS CODIGO FROM %1");)",
     {"VNDATITM.ATITM_VALOR"}},
    {"APrefixCompleted",
     R"(f() { q(QStringLiteral("SELECT ") + values(QStringLiteral("CSTACOPS.ACOPS_VALOR_MAP_"))); })",
     {"CSTACOPS.ACOPS_VALOR_MAP_01", "CSTACOPS.ACOPS_VALOR_MAP_02", "CSTACOPS.ACOPS_VALOR_MAP_03"}},
    {"ATablesPrefixHandedIn",
     R"(f() { receipts(QStringLiteral("ADMANRTR"), QStringLiteral("ANRTR")); }
QString sql(QString prefix) { return QStringLiteral(" AND %1_QTD_ESTOQUE <> 0").arg(prefix); })",
     {"ADMANRTR.ANRTR_QTD_ESTOQUE"}},
    {"ASuffixAfterAPrefix",
     R"(f() { return table + u'.' + prefix + QStringLiteral("_QTD_ESTOQUE"); }
g() { h(QStringLiteral("CPRAOPTR")); })",
     {"CPRAOPTR.AOPTR_QTD_ESTOQUE"}},
    {"CommentsAside",
     R"(// "SELECT AORCA_QTD_ORCADA"
/* "ATITM_VALOR" */ char c = '"'; QString s = QStringLiteral("ATAXA_VALOR_01");)",
     {"ORCATAXA.ATAXA_VALOR_01"}},
    {"QuotedTextsAside",
     R"(q(QStringLiteral("SELECT 1 FROM ORCAORCA WHERE AORCA_TIPO = 'ATITM_VALOR'"));)",
     {"ORCAORCA.AORCA_TIPO"}},
    // SQL reads a name in any case; a caption or a message that holds a column's name
    // ("Mensagem", "para") is no statement.
    {"AnyCaseInAStatement",
     R"(q(QStringLiteral("select vndamset.amset_linha, Amset_Produto from Vndamset where amset_rev = ?"));)",
     {"VNDAMSET.AMSET_LINHA", "VNDAMSET.AMSET_PRODUTO", "VNDAMSET.AMSET_REV"}},
    {"AnAliasInLowerCase",
     R"(f() { q(QStringLiteral("select t1.atitm_valor from vndatitm t1")); })",
     {"VNDATITM.ATITM_VALOR"}},
    {"ALowerCaseColumnARowIsAskedFor",
     R"(f() { read(QStringLiteral("SELECT * FROM ORCAORCA")); }
double q = FigureOf(rows, "aorca_qtd_orcada");)",
     {"ORCAORCA.AORCA_QTD_ORCADA"}},
    {"CaptionsAside",
     R"(f() { label(QStringLiteral("Mensagem")); hint(QStringLiteral("E-mail para envio"));
      q(QStringLiteral("select assunto from grlaevml")); })",
     {"GRLAEVML.ASSUNTO"}},
};

}  // namespace

TEST(CodeColumns, ReadsTheNamesAsTheCodeWritesThem) {
    ASSERT_FALSE(TheSchema().empty());
    for (const Case& c : Cases) {
        const std::set<QString> got = named(QString::fromUtf8(c.code));
        EXPECT_EQ(got, c.columns) << c.name << ": "
                                  << QStringList(got.begin(), got.end()).join(u' ').toStdString();
    }
}

// Every column a file of src/ names has a line in docs/reads.md (of a figure, of the
// columns that decide none, or of the keys); the failure names the file.
TEST(CodeColumns, EveryColumnTheCodeNamesStandsInTheList) {
    const auto list =
        frametest::ReadsList(SourceDir + QStringLiteral("/docs/reads.md"), TheSchema());
    ASSERT_FALSE(list.empty());
    std::set<QString> listed;
    for (const frametest::ListLine& line : list)
        listed.insert(line.columns.begin(), line.columns.end());
    const auto byFile = frametest::ColumnsTheCodeNames(SourceDir, TheSchema());
    std::map<QString, QStringList> unlisted;  // by column, the files that name it
    std::set<QString> all;
    for (const auto& [file, columns] : byFile)
        for (const QString& c : columns) {
            all.insert(c);
            if (!listed.count(c)) unlisted[c] << file;
        }
    QStringList wrong;
    for (const auto& [column, files] : unlisted)
        wrong << files.join(QStringLiteral(", ")) + QStringLiteral(" names ") + column +
                     QStringLiteral(", which no line of docs/reads.md names");
    qInfo().noquote() << QStringLiteral("%1 columns the code names, in %2 files")
                             .arg(all.size())
                             .arg(byFile.size());
    EXPECT_GT(all.size(), 300u);
    // The schema's view of the stock moves reads the moves' columns.
    EXPECT_TRUE(byFile.count(QStringLiteral("db/schema.sql")) &&
                byFile.at(QStringLiteral("db/schema.sql"))
                    .count(QStringLiteral("ADMATRNS.ATRNS_QTD_ESTOQUE")));
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " unlisted:\n"
                                 << wrong.join(u'\n').toStdString();
}

// Every table a statement of the code names (after FROM, JOIN, INTO or UPDATE, or in a
// FROM's list) is a table or view of db/schema.sql, or one the code makes itself (a
// temporary table, a WITH's name): a new table's register fails here, naming the table
// and its files, until the schema creates it.
TEST(CodeColumns, EveryTableTheCodeNamesStandsInTheSchema) {
    ASSERT_FALSE(TheSchema().empty());
    static const QRegularExpression after(QStringLiteral(
        "\\b(?:FROM|JOIN|INTO|UPDATE)\\s+([A-Za-z_]\\w*(?:\\s*,\\s*[A-Za-z_]\\w*)*)(\\s*\\()?"));
    static const QRegularExpression made(
        QStringLiteral("(?:\\bCREATE\\s+TEMP(?:ORARY)?\\s+TABLE\\s+(\\w+))|(?:\\b(\\w+)\\s*(?:\\(["
                       "\\w\\s,]*\\))?\\s+AS\\s*\\()"));
    // What follows a FROM or an INTO and is no table: SQL's own words, a COPY's input.
    static const QStringList words = {QStringLiteral("LATERAL"), QStringLiteral("SET"),
                                      QStringLiteral("STDIN"), QStringLiteral("sqlite_master"),
                                      QStringLiteral("information_schema")};
    std::map<QString, std::vector<QString>> literals;  // by file
    QSet<QString> ownTables;
    QDirIterator it(SourceDir + QStringLiteral("/src"), {"*.h", "*.cpp"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        std::vector<QString>& texts = literals[QDir(SourceDir).relativeFilePath(path)];
        for (const frametest::CodeLiteral& literal :
             frametest::CodeLiterals(QString::fromUtf8(f.readAll()))) {
            texts.push_back(literal.text);
            for (auto m = made.globalMatch(literal.text); m.hasNext();) {
                const auto match = m.next();
                ownTables.insert(
                    (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1))
                        .toUpper());
            }
        }
    }
    std::map<QString, QStringList> unknown;  // by table, the files that name it
    int named = 0;
    for (const auto& [file, texts] : literals)
        for (const QString& text : texts)
            for (auto m = after.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                if (!match.captured(2).isEmpty()) continue;  // a function's rows
                for (QString table : match.captured(1).split(u',')) {
                    table = table.trimmed();
                    if (words.contains(table, Qt::CaseInsensitive) ||
                        ownTables.contains(table.toUpper()))
                        continue;
                    ++named;
                    if (!TheSchema().table(table) && !unknown[table].contains(file))
                        unknown[table] << file;
                }
            }
    QStringList wrong;
    for (const auto& [table, files] : unknown)
        wrong << table + QStringLiteral(", named by ") + files.join(QStringLiteral(", ")) +
                     QStringLiteral(", is no table of db/schema.sql: create it there");
    EXPECT_GT(named, 100);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

// Every source and header of src/ stands in the source list of its folder's CMakeLists.txt
// (the nearest one above it): a new window's files left out of it are named here, with
// the list to add them to, even where nothing else would miss them yet.
TEST(CodeColumns, EveryFileOfSrcStandsInItsFoldersSourceList) {
    QStringList wrong;
    int files = 0;
    QDirIterator it(SourceDir + QStringLiteral("/src"), {"*.h", "*.cpp"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QDir folder = QFileInfo(path).dir();
        while (!folder.exists(QStringLiteral("CMakeLists.txt")) && folder.cdUp()) {
        }
        QFile list(folder.filePath(QStringLiteral("CMakeLists.txt")));
        if (!list.open(QIODevice::ReadOnly)) continue;
        ++files;
        const QString name = folder.relativeFilePath(path);
        const QRegularExpression listed(QStringLiteral("(?<![\\w/])") +
                                        QRegularExpression::escape(name) +
                                        QStringLiteral("(?![\\w.])"));
        if (!listed.match(QString::fromUtf8(list.readAll())).hasMatch())
            wrong << QDir(SourceDir).relativeFilePath(path) +
                         QStringLiteral(" is in no source list: add it to ") +
                         QDir(SourceDir).relativeFilePath(list.fileName());
    }
    EXPECT_GT(files, 300);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

// The windows a file of src/ is of, which the drive's failure names with the file
// (statement_drive_test.cpp): a window's own file, what it reaches through its header,
// and a source without a header of its own that defines what a reached header declares.
TEST(CodeColumns, EachFileIsOfTheWindowsThatReachIt) {
    const auto windows = frametest::WindowsOfFiles(SourceDir);
    const struct {
        const char* file;
        const char* form;
        bool of;
    } cases[] = {
        {"src/reports/master_plan_window.cpp", "frmConQvTOrcMsv", true},
        {"src/reports/master_plan.cpp", "frmConQvTOrcMsv", true},
        {"src/calculation/memory_costs.cpp", "frmMovQvCor", true},
        {"src/common/services/lookups.cpp", "frmMovQvTabPreco", true},
        {"src/reports/master_plan.cpp", "frmMovQvCor", false},
        {"src/calculation/readjustment.cpp", "frmMovQvCor", false},
    };
    for (const auto& c : cases) {
        const auto found = windows.find(QString::fromUtf8(c.file));
        const bool of = found != windows.end() && found->second.contains(QString::fromUtf8(c.form));
        EXPECT_EQ(of, c.of) << c.file << (c.of ? " is not " : " is ") << c.form << "'s";
    }
}
