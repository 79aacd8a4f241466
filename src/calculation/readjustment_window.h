#pragma once

#include <array>
#include <vector>

#include "calculation/calculation_reports.h"
#include "calculation/readjustment.h"
#include "common/kit/child_window.h"
#include "common/kit/parameter_band.h"

class QLineEdit;
class QPushButton;

namespace calculation {

// The readjustment of stored budgeted costs (menu 2.3): "Consultar" shows the budgets
// of the selection; "Calcular" raises or lowers exactly those rows by the percentage
// in the ticked currencies.
class frmMovQvRItem : public common::ChildWindow, public common::ParameterBand {
    Q_OBJECT
  public:
    explicit frmMovQvRItem(QWidget* parent = nullptr);
    ~frmMovQvRItem() override;

    QLineEdit* txtPercReaj;
    QPushButton* cmdCalcular;

    // "C&alcular".
    void Calcular();

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;
    void resetControls() override;

  private:
    bool checkPercent();
    void optionClicked();
    void fieldChanged();

    QString unit_;
    std::array<QString, 3> currencies_;
    // The rows the last query showed: the rows "Calcular" readjusts.
    std::vector<StoredBudgetLine> shownLines_;
    bool keepCalculationOff_ = false;
};

inline const QString ReadjustedRowsMessage = QStringLiteral("%1 registro(s) reajustado(s).");

}  // namespace calculation
