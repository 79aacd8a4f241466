#pragma once

#include "comparisons/comparison_window.h"
#include "comparisons/price_comparison.h"

class QCheckBox;
class QLineEdit;

namespace comparisons {

// Budgeted cost against the price of a price table (menu 3.3.2): per family, item and
// released revision each budget of one type held against the price whose validity
// period holds its date, converted into the cost currencies at that date, with the
// margin in value and percent.
class frmConQvOrcPM : public ComparisonWindow {
    Q_OBJECT
  public:
    explicit frmConQvOrcPM(QWidget* parent = nullptr);
    ~frmConQvOrcPM() override;

    QLineEdit* txtTabPreco = nullptr;
    QCheckBox* chkUltVigencia = nullptr;

    void ResetForm() override;

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;
    void resetControls() override;

  private:
    bool checkPriceTable();
};

}  // namespace comparisons
