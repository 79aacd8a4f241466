#include "common/kit/grid_export.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "common/kit/export_window.h"
#include "common/services/session.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/test_hooks.h"
#include "support/entry_ways.h"
#include "support/exporting.h"
#include "support/scripted_dialogs.h"
#include "test_inquiry_window.h"

using platform::MsgAnswer;
namespace align = platform::align;

namespace {

using Column = TestInquiryWindow::Column;

// An inquiry with a hidden key column, a hidden row, accents, a number longer than
// its field, a code padded with blanks as the table holds it and a cell holding the
// delimiter and a quote.
std::unique_ptr<TestInquiryWindow> itemInquiry(const QString& name = "frmConQvTeste") {
    auto w = std::make_unique<TestInquiryWindow>(
        name,
        std::vector<Column>{{1200, align::LeftCenter},
                            {2500, align::LeftCenter},
                            {0, align::LeftCenter},
                            {1500, align::RightCenter},
                            {600, align::CenterCenter},
                            {1800, align::LeftTop},
                            {1500, align::General}},
        std::vector<QStringList>{
            {"Código", "Descrição", "Chave", "Quantidade", "U/M", "Observação", "Valor"},
            {"AÇÃO-01", "Descrição da peça", "20240301", "12,500", "PÇ", "Instalação", "1.234,56"},
            {"PEÇA-02         ", "Parafuso 1/4\" ; cabeça", "20240302", "1,000", "UN",
             "sem observação", "12345678901234567890,12"},
            {"OCULTA", "Linha oculta", "20240303", "9,000", "UN", "não sai", "0,00"},
            {"ITEM-04", "Arruela lisa", "20240304", "150,000", "UN", "", "-15,75"}});
    w->show();
    QTest::mouseClick(w->button("cmdConsultar"), Qt::LeftButton);
    w->hideRow(3);
    return w;
}

// The structure inquiry with budgeted cost: two caption rows, row 0 merged over the
// groups of three value columns.
std::unique_ptr<TestInquiryWindow> costStructure(const QString& name) {
    std::vector<Column> columns;
    QStringList top, captions, data;
    for (int c = 0; c < 42; ++c) {
        int width = 900;
        int alignment = align::RightCenter;
        QString group;
        if (c <= 7 || c == 11 || c == 15 || c == 16) alignment = align::LeftCenter;
        if (c == 0) width = 1700;
        if (c == 1) width = 2600;
        if (c == 8 || c == 12 || c == 13 || c == 16 || (c >= 23 && c <= 37)) width = 0;
        if (c >= 20 && c <= 22) alignment = align::LeftCenter;  // caption left in its span
        if (c >= 8 && c <= 10) group = "VALOR TOTAL";
        if (c >= 12 && c <= 14) group = "VALOR UNITÁRIO";
        if (c >= 17 && c <= 19) group = "MATÉRIA-PRIMA";
        if (c >= 20 && c <= 22) group = "MÃO DE OBRA";
        if (c >= 38 && c <= 40) group = "DESPESAS";
        if (c == 41) group = "ALÉM";
        columns.push_back({width, alignment});
        top << (group.isEmpty() ? (c == 0 ? QStringLiteral("Estrutura") : QString()) : group);
        captions << (c == 0 ? QStringLiteral("Código") : QStringLiteral("Moeda %1").arg(c));
        data << (c == 0   ? QStringLiteral("PEÇA-01")
                 : c == 1 ? QStringLiteral("Descrição do conjunto")
                          : QStringLiteral("%1,00").arg(c * 11));
    }
    auto w = std::make_unique<TestInquiryWindow>(name, columns,
                                                 std::vector<QStringList>{top, captions, data});
    w->show();
    QTest::mouseClick(w->button("cmdConsultar"), Qt::LeftButton);
    return w;
}

using testsupport::ExportChoice;

// The user's way through the export window: "Gera Arq." on the inquiry, a file picked
// with a double-click, the options, "Gera Arquivo".
class GridExport : public ::testing::Test {
  protected:
    void TearDown() override {
        if (common::frmTabExpGrid* w = common::frmTabExpGrid::instance()) delete w;
    }

    common::frmTabExpGrid* openExport(TestInquiryWindow& inquiry) {
        return testsupport::openExport(inquiry.button("cmdGeraArq"));
    }

