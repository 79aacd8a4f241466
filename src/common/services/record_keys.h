#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace platform {
class Database;
}

// What the stores of record windows share without widgets: key texts, numbers read
// from rows and typed, the neighbouring-key search of "A&nterior" and "&Próximo" and
// the write stamp.
namespace common {

// Widths of an item's code and revision as the suite's tables store them (filled with
// blanks).
inline constexpr int ItemWidth = 16;
inline constexpr int RevisionWidth = 2;

// A key field as the tables store it: every apostrophe a blank, filled with blanks
// (or cut) to the width.
QString KeyText(QString text, int width);

// A number column of a row read back: a null as 0; a text that is no number as
// platform::TextNotANumber(), an invalid number for the read checks.
double NumberOf(const QVariant& value);

// A typed number read the way the program reads every typed figure (ReadTypedFigure);
// empty when the text is not a number as a whole, or when its "." may be a thousands
// mark (ReadTypedFigure's refusal says so).
std::optional<double> ReadTypedNumber(const QString& text);

// Whether a field written through DecText5x19 holds the value as itself: a number not
// below 0 whose text, rounded to five decimals, keeps all its integer digits (at most
// ten; DecText5x19 cuts longer ones on the left, so 123456789012 would be written
// 3456789012.00000). Such a field refuses a value that does not fit.
bool FitsDecText5x19(double value);

// "A&nterior" and "&Próximo" of the record windows: the key text right after (or
// before) `here` among the key columns of `table` read as one text, within
// `condition` (its values bound first; empty for the whole table). When there is
// none, the search runs once more from `wrap`, the other end. Empty when none is
// found either way. `table`, `keyColumns` and `condition` are the program's own text.
QString NeighbourKey(platform::Database& db, const QString& table, const QStringList& keyColumns,
                     const QString& condition, const QVariantList& conditionValues,
                     const QString& here, const QString& wrap, bool forward);

// The date-time literal of a write: the server's clock to the minute, seconds 00.
QString WriteStamp();

}  // namespace common
