/*
 * Turns a grid row into report lines: printRow picks the lines from the row's mark and the levels,
 * printLine sets each field at its column, and the CellFormat functions shape the text.
 */
#include "common/report_model.h"

#include "common/text.h"

namespace common {

CellFormat CutTo(int width) {
    return [width](const QString& text, int at) {
        // Without a width the text may run to the line's end: in a line of 100 columns, a field at
        // 91 keeps 10 characters.
        return RightTrimmed(text).left(width > 0 ? width : ReportColumns - at + 1);
    };
}

CellFormat AmountOf(int width) {
    return [width](const QString& text, int) { return AmountIn(text, width); };
}

void ReportPrint::printLine(ReportPage& page, const ResultTable& table, int row,
                            const ReportLine& line) const {
    for (const LineField& f : line) {
        const ReportColumn& column = columns[f.column];
        if (table.column(f.column).width == HiddenWidth) {
            if (column.printedWhenHidden) page.at(f.at, *column.printedWhenHidden);
            continue;
        }
        const QString text = table.text(row, f.column);
        page.at(f.at, column.print ? column.print(text, f.at) : text);
    }
    page.endLine();
}

int ReportPrint::printRow(ReportPage& page, const ResultTable& table, int row) const {
    const ReportMark& mark = table.row(row).report;
    int lines = 0;
    for (size_t l = 0; l < levels.size(); ++l) {
        // Each bit of opens stands for one level: 5 prints the headings of levels 0 and 2, in that
        // order, unless a level has a heading row of its own.
        if (!(mark.opens & (1u << l)) || levels[l].headingRow || levels[l].headingLine.empty())
            continue;
        printLine(page, table, row, levels[l].headingLine);
        ++lines;
    }
    const bool ofLevel = mark.level >= 0 && mark.level < static_cast<int>(levels.size());
    // The detail line also serves a footer whose level has no footer line, and a heading or footer
    // whose level is out of range.
    const ReportLine* own = &detailLine;
    const bool ofRecord =
        mark.role == ReportMark::Role::Detail || mark.role == ReportMark::Role::None;
    if (ofRecord && detailPrinter) return lines + detailPrinter(page, table, row);
    if (ofLevel && mark.role == ReportMark::Role::Heading)
        own = &levels[mark.level].headingLine;
    else if (ofLevel && mark.role == ReportMark::Role::Footer &&
             !levels[mark.level].footerLine.empty())
        own = &levels[mark.level].footerLine;
    printLine(page, table, row, *own);
    return lines + 1;
}

}  // namespace common
