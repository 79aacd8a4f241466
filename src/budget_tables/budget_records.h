#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

#include "common/kit/field_options.h"

namespace platform {
class Database;
}

// What the stores and copies of the budget tables share: the messages of the copies'
// checks and the grids' header sort. Key texts, numbers, the neighbouring key and the
// write stamp are the services' (common/services/record_keys.h), the check of an
// item's revision too (RevisionExists, common/services/item_records.h).
namespace budget_tables {

// The copies of budgets and of price percentages when the source has nothing.
inline const QString CopyNoSourceMessage =
    QStringLiteral("Não existe informação de custo de orçamento para registro selecionado.");

// The range checks of the copies: a first code after the last.
inline const QString ItemRangeMessage = QStringLiteral(
    "O Código do item inicial deverá ser menor ou igual a final. Verifique e corrija.");
inline const QString RevisionRangeMessage = QStringLiteral(
    "O Código da revisão inicial deverá ser menor ou igual a final. Verifique e corrija.");

// How a header click sorts the grids of application budgets and of budgets to delete
// (columns 0 to 5): texts descending first, the quantity (3) and the date (5) by their
// hidden raw columns 6 and 7, ascending first.
std::vector<common::SortColumn> BudgetGridSortColumns();

// The sort of a click on a header column of those grids, as the grid's sort map reads
// it: the column sorted and the order for the window's toggle (off: the first order;
// on: the other way).
struct HeaderSort {
    int column = 0;
    int order = 0;
};
HeaderSort BudgetGridSort(int clickedColumn, bool toggle);

}  // namespace budget_tables
