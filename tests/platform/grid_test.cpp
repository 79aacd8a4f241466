/*
 * Drives platform::Grid both as a program does, through its setters and getters, and as a user
 * does, with mouse, keyboard and tooltip events sent to a shown window. Small helpers build a
 * lettered grid, read a column, find a cell's centre and turn a thrown platform::Failure into its
 * number. Tests that send input or read pixels first show the grid and wait until it is exposed,
 * since cell positions come from the laid-out view. Changes made by the program reach the view's
 * selection through the event loop, so several tests process events before they look or press a
 * key.
 */
#include "platform/grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <vector>

#include "platform/database.h"

using platform::Grid;
namespace align = platform::align;
namespace sortorder = platform::sortorder;

namespace {

// A grid of r rows and c columns, cell (i, j) holding "<letter j><i>" (a0, b0, ...).
std::unique_ptr<Grid> lettered(int r, int c) {
    // The shape comes before the texts, because writing outside it throws GridBadIndex. With 3
    // rows and 4 columns the last cell is (2, 3) and holds "d2".
    auto g = std::make_unique<Grid>();
    g->setCols(c);
    g->setRows(r);
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j) g->setTextMatrix(i, j, QChar(u'a' + j) + QString::number(i));
    return g;
}

// Fixed rows are included, so the caption, or an empty text where none was set, comes first.
QStringList column(const Grid& g, int c) {
    QStringList out;
    for (int r = 0; r < g.rows(); ++r) out << g.textMatrix(r, c);
    return out;
}

// The point is in viewport coordinates, so mouse and help events made with it must go to the
// viewport, not to the grid itself.
QPoint cellCentre(const Grid& g, int r, int c) {
    return g.visualRect(g.model()->index(r, c)).center();
}

// Gives 0 when nothing is thrown. An exception of another type passes through and fails the test.
int failureNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::Failure& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(Grid, ShapeTextAndClearKeepingTheShape) {
    {
        // A new grid already has one fixed row. The drawing test further down leans on this: it
        // sets a fixed column only and still expects a grey heading row.
        Grid fresh;
        EXPECT_EQ(fresh.rows(), 2);
        EXPECT_EQ(fresh.cols(), 2);
        EXPECT_EQ(fresh.fixedRows(), 1);
        EXPECT_EQ(fresh.fixedCols(), 0);
    }
    auto g = lettered(3, 4);
    EXPECT_EQ(g->rows(), 3);
    EXPECT_EQ(g->cols(), 4);
    EXPECT_EQ(g->textMatrix(2, 3), "d2");
    // A width belongs to the shape and must outlive clear(), while bold belongs to the cell and
    // must go with its text.
    g->setColWidth(2, 900);
    g->setCellFontBold(1, 1, true);

    g->clear();
    EXPECT_EQ(g->rows(), 3);
    EXPECT_EQ(g->cols(), 4);
    EXPECT_EQ(g->textMatrix(2, 3), "");
    EXPECT_FALSE(g->cellFontBold(1, 1));
    EXPECT_EQ(g->colWidth(2), 900);

    // Valid rows are 0 to 2 and valid columns 0 to 3, so 3 and 4 are the first indexes past the
    // end; -1 tries the other side.
    EXPECT_EQ(failureNumber([&] { g->textMatrix(3, 0); }), platform::GridBadIndex);
    EXPECT_EQ(failureNumber([&] { g->setTextMatrix(0, 4, "x"); }), platform::GridBadIndex);
    EXPECT_EQ(failureNumber([&] { g->setRow(-1); }), platform::GridBadIndex);
}

TEST(Grid, WidthsInTwipsAndZeroHides) {
    auto g = lettered(3, 3);
    g->setColWidth(0, 1500);
    EXPECT_EQ(g->colWidth(0), 1500);
    // At 15 twips a pixel, 1500 twips are 100 pixels. The 1234 below would be 82.27 pixels, so
    // reading the width back from the screen could not give it exactly.
    EXPECT_EQ(g->columnWidth(0), 100);  // pixels on screen
    g->setColWidth(1, 1234);            // kept exactly, though the screen rounds it
    EXPECT_EQ(g->colWidth(1), 1234);

    // A width of 0 hides the column and reads back as 0; a later positive width has to show it
    // again. Row heights follow the same rule below.
    g->setColWidth(0, 0);
    EXPECT_TRUE(g->isColumnHidden(0));
    EXPECT_EQ(g->colWidth(0), 0);
    g->setColWidth(0, 300);
    EXPECT_FALSE(g->isColumnHidden(0));

    g->setRowHeightTwips(1, 0);
    EXPECT_TRUE(g->isRowHidden(1));
    EXPECT_EQ(g->rowHeightTwips(1), 0);
    g->setRowHeightTwips(1, 240);
    EXPECT_FALSE(g->isRowHidden(1));
    EXPECT_EQ(g->rowHeightTwips(1), 240);
}

TEST(Grid, TextWidthIsMeasuredInTwipsWithTheGridFont) {
    Grid g;
    const int w = g.textWidth("MMMMMMMMMM");
    EXPECT_GT(w, 0);
    // The tolerance of 15 twips is one pixel, room for rounding the width to a whole number.
    EXPECT_NEAR(w, QFontMetricsF(g.font()).horizontalAdvance("MMMMMMMMMM") * 15, 15);
    QFont big = g.font();
    big.setPointSizeF(big.pointSizeF() * 2);
    g.setFont(big);
    // Twice the point size should give about twice the width; asking for more than one and a half
    // times leaves room for how the font scales.
    EXPECT_GT(g.textWidth("MMMMMMMMMM"), w * 3 / 2);
}

