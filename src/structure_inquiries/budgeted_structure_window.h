#pragma once

#include <array>

#include "structure_inquiries/structure_rows.h"
#include "structure_inquiries/structure_window.h"

class QComboBox;
class QRadioButton;

namespace structure_inquiries {

// The structure with budgeted cost (menu 3.6): one product's structure a level at a
// time with the stored budgeted cost of every line per cost currency, in lines (with
// the cost of each component below) or in columns (the components side by side);
// "Explodir Estrutura" expands every line down to the leaves, a double-click one line.
class frmConQvCoC : public StructureWindow {
    Q_OBJECT
  public:
    explicit frmConQvCoC(QWidget* parent = nullptr);

    QComboBox* txtTipoOrcInicial = nullptr;
    QLineEdit* txtDataOrc = nullptr;
    std::array<QCheckBox*, 3> chkMoeda{};
    QCheckBox* chkComponente = nullptr;
    std::array<QRadioButton*, 2> OptVer{};
    QCheckBox* chkExplodir = nullptr;

  protected:
    void query(common::ResultTable& table) override;
    void expandLine(int row) override;
    void resetControls() override;

  private:
    void loadCostSettings();
    bool finalChecks();
    bool printable();
    void detailClicked();
    void layoutClicked();
    coc::CostLayout currentLayout() const;
    // A structure line written with its budgeted cost and what goes below it. In a
    // query's first pass the details follow the line and the product's own budget
    // date becomes the cut-off; under an expanded line they read the other way round.
    std::vector<common::ResultRow> costedRows(const calculation::WorkRow& w, const QString& level,
                                              bool firstPass);
    ExpansionResult expand(common::ResultTable& table, int row);
    void setPrintHeading();
    int printRow(common::ReportPage& page, int row);

    CostComponents components_;
    std::array<QString, 3> currencies_;
    // The query's state: its layout, type, cut-off date and parameters.
    coc::CostLayout layout_;
    QString budgetType_;
    QString typeCaption_;
    QString cutOff_;
    QString budgetDate_;  // DD/MM/YYYY
    QueryParameters parameters_;
};

}  // namespace structure_inquiries
