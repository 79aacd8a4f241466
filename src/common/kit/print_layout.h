#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "common/kit/result_table.h"
#include "platform/dialogs.h"

class QWidget;

namespace platform {
class PrintJob;
}

namespace common {

// Reports are 155 characters of Courier New 8 wide, centred on a landscape page.
constexpr int ReportColumns = 155;
// The line counter of a printout before its first page.
constexpr int NoPageYet = 9999;

// A text at a character column (from 1) of the report block; with an amount width, an
// amount right-aligned in that many characters (ReportPage::amountAt).
struct PrintField {
    int column = 1;
    QString text;
    int amountWidth = 0;
};
inline PrintField AmountField(int column, int width, const QString& amount) {
    return {column, amount, width};
}
// One printed line; an empty one prints as a blank line.
using PrintLine = std::vector<PrintField>;

enum class PrintAlign { Left, Right };

// A result column printed at a character column: as the table holds it (Left), or as
// an amount right-aligned in `width` characters (Right, ReportPage::amountAt).
struct PrintColumn {
    int gridCol = 0;
    int column = 1;
    int width = 0;
    PrintAlign align = PrintAlign::Left;
    QString caption;
};

class ReportPage;
struct WindowButtons;

// What a window prints of its result table and how its page heading reads. The
// heading's first two lines and both rules are common to every report; the window
// gives its menu caption, title line and the lines below (blank lines, parameter
// lines and the column captions).
struct GridReport {
    QString menuCaption;  // caption of the window's menu item (ReportTitlePrefix)
    QString title;        // heading line 2
    std::vector<PrintLine> headingLines;
    int headingLineCount = 9;  // the lines a page counts as used once the heading is on it
    int pageReserve = 1;       // a page starts when used + reserve >= lines per page
    // The lines table row `row` and the rows that must stay on its page with it need
    // (a group that is not split); 0 or 1 for a row printed on its own.
    std::function<int(int row)> keptLines;
    int firstRow = 1;
    bool skipHiddenRows = false;  // tested after the page break, as the windows do
    std::vector<PrintColumn> columns;
    // A window whose rows print otherwise: prints table row `row` and returns the lines
    // it counted.
    std::function<int(ReportPage& page, int row)> printRow;
    // Lines printed after the last row (a grand total): first a new page when the one
    // in use has no room for `closingReserve` more lines.
    std::function<int(ReportPage& page)> printClosing;  // returns the lines it counted
    int closingReserve = 0;
    // A window whose whole body prints otherwise (its own page rule); replaces the
    // row loop.
    std::function<void(ReportPage& page)> printBody;
    // Checks replayed before the print set-up (ValidateParams); false prints nothing.
    std::function<bool()> checkBeforePrinting;
    // Writes the heading (title and lines) of the result printed from the parameters its
    // query ran with (ResultTable::parameters), not from the fields as they stand.
    std::function<void(GridReport& report, const ResultTable& table)> headingOf;
    // Buttons of the window's own ("&Calcular") switched with its query buttons while
    // the pages are composed.
    std::vector<QWidget*> actionButtons = {};
};

// A report's heading as most reports start it: the caption of the window's menu item,
// the title, the lines a page counts as used once the heading is on it and the reserve
// of its page rule; the rest is added by the report.
inline GridReport GridReportOf(const QString& menuCaption, const QString& title = {},
                               int headingLineCount = 9, int pageReserve = 1) {
    GridReport report;
    report.menuCaption = menuCaption;
    report.title = title;
    report.headingLineCount = headingLineCount;
    report.pageReserve = pageReserve;
    return report;
}

// A line of exactly 155 characters with each column's caption over its field (a
// right-aligned column's caption ends where its field ends).
QString CaptionsLine(const std::vector<PrintColumn>& columns);

// Blanks before the text up to n characters, or the text's last n characters.
QString RightIn(const QString& text, int n);
// An amount right-aligned in n characters; a wider one comes back whole, never cut to
// its last digits nor masked. On a page, ReportPage::amountAt also finds it room.
QString AmountIn(const QString& text, int n);
// The text followed by blanks up to n characters, or its first n characters.
QString LeftIn(const QString& text, int n);

// A page number as the heading prints it: "#,###" with the "." grouping,
// right-aligned in 5 characters (a longer number is printed whole).
QString PageNumberText(int page);

// The workstation's clock of the heading's "DATA :" (no_test_hooks.cpp; the tests set
// their own, test_hooks.h).
QDateTime reportNow();

// The printer as a report writes on it: the printout font, the centred block,
// character columns, rules and the page heading.
class ReportPage {
  public:
    explicit ReportPage(platform::PrintJob& job);

