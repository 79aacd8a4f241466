#pragma once

#include <array>

#include "common/kit/parameter_band.h"
#include "common/kit/report_window.h"
#include "reports/master_plan.h"

namespace reports {

// Master plan valued at budgeted cost (menu 3.8.1): the master plan's quantities per
// application, product, revision and contractual date, each valued at the budget of
// the chosen type in force on its contractual date; a click on a caption sorts.
class frmConQvTOrcMsv : public common::ReportWindow, public common::ParameterBand {
    Q_OBJECT
  public:
    explicit frmConQvTOrcMsv(QWidget* parent = nullptr);
    ~frmConQvTOrcMsv() override;

    // txtInicial and txtFinal: the contractual dates.

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;
    void resetControls() override;
};

}  // namespace reports
