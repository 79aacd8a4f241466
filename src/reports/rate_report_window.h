#pragma once

#include <array>

#include "common/kit/report_window.h"
#include "reports/rate_report.h"

class QCheckBox;
class QLineEdit;

namespace reports {

// Budgeted cost rates by sub-centre (menu 3.1.2): the rates the rate maintenance keeps,
// for every sub-centre of the company and unit, each validity period and, inside it,
// every cost component in the three cost currencies.
class frmConQvTOrcTaxa : public common::ReportWindow {
    Q_OBJECT
  public:
    explicit frmConQvTOrcTaxa(QWidget* parent = nullptr);
    ~frmConQvTOrcTaxa() override;

    QLineEdit* txtSubcentroInicial;
    QLineEdit* txtSubcentroFinal;
    QLineEdit* txtInicialI;  // start of validity, from
    QLineEdit* txtFinalI;    // start of validity, to
    QLineEdit* txtInicial;   // end of validity, from
    QLineEdit* txtFinal;     // end of validity, to
    QLineEdit* txtComponenteInicial;
    QLineEdit* txtComponenteFinal;
    std::array<QCheckBox*, 3> chkMoeda{};
    QCheckBox* chkDataAtual;

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;

  private:
    RateView view() const;
};

}  // namespace reports
