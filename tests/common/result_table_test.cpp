/*
 * Follows a query's result from the rows in a ResultTable, through ShowResult into the grid, to
 * the printout and the export. The first tests use the table alone, those of the ShownResult
 * fixture show it in a bare grid, and the rest use whole windows, where frame sizes, message boxes
 * and button clicks count. Message boxes and the print setup are scripted, so each answer is set
 * before the call or click that raises its box. Tests that print catch the job in a global print
 * sink, which they clear at their end.
 */
#include "common/kit/result_table.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <optional>

#include "common/kit/child_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/grid_export.h"
#include "common/kit/print_layout.h"
#include "common/kit/result_grid.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "support/grid_reading.h"
#include "support/scripted_dialogs.h"
#include "test_inquiry_window.h"

using common::ResultColumn;
using common::ResultKind;
using common::ResultRow;
using common::ResultTable;
using platform::MsgAnswer;
namespace align = platform::align;

namespace {

// The first column of the data rows, captions left out: enough to check which rows there are and
// in what order.
QStringList codes(const ResultTable& t) {
    QStringList out;
    for (int r = t.fixedRows(); r < t.rowCount(); ++r) out << t.text(r, 0);
    return out;
}

// The four kinds of column the tests need: one fitted to its text, the description that takes the
// room left, a hidden key and an amount aligned right. Capacity is counted in cells, so each row
// of this table takes 4.
ResultTable items(ResultKind kind = ResultKind::Inquiry) {
    return ResultTable({{"Código"},
                        {"Descrição", align::LeftCenter, common::FitWidth, true},
                        {"Chave", align::LeftCenter, common::HiddenWidth},
                        {"Valor", align::RightCenter}},
                       kind);
}

}  // namespace

// ----- The table alone

TEST(ResultTable, RowsKeepTheirAttributesWhenRowsAreInsertedAboveThem) {
    ResultTable t = items();
    // The values after the cells are bold, text colour, back colour and hidden. Row 0 holds the
    // captions, so this row is number 1.
    ASSERT_TRUE(t.append(ResultRow{{"CONJ", "Conjunto"}, true, Qt::blue, Qt::yellow, false}));
    ASSERT_TRUE(t.append(ResultRow{{"PECA", "Peça"}, false, {}, {}, true}));
    // Components opened below the first row.
    ASSERT_TRUE(t.insertRows(2, {ResultRow{{"  C1", "Componente 1"}},
                                 ResultRow{{"  C2", "Componente 2"}, false, Qt::red}}));
    EXPECT_EQ(codes(t), QStringList({"CONJ", "  C1", "  C2", "PECA"}));
    EXPECT_TRUE(t.row(1).bold);
    EXPECT_EQ(t.row(1).foreColor, QColor(Qt::blue));
    EXPECT_EQ(t.row(1).backColor, QColor(Qt::yellow));
    EXPECT_EQ(t.row(3).foreColor, QColor(Qt::red));
    EXPECT_FALSE(t.row(3).hidden);
    // "PECA" was row 2 before the two components went in; its hidden flag moved with it to row 4.
    EXPECT_TRUE(t.row(4).hidden);
    EXPECT_EQ(t.text(0, 1), "Descrição");
    // Rows are never inserted among the captions.
    ASSERT_TRUE(t.insertRows(0, {ResultRow{{"TOPO"}}}));
    // Position 0 is the captions' row, so the new row goes to the first place below it.
    EXPECT_EQ(t.text(1, 0), "TOPO");
    EXPECT_EQ(t.text(0, 0), "Código");
}

