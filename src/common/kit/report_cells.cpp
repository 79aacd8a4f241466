/*
 * Builds small pieces that report grids and printouts share: result columns, currency captions and
 * lines, and range text. The functions keep no state; those that print write into the caller's
 * PrintLine or ReportPage. Currencies and their ticks are matched by index, 0 to 2.
 */
#include "common/kit/report_cells.h"

#include "common/services/text.h"
#include "platform/grid.h"

namespace common {

ResultColumn ShownOrHidden(bool shown, ResultColumn column) {
    if (shown) return column;
    // HiddenWidth is what ReportPrint::printLine tests to leave the cell's text out.
    return ResultColumn{QString(), column.alignment, HiddenWidth};
}

ResultColumn LastUpdateColumn(const QString& caption, int alignment, const QString& fitText) {
    ResultColumn column{
        .caption = caption, .alignment = alignment, .captionSpan = 2, .fitText = fitText};
    // Centred over the two whatever the column's own alignment.
    if (alignment != platform::align::CenterCenter)
        column.captionAlignment = platform::align::CenterCenter;
    return column;
}

std::array<QString, 3> CurrencyCodes(const std::array<QString, 3>& currencies) {
    return {RightTrimmed(currencies[0]), RightTrimmed(currencies[1]), RightTrimmed(currencies[2])};
}

void AddCurrencyCaptions(PrintLine& line, int column, int step,
                         const std::array<QString, 3>& currencies,
                         const std::array<bool, 3>& ticked,
                         const std::function<QString(const QString& code)>& caption) {
    // With column 40 and step 12 the places start at 40, 52 and 64, whichever currencies are
    // ticked.
    for (int n = 0; n < 3; ++n)
        line.push_back({column + step * n,
                        ticked[n] ? caption(RightTrimmed(currencies[n])) : QString(step, u' ')});
}

int PrintCurrencyLines(ReportPage& page, const std::array<bool, 3>& ticked,
                       const std::function<void(int n, int line)>& part) {
    int lines = 0;
    for (int n = 0; n < 3; ++n) {
        if (!ticked[n]) continue;
        // With only the first and third ticked, the calls are part(0, 0) and part(2, 1).
        part(n, lines);
        page.endLine();
        ++lines;
    }
    if (lines > 0) return lines;
    page.endLine();
    return 1;
}

QString RangeText(const QString& label, const QString& from, const QString& to) {
    return label + from + QStringLiteral(" ATÉ ") + to;
}

}  // namespace common
