#pragma once

#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "calculation/cost_settings.h"
#include "common/kit/child_window.h"
#include "common/kit/parameter_band.h"
#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/services/statement.h"
#include "structure_inquiries/row_expansion.h"
#include "structure_inquiries/structure_inquiry_store.h"
#include "structure_inquiries/structure_rows.h"

class QCheckBox;
class QLineEdit;

namespace structure_inquiries {

// Exploded structures by item range (menu 3.7): every product of a range of families,
// products and applications with a budget of the type and a structure in the chosen
// source, exploded to its last level, each line with its stored budgeted cost. The
// budget type, the family kind, the family, item and application ranges and the
// currency boxes are its parts of the parameter band.
class frmConQvCoF : public common::ChildWindow, public common::ParameterBand {
    Q_OBJECT
  public:
    explicit frmConQvCoF(QWidget* parent = nullptr);

    QLineEdit* txtRevisaoInicial = nullptr;  // txtRevisãoInicial
    QLineEdit* txtRevisaoFinal = nullptr;    // txtRevisãoFinal
    QLineEdit* txtDataOrc = nullptr;
    QLineEdit* txtQuantidade = nullptr;
    QCheckBox* chkEstruturaOrc = nullptr;
    QCheckBox* chkComponente = nullptr;

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;
    void resetControls() override;

  private:
    // What the query ran with, kept with its result: the ranges and options, the layout,
    // the heading's texts and the cut-off date of the product being written.
    struct RangeQuery {
        ProductRanges ranges;
        costed_structure::CostLayout layout;
        QString typeCaption;
        QString budgetDate;  // DD/MM/YYYY
        QString quantityText;
        QString cutOff;  // YYYYMMDD
    };

    void loadCostSettings();
    bool productRevisionInOrder();
    costed_structure::CostLayout currentLayout() const;
    std::optional<common::LookupRequest> revisionList(bool final) const;
    // A line of the structure with its cost and the lines under it; the block key is
    // written on the lines the query writes itself. On the product's own line the
    // date of its budget becomes the cut-off of its components.
    std::vector<common::ResultRow> costedRows(RangeQuery& q, const calculation::WorkRow& w,
                                              const QString& level, const QString& blockKey,
                                              bool productLine);
    // The explosion and the lines of an expansion, with the parameters `q` of a query.
    ExplodeLine exploder(const RangeQuery& q);
    ComponentRows componentRows(RangeQuery& q);
    void setPrintHeading(common::GridReport& report, const common::ResultTable& table);
    void printBody(common::ReportPage& page);

    std::unique_ptr<StructureInquiryStore> store_;
    // The cost settings as last read (an opening read); none without the unit.
    std::optional<calculation::CostSettings> settings_;
    CostComponents components_;
    std::array<QString, 3> currencies_;
    // The print heading's product: code, revision and description.
    QString printProductLine_;
};

}  // namespace structure_inquiries
