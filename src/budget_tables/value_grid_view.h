#pragma once

#include <QPointer>
#include <array>
#include <vector>

#include "budget_tables/value_grid.h"
#include "platform/grid.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace budget_tables {

// grdCadOrca: the cost-component value grid of a maintenance window, one row per cost
// component and one value column per cost currency, over a BudgetValueGrid. A value is
// typed into txtValor1, a text box that opens over the current cell on Enter or a
// double-click; Delete empties the cell. Row 0 holds the headers; column 0 the hidden
// component code, column 1 the component's abbreviation, columns 2 to 4 the values.
class ValueGridView : public platform::Grid {
    Q_OBJECT
  public:
    explicit ValueGridView(QWidget* parent, double limit = ItemBudgetValueLimit);

    const BudgetValueGrid& values() const { return values_; }
    QLineEdit* editor() const { return txtValor1; }

    // The labels of the totals (lblTotalMoeda1..3) and of the unit costs
    // (lblTotalUnit1..3), where the window has them.
    void setTotalLabels(std::array<QLabel*, 3> totals, std::array<QLabel*, 3> units);
    // Where the focus goes after Enter on the last value cell: the first enabled one.
    void setExitButtons(std::vector<QPushButton*> buttons) { exitButtons_ = std::move(buttons); }

    // LoadGridCadOrca: currencies and components read again, every value "0", the
    // six total labels "0".
    void load(platform::Database& db, const QString& company, const QString& unit);
    bool parametersMissing() const { return values_.parametersMissing(); }
    // A stored budget shown: its values in the rows of their components and the
    // totals for its quantity.
    void showStored(const std::vector<BudgetRow>& rows, double quantity);
    // Every component with the values its row holds.
    std::vector<ComponentEntry> entries() const { return values_.entries(); }
    // The focus on the first value cell (row 1, column 2).
    void focusFirstValue();

  private:
    void rebuild();
    // The component column takes the room the value columns leave.
    void widenComponentColumn();
    void resizeEvent(QResizeEvent* event) override;
    void writeCells();
    void setTotals(const BudgetTotals& totals);
    void zeroTotals();
    void openEditor();
    void confirmEditor();
    void leaveEditor(ArrowKey key);
    void hideEditor();
    bool isValueCell(int r, int c) const;
    void onKey(QKeyEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override;

    BudgetValueGrid values_;
    QLineEdit* txtValor1;
    std::array<QPointer<QLabel>, 3> totals_{};
    std::array<QPointer<QLabel>, 3> units_{};
    std::vector<QPushButton*> exitButtons_;
    int componentWidth_ = 0;  // column 1 fitted to its texts
};

}  // namespace budget_tables
