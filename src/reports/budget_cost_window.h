#pragma once

#include <array>

#include "common/kit/report_window.h"
#include "reports/budget_costs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace reports {

// Budgeted costs by family and item (menu 3.1.1): the stored budgets of the ranges of
// family, item, budget date, type and component, one line per component with its
// share of the budget's total, and a total line for each budget.
class frmConQvTOrcItem : public common::ReportWindow {
    Q_OBJECT
  public:
    explicit frmConQvTOrcItem(QWidget* parent = nullptr);
    ~frmConQvTOrcItem() override;

    QRadioButton* optVendas;     // OptTipoFamilia(0)
    QRadioButton* optMateriais;  // OptTipoFamilia(1)
    QLabel* lblFamilia;
    QLineEdit* txtFamiliaInicial;
    QLineEdit* txtFamiliaFinal;
    QLineEdit* txtProdutoInicial;
    QLineEdit* txtProdutoFinal;
    QLineEdit* txtInicial;
    QLineEdit* txtFinal;
    QComboBox* txtTipoOrcInicial;
    QComboBox* txtTipoOrcFinal;
    QLineEdit* txtComponenteInicial;
    QLineEdit* txtComponenteFinal;
    std::array<QCheckBox*, 3> chkMoeda{};
    QCheckBox* chkDataAtual;
    QCheckBox* chkUltData;

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;
    void resetControls() override;

  private:
    BudgetCostFilter filter() const;
    BudgetCostView view() const;
};

}  // namespace reports
