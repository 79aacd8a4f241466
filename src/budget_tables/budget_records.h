#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace platform {
class Database;
}

// What the stores and copies of the budget tables share without widgets: key texts,
// row and typed numbers, the messages of the copies' checks, the neighbouring-key
// search, the grids' header sort, the write stamp and the revision check.
namespace budget_tables {

// The copies of budgets and of price percentages when the source has nothing.
inline const QString CopyNoSourceMessage =
    QStringLiteral("Não existe informação de custo de orçamento para registro selecionado.");

// The range checks of the copies: a first code after the last.
inline const QString ItemRangeMessage = QStringLiteral(
    "O Código do item inicial deverá ser menor ou igual a final. Verifique e corrija.");
inline const QString RevisionRangeMessage = QStringLiteral(
    "O Código da revisão inicial deverá ser menor ou igual a final. Verifique e corrija.");

// A key field as the tables store it: every apostrophe a blank, filled with blanks
// (or cut) to the width.
QString KeyText(QString text, int width);

// A number column of a row read back: a null (or anything not a number) as 0.
double NumberOf(const QVariant& value);

// A typed number read the way the program reads every typed number (ToNumber,
// then the regional form); empty when the text is not a number as a whole.
std::optional<double> ReadTypedNumber(const QString& text);

// "A&nterior" and "&Próximo" of the record windows: the key text right after (or
// before) `here` among the key columns of `table` read as one text, within
// `condition` (its values bound first; empty for the whole table). When there is
// none, the search runs once more from `wrap`, the other end. Empty when none is
// found either way.
QString NeighbourKey(platform::Database& db, const QString& table, const QStringList& keyColumns,
                     const QString& condition, const QVariantList& conditionValues,
                     const QString& here, const QString& wrap, bool forward);

// The sort of a click on a header column (0 to 5) of the grids of application
// budgets and of budgets to delete: the column sorted (3 by its hidden raw column 6,
// 5 by 7) and the order for the window's toggle (off: texts descending and numbers
// ascending; on: the other way).
struct HeaderSort {
    int column = 0;
    int order = 0;
};
HeaderSort BudgetGridSort(int clickedColumn, bool toggle);

// The date-time literal of a write: the server's clock to the minute, seconds 00.
QString WriteStamp();

// Whether ENGAIREV holds the revision of the item: the item as checked, the typed
// revision without apostrophes, both filled to their widths.
bool RevisionExists(platform::Database& db, const QString& item, const QString& revision);

}  // namespace budget_tables
