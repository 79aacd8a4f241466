#pragma once

#include <array>

#include "common/kit/report_window.h"
#include "reports/application_budget.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace reports {

// Budget of one application (menu 3.2.1): every product of the application's budget
// at the latest budget of the chosen type, per cost component, with the product
// totals and the grand total "TOTAL ORÇADO".
class frmConQvOrcAP : public common::ReportWindow {
    Q_OBJECT
  public:
    explicit frmConQvOrcAP(QWidget* parent = nullptr);
    ~frmConQvOrcAP() override;

    QLineEdit* txtAplicacao;   // txtAplicação
    QLabel* lblDescAplicacao;  // lblDescAplicação
    QComboBox* txtTipoOrcInicial;
    QLineEdit* txtProdutoInicial;
    QLineEdit* txtProdutoFinal;
    QLineEdit* txtInicial;
    QLineEdit* txtFinal;
    QLineEdit* txtComponenteInicial;
    QLineEdit* txtComponenteFinal;
    std::array<QCheckBox*, 3> chkMoeda{};
    QCheckBox* chkDetalhado;

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;
    void resetControls() override;

  private:
    ApplicationBudgetView view() const;
    bool checkApplication();
};

}  // namespace reports
