#pragma once

#include <memory>

#include "calculation/calculation_reports.h"
#include "calculation/calculation_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace calculation {

// The calculation over ranges (menu 2.2): every fabricated or phantom product of
// the family, item and application ranges at its released revision; then what the
// run stored, per item or per component.
class frmMovQvCor : public CalculationWindow {
    Q_OBJECT
  public:
    explicit frmMovQvCor(QWidget* parent = nullptr);
    ~frmMovQvCor() override;

    // The family kind, the family, item and application ranges are its parts of the
    // parameter band.
    QCheckBox* chkTipoConsulta;

    void Calcular();
    bool resultsShown() const { return resultsShown_; }
    // "&Limpar" keeps the date and "Resultado Resumido".
    void ResetForm() override;

  protected:
    void resultDropped() override { resultsShown_ = false; }

  private:
    void ShowRangeBudget();
    void summaryToggled();

    // What the last run was asked: the display and the printout's heading follow it.
    struct Run {
        RangeSelection ranges;
        QString type, date;
        RangeReportParams report;
    };

    bool resultsShown_ = false;
    std::optional<Run> lastRun_;
};

}  // namespace calculation
