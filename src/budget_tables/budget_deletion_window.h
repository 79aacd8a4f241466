#pragma once

#include <QString>
#include <vector>

#include "budget_tables/budget_deletion.h"
#include "common/kit/child_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace budget_tables {

namespace testHooks {
struct DeletionWindowAccess;
}

// The deletion of budget records (menu 2.1.9): the budgets of one type within ranges
// of families, items and budget dates are listed, and after a confirmation deleted
// budget by budget under their item's lock. The list can be printed and exported.
class frmMovQvTOrcItemE : public common::ChildWindow {
    Q_OBJECT
  public:
    explicit frmMovQvTOrcItemE(QWidget* parent = nullptr);

    QComboBox* txtTipoOrcInicial;
    QRadioButton* optVendas;     // OptTipoFamilia(0) "de Vendas"
    QRadioButton* optMateriais;  // OptTipoFamilia(1) "de Materiais"
    QLabel* lblFamilia;
    QLineEdit* txtFamiliaInicial;
    QLineEdit* txtFamiliaFinal;
    QLineEdit* txtProdutoInicial;
    QLineEdit* txtProdutoFinal;
    QLineEdit* txtInicial;
    QLineEdit* txtFinal;

  protected:
    void query(common::ResultTable& table) override;
    void resetControls() override;
    // The list gone from the screen: nothing left to delete.
    void resultDropped() override;

  private:
    void Excluir();
    DeletionFilter filter() const;
    DeletionReportParams reportParams() const;
    void DisableActionButtons();

    QString unit_;
    std::vector<DeletionRow> found_;  // what the last query found (dataAll)
    // How long a deletion waits for an item in use before it skips its budgets.
    DeletionLockWait lockWait_;

    friend struct testHooks::DeletionWindowAccess;  // test_hooks.cpp
};

}  // namespace budget_tables
