#pragma once

#include <QString>
#include <array>
#include <memory>

#include "calc_inquiries/product_checks.h"
#include "calculation/cost_settings.h"
#include "common/kit/child_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/product_fields.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace calc_inquiries {

// What the inquiries of one product share: the product's fields and their checks
// (the item with its description labels, the revision with its structure), the cost
// settings and the look-ups of the product. Each window places the fields itself.
class ProductInquiryWindow : public common::ChildWindow, public common::ProductFields {
    Q_OBJECT
  public:
    QLineEdit* txtDataOrc = nullptr;
    QLineEdit* txtQuantidade = nullptr;
    QCheckBox* chkEstruturaOrc = nullptr;
    QCheckBox* chkFOOrc = nullptr;
    std::array<QCheckBox*, 3> chkMoeda{};
    QCheckBox* chkComponente = nullptr;
    QCheckBox* chkUltData = nullptr;

  protected:
    ProductInquiryWindow(const QString& formName, int functionCode, QWidget* parent);
    ~ProductInquiryWindow() override;

    // The item, revision, its labels, date (with its caption) and quantity, laid
    // out from where the form stands.
    void placeProductFields(common::FormBuilder& form, const QString& dateCaption);
    // The item, revision, date and quantity fields, as every inquiry of one
    // product declares them; the date's hint is the window's own.
    void declareProductFields(const QString& dateHint);
    // F2 on the item: the item search, preset with the sources ticked.
    void openItemSearch();
    // What "&Limpar" brings back of the product: no labels, quantity 1, the
    // accumulated values ticked.
    void resetProductControls();
    // The accumulated values can be asked for with the components only.
    void followDetail();
    // The item typed: found with a structure in the chosen source, its labels shown
    // and, when typed (not replayed), its released revision and economic batch.
    bool checkItem();
    // The revision: known for the item and with a structure in the chosen source.
    bool checkRevision();

    calculation::CostSettings settings_;
    std::unique_ptr<ProductChecks> checks_;
};

}  // namespace calc_inquiries
