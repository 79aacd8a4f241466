#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "calc_inquiries/family_process_inquiry.h"
#include "calc_inquiries/option_refresh.h"
#include "calc_inquiries/process_cost_inquiry.h"
#include "calc_inquiries/product_inquiry_window.h"
#include "calculation/cost_settings.h"
#include "common/kit/child_window.h"
#include "common/kit/parameter_band.h"
#include "common/kit/result_table.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace calc_inquiries {

// The process cost of one product (menu 3.5.3): its structure exploded level by level,
// each item priced by its operations at the rates valid at a date, without storing
// anything.
class frmConQvCPre : public ProductInquiryWindow {
    Q_OBJECT
  public:
    explicit frmConQvCPre(QWidget* parent = nullptr);
    ~frmConQvCPre() override;

    QCheckBox* chkItensFO;

    // The parameters of the result shown (the printout's heading), kept with its rows.
    const ProcessParameters& shownParameters() const;

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;
    void resetControls() override;

  private:
    ProcessParameters parameters() const;
};

// The process cost of the items of a family range and an item range (menu 3.5.2), per
// sub-centre and cost component, grouped by sales or materials family.
class frmConQvCPro : public common::ChildWindow, public common::ParameterBand {
    Q_OBJECT
  public:
    explicit frmConQvCPro(QWidget* parent = nullptr);
    ~frmConQvCPro() override;

    QLineEdit* txtDataOrc;
    QLineEdit* txtQuantidade;
    QCheckBox* chkComponente;
    QCheckBox* chkUltRevisao;
    QCheckBox* chkFOOrc;

    // The parameters of the result shown (the printout's heading), kept with its rows.
    const FamilyParameters& shownParameters() const;

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;
    void resetControls() override;
    void showEvent(QShowEvent* event) override;

  private:
    FamilyParameters parameters() const;

    calculation::CostSettings settings_;
    OptionRefresh refresh_{*this};
};

}  // namespace calc_inquiries
