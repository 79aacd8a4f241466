/*
 * Fills print jobs with text and rules through a moving print position, then checks the items
 * recorded on each page, the page turned into plain text, and what endDoc delivers. Delivery takes
 * one of two routes: a sink that keeps a copy of the job, or a PDF on disk when the setup asks for
 * a file. Positions and widths are in twips, 1440 to the inch, while font sizes are in points. The
 * sink and the write-failure hook outlive a single test, so whoever sets them must also put them
 * back.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "platform/database.h"
#include "platform/files.h"
#include "platform/test_hooks.h"

using platform::PrintItem;
using platform::PrintJob;

namespace {

// Catches what endDoc sends to the printer.
struct CapturedPrinter {
    CapturedPrinter() {
        // The job is copied because endDoc empties the original afterwards. The lambda holds this
        // object's address, so the object must not move while the sink is installed.
        platform::setPrintSink([this](const PrintJob& job) { printed = job; });
    }
    // Without this, a later endDoc would write through the address of a destroyed object.
    ~CapturedPrinter() { platform::setPrintSink({}); }
    // Empty means that nothing was sent, which a default-made job could not tell apart from an
    // empty printout.
    std::optional<PrintJob> printed;
};

}  // namespace

TEST(PrintJob, CourierNewMeasuresAsAMonospacedEightPointFont) {
    PrintJob job;
    EXPECT_EQ(job.font().name, "Courier New");
    EXPECT_EQ(job.font().size, 8.0);
    // 0.6 em wide at 8 points (160 twips): 96 twips per character, whatever the text.
    EXPECT_NEAR(job.textWidth("W"), 96, 1);
    // A narrow letter would give away a proportional font. The tolerance is one twip per character
    // over 155 * 96 = 14880.
    EXPECT_NEAR(job.textWidth(QString(155, u'i')), 155 * 96, 155);
    EXPECT_GT(job.textHeight("H"), 160);
    EXPECT_LT(job.textHeight("H"), 200);
    job.setFontSize(16);
    EXPECT_NEAR(job.textWidth("W"), 192, 2);
}

TEST(PrintJob, PrintableAreaFollowsTheOrientation) {
    PrintJob job;
    job.setOrientation(platform::Orientation::Landscape);
    EXPECT_DOUBLE_EQ(job.scaleWidth(), 16838 - 720);
    EXPECT_DOUBLE_EQ(job.scaleHeight(), 11906 - 720);
    job.setOrientation(platform::Orientation::Portrait);
    EXPECT_DOUBLE_EQ(job.scaleWidth(), 11906 - 720);
    EXPECT_DOUBLE_EQ(job.scaleHeight(), 16838 - 720);
    // The report block of 155 characters fits across a landscape page.
    job.setOrientation(platform::Orientation::Landscape);
    // With 96 twips per character the block takes 14880 of the 16118 available; portrait, with
    // 11186, would be too narrow.
    EXPECT_LT(155 * job.textWidth("W"), job.scaleWidth());
}

TEST(PrintJob, PrintableAreaIsThatOfThePaperChosen) {
    const struct {
        const char* name;
        QPageSize::PageSizeId paper;
        double shortSide, longSide;
    } cases[] = {
        {"A4", QPageSize::A4, 11906, 16838},
        {"Letter", QPageSize::Letter, 12240, 15840},
        {"Legal", QPageSize::Legal, 12240, 20160},
        {"A3", QPageSize::A3, 16838, 23811},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintJob job;
        platform::PrintSetup setup;
        setup.paper = QPageSize(c.paper);
        setup.orientation = platform::Orientation::Landscape;
        job.applySetup(setup);
        EXPECT_DOUBLE_EQ(job.scaleWidth(), c.longSide - 720);
        EXPECT_DOUBLE_EQ(job.scaleHeight(), c.shortSide - 720);
        // Turning the page must swap the sides of the paper already chosen, not fall back to A4.
        job.setOrientation(platform::Orientation::Portrait);
        EXPECT_DOUBLE_EQ(job.scaleWidth(), c.shortSide - 720);
        EXPECT_DOUBLE_EQ(job.scaleHeight(), c.longSide - 720);
    }
}

TEST(PrintJob, PrintWritesAtThePositionAndMovesToTheNextLine) {
    PrintJob job;
    const double h = job.textHeight();
    job.setCurrentX(480);
    job.printNoNewLine("ABC");
    EXPECT_NEAR(job.currentX(), 480 + job.textWidth("ABC"), 0.01);
    EXPECT_EQ(job.currentY(), 0);
    // Starts where "ABC" ended, about 480 + 3 * 96 = 768, and only then returns to x = 0 one line
    // down.
    job.print("DE");
    EXPECT_EQ(job.currentX(), 0);
    EXPECT_NEAR(job.currentY(), h, 0.01);
    job.print();  // an empty line
    EXPECT_NEAR(job.currentY(), 2 * h, 0.01);

    const auto& items = job.pages().front().items;
    // The empty print moved the position but recorded no item, hence two items and not three.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "ABC");
    EXPECT_EQ(items[0].x, 480);
    EXPECT_EQ(items[1].text, "DE");
    EXPECT_NEAR(items[1].x, 480 + job.textWidth("ABC"), 0.01);
    EXPECT_EQ(items[1].font.name, "Courier New");
    EXPECT_FALSE(items[1].font.bold);
}

TEST(PrintJob, ColumnsCentredBlockAndPushedFields) {
    PrintJob job;
    const double w = job.textWidth("W");
    // Centres a block of 155 characters. On landscape A4 that is about (16118 - 14880) / 2 = 619
    // twips; the negative left scale then puts x = 0 at that distance from the edge.
    const double margin = (job.scaleWidth() - 155 * w) / 2;
    job.setScaleLeft(-margin);

    job.tabToColumn(1);
    job.printNoNewLine("FAMÍLIA");
    // Columns count from 1, so column 12 begins 11 character widths into the block. The 26
    // characters printed there run through column 37, past the 29 asked for next.
    job.tabToColumn(12);
    job.printNoNewLine("PRODUTO COM UM TEXTO LONGO");
    job.tabToColumn(29);  // already passed: column 29 of the next line
    job.print("X");
    job.tabToColumn(139);
    job.print("PÁGINA :");

    const auto& items = job.pages().front().items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_NEAR(items[0].x, margin, 0.01);  // x = 0 is the block's left edge
    EXPECT_NEAR(items[1].x, margin + 11 * w, 0.01);
    EXPECT_NEAR(items[2].x, margin + 28 * w, 0.01);
    EXPECT_NEAR(items[2].y, job.textHeight(), 0.01);
    // The text counts columns from the block's left edge, so the centring margin adds no blanks,
    // and gaps between items are filled with spaces.
    EXPECT_EQ(job.pageLines(0),
              (QStringList{"FAMÍLIA    PRODUTO COM UM TEXTO LONGO", QString(28, u' ') + "X",
                           QString(138, u' ') + "PÁGINA :"}));
}

TEST(PrintJob, RulesAndBlankLinesInThePageText) {
    PrintJob job;
    const double w = job.textWidth("W");
    const double h = job.textHeight();
    job.setCurrentY(h);  // the heading starts one line down
    job.line(0, h, 10 * w, h);
    job.setCurrentX(0);
    // A tenth of a line below the rule is enough for the title to get a text line of its own
    // instead of sharing the dashes' line.
    job.setCurrentY(h + h / 10);
    job.print("TITLE");
    job.print();
    job.print("ROW");
    EXPECT_EQ(job.pageLines(0), (QStringList{"", "----------", "TITLE", "", "ROW"}));
    const PrintItem& rule = job.pages().front().items.front();
    EXPECT_EQ(rule.kind, PrintItem::Kind::Line);
    EXPECT_NEAR(rule.x2, 10 * w, 0.01);
}

TEST(PrintJob, PagesEndDocAndKillDoc) {
    CapturedPrinter captured;
    PrintJob job;
    job.setCopies(2);
    job.print("page one");
    EXPECT_EQ(job.page(), 1);
    job.newPage();
    EXPECT_EQ(job.page(), 2);
    EXPECT_EQ(job.currentY(), 0);
    job.setFontBold(true);
    job.print("page two");

    job.endDoc();
    // Stops the test here if nothing arrived, since the lines below dereference the optional.
    ASSERT_TRUE(captured.printed.has_value());
    ASSERT_EQ(captured.printed->pages().size(), 2u);
    EXPECT_EQ(captured.printed->pages()[1].number, 2);
    EXPECT_EQ(captured.printed->pages()[1].items.front().text, "page two");
    EXPECT_TRUE(captured.printed->pages()[1].items.front().font.bold);
    EXPECT_EQ(captured.printed->copies(), 2);
    // The printer starts afresh for the next printout.
    EXPECT_EQ(job.page(), 1);
    EXPECT_TRUE(job.isEmpty());

    // Forgets the first printout, so that the last check speaks of the second endDoc alone.
    captured.printed.reset();
    job.print("thrown away");
    job.killDoc();
    // After killDoc the job has nothing to print, and endDoc must then leave the sink uncalled.
    job.endDoc();
    EXPECT_FALSE(captured.printed.has_value());
}

TEST(PrintJob, RendersAPdfWithEveryCopy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("relatorio.pdf");
    PrintJob job;
    platform::PrintSetup setup;
    setup.toFile = true;
    setup.fileName = file;
    setup.copies = 2;
    job.applySetup(setup);
    job.print("CUSTOS ORÇADOS POR FAMÍLIA");
    job.line(0, 300, 5000, 300);
    job.newPage();
    job.print("second page");

    // The PDF is written during this call, so the file can be read only after it.
    job.endDoc();
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray content = pdf.readAll();
    EXPECT_TRUE(content.startsWith("%PDF"));
    EXPECT_TRUE(content.contains("/Count 4"));  // two pages, two copies
}

// A full disk while the PDF is written: the old file stays as it was and the failure
// names the file and the reason.
TEST(PrintJob, AFailedPdfWriteKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("relatorio.pdf");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("impressão anterior");
    }
    PrintJob job;
    platform::PrintSetup setup;
    setup.toFile = true;
    setup.fileName = file;
    job.applySetup(setup);
    job.print("CUSTOS ORÇADOS");
    // Armed after the old file is written, so that the first write counted belongs to the PDF.
    platform::testHooks::failNthFileWrite(1);
    try {
        job.endDoc();
        // Not FAIL, which would return at once and leave the write failure armed for later tests.
        ADD_FAILURE() << "no failure";
    } catch (const platform::Failure& e) {
        EXPECT_EQ(e.number(), platform::PrinterError);
        EXPECT_TRUE(e.error().description.contains(file));
        EXPECT_TRUE(e.error().description.contains(QStringLiteral("não há espaço livre no disco")));
    }
    platform::testHooks::failNthFileWrite(0);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll(), QByteArray("impressão anterior"));
}

TEST(PrintJob, RendersOnThePaperChosen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("carta.pdf");
    PrintJob job;
    platform::PrintSetup setup;
    setup.toFile = true;
    setup.fileName = file;
    setup.paper = QPageSize(QPageSize::Letter);
    setup.orientation = platform::Orientation::Landscape;
    job.applySetup(setup);
    job.print("CUSTOS ORÇADOS");
    job.endDoc();
    QFile pdf(file);
    // The media box is the whole sheet, without the 720 twips taken off the printable area: 15840
    // / 20 = 792 points.
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // 11 by 8.5 inches, in points.
    EXPECT_TRUE(pdf.readAll().contains("/MediaBox [0 0 792.000000 612.000000]"));
}

TEST(PrintJob, PrintingToAFileWithoutANameFails) {
    PrintJob job;
    platform::PrintSetup setup;
    setup.toFile = true;
    job.applySetup(setup);
    job.print("x");
    try {
        // The missing name is reported here, when the job is delivered, while applySetup accepts
        // it.
        job.endDoc();
        FAIL() << "no failure";
    } catch (const platform::Failure& e) {
        EXPECT_EQ(e.number(), platform::PrinterError);
    }
    // The job is emptied even when endDoc throws, so a failed printout does not run into the next
    // one.
    EXPECT_TRUE(job.isEmpty());
}
