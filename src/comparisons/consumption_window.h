#pragma once

#include "comparisons/comparison_window.h"
#include "comparisons/consumption_comparison.h"

class QLineEdit;
class QRadioButton;

namespace comparisons {

// Planned and consumed component cost of production orders (menu 3.3.4): per order of
// the selection its components, each with the budgeted cost of the planned quantity
// against the cost of the quantity consumed, and the order's totals.
class frmConQvOrcCC : public ComparisonWindow {
    Q_OBJECT
  public:
    explicit frmConQvOrcCC(QWidget* parent = nullptr);
    ~frmConQvOrcCC() override;

    QLineEdit* txtOPInicial = nullptr;
    QLineEdit* txtOPFinal = nullptr;
    QRadioButton* optAFabricar = nullptr;  // OptTipoFamilia(0)
    QRadioButton* optFabricada = nullptr;  // OptTipoFamilia(1)

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;
    void resetControls() override;

  private:
    bool anyType() const;
};

}  // namespace comparisons
