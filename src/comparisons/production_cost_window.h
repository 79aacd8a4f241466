#pragma once

#include "comparisons/comparison_window.h"

class QButtonGroup;
class QRadioButton;

namespace comparisons {

// Budgeted cost against production or issue cost (menu 3.3.3): each budget of one type
// against the unit cost of the latest production order of the item and revision, or of
// the latest issue invoice of the item, dated on or before the budget (and not before
// the period's start), per cost element.
class frmConQvOrcCs : public ComparisonWindow {
    Q_OBJECT
  public:
    explicit frmConQvOrcCs(QWidget* parent = nullptr);
    ~frmConQvOrcCs() override;

    QRadioButton* optProducao = nullptr;  // OptTipoOper(0)
    QRadioButton* optSaida = nullptr;     // OptTipoOper(1)

    void ResetForm() override;

  protected:
    void query(common::ResultTable& table) override;
    void resetControls() override;

  private:
    // The source chosen: production only while "de Produção" is selected.
    ActualSource source() const;
};

}  // namespace comparisons
