#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "calculation/calculation_checks.h"
#include "calculation/cost_engine.h"
#include "calculation/run_issue.h"
#include "calculation/run_issues_window.h"
#include "common/kit/child_window.h"
#include "common/kit/parameter_band.h"
#include "common/kit/window_layout.h"
#include "common/services/statement.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace common {
class FormBuilder;
}

namespace calculation {

namespace testHooks {
struct CalculationTime;
}

using common::AddBarButton;
using common::AddInactiveLegend;
using common::DesignGridHeight;
using common::DesignWidth;
using common::GrowToFit;

using common::RequestOf;

// A window that works budgets out with the cost engine: the company's cost settings
// and the engine over them, the budget type, date and quantity and the two sources
// each run asks, "&Calcular" in the button bar and the stored budget shown in the grid.
// The budget type (txtTipoOrcInicial, placed first with addType) and the ranges a
// window has are its parts of the parameter band.
class CalculationWindow : public common::ChildWindow, public common::ParameterBand {
    Q_OBJECT
  public:
    ~CalculationWindow() override;

    // The controls addRunControls places.
    QLineEdit* txtDataOrc = nullptr;
    QLineEdit* txtQuantidade = nullptr;
    QCheckBox* chkEstruturaOrc = nullptr;
    QCheckBox* chkFOOrc = nullptr;
    QPushButton* cmdCalcular = nullptr;

  protected:
    CalculationWindow(const QString& formName, int functionCode, QWidget* parent);

    // The type back to "M"; "Calcular" on when the engine is there.
    void resetControls() override;

    // ----- Declaration
    // "Data Orçamento" and "Quantidade orçada", then on a new row the two source checks.
    void addRunControls(common::FormBuilder& form);
    // The button bar with "&Calcular", the result grid and the legend of its colours.
    void addCalculationBar(common::FormBuilder& form);
    // The budget type's field, blank until chosen, on to `next`.
    void declareTypeField(QWidget* next);
    // The date and quantity fields, the last two the checks take.
    void declareRunFields();
    // Reads the company's cost settings as an opening read (every action reads them
    // again first); the caption then names the user and company. Settings read and
    // incomplete leave nothing to calculate here. Each run reads its inputs afresh
    // (window_runs.h). `menuCaption` heads the printout of a run's issues.
    void openEngine(const QString& title, const QString& menuCaption);

    // ----- A run
    // The checks replayed and a quotation type refused; then the buttons a run ends
    // are off. False when the run must not start.
    bool startRun();
    // What the fields ask of a run.
    CalculationRequest runRequest() const;
    // The budget date as stored: YYYYMMDD.
    QString budgetDateText() const;
    // Nothing was calculated: what is stored is no result of this run, so the grid
    // goes and the user is told why, "Nada foi calculado: `why` na Estrutura de ...",
    // naming the structure the run used, then each of `named` on a line of its own (the
    // values that are no value that left products out, with their column and row).
    void showNothingCalculated(const QString& why, const QStringList& named = {});
    // The stored budget the fill routine puts in the grid's table, shown.
    void showBudget(const std::function<void(common::ResultTable&)>& fill);
    // Keeps with the budget's table what its printout reads: the run's parameters and
    // the cost currencies its columns show.
    template <class P>
    void keepForPrintout(common::ResultTable& table, P parameters) const;
    // The printout of the budget shown: `report` over what its table kept, "&Calcular"
    // switched with the query buttons while the pages are composed.
    template <class P>
    void budgetPrintout(common::GridReport (*report)(const P&, const std::array<QString, 3>&,
                                                     const common::ResultTable*));
    // The end of a run: what is stored, shown, then the run's issues. When what is
    // stored cannot be read back, that is one more line of the list, never told in
    // place of it (nor as a failure that undid the run's work).
    void showRunEnd(const std::function<void()>& showStored, std::vector<RunIssue> issues);

    CostSettings settings_;
    bool settingsLoaded_ = false;
    QString menuCaption_;
    // How long the calculation of the last run took, its display left out (the
    // window benchmark reads it through the test hooks).
    qint64 calculationNanos_ = 0;

  private:
    friend struct testHooks::CalculationTime;  // window_test_hooks.cpp
    void DisableActions();
};

template <class P>
void CalculationWindow::keepForPrintout(common::ResultTable& table, P parameters) const {
    table.setParameters(
        common::CurrencyParameters<P>{std::move(parameters), settings_.costCurrencies});
}

template <class P>
void CalculationWindow::budgetPrintout(common::GridReport (*report)(const P&,
                                                                    const std::array<QString, 3>&,
                                                                    const common::ResultTable*)) {
    printOf<common::CurrencyParameters<P>>(
        [this, report](const common::CurrencyParameters<P>& p, const common::ResultTable& t) {
            common::GridReport layout = report(p.parameters, p.currencies, &t);
            layout.actionButtons = {cmdCalcular};
            return layout;
        });
}

}  // namespace calculation
