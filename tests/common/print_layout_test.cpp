/*
 * Checks the printing of inquiry grids, from the click on a window's print button to the text on
 * the pages. The fixture's tests open a window over made-up budget rows, queue the answers to the
 * coming dialogs, click, and read the job that the print sink copied into the fixture. The sink,
 * the report clock, the session context and the printer set-up are shared by the whole program, so
 * the fixture sets them before its tests run. The amount tests at the end do without a window and
 * write straight to a ReportPage over their own PrintJob.
 */
#include "common/kit/print_layout.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <utility>
#include <vector>

#include "common/kit/test_hooks.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "support/scripted_dialogs.h"
#include "test_inquiry_window.h"

using common::GridReport;
using common::PrintAlign;
using common::PrintColumn;
using platform::MsgAnswer;
using platform::Orientation;
using platform::PrintJob;
namespace align = platform::align;

namespace {

// The page text of a printout, page by page.
QString pagesText(const PrintJob& job) {
    QString out;
    for (int p = 0; p < static_cast<int>(job.pages().size()); ++p) {
        // A marker with the page number, counted from 1, goes before the lines of that page, so a
        // comparison with an expected file also shows a page break that has moved.
        out += QStringLiteral("--- página %1 ---\n").arg(p + 1);
        for (const QString& line : job.pageLines(p)) out += line + u'\n';
    }
    return out;
}

// Row 0 holds the captions and data starts at row 1. Row 4, for example, is FAM1, ITEM0004,
// 05/03/2024, 20240305 and 4000,50. The day is r % 28 + 1, which stays between 01 and 28 and so is
// a valid day of March for any row count.
std::vector<QStringList> budgetRows(int dataRows) {
    std::vector<QStringList> rows;
    rows.push_back({"Família", "Produto", "Descrição", "Data", "", "Valor"});
    for (int r = 1; r <= dataRows; ++r) {
        // Row 3 gets 30 + 40 = 70 characters instead. Printed from column 29 they would run to
        // column 98, over the date that starts at column 88.
        QString description = QStringLiteral("Peça de reposição nº %1").arg(r);
        // A text longer than its space pushes the next field to the next line.
        if (r == 3)
            description = QStringLiteral("Conjunto soldado da estrutura ") + QString(40, u'X');
        rows.push_back({QStringLiteral("FAM%1").arg(r % 3),
                        QStringLiteral("ITEM%1").arg(r, 4, 10, QChar(u'0')), description,
                        QStringLiteral("%1/03/2024").arg(r % 28 + 1, 2, 10, QChar(u'0')),
                        QStringLiteral("202403%1").arg(r % 28 + 1, 2, 10, QChar(u'0')),
                        QStringLiteral("%1,50").arg(r * 1000)});
    }
    return rows;
}

// A budget inquiry laid out as the reports are: columns 0, 1, 2, 3 and the value.
class PrintedInquiry : public ::testing::Test {
  protected:
    // The company name and the clock are fixed so that pages compared with a stored file do not
    // change with the session or the time of the run.
    void SetUp() override {
        common::ctx().companyName = QStringLiteral("EMPRESA DEMONSTRAÇÃO LTDA");
        common::testHooks::setReportClock(
            [] { return QDateTime(QDate(2024, 3, 15), QTime(14, 5, 30)); });
        // The set-up outlives a printout: the Legal test below leaves its paper here. Without this
        // reset a test's pages would depend on which tests ran before it.
        common::TelaOptImp() = platform::PrintSetup{};
        // The sink takes the place of the real printer and keeps a copy of the job. If it is never
        // called, printed stays empty, which is how the tests tell that nothing was printed.
        platform::setPrintSink([this](const PrintJob& job) { printed = job; });
    }
    // The sink holds a pointer to this fixture, which is destroyed after the test, so it has to be
    // removed here.
    void TearDown() override {
        platform::setPrintSink({});
        common::testHooks::setReportClock({});
        common::ctx() = common::UserContext{};
    }

