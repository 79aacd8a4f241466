/*
 * Composes grid reports on the printer in fixed columns. PrintGrid runs a printout from start to
 * end: buttons off, printer set-up, orientation question, pages, end of the job. It hands a
 * ReportPage to the report; centre gives that page its character width and lines per page, and
 * printRows carries the count of lines used from row to row to know when a new page is due. The
 * printer set-up and the clock are shared between printouts.
 */
#include "common/print_layout.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <optional>

#include "common/errors.h"
#include "common/focus.h"
#include "common/session.h"
#include "common/text.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace common {

namespace {

std::function<QDateTime()>& clockSlot() {
    static std::function<QDateTime()> clock;
    return clock;
}

// A window without one of the buttons (a report with no export) simply has less to
// switch.
void setActionButtons(const WindowButtons& b, bool enabled) {
    for (QPushButton* button : {b.cmdConsultar, b.cmdImprimir, b.cmdGeraArq})
        if (button) button->setEnabled(enabled);
}

void focusFim(const WindowButtons& b) {
    if (b.cmdFim) b.cmdFim->setFocus();
}

}  // namespace

QString RightIn(const QString& text, int n) {
    if (n <= 0) return {};
    if (text.size() >= n) return text.right(n);
    return QString(n - text.size(), u' ') + text;
}

// An amount too long for its field becomes asterisks, since with its first digits cut it would
// read as another amount: 12345 in 4 places gives ****, where RightIn would give 2345.
QString AmountIn(const QString& text, int n) {
    if (n <= 0) return {};
    return text.size() > n ? QString(n, u'*') : RightIn(text, n);
}

QString LeftIn(const QString& text, int n) { return n <= 0 ? QString() : padTo(text, n); }

QString CaptionsLine(const std::vector<PrintColumn>& columns) {
    QString line(ReportColumns, u' ');
    for (const PrintColumn& c : columns) {
        int start = c.column - 1;
        // A right-aligned caption ends where its values end: at column 10 with width 12, five
        // letters start at index 9 + 7 = 16 and fill columns 17 to 21.
        if (c.align == PrintAlign::Right && c.caption.size() < c.width)
            start += c.width - static_cast<int>(c.caption.size());
        if (start < 0 || start >= ReportColumns) continue;
        line.replace(start, std::min<qsizetype>(c.caption.size(), ReportColumns - start),
                     c.caption.left(ReportColumns - start));
    }
    return line;
}

QString PageNumberText(int page) {
    const QString digits = QString::number(page);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // The symbol goes in wherever a multiple of three digits is left: for 1234 that is at i =
        // 1, giving 1, the symbol, then 234.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += platform::groupingSymbol();
        grouped += digits[i];
    }
    // Past page 9.999 the number is printed whole rather than losing its first digit.
    return grouped.size() >= 5 ? grouped : RightIn(grouped, 5);
}

void setReportClock(std::function<QDateTime()> clock) { clockSlot() = std::move(clock); }

QDateTime reportNow() { return clockSlot() ? clockSlot()() : QDateTime::currentDateTime(); }

ReportPage::ReportPage(platform::PrintJob& job) : job_(job) {}

void ReportPage::setFont() {
    job_.setFont(platform::PrintFont{QStringLiteral("Courier New"), 8.0, false, false});
}

// Needs setFont first, as the measures are taken in the job's current font. The left edge gets a
// negative coordinate so that x = 0 is where the centred block begins: a page 12000 wide and a
// block of 10000 give -1000.
void ReportPage::centre() {
    charWidth_ = job_.textWidth(QStringLiteral("W"));
    job_.setScaleLeft(-(job_.scaleWidth() - ReportColumns * charWidth_) / 2);
    linesPerPage_ = static_cast<int>(job_.scaleHeight() / job_.textHeight(QStringLiteral("H")));
}

void ReportPage::at(int column, const QString& text) {
    job_.tabToColumn(column);
    job_.printNoNewLine(text);
}

void ReportPage::endLine() { job_.print(); }

void ReportPage::printLine(const PrintLine& line) {
    for (const PrintField& field : line) at(field.column, field.text);
    endLine();
}

// Draws across the width of ReportColumns, so centre must have run; the position then goes back to
// the starting x, a tenth of a line lower, to keep the text off the rule.
void ReportPage::rule() {
    const double x = job_.currentX();
    const double y = job_.currentY();
    job_.setForeColor(Qt::black);
    job_.line(x, y, ReportColumns * charWidth_, y);
    job_.setCurrentX(x);
    job_.setCurrentY(y + job_.textHeight(QStringLiteral("H")) / 10);
}

