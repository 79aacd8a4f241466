/*
 * Composes printouts as pages of texts and lines placed in twips, then paints them on a printer or
 * into a PDF, or reads a page back as plain text. Drawing calls append items to the last page and
 * move the current position. endDoc passes a job that has items to the installed sink, or to
 * renderJob when there is none, and clears the pages even when that throws. Measuring and painting
 * both build their fonts through twipsFont, so they work in the same units. Set-up, font and
 * colour carry over to the next printout; pages, position and scale origin do not.
 */
#include "platform/printer.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/database.h"
#include "platform/files.h"

namespace platform {

namespace {

// A local static is built at first use, so a sink can be installed even during the static
// initialisation of another file.
PrintSink& sinkSlot() {
    static PrintSink sink;
    return sink;
}

[[noreturn]] void failPrinting(const QString& description) {
    throw Failure({PrinterError, description, QStringLiteral("Printer"), {}});
}

// Pads the line with spaces up to the column, then overwrites from there, growing the line if the
// text runs past its end: "XY" at 2 turns "abcdef" into "abXYef", and "XYZ" at 3 turns "abcd" into
// "abcXYZ". The column must not be negative.
void place(QString& line, int column, const QString& text) {
    if (line.size() < column) line += QString(column - line.size(), u' ');
    line.replace(column, std::min<qsizetype>(text.size(), line.size() - column), text);
}

// What a printout measures of one of its fonts, made once per font: building a font
// and its metrics for every text would cost more than the printout itself.
struct FontMeasure {
    PrintFont font;
    QFontMetricsF metrics;
    // The advance every character has in a fixed-pitch font (0 for a proportional
    // one), so that a plain text is measured without shaping it.
    double cell = 0;
};

// Entries are held by pointer so that the references handed out stay valid when the vector grows.
// None is ever dropped, and the list has no lock, so calls belong on one thread.
const FontMeasure& measureOf(const PrintFont& font) {
    static std::vector<std::unique_ptr<FontMeasure>> known;
    for (const auto& m : known)
        if (m->font == font) return *m;
    const QFont f = twipsFont(font);
    auto m = std::make_unique<FontMeasure>(FontMeasure{font, QFontMetricsF(f)});
    // Trusted only when the font measures a sample exactly as that many cells.
    const QString sample = QStringLiteral("Wi 0.,|ÇãÉ-%");
    const double cell = m->metrics.horizontalAdvance(u'W');
    // With a cell of 96 the sample's twelve characters must measure exactly 1152. A font that
    // fails keeps cell 0, and textWidth then measures each text through the metrics.
    if (QFontInfo(f).fixedPitch() && cell > 0 &&
        m->metrics.horizontalAdvance(sample) == cell * sample.size())
        m->cell = cell;
    known.push_back(std::move(m));
    return *known.back();
}

// A text every character of which takes one cell of a fixed-pitch font: printable,
// Latin, no combining mark.
bool plainCells(const QString& text) {
    // Line breaks and tabs fail here too and leave the text to the metrics. An empty text passes
    // and measures 0.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() >= 0x300) return false;
    return true;
}

}  // namespace

// The answer is cached under the name as given, so a family installed while the program runs goes
// unnoticed for names already asked. Other missing names pass through unchanged, which leaves the
// substitution to Qt.
QString resolveFontFamily(const QString& name) {
    static QHash<QString, QString> cache;
    const auto hit = cache.constFind(name);
    if (hit != cache.constEnd()) return *hit;
    QString family = name;
    const QStringList installed = QFontDatabase::families();
    if (!installed.contains(name, Qt::CaseInsensitive) &&
        name.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        family = QStringLiteral("Liberation Mono");
    cache.insert(name, family);
    return family;
}

QFont twipsFont(const PrintFont& font) {
    QFont f(resolveFontFamily(font.name));
    // A point is 20 twips, so 8 points become 160 pixels. Qt takes only pixel sizes above zero,
    // hence the floor of 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size * 20))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    // Hinting would fit the glyphs to the pixel grid at this large size, while the painter later
    // scales them to the device.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

PrintJob::PrintJob() { reset(); }

void PrintJob::applySetup(const PrintSetup& setup) { setup_ = setup; }

std::pair<double, double> paperSidesTwips(const QPageSize& chosen) {
    const QPageSize paper = chosen.isValid() ? chosen : QPageSize(QPageSize::A4);
    // From the units the size is defined in, so that 210 by 297 mm come out as the
    // 11906 by 16838 twips of A4 and 8.5 by 11 inches as 12240 by 15840.
    double perUnit = 1440 / 25.4;
    QSizeF size = paper.size(QPageSize::Millimeter);
    // Units other than these three keep the conversion from millimetres set above.
    if (paper.definitionUnits() == QPageSize::Point) {
        perUnit = 20;
        size = paper.definitionSize();
    } else if (paper.definitionUnits() == QPageSize::Inch) {
        perUnit = 1440;
        size = paper.definitionSize();
    } else if (paper.definitionUnits() == QPageSize::Millimeter) {
        size = paper.definitionSize();
    }
    // 210 mm give 11905.5 and 297 mm give 16837.8, which round to the whole twips expected of A4.
    const double a = std::round(size.width() * perUnit);
    const double b = std::round(size.height() * perUnit);
    return {std::min(a, b), std::max(a, b)};
}

// A4 upright leaves 11906 - 720 = 11186 twips; on its side, 16838 - 720 = 16118.
double PrintJob::scaleWidth() const {
    const auto [shortSide, longSide] = paperSidesTwips(setup_.paper);
    return (setup_.orientation == Orientation::Landscape ? longSide : shortSide) -
           2 * PageMarginTwips;
}

double PrintJob::scaleHeight() const {
    const auto [shortSide, longSide] = paperSidesTwips(setup_.paper);
    return (setup_.orientation == Orientation::Landscape ? shortSide : longSide) -
           2 * PageMarginTwips;
}

double PrintJob::textWidth(const QString& text) const {
    const FontMeasure& m = measureOf(font_);
    if (m.cell > 0 && plainCells(text)) return m.cell * text.size();
    return m.metrics.horizontalAdvance(text);
}

double PrintJob::textHeight(const QString& text) const {
    return measureOf(font_).metrics.height() * (text.count(u'\n') + 1);
}

void PrintJob::printNoNewLine(const QString& text) {
    // An empty text adds no item, so blank lines only move the position and a job made of nothing
    // else still counts as empty.
    if (!text.isEmpty()) {
        PrintItem item;
        // Stored from the edge of the printable area, so a later change of scaleLeft_ does not
        // move what is already on the page.
        item.x = physicalX(currentX_);
        item.y = currentY_;
        item.text = text;
        item.font = font_;
        item.color = color_;
        pages_.back().items.push_back(std::move(item));
    }
    currentX_ += textWidth(text);
}

void PrintJob::print(const QString& text) {
    printNoNewLine(text);
    currentX_ = 0;
    currentY_ += textHeight();
}

void PrintJob::tabToColumn(int column) {
    const double target = (std::max(column, 1) - 1) * textWidth(QStringLiteral("W"));
    // Half a twip of tolerance keeps rounding in summed widths from forcing a new line. With a "W"
    // of 96, column 5 lies at 384: from x = 384.2 the position stays on the line, from 400 it goes
    // to the next.
    if (currentX_ > target + 0.5) {
        currentX_ = 0;
        currentY_ += textHeight();
    }
    currentX_ = target;
}

void PrintJob::line(double x1, double y1, double x2, double y2) {
    PrintItem item;
    item.kind = PrintItem::Kind::Line;
    item.x = physicalX(x1);
    item.y = y1;
    item.x2 = physicalX(x2);
    item.y2 = y2;
    item.color = color_;
    pages_.back().items.push_back(std::move(item));
    // The position stays in the caller's coordinates; only the stored item is shifted by the scale
    // origin.
    currentX_ = x2;
    currentY_ = y2;
}

void PrintJob::newPage() {
    // page() still counts the pages before this one, so the numbers run on from 1.
    pages_.push_back(PrintPage{page() + 1, {}});
    currentX_ = 0;
    currentY_ = 0;
}

bool PrintJob::isEmpty() const {
    return std::all_of(pages_.begin(), pages_.end(),
                       [](const PrintPage& p) { return p.items.empty(); });
}

void PrintJob::endDoc() {
    try {
        if (!isEmpty()) {
            if (sinkSlot())
                sinkSlot()(*this);
            else
                renderJob(*this);
        }
    } catch (...) {
        reset();
        throw;
    }
    reset();
}

void PrintJob::killDoc() { reset(); }

void PrintJob::reset() {
    // There is always at least one page: the drawing methods take pages_.back() without checking.
    pages_.assign(1, PrintPage{1, {}});
    currentX_ = 0;
    currentY_ = 0;
    scaleLeft_ = 0;
}

QStringList PrintJob::pageLines(int index) const {
    std::vector<const PrintItem*> items;
    for (const PrintItem& item : pages_.at(index).items) items.push_back(&item);
    // Items level to the nearest twip run from left to right. Those at the same spot keep the
    // order they were printed in, so the later one overwrites the earlier in the row.
    std::stable_sort(items.begin(), items.end(), [](const PrintItem* a, const PrintItem* b) {
        return std::lround(a->y) != std::lround(b->y) ? a->y < b->y : a->x < b->x;
    });
    // Adding scaleLeft_ undoes physicalX: with an origin of -960, a text printed at x = 0 is
    // stored at 960 and reads as column 0 again. Columns are counted in the item's own font, and
    // anything left of the origin is clamped to 0, as place needs.
    auto columnOf = [this](const PrintItem& item, double x) {
        const double w = measureOf(item.font).metrics.horizontalAdvance(u'W');
        return std::max(0, static_cast<int>(std::lround((x + scaleLeft_) / w)));
    };

    QStringList lines;
    double lastY = 0;
    double lastHeight = 0;
    bool open = false;
    for (const PrintItem* item : items) {
        const double height = measureOf(item->font).metrics.height();
        if (!open || std::fabs(item->y - lastY) >= 1) {
            // Whole lines skipped since the previous line come out as blank lines.
            const double step = open ? lastHeight : height;
            const double gap = item->y - (open ? lastY : 0);
            // With a height of 180, going from y = 360 to 900 is a gap of 3 lines, one of them the
            // step to the new line itself, so 2 blanks. The first item is measured from the top
            // and has no such step: y = 360 gives 2 blanks. A gap under half a line gives -1, and
            // the loop adds nothing.
            const int blanks = static_cast<int>(std::lround(gap / step)) - (open ? 1 : 0);
            for (int i = 0; i < blanks; ++i) lines.append(QString());
            lines.append(QString());
            lastY = item->y;
            lastHeight = height;
            open = true;
        }
        QString& line = lines.back();
        if (item->kind == PrintItem::Kind::Text) {
            place(line, columnOf(*item, item->x), item->text);
        } else if (std::lround(item->y) == std::lround(item->y2)) {
            // A line may be drawn from right to left, so its ends are ordered first. From 0 to 960
            // with a "W" of 96 it gives 10 dashes, and a very short one still gives one. A slanted
            // or vertical line adds no characters, though it may have opened a row.
            const int from = columnOf(*item, std::min(item->x, item->x2));
            const int to = columnOf(*item, std::max(item->x, item->x2));
            place(line, from, QString(std::max(to - from, 1), u'-'));
        }
    }
    return lines;
}

PrintJob& printer() {
    static PrintJob job;
    return job;
}

void setPrintSink(PrintSink sink) { sinkSlot() = std::move(sink); }

namespace {

// Paints every page of the job, `passes` times over, on a printer or a PDF writer.
void paintJob(const PrintJob& job, QPagedPaintDevice& device, int passes, const QString& failure) {
    QPainter painter;
    if (!painter.begin(&device)) failPrinting(failure);
    // From twips to device units: at 1200 dots per inch the factor is 0.8333, so an inch of 1440
    // twips covers 1200 units.
    const double scale = device.logicalDpiX() / 1440.0;
    bool firstPage = true;
    for (int pass = 0; pass < passes; ++pass) {
        for (const PrintPage& page : job.pages()) {
            // Beginning to paint already opens the first page; asking for one here as well would
            // put a blank sheet in front. Further passes do need a new page before their first.
            if (!firstPage) device.newPage();
            firstPage = false;
            // Without this pair of save and restore, scale and margin would add up from page to
            // page.
            painter.save();
            painter.scale(scale, scale);
            painter.translate(PageMarginTwips, PageMarginTwips);
            for (const PrintItem& item : page.items) {
                if (item.kind == PrintItem::Kind::Text) {
                    const QFont font = twipsFont(item.font);
                    painter.setFont(font);
                    painter.setPen(item.color);
                    // Qt places a text by its baseline, while an item's y is its top, so the
                    // ascent is added.
                    painter.drawText(QPointF(item.x, item.y + QFontMetricsF(font).ascent()),
                                     item.text);
                } else {
                    QPen pen(item.color);
                    pen.setWidthF(10);  // half a point
                    painter.setPen(pen);
                    painter.drawLine(QLineF(item.x, item.y, item.x2, item.y2));
                }
            }
            painter.restore();
        }
    }
    painter.end();
}

}  // namespace

void renderJob(const PrintJob& job) {
    const PrintSetup& setup = job.setup();
    // The layout has no margins of its own because paintJob shifts the origin by PageMarginTwips.
    const QPageLayout layout(setup.paper.isValid() ? setup.paper : QPageSize(QPageSize::A4),
                             setup.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0));
    const int copies = std::max(setup.copies, 1);
    if (setup.toFile) {
        if (setup.fileName.isEmpty())
            failPrinting(QStringLiteral("Arquivo de impressão não informado"));
        // Painted in memory and written whole, so that a full disk leaves the old
        // file as it was. A PDF file cannot ask for copies: it repeats the pages.
        QBuffer pdfBytes;
        pdfBytes.open(QIODevice::WriteOnly);
        {
            // The writer lives in a block of its own, so it is finished and gone before the
            // buffer's bytes are saved. The resolution is set before painting because paintJob
            // takes its scale from it.
            QPdfWriter pdf(&pdfBytes);
            pdf.setResolution(1200);
            pdf.setPageLayout(layout);
            paintJob(job, pdf, copies,
                     QStringLiteral("Não foi possível gravar %1").arg(setup.fileName));
        }
        // A failure to write is raised again as a PrinterError with the same description, so
        // callers have one kind of error to handle.
        try {
            writeFileAtomically(setup.fileName, pdfBytes.data());
        } catch (const Failure& f) {
            failPrinting(f.error().description);
        }
        return;
    }
    QPrinter device(QPrinter::HighResolution);
    if (!setup.printerName.isEmpty()) device.setPrinterName(setup.printerName);
    if (!device.isValid())
        failPrinting(QStringLiteral("Impressora não disponível: %1").arg(setup.printerName));
    // Puts the origin at the corner of the sheet instead of the printer's own printable area,
    // since the margin is counted from the edge of the paper.
    device.setFullPage(true);
    device.setPageLayout(layout);
    // Either the printer repeats the pages or paintJob does, never both: 3 copies asked of each
    // would come out as 9.
    int passes = 1;
    if (device.supportsMultipleCopies())
        device.setCopyCount(copies);
    else
        passes = copies;
    paintJob(job, device, passes,
             QStringLiteral("Não foi possível imprimir em %1").arg(setup.printerName));
}

}  // namespace platform
