#include "common/kit/grid_export.h"

#include <QRegularExpression>
#include <algorithm>

#include "common/kit/print_layout.h"
#include "common/services/text.h"
#include "platform/database_errors.h"
#include "platform/files.h"

namespace common {

namespace {

namespace align = platform::align;

enum class CellClass { Right, Text, TopLeft };

CellClass classOf(int alignment) {
    switch (alignment) {
        case align::RightTop:
        case align::RightCenter:
        case align::RightBottom:
        case align::General:
            return CellClass::Right;
        case align::LeftTop:
            return CellClass::TopLeft;
        default:
            return CellClass::Text;
    }
}

class LineBuilder {
  public:
    LineBuilder(const ExportGridData& grid, const ExportOptions& options)
        : grid_(grid), options_(options) {}

    QString line(int r) const {
        QString out;
        for (int c = 0; c < grid_.cols(); ++c) {
            if (grid_.colWidths[c] == 0) continue;
            out += cell(r, c);
        }
        return out;
    }

  private:
    const ExportCell& at(int r, int c) const {
        static const ExportCell none;
        const auto& row = grid_.cells[r];
        return c < static_cast<int>(row.size()) ? row[c] : none;
    }
    int width(int c) const { return 4 + grid_.colWidths[c] / 100; }
    // Every caption row, the second one of a comparison's captions as much as the first,
    // is text of the file: without its accents when the texts go without.
    bool captionRow(int r) const { return r < std::max(1, grid_.captionRows); }

    // A cell of the delimited file: the text the grid shows, without the blanks a
    // code is padded with in the table; quoted when it holds what would split it.
    QString delimitedCell(const QString& text) const {
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == u' ') --end;
        QString t = AsSpreadsheetText(text.left(end));
        if (t.contains(options_.delimiter) || t.contains(u'"') || t.contains(u'\n') ||
            t.contains(u'\r'))
            t = u'"' + t.replace(u'"', QStringLiteral("\"\"")) + u'"';
        return t + options_.delimiter;
    }

    // A left-top cell below the captions follows the kind of its column's row 1.
    CellClass row1Class(int c) const {
        if (grid_.rows() < 2) return CellClass::Text;
        return classOf(at(1, c).alignment) == CellClass::Right ? CellClass::Right : CellClass::Text;
    }

    QString cell(int r, int c) const {
        const ExportCell& e = at(r, c);
        const int w = width(c);
        CellClass cls = classOf(e.alignment);
        if (cls == CellClass::TopLeft) {
            if (r == 0 || c == 0) {
                const QString text = captionRow(r) ? caption(e.text) : e.text;
                return options_.delimited ? delimitedCell(text) : LeftIn(text, w);
            }
            cls = row1Class(c);
        }
        QString text = e.text;
        if (options_.withoutAccents && (captionRow(r) || (cls == CellClass::Text && c != 0)))
            RemoveAccents(text);
        if (options_.delimited) return delimitedCell(text);
        if (cls == CellClass::Right) return c == 0 && r == 0 ? LeftIn(text, w) : RightIn(text, w);
        return c == 0 ? LeftIn(text, w) : u' ' + LeftIn(text, w);
    }

    // A caption as the file writes it: without its accents when the texts go without.
    QString caption(QString text) const {
        if (options_.withoutAccents) RemoveAccents(text);
        return text;
    }

    const ExportGridData& grid_;
    const ExportOptions& options_;
};

}  // namespace

QString AsSpreadsheetText(const QString& text) {
    // A negative number as the grid shows it ("-12,50", "-1.234", "-0,5%") stays a number.
    static const QRegularExpression negativeNumber(QStringLiteral("^-[.,]?[0-9][0-9.,]*%?$"));
    if (text.isEmpty()) return text;
    const QChar first = text.front();
    const bool formula = first == u'=' || first == u'+' || first == u'@' ||
                         (first == u'-' && !negativeNumber.match(text).hasMatch());
    return formula ? u'\'' + text : text;
}

ExportGridData ExportDataOf(const ResultTable& table) {
    ExportGridData data;
    data.colWidths.resize(table.cols());
    for (int c = 0; c < table.cols(); ++c) data.colWidths[c] = table.shownWidth(c);
    data.captionRows = table.fixedRows();
    data.rowHidden.resize(table.rowCount());
    data.cells.resize(table.rowCount());
    for (int r = 0; r < table.rowCount(); ++r) {
        data.rowHidden[r] = table.row(r).hidden;
        auto& row = data.cells[r];
        row.resize(table.cols());
        for (int c = 0; c < table.cols(); ++c)
            row[c] = ExportCell{table.text(r, c), table.column(c).alignment};
    }
    // A caption the grid shows across several columns stands in each of them: every
    // heading line has a cell over every cell of the lines below it.
    if (!data.cells.empty()) {
        for (int c = 0; c < table.cols(); ++c) {
            const int n = std::min(table.column(c).captionSpan, table.cols() - c);
            if (n < 2) continue;
            QString shown;
            for (int k = c; k < c + n && shown.isEmpty(); ++k) shown = table.column(k).caption;
            for (int k = c; k < c + n; ++k) data.cells[0][k].text = shown;
        }
    }
    for (const ResultRow& closing : table.closingRows()) {
        data.rowHidden.push_back(false);
        auto& row = data.cells.emplace_back(table.cols());
        for (int c = 0; c < table.cols(); ++c)
            row[c] = ExportCell{c < closing.cells.size() ? closing.cells[c] : QString(),
                                closing.styleOf(c) && closing.styleOf(c)->alignment
                                    ? *closing.styleOf(c)->alignment
                                    : table.column(c).alignment};
    }
    data.incomplete = !table.complete();
    data.leftOut = table.closingLines();
    return data;
}

QStringList ExportLines(const ExportGridData& grid, const ExportOptions& options) {
    QStringList lines;
    const LineBuilder builder(grid, options);
    for (int r = 0; r < grid.rows(); ++r) {
        if (r < static_cast<int>(grid.rowHidden.size()) && grid.rowHidden[r]) continue;
        QString line = builder.line(r);
        // Each cell brings its delimiter: the last one's ends the line and goes.
        if (options.delimited && !options.delimiter.isEmpty() && line.endsWith(options.delimiter))
            line.chop(options.delimiter.size());
        lines << line;
    }
    // The closing lines are texts of the file like the captions and the cells.
    QStringList closing;
    if (grid.incomplete) closing << IncompleteResultLine;
    closing << grid.leftOut;
    if (options.withoutAccents)
        for (QString& line : closing) RemoveAccents(line);
    return lines << closing;
}

void WriteExportFile(const QString& fileName, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
    try {
        platform::writeFileAtomically(fileName, bytes);
    } catch (const platform::Failure& f) {
        platform::ErrorInfo e = f.error();
        e.number = ExportFileError;
        e.source = QStringLiteral("frmTabExpGrid");
        throw platform::Failure(e);
    }
}

}  // namespace common
