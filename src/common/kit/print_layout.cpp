#include "common/kit/print_layout.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <cmath>
#include <optional>
#include <utility>

#include "common/kit/focus.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "platform/widget_helpers.h"

namespace common {

namespace {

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

// The one formatter of every printout's amounts; the blanks around a grid's text are
// not part of the amount.
QString AmountIn(const QString& text, int n) {
    const QString amount = text.trimmed();
    return amount.size() >= n ? amount : RightIn(amount, n);
}

QString LeftIn(const QString& text, int n) { return n <= 0 ? QString() : padTo(text, n); }

QString CaptionsLine(const std::vector<PrintColumn>& columns) {
    QString line(ReportColumns, u' ');
    for (const PrintColumn& c : columns) {
        int start = c.column - 1;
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
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += platform::groupingSymbol();
        grouped += digits[i];
    }
    // Past page 9.999 the number is printed whole rather than losing its first digit.
    return grouped.size() >= 5 ? grouped : RightIn(grouped, 5);
}

ReportPage::ReportPage(platform::PrintJob& job) : job_(job) {}

void ReportPage::setFont() {
    job_.setFont(platform::PrintFont{QStringLiteral("Courier New"), 8.0, false, false});
}

void ReportPage::centre() {
    charWidth_ = job_.textWidth(QStringLiteral("W"));
    job_.setScaleLeft(-(job_.scaleWidth() - ReportColumns * charWidth_) / 2);
    linesPerPage_ = static_cast<int>(job_.scaleHeight() / job_.textHeight(QStringLiteral("H")));
}

void ReportPage::at(int column, const QString& text) {
    // A field the line has already passed starts the next line: the amounts waiting
    // for their places belong to this one.
    if (!pending_.empty() && job_.currentX() > (std::max(column, 1) - 1) * charWidth() + 0.5)
        placePending();
    job_.tabToColumn(column);
    job_.printNoNewLine(text);
}

void ReportPage::put(int column, const QString& text) {
    job_.setCurrentX((std::max(column, 1) - 1) * charWidth());
    job_.printNoNewLine(text);
}

int ReportPage::lastUsedBefore(int column) const {
    int last = 0;
    const auto& items = job_.pages().back().items;
    const double width = charWidth();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (std::abs(it->y - job_.currentY()) >= 1) break;
        if (it->kind != platform::PrintItem::Kind::Text) continue;
        const int start = 1 + static_cast<int>(std::lround((it->x + job_.scaleLeft()) / width));
        if (start >= column) continue;
        const int end = start + static_cast<int>(RightTrimmed(it->text).size()) - 1;
        last = std::max(last, std::min(end, column - 1));
    }
    return last;
}

double ReportPage::charWidth() const {
    return charWidth_ > 0 ? charWidth_ : job_.textWidth(QStringLiteral("W"));
}

namespace {

// Whether an amount may start at `start` with `used` the last printed column before it:
// one blank between them, so that they read apart.
bool clearOf(int start, int used) { return start >= 1 && (used == 0 || start > used + 1); }

}  // namespace

bool ReportPage::roomBefore(std::vector<Pending>& amounts, size_t index, int newEnd) const {
    Pending& p = amounts[index];
    const int shift = p.end - newEnd;
    if (shift <= 0) return true;
    if (p.fixed) return false;
    const int start = p.start - shift;
    const int text = lastUsedBefore(p.start);
    const int before = index > 0 ? amounts[index - 1].end : 0;
    if (!clearOf(start, text)) return false;
    if (!clearOf(start, before) && !roomBefore(amounts, index - 1, start - 2)) return false;
    p.start = start;
    p.end = newEnd;
    return true;
}

void ReportPage::amountAt(int column, int width, const QString& amount) {
    if (!pending_.empty() && job_.currentX() > (std::max(column, 1) - 1) * charWidth() + 0.5)
        placePending();
    job_.tabToColumn(column);
    const QString text = amount.trimmed();
    width = std::max(width, 1);
    if (text.isEmpty()) {
        job_.printNoNewLine(QString(width, u' '));
        return;
    }
    const int end = column + width - 1;
    Pending a{end - static_cast<int>(text.size()) + 1, end, text};
    // Wider than its field: the blanks to its left, those of the amounts before it
    // included (they move left as far as their own blanks let them).
    if (static_cast<int>(text.size()) > width) {
        const int used = lastUsedBefore(column);
        std::vector<Pending> moved = pending_;
        bool fits = clearOf(a.start, used);
        if (fits && !moved.empty() && !clearOf(a.start, moved.back().end))
            fits = moved.back().end > used && roomBefore(moved, moved.size() - 1, a.start - 2);
        if (fits) {
            pending_ = std::move(moved);
        } else {
            carried_.push_back({end, text});
            a = Pending{end, end, QStringLiteral("↓"), true};
        }
    }
    pending_.push_back(a);
    job_.setCurrentX(end * charWidth());
}

void ReportPage::placePending() {
    const double x = job_.currentX();
    for (const Pending& p : pending_) put(p.start, p.text);
    pending_.clear();
    job_.setCurrentX(x);
}

void ReportPage::endLine() {
    placePending();
    job_.print();
    // Each carried amount ends where its field ends; one that would run into the
    // one before it goes a line further down.
    std::vector<Carried> waiting = std::move(carried_);
    carried_.clear();
    while (!waiting.empty()) {
        std::vector<Carried> later;
        int reached = 0;
        for (const Carried& c : waiting) {
            const int start = std::max(1, c.end - static_cast<int>(c.amount.size()) + 1);
            if (!clearOf(start, reached)) {
                later.push_back(c);
                continue;
            }
            put(start, c.amount);
            reached = start + static_cast<int>(c.amount.size()) - 1;
        }
        job_.print();
        ++carriedLines_;
        waiting = std::move(later);
    }
}

int ReportPage::takeCarriedLines() { return std::exchange(carriedLines_, 0); }

void ReportPage::printLine(const PrintLine& line) {
    for (const PrintField& field : line) {
        if (field.amountWidth > 0)
            amountAt(field.column, field.amountWidth, field.text);
        else
            at(field.column, field.text);
    }
    endLine();
}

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
    return report.headingLineCount + takeCarriedLines();
}

