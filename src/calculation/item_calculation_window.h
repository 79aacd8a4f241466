#pragma once

#include <memory>

#include "calculation/calculation_reports.h"
#include "calculation/window_support.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace calculation {

// The calculation of one item and revision (menu 2.5): the budget type, item,
// revision, budget date and quantity, the two sources; "Calcular" works the
// budget out, stores it and shows what is stored.
class frmMovQvCoU : public CalculationWindow {
    Q_OBJECT
  public:
    explicit frmMovQvCoU(QWidget* parent = nullptr);
    ~frmMovQvCoU() override;

    QLineEdit* txtCodigoItem;  // txtCódigoItem
    QLabel* lblCodigoItem;     // lblCódigoItem
    QLineEdit* txtRevisao;     // txtRevisão
    QLabel* lblStatusInativo;
    QLabel* lblDescricao;  // lblDescrição
    QLabel* lblDescProcedencia;
    QLabel* lblDescUnidMedida;

    // "&Calcular".
    void Calcular();

  protected:
    void resetControls() override;

  private:
    bool checkItem();
    bool checkRevision();
    void ShowItemBudget();
    void clearItemLabels();
};

}  // namespace calculation