    // The layout is filled in before the query is clicked, and the caller gets a window ready to
    // print. The window has to stay alive while the test uses its buttons, grid or layout.
    std::unique_ptr<TestInquiryWindow> openWindow(int dataRows) {
        auto w = std::make_unique<TestInquiryWindow>(
            QStringLiteral("frmConQvTeste"),
            std::vector<TestInquiryWindow::Column>{{1000, align::LeftCenter},
                                                   {1500, align::LeftCenter},
                                                   {3000, align::LeftCenter},
                                                   {1100, align::CenterCenter},
                                                   {0, align::LeftCenter},
                                                   {1500, align::RightCenter}},
            budgetRows(dataRows));
        // This is a reference to the window's own layout, not a copy, so the assignments below
        // reach the printout. Later tests change the layout the same way.
        GridReport& report = w->printLayout();
        report.menuCaption = QStringLiteral("3.1.1-. Custos Orçados por Família/Item");
        report.title = QStringLiteral("CUSTOS ORÇADOS POR FAMÍLIA DE VENDAS");
        // An entry gives the grid column, the print column counted from 1, the width, the
        // alignment and the caption. Grid column 4, the date written year first, has no width on
        // screen and is left out here too. The value's field runs from column 99 to 99 + 15 - 1 =
        // 113.
        report.columns = {{0, 1, 0, PrintAlign::Left, "FAMÍLIA"},
                          {1, 12, 0, PrintAlign::Left, "PRODUTO"},
                          {2, 29, 0, PrintAlign::Left, "DESCRIÇÃO"},
                          {3, 88, 0, PrintAlign::Left, "DATA"},
                          {5, 99, 15, PrintAlign::Right, "VALOR"}};
        // The captions line is built from report.columns at this moment, so the columns must be
        // set first. The empty entries are blank lines.
        report.headingLines = {
            {},
            {{1, "FAMÍLIA DE: FAM0 ATÉ FAM2"}, {45, "PRODUTO DE: ITEM ATÉ ZZZZ"}},
            {},
            {{1, common::CaptionsLine(report.columns)}}};
        // This is the height of the whole heading, more than the four lines given above. The page
        // break tests subtract the same 9 from the lines of a page.
        report.headingLineCount = 9;
        w->show();
        QTest::mouseClick(w->button("cmdConsultar"), Qt::LeftButton);
        return w;
    }

    // Landscape is the orientation that is printed without a question, so tests about other
    // matters start from it and change just the field they need.
    static platform::PrintSetup landscape(int copies = 1) {
        platform::PrintSetup s;
        s.copies = copies;
        s.orientation = Orientation::Landscape;
        return s;
    }

    // Answers must be queued before the click, because the click runs the whole printout, dialogs
    // included, before it returns.
    testsupport::ScriptedDialogs dialogs;
    std::optional<PrintJob> printed;
};

}  // namespace

// The number is grouped with a dot and padded on the left to five characters. A longer one is not
// cut: 12345 gives the six characters of 12.345.
TEST(PageNumberText, GroupsThousandsRightAlignedInFive) {
    const struct {
        int page;
        const char* text;
    } cases[] = {{1, "    1"},    {12, "   12"},   {999, "  999"},   {1000, "1.000"},
                 {1234, "1.234"}, {9999, "9.999"}, {12345, "12.345"}};
    for (const auto& c : cases) EXPECT_EQ(common::PageNumberText(c.page), c.text) << c.page;
}

TEST(CaptionsLine, CaptionsOverTheirFieldsInExactly155Characters) {
    const QString line = common::CaptionsLine({{0, 1, 0, PrintAlign::Left, "FAMÍLIA"},
                                               {1, 12, 0, PrintAlign::Left, "PRODUTO"},
                                               {5, 99, 15, PrintAlign::Right, "VALOR"},
                                               {6, 150, 10, PrintAlign::Left, "ULT.ATUAL."}});
    EXPECT_EQ(line.size(), 155);
    // Print columns count from 1 and mid() from 0, so column 12 is index 11. VALOR fills the last
    // five places of its field 99 to 113, columns 109 to 113, hence index 108. The last caption
    // starts at column 150 and has 155 - 149 = 6 places left for its ten characters.
    EXPECT_EQ(line.mid(0, 7), "FAMÍLIA");
    EXPECT_EQ(line.mid(11, 7), "PRODUTO");
    EXPECT_EQ(line.mid(108, 5), "VALOR");  // ends at column 113, as the value does
    EXPECT_EQ(line.mid(149), "ULT.AT");    // cut at the block's edge
}