    template <typename T>
    static T* control(QWidget* w, const char* name) {
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    void chooseFile(common::frmTabExpGrid* w, const QString& path) {
        testsupport::chooseExportFile(w, dialogs, path);
    }

    // Picks the file and options and exports; returns the path written.
    QString exportTo(TestInquiryWindow& inquiry, const ExportChoice& choice) {
        common::frmTabExpGrid* w = openExport(inquiry);
        EXPECT_NE(w, nullptr);
        if (!w) return {};
        const QString path = dir.filePath(choice.fileName);
        testsupport::exportFile(w, dialogs, path, choice);
        return path;
    }

    // The file's text with its CR LF line ends as "\n"; fails on a bare line feed.
    static QString fileText(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no file " << path.toStdString();
            return {};
        }
        const QByteArray bytes = f.readAll();
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "every line ends with CR LF";
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        return QString::fromUtf8(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }

    testsupport::ScriptedDialogs dialogs;
    QTemporaryDir dir;
};

}  // namespace

TEST_F(GridExport, ExportsOfTheInquiryEqualTheirFiles) {
    const struct {
        ExportChoice choice;
        const char* expected;
    } cases[] = {
        {{"relatorio.csv", true, ";", true}, "export_delimited.csv"},
        {{"relatorio.txt", true, ";", true}, "export_delimited.txt"},
        {{"relatorio.txt", false, "", true}, "export_fixed.txt"},
        {{"relatorio.txt", false, "", false}, "export_fixed_accents.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto inquiry = itemInquiry();
        const QString path = exportTo(*inquiry, c.choice);
        EXPECT_TRUE(MatchesExpectedFile(c.expected, fileText(path)));
        delete common::frmTabExpGrid::instance();
    }
}

TEST_F(GridExport, FixedWidthFieldsFollowTheColumnWidths) {
    auto inquiry = itemInquiry();
    const QStringList lines =
        fileText(exportTo(*inquiry, {"fixo.txt", false, "", false})).split('\n');
    ASSERT_GE(lines.size(), 3);
    // 1500 twips: 19 characters; the long number keeps its last 19.
    const int valueStart = 16 + 30 + 19 + 1 + 10 + 23;
    EXPECT_EQ(lines[2].mid(valueStart), "5678901234567890,12");
    EXPECT_EQ(lines[1].mid(16 + 30, 19), "             12,500");
    // The hidden key column and the hidden row are not there.
    EXPECT_FALSE(lines.join('\n').contains("20240301"));
    EXPECT_FALSE(lines.join('\n').contains("OCULTA"));
}

TEST_F(GridExport, DelimitedExportReadsBackIntoTheVisibleCells) {
    auto inquiry = itemInquiry();
    const QString text = fileText(exportTo(*inquiry, {"volta.csv", true, ";", false}));
    const std::vector<QStringList> rows = testsupport::readDelimited(text, u';');

    std::vector<QStringList> visible;
    platform::Grid* g = inquiry->grid();
    for (int r = 0; r < g->rows(); ++r) {
        if (g->rowHeightTwips(r) == 0) continue;
        QStringList row;
        // What the grid shows: a padded code's trailing blanks are not seen.
        for (int c = 0; c < g->cols(); ++c)
            if (g->colWidth(c) != 0) {
                QString shown = g->textMatrix(r, c);
                while (shown.endsWith(u' ')) shown.chop(1);
                row << shown;
            }
        visible.push_back(row);
    }
    EXPECT_EQ(rows, visible);
    EXPECT_EQ(rows.at(2).at(0), "PEÇA-02");
}

TEST(ExportLines, CellsWithLineBreaksAndQuotesReadBackWhole) {
    common::ExportGridData data;
    data.colWidths = {1000, 1000};
    data.rowHidden = {false, false};
    data.cells = {{{"A", align::LeftCenter}, {"B", align::LeftCenter}},
                  {{"linha 1\r\nlinha 2", align::LeftCenter}, {"diz \"sim\"", align::LeftCenter}}};
    common::ExportOptions options;
    options.delimited = true;
    options.delimiter = QStringLiteral(",");
    const QStringList lines = common::ExportLines(data, options);
    EXPECT_EQ(lines, (QStringList{"A,B", "\"linha 1\r\nlinha 2\",\"diz \"\"sim\"\"\""}));
    const auto rows = testsupport::readDelimited(lines.join('\n') + '\n', u',');
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (QStringList{"linha 1\r\nlinha 2", "diz \"sim\""}));
}

// A text a spreadsheet would run as a formula is written so that it shows as text;
// numbers, negative ones included, stay numbers.
TEST(ExportLines, FormulaLikeTextsAreWrittenAsText) {
    const struct {
        const char *text, *written;
    } cases[] = {
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+55 11 5555-0000", "'+55 11 5555-0000"},
        {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
        {"-2+3", "'-2+3"},
        {"-cmd|' /C calc'!A0", "'-cmd|' /C calc'!A0"},
        {"-", "'-"},
        {"-12,50", "-12,50"},
        {"-1.234,56", "-1.234,56"},
        {"-0,5%", "-0,5%"},
        {"12,50", "12,50"},
        {"A=B", "A=B"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::AsSpreadsheetText(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.written))
            << c.text;

    // In a delimited file the guard comes before the quoting; fixed width is a
    // report layout and keeps the text as it is.
    common::ExportGridData data;
    data.colWidths = {1000, 1000};
    data.rowHidden = {false};
    data.cells = {{{"=1+1;2", align::LeftCenter}, {"-15,75", align::RightCenter}}};
    common::ExportOptions options;
    options.delimited = true;
    options.delimiter = QStringLiteral(";");
    EXPECT_EQ(common::ExportLines(data, options), (QStringList{"\"'=1+1;2\";-15,75"}));
    options.delimited = false;
    EXPECT_EQ(common::ExportLines(data, options).first().left(14),
              QStringLiteral("=1+1;2        "));
}

// A spreadsheet reads every line as a row of data: no hint line before the captions,
// and a line holds as many fields as the row has cells, the last one not followed by
// the delimiter (an empty last cell still has its own).
TEST(ExportLines, DelimitedLinesHoldTheCellsAndNothingElse) {
    const struct {
        const char* name;
        std::vector<common::ExportCell> cells;
        const char* delimiter;
        const char* line;
    } cases[] = {
        {"one cell", {{"X", align::LeftCenter}}, "|", "X"},
        {"two cells", {{"X", align::LeftCenter}, {"1,5", align::RightCenter}}, ";", "X;1,5"},
        {"last cell empty", {{"X", align::LeftCenter}, {"", align::LeftCenter}}, ";", "X;"},
        {"all empty", {{"", align::LeftCenter}, {"", align::LeftCenter}}, ";", ";"},
        {"a longer delimiter", {{"A", align::LeftCenter}, {"B", align::LeftCenter}}, "::", "A::B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        common::ExportGridData data;
        data.colWidths = std::vector<int>(c.cells.size(), 1000);
        data.rowHidden = {false};
        data.cells = {c.cells};
        common::ExportOptions options;
        options.delimited = true;
        options.delimiter = QString::fromUtf8(c.delimiter);
        EXPECT_EQ(common::ExportLines(data, options), QStringList{QString::fromUtf8(c.line)});
    }
}

// The costed structure's captions, merged on screen over groups of columns, are written
// as every window's are: each in every column it stands over, so that each heading line
// has a cell over every cell of the lines below it, delimited or in fixed-width columns.
TEST_F(GridExport, CaptionsOverGroupsOfColumnsStandOverEachOfThem) {
    const struct {
        ExportChoice choice;
        const char* expected;
    } cases[] = {
        {{"estrutura.txt", false, "", true}, "export_cost_structure.txt"},
        {{"estrutura.csv", true, ";", true}, "export_cost_structure.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto inquiry = costStructure("frmConQvCoC");
        const QString text = fileText(exportTo(*inquiry, c.choice));
        EXPECT_TRUE(MatchesExpectedFile(c.expected, text));
        delete common::frmTabExpGrid::instance();
        const QStringList lines = text.split(u'\n');
        ASSERT_GE(lines.size(), 3);
        for (int r = 0; r < 2; ++r) {
            if (c.choice.delimited)
                EXPECT_EQ(lines[r].count(u';'), lines[2].count(u';')) << lines[r].toStdString();
            else
                EXPECT_EQ(lines[r].size(), lines[2].size()) << lines[r].toStdString();
        }
        // Another window with the same grid writes the same file.
        auto other = costStructure("frmConQvCoF");
        EXPECT_EQ(fileText(exportTo(*other, c.choice)), text);
        delete common::frmTabExpGrid::instance();
    }
}

// Accented letters of Portuguese, as "Texto sem acentos" must leave none of them.
bool hasAccents(const QString& text) {
    for (const QChar ch : text)
        if (QStringLiteral("áàâãäéèêëíìîïóòôõöúùûüçÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇ´`^~¨").contains(ch))
            return true;
    return false;
}

// "Texto sem acentos" writes the whole file without accents: the captions of every
// column (right-aligned, top-left, the first, the merged groups) as well as the texts
// of the cells; only the codes of the first column keep theirs, as the tables hold
// them. Without it, the captions keep theirs.
TEST_F(GridExport, WithoutAccentsNoCaptionKeepsThem) {
    const struct {
        const char* form;
        ExportChoice choice;
        int captionLines;
        const char* codeKept;  // a first-column code of the rows below the captions
    } cases[] = {
        {"frmConQvTeste", {"itens.csv", true, ";", true}, 1, "AÇÃO-01"},
        {"frmConQvTeste", {"itens.txt", false, "", true}, 1, "AÇÃO-01"},
        {"frmConQvCoC", {"estrutura.csv", true, ";", true}, 1, "PEÇA-01"},
        {"frmConQvCoC", {"estrutura.txt", false, "", true}, 1, "PEÇA-01"},
        {"frmConQvCoF", {"outra.csv", true, ";", true}, 1, "PEÇA-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.choice.fileName.toStdString());
        const QString form = QString::fromLatin1(c.form);
        auto inquiry = form == "frmConQvTeste" ? itemInquiry(form) : costStructure(form);
        const QStringList lines = fileText(exportTo(*inquiry, c.choice)).split('\n');
        delete common::frmTabExpGrid::instance();
        ASSERT_GT(lines.size(), c.captionLines);
        const QStringList captions = lines.mid(0, c.captionLines);
        EXPECT_FALSE(hasAccents(captions.join('\n'))) << captions.join('\n').toStdString();
        EXPECT_TRUE(
            captions.join('\n').contains(form == "frmConQvTeste" ? "Observacao" : "UNITARIO"));
        const QString code = QString::fromUtf8(c.codeKept);
        EXPECT_TRUE(std::any_of(lines.begin() + c.captionLines, lines.end(),
                                [&](const QString& line) { return line.startsWith(code); }))
            << lines.join('\n').toStdString();
        // Ticked off, the captions keep their accents.
        auto again = form == "frmConQvTeste" ? itemInquiry(form) : costStructure(form);
        ExportChoice accented = c.choice;
        accented.withoutAccents = false;
        accented.fileName = "com-" + accented.fileName;
        const QString kept = fileText(exportTo(*again, accented));
        delete common::frmTabExpGrid::instance();
        EXPECT_TRUE(hasAccents(kept.section('\n', 0, c.captionLines - 1)))
            << kept.section('\n', 0, c.captionLines - 1).toStdString();
    }
}

// The lines that close the file (a result cut short, the items left out and why) are
// texts of the file too: without accents when it goes without, as they were told
// otherwise.
TEST(ExportLines, WithoutAccentsTheClosingLinesLoseThemToo) {
    const QStringList leftOut = {
        QStringLiteral("Itens não considerados por valores inválidos nas tabelas:"),
        QStringLiteral("PEÇA-02 Revisão 01: \"Custo Médio\" não numérico")};
    for (const bool delimited : {true, false}) {
        for (const bool withoutAccents : {true, false}) {
            SCOPED_TRACE(std::string(delimited ? "delimited" : "fixed") +
                         (withoutAccents ? ", without accents" : ", with accents"));
            common::ExportGridData data;
            data.colWidths = {1000, 2000};
            data.rowHidden = {false, false};
            data.cells = {{{"Código", align::LeftCenter}, {"Descrição", align::LeftCenter}},
                          {{"PEÇA-01", align::LeftCenter}, {"Peça única", align::LeftCenter}}};
            data.incomplete = true;
            data.leftOut = leftOut;
            common::ExportOptions options;
            options.delimited = delimited;
            options.delimiter = delimited ? QStringLiteral(";") : QString();
            options.withoutAccents = withoutAccents;
            const QStringList lines = common::ExportLines(data, options);
            ASSERT_EQ(lines.size(), 5);
            const QStringList closing = lines.mid(2);
            EXPECT_EQ(hasAccents(closing.join('\n')), !withoutAccents)
                << closing.join('\n').toStdString();
            EXPECT_EQ(hasAccents(lines[0]), !withoutAccents) << lines[0].toStdString();
            if (withoutAccents) {
                EXPECT_EQ(closing[1],
                          QStringLiteral("Itens nao considerados por valores invalidos nas "
                                         "tabelas:"));
                EXPECT_EQ(closing[2],
                          QStringLiteral("PECA-02 Revisao 01: \"Custo Medio\" nao numerico"));
            } else {
                EXPECT_EQ(closing.mid(1), leftOut);
            }
            EXPECT_TRUE(lines[1].startsWith(QStringLiteral("PEÇA-01")));
        }
    }
}

// A comparison's second caption row ("Custo Orçado", "Custo Médio", "Preço") is a caption
// as much as the first: "Texto sem acentos" takes the accents off every caption row of the
// result, whatever its cells' alignment and column, and off no data row's first column.
TEST(ExportLines, WithoutAccentsEveryCaptionRowLosesThem) {
    using common::ResultColumn;
    common::ResultTable table({ResultColumn{"Família", align::LeftCenter, 1200},
                               ResultColumn{"Descrição", align::LeftTop, 2500},
                               ResultColumn{"Orçado", align::RightCenter, 1500},
                               ResultColumn{"Médio", align::General, 1500}});
    table.addHeadingRow({"Código", "Observação", "Custo Orçado", "Custo Médio"});
    table.addHeadingRow({"Período: junho", "Preço", "Variação", "Índice"});
    table.append(QStringList{"AÇO-01", "Chapa de aço", "1.234,56", "1.000,00"});
    const common::ExportGridData data = common::ExportDataOf(table);
    EXPECT_EQ(data.captionRows, 3);
    for (const bool delimited : {false, true}) {
        SCOPED_TRACE(delimited ? "delimited" : "fixed");
        common::ExportOptions options;
        options.delimited = delimited;
        options.delimiter = delimited ? QStringLiteral(";") : QString();
        options.withoutAccents = true;
        const QStringList lines = common::ExportLines(data, options);
        ASSERT_EQ(lines.size(), 4);
        for (int r = 0; r < 3; ++r)
            EXPECT_FALSE(hasAccents(lines[r])) << r << ": " << lines[r].toStdString();
        EXPECT_TRUE(lines[1].contains("Custo Orcado")) << lines[1].toStdString();
        EXPECT_TRUE(lines[1].contains("Custo Medio")) << lines[1].toStdString();
        EXPECT_TRUE(lines[2].contains("Preco")) << lines[2].toStdString();
        EXPECT_TRUE(lines[3].startsWith("AÇO-01")) << lines[3].toStdString();
        EXPECT_TRUE(lines[3].contains("Chapa de aco")) << lines[3].toStdString();
        // Ticked off, every caption row keeps its accents.
        options.withoutAccents = false;
        const QStringList kept = common::ExportLines(data, options);
        for (int r = 0; r < 3; ++r) EXPECT_TRUE(hasAccents(kept[r])) << kept[r].toStdString();
    }
}

TEST_F(GridExport, RefusalsWriteNothing) {
    // Only the captions: nothing to export.
    {
        auto empty = std::make_unique<TestInquiryWindow>(
            "frmConQvTeste", std::vector<Column>{{1000, align::LeftCenter}},
            std::vector<QStringList>{{"Código"}});
        QTest::mouseClick(empty->button("cmdConsultar"), Qt::LeftButton);
        EXPECT_FALSE(empty->button("cmdGeraArq")->isEnabled());
        dialogs.expectMessage(MsgAnswer::Ok, "Dados insuficientes para gerar arquivo");
        common::ExportGrid(empty.get());
        EXPECT_EQ(common::frmTabExpGrid::instance(), nullptr);
        EXPECT_TRUE(empty->isEnabled());
    }

    // Delimited without a delimiter.
    auto inquiry = itemInquiry();
    common::frmTabExpGrid* w = openExport(*inquiry);
    ASSERT_NE(w, nullptr);
    const QString path = dir.filePath("sem.csv");
    chooseFile(w, path);
    QTest::mouseClick(control<QCheckBox>(w, "chkDelimitar"), Qt::LeftButton);
    dialogs.expectMessage(MsgAnswer::Ok, "Simbolo delimitador deverá ser informado");
    QTest::mouseClick(control<QPushButton>(w, "cmdIncluir"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(control<QPushButton>(w, "cmdIncluir")->isEnabled());
    EXPECT_EQ(w->focusWidget(), control<QPushButton>(w, "cmdFim"));

    // A file that cannot be created: the error box, and the window goes on.
    QTest::mouseClick(control<QCheckBox>(w, "chkDelimitar"), Qt::LeftButton);
    chooseFile(w, "/nonexistent-folder/x.txt");
    dialogs.expectMessage(MsgAnswer::Ok, "/nonexistent-folder/x.txt");
    QTest::mouseClick(control<QPushButton>(w, "cmdIncluir"), Qt::LeftButton);
    EXPECT_EQ(common::frmTabExpGrid::instance(), w);
    EXPECT_TRUE(control<QPushButton>(w, "cmdFim")->isEnabled());

    // The inquiry it exports from has been closed.
    chooseFile(w, path);
    inquiry.reset();
    dialogs.expectMessage(MsgAnswer::Ok, "foi fechada");
    QTest::mouseClick(control<QPushButton>(w, "cmdIncluir"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(path));
}

// A full disk while exporting over an existing file: the old file stays as it was,
// the user is told which file and why, and the window goes on.
TEST_F(GridExport, AFailedWriteKeepsTheOldFileAndNamesFileAndReason) {
    auto inquiry = itemInquiry();
    const QString path = dir.filePath("relatorio.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("exportação anterior\r\n");
    }
    platform::testHooks::failNthFileWrite(1);
    dialogs.expectMessage(MsgAnswer::Ok, "Não foi possível gravar o arquivo " + path +
                                             ": não há espaço livre no disco");
    exportTo(*inquiry, {"relatorio.txt", false, "", false});
    platform::testHooks::failNthFileWrite(0);
    EXPECT_EQ(fileText(path), QStringLiteral("exportação anterior\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"relatorio.txt"});
    common::frmTabExpGrid* w = common::frmTabExpGrid::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(control<QPushButton>(w, "cmdFim")->isEnabled());
}

TEST_F(GridExport, WindowStateAcrossExports) {
    auto inquiry = itemInquiry();
    common::frmTabExpGrid* w = openExport(*inquiry);
    ASSERT_NE(w, nullptr);
    auto* incluir = control<QPushButton>(w, "cmdIncluir");
    auto* arqLog = control<QLineEdit>(w, "txtArqLog");
    EXPECT_TRUE(w->windowTitle().startsWith("Gera Arquivo da Consulta - "));
    EXPECT_FALSE(incluir->isEnabled());

    // A cancelled dialog changes nothing; Enter in the name opens it as well.
    dialogs.answerSaveFile(std::nullopt);
    QTest::mouseDClick(arqLog, Qt::LeftButton);
    EXPECT_TRUE(arqLog->text().isEmpty());
    EXPECT_FALSE(incluir->isEnabled());
    ASSERT_FALSE(dialogs.fileRequests().empty());
    EXPECT_EQ(dialogs.fileRequests().back().selectedFilter, "Arquivos Texto (*.txt)");
    dialogs.answerSaveFile(dir.filePath("um.txt"));
    arqLog->setFocus();
    QTest::keyClick(arqLog, Qt::Key_Return);
    EXPECT_EQ(arqLog->text(), dir.filePath("um.txt"));
    EXPECT_TRUE(incluir->isEnabled());
    EXPECT_EQ(w->focusWidget(), incluir);

    // One export per chosen file; the grid stays on the cell the user is on.
    const int row = inquiry->grid()->row(), col = inquiry->grid()->col();
    QTest::mouseClick(incluir, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(dir.filePath("um.txt")));
    EXPECT_FALSE(incluir->isEnabled());
    EXPECT_EQ(inquiry->grid()->row(), row);
    EXPECT_EQ(inquiry->grid()->col(), col);

    // Gera Arq. on another inquiry brings this window up, still on its own source.
    auto second = itemInquiry("frmConQvOutra");
    EXPECT_EQ(openExport(*second), w);
    EXPECT_EQ(w->sourceWindow(), inquiry.get());

    // Limpar.
    chooseFile(w, dir.filePath("dois.txt"));
    QTest::mouseClick(control<QCheckBox>(w, "chkSemAcento"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(w, "cmdLimpar"), Qt::LeftButton);
    EXPECT_TRUE(arqLog->text().isEmpty());
    EXPECT_FALSE(control<QCheckBox>(w, "chkSemAcento")->isChecked());
    EXPECT_FALSE(incluir->isEnabled());

    // Once its source is closed, the next Gera Arq. gives it the new one.
    inquiry.reset();
    EXPECT_EQ(openExport(*second), w);
    EXPECT_EQ(w->sourceWindow(), second.get());

    QTest::mouseClick(control<QPushButton>(w, "cmdFim"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(common::frmTabExpGrid::instance(), nullptr);
}

// An export leaves the grid beneath as the user left it (the cell he is on, the rows and
// columns in view), says on its foot line where the file went and how many lines it
// holds, and Esc closes the window, from its name, its boxes or its buttons.
TEST_F(GridExport, TheFootLineSaysWhereTheFileWentAndTheGridStaysWhereItWas) {
    std::vector<Column> columns(12, Column{1800, align::RightCenter});
    std::vector<QStringList> rows;
    QStringList captions;
    for (int c = 0; c < 12; ++c) captions << QStringLiteral("Coluna %1").arg(c);
    rows.push_back(captions);
    for (int r = 1; r <= 300; ++r) {
        QStringList cells;
        for (int c = 0; c < 12; ++c) cells << QStringLiteral("%1,%2").arg(r).arg(c);
        rows.push_back(cells);
    }
    TestInquiryWindow inquiry(QStringLiteral("frmConQvTeste"), columns, rows);
    inquiry.resize(640, 400);
    inquiry.show();
    QTest::mouseClick(inquiry.button("cmdConsultar"), Qt::LeftButton);
    platform::Grid* g = inquiry.grid();
    g->setRow(150);
    g->setCol(5);
    g->scrollTo(g->model()->index(150, 5), QAbstractItemView::PositionAtCenter);
    const int vertical = g->verticalScrollBar()->value();
    const int horizontal = g->horizontalScrollBar()->value();
    ASSERT_GT(vertical, 0);

    struct Choice {
        const char* file;
        bool delimited;
        const char* said;
    };
    const Choice choices[] = {
        {"todas.txt", false, "301 linhas."},
        {"todas.csv", true, "301 linhas."},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.file);
        common::frmTabExpGrid* w = openExport(inquiry);
        ASSERT_NE(w, nullptr);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        ExportChoice choice{QString::fromLatin1(c.file), c.delimited, QStringLiteral(";")};
        testsupport::exportFile(w, dialogs, path, choice);
        EXPECT_EQ(testsupport::fileLines(path).size(), 301);
        EXPECT_EQ(control<QLabel>(w, "lblComentário")->text(),
                  QStringLiteral("Arquivo gerado: ") + QFileInfo(path).absoluteFilePath() +
                      QStringLiteral(", ") + QString::fromLatin1(c.said));
        EXPECT_EQ(g->row(), 150);
        EXPECT_EQ(g->col(), 5);
        EXPECT_EQ(g->verticalScrollBar()->value(), vertical);
        EXPECT_EQ(g->horizontalScrollBar()->value(), horizontal);
        QTest::mouseClick(control<QPushButton>(w, "cmdFim"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Esc closes it from wherever the keys are in it.
    for (const char* at : {"txtArqLog", "chkSemAcento", "txtDelimitador", "cmdLimpar"}) {
        SCOPED_TRACE(at);
        common::frmTabExpGrid* w = openExport(inquiry);
        ASSERT_NE(w, nullptr);
        QWidget* keys = control<QWidget>(w, at);
        keys->setFocus();
        QTest::keyClick(keys, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(common::frmTabExpGrid::instance(), nullptr);
    }
    EXPECT_TRUE(dialogs.allAnswered());
}

// The file's name however it comes into the box (typed, committed by an input method,
// pasted, dropped, put there by the program, chosen in the dialog) is used as it
// stands: a name a file may be written to turns "Gera Arquivo" on, the box shows it
// whole in its tooltip, and the file written bears it, its extension as given. The
// dialog opened from the box starts on the name typed, in the list of its extension.
// A folder, or no name, leaves "Gera Arquivo" off, typed or chosen.
TEST_F(GridExport, ANameHoweverItComesIsUsedAsItStands) {
    auto inquiry = itemInquiry();
    common::frmTabExpGrid* w = openExport(*inquiry);
    ASSERT_NE(w, nullptr);
    auto* arqLog = control<QLineEdit>(w, "txtArqLog");
    auto* incluir = control<QPushButton>(w, "cmdIncluir");
    auto* limpar = control<QPushButton>(w, "cmdLimpar");
    int n = 0;
    for (const testsupport::EntryWay& way : testsupport::entryWays()) {
        if (!way.offered()) continue;
        SCOPED_TRACE(way.name);
        QTest::mouseClick(limpar, Qt::LeftButton);
        ASSERT_FALSE(incluir->isEnabled());
        // A long name in a folder of its own, as a user keeps his exports.
        const QString folder = dir.filePath(QStringLiteral("exportações de junho/custos orçados"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("calc%1.csv").arg(++n));
        arqLog->setFocus();
        way.enter(arqLog, path);
        EXPECT_EQ(arqLog->text(), path);
        EXPECT_EQ(arqLog->toolTip(), path);
        ASSERT_TRUE(incluir->isEnabled());
        QTest::mouseClick(incluir, Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).filter(QStringLiteral(".txt")),
                  QStringList());
    }

    // Typed, then the dialog: it starts on the name as typed, in the list of its
    // extension, and what it gives back is checked as a typed name is.
    const struct {
        const char* name;
        const char* list;
    } lists[] = {
        {"calc1.csv", "Arquivos de Troca de Dados (*.csv)"},
        {"calc1.TXT", "Arquivos Texto (*.txt)"},
        {"calc1.dados", "Todos os Arquivos (*.*)"},
        {"", "Arquivos Texto (*.txt)"},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        QTest::mouseClick(limpar, Qt::LeftButton);
        const QString typed = *l.name ? dir.filePath(QString::fromLatin1(l.name)) : QString();
        QTest::keyClicks(arqLog, typed);
        EXPECT_EQ(incluir->isEnabled(), !typed.isEmpty());
        dialogs.answerSaveFile(std::nullopt);
        QTest::keyClick(arqLog, Qt::Key_Return);
        ASSERT_FALSE(dialogs.fileRequests().empty());
        EXPECT_EQ(dialogs.fileRequests().back().fileName, typed);
        EXPECT_EQ(dialogs.fileRequests().back().selectedFilter, QString::fromLatin1(l.list));
        EXPECT_EQ(arqLog->text(), typed);  // a cancelled dialog changes nothing
    }

    // A relative name is taken from the program's folder: the tooltip names it whole.
    QTest::mouseClick(limpar, Qt::LeftButton);
    QTest::keyClicks(arqLog, QStringLiteral("calc1.csv"));
    EXPECT_EQ(arqLog->toolTip(), QDir::current().absoluteFilePath(QStringLiteral("calc1.csv")));
    EXPECT_TRUE(incluir->isEnabled());

    // A folder, typed or chosen, and no name: nothing to write to.
    for (const QString& folder : {dir.path(), dir.path() + u'/', dir.filePath("nova pasta/")}) {
        SCOPED_TRACE(folder.toStdString());
        QTest::mouseClick(limpar, Qt::LeftButton);
        QTest::keyClicks(arqLog, folder);
        EXPECT_FALSE(incluir->isEnabled());
        QTest::keyClicks(arqLog, QStringLiteral("x"));
        EXPECT_TRUE(incluir->isEnabled());
        arqLog->clear();
        EXPECT_FALSE(incluir->isEnabled());
        EXPECT_EQ(arqLog->toolTip(), QString());
    }
    dialogs.answerSaveFile(dir.path());
    dialogs.expectMessage(MsgAnswer::Ok, "Não foi possível gravar o arquivo " + dir.path() +
                                             ": o nome é de uma pasta");
    QTest::mouseDClick(arqLog, Qt::LeftButton);
    EXPECT_EQ(arqLog->text(), dir.path());
    EXPECT_FALSE(incluir->isEnabled());
    EXPECT_EQ(w->focusWidget(), arqLog);
}

TEST_F(GridExport, EnterOnTheDelimiterChecksItAndMovesOn) {
    auto inquiry = itemInquiry();
    common::frmTabExpGrid* w = openExport(*inquiry);
    ASSERT_NE(w, nullptr);
    auto* arqLog = control<QLineEdit>(w, "txtArqLog");
    auto* delimiter = control<QLineEdit>(w, "txtDelimitador");
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::mouseClick(control<QCheckBox>(w, "chkDelimitar"), Qt::LeftButton);
    delimiter->setFocus();
    EXPECT_EQ(control<QLabel>(w, "lblComentário")->text(),
              "Informe o simbolo delimitador ser usado.");

    dialogs.expectMessage(MsgAnswer::Ok, "Simbolo delimitador deverá ser informado");
    QTest::keyClick(delimiter, Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), delimiter);
    QTest::keyClicks(delimiter, ";");
    QTest::keyClick(delimiter, Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), arqLog);  // no file chosen yet

    chooseFile(w, dir.filePath("tres.csv"));
    delimiter->setFocus();
    QTest::keyClick(delimiter, Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), control<QPushButton>(w, "cmdIncluir"));
    EXPECT_EQ(delimiter->text(), ";");
}

TEST_F(GridExport, OpensBesideItsInquiryInTheMainWindowsArea) {
    QMdiArea area;
    area.resize(1000, 700);
    auto* inquiry =
        new TestInquiryWindow("frmConQvTeste", std::vector<Column>{{1000, align::LeftCenter}},
                              std::vector<QStringList>{{"Código"}, {"A1"}});
    area.addSubWindow(inquiry)->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    inquiry->show();
    QTest::mouseClick(inquiry->button("cmdConsultar"), Qt::LeftButton);

    common::frmTabExpGrid* w = openExport(*inquiry);
    ASSERT_NE(w, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea(), &area);
    EXPECT_EQ(w->sourceWindow(), inquiry);

    QTest::mouseClick(control<QPushButton>(w, "cmdFim"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(common::frmTabExpGrid::instance(), nullptr);
    EXPECT_EQ(area.subWindowList().size(), 1);
}
