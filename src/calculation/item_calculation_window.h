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

namespace calculation {

// The calculation of one item and revision (menu 2.5): the budget type, item,
// revision, budget date and quantity, the two sources; "Calcular" works the
// budget out, stores it and shows what is stored.
class frmMovQvCoU : public common::ChildWindow {
    Q_OBJECT
  public:
    explicit frmMovQvCoU(QWidget* parent = nullptr);
    ~frmMovQvCoU() override;

    QComboBox* txtTipoOrcInicial;
    QLineEdit* txtCodigoItem;  // txtCódigoItem
    QLabel* lblCodigoItem;     // lblCódigoItem
    QLineEdit* txtRevisao;     // txtRevisão
    QLabel* lblStatusInativo;
    QLabel* lblDescricao;  // lblDescrição
    QLabel* lblDescProcedencia;
    QLabel* lblDescUnidMedida;
    QLineEdit* txtDataOrc;
    QLineEdit* txtQuantidade;
    QCheckBox* chkEstruturaOrc;
    QCheckBox* chkFOOrc;
    QPushButton* cmdCalcular;

    // "&Calcular".
    void Calcular();

  protected:
    void resetControls() override;

  private:
    bool checkItem();
    bool checkRevision();
    void DisableActions();
    void ShowItemBudget();
    void clearItemLabels();
    QString budgetDateText() const;  // YYYYMMDD

    CostSettings settings_;
    bool settingsLoaded_ = false;
    std::unique_ptr<StatementInputs> inputs_;
    std::unique_ptr<StatementBudgetWriter> writer_;
    std::unique_ptr<CostEngine> engine_;
};

}  // namespace calculation