// Widths are worked out from characters and pairs measured once; they must be what
// measuring each whole text gives, in the grid's font, its bold form and another one.
TEST(Grid, TextWidthIsTheWidthOfTheWholeText) {
    // The fixed texts hold what makes a sum of single characters differ from the whole: kerning
    // pairs such as "AV" and "Ty", possible ligatures such as "ffi", accents, and spaces at both
    // ends.
    QStringList texts = {"",
                         " ",
                         "  C0002162        ",
                         "1.234.567.890,500",
                         "-0,00001",
                         "Item 1323",
                         "AVATAR Toalha LTDA",
                         "Ação; VALOR (R$) 12%",
                         "fina flor ffi",
                         "Çàé ÑÕ ÿ",
                         "  12/06/2024  ",
                         "WAVE Ty Yo P.O."};
    // Random texts of the characters results hold, with the neighbours they may meet.
    const QString alphabet = QStringLiteral(
        " 0123456789.,-+%/()$:;ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
        "ÁÀÂÃÉÊÍÓÔÕÚÇáàâãéêíóôõúç°ª&'\"*");
    // A fixed seed gives the same texts on each run, so a mismatch can be reproduced. Unsigned
    // arithmetic wraps on overflow, which the generator relies on.
    quint32 seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        QString t;
        // Lengths run from 1 to 24. The first seed gives 12345 % 24 = 9, so the first text has 10
        // characters.
        const int n = 1 + static_cast<int>(seed % 24);
        for (int k = 0; k < n; ++k) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat after a short cycle, so they are shifted out
            // before a character is picked.
            t += alphabet[static_cast<int>((seed >> 8) % alphabet.size())];
        }
        texts << t;
    }
    QFont bold;
    bold.setBold(true);
    QFont serif(QStringLiteral("Serif"), 11);
    for (const QFont& font : {QFont(), bold, serif}) {
        Grid g;
        g.setFont(font);
        for (const QString& t : texts) {
            // The expected width is rounded up to a whole twip: at 15 twips a pixel, 100.3 pixels
            // make 1504.5 and so 1505. Rounding to nearest or down would make some texts differ.
            const int whole = static_cast<int>(
                std::ceil(QFontMetricsF(g.font()).horizontalAdvance(t) * platform::TwipsPerPixel));
            // An assertion that ends the test, since one wrong pair could otherwise report
            // thousands of texts.
            ASSERT_EQ(g.textWidth(t), whole)
                << t.toStdString() << " in " << font.key().toStdString();
        }
    }
}