int ReportPage::pageHeading(const GridReport& report) {
    setFont();
    centre();
    job_.setCurrentX(0);
    job_.setCurrentY(job_.textHeight(QStringLiteral("H")));
    rule();

    at(1, ReportTitlePrefix(report.menuCaption) + ctx().companyName);
    at(139, QStringLiteral("PÁGINA :"));
    at(151, PageNumberText(job_.page()));
    endLine();

    at(1, report.title);
    at(133, QStringLiteral("DATA :"));
    at(140, reportNow().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    endLine();

    for (const PrintLine& line : report.headingLines) printLine(line);
    rule();
    // The report's own figure, not a count of what was printed above; startPageIfFull hands it on
    // as the lines used on the new page.
    return report.headingLineCount;
}

int ReportPage::startPageIfFull(int used, int reserve, const GridReport& report) {
    // With 60 lines to a page and a reserve of 3, 56 used lines stay (59 < 60) and 57 start a new
    // page.
    if (used + reserve < linesPerPage_) return used;
    setFont();
    // The first heading goes on the page the job already stands on; a newPage here would leave a
    // blank sheet in front.
    if (used != NoPageYet) job_.newPage();
    return pageHeading(report);
}

void ReportPage::printColumns(const ResultTable& table, int row,
                              const std::vector<PrintColumn>& columns) {
    for (const PrintColumn& c : columns) {
        const QString text = table.text(row, c.gridCol);
        at(c.column, c.align == PrintAlign::Right ? RightIn(text, c.width) : text);
    }
    endLine();
}

void ReportPage::printRows(const ResultTable& table, const GridReport& report) {
    int used = NoPageYet;
    for (int r = report.firstRow; r < table.rowCount(); ++r) {
        used = startPageIfFull(used, report.pageReserve, report);
        if (report.skipHiddenRows && table.row(r).hidden) continue;
        if (report.printRow) {
            // A report that prints its own rows tells how many lines each took; a wrong count
            // would shift the page breaks after it.
            used += report.printRow(*this, r);
        } else {
            printColumns(table, r, report.columns);
            ++used;
        }
    }
    if (report.printClosing) {
        used = startPageIfFull(used, report.closingReserve, report);
        used += report.printClosing(*this);
    }
    if (!table.complete()) {
        // One line more than for a row, since the notice has a line end before it as well as
        // after.
        startPageIfFull(used, report.pageReserve + 1, report);
        endLine();
        at(1, IncompleteResultLine);
        endLine();
    }
}

platform::PrintSetup& TelaOptImp() {
    // The user's choices stay for the next printout, except the copies, which EndPrintJob sets
    // back to 1.
    static platform::PrintSetup setup;
    return setup;
}

bool ConfirmPrintOrientation(platform::Orientation required) {
    platform::PrintJob& job = platform::printer();
    // The set-up goes to the printer first, so that the orientation compared is the one the user
    // has just chosen.
    job.applySetup(TelaOptImp());
    if (job.orientation() == required) return true;

    QString first;
    QString second;
    if (job.orientation() == platform::Orientation::Portrait) {
        first = QStringLiteral("A impressora esta configurada para imprimir no modo retrato.");
        second =
            QStringLiteral("No entanto é necessário imprimir este relatorio no modo paisagem.");
    } else {
        first = QStringLiteral("A impressora esta configurada para imprimir no modo paisagem.");
        second = QStringLiteral("No entanto é possível imprimir este relatorio no modo retrato.");
    }
    const QString text = first + QStringLiteral("\n\r") + second + QStringLiteral("\n\r") +
                         QStringLiteral("Deseja prosseguir?");
    return platform::showMessage(text, platform::MsgButtons::YesNo, platform::MsgIcon::Warning,
                                 QStringLiteral("ATENÇÃO!"),
                                 platform::MsgAnswer::No) == platform::MsgAnswer::Yes;
}

void EndPrintJob() {
    TelaOptImp().copies = 1;
    platform::PrintJob& job = platform::printer();
    job.setForeColor(Qt::black);
    job.endDoc();
}

// A refusal at the check, the set-up or the orientation question returns just as a finished
// printout does; only a failure throws. Each of those exits has to switch the navigation buttons
// on again, since they go off first.
void PrintGrid(QWidget* window, const WindowButtons& buttons, const ResultTable& table,
               const GridReport& report) {
    platform::PrintJob& job = platform::printer();
    // The hourglass while the pages are composed.
    std::optional<platform::WaitCursor> wait;
    // The window's own action buttons come back as they were.
    std::vector<bool> wasEnabled;
    // wasEnabled grows button by button, so after a failure part-way only the buttons already
    // recorded are touched.
    const auto restore = [&] {
        for (size_t i = 0; i < wasEnabled.size(); ++i)
            report.actionButtons[i]->setEnabled(wasEnabled[i]);
    };
    try {
        DisableNavButtons(buttons);
        if (report.checkBeforePrinting && !report.checkBeforePrinting()) {
            EnableNavButtons(buttons);
            focusFim(buttons);
            return;
        }
        // The dialog works on a copy, so a cancelled one leaves the stored set-up as it was.
        platform::PrintSetup setup = TelaOptImp();
        if (!platform::dialogs().printSetup(setup)) {
            // A cancelled set-up ends the printout without a word.
            EnableNavButtons(buttons);
            return;
        }
        TelaOptImp() = setup;
        QCoreApplication::processEvents();
        if (!ConfirmPrintOrientation(platform::Orientation::Landscape)) {
            EnableNavButtons(buttons);
            return;
        }

        ReportPage page(job);
        page.setFont();
        page.centre();
        job.setCurrentX(0);
        job.setCurrentY(0);

        window->activateWindow();
        wait.emplace();
        setActionButtons(buttons, false);
        for (QWidget* b : report.actionButtons) {
            wasEnabled.push_back(b->isEnabled());
            b->setEnabled(false);
        }
        QCoreApplication::processEvents();

        if (report.printBody)
            report.printBody(page);
        else
            page.printRows(table, report);

        page.setFont();
        EndPrintJob();

        setActionButtons(buttons, true);
        restore();
        EnableNavButtons(buttons);
        wait.reset();
        QCoreApplication::processEvents();
        focusFim(buttons);
    } catch (const std::exception&) {
        // The pages composed so far are thrown away and the window stays usable for
        // another try; what the user is told is the caller's handler policy.
        wait.reset();
        job.killDoc();
        // A failure while the buttons are put back is swallowed, so that the throw below passes on
        // the one that stopped the printout.
        try {
            setActionButtons(buttons, true);
            restore();
            EnableNavButtons(buttons);
        } catch (const std::exception&) {
        }
        throw;
    }
}

}  // namespace common
