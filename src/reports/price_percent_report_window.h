#pragma once

#include <array>

#include "common/kit/report_window.h"
#include "reports/price_percent_report.h"

class QCheckBox;
class QLineEdit;

namespace reports {

// Price-formation percentages by sales family (menu 3.1.3): for every sales family and
// price table of the company and unit, the price index lines with their percentage,
// currency and added value.
class frmConQvTOrcPFam : public common::ReportWindow {
    Q_OBJECT
  public:
    explicit frmConQvTOrcPFam(QWidget* parent = nullptr);
    ~frmConQvTOrcPFam() override;

    QLineEdit* txtFamiliaInicial;
    QLineEdit* txtFamiliaFinal;
    QLineEdit* txtTabPrecoInicial;
    QLineEdit* txtTabPrecoFinal;
    QLineEdit* txtComponenteInicial;  // index line
    QLineEdit* txtComponenteFinal;
    std::array<QCheckBox*, 2> chkTipoValor{};  // "Percentual", "Valor Adicional"
    QCheckBox* chkDataAtual;

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;

  private:
    PricePercentView view() const;
};

}  // namespace reports
