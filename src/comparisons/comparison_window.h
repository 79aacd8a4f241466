#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "common/kit/parameter_band.h"
#include "common/kit/report_window.h"
#include "common/services/statement.h"
#include "comparisons/comparison_print.h"
#include "comparisons/comparison_rows.h"
#include "comparisons/comparison_sources.h"
#include "comparisons/sales_values.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace common {
class FormBuilder;
}

namespace comparisons {

// The base of the comparison windows of budgeted cost against an actual cost: the
// family kind and range, the item, date and component ranges, the currency boxes, the
// caption, currencies and unit read on opening (ReportWindow), the result area and
// hints, and the query's frame. A window declares its own band in its own order with
// the pieces below, and in its query gives the actual cost of each budget.
class ComparisonWindow : public common::ReportWindow, public common::ParameterBand {
    Q_OBJECT
  public:
    ~ComparisonWindow() override;

    QCheckBox* chkDetalhado = nullptr;

  protected:
    ComparisonWindow(const QString& formName, int functionCode, const QString& title,
                     QWidget* parent = nullptr);

    // ----- Controls (FormBuilder): the band's, and
    void addModeBoxes(common::FormBuilder& form);  // chkDetalhado, chkUltData
    // The button bar, grid, legend and hint line; the standard hints with the grid's.
    void addResultArea(common::FormBuilder& form, const QString& gridHint);

    // ----- Fields (in the order ValidateParams replays them): the band's, and
    // the family and item ranges with their F2 look-ups (with neither family option
    // selected, F2 in a family field opens nothing); the item range leads to `next`.
    void rangeFields(QWidget* next);
    // The components of the budgets.
    void componentFields(QWidget* next);
    // At least one currency box ticked, with the window's message.
    void currencyTest(const QString& message);
    // Before anything else is checked: "de Vendas" selected when neither option is.
    void defaultFamilyKind();

    // A result is shown ("Imprimir" on).
    bool resultShown() const;

    // ----- The query
    // The budget selection from the fields (a type range from the window's codes).
    BudgetFilter budgetFilter(const QString& typeFrom, const QString& typeTo) const;
    ComparisonView currencyView() const;
    // The heading's parameters from the fields as the query reads them.
    ComparisonReportParams reportParams(ActualSource source, const ComparisonView& view,
                                        const QString& typeFromText,
                                        const QString& typeToText) const;
    // Budgets read, grid shaped, rows written with the actual cost of each budget, and
    // the query's parameters and currencies kept for the printout.
    void runComparison(common::ResultTable& table, const BudgetFilter& filter,
                       const ComparisonInput& input, const ActualOf& actual,
                       const ComparisonReportParams& params);
    // The printout of a comparison from the parameters its query kept.
    void comparisonPrintout();
    // The component names of the company, for the unbudgeted elements' rows.
    QHash<QString, QString> componentNames() const;

    // ----- The customer range of the windows of sales values
  public:
    QLineEdit* txtTipoEmpresaInicial = nullptr;
    QLineEdit* txtCodigoEmpresaInicial = nullptr;  // txtCódigoEmpresaInicial
    QLineEdit* txtTipoEmpresaFinal = nullptr;
    QLineEdit* txtCodigoEmpresaFinal = nullptr;  // txtCódigoEmpresaFinal

  protected:
    // The customers' range in one row: the type's two ends, then the code's.
    void addCustomerRange(common::FormBuilder& form);
    // Before anything else is checked: the customer codes filled with zeros to 5.
    void fillCustomerCodes();
    // The customer fields: the types padded to 1; Enter runs down the columns (type
    // from, type to, code from, code to) and on to `next`; F2 in a code lists
    // `customers`; `codeHint` ends the codes' hints ("Notas Fiscais").
    void customerFields(std::function<std::optional<common::LookupRequest>()> customers,
                        const QString& codeHint, QWidget* next);
    // The sales family range (F2: the sales families with budgets) and the item range
    // leading to `next`.
    void salesFamilyFields(QWidget* next);
    // The customer type range, then the range of type and code as one text.
    void customerTests();
    // The bounds as the statements compare them: type followed by code.
    QString customerFrom() const;
    QString customerTo() const;

    // The single budget-type list: checked on every change of its entry, which runs a
    // shown query again; otherwise the focus goes on to `next`. Blank until chosen.
    void singleTypeField(QWidget* next);

    // The selection of the sales records from the fields.
    SalesValueFilter salesFilter() const;
    // The budgets of the filter read, the grid shaped in the first cost currency, a row
    // written per record `read` with a budget in force, and the
    // query's parameters kept for the printout.
    // At most `limit` records; `cut` set when there may be more (the last day's records
    // the cut may have split left out).
    using SalesValueRead = std::function<std::vector<SalesValueRecord>(int limit, bool& cut)>;
    void runSalesComparison(common::ResultTable& table, SalesSource source,
                            const SalesValueFilter& filter, const SalesValueRead& read);
    // The printout of a sales comparison from the parameters its query kept.
    void salesPrintout();
    // The whole form of a sales comparison, laid out and declared: the type, the dates
    // (`dateCaption`, `dates`), the customers (F2 in a code lists `customers`, whose
    // hints end with `codeHint`), the sales families and the items; the result in the
    // first cost currency of `source` and its printout.
    void declareSalesBand(SalesSource source, const QString& dateCaption,
                          const common::RangeWording& dates,
                          std::function<std::optional<common::LookupRequest>()> customers,
                          const QString& codeHint);
};

}  // namespace comparisons