// A narrow grid whose description its column cuts: the user drags the column's border
// on the heading row to widen it (no heading cell is selected nor clicked), the grid
// then scrolls sideways to the column's end, and the cell, whole now, needs no tooltip.
// Before, the cut cell showed its whole text as a tooltip, a bold one too.
TEST(Grid, AUserWidensAColumnByItsHeadingBorderAndScrollsToReadIt) {
    Grid g;
    g.setCols(3);
    g.setRows(3);
    const QString longText = QStringLiteral("Ventilador com hélice plástica de 40 cm e grade");
    const QStringList captions = {QStringLiteral("Código"), QStringLiteral("Descrição"),
                                  QStringLiteral("Qtd.")};
    for (int c = 0; c < 3; ++c) g.setTextMatrix(0, c, captions[c]);
    g.setTextMatrix(1, 0, QStringLiteral("P1"));
    g.setTextMatrix(1, 1, longText);
    g.setTextMatrix(1, 2, QStringLiteral("1,000"));
    g.setTextMatrix(2, 1, longText);
    g.setCellFontBold(2, 1, true);
    // Three columns of 80 pixels take 240 of the 300 the grid is wide, so there is nothing to
    // scroll until the user widens one.
    for (int c = 0; c < 3; ++c) g.setColWidth(c, 80 * platform::TwipsPerPixel);
    g.resize(300, 150);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    // The current cell is put at (1, 0), away from the column to be dragged, so a heading press
    // that moved it would show below.
    g.setRow(1);
    g.setCol(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(g.horizontalScrollBar()->maximum(), 0);

    // Returns the tooltip a cell shows, or an empty text. The application has one tooltip for all
    // widgets and hiding it may take a moment, so the previous one must be gone before the next is
    // asked for, or it would be read as this cell's.
    const auto tipOn = [&g](int r, int c) {
        QToolTip::hideText();
        (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
        const QPoint at = cellCentre(g, r, c);
        QHelpEvent help(QEvent::ToolTip, at, g.viewport()->mapToGlobal(at));
        // The help event goes straight to the viewport, so the test need not rest the mouse and
        // wait for the usual tooltip delay.
        QApplication::sendEvent(g.viewport(), &help);
        QTest::qWait(20);
        const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return tip;
    };
    EXPECT_EQ(tipOn(1, 1), longText);
    EXPECT_EQ(tipOn(2, 1), longText);

    // The spies start here, so they count what the drag and the later click cause and nothing from
    // the set-up.
    QSignalSpy headerClicks(&g, &Grid::headerClicked);
    QSignalSpy resized(&g, &Grid::columnResizedByUser);
    const int y = g.visualRect(g.model()->index(0, 1)).center().y();
    // The last pixel inside column 1: it starts at 80 and is 80 wide, so the press lands on 159.
    const int border = g.columnViewportPosition(1) + g.columnWidth(1) - 1;
    // The 40 extra pixels leave room for the cell's margins, so that the text is no longer cut.
    const int wanted = QFontMetrics(g.font()).horizontalAdvance(longText) + 40;
    QTest::mouseMove(g.viewport(), QPoint(border, y));
    // The cursor changes on hover, before any button is pressed, which tells the user that the
    // border can be dragged.
    EXPECT_EQ(g.viewport()->cursor().shape(), Qt::SplitHCursor);
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, QPoint(border, y));
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(g.viewport(), QPoint(border + (wanted - 80) * step / 4, y));
    // The column was 80 wide, so moving the border by wanted - 80 makes it exactly wanted. For 380
    // the pointer travels 300 pixels, in steps of 75.
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, QPoint(border + wanted - 80, y));
    QCoreApplication::processEvents();

    EXPECT_EQ(g.colWidth(1), wanted * platform::TwipsPerPixel);
    EXPECT_EQ(g.columnWidth(1), wanted);
    // One signal for the whole drag, though the mouse moved four times.
    EXPECT_EQ(resized.count(), 1);
    EXPECT_EQ(headerClicks.count(), 0);
    EXPECT_EQ(g.row(), 1);  // the heading cell was not selected
    EXPECT_EQ(g.col(), 0);

    // Wider than the view: the scroll bar is there and brings the column's end in.
    QScrollBar* bar = g.horizontalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible(); }, 2000));
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    // Taken again after scrolling, because visualRect follows the scroll position.
    const QRect cell = g.visualRect(g.model()->index(1, 1));
    EXPECT_LE(cell.right(), g.viewport()->width());
    EXPECT_LT(g.columnViewportPosition(1), 0);  // scrolled by pixels, into the column
    EXPECT_EQ(tipOn(1, 1), QString());

    // A press beside the border is a click on the heading, as before.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {},
                      g.visualRect(g.model()->index(0, 2)).center());
    // The click counts as a heading click and leaves the resize count at the one from the drag.
    EXPECT_EQ(headerClicks.count(), 1);
    EXPECT_EQ(resized.count(), 1);
}

// A cell filled whole reads and draws as one written by setTextMatrix and the per-cell
// setters; a cell already written keeps what the fill does not set.
// A cell its column cuts can still be read: the mouse on it shows its whole text. A
// cell that fits, and an empty one, show none.
TEST(Grid, ACutCellShowsItsWholeTextOnTheMouse) {
    Grid g;
    g.setCols(2);
    g.setRows(3);
    const QString longText = QStringLiteral("Peças de reposição do ventilador de montagem");
    g.setTextMatrix(1, 0, QStringLiteral("P1"));
    g.setTextMatrix(1, 1, longText);
    g.setTextMatrix(2, 1, QStringLiteral("Curta"));
    // The widths are measured with a space on each side, the room a text needs to count as
    // fitting. "P1" just fits its column; the second column holds "Curta" but cuts the long text
    // after about "Peças de repos".
    g.setColWidth(0, g.textWidth(QStringLiteral(" P1 ")));
    g.setColWidth(1, g.textWidth(QStringLiteral(" Peças de repos ")));
    g.resize(400, 200);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    struct Case {
        int row, col;
        QString tip;
    };
    // One cut text, two that fit and one empty cell. The long text comes first, so the case after
    // it would also catch a tooltip that was left standing.
    const Case cases[] = {
        {1, 1, longText}, {2, 1, QString()}, {1, 0, QString()}, {0, 0, QString()}};
    for (const Case& c : cases) {
        // Row and column are read off the trace as two digits: 21 is row 2, column 1.
        SCOPED_TRACE(c.row * 10 + c.col);
        QToolTip::hideText();
        (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
        const QPoint at = cellCentre(g, c.row, c.col);
        QHelpEvent help(QEvent::ToolTip, at, g.viewport()->mapToGlobal(at));
        QApplication::sendEvent(g.viewport(), &help);
        // Where no tooltip is expected, a late one gets time to appear; without the wait the check
        // could pass too early.
        if (c.tip.isEmpty()) QTest::qWait(50);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.tip);
    }
    QToolTip::hideText();
}

