#pragma once

#include <QLineEdit>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "budget_tables/maintenance_window.h"
#include "budget_tables/price_percent_store.h"
#include "common/kit/result_table.h"

class QLabel;

namespace budget_tables {

class PriceLineGridView;

// Price-formation percentages (menu 2.1.4): for a sales family and a price table, per
// price-formation index line either a percentage of the budgeted cost or an added
// value in the pair's currency.
class frmMovQvTOrcPFam : public MaintenanceWindow {
    Q_OBJECT
  public:
    explicit frmMovQvTOrcPFam(QWidget* parent = nullptr);
    ~frmMovQvTOrcPFam() override;

    QLineEdit* txtFamilia;
    QLabel* lblDescricao;  // lblDescrição
    QLineEdit* txtTabPreco;
    QLabel* lblDescricaoTP;  // lblDescriçãoTP
    QLineEdit* txtMoeda;
    QLabel* lblMoedaPadrao;
    PriceLineGridView* grdCadOrca;

    // The pair shown: keys and currency from its first row, its lines in the grid.
    void ShowPriceLines(const std::vector<PriceLineRow>& rows);

  protected:
    void fillBrowse(common::ResultTable& table) override;
    void keysFromBrowseRow(int r) override;
    bool showNeighbour(bool forward) override;
    std::optional<QString> keyEnd(QWidget* key, bool forward) const override;
    std::optional<WriteRefusal> includeRecord() override;
    std::optional<WriteRefusal> alterRecord() override;
    std::optional<WriteRefusal> deleteRecord() override;
    void refreshRecord() override;
    QString storedRecord() override;
    void openCopy() override;
    QWidget* homeField() const override { return txtFamilia; }
    // After a write the family is confirmed again and the focus waits on the price
    // table; a navigation ends with the pair loaded and the focus in the grid.
    QWidget* focusAfterWrite() const override { return nullptr; }
    QWidget* focusAfterNavigation() const override;
    void resetControls() override;
    void recordLeft() override;
    void recordBack() override;

  private:
    bool checkFamily();
    bool checkPriceTable();
    bool checkCurrency();
    void familyEntered();
    void currencyEntered();
    void loadValueGrid();
    PricePair pair() const;

    std::unique_ptr<PricePercentStore> store_;
};

}  // namespace budget_tables