int ReportPage::startPageIfFull(int used, int reserve, const GridReport& report) {
    if (used != NoPageYet) used += takeCarriedLines();
    if (used + reserve < linesPerPage_) return used;
    setFont();
    if (used != NoPageYet) job_.newPage();
    return pageHeading(report);
}

void ReportPage::printColumns(const ResultTable& table, int row,
                              const std::vector<PrintColumn>& columns) {
    for (const PrintColumn& c : columns) {
        const QString text = table.text(row, c.gridCol);
        if (c.align == PrintAlign::Right)
            amountAt(c.column, c.width, text);
        else
            at(c.column, text);
    }
    endLine();
}

void ReportPage::printRows(const ResultTable& table, const GridReport& report) {
    int used = NoPageYet;
    for (int r = report.firstRow; r < table.rowCount(); ++r) {
        // A group that must not be split starts on a new page when the rest of this one
        // cannot hold it; one longer than a page is broken where the page ends.
        int reserve = report.pageReserve;
        if (report.keptLines && !(report.skipHiddenRows && table.row(r).hidden)) {
            const int kept = report.pageReserve + report.keptLines(r) - 1;
            if (kept > reserve && report.headingLineCount + kept < linesPerPage_) reserve = kept;
        }
        used = startPageIfFull(used, reserve, report);
        if (report.skipHiddenRows && table.row(r).hidden) continue;
        if (report.printRow) {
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
        used = startPageIfFull(used, report.pageReserve + 1, report);
        endLine();
        at(1, IncompleteResultLine);
        endLine();
        used += 2;
    }
    // A reader of the paper learns, as the screen told, what the result lacks and what it
    // names.
    const QStringList leftOut = table.closingLines();
    for (qsizetype i = 0; i < leftOut.size(); ++i) {
        used = startPageIfFull(used, report.pageReserve + (i == 0 ? 1 : 0), report);
        if (i == 0) {
            endLine();
            ++used;
        }
        at(1, leftOut[i]);
        endLine();
        ++used;
    }
}

platform::PrintSetup& TelaOptImp() {
    static platform::PrintSetup setup;
    return setup;
}

bool ConfirmPrintOrientation(platform::Orientation required) {
    platform::PrintJob& job = platform::printer();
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

void PrintGrid(QWidget* window, const WindowButtons& buttons, const ResultTable& table,
               const GridReport& report) {
    platform::PrintJob& job = platform::printer();
    // The hourglass while the pages are composed.
    std::optional<platform::WaitCursor> wait;
    // The window's own action buttons come back as they were.
    std::vector<bool> wasEnabled;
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
        // Their states are taken before the query buttons go off: a window may switch
        // one of its own with "Imprimir" (an offer made while a result is shown).
        for (QWidget* b : report.actionButtons) wasEnabled.push_back(b->isEnabled());
        setActionButtons(buttons, false);
        for (QWidget* b : report.actionButtons) b->setEnabled(false);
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