TEST(Grid, FillCellIsTheSameAsTheSetters) {
    using Format = Grid::CellFormat;
    struct Case {
        const char* name;
        QString text;
        Format format;
    };
    // A format lists alignment, bold, underline, text colour and back colour. An alignment of -1
    // and an invalid colour mean that the format does not set them.
    const std::vector<Case> cases = {
        {"plain text", "12,50", {}},
        {"empty and unformatted", "", {}},
        {"bold, own alignment", "TOTAL", {align::RightCenter, true, false, {}, {}}},
        {"underlined and coloured", "x", {-1, false, true, QColor(Qt::red), QColor(Qt::yellow)}},
        {"bold underlined, back colour only", "", {-1, true, true, {}, QColor(0xFF, 0x80, 0x80)}},
    };
    // The roles are compared as well as the getters, because the model's data is what views read.
    const QList<int> roles = {Qt::DisplayRole, Qt::FontRole, Qt::ForegroundRole,
                              Qt::BackgroundRole};
    Grid filled;
    Grid set;
    for (Grid* g : {&filled, &set}) {
        g->setCols(2);
        // Case i is written to row i, so row 0, a heading row by default, is filled too. One more
        // row stays unwritten.
        g->setRows(static_cast<int>(cases.size()) + 1);
    }
    for (int i = 0; i < static_cast<int>(cases.size()); ++i) {
        const Case& c = cases[i];
        filled.fillCell(i, 1, c.text, c.format);
        set.setTextMatrix(i, 1, c.text);
        // Setters are called just for what the format sets. Calling them all would store defaults
        // explicitly, and the comparison would no longer show that fillCell leaves the rest unset.
        if (c.format.alignment >= 0) set.setCellAlignment(i, 1, c.format.alignment);
        if (c.format.bold) set.setCellFontBold(i, 1, true);
        if (c.format.underline) set.setCellFontUnderline(i, 1, true);
        if (c.format.foreColor.isValid()) set.setCellForeColor(i, 1, c.format.foreColor);
        if (c.format.backColor.isValid()) set.setCellBackColor(i, 1, c.format.backColor);
    }
    for (int i = 0; i < static_cast<int>(cases.size()); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(filled.textMatrix(i, 1), set.textMatrix(i, 1));
        EXPECT_EQ(filled.cellAlignment(i, 1), set.cellAlignment(i, 1));
        EXPECT_EQ(filled.cellFontBold(i, 1), set.cellFontBold(i, 1));
        EXPECT_EQ(filled.cellFontUnderline(i, 1), set.cellFontUnderline(i, 1));
        EXPECT_EQ(filled.cellForeColor(i, 1), set.cellForeColor(i, 1));
        EXPECT_EQ(filled.cellBackColor(i, 1), set.cellBackColor(i, 1));
        for (int role : roles)
            EXPECT_EQ(filled.model()->index(i, 1).data(role), set.model()->index(i, 1).data(role))
                << role;
    }
    // Checked against fixed answers too, since two grids could agree and both be wrong. Row 2 is
    // the bold case; row 0 has no format and must give no font at all, so the grid's own applies.
    EXPECT_TRUE(filled.model()->index(2, 1).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(filled.model()->index(0, 1).data(Qt::FontRole).isValid());

    // Written again: the bold and the colour stay, the text and the alignment change.
    filled.fillCell(3, 1, "y", {align::CenterCenter, false, false, {}, {}});
    EXPECT_EQ(filled.textMatrix(3, 1), "y");
    EXPECT_EQ(filled.cellAlignment(3, 1), align::CenterCenter);
    EXPECT_TRUE(filled.cellFontUnderline(3, 1));
    EXPECT_EQ(filled.cellForeColor(3, 1), QColor(Qt::red));

    // A bold cell takes the grid's font as it changes.
    QFont big = filled.font();
    big.setPointSizeF(big.pointSizeF() * 2);
    filled.setFont(big);
    // The cell was made bold before the font changed, so its font must be worked out from the
    // grid's current one and not kept from the time of writing.
    const QFont shown = filled.model()->index(2, 1).data(Qt::FontRole).value<QFont>();
    EXPECT_TRUE(shown.bold());
    EXPECT_EQ(shown.pointSizeF(), big.pointSizeF());

    // Cleared: no text and no formatting left.
    filled.clear();
    for (int i = 0; i < static_cast<int>(cases.size()); ++i)
        for (int role : roles) EXPECT_FALSE(filled.model()->index(i, 1).data(role).isValid());
}

TEST(Grid, AlignmentCodesCellOverColumnOverGeneral) {
    auto g = lettered(2, 3);
    EXPECT_EQ(g->colAlignment(0), align::General);
    EXPECT_EQ(g->cellAlignment(1, 0), align::General);
    g->setColAlignment(0, align::CenterCenter);
    // The cell has no alignment of its own yet, so it reports the column's. Once it gets one, cell
    // (0, 0) must go on following the column.
    EXPECT_EQ(g->cellAlignment(1, 0), align::CenterCenter);
    g->setCellAlignment(1, 0, align::RightTop);
    EXPECT_EQ(g->cellAlignment(1, 0), align::RightTop);
    EXPECT_EQ(g->cellAlignment(0, 0), align::CenterCenter);
}

TEST(Grid, FormatStringSetsCaptionsAlignmentsAndWidths) {
    Grid g;
    // The bars separate the columns, and a leading <, ^ or > aligns a column left, centre or right
    // without becoming part of its caption.
    g.setFormatString("<Código|^Cadastro|>Valor");
    ASSERT_EQ(g.cols(), 3);
    ASSERT_GE(g.rows(), 1);
    EXPECT_EQ(column(g, 0).front(), "Código");
    EXPECT_EQ(g.textMatrix(0, 1), "Cadastro");
    EXPECT_EQ(g.colAlignment(0), align::LeftCenter);
    EXPECT_EQ(g.colAlignment(1), align::CenterCenter);
    EXPECT_EQ(g.colAlignment(2), align::RightCenter);
    // The width is that of the caption with a space on each side, measured in the grid's font.
    EXPECT_EQ(g.colWidth(1), g.textWidth(" Cadastro "));
    EXPECT_EQ(g.formatString(), "<Código|^Cadastro|>Valor");
}

TEST(Grid, SortKeepsFixedRowsInPlace) {
    // The default locale is shared by the whole process and stays set after this test. In
    // Brazilian texts the comma is the decimal mark and the point groups thousands.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));  // as the program runs
    struct Case {
        const char* name;
        int order;
        QStringList cells;  // data rows, column 0
        QStringList expected;
    };
    // The raw keys show which reading wins. Read regionally, "999.000" would be 999000 and sort
    // after "1234.500"; it is expected before it, so its point counts as a decimal mark. "1.234,5"
    // has a comma and is still read as 1234.5, after "10".
    const std::vector<Case> cases = {
        {"generic: numbers first, by value",
         sortorder::GenericAscending,
         {"b", "10", "A", "9", "2,5"},
         {"2,5", "9", "10", "A", "b"}},
        {"generic descending",
         sortorder::GenericDescending,
         {"b", "10", "A", "9"},
         {"b", "A", "10", "9"}},
        {"numeric: raw dates",
         sortorder::NumericAscending,
         {"20230105", "20221231", "20230101"},
         {"20221231", "20230101", "20230105"}},
        {"numeric: raw keys with a decimal point, whatever the regional setting",
         sortorder::NumericAscending,
         {"999.000", "1.500", "1234.500", "12.000", "-2.000"},
         {"-2.000", "1.500", "12.000", "999.000", "1234.500"}},
        {"numeric: regional texts still read regionally",
         sortorder::NumericAscending,
         {"1.234,5", "2,5", "10"},
         {"2,5", "10", "1.234,5"}},
        {"numeric descending, texts count as 0",
         sortorder::NumericDescending,
         {"5", "x", "12"},
         {"12", "5", "x"}},
        {"string is case-sensitive",
         sortorder::StringAscending,
         {"b", "B", "a", "A"},
         {"A", "B", "a", "b"}},
        {"string descending", sortorder::StringDescending, {"b", "c", "a"}, {"c", "b", "a"}},
        {"no case", sortorder::StringNoCaseAscending, {"b", "C", "a"}, {"a", "b", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g;
        g.setCols(2);
        g.setRows(static_cast<int>(c.cells.size()) + 1);
        g.setFixedRows(1);
        g.setTextMatrix(0, 0, "Caption");
        for (int i = 0; i < c.cells.size(); ++i) {
            g.setTextMatrix(i + 1, 0, c.cells[i]);
            // The second column repeats the key, so a row whose cells were not moved together
            // gives itself away.
            g.setTextMatrix(i + 1, 1, "row of " + c.cells[i]);
        }
        g.sort(0, c.order);
        // The caption is expected first in descending orders too, because a fixed row takes no
        // part in the sort.
        QStringList expectedCol0 = QStringList{"Caption"} + c.expected;
        EXPECT_EQ(column(g, 0), expectedCol0);
        for (int r = 1; r < g.rows(); ++r)  // whole rows move
            EXPECT_EQ(g.textMatrix(r, 1), "row of " + g.textMatrix(r, 0));
    }
}

TEST(Grid, SortIsStableAndCarriesFormattingAndHeights) {
    Grid g;
    g.setCols(2);
    g.setRows(5);
    g.setFixedRows(1);
    // Column 1 numbers the rows 0 to 3 in their first order, so equal keys can be told apart after
    // the sort.
    const QStringList keys = {"2", "1", "2", "1"};
    for (int i = 0; i < 4; ++i) {
        g.setTextMatrix(i + 1, 0, keys[i]);
        g.setTextMatrix(i + 1, 1, QString::number(i));
    }
    g.setCellFontBold(1, 1, true);      // the first "2"
    g.setCellForeColor(2, 1, Qt::red);  // the first "1"
    g.setRowHeightTwips(4, 0);          // the second "1" is hidden

    g.sort(0, sortorder::NumericAscending);
    // The rows with key "1" were numbered 1 and 3, those with "2" were 0 and 2, and each pair
    // keeps its order. The empty text in front is the fixed row's.
    EXPECT_EQ(column(g, 1), (QStringList{"", "1", "3", "0", "2"}));
    EXPECT_EQ(g.cellForeColor(1, 1), QColor(Qt::red));
    // Old row 4, the second "1", is now row 2 and is still hidden. Likewise the red cell went from
    // row 2 to row 1 and the bold one from row 1 to row 3.
    EXPECT_EQ(g.rowHeightTwips(2), 0);
    EXPECT_TRUE(g.cellFontBold(3, 1));
    EXPECT_FALSE(g.cellFontBold(1, 1));
}

TEST(Grid, CapacityStopsTheFillAndKeepsTheRowsWritten) {
    Grid g;
    // Capacity counts cells: with 10 columns, 10 rows use up the 100, and an eleventh row would
    // need 110.
    g.setCapacity(100);
    g.setCols(10);
    int written = 0;
    int failure = 0;
    try {
        for (int r = 0; r < 50; ++r) {
            g.setRows(r + 1);
            g.setTextMatrix(r, 0, QString::number(r));
            ++written;
        }
    } catch (const platform::Failure& e) {
        failure = e.number();
    }
    EXPECT_EQ(failure, platform::GridCapacityExceeded);
    // The eleventh setRows throws before its text is written or counted, and the grid keeps the 10
    // rows it had.
    EXPECT_EQ(written, 10);
    EXPECT_EQ(g.rows(), 10);
    EXPECT_EQ(g.textMatrix(9, 0), "9");
    EXPECT_EQ(failureNumber([&] { g.addItem("x"); }), platform::GridCapacityExceeded);
    // A column more also makes 110 cells, so it is refused as well and the column count stays at
    // 10.
    EXPECT_EQ(failureNumber([&] { g.setCols(11); }), platform::GridCapacityExceeded);
    EXPECT_EQ(g.cols(), 10);
}

TEST(Grid, AddItemSplitsTabs) {
    Grid g;
    g.setCols(3);
    g.setRows(1);
    // There are four pieces for three columns. The last has no cell to go to; it must neither fail
    // nor disturb "z" in the third.
    g.addItem("x\ty\tz\textra");
    // With an index the new row goes in at that place, pushing the "x" row down from 1 to 2;
    // without one it is added at the end.
    g.addItem("first", 1);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.textMatrix(1, 0), "first");
    EXPECT_EQ(g.textMatrix(2, 2), "z");
}

TEST(Grid, MergesEqualCaptionsOfAHeadingRow) {
    Grid g;
    g.setCols(7);
    g.setRows(3);
    const QStringList top = {"", "", "MAP", "MAP", "MAP", "MOD", "MOD"};
    const QStringList second = {"Item", "Rv", "R$", "R$", "R$", "R$", "R$"};
    for (int c = 0; c < 7; ++c) {
        g.setTextMatrix(0, c, top[c]);
        g.setTextMatrix(1, c, second[c]);
    }
    // Merging needs both this mode and the flag of the row. At the end of the test the flags stay
    // on, and the mode alone undoes the spans.
    g.setMergeCells(platform::merge::RestrictAll);
    g.setMergeRow(0, true);
    g.setMergeRow(1, true);
    EXPECT_EQ(g.columnSpan(0, 2), 3);
    EXPECT_EQ(g.columnSpan(0, 5), 2);
    EXPECT_EQ(g.columnSpan(0, 0), 1);  // empty cells stay apart
    // Row 1 merges only inside the spans above it: "R$" over MAP and over MOD apart.
    EXPECT_EQ(g.columnSpan(1, 2), 3);
    EXPECT_EQ(g.columnSpan(1, 5), 2);
    EXPECT_EQ(g.textMatrix(0, 3), "MAP");  // every cell keeps its text

    g.setTextMatrix(0, 4, "CIF");
    // Spans follow the texts: with "CIF" in column 4, "MAP" covers just columns 2 and 3.
    EXPECT_EQ(g.columnSpan(0, 2), 2);
    g.setMergeCells(platform::merge::Never);
    EXPECT_EQ(g.columnSpan(0, 2), 1);
}

TEST(Grid, UserSelectionGivesCurrentCellAndSelectionEnd) {
    auto g = lettered(6, 4);
    g->setFixedRows(1);
    g->resize(600, 400);
    g->show();
    // The grid has to be on screen at a size that shows all the cells, or the clicks below would
    // miss them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g.get()));

    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(*g, 4, 1));
    EXPECT_EQ(g->row(), 4);
    EXPECT_EQ(g->col(), 1);
    EXPECT_EQ(g->rowSel(), 4);
    EXPECT_EQ(g->mouseRow(), 4);
    EXPECT_EQ(g->mouseCol(), 1);

    // Shift-click above and to the right: the selection runs from bottom to top.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(*g, 2, 3));
    // The clicked cell (4, 1) stays the current one as the fixed corner, and the far corner moves
    // to (2, 3). So rowSel may be smaller than row, and callers cannot take row as the top.
    EXPECT_EQ(g->row(), 4);
    EXPECT_EQ(g->col(), 1);
    EXPECT_EQ(g->rowSel(), 2);
    EXPECT_EQ(g->colSel(), 3);

    // Set by the program, the view follows once back in the event loop.
    g->setRow(1);
    g->setCol(0);
    g->setRowSel(3);
    g->setColSel(2);
    QCoreApplication::processEvents();
    // The view's own current index is the end of the selection, (3, 2), and not the cell given by
    // row() and col().
    EXPECT_EQ(g->currentIndex().row(), 3);
    EXPECT_EQ(g->currentIndex().column(), 2);
    // Rows 1 to 3 by columns 0 to 2, both ends included, make 9 cells.
    EXPECT_EQ(g->selectionModel()->selectedIndexes().size(), 9);
}

TEST(Grid, MouseSignalsAndHeaderClick) {
    auto g = lettered(4, 3);
    g->setFixedRows(1);
    g->resize(400, 300);
    g->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g.get()));
    QSignalSpy clicks(g.get(), &Grid::mouseClicked);
    QSignalSpy headers(g.get(), &Grid::headerClicked);
    QSignalSpy doubles(g.get(), &Grid::mouseDoubleClicked);

    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(*g, 0, 2));
    // A click on the heading gives both signals, and headerClicked carries the column. A click on
    // a data cell, further down, adds to mouseClicked alone.
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_EQ(headers.count(), 1);
    EXPECT_EQ(headers.front().front().toInt(), 2);
    EXPECT_EQ(g->mouseRow(), 0);

    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(*g, 2, 1));
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(headers.count(), 1);

    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCentre(*g, 3, 0));
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_EQ(g->mouseRow(), 3);
    EXPECT_EQ(g->mouseCol(), 0);
}

