#pragma once

#include "common/kit/parameter_band.h"
#include "common/kit/report_window.h"
#include "reports/application_budget.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace reports {

// Budget of one application (menu 3.2.1): every product of the application's budget
// at the latest budget of the chosen type, per cost component, with the product
// totals and the grand total "TOTAL ORÇADO".
class frmConQvOrcAP : public common::ReportWindow, public common::ParameterBand {
    Q_OBJECT
  public:
    explicit frmConQvOrcAP(QWidget* parent = nullptr);
    ~frmConQvOrcAP() override;

    QLineEdit* txtAplicacao;   // txtAplicação
    QLabel* lblDescAplicacao;  // lblDescAplicação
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
