#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "budget_tables/budget_table.h"

namespace platform {
class Database;
}

namespace budget_tables {

// Messages of the value entry and of missing cost parameters.
inline const QString InvalidValueMessage = QStringLiteral("Valor inválido. Verifique e corrija");
inline const QString ValueTooLargeMessage =
    QStringLiteral("Valor excede o permitido. Verifique e corrija");
inline const QString MissingCostParametersMessage = QStringLiteral(
    "Informações insuficientes para cadastramento. Verifique Componentes de Custo e parâmetros "
    "de Custos");

// Upper limits of a value: the item budget writes five decimals (DecText5x19, ten
// integer digits), the rates two.
inline constexpr double ItemBudgetValueLimit = 9999999999.99999;
inline constexpr double RateValueLimit = 9999999999.99;
inline constexpr int ItemBudgetValueDecimals = 5;
inline constexpr int RateValueDecimals = 2;

// At most this many cost components are shown and written.
inline constexpr int MaxCostComponents = 8;

enum class ValueVerdict { Ok, Invalid, TooLarge, Ambiguous };

// A value against what its column holds: at least 0, at most `limit`, and, when
// above 0, not so small that written with `decimals` decimals it would become 0 (a
// value the column cannot hold exceeds what is allowed, as a quantity does).
ValueVerdict CheckValue(double value, double limit, int decimals);
// Reads a typed value as every figure is read (common::ReadTypedFigure): it must be a
// number, then pass CheckValue; Ambiguous when its "." may be a thousands mark.
ValueVerdict ReadValue(const QString& text, double limit, int decimals, double* value = nullptr);
// The message of a refused value (for Ambiguous, the readings of `typed`); empty for Ok.
QString ValueMessage(ValueVerdict verdict, const QString& typed = {});

// The text a cell shows for an accepted value: rounded to the decimals its column
// keeps as every figure is (common::PlainNumberText: the typed decimal, half away from
// zero, so 1,234565 gives 1,23457), in the regional form without thousands separators
// or trailing zeros, and never in exponent form (0,00005, not 5E-05).
QString EnteredValueText(double value, int decimals);

// "##,###,##0.00000" in the regional form: 1234.5 gives "1.234,50000"; with
// decimals 2 "##,###,##0.00", as the rates and percentages are shown.
QString ValueText(double value, int decimals = 5);

// A cell's value: its text read as every figure is (common::ReadTypedFigure); an empty
// cell (or one that holds no number) counts as 0.
double CellValue(const QString& cellText);

struct CostComponent {
    QString code;          // ACMPC_CODIGO, as stored
    QString abbreviation;  // ACMPC_ABREVIADA, trailing blanks removed
};

// A component and the three values its grid row holds.
struct ComponentEntry {
    QString component;
    CurrencyValues values{0.0, 0.0, 0.0};
    bool anyPositive() const { return values[0] > 0 || values[1] > 0 || values[2] > 0; }
};

// Totals of a shown budget: per cost currency, and per unit of the budgeted quantity
// (0 when the quantity is 0).
struct BudgetTotals {
    CurrencyValues total{0.0, 0.0, 0.0};
    CurrencyValues unit{0.0, 0.0, 0.0};
};

// The cost-component value grid without its widgets: one row per cost component of
// the company and unit (the first eight by code), one value column per cost
// currency. Cells hold texts as the grid shows them.
class BudgetValueGrid {
  public:
    explicit BudgetValueGrid(double limit = ItemBudgetValueLimit,
                             int decimals = ItemBudgetValueDecimals)
        : limit_(limit), decimals_(decimals) {}

    // Reads the cost currencies and components of the company and unit and rebuilds
    // the rows with every cell "0". Without a GRLAPCST or a GRLACMPC row the
    // parameters are missing (the currencies stay empty, the rows are those found).
    void load(platform::Database& db, const QString& company, const QString& unit);
    // The cost currencies and components of the company and unit read again: true when
    // they are those the grid holds (rows and headers alike).
    bool holdsParametersOf(platform::Database& db, const QString& company,
                           const QString& unit) const;
    // Every cell back to "0", the rows kept.
    void clear();

