#pragma once

#include "common/kit/parameter_band.h"
#include "common/kit/report_window.h"
#include "reports/items_without_budget.h"

class QCheckBox;

namespace reports {

// Items without budget (menu 3.1.4): the items of the company and unit with stock
// planning data, in the family and item ranges, that have no budgeted cost of a type
// in the range (of their released revision when the box says so), by family.
class frmConQvIteso : public common::ReportWindow, public common::ParameterBand {
    Q_OBJECT
  public:
    explicit frmConQvIteso(QWidget* parent = nullptr);
    ~frmConQvIteso() override;

    QCheckBox* chkDetalhado;

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;
    void resetControls() override;
};

}  // namespace reports