TEST(ResultTable, ACapacityStopKeepsTheRowsReadAndMarksTheResultIncomplete) {
    struct Case {
        const char* what;
        int capacity;
        int appended;
        int kept;
    };
    // The captions count too: 4 * 6 cells hold them and five rows, 4 * 4 hold them and three, and
    // 4 leave no room for a row.
    const Case cases[] = {
        {"room for all", 100, 5, 5},
        {"exactly full", 4 * 6, 5, 5},
        {"full after three", 4 * 4, 5, 3},
        {"only the captions", 4, 5, 0},
    };
    for (const Case& c : cases) {
        ResultTable t = items();
        t.setCapacity(c.capacity);
        int accepted = 0;
        // Appending goes on after the first refusal: each further row is refused too, and the rows
        // already kept stay.
        for (int i = 0; i < c.appended; ++i) accepted += t.append({QString::number(i)}) ? 1 : 0;
        EXPECT_EQ(t.dataRows(), c.kept) << c.what;
        EXPECT_EQ(accepted, c.kept) << c.what;
        // A table that is exactly full is still complete; only a refused row marks it cut short.
        EXPECT_EQ(t.complete(), c.kept == c.appended) << c.what;
    }
    ResultTable full = items();
    full.setCapacity(4 * 2);
    EXPECT_TRUE(full.append({"A"}));
    // The captions and "A" fill the 8 cells, so an insert is refused and marks the table just as
    // an append does.
    EXPECT_FALSE(full.insertRows(1, {ResultRow{{"B"}}}));
    EXPECT_FALSE(full.complete());
    // Clearing takes away the mark along with the rows, so the table can be filled again.
    full.clearRows();
    EXPECT_TRUE(full.complete());
    EXPECT_TRUE(full.isEmpty());
}

// An inquiry's message asks for a narrower selection, while a browse's says that not everything is
// shown. Only the inquiry has a text for its empty row.
TEST(ResultTable, EachKindHasItsCapacityMessageAndEmptyRow) {
    EXPECT_EQ(items(ResultKind::Inquiry).capacityMessage(),
              "Informação selecionada excede a capacidade da consulta, delimite a seleção através "
              "dos parâmetros");
    EXPECT_EQ(items(ResultKind::Browse).capacityMessage(),
              "Informação selecionada excede a capacidade da consulta, não será mostrada toda a "
              "informação");
    EXPECT_EQ(items(ResultKind::Inquiry).emptyText(), "Sem movimento");
    EXPECT_EQ(items(ResultKind::Browse).emptyText(), "");
    EXPECT_EQ(items().emptyColumn(), 1);  // the description column
}

// ----- Shown in the grid

class ShownResult : public ::testing::Test {
  protected:
    // The widths checked below depend on the grid's size, so it is given one and shown before any
    // result.
    void SetUp() override {
        grid.resize(600, 300);
        grid.show();
    }
    platform::Grid grid;
    QPushButton print;
    QPushButton exportFile;
    testsupport::ScriptedDialogs dialogs;
};

// Also checks that ShowResult writes the widths it chose back into the table.
TEST_F(ShownResult, ColumnsFitTheirTextsKeysAreHiddenAndTheDescriptionTakesTheRoom) {
    ResultTable t = items();
    // A heading row is fixed like the captions, so the data starts at row 2 and the cursor is
    // placed there.
    t.addHeadingRow({"", "moeda 1"});
    t.append(ResultRow{{"A1", "Curta", "20240301", "1.234,56"}, true, Qt::blue});
    t.append(ResultRow{{"B-LONGO-200", "Outra", "20240302", "7,00"}, false, {}, Qt::yellow, true});
    common::ShowResult(grid, t, {&print, &exportFile, {}});

    EXPECT_TRUE(grid.isVisible());
    EXPECT_EQ(grid.rows(), 4);
    EXPECT_EQ(grid.fixedRows(), 2);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.col(), 0);
    EXPECT_EQ(grid.textMatrix(2, 3), "1.234,56");
    // The longest code is in the hidden row, and it still counts for the column's width.
    EXPECT_EQ(grid.colWidth(0), common::FittedWidth(grid, "B-LONGO-200"));
    EXPECT_EQ(grid.colWidth(2), 0);
    EXPECT_EQ(grid.colWidth(3), common::FittedWidth(grid, "1.234,56"));
    // The columns shown add up to the grid's width less 400 twips; the description takes what the
    // code and the amount leave.
    EXPECT_EQ(grid.colWidth(0) + grid.colWidth(1) + grid.colWidth(3), grid.gridWidth() - 400);
    EXPECT_EQ(grid.cellAlignment(2, 3), align::RightCenter);
    EXPECT_TRUE(grid.cellFontBold(2, 1));
    EXPECT_EQ(grid.cellForeColor(2, 0), QColor(Qt::blue));
    EXPECT_EQ(grid.cellBackColor(3, 0), QColor(Qt::yellow));
    // A hidden row stays in the grid with no height, so the row numbers of grid and table agree.
    EXPECT_EQ(grid.rowHeightTwips(3), 0);
    EXPECT_TRUE(print.isEnabled());
    EXPECT_TRUE(exportFile.isEnabled());
    // The export reads the widths the grid shows.
    EXPECT_EQ(t.shownWidth(0), grid.colWidth(0));
    // The key reads 0 here as in the grid, so the table alone tells which columns are shown.
    EXPECT_EQ(t.shownWidth(2), 0);
}

