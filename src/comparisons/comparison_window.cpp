/*
 * Holds the shared parameter fields, queries and printouts of report windows that set budgets
 * against an actual cost or against sales values. A window first creates its widgets through a
 * form builder, then declares fields and final checks, whose lambdas read the widgets later, when
 * they run. Cost windows pass a filter, a view and report parameters to runComparison; sales
 * windows call declareSalesBand and then runSalesComparison. Both queries rebuild the caller's
 * result table on each pass and attach the parameters last, for the printout to use.
 */
#include "comparisons/comparison_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "calculation/stored_budget_lines.h"
#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/services/bounded_read.h"
#include "common/services/field_checks.h"
#include "common/services/lookup_statements.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "common/services/text.h"

namespace comparisons {

ComparisonWindow::ComparisonWindow(const QString& formName, int functionCode, const QString& title,
                                   QWidget* parent)
    : ReportWindow(formName, functionCode, title, parent), ParameterBand(this) {}

ComparisonWindow::~ComparisonWindow() = default;

// Has to run before currencyView, which uses chkDetalhado without a null test. declareSalesBand
// does not call it.
void ComparisonWindow::addModeBoxes(common::FormBuilder& form) {
    chkDetalhado = form.check(QStringLiteral("chkDetalhado"),
                              QStringLiteral("Detalhado por Comp. informado no orçamento"));
    form.span(chkDetalhado, 2);
    addLatestDateBox(form);
}

void ComparisonWindow::addResultArea(common::FormBuilder& form, const QString& gridHint) {
    declareResultArea(form, QStringLiteral("Itens Inativos"));
    declareStandardHints(gridHint);
}

// The enabled print button stands for a result on screen. The null test lets this be asked before
// the button is created.
bool ComparisonWindow::resultShown() const { return cmdImprimir && cmdImprimir->isEnabled(); }

// Supplies a default and never refuses: with neither family kind chosen, sales is taken, which is
// also how budgetFilter and reportParams read that state.
void ComparisonWindow::defaultFamilyKind() {
    finalCheck([this] {
        if (!optVendas->isChecked() && !optMateriais->isChecked()) {
            // setChecked emits its signals at once, so the scope must be open before it; it lasts
            // to the end of the block and covers SwitchFamilyKind too.
            ReplayScope scope(this);
            optVendas->setChecked(true);
            SwitchFamilyKind();
        }
        return true;
    });
}

// The family lookup is built when it is asked for, so it follows the kind chosen at that moment;
// with neither kind chosen there is no request.
void ComparisonWindow::rangeFields(QWidget* next) {
    const auto families = [this]() -> std::optional<common::LookupRequest> {
        if (!optVendas->isChecked() && !optMateriais->isChecked()) return std::nullopt;
        return common::RequestOf(common::FamilyLookup(optVendas->isChecked(), true));
    };
    familyRangeFields(families);
    itemFields(next);
}

void ComparisonWindow::componentFields(QWidget* next) {
    ParameterBand::componentFields([] { return common::RequestOf(common::ComponentLookup()); },
                                   next);
}

// At least one of the three currencies must be ticked. The refusal names no field because no
// single box is at fault.
void ComparisonWindow::currencyTest(const QString& message) {
    finalCheck([this, message] {
        if (chkMoeda[0]->isChecked() || chkMoeda[1]->isChecked() || chkMoeda[2]->isChecked())
            return true;
        return refuse(nullptr, message);
    });
}

// Code fields are copied as they stand, while the filter expects codes padded to their widths, so
// call this after the fields have been checked. The type ends come from the caller.
BudgetFilter ComparisonWindow::budgetFilter(const QString& typeFrom, const QString& typeTo) const {
    BudgetFilter f;
    f.salesFamily = !optMateriais->isChecked();
    f.familyFrom = txtFamiliaInicial->text();
    f.familyTo = txtFamiliaFinal->text();
    f.itemFrom = txtProdutoInicial->text();
    f.itemTo = txtProdutoFinal->text();
    f.dateFrom = common::StoredDate(txtInicial->text());
    f.dateTo = common::StoredDate(txtFinal->text());
    f.typeFrom = typeFrom;
    f.typeTo = typeTo;
    f.componentFrom = txtComponenteInicial->text();
    f.componentTo = txtComponenteFinal->text();
    f.latestDateOnly = chkUltData->isChecked();
    return f;
}

// Box n and flag n mean the same currency: with only the second box ticked, currencies becomes
// {false, true, false}.
ComparisonView ComparisonWindow::currencyView() const {
    ComparisonView v;
    for (int n = 0; n < 3; ++n) v.currencies[n] = chkMoeda[n]->isChecked();
    v.detailed = chkDetalhado->isChecked();
    return v;
}

// Copies the selection by value, so later edits of the fields do not reach the report. The view is
// passed in rather than read again, which lets the caller give the report the one its query used.
ComparisonReportParams ComparisonWindow::reportParams(ActualSource source,
                                                      const ComparisonView& view,
                                                      const QString& typeFromText,
                                                      const QString& typeToText) const {
    ComparisonReportParams p;
    p.source = source;
    p.salesFamily = !optMateriais->isChecked();
    p.familyFrom = txtFamiliaInicial->text();
    p.familyTo = txtFamiliaFinal->text();
    p.itemFrom = txtProdutoInicial->text();
    p.itemTo = txtProdutoFinal->text();
    p.componentFrom = txtComponenteInicial->text();
    p.componentTo = txtComponenteFinal->text();
    // The report takes its dates through DateDigits, the query filter through StoredDate; the two
    // are not interchangeable.
    p.dateFrom = common::DateDigits(txtInicial->text());
    p.dateTo = common::DateDigits(txtFinal->text());
    p.typeFromText = typeFromText;
    p.typeToText = typeToText;
    p.view = view;
    return p;
}

// Each call reads the database, so a caller that needs names for many rows should keep the
// returned map.
QHash<QString, QString> ComparisonWindow::componentNames() const {
    return ReadComponentNames(common::session().db(), common::ctx().companyCode, unit());
}

// input and params must carry the same source and view: input shapes the columns and rows, params
// describes them to the report.
void ComparisonWindow::runComparison(common::ResultTable& table, const BudgetFilter& filter,
                                     const ComparisonInput& input, const ActualOf& actual,
                                     const ComparisonReportParams& params) {
    // Taken before the first rebuild, because assigning a new table replaces the old one together
    // with its capacity.
    const int capacity = table.capacity();
    const auto shaped = [&] {
        table = ComparisonTable(input.source, currencies(), input.view);
        table.setCapacity(capacity);
    };
    // Needed before the read starts: FillLimit(table) is evaluated before the first pass and has
    // to see the new table with its capacity restored.
    shaped();
    // A budget of several lines makes one row (detailed: a row a line and its total),
    // one without an actual cost none: the read grows while its rows do not fill the
    // grid. A cut read ends before the item it may have split.
    common::FillGrowing(table, common::FillLimit(table), [&](int limit) {
        std::vector<calculation::StoredBudgetLine> lines = ReadComparisonBudgets(
            common::session().db(), common::ctx().companyCode, unit(), filter, limit);
        // Example: a limit of 500 ends after 2 of an item's 5 lines. Those 2 are taken off, so no
        // row is computed from part of a budget.
        const bool cut = common::TakeOffCutGroup(
            lines, limit,
            [](const calculation::StoredBudgetLine& a, const calculation::StoredBudgetLine& b) {
                // Revision and budget date are left out of the test on purpose of grouping: all
                // budgets of an item leave together.
                return a.family == b.family && a.item == b.item;
            });
        // Every pass reads from the beginning with its own limit, so the rows of the previous pass
        // must go or they would appear twice.
        shaped();
        FillComparison(table, lines, actual, input);
        return cut;
    });
    // Set after the last pass, since each rebuild of the table would discard parameters attached
    // earlier.
    table.setParameters(common::CurrencyParameters<ComparisonReportParams>{params, currencies()});
}

// The template type must be the one runComparison hands to setParameters. The lambda captures
// nothing, so the report cannot pick up the current state of the fields.
void ComparisonWindow::comparisonPrintout() {
    printOf<common::CurrencyParameters<ComparisonReportParams>>(
        [](const common::CurrencyParameters<ComparisonReportParams>& p,
           const common::ResultTable& t) {
            return ComparisonReport(p.parameters, p.currencies, &t);
        });
}

// ----- The customer range of the windows of sales values

void ComparisonWindow::addCustomerRange(common::FormBuilder& form) {
    // Each range's two ends side by side, the type's then the code's: Enter takes them so.
    txtTipoEmpresaInicial =
        form.text(QStringLiteral("txtTipoEmpresaInicial"), QStringLiteral("Tipo"), 1);
    txtTipoEmpresaFinal = form.text(QStringLiteral("txtTipoEmpresaFinal"), QString(), 1);
    txtCodigoEmpresaInicial =
        form.text(QStringLiteral("txtCódigoEmpresaInicial"), QStringLiteral("Empresa"), 5);
    txtCodigoEmpresaFinal = form.text(QStringLiteral("txtCódigoEmpresaFinal"), QString(), 5);
    // The starting range runs from key C00000 to key T99999. customerFields repeats these four
    // values as its reset values, so change both places together.
    txtTipoEmpresaInicial->setText(QStringLiteral("C"));
    txtCodigoEmpresaInicial->setText(QStringLiteral("00000"));
    txtTipoEmpresaFinal->setText(QStringLiteral("T"));
    txtCodigoEmpresaFinal->setText(QStringLiteral("99999"));
}

// Fills codes with zeros on the left and keeps the last five characters: "42" becomes "00042", an
// empty code "00000". customerTests compares codes as text, where "9" would sort after "10" but
// "00009" sorts before "00010".
void ComparisonWindow::fillCustomerCodes() {
    finalCheck([this] {
        for (QLineEdit* code : {txtCodigoEmpresaInicial, txtCodigoEmpresaFinal}) {
            QString text = code->text();
            common::QuoteToSpace(text);
            code->setText((QStringLiteral("00000") + text).right(5));
        }
        return true;
    });
}

// Unlike rangeFields, the lookup is fixed to sales families and asks no option button.
void ComparisonWindow::salesFamilyFields(QWidget* next) {
    const auto families = [] { return common::RequestOf(common::FamilyLookup(true, true)); };
    field(txtFamiliaInicial)
        .hint(QStringLiteral("Informe o Código da Família inicial. F2 - Consulta Famílias de "
                             "Venda com orçamento."))
        .width(10)
        .padded()
        .pickList(families)
        .next(txtFamiliaFinal);
    field(txtFamiliaFinal)
        .hint(QStringLiteral("Informe o Código da Família final. F2 - Consulta Famílias de Venda "
                             "com orçamento."))
        .rangeEnd(10)
        .padded()
        .pickList(families)
        .next(txtProdutoInicial);
    itemFields(next);
}

// Both code fields use customers, so it must not be moved into the first one.
void ComparisonWindow::customerFields(
    std::function<std::optional<common::LookupRequest>()> customers, const QString& codeHint,
    QWidget* next) {
    // In the order Enter takes them, which Tab follows: the type's two ends, then the
    // code's (none has a check of its own, so ValidateParams is not concerned).
    field(txtTipoEmpresaInicial)
        .hint(QStringLiteral("Informe o tipo de Empresa inicial"))
        .width(1)
        .padded()
        .resetTo(QStringLiteral("C"))
        .next(txtTipoEmpresaFinal);
    field(txtTipoEmpresaFinal)
        .hint(QStringLiteral("Informe o tipo de Empresa final"))
        .width(1)
        .padded()
        .resetTo(QStringLiteral("T"))
        .next(txtCodigoEmpresaInicial);
    // The code fields are not declared padded like the type fields; fillCustomerCodes brings them
    // to five digits.
    field(txtCodigoEmpresaInicial)
        .hint(QStringLiteral("Informe o Código de Empresa inicial. F2 - Consulta Empresas em ") +
              codeHint)
        .resetTo(QStringLiteral("00000"))
        .pickList(customers)
        .next(txtCodigoEmpresaFinal);
    field(txtCodigoEmpresaFinal)
        .hint(QStringLiteral("Informe o código da Empresa final. F2 - Consulta Empresas em ") +
              codeHint)
        .resetTo(QStringLiteral("99999"))
        .pickList(customers)
        .next(next);
}

void ComparisonWindow::customerTests() {
    rangeTest(txtTipoEmpresaInicial, txtTipoEmpresaFinal,
              QStringLiteral("Tipo da Empresa inicial deve ser menor ou igual a final."));
    finalCheck([this] {
        // Type and code are compared as one key, so codes decide only between equal types: C50000
        // to T00001 passes, C00010 to C00009 is refused.
        if (customerFrom().compare(customerTo()) <= 0) return true;
        return refuse(txtCodigoEmpresaInicial,
                      QStringLiteral("Código da Empresa inicial deve ser menor ou igual a final."));
    });
}

// The fixed widths of 1 and 5 keep the code at the same position in every key, even when the type
// is empty. The same key goes into the sales filter.
QString ComparisonWindow::customerFrom() const {
    return common::padTo(txtTipoEmpresaInicial->text(), 1) +
           common::padTo(txtCodigoEmpresaInicial->text(), 5);
}

QString ComparisonWindow::customerTo() const {
    return common::padTo(txtTipoEmpresaFinal->text(), 1) +
           common::padTo(txtCodigoEmpresaFinal->text(), 5);
}

// The new query waits for the next turn of the event loop, and passing the window as context drops
// it if the window is destroyed first. Testing replaying() keeps a replay of the checks from
// scheduling another query.
void ComparisonWindow::singleTypeField(QWidget* next) {
    budgetTypeField(txtTipoOrcInicial)
        .hint(QStringLiteral("Selecione o tipo de orçamento a consultar."))
        .check([this] {
            // A change of the type runs a shown query again, once the check is over.
            if (!replaying() && resultShown()) QTimer::singleShot(0, this, [this] { requery(); });
            return true;
        })
        .next(next);
    // Picking an entry in the list counts as Enter on the field.
    onChoice(txtTipoOrcInicial, [this] { enter(txtTipoOrcInicial); });
    // No type until the user picks one (or "Limpar" puts back the first).
    txtTipoOrcInicial->setCurrentIndex(-1);
}

// Customer ends are passed as joined type and code keys, such as C00042, while the report
// parameters keep the two parts separate.
SalesValueFilter ComparisonWindow::salesFilter() const {
    SalesValueFilter f;
    f.type = budgetType(txtTipoOrcInicial);
    f.dateFrom = common::StoredDate(txtInicial->text());
    f.dateTo = common::StoredDate(txtFinal->text());
    f.customerFrom = customerFrom();
    f.customerTo = customerTo();
    f.familyFrom = txtFamiliaInicial->text();
    f.familyTo = txtFamiliaFinal->text();
    f.itemFrom = txtProdutoInicial->text();
    f.itemTo = txtProdutoFinal->text();
    return f;
}

void ComparisonWindow::runSalesComparison(common::ResultTable& table, SalesSource source,
                                          const SalesValueFilter& filter,
                                          const SalesValueRead& read) {
    // Read once, outside the growing read, because the budgets depend on the filter and not on the
    // limit.
    const budget_tables::BudgetHistory budgets = ReadSalesBudgets(common::session().db(), filter);
    const int capacity = table.capacity();
    const auto shaped = [&] {
        // Sales comparisons use the first currency only, so the currencies must be loaded before
        // this runs.
        table = SalesValueTable(source, currencies()[0]);
        table.setCapacity(capacity);
    };
    shaped();
    const common::InactiveTest inactive = common::RangeInactiveTest(filter.itemFrom, filter.itemTo);
    // A record without a budget in force makes no row: the read grows while its rows
    // do not fill the grid.
    common::FillGrowing(table, common::FillLimit(table), [&](int limit) {
        // Starts false on each pass and is set through the reference by read; a read that leaves
        // it false reports that nothing was cut.
        bool cut = false;
        const std::vector<SalesValueRecord> records = read(limit, cut);
        shaped();
        FillSalesValues(table, records, budgets, inactive);
        return cut;
    });
    // These values come from the fields after the query has run, while the rows come from filter,
    // so filter must have been built from the same field contents.
    SalesValueReportParams p;
    p.source = source;
    p.familyFrom = txtFamiliaInicial->text();
    p.familyTo = txtFamiliaFinal->text();
    p.itemFrom = txtProdutoInicial->text();
    p.itemTo = txtProdutoFinal->text();
    p.customerTypeFrom = txtTipoEmpresaInicial->text();
    p.customerCodeFrom = txtCodigoEmpresaInicial->text();
    p.customerTypeTo = txtTipoEmpresaFinal->text();
    p.customerCodeTo = txtCodigoEmpresaFinal->text();
    p.dateFrom = common::DateDigits(txtInicial->text());
    p.dateTo = common::DateDigits(txtFinal->text());
    p.typeText = txtTipoOrcInicial->currentText();
    p.currency = currencies()[0];
    table.setParameters(p);
}

// Must name the type runSalesComparison attaches to the table.
void ComparisonWindow::salesPrintout() {
    printOf<SalesValueReportParams>(
        [](const SalesValueReportParams& p, const common::ResultTable& t) {
            return SalesValueReport(p, &t);
        });
}

// Widgets come first, because the field declarations further down use their pointers.
void ComparisonWindow::declareSalesBand(
    SalesSource source, const QString& dateCaption, const common::RangeWording& dates,
    std::function<std::optional<common::LookupRequest>()> customers, const QString& codeHint) {
    common::FormBuilder form(this);
    addType(form, QStringLiteral("Tipo de Orçamento"));
    addDateRange(form, dateCaption);
    addCustomerRange(form);
    form.row();
    addFamilyRange(form);
    addItemRange(form);
    addResultArea(form, QStringLiteral("Consultando custos orçados conforme parâmetros "
                                       "solicitados. F2-Copia seleção "));

    // ----- Fields, in the order ValidateParams replays them
    fillCustomerCodes();
    // Each argument names the field that follows the group: type, dates, customers, then families
    // and items, where nullptr ends the chain.
    singleTypeField(txtInicial);
    dateFields(txtTipoEmpresaInicial, dates);
    customerFields(std::move(customers), codeHint, txtFamiliaInicial);
    customerTests();
    salesFamilyFields(nullptr);
    rangeTests();

    // Three null buttons: this band has no currency choice to label. The call stays ahead of the
    // next statement, which already reads currencies()[0].
    loadCurrencyOptions(std::array<QAbstractButton*, 3>{});
    // An empty table built as in runSalesComparison supplies the columns, so the grid's layout
    // matches that of a later result.
    resultColumns(SalesValueTable(source, currencies()[0]).columns());
    salesPrintout();
}

}  // namespace comparisons
