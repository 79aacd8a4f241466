#pragma once

#include <QLineEdit>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "budget_tables/item_budget_store.h"
#include "budget_tables/maintenance_window.h"
#include "common/kit/result_table.h"

class QComboBox;
class QLabel;

namespace budget_tables {

class ValueGridView;

// Budgeted costs per item (menu 2.1.1): for a budget type, item, revision and budget
// date, the budgeted quantity and per cost component the budgeted value of that
// quantity in the three cost currencies.
class frmMovQvTOrcItem : public MaintenanceWindow {
    Q_OBJECT
  public:
    explicit frmMovQvTOrcItem(QWidget* parent = nullptr);
    ~frmMovQvTOrcItem() override;

    QComboBox* txtTipoOrc;
    QLineEdit* txtCodigoItem;  // txtCódigoItem
    QLineEdit* txtRevisao;     // txtRevisão
    QLineEdit* txtDataOrc;
    QLineEdit* txtQuantidade;
    QLabel* lblDescricao;  // lblDescrição
    QLabel* lblDescProcedencia;
    QLabel* lblDescUnidMedida;
    QLabel* lblStatusInativo;
    ValueGridView* grdCadOrca;

    // The record shown: key fields, quantity and values of stored rows of one budget.
    void ShowBudgetRecord(const std::vector<BudgetRow>& rows);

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
    void resetControls() override;
    void recordLeft() override;
    void recordBack() override;

  private:
    bool checkType();
    bool checkItem();
    bool checkRevision();
    bool checkDate();
    bool checkQuantity();
    void typeEntered();
    void clearItemLabels();
    ItemLabels itemLabels() const;
    void loadValueGrid();
    BudgetKey key() const;
    double quantity() const;

    std::unique_ptr<ItemBudgetStore> store_;
};

}  // namespace budget_tables