TEST_F(ShownResult, CellsOfTheirOwnAreBoldAndColouredAndFitTheirBoldText) {
    ResultTable t = items();
    ResultRow row{{"WWWWWWWWWW", "Curta", "20240301", "1.234,56"}};
    // These name columns of the row. The row's own bold flag stays off, so cell 1 keeps the
    // regular font.
    row.setBold({0});
    row.setForeColor(Qt::red, {1});
    t.append(row);
    common::ShowResult(grid, t);
    EXPECT_TRUE(grid.cellFontBold(1, 0));
    EXPECT_FALSE(grid.cellFontBold(1, 1));
    EXPECT_EQ(grid.cellForeColor(1, 1), QColor(Qt::red));
    EXPECT_NE(grid.cellForeColor(1, 0), QColor(Qt::red));
    // The bold code is not cut: its column is wider than the regular text asks.
    EXPECT_GT(grid.colWidth(0), common::FittedWidth(grid, "WWWWWWWWWW"));
}

TEST_F(ShownResult, AnEmptyResultShowsItsEmptyRowAndSwitchesPrintAndExportOff) {
    ResultTable inquiry = items();
    common::ShowResult(grid, inquiry, {&print, &exportFile, {}});
    // The captions and one row that stands for the missing data.
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.textMatrix(1, 1), "Sem movimento");
    // A new button is enabled, so this shows that ShowResult switched it off.
    EXPECT_FALSE(print.isEnabled());
    EXPECT_FALSE(exportFile.isEnabled());

    ResultTable browse = items(ResultKind::Browse);
    common::ShowResult(grid, browse, {&print, &exportFile, {}});
    EXPECT_EQ(grid.rows(), 2);
    // A browse still gets its row below the captions, but without a text.
    EXPECT_EQ(grid.textMatrix(1, 1), "");
}

TEST_F(ShownResult, AResultCutShortSaysSoWithItsKindsMessage) {
    for (ResultKind kind : {ResultKind::Inquiry, ResultKind::Browse}) {
        ResultTable t = items(kind);
        // Room for the captions and one row: "A" is kept and "B" is refused.
        t.setCapacity(4 * 2);
        t.append({"A"});
        t.append({"B"});
        // ShowResult raises the box itself, so the answer must be set before it is called.
        dialogs.expectMessage(MsgAnswer::Ok, t.capacityMessage());
        common::ShowResult(grid, t);
        EXPECT_EQ(grid.rows(), 2);
        EXPECT_EQ(grid.textMatrix(1, 0), "A");
    }
}

// A result whose description the window cannot show whole: the window widens as far
// as the main window's free area lets it, and no further.
TEST(ShownResultInTheMainArea, TheWindowWidensWithinTheFreeAreaRatherThanCutTheDescription) {
    // Too long for the window at 420 pixels. It fits once the window widens in the 1200 pixel
    // area, while in the 700 pixel one the window stops at the area's edge.
    const QString longText = QString(70, u'D');
    for (const int areaWidth : {1200, 700}) {
        SCOPED_TRACE(areaWidth);
        QMdiArea area;
        area.resize(areaWidth, 500);
        // Qt's parents own the page, its layout and its grid, and the area owns the sub-window, so
        // all of them go when `area` does at the end of each round.
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        auto* grid = new platform::Grid(page);
        layout->addWidget(grid);
        QMdiSubWindow* sub = area.addSubWindow(page);
        sub->setGeometry(0, 0, 420, 300);
        area.show();
        // Sizes are final only once the window is on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        ResultTable t = items();
        t.setDescriptionShrinks(true);
        t.append(ResultRow{{"A1", longText, "20240301", "1.234,56"}});
        common::ShowResult(*grid, t);
        // Lets the pending resize and layout events run before the geometry is read.
        QTest::qWait(50);
        const int room = area.viewport()->width();
        // `right()` is the left edge plus the width less 1, so a window that fills the area ends
        // at `room - 1`.
        EXPECT_LE(sub->geometry().right(), room - 1);
        if (areaWidth == 1200) {
            EXPECT_GE(grid->colWidth(1), common::FittedWidth(*grid, longText));
            EXPECT_GT(sub->width(), 420);
        } else {
            EXPECT_EQ(sub->geometry().right(), room - 1) << "as wide as the area lets it";
        }
        // Every shown column inside the grid: it does not scroll sideways.
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    }
}

