#pragma once

#include <array>
#include <vector>

#include "calculation/calculation_reports.h"
#include "calculation/readjustment.h"
#include "common/kit/child_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace calculation {

// The readjustment of stored budgeted costs (menu 2.3): "Consultar" shows the budgets
// of the selection; "Calcular" raises or lowers exactly those rows by the percentage
// in the ticked currencies.
class frmMovQvRItem : public common::ChildWindow {
    Q_OBJECT
  public:
    explicit frmMovQvRItem(QWidget* parent = nullptr);
    ~frmMovQvRItem() override;

    QRadioButton* optVendas;     // OptTipoFamilia(0)
    QRadioButton* optMateriais;  // OptTipoFamilia(1)
    QLabel* lblFamilia;
    QLineEdit* txtFamiliaInicial;
    QLineEdit* txtFamiliaFinal;
    QLineEdit* txtProdutoInicial;
    QLineEdit* txtProdutoFinal;
    QLineEdit* txtProcedenciaInicial;
    QLineEdit* txtProcedenciaFinal;
    QLineEdit* txtInicial;
    QLineEdit* txtFinal;
    QComboBox* txtTipoOrcInicial;
    QComboBox* txtTipoOrcFinal;
    QLineEdit* txtComponenteInicial;
    QLineEdit* txtComponenteFinal;
    std::array<QCheckBox*, 3> chkMoeda{};
    QCheckBox* chkDataAtual;
    QCheckBox* chkUltData;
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
    ReadjustmentFilter filter() const;
    ReadjustmentView view() const;

    QString unit_;
    std::array<QString, 3> currencies_;
    // The rows the last query showed: the rows "Calcular" readjusts.
    std::vector<StoredBudgetLine> shownLines_;
    bool keepCalculationOff_ = false;
};

inline const QString ReadjustedRowsMessage = QStringLiteral("%1 registro(s) reajustado(s).");

}  // namespace calculation
