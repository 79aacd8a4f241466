#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "calc_inquiries/calculation_inquiry.h"
#include "calc_inquiries/option_refresh.h"
#include "calc_inquiries/product_inquiry_window.h"
#include "common/kit/result_table.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace calc_inquiries {

// The budget calculation inquiry (menu 3.5.1): the budgeted cost of one product for a
// budget type, date and quantity, worked out as the calculation works it out and
// shown level by level down its structure, without storing anything.
class frmConQvCor : public ProductInquiryWindow {
    Q_OBJECT
  public:
    explicit frmConQvCor(QWidget* parent = nullptr);
    ~frmConQvCor() override;

    QComboBox* txtTipoOrcInicial;

    // The parameters of the result shown (the printout's heading), kept with its rows.
    const InquiryParameters& shownParameters() const;

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;
    bool finalChecks();
    void resetControls() override;

  private:
    void layColumns();
    InquiryParameters parameters() const;
};

}  // namespace calc_inquiries