TEST(Grid, KeyPressedLetsAWindowTakeAKey) {
    auto g = lettered(5, 2);
    g->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g.get()));
    g->setFocus();
    g->setRow(1);
    // Lets the view take over row 1 before any key is sent, since the arrow keys move from the
    // view's current cell.
    QCoreApplication::processEvents();
    // Accepting the event tells the grid that the key is dealt with. Down is not accepted here, so
    // the grid handles it and moves from row 1 to row 2.
    QObject::connect(g.get(), &Grid::keyPressed, [](QKeyEvent* e) {
        if (e->key() == Qt::Key_F2 || e->key() == Qt::Key_Up) e->accept();
    });
    QTest::keyClick(g.get(), Qt::Key_Up);  // taken by the window: the grid stays
    EXPECT_EQ(g->row(), 1);
    QTest::keyClick(g.get(), Qt::Key_Down);
    EXPECT_EQ(g->row(), 2);
    EXPECT_EQ(g->rowSel(), 2);
}

// Tab goes from cell to cell below the caption row and right of the fixed column, a
// hidden column passed over, and past the last cell out to the next control; Shift+Tab
// the same way back, past the first cell out to the control before: never round the
// grid again, where the keyboard would stay caught. A grid that holds nothing is one stop.
TEST(Grid, TabGoesThroughTheCellsAndOnOutOfTheGrid) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Qt's default tab order is the order in which the widgets are created, so the grid must be
    // made between the two line edits.
    auto* before = new QLineEdit(&window);
    auto* g = new Grid(&window);
    auto* after = new QLineEdit(&window);
    for (QWidget* w :
         {static_cast<QWidget*>(before), static_cast<QWidget*>(g), static_cast<QWidget*>(after)})
        layout->addWidget(w);
    g->setCols(4);
    g->setRows(3);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setColWidth(2, 0);  // hidden
    // A single text below the heading and right of the fixed column is enough for Tab to walk the
    // cells; it is removed further down to try the empty grid.
    g->setTextMatrix(2, 3, QStringLiteral("7"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    // Keyboard focus needs an active window; without one, QApplication::focusWidget() would give
    // null and the checks below would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    g->setFocus();
    g->setRow(1);
    g->setCol(1);
    QCoreApplication::processEvents();
    const auto at = [g] { return std::make_pair(g->row(), g->col()); };
    // From (1, 1), Tab skips hidden column 2 to reach (1, 3), then starts the next row at column
    // 1, since column 0 is fixed.
    const std::vector<std::pair<int, int>> cells = {{1, 3}, {2, 1}, {2, 3}};
    for (const auto& cell : cells) {
        QTest::keyClick(g, Qt::Key_Tab);
        EXPECT_EQ(at(), cell);
        EXPECT_EQ(QApplication::focusWidget(), g);
    }
    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);

    // Coming back with setFocus leaves the current cell at (2, 3), so the way back starts from the
    // last cell.
    g->setFocus();
    for (const auto& cell : {std::make_pair(2, 1), std::make_pair(1, 3), std::make_pair(1, 1)}) {
        // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
        QTest::keyClick(g, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(at(), cell);
        EXPECT_EQ(QApplication::focusWidget(), g);
    }
    QTest::keyClick(g, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);

    // With nothing below its caption row (its fixed column says nothing either), the grid
    // is one stop: Tab and Shift+Tab leave it from any cell.
    g->setTextMatrix(2, 3, QString());
    // Neither cell is the last one, so a grid that still walked its cells would keep the focus on
    // the first Tab. From (2, 1), the same holds for Shift+Tab.
    for (const auto& cell : {std::make_pair(1, 1), std::make_pair(2, 1)}) {
        g->setFocus();
        g->setRow(cell.first);
        g->setCol(cell.second);
        QTest::keyClick(g, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), after);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), before);
    }
}

