#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

#include "calc_inquiries/option_refresh.h"
#include "calc_inquiries/product_cost_inquiry.h"
#include "calculation/cost_settings.h"
#include "calculation/memory_inputs.h"
#include "common/kit/child_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/print_layout.h"
#include "common/kit/product_fields.h"
#include "common/kit/result_table.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace calc_inquiries {

// The settings an inquiry window reads as it opens and again as each action starts
// (ChildWindow::openingRead): the currency boxes take their captions; with a setting
// missing no currency is known, and the settings' message is the window's to tell.
void LoadInquirySettings(calculation::CostSettings& settings,
                         const std::array<QCheckBox*, 3>& boxes);

// The parameters the result shown ran with, or the defaults while none is shown.
template <class P>
const P& ShownParameters(const common::ResultTable& result) {
    static const P none;
    const P* shown = result.parameters<P>();
    return shown ? *shown : none;
}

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
    // `afterQuery` runs after every query, before its notes are told.
    ProductInquiryWindow(const QString& formName, int functionCode, QWidget* parent,
                         std::function<void()> afterQuery = {});
    ~ProductInquiryWindow() override;

    void showEvent(QShowEvent* event) override;

    // The item, revision, its labels, date (with its caption) and quantity, laid
    // out from where the form stands.
    void placeProductFields(common::FormBuilder& form, const QString& dateCaption);
    // The item, revision, date and quantity fields, as every inquiry of one
    // product declares them; the date's hint is the window's own.
    void declareProductFields(const QString& dateHint);
    // The option boxes that refresh a result shown when clicked or entered (in the order
    // of their checks), then "Detalhado" and the hints of the grid and the buttons.
    void declareOptionBoxes(std::initializer_list<QCheckBox*> boxes);
    // On opening: the caption, then the settings and the product checks as an opening
    // read, and the caption with the session once the settings are complete (a setting
    // missing told instead).
    void openWith(const QString& caption);
    // "Pelo menos um tipo de valor": a currency must be ticked.
    bool checkCurrencies();
    // The printout of the result shown, from the parameters its query ran with; the
    // fields are checked again before printing.
    template <class P>
    void printWith(common::GridReport (*report)(const P&, const std::array<QString, 3>&,
                                                const common::ResultTable&));
    // The product's parameters as the fields stand.
    void readProductParameters(ProductParameters& p) const;
    // The query of one product: its closure read into memory (the fastest way for one
    // product), the items' facts read at once and any other once per query, the
    // inquiry run; its notes are told once the result is shown and its parameters kept
    // with its rows.
    template <class Inquiry, class P, class... Extra>
    void queryProduct(common::ResultTable& table, const P& p, const QString& budgetType,
                      Extra... extra);
    // F2 on the item: the item search, preset with the sources ticked.
    // What "&Limpar" brings back of the product: no labels, quantity 1, the
    // accumulated values ticked.
    void resetProductControls();
    // The accumulated values can be asked for with the components only; a result shown
    // is refreshed.
    void detailClicked();
    // Where the product fields read the product: the company, the unit of the settings
    // and the source ticked; none when the window could not open.
    std::optional<common::ProductSource> productSource() const;

    calculation::CostSettings settings_;
    std::optional<common::ProductSource> product_;
    OptionRefresh refresh_;

  private:
    std::unique_ptr<calculation::MemoryInputs> productInputs(const ProductParameters& p,
                                                             const QString& budgetType) const;
};

template <class P>
void ProductInquiryWindow::printWith(common::GridReport (*report)(const P&,
                                                                  const std::array<QString, 3>&,
                                                                  const common::ResultTable&)) {
    printOf<P>([this, report](const P& p, const common::ResultTable& t) {
        common::GridReport layout = report(p, settings_.costCurrencies, t);
        layout.checkBeforePrinting = [this] { return ValidateParams(); };
        return layout;
    });
}

template <class Inquiry, class P, class... Extra>
void ProductInquiryWindow::queryProduct(common::ResultTable& table, const P& p,
                                        const QString& budgetType, Extra... extra) {
    refresh_.started();
    const std::unique_ptr<calculation::MemoryInputs> inputs = productInputs(p, budgetType);
    QHash<QString, ItemFacts> known = ItemFactsOf(inputs->heldItems());
    Inquiry inquiry(settings_, *inputs, CachedItemFacts(known), std::move(extra)...);
    inquiry.run(p, table);
    refresh_.setNotes(inquiry.notes());
    table.setParameters(p);
}

}  // namespace calc_inquiries
