#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"

// A report with groups, declared as data: its columns (as the grid shows them and as
// they print), its group levels (key, heading, the cells only a group's first row
// shows, a closing row with the group's sums, a blank row between groups), the row of
// a record and the printed lines. The model fills the result table the grid, the
// printout and the export read, and prints each row by what it is, never by guessing
// from its blank cells.
namespace common {

// How a column's cell prints on a line: a text made from the table's text and the
// character column it starts at, or an amount right-aligned in `amountWidth`
// characters (ReportPage::amountAt: never cut). Neither: the text as the table holds it.
struct CellFormat {
    std::function<QString(const QString& text, int at)> text = {};
    int amountWidth = 0;
};
// The text without its trailing blanks, cut to `width` characters (0: to the end of
// the line). For words, never for an amount.
CellFormat CutTo(int width = 0);
// An amount right-aligned in `width` characters, given the room it needs on the line.
CellFormat AmountOf(int width);

struct ReportColumn {
    ResultColumn shown;
    CellFormat print = {};
    // What a column the table hides (an unticked currency, an option not asked for)
    // prints: nothing, or this text.
    std::optional<QString> printedWhenHidden = {};
};

// A cell of a printed line: the table's column and the character column it starts at.
struct LineField {
    int column = 0;
    int at = 1;
};
using ReportLine = std::vector<LineField>;

// The printed side of a report: each row prints the heading lines of the groups it
// opens (those without a heading row of their own), then its own line: its group's
// heading or closing line, or the record's line (which also prints the blank rows).
struct ReportPrint {
    struct Level {
        ReportLine headingLine;
        ReportLine footerLine;  // empty: the record's line
        bool headingRow = false;
        bool keepTogether = false;
    };
    std::vector<ReportColumn> columns;
    std::vector<Level> levels;
    ReportLine detailLine;
    // A record's row (and a row of no report, "Sem movimento") printed otherwise: its
    // lines depend on the row (a mark before an underlined cell, a line only when a
    // cell holds something). Returns the lines it printed.
    std::function<int(ReportPage& page, const ResultTable& table, int row)> detailPrinter;

    void printLine(ReportPage& page, const ResultTable& table, int row,
                   const ReportLine& line) const;
    // Prints row `row` and returns the lines it took.
    int printRow(ReportPage& page, const ResultTable& table, int row) const;
    // The lines of row `row` and, when it opens a group kept together, of the group's
    // other rows (a record's row counted as one line): GridReport::keptLines.
    int keptLines(const ResultTable& table, int row) const;

  private:
    int linesOf(const ResultTable& table, int row) const;
};

// One group level, outermost first. A record whose key differs from the one before, or
// whose outer group changed, starts a group of this level.
template <class Record, class Sums = std::array<double, 3>>
struct ReportGroup {
    std::function<QString(const Record&)> key;
    // A row of its own before the group's first record (a family line).
    std::function<ResultRow(const Record& first)> heading = {};
    // Printed for the heading row; without one, before the group's first row.
    ReportLine headingLine = {};
    // Cells only the group's first row shows; its other rows show a blank there, with no
    // style of their own.
    std::vector<int> ownCells = {};
    // A row after the group's last record, from its first record and its sums (a
    // subtotal; a group of the whole report gives the grand total).
    std::function<ResultRow(const Record& first, const Sums& sums)> footer = {};
    ReportLine footerLine = {};  // empty: the record's line
    // A blank row after the group when another record follows.
    bool blankBetween = false;
    // The group's printed lines go on one page (a new one when the page in use cannot
    // hold them), unless the group is longer than a page.
    bool keepTogether = false;
    // Runs on each of the group's record rows once its sums are known (a share of the
    // group's total); on a table full, with the sums so far.
    std::function<void(ResultRow& row, const Record& record, const Sums& sums)> completeRow = {};
};

template <class Record, class Sums = std::array<double, 3>>
class ReportModel {
  public:
    using Group = ReportGroup<Record, Sums>;

    std::vector<ReportColumn> columns;
    std::vector<Group> groups;
    // The row of one record; none: only the groups' rows are shown (a summary).
    std::function<ResultRow(const Record&)> detail = {};
    ReportLine detailLine = {};
    // In place of detailLine, a record's row printed by the row (ReportPrint).
    std::function<int(ReportPage& page, const ResultTable& table, int row)> detailPrinter = {};
    // Adds a record's amounts to a group's sums.
    std::function<void(Sums& sums, const Record& record)> add = {};

