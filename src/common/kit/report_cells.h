#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"

// What the reports' grids and printouts share beyond their own layout: the colours of
// an item's row, the room a cell is fitted to, a heading's ranges, and the columns,
// captions and printed lines of the three cost currencies.
namespace common {

// An inactive item (or sub-centre): red.
inline const QColor InactiveColor = QColor(255, 0, 0);
// An item without a budget of the type in force, valued at zero: magenta.
inline const QColor NoBudgetColor = QColor(255, 0, 255);
// The widest date: what a date column is fitted to; and a date with its time.
inline const QString DateRoom = QStringLiteral("99/99/9999");
inline const QString DateTimeRoom = QStringLiteral("99/99/9999 99:99");
// What a bold code is fitted with beyond its own text.
inline const QString BoldRoom = QStringLiteral("     ");
// The cell of one blank that a row shows where a code or a caption stands apart.
inline const QString BlankCell = QStringLiteral(" ");

// A row of `columns` empty cells.
inline QStringList EmptyCells(int columns) { return QStringList(columns, QString()); }

// The column when shown; otherwise hidden, without a caption, aligned as it is.
ResultColumn ShownOrHidden(bool shown, ResultColumn column);

// The first of the last update's two columns (its date and its user, in the order the
// window shows them), aligned as `alignment` and fitted at least to `fitText`, with the
// caption ("Ult. Atual.", or the window's own spelling) standing centred over both as one
// cell; the second column has no caption of its own.
ResultColumn LastUpdateColumn(const QString& caption, int alignment, const QString& fitText = {});

// The codes of the three currencies without their trailing blanks, as captions show
// them.
std::array<QString, 3> CurrencyCodes(const std::array<QString, 3>& currencies);

// A heading's currency captions: from character column `column` on, `step` characters
// each, the caption (`caption` of its code, RightTrimmed) of a ticked currency, `step`
// blanks for one not ticked.
void AddCurrencyCaptions(PrintLine& line, int column, int step,
                         const std::array<QString, 3>& currencies,
                         const std::array<bool, 3>& ticked,
                         const std::function<QString(const QString& code)>& caption);

// A printed row's currency part: each ticked currency on a line of its own, `part`
// writing currency `n` on the row's `line` (from 0, the first beside what the line
// already holds); one blank line when none is ticked. Returns the lines it ended.
int PrintCurrencyLines(ReportPage& page, const std::array<bool, 3>& ticked,
                       const std::function<void(int n, int line)>& part);

// A range in a report's heading: "<label><from> ATÉ <to>".
QString RangeText(const QString& label, const QString& from, const QString& to);

}  // namespace common
