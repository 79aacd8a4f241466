#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "common/kit/item_search_query.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

// What a window's field declarations name besides the fields themselves: the dialogs
// a look-up opens, how a header click sorts, the budget-type lists and the family-kind
// options.
namespace common {

// The dialogs a field's look-up opens. Each returns the pick, or nothing when the user
// picked nothing, and writes nothing itself. The program's dialogs unless replaced.
struct Pickers {
    // frmGridAll on ctx().lookupCaption, lookupSql and lookupParams.
    std::function<std::optional<QString>(QWidget* caller)> pickList;
    // frmGridAplicação.
    std::function<std::optional<QString>(QWidget* caller)> applicationList;
    // frmBuscaItem with the given boxes ticked.
    std::function<std::optional<QString>(QWidget* caller, const std::vector<ItemSearchTick>& ticks)>
        itemSearch;
    // frmCalendar opened on the date below the field.
    std::function<std::optional<QDate>(QWidget* field, const QDate& date)> calendar;
};
Pickers& pickers();
void resetPickers();  // back to the program's dialogs

// How a header click sorts a column.
enum class SortKind { Generic, Numeric, Text };
struct SortColumn {
    int column;
    int key;  // the column sorted: the clicked one or its hidden raw copy
    SortKind kind;
    bool ascendingFirst;
    // Itself, numbers before texts, ascending first (pick lists).
    static SortColumn generic(int c) { return {c, c, SortKind::Generic, true}; }
    // Itself as case-sensitive text, descending first.
    static SortColumn text(int c) { return {c, c, SortKind::Text, false}; }
    // A formatted date or number by its hidden raw column, numerically, ascending first.
    static SortColumn byKey(int c, int key) { return {c, key, SortKind::Numeric, true}; }
};

// The budget-type lists a combo may carry: one type in the order M, P, U, E, C; one
// type in code order C, E, M, P, U; the two ends of a range.
enum class BudgetTypeList { Single, SingleByCode, RangeInitial, RangeFinal };

// The family-kind option pair (OptTipoFamilia): sales or material families.
struct FamilyKindOptions {
    QRadioButton* sales = nullptr;       // option 0 "de Vendas"
    QRadioButton* materials = nullptr;   // option 1 "de Materiais"
    QLabel* label = nullptr;             // lblFamilia
    std::function<bool()> resultsShown;  // when true a switch runs `requery`
    std::function<void()> requery;
    QWidget* focusOtherwise = nullptr;  // where the focus goes when no result is shown
    QString hint = {};                  // of both options
};
// The pick list of the family kind in force.
struct FamilySource {
    QString caption;     // "Selecione uma Família de Vendas"
    QString table;       // GRLAFAVE
    QString codeColumn;  // AFAVE_CODIGO
    QString nameColumn;  // AFAVE_DESCRICAO
};

// The grid's sort order (platform::sortorder) of a column of that kind.
int sortOrder(SortKind kind, bool ascending);

}  // namespace common
