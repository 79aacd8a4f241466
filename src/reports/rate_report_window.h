#pragma once

#include "common/kit/parameter_band.h"
#include "common/kit/report_window.h"
#include "reports/rate_report.h"

class QLineEdit;

namespace reports {

// Budgeted cost rates by sub-centre (menu 3.1.2): the rates the rate maintenance keeps,
// for every sub-centre of the company and unit, each validity period and, inside it,
// every cost component in the three cost currencies.
class frmConQvTOrcTaxa : public common::ReportWindow, public common::ParameterBand {
    Q_OBJECT
  public:
    explicit frmConQvTOrcTaxa(QWidget* parent = nullptr);
    ~frmConQvTOrcTaxa() override;

    QLineEdit* txtSubcentroInicial;
    QLineEdit* txtSubcentroFinal;
    QLineEdit* txtInicialI;  // start of validity, from
    QLineEdit* txtFinalI;    // start of validity, to
                             // txtInicial and txtFinal: end of validity, from and to.

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;

  private:
    RateView view() const;
};

}  // namespace reports
