#pragma once

#include <memory>

#include "calculation/calculation_reports.h"
#include "calculation/calculation_window.h"
#include "common/kit/product_fields.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace calculation {

// The calculation of one item and revision (menu 2.5): the budget type, item,
// revision, budget date and quantity, the two sources; "Calcular" works the
// budget out, stores it and shows what is stored.
class frmMovQvCoU : public CalculationWindow, public common::ProductFields {
    Q_OBJECT
  public:
    explicit frmMovQvCoU(QWidget* parent = nullptr);
    ~frmMovQvCoU() override;

    // "&Calcular".
    void Calcular();

  protected:
    void resetControls() override;

  private:
    common::ProductSource productSource() const;
    void ShowItemBudget();
};

}  // namespace calculation
