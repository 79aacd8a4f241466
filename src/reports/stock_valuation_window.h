#pragma once

#include <array>

#include "common/kit/parameter_band.h"
#include "common/kit/report_window.h"
#include "reports/stock_valuation.h"

class QCheckBox;
class QLabel;

namespace reports {

// Stock valued at budgeted cost (menu 3.8.2): the stock of the company and unit on a
// date, each item at its budget of the chosen type in force on that date, by sales or
// material family, with the family totals and the grand totals.
class frmConQvTOrcEstq : public common::ReportWindow, public common::ParameterBand {
    Q_OBJECT
  public:
    explicit frmConQvTOrcEstq(QWidget* parent = nullptr);
    ~frmConQvTOrcEstq() override;

    // txtInicial: the position date.
    QCheckBox* chkDetalhado;
    std::array<QLabel*, 3> lblMoeda{};       // lblMoeda1 to 3
    std::array<QLabel*, 3> lblTotalMoeda{};  // lblTotalMoeda1 to 3

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;
    void resetControls() override;

  private:
    StockView view() const;
};

}  // namespace reports