TEST(Grid, FillsAndSortsTenThousandRowsQuickly) {
    Grid g;
    g.setCols(8);
    g.setRows(1);
    QElapsedTimer timer;
    timer.start();
    for (int r = 1; r <= 10000; ++r) {
        // Growing by one row at a time and moving the current cell before each write is part of
        // what is timed, so neither may cost more and more as the grid fills.
        g.setRows(r + 1);
        for (int c = 0; c < 8; ++c) {
            g.setRow(r);
            g.setCol(c);
            g.setCellAlignment(r, c, align::LeftCenter);
            // 10007 is prime, so the 10000 rows get different values in scattered order: row 1
            // gives 7919, row 2 gives 5831. The largest product, 79190000, still fits an int.
            g.setTextMatrix(r, c, QString::number((r * 7919) % 10007));
        }
    }
    g.setFixedRows(1);
    g.sort(0, sortorder::NumericAscending);
    // The limit covers filling and sorting together; the order is checked after the clock is read.
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_EQ(g.rows(), 10001);
    // Starts at 2 to compare data rows with each other and leave out the empty fixed row 0.
    for (int r = 2; r < g.rows(); ++r)
        ASSERT_LE(g.textMatrix(r - 1, 0).toInt(), g.textMatrix(r, 0).toInt()) << r;
}

