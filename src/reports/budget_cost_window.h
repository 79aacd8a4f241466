#pragma once

#include "common/kit/parameter_band.h"
#include "common/kit/report_window.h"
#include "reports/budget_costs.h"

namespace reports {

// Budgeted costs by family and item (menu 3.1.1): the stored budgets of the ranges of
// family, item, budget date, type and component, one line per component with its
// share of the budget's total, and a total line for each budget.
class frmConQvTOrcItem : public common::ReportWindow, public common::ParameterBand {
    Q_OBJECT
  public:
    explicit frmConQvTOrcItem(QWidget* parent = nullptr);
    ~frmConQvTOrcItem() override;

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;
    void resetControls() override;
};

}  // namespace reports
