#pragma once

#include <QPointer>

#include "comparisons/comparison_window.h"
#include "comparisons/component_cost_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace comparisons {

// Budgeted cost against the average stock cost (menu 3.3.1): the budgets of the ranges
// against the item's average unit cost per cost element, one row per budget (filtered
// by the larger value) or, detailed, per budgeted component with the elements that
// have a cost and no budget line and a total. A double-click on an item opens its
// average cost by component.
class frmConQvOrcCM : public ComparisonWindow {
    Q_OBJECT
  public:
    explicit frmConQvOrcCM(QWidget* parent = nullptr);
    ~frmConQvOrcCM() override;

    QCheckBox* chkCustoOrc = nullptr;
    QCheckBox* chkCustoMedio = nullptr;
    QCheckBox* chkIguais = nullptr;
    QLineEdit* TChaveRel = nullptr;  // the item handed to the detail window

    // The detail window open on an item, or nullptr.
    frmConQvOrcCMD* detail() const { return detail_; }

  protected:
    void query(common::ResultTable& table) override;
    void resetControls() override;

  private:
    // The three "Maior Valor" boxes stay ticked and locked while the detailed mode or
    // two currencies are chosen.
    void lockValueBoxes();
    void openDetail();

    QPointer<frmConQvOrcCMD> detail_;
};

}  // namespace comparisons
