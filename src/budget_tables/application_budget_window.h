#pragma once

#include <QLineEdit>
#include <QString>
#include <memory>
#include <optional>

#include "budget_tables/application_budget_store.h"
#include "budget_tables/maintenance_window.h"
#include "common/kit/result_table.h"

class QLabel;

namespace budget_tables {

// Budget quantities per application (menu 2.1.2): for an application that the company
// and unit may budget, one quantity to budget per item and revision.
class frmMovQvTOrcApl : public MaintenanceWindow {
    Q_OBJECT
  public:
    explicit frmMovQvTOrcApl(QWidget* parent = nullptr);
    ~frmMovQvTOrcApl() override;

    QLineEdit* txtAplicacao;   // txtAplicação
    QLabel* lblDescAplicacao;  // lblDescAplicação
    QLineEdit* txtTipoEmpresa;
    QLineEdit* txtCodigoEmpresa;  // txtCódigoEmpresa
    QLabel* lblNomeEmpresa;
    QLineEdit* txtCodigoItem;  // txtCódigoItem
    QLabel* lblDescricao;      // lblDescrição
    QLabel* lblStatusInativo;
    QLabel* lblDescProcedencia;
    QLabel* lblDescUnidMedida;
    QLineEdit* txtRevisao;  // txtRevisão
    QLineEdit* txtQuantidade;

    // The record shown: its key fields and quantity.
    void ShowApplicationBudget(const ApplicationBudgetRow& row);

  protected:
    void fillBrowse(common::ResultTable& table) override;
    void keysFromBrowseRow(int r) override;
    bool showNeighbour(bool forward) override;
    std::optional<WriteRefusal> includeRecord() override;
    std::optional<WriteRefusal> alterRecord() override;
    std::optional<WriteRefusal> deleteRecord() override;
    void refreshRecord() override;
    QString storedRecord() override;
    void openCopy() override;
    QWidget* homeField() const override { return txtCodigoItem; }
    QWidget* clearedField() const override { return txtAplicacao; }
    void resetControls() override;

  private:
    bool checkApplication();
    bool checkItem();
    bool checkRevision();
    void clearApplicationLabels();
    void clearItemLabels();
    ItemLabels itemLabels() const;
    ApplicationBudgetKey key() const;
    double quantity() const;

    std::unique_ptr<ApplicationBudgetStore> store_;
};

}  // namespace budget_tables