    platform::PrintJob& job() { return job_; }

    // Courier New 8, neither bold nor italic.
    void setFont();
    // Centres the block on the page (x = 0 is its left edge) and takes the lines per
    // page from the printable height.
    void centre();
    int linesPerPage() const { return linesPerPage_; }
    double charWidth() const;

    // The text at a character column of the current line (the next line when the
    // line already reaches beyond it).
    void at(int column, const QString& text);
    // An amount right-aligned in `width` characters from `column`, never cut nor masked.
    // Wider than its field it takes the blanks of the line to its left, one blank kept
    // after what stands before it; an amount before it on the line moves left into its
    // own blanks to make room. Where that is not enough the field shows a "↓" and the
    // amount prints whole on a line of its own below, ending where its field ends.
    void amountAt(int column, int width, const QString& amount);
    // Ends the line, then prints the amounts it carried below (amountAt).
    void endLine();
    // The lines printed below their rows for amounts carried since the last call.
    int takeCarriedLines();
    void printLine(const PrintLine& line);
    // A black rule across the block at the current height; then a tenth of a line down.
    void rule();

    // The page heading; returns the lines it counts as used.
    int pageHeading(const GridReport& report);
    // Starts a page (with its heading) when the one in use has no room for `reserve`
    // more lines; returns the line counter afterwards, which counts the lines amounts
    // were carried to since the last call.
    int startPageIfFull(int used, int reserve, const GridReport& report);

    // The table's row at the report's columns, as one line.
    void printColumns(const ResultTable& table, int row, const std::vector<PrintColumn>& columns);
    // Every printed row of the table with the page breaks (the body of PrintGrid), and
    // after them the line of a result cut short.
    void printRows(const ResultTable& table, const GridReport& report);

  private:
    // Writes at a character column of the current line, wherever the line has got to.
    void put(int column, const QString& text);
    // The last column of the current line holding a printed character before `column`.
    int lastUsedBefore(int column) const;
    // The amounts of the line, placed when the line ends (a later, wider one may move
    // them left into their blanks).
    struct Pending {
        int start = 0;
        int end = 0;
        QString text;
        bool fixed = false;  // the mark of a carried amount stays over its field
    };
    // Moves amounts[index] (and those before it, as needed) left to end at `newEnd`;
    // false when their blanks do not allow it.
    bool roomBefore(std::vector<Pending>& amounts, size_t index, int newEnd) const;
    void placePending();

    platform::PrintJob& job_;
    double charWidth_ = 0;
    int linesPerPage_ = 0;
    struct Carried {
        int end = 0;  // the column the amount ends at
        QString amount;
    };
    std::vector<Pending> pending_;
    std::vector<Carried> carried_;
    int carriedLines_ = 0;
};

// The print set-up of the main window: printer, copies and orientation chosen there
// stay for the next printout.
platform::PrintSetup& TelaOptImp();

// Applies the set-up to the printer and, when its orientation is not the one the
// report needs, asks whether to go on. True: print.
bool ConfirmPrintOrientation(platform::Orientation required);

// Ends the printout: copies back to 1, black text, the pages to the printer.
void EndPrintJob();

// The click of "Imprimir" on a window with a result: set-up, orientation check, the
// pages, the window's buttons around it (its query buttons, those it has, off while
// the pages are composed; its navigation buttons off throughout). A cancelled set-up ends quietly;
// a failure (the printer or the file refused the pages) throws, after the pages are discarded and
// the buttons are on again, for the window's handler policy to show.
void PrintGrid(QWidget* window, const WindowButtons& buttons, const ResultTable& table,
               const GridReport& report);

}  // namespace common
