#pragma once

#include <QPointer>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "budget_tables/value_grid.h"
#include "platform/grid.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace common {
class FieldHost;
}

namespace budget_tables {

// What a value grid shows and how a cell takes a typed value: the cost components by
// cost currencies, or the price-formation index lines by percentage and added value.
class ValueGridCells {
  public:
    virtual ~ValueGridCells() = default;
    virtual int rowCount() const = 0;
    virtual int valueColumns() const = 0;
    // The row's hidden code (column 0) and the text beside it (column 1).
    virtual QString rowCode(int row) const = 0;
    virtual QString rowCaption(int row) const = 0;
    virtual QString captionHeader() const = 0;
    // A value column's header, and the text its width is fitted to.
    virtual QString valueHeader(int column) const = 0;
    virtual QString valueHeaderFit(int column) const { return valueHeader(column); }
    // The widest value a cell can hold, as the columns are fitted to it.
    virtual QString widestValue() const = 0;
    virtual const QString& cellText(int row, int column) const = 0;
    // A typed value confirmed in a cell: empty when the cell took it, otherwise the
    // message of the refusal (the cell keeps its text).
    virtual QString enterValue(int row, int column, const QString& typed) = 0;
    virtual void clearCell(int row, int column) = 0;
    // A text the cell showed put back as it was.
    virtual void putCellText(int row, int column, const QString& text) = 0;
};

// grdCadOrca: the cost-component value grid of a maintenance window, one row per cost
// component and one value column per cost currency, over a BudgetValueGrid. A value is
// typed into txtValor1, a text box that opens over the current cell on Enter, a
// double-click or a typed character, which it keeps; Delete empties the cell. Row 0 holds the
// headers; column 0 the hidden component code, column 1 the component's abbreviation, columns 2 to
// 4 the values. Only the value cells become the current cell.
//
// What is typed is dropped only by an arrow key, or with the window cleared. Left otherwise
// (Tab and Shift+Tab, a page key, a click on a button, on another cell or on the grid where
// it shows no value: a caption, a heading, the room past the cells), the box's
// value is taken as Enter takes it, with the same check, into its own cell, and so before
// the cursor moves and before any action of the window runs: "Incluir" and "Alterar" write
// what the user sees typed, and the box never stays open over a cell the cursor left. A
// click on a value column's heading or a row's caption then moves the cursor to that
// column (in its row) or that row (in its column), as a spreadsheet does: the next key
// types into that cell, never over the value the click took. A
// value the check refuses (Enter's too) stays typed, stops the move or the action and is
// told with the check's message, the cursor on its cell and the keys back in the box. Left
// for another window, or by a click on what takes no keys (a label of the window, its
// background), the box stays open as it is, for the keys to come back.
class ValueGridView : public platform::Grid {
    Q_OBJECT
  public:
    explicit ValueGridView(QWidget* parent, double limit = ItemBudgetValueLimit,
                           int decimals = ItemBudgetValueDecimals);
    ~ValueGridView() override;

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
    // The currencies and components as a window's opening read (read again as each of
    // its actions starts): the grid loaded again only when they differ from those it
    // shows or it was never loaded whole, so the values typed stay.
    void readParameters(platform::Database& db, const QString& company, const QString& unit);
    bool parametersMissing() const { return values_.parametersMissing(); }
    // A stored budget shown: its values in the rows of their components and the
    // totals for its quantity.
    void showStored(const std::vector<BudgetRow>& rows, double quantity);
    // Stored values, formatted with the decimals given, in the rows of their
    // components (the others "0"); components without a row are left out.
    void showValues(const std::vector<ComponentEntry>& stored, int decimals);
    // Every component with the values its row holds.
    std::vector<ComponentEntry> entries() const { return values_.entries(); }
    // The stored values of a record left go from every cell the user typed none into
    // (those typed stay, as the value being typed does), and the totals with them;
    // showStoredAgain puts them back where no value was typed since. Showing values (or
    // none) forgets them.
    void hideStored();
    void showStoredAgain();
    // The first value cell (row 1, column 2) the current one, with the focus or without.
    void focusFirstValue();
    void toFirstValue();

  protected:
    // A grid of other rows and value columns.
    ValueGridView(QWidget* parent, std::unique_ptr<ValueGridCells> cells);
    ValueGridCells& cells() const { return *cells_; }
    void hideEditor();
    // The grid built again from its cells, every value as the cells hold it.
    void rebuild();
    void writeCells();

  private:
    void setUp();
    // The component column takes the room the value columns leave.
    void widenComponentColumn();
    void resizeEvent(QResizeEvent* event) override;
    void setTotals(const BudgetTotals& totals);
    void zeroTotals();
    void openEditor();
    void confirmEditor();
    // The value typed checked and written into its cell as Enter does (the box left open
    // for its caller to close): false, the refusal told and the typing kept, when the check
    // refuses it.
    bool enterTyped();
    // A refusal of what the box holds: the message, the cursor on its cell, the keys in it.
    void refuseTyped(const QString& message);
    // Tab (forward) or Shift+Tab in the box.
    void tabFromEditor(bool forward);
    // The grid's cursor moved, to `current`.
    void cursorMoved(const QModelIndex& current);
    void leaveEditor(ArrowKey key);
    // A click released on the grid: on a value column's heading or a row's caption, the
    // cursor to that column or row.
    void headingClicked();
    // The value typed taken into the editor's cell as Enter takes it, where the user left
    // the editor otherwise than by Enter or an arrow: true when taken, or when the editor
    // is closed. Refused, the typing stays and the refusal is told once the user's
    // gesture is over (tellRefusal).
    bool takeTyped();
    void tellRefusalLater();
    void tellRefusal();
    // The box open again as it was before its value was taken (FieldHost's openAgain).
    bool openAgain(const QWidget* keys);
    void focusInEvent(QFocusEvent* event) override;
    bool isValueCell(int r, int c) const;
    // The values cell by cell, and whether a value typed differs from those as last
    // written or shown (or the box holds one that differs from its cell).
    std::vector<double> cellValues() const;
    bool holdsTyping() const;
    void onKey(QKeyEvent* event);
    // A key that types a character rather than moving or commanding.
    static bool startsTyping(const QKeyEvent& event);
    bool eventFilter(QObject* watched, QEvent* event) override;

    BudgetValueGrid values_;
    std::unique_ptr<ValueGridCells> cells_;
    QLineEdit* txtValor1;
    // The window whose actions take what is typed first, and tell its refusal.
    common::FieldHost* host_ = nullptr;
    // The cell the editor stands over, and the refusal of what it holds not yet told.
    int editRow_ = 1;
    int editCol_ = 2;
    QString refusal_;
    bool telling_ = false;
    bool taking_ = false;  // the value being taken moves the keys to the grid
    // The control the keys went to as the box was left and its value taken.
    QPointer<QWidget> leftFor_;
    // The value last taken as the box was left: its cell, what the box held (text, caret,
    // selection), and the cell's text before and after.
    struct Taken {
        int row = 0;
        int col = 0;
        QString typed;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
        QString before;
        QString now;
    };
    std::optional<Taken> taken_;
    std::vector<double> written_;  // cellValues() as last written or shown
    // The texts hideStored took from their cells (none where a value was typed).
    std::optional<std::vector<std::optional<QString>>> hidden_;
    std::array<QPointer<QLabel>, 3> totals_{};
    std::array<QPointer<QLabel>, 3> units_{};
    std::vector<QPushButton*> exitButtons_;
    int componentWidth_ = 0;  // column 1 fitted to its texts
    bool loaded_ = false;     // the last load read its parameters whole
};

}  // namespace budget_tables
