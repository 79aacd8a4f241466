#pragma once

#include "comparisons/comparison_window.h"

namespace comparisons {

// Budgeted cost against sales-order value (menu 3.3.6): per sales family, item and
// revision, contract date by contract date, the value of the sales-order lines
// converted into the company's first cost currency against the item's budgeted unit
// cost of one type in force on that date.
class frmConQvOrcCP : public ComparisonWindow {
    Q_OBJECT
  public:
    explicit frmConQvOrcCP(QWidget* parent = nullptr);
    ~frmConQvOrcCP() override;

  protected:
    void query(common::ResultTable& table) override;
};

}  // namespace comparisons