    // The grid's columns.
    std::vector<ResultColumn> shownColumns() const {
        std::vector<ResultColumn> shown;
        for (const ReportColumn& c : columns) shown.push_back(c.shown);
        return shown;
    }

    // The rows of the records (in the order of the groups' keys) appended to the table.
    // False when the table was full: the rows that fit are in, the open groups'
    // rows completed.
    bool fill(ResultTable& table, const std::vector<Record>& records) const;

    // The printed side, for GridReport::printRow and GridReport::keptLines over the
    // result `table` (which must outlive the printout).
    void printInto(GridReport& report, const ResultTable* table) const {
        auto print = std::make_shared<ReportPrint>();
        print->columns = columns;
        print->detailLine = detailLine;
        print->detailPrinter = detailPrinter;
        for (const Group& g : groups)
            print->levels.push_back(
                {g.headingLine, g.footerLine, static_cast<bool>(g.heading), g.keepTogether});
        report.printRow = [print, table](ReportPage& page, int row) {
            return print->printRow(page, *table, row);
        };
        report.keptLines = [print, table](int row) { return print->keptLines(*table, row); };
    }
    std::function<int(ReportPage& page, int row)> rowPrinter(const ResultTable* table) const {
        GridReport report;
        printInto(report, table);
        return report.printRow;
    }

  private:
    struct Open {
        QString key;
        size_t first = 0;
        Sums sums{};
        std::vector<std::pair<int, size_t>> rows;  // table row, record: for completeRow
    };
};

template <class Record, class Sums>
bool ReportModel<Record, Sums>::fill(ResultTable& table, const std::vector<Record>& records) const {
    const size_t levels = groups.size();
    std::vector<Open> open(levels);
    unsigned opening = 0;  // the groups still waiting for their first row

    const auto complete = [&](size_t l) {
        if (groups[l].completeRow)
            for (const auto& [r, record] : open[l].rows)
                groups[l].completeRow(table.row(r), records[record], open[l].sums);
        open[l].rows.clear();
    };
    // What fitted keeps its groups' completion.
    const auto full = [&] {
        for (size_t l = 0; l < levels; ++l) complete(l);
        return false;
    };
    const auto append = [&](ResultRow row, ReportMark::Role role, int level) {
        row.report = {role, level, opening};
        opening = 0;
        return table.append(std::move(row));
    };
    // Closes the groups from the innermost one up to `outer`.
    const auto close = [&](size_t outer, bool more) {
        for (size_t l = levels; l-- > outer;) {
            const Group& g = groups[l];
            complete(l);
            if (g.footer && !append(g.footer(records[open[l].first], open[l].sums),
                                    ReportMark::Role::Footer, static_cast<int>(l)))
                return false;
            if (g.blankBetween && more &&
                !append(ResultRow{QStringList(table.cols(), QString())}, ReportMark::Role::Blank,
                        static_cast<int>(l)))
                return false;
        }
        return true;
    };

    for (size_t i = 0; i < records.size(); ++i) {
        const Record& record = records[i];
        size_t changed = i == 0 ? 0 : levels;
        for (size_t l = 0; i > 0 && l < levels; ++l)
            if (groups[l].key(record) != open[l].key) {
                changed = l;
                break;
            }
        if (i > 0 && changed < levels && !close(changed, true)) return full();
        for (size_t l = changed; l < levels; ++l) {
            open[l] = Open{groups[l].key(record), i, Sums{}, {}};
            if (groups[l].heading) {
                if (!append(groups[l].heading(record), ReportMark::Role::Heading,
                            static_cast<int>(l)))
                    return full();
            } else {
                opening |= 1u << l;
            }
        }
        if (detail) {
            ResultRow row = detail(record);
            for (size_t l = 0; l < levels; ++l) {
                if (open[l].first == i) continue;
                for (int c : groups[l].ownCells) {
                    row.cells[c] = QStringLiteral(" ");
                    row.cellStyles.erase(c);
                }
            }
            if (!append(std::move(row), ReportMark::Role::Detail, -1)) return full();
            for (size_t l = 0; l < levels; ++l)
                if (groups[l].completeRow) open[l].rows.emplace_back(table.rowCount() - 1, i);
        }
        if (add)
            for (size_t l = 0; l < levels; ++l) add(open[l].sums, record);
    }
    if (!records.empty() && !close(0, false)) return full();
    return true;
}

}  // namespace common
