#pragma once

#include <array>
#include <optional>

#include "calculation/cost_settings.h"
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
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;
    void expandLine(int row) override;
    void resetControls() override;

  private:
    // What the query ran with, kept with its result: the layout and options, the type,
    // the cut-off date (the product's own budget date once read) and the product.
    struct CostQuery {
        QueryParameters product;
        costed_structure::CostLayout layout;
        QString budgetType;
        QString typeCaption;
        QString cutOff;      // YYYYMMDD
        QString budgetDate;  // DD/MM/YYYY
    };

    void loadCostSettings();
    bool printable();
    void detailClicked();
    void layoutClicked();
    costed_structure::CostLayout currentLayout() const;
    // A structure line written with its budgeted cost and what goes below it. In a
    // query's first pass the details follow the line and the product's own budget
    // date becomes the cut-off; under an expanded line they read the other way round.
    std::vector<common::ResultRow> costedRows(CostQuery& q, const calculation::WorkRow& w,
                                              const QString& level, bool firstPass);
    // The explosion and the lines of an expansion, with the parameters `q` of a query.
    ExplodeLine exploder(const CostQuery& q);
    ComponentRows componentRows(CostQuery& q);
    // The lines a walk or a double-click may open: not the product's code.
    static LineQualifies notTheProduct(const CostQuery& q);
    // Reads beforehand what expanding the lines `from` to `to` (excluded) of `table`
    // needs, `depth` levels down (0: to the leaves).
    void readAhead(const common::ResultTable& table, int from, int to, int depth);
    // Expands a line of `table` with the parameters its query ran with.
    ExpansionResult expand(common::ResultTable& table, int row);
    static void setPrintHeading(common::GridReport& report, const CostQuery& q);
    int printRow(common::ReportPage& page, int row);

    // The cost settings as last read (an opening read); none without the unit.
    std::optional<calculation::CostSettings> settings_;
    CostComponents components_;
    std::array<QString, 3> currencies_;
};

}  // namespace structure_inquiries
