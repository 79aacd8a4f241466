#pragma once

#include <memory>

#include "calculation/calculation_reports.h"
#include "calculation/cost_engine.h"
#include "calculation/statement_inputs.h"
#include "common/child_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace calculation {

// The calculation over ranges (menu 2.2): every fabricated or phantom product of
// the family, item and application ranges at its released revision; then what the
// run stored, per item or per component.
class frmMovQvCor : public common::ChildWindow {
    Q_OBJECT
  public:
    explicit frmMovQvCor(QWidget* parent = nullptr);
    ~frmMovQvCor() override;

    QComboBox* txtTipoOrcInicial;
    QRadioButton* optVendas;     // OptTipoFamilia(0)
    QRadioButton* optMateriais;  // OptTipoFamilia(1)
    QLabel* lblFamilia;
    QLineEdit* txtFamiliaInicial;
    QLineEdit* txtFamiliaFinal;
    QLineEdit* txtProdutoInicial;
    QLineEdit* txtProdutoFinal;
    QLineEdit* txtAplicacaoInicial;
    QLineEdit* txtAplicacaoFinal;
    QLineEdit* txtDataOrc;
    QLineEdit* txtQuantidade;
    QCheckBox* chkEstruturaOrc;
    QCheckBox* chkFOOrc;
    QCheckBox* chkTipoConsulta;
    QPushButton* cmdCalcular;

    void Calcular();
    bool resultsShown() const { return resultsShown_; }
    // "&Limpar" keeps the date and "Resultado Resumido".
    void ResetForm() override;

  protected:
    void resetControls() override;

  private:
    void DisableActions();
    void ShowRangeBudget();
    void summaryToggled();
    QString budgetDateText() const;

    // What the last run was asked: the display and the printout's heading follow it.
    struct Run {
        RangeSelection ranges;
        QString type, date;
        RangeReportParams report;
    };

    CostSettings settings_;
    bool settingsLoaded_ = false;
    bool resultsShown_ = false;
    std::optional<Run> lastRun_;
    std::unique_ptr<StatementInputs> inputs_;
    std::unique_ptr<StatementBudgetWriter> writer_;
    std::unique_ptr<CostEngine> engine_;
};

}  // namespace calculation
