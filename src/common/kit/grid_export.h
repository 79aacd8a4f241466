#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "common/kit/result_table.h"
#include "platform/grid.h"

namespace common {

using platform::ExportFileError;

// What the export reads of a result: each cell's text and alignment code, the
// column widths in twips (0: hidden) and which rows are hidden.
struct ExportCell {
    QString text;
    int alignment = platform::align::General;
};

struct ExportGridData {
    std::vector<int> colWidths;
    std::vector<bool> rowHidden;
    std::vector<std::vector<ExportCell>> cells;  // [row][col]
    int captionRows = 1;      // the captions and the fixed rows below them (a second caption row)
    bool incomplete = false;  // cut short by the grid's capacity: said on the last line
    QStringList leftOut;      // the lines saying what was left out, and the notes, at the end

    int rows() const { return static_cast<int>(cells.size()); }
    int cols() const { return static_cast<int>(colWidths.size()); }
};

// The table's rows and then its closing rows.
ExportGridData ExportDataOf(const ResultTable& table);

struct ExportOptions {
    bool delimited = false;  // "Campos delimitados"
    QString delimiter;
    bool withoutAccents = false;  // "Texto sem acentos"
};

// The lines of the export file without their line ends: one line per visible row
// (the table's closing rows included, as the printout has them), the line of a
// result cut short and the lines saying what was left out, as the printout ends. Nothing comes
// before the captions, whatever the file's name: a spreadsheet would read a "sep=" line as a row of
// data. A delimited cell holds the text as the grid shows it (the trailing blanks of a padded code
// are not written) and the delimiter stands between cells, not after the last one.
QStringList ExportLines(const ExportGridData& grid, const ExportOptions& options);

// A text a spreadsheet would run as a formula (it begins with "=", "+", "@", or "-"
// not followed by a number) gets a leading apostrophe, so that it is shown as the
// text it is; any other text comes back unchanged. Delimited cells go through it.
QString AsSpreadsheetText(const QString& text);

// Writes (replacing) the file in UTF-8, every line ended by CR LF. Throws
// platform::Failure ExportFileError, naming the file and the reason, when it cannot;
// an existing file then stays as it was.
void WriteExportFile(const QString& fileName, const QStringList& lines);

}  // namespace common