TEST(Grid, DrawsFixedCellsGreyAndTextWhereItsCodeSays) {
    Grid g;
    g.setCols(2);
    g.setRows(4);
    g.setFixedCols(1);
    g.setColWidth(1, 3000);  // 200 pixels
    g.setTextMatrix(1, 1, "X");
    g.setCellAlignment(1, 1, align::RightCenter);
    g.setTextMatrix(2, 1, "X");
    g.setCellAlignment(2, 1, align::LeftCenter);
    g.setTextMatrix(3, 1, "12");  // general: a number goes right
    g.resize(400, 200);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    // The picture is taken once; both helpers below read their pixels from it.
    const QImage image = g.viewport()->grab().toImage();

    // A cell's centre shows its background here: the two grey cells are empty, and the "X" of (2,
    // 1) sits at the left edge.
    auto pixel = [&](int r, int c) {
        return QColor(image.pixel(g.visualRect(g.model()->index(r, c)).center()));
    };
    EXPECT_EQ(pixel(0, 1), QColor(0xD4, 0xD0, 0xC8));  // heading row
    EXPECT_EQ(pixel(2, 0), QColor(0xD4, 0xD0, 0xC8));  // fixed column
    EXPECT_NE(pixel(2, 1), QColor(0xD4, 0xD0, 0xC8));

    // Where the ink of a cell's text lies: its mean x against the cell's centre.
    auto inkOffset = [&](int r) {
        const QRect cell = g.visualRect(g.model()->index(r, 1));
        // A pixel near the corner, clear of the text, gives the background; whatever differs from
        // it counts as ink. The loops stay off the cell's edges so that border lines are left out.
        const QColor back = image.pixel(cell.left() + 1, cell.top() + 2);
        double sum = 0;
        int n = 0;
        for (int x = cell.left() + 1; x < cell.right(); ++x)
            for (int y = cell.top() + 1; y < cell.bottom(); ++y)
                if (QColor(image.pixel(x, y)) != back) {
                    sum += x;
                    ++n;
                }
        // A cell with no ink gives 0, which fails the checks on both sides, so a text that was not
        // drawn cannot pass.
        return n ? sum / n - cell.center().x() : 0.0;
    };
    // The cell is 200 pixels wide, so its edge lies about 100 from the centre. An offset beyond 50
    // puts the ink's mean in the outer half of its side.
    EXPECT_GT(inkOffset(1), 50);
    EXPECT_LT(inkOffset(2), -50);
    EXPECT_GT(inkOffset(3), 50);
}