TEST_F(PrintedInquiry, PagesHoldHeadingAndRowsWithTheBreakWhereTheCounterSays) {
    auto w = openWindow(60);
    dialogs.answerPrintSetup(landscape(3));
    QTest::mouseClick(w->button("cmdImprimir"), Qt::LeftButton);

    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(printed->orientation(), Orientation::Landscape);
    EXPECT_EQ(printed->copies(), 3);
    EXPECT_TRUE(MatchesExpectedFile("print_grid.txt", pagesText(*printed)));

    // With L lines per page and a reserve of 1, page 1 holds L - 1 - 9 rows after the
    // 9-line heading; page 2 repeats the heading with the next rows.
    common::ReportPage probe(*printed);
    // The probe measures on the captured job itself. The font comes first, since the character
    // size decides both the centring and the number of lines.
    probe.setFont();
    probe.centre();
    // One line is counted for a row, row 3 with its long description included. If a page had 50
    // lines, rows 1 to 40 would be on page 1 and ITEM0041 on page 2.
    const int perPage = probe.linesPerPage() - 1 - 9;
    ASSERT_EQ(printed->pages().size(), 2u);
    const QStringList first = printed->pageLines(0);
    const QStringList second = printed->pageLines(1);
    EXPECT_TRUE(
        first.join('\n').contains(QStringLiteral("ITEM%1").arg(perPage, 4, 10, QChar(u'0'))));
    EXPECT_FALSE(
        first.join('\n').contains(QStringLiteral("ITEM%1").arg(perPage + 1, 4, 10, QChar(u'0'))));
    // The third line of the heading carries the page number, so this shows that the heading was
    // printed again with its own number and not copied from page 1.
    EXPECT_TRUE(second[2].endsWith("PÁGINA :        2"));
    EXPECT_TRUE(
        second.join('\n').contains(QStringLiteral("ITEM%1").arg(perPage + 1, 4, 10, QChar(u'0'))));

    // The copies chosen hold for this printout only; the buttons are back.
    EXPECT_EQ(common::TelaOptImp().copies, 1);
    for (const char* name : {"cmdConsultar", "cmdImprimir", "cmdGeraArq", "cmdLimpar", "cmdFim"})
        EXPECT_TRUE(w->button(name)->isEnabled()) << name;
    EXPECT_EQ(w->focusWidget(), w->button("cmdFim"));
}

TEST_F(PrintedInquiry, PagesAreLaidOutOnThePaperChosenInTheSetUp) {
    auto w = openWindow(60);
    platform::PrintSetup legal = landscape();
    legal.paper = QPageSize(QPageSize::Legal);
    dialogs.answerPrintSetup(legal);
    QTest::mouseClick(w->button("cmdImprimir"), Qt::LeftButton);

    ASSERT_TRUE(printed.has_value());
    // Legal is 8.5 by 14 inches: 12240 by 20160 twips, less the margins.
    EXPECT_EQ(printed->paper(), QPageSize(QPageSize::Legal));
    // An inch is 1440 twips, so 14 inches are 20160 and 8.5 inches are 12240. Landscape makes the
    // long side the width, and the margins take 720 twips, half an inch, off each dimension.
    EXPECT_DOUBLE_EQ(printed->scaleWidth(), 20160 - 720);
    EXPECT_DOUBLE_EQ(printed->scaleHeight(), 12240 - 720);
    common::ReportPage probe(*printed);
    probe.setFont();
    probe.centre();
    // The block of 155 characters is centred by moving the origin: half of the free width becomes
    // a negative left edge, so the block's first column lies at zero. With characters 100 twips
    // wide, 19440 - 15500 leaves 3940, and the left edge would be -1970.
    EXPECT_DOUBLE_EQ(printed->scaleLeft(), -(20160 - 720 - 155 * probe.charWidth()) / 2);

    // The pages break where the taller page has no more room, not where A4 would.
    const int perPage = probe.linesPerPage() - 1 - 9;
    ASSERT_EQ(printed->pages().size(), 2u);
    const QString first = printed->pageLines(0).join('\n');
    EXPECT_TRUE(first.contains(QStringLiteral("ITEM%1").arg(perPage, 4, 10, QChar(u'0'))));
    EXPECT_FALSE(first.contains(QStringLiteral("ITEM%1").arg(perPage + 1, 4, 10, QChar(u'0'))));
    // The paper chosen stays for the next printout.
    EXPECT_EQ(common::TelaOptImp().paper, QPageSize(QPageSize::Legal));
}

