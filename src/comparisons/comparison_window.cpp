#include "comparisons/comparison_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "calculation/calculation_checks.h"
#include "calculation/window_support.h"
#include "common/field_checks.h"
#include "common/form_builder.h"
#include "common/session.h"

namespace comparisons {

ComparisonWindow::ComparisonWindow(const QString& formName, int functionCode, const QString& title,
                                   QWidget* parent)
    : ReportWindow(formName, functionCode, title, parent) {}

ComparisonWindow::~ComparisonWindow() = default;

void ComparisonWindow::addFamilyOptions(common::FormBuilder& form) {
    optVendas = form.option(QStringLiteral("OptTipoFamilia(0)"), QStringLiteral("de Vendas"));
    optMateriais = form.option(QStringLiteral("OptTipoFamilia(1)"), QStringLiteral("de Materiais"));
}

void ComparisonWindow::addFamilyRange(common::FormBuilder& form) {
    txtFamiliaInicial =
        form.text(QStringLiteral("txtFamiliaInicial"), QStringLiteral("Família de Vendas"), 10);
    lblFamilia = calculation::CaptionLabelOf(this, txtFamiliaInicial, QStringLiteral("lblFamilia"));
    txtFamiliaFinal = form.text(QStringLiteral("txtFamiliaFinal"), QString(), 10);
}

void ComparisonWindow::addItemRange(common::FormBuilder& form) {
    txtProdutoInicial =
        form.text(QStringLiteral("txtProdutoInicial"), QStringLiteral("Código do Item"), 16);
    txtProdutoFinal = form.text(QStringLiteral("txtProdutoFinal"), QString(), 16);
}

void ComparisonWindow::addDateRange(common::FormBuilder& form, const QString& caption) {
    txtInicial = form.text(QStringLiteral("txtInicial"), caption);
    txtFinal = form.text(QStringLiteral("txtFinal"), QString());
}

void ComparisonWindow::addComponentRange(common::FormBuilder& form, const QString& caption) {
    txtComponenteInicial = form.text(QStringLiteral("txtComponenteInicial"), caption, 3);
    txtComponenteFinal = form.text(QStringLiteral("txtComponenteFinal"), QString(), 3);
}

void ComparisonWindow::addCurrencyBoxes(common::FormBuilder& form, std::array<bool, 3> checked) {
    for (int n = 0; n < 3; ++n)
        chkMoeda[n] = form.check(QStringLiteral("chkMoeda(%1)").arg(n), QString(), checked[n]);
}

void ComparisonWindow::addModeBoxes(common::FormBuilder& form) {
    chkDetalhado = form.check(QStringLiteral("chkDetalhado"),
                              QStringLiteral("Detalhado por Comp. informado no orçamento"));
    form.span(chkDetalhado, 2);
    chkUltData = form.check(QStringLiteral("chkUltData"),
                            QStringLiteral("Ult. Data no período informado"), true);
}

void ComparisonWindow::addResultArea(common::FormBuilder& form, const QString& gridHint) {
    declareResultArea(form, QStringLiteral("Itens Inativos"));
    declareStandardHints(gridHint);
}

bool ComparisonWindow::resultShown() const { return cmdImprimir && cmdImprimir->isEnabled(); }

void ComparisonWindow::familyFields() {
    familyKind({optVendas, optMateriais, lblFamilia, [this] { return resultShown(); },
                [this] { requery(); }, txtFamiliaInicial,
                QStringLiteral("Selecione uma opção para consulta.")});
}

void ComparisonWindow::defaultFamilyKind() {
    finalCheck([this] {
        if (!optVendas->isChecked() && !optMateriais->isChecked()) {
            ReplayScope scope(this);
            optVendas->setChecked(true);
            SwitchFamilyKind();
        }
        return true;
    });
}

void ComparisonWindow::rangeFields(QWidget* next) {
    const auto families = [this]() -> std::optional<common::LookupRequest> {
        if (!optVendas->isChecked() && !optMateriais->isChecked()) return std::nullopt;
        return calculation::RequestOf(calculation::FamilyLookup(optVendas->isChecked(), true));
    };
    familyRange(txtFamiliaInicial, txtFamiliaFinal, families, txtProdutoInicial);
    const std::vector<common::ItemSearchTick> budgeted = {
        {common::ItemSearchPair::Orcamento, common::Presence::With}};
    field(txtProdutoInicial)
        .hint(QStringLiteral("Informe o Código de Item inicial. F2 - Consulta Itens."))
        .width(16)
        .padded()
        .itemSearch(budgeted)
        .next(txtProdutoFinal);
    field(txtProdutoFinal)
        .hint(QStringLiteral("Informe o Código de Item final. F2 - Consulta Itens."))
        .rangeEnd(16)
        .padded()
        .itemSearch(budgeted)
        .next(next);
}

void ComparisonWindow::rangeTests() {
    rangeTest(txtFamiliaInicial, txtFamiliaFinal,
              QStringLiteral("O Código da Família inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija"),
              txtFamiliaFinal);
    rangeTest(
        txtProdutoInicial, txtProdutoFinal,
        QStringLiteral("Código do Item inicial deverá ser menor que o final. Verifique e corrija"));
}

void ComparisonWindow::dateFields(QWidget* next) {
    dateField(txtInicial)
        .hint(QStringLiteral("Informe a data do registro inicial, F2 - Consulta calendário."))
        .next(txtFinal);
    dateField(txtFinal)
        .hint(QStringLiteral("Informe a data do registro final, F2 - Consulta calendário."))
        .rangeFrom(txtInicial)
        .next(next);
}

void ComparisonWindow::componentFields(QWidget* next) {
    const auto components = [] { return calculation::RequestOf(calculation::ComponentLookup()); };
    field(txtComponenteInicial)
        .hint(QStringLiteral("Informe o Código do Componente de Custo inicial. F2 - Consulta "
                             "Componente de Custo."))
        .width(3)
        .padded()
        .pickList(components)
        .next(txtComponenteFinal);
    auto& last = field(txtComponenteFinal)
                     .hint(QStringLiteral("Informe o Código do Componente de Custo final. F2 - "
                                          "Consulta Componente de Custo."))
                     .rangeEnd(3)
                     .padded()
                     .pickList(components);
    if (next)
        last.next(next);
    else
        last.next({cmdConsultar, cmdFim});
}

void ComparisonWindow::componentTest() {
    rangeTest(txtComponenteInicial, txtComponenteFinal,
              QStringLiteral("Componente de Custo inicial deverá ser menor que o final. "
                             "Verifique e corrija"));
}

void ComparisonWindow::currencyTest(const QString& message) {
    finalCheck([this, message] {
        if (chkMoeda[0]->isChecked() || chkMoeda[1]->isChecked() || chkMoeda[2]->isChecked())
            return true;
        return refuse(nullptr, message);
    });
}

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

ComparisonView ComparisonWindow::currencyView() const {
    ComparisonView v;
    for (int n = 0; n < 3; ++n) v.currencies[n] = chkMoeda[n]->isChecked();
    v.detailed = chkDetalhado->isChecked();
    return v;
}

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
    p.dateFrom = common::DateDigits(txtInicial->text());
    p.dateTo = common::DateDigits(txtFinal->text());
    p.typeFromText = typeFromText;
    p.typeToText = typeToText;
    p.view = view;
    return p;
}

QHash<QString, QString> ComparisonWindow::componentNames() const {
    return ReadComponentNames(common::session().db(), common::ctx().companyCode, unit());
}

void ComparisonWindow::runComparison(common::ResultTable& table, const BudgetFilter& filter,
                                     const ComparisonInput& input, const ActualOf& actual,
                                     const ComparisonReportParams& params) {
    const std::vector<calculation::StoredBudgetLine> lines =
        ReadComparisonBudgets(common::session().db(), common::ctx().companyCode, unit(), filter);
    const int capacity = table.capacity();
    table = ComparisonTable(input.source, currencies(), input.view);
    table.setCapacity(capacity);
    FillComparison(table, lines, actual, input);
    printLayout() = ComparisonReport(params, currencies(), &result());
}

}  // namespace comparisons
