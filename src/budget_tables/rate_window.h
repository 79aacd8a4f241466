#pragma once

#include <QLineEdit>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "budget_tables/maintenance_window.h"
#include "budget_tables/rate_store.h"
#include "common/kit/result_table.h"

class QLabel;

namespace budget_tables {

class ValueGridView;

// Cost rates per sub-centre (menu 2.1.3): for a sub-centre and a validity period, one
// rate per cost component in each of the three cost currencies.
class frmMovQvTOrcTaxa : public MaintenanceWindow {
    Q_OBJECT
  public:
    explicit frmMovQvTOrcTaxa(QWidget* parent = nullptr);
    ~frmMovQvTOrcTaxa() override;

    QLineEdit* txtSubcentro;
    QLabel* lblDescricao;  // lblDescrição
    QLabel* lblStatusInativo;
    QLineEdit* txtDataIni;
    QLineEdit* txtDataFin;
    ValueGridView* grdCadOrca;
    QPushButton* cmdCopiarCC;

    // The period shown: the key fields from its first row, its rates in the grid.
    void ShowRatePeriod(const std::vector<RateRow>& rows);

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
    QWidget* homeField() const override { return txtSubcentro; }
    void resetControls() override;
    void recordLeft() override;
    void recordBack() override;
    bool keysNameStoredRecord() override;
    void ResetForm() override;

  private:
    bool checkSubcentre();
    bool checkStart();
    bool checkEnd();
    void subcentreEntered();
    void loadValueGrid();
    void openCostModuleCopy();
    // The period as the fields hold it (dates YYYYMMDD; empty when not a date).
    RatePeriod period() const;

    std::unique_ptr<RateStore> store_;
};

}  // namespace budget_tables