TEST_F(PrintedInquiry, PortraitPrinterAsksAndNoPrintsNothing) {
    auto w = openWindow(5);
    platform::PrintSetup portrait = landscape();
    portrait.orientation = Orientation::Portrait;
    dialogs.answerPrintSetup(portrait);
    // The question comes after the set-up dialog, because it depends on the orientation chosen
    // there. No ends the printout before a job reaches the sink.
    dialogs.expectMessage(MsgAnswer::No);
    QTest::mouseClick(w->button("cmdImprimir"), Qt::LeftButton);

    EXPECT_FALSE(printed.has_value());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const platform::MessageRequest& box = dialogs.messages().front();
    EXPECT_EQ(box.text,
              "A impressora esta configurada para imprimir no modo retrato.\n\r"
              "No entanto é necessário imprimir este relatorio no modo paisagem.\n\r"
              "Deseja prosseguir?");
    EXPECT_EQ(box.title, "ATENÇÃO!");
    EXPECT_EQ(box.buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(box.icon, platform::MsgIcon::Warning);
    EXPECT_EQ(box.defaultButton, MsgAnswer::No);
    EXPECT_TRUE(w->button("cmdLimpar")->isEnabled());
    EXPECT_TRUE(w->button("cmdFim")->isEnabled());
}

TEST_F(PrintedInquiry, PortraitPrinterAnsweredYesPrintsTheSameLayoutInPortrait) {
    auto w = openWindow(5);
    platform::PrintSetup portrait = landscape();
    portrait.orientation = Orientation::Portrait;
    dialogs.answerPrintSetup(portrait);
    // The second argument is a piece of the question's text, which the test above checks in full.
    dialogs.expectMessage(MsgAnswer::Yes, "modo retrato");
    QTest::mouseClick(w->button("cmdImprimir"), Qt::LeftButton);

    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(printed->orientation(), Orientation::Portrait);
    ASSERT_EQ(printed->pages().size(), 1u);
    // ITEM0005 is the last of the five rows, so finding it on the single page shows that the
    // printout ran to its end in portrait.
    EXPECT_TRUE(printed->pageLines(0).join('\n').contains("ITEM0005"));
}

TEST_F(PrintedInquiry, CancelledSetUpPrintsNothingAndSaysNothing) {
    auto w = openWindow(5);
    // The empty optional stands for a cancelled dialog. There is then no orientation to ask about,
    // so no message may appear either.
    dialogs.answerPrintSetup(std::nullopt);
    QTest::mouseClick(w->button("cmdImprimir"), Qt::LeftButton);

    EXPECT_FALSE(printed.has_value());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(w->button("cmdLimpar")->isEnabled());
    EXPECT_TRUE(w->button("cmdFim")->isEnabled());
    // The printer object is shared, so a cancelled printout must leave no pages in it for the next
    // one.
    EXPECT_TRUE(platform::printer().isEmpty());
}

TEST_F(PrintedInquiry, GridWithOnlyItsCaptionsPrintsNoPage) {
    auto w = openWindow(0);
    // An empty result leaves nothing to print: the button stays off ...
    EXPECT_EQ(w->grid()->textMatrix(1, 0), "Sem movimento");
    EXPECT_FALSE(w->button("cmdImprimir")->isEnabled());
    // ... and printing it anyway prints no page.
    dialogs.answerPrintSetup(landscape());
    // The disabled button cannot be clicked to any effect, so the printing function is called
    // directly with the window's own parts.
    common::PrintGrid(w.get(), w->windowButtons(), w->result(), w->printLayout());
    EXPECT_FALSE(printed.has_value());
    // The button was off before the call and is on after it: PrintGrid enables the buttons when it
    // ends, even if it printed no page.
    EXPECT_TRUE(w->button("cmdImprimir")->isEnabled());
}

TEST_F(PrintedInquiry, RowsOfTheWindowsOwnLayoutAndHiddenRowsSkipped) {
    auto w = openWindow(4);
    // Row 2 is ITEM0002. It stays in the grid, and skipHiddenRows is what keeps it off the page.
    w->hideRow(2);
    GridReport& report = w->printLayout();
    report.skipHiddenRows = true;
    // A row takes two lines here, so the reserve at the foot of the page is raised from the 1 that
    // the page break tests count with.
    report.pageReserve = 2;
    // Two lines per row: the code line, then the description indented.
    report.printRow = [&w](common::ReportPage& page, int row) {
        page.at(1, w->grid()->textMatrix(row, 1));
        // The value is right-aligned in columns 20 to 31. The seven characters of 1000,50 thus
        // start at column 25, after the eight of the code and sixteen blanks.
        page.at(20, common::RightIn(w->grid()->textMatrix(row, 5), 12));
        page.endLine();
        page.at(5, w->grid()->textMatrix(row, 2));
        page.endLine();
        // This is the number of lines the row took and must agree with the two endLine calls
        // above.
        return 2;
    };
    dialogs.answerPrintSetup(landscape());
    QTest::mouseClick(w->button("cmdImprimir"), Qt::LeftButton);

    ASSERT_TRUE(printed.has_value());
    const QStringList lines = printed->pageLines(0);
    const qsizetype body = lines.indexOf(QStringLiteral("ITEM0001                1000,50"));
    // indexOf gives -1 when the line is missing. Stopping here prints the page and avoids
    // comparing from a wrong place.
    ASSERT_GE(body, 0) << lines.join('\n').toStdString();
    // The comparison starts after the heading and runs to the end of the page, so a hidden row or
    // a surplus line would show. The long description of row 3 stays whole because it has a line
    // to itself.
    EXPECT_EQ(lines.mid(body).join('\n'),
              "ITEM0001                1000,50\n"
              "    Peça de reposição nº 1\n"
              "ITEM0003                3000,50\n"
              "    Conjunto soldado da estrutura XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\n"
              "ITEM0004                4000,50\n"
              "    Peça de reposição nº 4");
}

TEST_F(PrintedInquiry, PrintingToAFileWritesAPdf) {
    platform::setPrintSink({});  // the real printer: a PDF file
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto w = openWindow(8);
    platform::PrintSetup toFile = landscape();
    toFile.toFile = true;
    toFile.fileName = dir.filePath("custos.pdf");
    dialogs.answerPrintSetup(toFile);
    QTest::mouseClick(w->button("cmdImprimir"), Qt::LeftButton);

    // The file is read right after the click, so it must be complete and closed by then. A PDF
    // begins with these four characters.
    QFile pdf(toFile.fileName);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

TEST_F(PrintedInquiry, AFileThatCannotBeWrittenIsShownAndTheWindowGoesOn) {
    platform::setPrintSink({});
    auto w = openWindow(3);
    platform::PrintSetup toFile = landscape();
    toFile.toFile = true;
    toFile.fileName = QStringLiteral("/nonexistent-folder/custos.pdf");
    dialogs.answerPrintSetup(toFile);
    // The message has to name the file that could not be written. The window must then be usable
    // again, as after a printout that worked.
    dialogs.expectMessage(MsgAnswer::Ok, "/nonexistent-folder/custos.pdf");
    QTest::mouseClick(w->button("cmdImprimir"), Qt::LeftButton);

    EXPECT_TRUE(w->button("cmdImprimir")->isEnabled());
    EXPECT_TRUE(w->button("cmdFim")->isEnabled());
    EXPECT_TRUE(platform::printer().isEmpty());
}

TEST_F(PrintedInquiry, ChecksRefusedBeforePrintingOpenNoSetUp) {
    auto w = openWindow(3);
    // The check runs before any dialog opens, so no answer is queued here and the count of set-up
    // dialogs must stay at zero.
    w->printLayout().checkBeforePrinting = [] { return false; };
    QTest::mouseClick(w->button("cmdImprimir"), Qt::LeftButton);
    EXPECT_EQ(dialogs.printSetupCount(), 0);
    EXPECT_FALSE(printed.has_value());
    EXPECT_TRUE(w->button("cmdFim")->isEnabled());
}

namespace {

// A line of texts and amounts printed on a fresh page; the page's lines, trimmed.
struct Placed {
    int column;
    QString text;
    // Zero marks a plain text, which is printed from its column on. A positive width makes the
    // entry an amount, set against the right end of its field.
    int width = 0;  // an amount in this many characters
};

// Font and centring are set before the first text, as in a real report. Trailing blanks are
// removed so that expected lines need no padding. The carried count is read after the last
// endLine, when the amounts that found no room have been put on lines of their own.
QStringList printedLines(const std::vector<std::vector<Placed>>& lines, int* carried = nullptr) {
    PrintJob job;
    common::ReportPage page(job);
    page.setFont();
    page.centre();
    for (const auto& line : lines) {
        for (const Placed& p : line) {
            if (p.width > 0)
                page.amountAt(p.column, p.width, p.text);
            else
                page.at(p.column, p.text);
        }
        page.endLine();
    }
    if (carried) *carried = page.takeCarriedLines();
    QStringList out;
    for (const QString& l : job.pageLines(0)) out << common::RightTrimmed(l);
    return out;
}

}  // namespace

TEST(PrintedAmounts, AnAmountIsNeverCutNorMaskedButTakesTheRoomTheLineHasOrGoesBelow) {
    const QString wide = QStringLiteral("1.234.567.890,12345");  // 19 characters
    // A printed line: texts at their columns.
    const auto line = [](const std::vector<std::pair<int, QString>>& texts) {
        // The line is padded up to the place before the column and the text is added there. For
        // MAP at 1 and a text at 22, the 3 characters are filled to 21 first.
        QString out;
        for (const auto& [column, text] : texts) out = out.leftJustified(column - 1, u' ') + text;
        return out;
    };
    // An amount keeps the right end of its field and grows to the left. In the field 20 to 29 the
    // 19 characters start at column 11. In the case of two amounts, -1.999.900,00 ends at 39 and
    // starts at 27, so 12,00 moves from 25 back to 21 and one blank remains between them.
    const struct Case {
        const char* what;
        std::vector<std::vector<Placed>> lines;
        // When text is in the way, the last place of the field gets the mark. The field 30 to 39
        // would need columns 21 to 39, but the description reaches 27, so the mark goes to 39 and
        // the amount to column 21 of the next line.
        QStringList expected;
        // These are the lines added for carried amounts. In the last case the second amount needs
        // columns 5 to 23 and the first, which cannot start before column 1, takes 1 to 19. They
        // overlap, so two lines are added.
        int carried;
    } cases[] = {
        {"fits its field",
         {{{1, "MAP"}, {20, "1.234,50", 10}}},
         {line({{1, "MAP"}, {22, "1.234,50"}})},
         0},
        {"takes the blanks to its left",
         {{{1, "MAP"}, {20, wide, 10}}},
         {line({{1, "MAP"}, {11, wide}})},
         0},
        {"the blanks a text field is padded with count as room",
         {{{1, "MAP" + QString(15, u' ')}, {20, wide, 10}}},
         {line({{1, "MAP"}, {11, wide}})},
         0},
        {"the amount before it moves left into its own blanks",
         {{{1, "MOD"}, {20, "12,00", 10}, {30, "-1.999.900,00", 10}}},
         {line({{1, "MOD"}, {21, "12,00"}, {27, "-1.999.900,00"}})},
         0},
        {"no room: a mark in the field and the whole amount on the line below",
         {{{1, "DESCRIÇÃO DE VINTE E OITO C"}, {30, wide, 10}, {41, "FIM"}}, {{1, "SEGUINTE"}}},
         {line({{1, "DESCRIÇÃO DE VINTE E OITO C"}, {39, "↓"}, {41, "FIM"}}), line({{21, wide}}),
          "SEGUINTE"},
         1},
        {"two amounts carried that would touch go on two lines",
         {{{1, "X"}, {3, wide, 10}, {14, wide, 10}}},
         {line({{1, "X"}, {12, "↓"}, {23, "↓"}}), wide, line({{5, wide}})},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from -1 shows that the count really was written, since even a case without
        // carried lines expects 0.
        int carried = -1;
        const QStringList lines = printedLines(c.lines, &carried);
        EXPECT_EQ(lines, c.expected) << lines.join('\n').toStdString();
        EXPECT_EQ(carried, c.carried);
        EXPECT_FALSE(lines.join('\n').contains(u'*'));
    }
    // The text of an amount is whole whatever its room.
    EXPECT_EQ(common::AmountIn("1.234,50", 10), "  1.234,50");
    // The 19 characters do not fit in 17 and come back unchanged, neither cut nor padded.
    EXPECT_EQ(common::AmountIn(wide, 17), wide);
}

TEST(PrintedAmounts, AHeadingAmountTakesItsRoomAndTheCarriedLinesAreCounted) {
    PrintJob job;
    common::ReportPage page(job);
    page.setFont();
    page.centre();
    GridReport report;
    report.headingLineCount = 5;
    report.headingLines = {{{1, "QUANTIDADE"}, common::AmountField(130, 15, "9.999.999.999,999")},
                           {{1, QString(150, u'X')}, common::AmountField(151, 5, "123.456")}};
    // With no page yet, the call starts one and returns the lines used: the 5 of the heading and 1
    // for the amount carried below its second line.
    EXPECT_EQ(page.startPageIfFull(common::NoPageYet, 1, report), 6);
    const QString text = job.pageLines(0).join('\n');
    // The amount has 17 characters for the 15 of its field, 130 to 144, and takes columns 128 and
    // 129 as well, which are blank.
    EXPECT_TRUE(text.contains(" 9.999.999.999,999\n")) << text.toStdString();
    // The seven characters would need columns 149 to 155, but the X's reach 150. The amount goes
    // on a line of its own, after 148 blanks.
    EXPECT_TRUE(text.contains("\n" + QString(148, u' ') + "123.456")) << text.toStdString();
}