// A description that gives back what the other columns lack, in a window with no room
// left to grow (as wide as the main window's area): it keeps the room of a readable
// text, 15 characters and more before its ellipsis, its whole text in its tooltip, and
// the grid scrolls sideways to it; never a sliver. An inquiry's and a browse's alike.
TEST(ShownResultInTheMainArea, ADescriptionWithNoRoomLeftStaysReadable) {
    const QString description =
        QStringLiteral("Injeção plástica de carcaças e hélices de ventiladores de mesa");
    for (const ResultKind kind : {ResultKind::Inquiry, ResultKind::Browse}) {
        SCOPED_TRACE(kind == ResultKind::Browse ? "browse" : "inquiry");
        QMdiArea area;
        area.resize(600, 400);
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        auto* grid = new platform::Grid(page);
        layout->addWidget(grid);
        QMdiSubWindow* sub = area.addSubWindow(page);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        // The window takes the area's whole width, so widening it cannot make room for the
        // description.
        sub->setGeometry(0, 0, area.viewport()->width(), 300);
        QCoreApplication::processEvents();
        // The code takes all the grid's room but 20 pixels.
        const int code = grid->gridWidth() - 400 - 20 * platform::TwipsPerPixel;
        ResultTable t({{"Código", align::LeftCenter, code},
                       {"Descrição", align::LeftCenter, common::FitWidth, true}},
                      kind);
        t.setDescriptionShrinks(true);
        t.append(ResultRow{{"A1", description}});
        common::ShowResult(*grid, t);
        QTest::qWait(50);
        // The window has not grown past the area to make room.
        EXPECT_EQ(sub->geometry().right(), area.viewport()->width() - 1);
        const QString shown = grid->shownText(1, 1);
        // The last character shown is the ellipsis and does not count as readable text.
        EXPECT_GE(shown.size() - 1, 15) << shown.toStdString();
        EXPECT_EQ(testsupport::CellTip(*grid, 1, 1), description);
        // Here the grid may scroll, unlike in the test above: a readable description matters more
        // than all columns in view.
        EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0);
    }
}

