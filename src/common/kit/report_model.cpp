/*
 * Prints the rows of a filled result table and measures them for page breaks. Both sides read the
 * ReportMark stored on each row: its role, its level and the bits of the groups it opens. printRow
 * puts out the pending group headings and then the row's own line, while keptLines adds up the
 * same lines through linesOf for a whole group without printing.
 */
#include "common/kit/report_model.h"

#include "common/services/text.h"

namespace common {

CellFormat CutTo(int width) {
    return {[width](const QString& text, int at) {
        // Columns count from 1, hence the + 1: a text starting at ReportColumns itself still keeps
        // one character.
        return RightTrimmed(text).left(width > 0 ? width : ReportColumns - at + 1);
    }};
}

CellFormat AmountOf(int width) { return {{}, width}; }

void ReportPrint::printLine(ReportPage& page, const ResultTable& table, int row,
                            const ReportLine& line) const {
    for (const LineField& f : line) {
        const ReportColumn& column = columns[f.column];
        // The table's width decides here, not the one declared in `columns`.
        if (table.column(f.column).width == HiddenWidth) {
            if (column.printedWhenHidden) page.at(f.at, *column.printedWhenHidden);
            continue;
        }
        const QString text = table.text(row, f.column);
        if (column.print.amountWidth > 0)
            page.amountAt(f.at, column.print.amountWidth, text);
        else
            page.at(f.at, column.print.text ? column.print.text(text, f.at) : text);
    }
    page.endLine();
}

int ReportPrint::printRow(ReportPage& page, const ResultTable& table, int row) const {
    const ReportMark& mark = table.row(row).report;
    int lines = 0;
    for (size_t l = 0; l < levels.size(); ++l) {
        // Bit l stands for level l, so opens = 5 prints the headings of levels 0 and 2, the outer
        // one first. A level with a heading row is skipped because that row prints the line
        // itself.
        if (!(mark.opens & (1u << l)) || levels[l].headingRow || levels[l].headingLine.empty())
            continue;
        printLine(page, table, row, levels[l].headingLine);
        ++lines;
    }
    const bool ofLevel = mark.level >= 0 && mark.level < static_cast<int>(levels.size());
    // Stays the choice for blank rows and for a footer whose level has no footerLine.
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

int ReportPrint::linesOf(const ResultTable& table, int row) const {
    const ReportMark& mark = table.row(row).report;
    int lines = 1;
    // These conditions must match those in printRow, or the room reserved for a group differs from
    // what it prints.
    for (size_t l = 0; l < levels.size(); ++l)
        if ((mark.opens & (1u << l)) && !levels[l].headingRow && !levels[l].headingLine.empty())
            ++lines;
    return lines;
}

int ReportPrint::keptLines(const ResultTable& table, int row) const {
    const ReportMark& mark = table.row(row).report;
    // The outermost kept group the row opens.
    int kept = -1;
    for (size_t l = 0; l < levels.size() && kept < 0; ++l) {
        // ReportModel::fill sets no bit for a level that has a heading row, so such a group is
        // recognised by the heading's role and level.
        const bool opens = (mark.opens & (1u << l)) || (mark.role == ReportMark::Role::Heading &&
                                                        mark.level == static_cast<int>(l));
        if (opens && levels[l].keepTogether) kept = static_cast<int>(l);
    }
    int lines = linesOf(table, row);
    if (kept < 0) return lines;
    // The group runs up to the row that opens a group of its level or an outer one, the
    // blank row after it, or an outer group's closing row.
    for (int r = row + 1; r < table.rowCount(); ++r) {
        const ReportMark& m = table.row(r).report;
        // With kept = 1, a footer of level 1 still counts as part of the group, while a footer of
        // level 0 or a blank of level 1 ends it.
        bool ends = m.role == ReportMark::Role::None ||
                    (m.role == ReportMark::Role::Heading && m.level <= kept) ||
                    (m.role == ReportMark::Role::Blank && m.level <= kept) ||
                    (m.role == ReportMark::Role::Footer && m.level < kept);
        for (int l = 0; l <= kept && !ends; ++l) ends = (m.opens & (1u << l)) != 0;
        if (ends) break;
        lines += linesOf(table, r);
    }
    return lines;
}

}  // namespace common