    bool parametersMissing() const { return parametersMissing_; }
    // Cost currency codes, trailing blanks removed (the value columns' headers).
    const std::array<QString, 3>& currencies() const { return currencies_; }
    double limit() const { return limit_; }
    int decimals() const { return decimals_; }

    int rowCount() const { return static_cast<int>(rows_.size()); }
    const CostComponent& component(int row) const { return rows_.at(row).component; }
    // The grid row of a component code, -1 when it has none.
    int rowOf(const QString& componentCode) const;

    // currency 0 to 2.
    const QString& cellText(int row, int currency) const;
    double cellValue(int row, int currency) const { return CellValue(cellText(row, currency)); }

    // A typed value confirmed in a cell: on Ok the cell takes the text of the number
    // read; otherwise the cell keeps its text.
    ValueVerdict enterValue(int row, int currency, const QString& typed);
    // The Delete key: the cell becomes empty (counted as 0).
    void clearCell(int row, int currency);
    // A text the cell showed put back as it was (a stored value shown again).
    void putCellText(int row, int currency, const QString& text) {
        rows_.at(row).cells.at(currency) = text;
    }

    // Empties the grid (every cell "0") and writes a stored budget's values
    // (formatted) into the rows of their components; a stored component without a
    // grid row is left out. Returns the totals over the shown rows for the budget's
    // quantity.
    BudgetTotals showStored(const std::vector<BudgetRow>& rows);
    // Writes stored values, formatted with the decimals given, into the row of their
    // component; false (nothing shown) when the component has no row.
    bool showValues(const QString& componentCode, const CurrencyValues& values, int decimals);

    // Totals of the cells as they stand, for a quantity.
    BudgetTotals totals(double quantity) const;

    // Every grid row with its values (empty cells as 0).
    std::vector<ComponentEntry> entries() const;

  private:
    struct Row {
        CostComponent component;
        std::array<QString, 3> cells;
    };
    double limit_;
    int decimals_;
    bool parametersMissing_ = false;
    std::array<QString, 3> currencies_;
    std::vector<Row> rows_;
};

// ----- Moving between value cells (row 0 is the first component, currency 0 to 2
// the three value columns)

struct ValueCell {
    int row = 0;
    int currency = 0;
    bool operator==(const ValueCell&) const = default;
};

// The cell after a value is confirmed with Enter: one currency to the right, from the
// last currency to the first of the next row; nothing after the last cell of the
// last row, where the focus leaves the grid for the record buttons. A grid of
// other value columns (the percentages have two) gives their count.
std::optional<ValueCell> CellAfterEnter(ValueCell cell, int rowCount, int columns = 3);

enum class ArrowKey { Left, Right, Up, Down };
// The cell an arrow key moves to; at the grid's edges the cell stays where it is.
ValueCell CellAfterArrow(ValueCell cell, ArrowKey key, int rowCount, int columns = 3);

// ----- The save rule

enum class RowWrite { None, Insert, Update, Delete };

struct PlannedWrite {
    RowWrite action = RowWrite::None;
    ComponentEntry entry;
};

// Incluir: every row with a value above 0 is inserted; the others are skipped.
std::vector<PlannedWrite> PlanInclude(const std::vector<ComponentEntry>& entries);

// Alterar, against the stored rows of the record's key: a stored row without a value
// above 0 is deleted; a stored row whose quantity or values differ (as written,
// DecText3x14 and DecText5x19) is updated; an equal one is left alone; a row not
// stored is inserted when it has a value above 0. Stored components that are not
// among the entries are left alone.
std::vector<PlannedWrite> PlanAlter(const std::vector<ComponentEntry>& entries, double quantity,
                                    const std::vector<BudgetRow>& stored);

}  // namespace budget_tables
