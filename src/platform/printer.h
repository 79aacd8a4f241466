#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "platform/error_numbers.h"

class QFont;

namespace platform {

// Every printout goes on the paper chosen in its print set-up, with the same margin
// all round; positions are twips from the top left corner of the printable area.
constexpr double PageMarginTwips = 360;  // a quarter of an inch

// The sides of a paper size in whole twips, the short one first.
std::pair<double, double> paperSidesTwips(const QPageSize& paper);

struct PrintFont {
    QString name = QStringLiteral("Courier New");
    double size = 8.0;  // points
    bool bold = false;
    bool italic = false;
    bool operator==(const PrintFont&) const = default;
};

// One thing put on a page: a text at its top left corner, or a line.
struct PrintItem {
    enum class Kind { Text, Line };
    Kind kind = Kind::Text;
    double x = 0;
    double y = 0;
    double x2 = 0;  // end of a line
    double y2 = 0;
    QString text;
    PrintFont font;
    QColor color = Qt::black;
};

struct PrintPage {
    int number = 1;
    std::vector<PrintItem> items;
};

// A printout being composed, page by page, the way the windows drive the printer:
// a current position, a current font, text written at the position, lines, new pages.
// endDoc hands the pages to the print sink (the real printer unless a test installed
// its own) and starts afresh; killDoc throws them away.
class PrintJob {
  public:
    PrintJob();

    // Copies, orientation and destination chosen in the print set-up.
    void applySetup(const PrintSetup& setup);
    const PrintSetup& setup() const { return setup_; }
    int copies() const { return setup_.copies; }
    void setCopies(int copies) { setup_.copies = copies; }
    Orientation orientation() const { return setup_.orientation; }
    void setOrientation(Orientation o) { setup_.orientation = o; }
    const QPageSize& paper() const { return setup_.paper; }

    // The font and colour of what is printed next. A family the workstation lacks is
    // replaced by a metric-compatible one ("Courier New" by "Liberation Mono").
    const PrintFont& font() const { return font_; }
    void setFont(const PrintFont& font) { font_ = font; }
    void setFontName(const QString& name) { font_.name = name; }
    void setFontSize(double points) { font_.size = points; }
    void setFontBold(bool bold) { font_.bold = bold; }
    void setFontItalic(bool italic) { font_.italic = italic; }
    QColor foreColor() const { return color_; }
    void setForeColor(const QColor& color) { color_ = color; }

    // The printable area of the paper in the orientation, in twips.
    double scaleWidth() const;
    double scaleHeight() const;
    // The x coordinate of the printable area's left edge: with -m, x = 0 lies m twips
    // to the right of the edge (used to centre a block of text on the page).
    double scaleLeft() const { return scaleLeft_; }
    void setScaleLeft(double x) { scaleLeft_ = x; }

    double currentX() const { return currentX_; }
    double currentY() const { return currentY_; }
    void setCurrentX(double x) { currentX_ = x; }
    void setCurrentY(double y) { currentY_ = y; }

    // Measures in the current font, in twips.
    double textWidth(const QString& text) const;
    double textHeight(const QString& text = QStringLiteral("H")) const;

    // Writes at the current position and moves to the start (x = 0) of the next line.
    void print(const QString& text = {});
    // Writes at the current position and stays on the line, after the text.
    void printNoNewLine(const QString& text);
    // Moves to character column n (from 1, in widths of "W"); when the line already
    // reaches beyond it, to column n of the next line.
    void tabToColumn(int column);
    // A line in the current colour; the position moves to its end.
    void line(double x1, double y1, double x2, double y2);

    void newPage();
    int page() const { return static_cast<int>(pages_.size()); }
    void endDoc();
    void killDoc();

    const std::vector<PrintPage>& pages() const { return pages_; }
    bool isEmpty() const;
    // A page as lines of text, each item at its character column counted from x = 0
    // (the current scale origin); a horizontal line reads as a row of "-".
    QStringList pageLines(int index) const;

  private:
    void reset();
    double physicalX(double x) const { return x - scaleLeft_; }

    PrintSetup setup_;
    PrintFont font_;
    QColor color_ = Qt::black;
    double scaleLeft_ = 0;
    double currentX_ = 0;
    double currentY_ = 0;
    std::vector<PrintPage> pages_;
};

// The program's printer: one printout at a time, as the windows print.
PrintJob& printer();

// What endDoc does with a finished printout; an empty sink means the real printer.
using PrintSink = std::function<void(const PrintJob&)>;
void setPrintSink(PrintSink sink);

// Paints the pages on the destination of the job's set-up: a PDF file when it prints
// to a file, the named (or default) printer otherwise. Throws Failure PrinterError.
void renderJob(const PrintJob& job);

// The family used for a font name on this workstation.
QString resolveFontFamily(const QString& name);
// A font whose pixel size is its size in twips, so that its metrics read in twips.
QFont twipsFont(const PrintFont& font);

}  // namespace platform
