#pragma once

#include "comparisons/comparison_window.h"

namespace comparisons {

// Budgeted cost against invoiced value (menu 3.3.5): per sales family, item and
// revision, day by day, the unit value at which the item was invoiced against its
// budgeted unit cost of one type in force on the issue date, in the company's first
// cost currency.
class frmConQvOrcCF : public ComparisonWindow {
    Q_OBJECT
  public:
    explicit frmConQvOrcCF(QWidget* parent = nullptr);
    ~frmConQvOrcCF() override;

  protected:
    void query(common::ResultTable& table) override;
};

}  // namespace comparisons
