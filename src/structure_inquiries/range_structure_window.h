#pragma once

#include <QString>
#include <array>
#include <memory>

#include "common/kit/child_window.h"
#include "structure_inquiries/row_expansion.h"
#include "structure_inquiries/structure_rows.h"
#include "structure_inquiries/structure_store.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace structure_inquiries {

// Exploded structures by item range (menu 3.7): every product of a range of families,
// products and applications with a budget of the type and a structure in the chosen
// source, exploded to its last level, each line with its stored budgeted cost.
class frmConQvCoF : public common::ChildWindow {
    Q_OBJECT
  public:
    explicit frmConQvCoF(QWidget* parent = nullptr);

    QComboBox* txtTipoOrcInicial = nullptr;
    QRadioButton* optVendas = nullptr;     // OptTipoFamilia(0)
    QRadioButton* optMateriais = nullptr;  // OptTipoFamilia(1)
    QLabel* lblFamilia = nullptr;
    QLineEdit* txtFamiliaInicial = nullptr;
    QLineEdit* txtFamiliaFinal = nullptr;
    QLineEdit* txtProdutoInicial = nullptr;
    QLineEdit* txtRevisaoInicial = nullptr;  // txtRevisãoInicial
    QLineEdit* txtProdutoFinal = nullptr;
    QLineEdit* txtRevisaoFinal = nullptr;  // txtRevisãoFinal
    QLineEdit* txtAplicacaoInicial = nullptr;
    QLineEdit* txtAplicacaoFinal = nullptr;
    QLineEdit* txtDataOrc = nullptr;
    QLineEdit* txtQuantidade = nullptr;
    QCheckBox* chkEstruturaOrc = nullptr;
    QCheckBox* chkComponente = nullptr;
    std::array<QCheckBox*, 3> chkMoeda{};

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;
    void resetControls() override;
    // F1 does nothing here.
    int helpTopic() const override { return 0; }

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
    bool finalChecks();
    bool productRevisionInOrder();
    void optionClicked();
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

    std::unique_ptr<StructureStore> store_;
    CostComponents components_;
    std::array<QString, 3> currencies_;
    // The print heading's product: code, revision and description.
    QString printProductLine_;
};

}  // namespace structure_inquiries