// A figure its column cuts is drawn with its start and an ellipsis, the sign kept,
// right-aligned or left: the cell draws exactly what shownText says (the same pixels as
// a cell holding that text), and the mouse on it reads the whole figure. A figure the
// column holds is drawn whole.
TEST(Grid, ACutFigureKeepsItsSignAndShowsItIsCut) {
    const QString figure = QStringLiteral("-99.999.999.999.999,00000");
    for (const int alignment : {align::RightCenter, align::LeftCenter}) {
        SCOPED_TRACE(alignment);
        // Both grids get the same shape, widths and size, so a difference in the pictures can come
        // only from the text in the cell.
        Grid cut, plain;
        for (Grid* g : {&cut, &plain}) {
            g->setCols(2);
            g->setRows(3);
            g->setColAlignment(1, alignment);
            // Room for a figure of about this length with a space on each side: the long figure is
            // cut, while "-1,5" in row 2 fits.
            g->setColWidth(1, g->textWidth(QStringLiteral(" -99.999.999 ")));
            g->resize(400, 200);
            g->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(g));
        }
        cut.setTextMatrix(1, 1, figure);
        cut.setTextMatrix(2, 1, QStringLiteral("-1,5"));
        const QString shown = cut.shownText(1, 1);
        EXPECT_TRUE(shown.endsWith(u'…')) << shown.toStdString();
        // Without the ellipsis the text must be the start of the figure. More than 3 characters in
        // all means at least three of the figure's own, so "-99…" is the shortest that passes.
        EXPECT_TRUE(shown.size() > 3 && figure.startsWith(shown.chopped(1))) << shown.toStdString();
        EXPECT_EQ(cut.shownText(2, 1), QStringLiteral("-1,5"));
        plain.setTextMatrix(1, 1, shown);
        const QRect cell = cut.visualRect(cut.model()->index(1, 1));
        // Just this cell's rectangle is compared, because row 2 has a text in one grid and none in
        // the other.
        EXPECT_EQ(cut.viewport()->grab(cell).toImage(), plain.viewport()->grab(cell).toImage());

        QToolTip::hideText();
        (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
        const QPoint at = cell.center();
        QHelpEvent help(QEvent::ToolTip, at, cut.viewport()->mapToGlobal(at));
        QApplication::sendEvent(cut.viewport(), &help);
        // The tooltip must give the figure itself, not the shortened text the cell draws.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), figure);
        QToolTip::hideText();

        // Wide enough, whole.
        cut.setColWidth(1, cut.textWidth(u' ' + figure + u' '));
        // Measured with its two spaces, the figure has just the room it needs, so this also checks
        // that the cut does not begin too early.
        EXPECT_EQ(cut.shownText(1, 1), figure);
    }
}
