#pragma once

#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>

#include "common/kit/child_window.h"
#include "common/kit/window_layout.h"
#include "common/services/statement.h"

class QAbstractButton;
class QCheckBox;

namespace common {

class FormBuilder;

// The base of the budget report windows: read-only inquiries over the budget tables,
// each with its parameter fields, a result grid, a printout and an export. It holds
// what they share: the operating unit and the company's cost currencies read when the
// window opens, the caption naming who is at work, the standard hints of the buttons
// and of the grid, and the query run again when a display option changes while a
// result is shown.
class ReportWindow : public ChildWindow {
    Q_OBJECT
  public:
    ~ReportWindow() override;

    const QString& unit() const { return unit_; }
    // MOEDA_CUSTO1 to MOEDA_CUSTO3 as stored ("" when the parameters are missing: the
    // query is refused then).
    const std::array<QString, 3>& currencies() const { return currencies_; }

  protected:
    ReportWindow(const QString& formName, int functionCode, const QString& title,
                 QWidget* parent = nullptr);

    // The button bar, the result grid, the legend of the grid's red (none when the
    // text is empty; `legendFill` for a window that marks them otherwise) and, when
    // asked, of its magenta for items without a budget, and the hint line, below the
    // fields declared so far.
    void declareResultArea(FormBuilder& form, const QString& legend, bool noBudgetLegend = false,
                           const QColor& legendFill = InactiveLegendFill);
    // The hints of Consultar, Limpar and Fim, and the grid's.
    void declareStandardHints(const QString& gridHint);
    // A click on, or Enter on, one of the boxes runs the query again when a result is
    // shown (outside verification mode); it changes only what is shown.
    void requeryOn(std::initializer_list<QAbstractButton*> boxes);
    void requery();
    // The last check before a query: at least one currency ticked.
    void currencyCheck(const std::array<QCheckBox*, 3>& boxes);

    // The unit, an opening read (read again as every action starts), then the caption
    // with who is at work.
    void loadUnit();
    // The unit and the company's cost currencies, an opening read, whose codes become
    // the captions of the boxes (LoadCostCurrencyOptions). A window without boxes passes
    // none (nullptr).
    void loadCurrencyOptions(const std::array<QAbstractButton*, 3>& boxes);
    void loadCurrencyOptions(const std::array<QCheckBox*, 3>& boxes);
    // A pick list of the company and this window's unit, read when F2 is pressed.
    using UnitLookup = LookupRequest (*)(const QString& company, const QString& unit);
    std::function<std::optional<LookupRequest>()> unitLookup(UnitLookup statement);
    // Where the focus goes when the window first shows (its first field otherwise).
    void setOpeningFocus(QWidget* field) { openingFocus_ = field; }

    void showEvent(QShowEvent* event) override;

  private:
    QWidget* openingFocus_ = nullptr;
    bool opened_ = false;
    QString title_;
    QString unit_;
    std::array<QString, 3> currencies_;
};

// What a window on the company's cost currencies reads as it opens, an opening read
// (ChildWindow::openingRead): the unit, then the three currencies of the company and
// that unit, whose codes, right-trimmed, become the captions of the boxes (a box not
// given: nullptr), then the caption naming who is at work (`title` with
// SessionCaption). A null currency fails the read, naming its column and row. Without
// the cost parameters the window tells NoCurrenciesText as it opens and keeps its title
// and blank boxes, and its query (its last check, ValidateParams) is refused with that
// text while they are missing: nothing is shown or worked out in a currency not read.
void LoadCostCurrencyOptions(ChildWindow& window, const QString& title, QString& unit,
                             std::array<QString, 3>& currencies,
                             const std::array<QAbstractButton*, 3>& boxes);

}  // namespace common