// A first result that raises a box (cut short by the grid's capacity, items left out)
// is shown in a frame grown to its grid before the box is up: the window behind the
// box is not drawn squeezed over its grid until the box is answered.
TEST(ShownResultInTheMainArea, AFirstResultThatRaisesABoxIsLaidOutBehindIt) {
    // A capacity of 0 leaves the grid's own limit in place. With three columns, 3 * 4 cells hold
    // the captions and three of the 30 rows.
    const struct {
        const char* name;
        int capacity;  // cells
        QStringList leftOut;
    } cases[] = {
        {"cut short", 3 * 4, {}},
        {"items left out", 0, {QStringLiteral("Item B: Número inválido (NaN) na coluna X")}},
        {"both", 3 * 4, {QStringLiteral("Item C: Número inválido (Infinito) na coluna Y")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedDialogs dialogs;
        dialogs.acceptAllMessages();
        QMdiArea area;
        area.resize(900, 700);
        // The first entry holds the captions, the others are the data.
        std::vector<QStringList> rows = {{"Código", "Descrição", "Valor"}};
        for (int r = 0; r < 30; ++r)
            rows.push_back({QStringLiteral("A%1").arg(r), "Item", QStringLiteral("%1,00").arg(r)});
        auto* w = new TestInquiryWindow(
            "frmConQvTeste",
            {{1200, align::LeftCenter}, {2500, align::LeftCenter}, {1500, align::RightCenter}},
            rows);
        if (c.capacity) w->grid()->setCapacity(c.capacity);
        // Set before the query runs, since the box that lists the items comes up with the result.
        w->leaveOut(c.leftOut);
        QMdiSubWindow* sub = area.addSubWindow(w);
        area.show();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        // The frame as the window opens: its fields and buttons, no grid yet.
        sub->resize(sub->minimumSizeHint());
        // The small size must be applied before the click, or the frame would not have to grow.
        QCoreApplication::processEvents();
        int boxes = 0;
        // Runs while the box is up, the only moment at which the window behind it can be measured.
        dialogs.whileMessageShown([&](const platform::MessageRequest& m) {
            ++boxes;
            // The grid is part of the layout by now, so this is the size needed to show it without
            // squeezing it.
            const QSize need = w->layout()->minimumSize();
            EXPECT_GE(w->height(), need.height())
                << m.text.toStdString() << ": " << w->height() << " px tall for " << need.height();
            EXPECT_GE(w->width(), need.width()) << m.text.toStdString();
            EXPECT_TRUE(w->grid()->isVisible());
        });
        QTest::mouseClick(w->button("cmdConsultar"), Qt::LeftButton);
        // Without the count a box that never came up would pass, as the checks above would not
        // run. "both" raises two boxes, one for each cause.
        EXPECT_EQ(boxes, (c.capacity ? 1 : 0) + (c.leftOut.isEmpty() ? 0 : 1));
    }
}

// ----- Printed and exported when cut short

TEST(IncompleteResult, ItsPrintoutAndExportEndWithTheIncompleteLine) {
    testsupport::ScriptedDialogs dialogs;
    std::optional<platform::PrintJob> printed;
    // The sink keeps a copy of the job, so its pages can be read after the printing is over.
    platform::setPrintSink([&](const platform::PrintJob& job) { printed = job; });
    // The print options are global; they are reset so that those of an earlier test do not count
    // here.
    common::TelaOptImp() = platform::PrintSetup{};

    TestInquiryWindow w("frmConQvTeste", {{1000, align::LeftCenter}, {1000, align::LeftCenter}},
                        {{"Código", "Nome"}, {"A", "um"}, {"B", "dois"}, {"C", "três"}});
    // Only the code is printed, so a data line holds nothing but "A" or "B".
    w.printLayout().columns = {{0, 1, 0, common::PrintAlign::Left, "CÓDIGO"}};
    w.show();
    // Two columns, so 6 cells are the captions, "A" and "B". "C" is refused, and the window says
    // so in the box expected next.
    w.grid()->setCapacity(2 * 3);  // captions and two rows
    dialogs.expectMessage(MsgAnswer::Ok, common::InquiryCapacityMessage);
    QTest::mouseClick(w.button("cmdConsultar"), Qt::LeftButton);
    EXPECT_FALSE(w.result().complete());
    EXPECT_EQ(w.grid()->rows(), 3);

    platform::PrintSetup landscape;
    landscape.orientation = platform::Orientation::Landscape;
    // The print button asks for the setup first, so the answer waits before the click.
    dialogs.answerPrintSetup(landscape);
    QTest::mouseClick(w.button("cmdImprimir"), Qt::LeftButton);
    ASSERT_TRUE(printed.has_value());
    // The line stands at the end of the last page, where blank lines may follow it.
    QStringList lines = printed->pageLines(static_cast<int>(printed->pages().size()) - 1);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.last().trimmed(), common::IncompleteResultLine);
    // The last row kept, with one line between it and the closing line.
    EXPECT_EQ(lines[lines.size() - 3].trimmed(), "B");

    const QStringList exported = common::ExportLines(common::ExportDataOf(w.result()), {});
    // The captions, the two rows kept and the closing line.
    ASSERT_EQ(exported.size(), 4);
    EXPECT_EQ(exported.last(), common::IncompleteResultLine);
    // The sink refers to `printed`, a local variable, so it must be gone before the test returns.
    platform::setPrintSink({});
}

// A report without "Gera Arq." prints all the same.
TEST(IncompleteResult, AWindowWithoutExportPrintsItsResult) {
    class Report : public common::ChildWindow {
      public:
        Report() : ChildWindow(QStringLiteral("frmConQvRelatorio"), 0) {
            common::FormBuilder form(this);
            // No export button is asked for, so `cmdGeraArq` stays null. Code that shows or prints
            // a result must work without it.
            form.buttons(QueryButton | PrintButton | ClearButton | EndButton);
            form.resultGrid();
            form.hint();
            resultColumns({{QStringLiteral("Código")}});
            printLayout().columns = {{0, 1, 0, common::PrintAlign::Left, "CÓDIGO"}};
        }
        // One row is enough: the window shows it, and print is switched on.
        void query(ResultTable& table) override { table.append({"X1"}); }
    };
    testsupport::ScriptedDialogs dialogs;
    std::optional<platform::PrintJob> printed;
    platform::setPrintSink([&](const platform::PrintJob& job) { printed = job; });
    common::TelaOptImp() = platform::PrintSetup{};
    Report w;
    w.show();
    EXPECT_EQ(w.cmdGeraArq, nullptr);
    QTest::mouseClick(w.cmdConsultar, Qt::LeftButton);
    platform::PrintSetup landscape;
    landscape.orientation = platform::Orientation::Landscape;
    dialogs.answerPrintSetup(landscape);
    QTest::mouseClick(w.cmdImprimir, Qt::LeftButton);
    ASSERT_TRUE(printed.has_value());
    EXPECT_TRUE(printed->pageLines(0).join('\n').contains("X1"));
    EXPECT_TRUE(w.cmdImprimir->isEnabled());
    // Read from the window, not from the application, so the check does not depend on the window
    // being active.
    EXPECT_EQ(w.focusWidget(), w.cmdFim);
    platform::setPrintSink({});
}

TEST_F(ShownResult, CellsOfTheirOwnTravelWithTheirRowsAndShowAsTheySay) {
    ResultTable t = items();
    // The two columns are shown at one width, that of the wider.
    t.addEqualWidths({0, 3});
    ResultRow inactive{{"INATIVO", "Peça inativa", "", "1,00"}};
    // `style` makes the cell's style if it has none yet; `styleOf`, used below, only looks and
    // gives null where there is none.
    inactive.style(0).foreColor = Qt::red;
    inactive.style(1).bold = true;
    inactive.style(1).fitText = QStringLiteral("Peça inativa     ");
    ASSERT_TRUE(t.append(inactive));
    ASSERT_TRUE(t.append(ResultRow{{"B", "Outra", "", "12.345.678,00"}}));
    // Rows opened above it: its own cells go with it, and no other row takes them.
    ASSERT_TRUE(t.insertRows(1, {ResultRow{{"A", "Nova"}}, ResultRow{{"A2", "Nova 2"}}}));
    // The row was number 1 and is number 3 after the two rows inserted above it.
    EXPECT_EQ(t.row(3).styleOf(0)->foreColor, QColor(Qt::red));
    EXPECT_EQ(t.row(1).styleOf(0), nullptr);

    common::ShowResult(grid, t, {&print, &exportFile, {}});
    EXPECT_EQ(grid.cellForeColor(3, 0), QColor(Qt::red));
    EXPECT_NE(grid.cellForeColor(3, 1), QColor(Qt::red));
    EXPECT_NE(grid.cellForeColor(1, 0), QColor(Qt::red));
    EXPECT_TRUE(grid.cellFontBold(3, 1));
    EXPECT_FALSE(grid.cellFontBold(3, 0));
    // Columns 0 and 3 show at the width of the wider, the value column.
    EXPECT_EQ(grid.colWidth(0), common::FittedWidth(grid, "12.345.678,00"));
    // The codes alone would need less room; the long amount sets the width of both.
    EXPECT_EQ(grid.colWidth(3), grid.colWidth(0));
}

TEST_F(ShownResult, ACellHasOneStyleOfItsOwnWhateverOrderItIsGivenIn) {
    ResultTable t = items();
    ResultRow row{{"PECA", "Peça", "", "1,00"}};
    row.style(3).bold = true;
    row.style(0).foreColor = Qt::red;
    // Gives the whole style at once, bold off and text blue, where `style` changes one attribute
    // of it.
    row.cellStyles[1] = {false, Qt::blue};
    row.style(3).underline = true;  // the same cell again, not a second style
    std::vector<int> styled;
    for (const auto& [column, style] : row.cellStyles) styled.push_back(column);
    // Columns 3, 0, 1 and 3 again were given: the styles are read in column order, with one entry
    // for column 3.
    EXPECT_EQ(styled, (std::vector<int>{0, 1, 3}));
    // A style taken away leaves the others as they were.
    EXPECT_EQ(row.cellStyles.erase(1), 1u);
    // Erasing a style that is not there does nothing and returns 0.
    EXPECT_EQ(row.cellStyles.erase(1), 0u);
    EXPECT_EQ(row.cellStyles.size(), 2u);
    EXPECT_EQ(row.styleOf(1), nullptr);
    ASSERT_TRUE(t.append(row));
    ASSERT_TRUE(t.insertRows(1, {ResultRow{{"NOVA"}}}));

    common::ShowResult(grid, t);
    // The styled row is now row 2, as "NOVA" went in above it.
    EXPECT_EQ(grid.cellForeColor(2, 0), QColor(Qt::red));
    EXPECT_NE(grid.cellForeColor(2, 1), QColor(Qt::blue));
    EXPECT_TRUE(grid.cellFontBold(2, 3));
    // Both attributes given to column 3 at different times are shown.
    EXPECT_TRUE(grid.cellFontUnderline(2, 3));
    EXPECT_FALSE(grid.cellFontBold(2, 0));
    EXPECT_FALSE(grid.cellFontBold(1, 3));
    EXPECT_NE(grid.cellForeColor(1, 0), QColor(Qt::red));
}

TEST_F(ShownResult, ATextRepeatedDownAColumnFitsItAsCopiesOfItWould) {
    // One text shared by the cells of a column, or each cell with a copy of its own:
    // the column is as wide either way, the bold one with its room.
    const QString value = QStringLiteral("1.234,56");
    const auto table = [&](bool shared) {
        ResultTable t = items();
        // The bold row stands between two regular ones with the same text, so a width measured for
        // one font must not be taken for the other.
        for (bool bold : {false, true, false}) {
            ResultRow row{
                {"A", "x", "", shared ? value : QString(value.constData(), value.size())}};
            // Only the amount is bold, in row 2 of the grid.
            if (bold) row.setBold({3});
            t.append(row);
        }
        return t;
    };
    ResultTable copies = table(false);
    common::ShowResult(grid, copies);
    const int copiesWidth = grid.colWidth(3);
    // The bold amount needs more room than the regular font does, and it sets the width.
    EXPECT_GT(copiesWidth, common::FittedWidth(grid, value));
    ResultTable shared = table(true);
    common::ShowResult(grid, shared);
    EXPECT_EQ(grid.colWidth(3), copiesWidth);
    EXPECT_TRUE(grid.cellFontBold(2, 3));
    EXPECT_FALSE(grid.cellFontBold(3, 3));
}

// ----- The shape and the parameters of the result shown

// A report whose columns follow an option: the query only fills the table the base
// shaped for it, and the printout is made from what the shown result ran with.
TEST(ResultShape, TheColumnsFollowTheOptionAndThePrintoutTheResultShown) {
    // What the query ran with. It is stored with the result, so the printout does not read the
    // check box again.
    struct Ran {
        bool detailed;
    };
    class Report : public common::ChildWindow {
      public:
        Report() : ChildWindow(QStringLiteral("frmConQvRelatorio"), 0) {
            common::FormBuilder form(this);
            chkDetalhado = form.check(QStringLiteral("chkDetalhado"), QStringLiteral("Detalhado"));
            form.buttons(QueryButton | PrintButton | ClearButton | EndButton);
            form.resultGrid();
            form.hint();
            resultColumns({{QStringLiteral("Código")}});
            // The function gets the parameters stored with the shown result, so the type named
            // here must be the one `query` stores.
            printOf<Ran>([](const Ran& ran, const ResultTable&) {
                common::GridReport report;
                report.title =
                    ran.detailed ? QStringLiteral("DETALHADO") : QStringLiteral("RESUMO");
                report.columns = {{0, 1, 0, common::PrintAlign::Left, "CÓDIGO"}};
                return report;
            });
        }
        ResultTable resultShape() const override {
            // Unticked, the shape is the base's, with the single column given in the constructor.
            if (!chkDetalhado->isChecked()) return ChildWindow::resultShape();
            return ResultTable({{QStringLiteral("Código")}, {QStringLiteral("Detalhe")}});
        }
        void query(ResultTable& table) override {
            // Thrown before any row is added, so what the window shows afterwards is its own
            // clearing and not a half-filled table.
            if (failing) {
                platform::ErrorInfo nothing;
                nothing.number = platform::dberr::NoCurrentRecord;  // ends the query quietly
                throw platform::Failure(nothing);
            }
            // Cut to the columns of the table received: "X1" alone in the plain shape, "X1" and
            // "D1" in the detailed one.
            table.append(QStringList{"X1", "D1"}.mid(0, table.cols()));
            table.setParameters(Ran{chkDetalhado->isChecked()});
        }
        QCheckBox* chkDetalhado;
        bool failing = false;
    };
    testsupport::ScriptedDialogs dialogs;
    std::optional<platform::PrintJob> printed;
    platform::setPrintSink([&](const platform::PrintJob& job) { printed = job; });
    common::TelaOptImp() = platform::PrintSetup{};
    Report w;
    w.show();
    QTest::mouseClick(w.cmdConsultar, Qt::LeftButton);
    EXPECT_EQ(w.grdconsulta->cols(), 1);
    w.chkDetalhado->setChecked(true);
    QTest::mouseClick(w.cmdConsultar, Qt::LeftButton);
    EXPECT_EQ(w.grdconsulta->cols(), 2);
    EXPECT_EQ(w.result().text(1, 1), "D1");

    // The option changed and no query since: the printout is the result shown's.
    w.chkDetalhado->setChecked(false);
    platform::PrintSetup landscape;
    landscape.orientation = platform::Orientation::Landscape;
    dialogs.answerPrintSetup(landscape);
    QTest::mouseClick(w.cmdImprimir, Qt::LeftButton);
    ASSERT_TRUE(printed.has_value());
    const QString page = printed->pageLines(0).join('\n');
    // The box is unticked by now, so this title can only come from the parameters of the result
    // shown.
    EXPECT_TRUE(page.contains("DETALHADO"));
    EXPECT_TRUE(page.contains("X1"));
    platform::setPrintSink({});

    // A query that fails, even quietly, shows no result of an earlier one: the grid
    // cleared and hidden, print off, the keys on "Consultar"; Enter then shows the result
    // of the option as it stands.
    w.activateWindow();
    // The focus check below asks the application, which names a focused widget only while one of
    // its windows is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.failing = true;
    QTest::mouseClick(w.cmdConsultar, Qt::LeftButton);
    EXPECT_FALSE(w.grdconsulta->isVisible());
    EXPECT_FALSE(w.cmdImprimir->isEnabled());
    EXPECT_TRUE(w.result().isEmpty());
    // From row 0, so the captions of the earlier result must be gone too.
    for (int r = 0; r < w.grdconsulta->rows(); ++r)
        for (int c = 0; c < w.grdconsulta->cols(); ++c)
            EXPECT_TRUE(w.grdconsulta->textMatrix(r, c).isEmpty()) << r << ',' << c;
    EXPECT_EQ(QApplication::focusWidget(), w.cmdConsultar);
    w.failing = false;
    // Goes to the button that has the focus, as a user who presses Enter after the failure would
    // do.
    QTest::keyClick(w.cmdConsultar, Qt::Key_Return);
    EXPECT_TRUE(w.grdconsulta->isVisible());
    // The option has been unticked since before the printout, so the new result has one column
    // again.
    EXPECT_EQ(w.grdconsulta->cols(), 1);
    EXPECT_TRUE(w.cmdImprimir->isEnabled());
}
