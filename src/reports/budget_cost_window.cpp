#include "reports/budget_cost_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "calculation/calculation_checks.h"
#include "calculation/cost_engine.h"
#include "common/kit/child_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/window_layout.h"
#include "common/services/field_checks.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/statement.h"

namespace reports {

frmConQvTOrcItem::frmConQvTOrcItem(QWidget* parent)
    : ReportWindow(QStringLiteral("frmConQvTOrcItem"), 311,
                   QStringLiteral("Custos Orçados por Família/Item"), parent) {
    common::FormBuilder form(this);
    optVendas = form.option(QStringLiteral("OptTipoFamilia(0)"), QStringLiteral("de Vendas"), true);
    optMateriais = form.option(QStringLiteral("OptTipoFamilia(1)"), QStringLiteral("de Materiais"));
    txtFamiliaInicial =
        form.text(QStringLiteral("txtFamiliaInicial"), QStringLiteral("Família de Vendas"), 10);
    lblFamilia = common::CaptionLabel(this, txtFamiliaInicial, QStringLiteral("lblFamilia"));
    txtFamiliaFinal = form.text(QStringLiteral("txtFamiliaFinal"), QString(), 10);
    txtProdutoInicial =
        form.text(QStringLiteral("txtProdutoInicial"), QStringLiteral("Código do Item"), 16);
    txtProdutoFinal = form.text(QStringLiteral("txtProdutoFinal"), QString(), 16);
    form.row();
    txtInicial = form.text(QStringLiteral("txtInicial"), QStringLiteral("Data"));
    txtFinal = form.text(QStringLiteral("txtFinal"), QString());
    txtTipoOrcInicial = form.combo(QStringLiteral("txtTipoOrcInicial"), QStringLiteral("Tipo"));
    txtTipoOrcFinal = form.combo(QStringLiteral("txtTipoOrcFinal"), QString());
    txtComponenteInicial =
        form.text(QStringLiteral("txtComponenteInicial"), QStringLiteral("Comp. de Custo"), 3);
    txtComponenteFinal = form.text(QStringLiteral("txtComponenteFinal"), QString(), 3);
    form.row();
    for (int n = 0; n < 3; ++n)
        chkMoeda[n] = form.check(QStringLiteral("chkMoeda(%1)").arg(n), QString(), true);
    chkDataAtual =
        form.check(QStringLiteral("chkDataAtual"), QStringLiteral("Cons. Data Ult. Atual."));
    chkUltData = form.check(QStringLiteral("chkUltData"),
                            QStringLiteral("Ult. Data no período informado"), true);
    declareResultArea(form, QStringLiteral("Itens Inativos"));

    // ----- Fields, in the order ValidateParams replays them
    familyKind({optVendas, optMateriais, lblFamilia, [this] { return cmdImprimir->isEnabled(); },
                [this] { Consultar(); }, txtFamiliaInicial,
                QStringLiteral("Selecione uma opção para consulta.")});
    const auto families = [this] {
        return common::RequestOf(calculation::FamilyLookup(optVendas->isChecked(), true));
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
        .next(txtInicial);
    rangeTest(txtFamiliaInicial, txtFamiliaFinal,
              QStringLiteral("O Código da Família inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija"),
              txtFamiliaFinal);
    rangeTest(
        txtProdutoInicial, txtProdutoFinal,
        QStringLiteral("Código do Item inicial deverá ser menor que o final. Verifique e corrija"));
    dateField(txtInicial)
        .hint(QStringLiteral("Informe a data do registro inicial, F2 - Consulta calendário."))
        .next(txtFinal);
    dateField(txtFinal)
        .hint(QStringLiteral("Informe a data do registro final, F2 - Consulta calendário."))
        .rangeFrom(txtInicial)
        .next(txtTipoOrcInicial);
    budgetTypeField(txtTipoOrcInicial, common::BudgetTypeList::RangeInitial)
        .hint(QStringLiteral("Selecione o tipo de orçamento inicial."))
        .next(txtTipoOrcFinal);
    budgetTypeField(txtTipoOrcFinal, common::BudgetTypeList::RangeFinal)
        .hint(QStringLiteral("Selecione o tipo de orçamento final."))
        .rangeFrom(txtTipoOrcInicial)
        .next(txtComponenteInicial);
    const auto components = [] { return common::RequestOf(calculation::ComponentLookup()); };
    field(txtComponenteInicial)
        .hint(QStringLiteral("Informe o Código do Componente de Custo inicial. F2 - Consulta "
                             "Componente de Custo."))
        .width(3)
        .padded()
        .pickList(components)
        .next(txtComponenteFinal);
    field(txtComponenteFinal)
        .hint(QStringLiteral("Informe o Código do Componente de Custo final. F2 - Consulta "
                             "Componente de Custo."))
        .rangeEnd(3)
        .padded()
        .pickList(components)
        .next({cmdConsultar, cmdFim});
    rangeTest(txtComponenteInicial, txtComponenteFinal,
              QStringLiteral("Componente de Custo inicial deverá ser menor que o final. "
                             "Verifique e corrija"));
    requeryOn({chkMoeda[0], chkMoeda[1], chkMoeda[2], chkDataAtual, chkUltData});
    declareStandardHints(QStringLiteral(
        "Consultando informações conforme parâmetros solicitados. F2-Copia seleção "));
    resetControls();
    // "de Vendas", first in the tab order, is selected: the focus goes on to the family.
    setOpeningFocus(txtFamiliaInicial);

    loadCurrencyOptions(chkMoeda);
    resultColumns(BudgetCostTable(currencies(), view()).columns());
    printOf<BudgetCostReportParams>(
        [this](const BudgetCostReportParams& p, const common::ResultTable& table) {
            return BudgetCostReport(p, currencies(), &table);
        });
}

frmConQvTOrcItem::~frmConQvTOrcItem() = default;

void frmConQvTOrcItem::resetControls() { resetBudgetTypeRange(txtTipoOrcInicial, txtTipoOrcFinal); }

BudgetCostFilter frmConQvTOrcItem::filter() const {
    BudgetCostFilter f;
    f.salesFamily = optVendas->isChecked();
    f.familyFrom = txtFamiliaInicial->text();
    f.familyTo = txtFamiliaFinal->text();
    f.itemFrom = txtProdutoInicial->text();
    f.itemTo = txtProdutoFinal->text();
    f.dateFrom = common::StoredDate(txtInicial->text());
    f.dateTo = common::StoredDate(txtFinal->text());
    f.typeFrom = budgetType(txtTipoOrcInicial);
    f.typeTo = budgetType(txtTipoOrcFinal);
    if (f.typeFrom.isEmpty()) f.typeFrom = QStringLiteral(" ");
    if (f.typeTo.isEmpty()) f.typeTo = QStringLiteral("Z");
    f.componentFrom = txtComponenteInicial->text();
    f.componentTo = txtComponenteFinal->text();
    f.latestDateOnly = chkUltData->isChecked();
    return f;
}

BudgetCostView frmConQvTOrcItem::view() const {
    BudgetCostView v;
    for (int n = 0; n < 3; ++n) v.currencies[n] = chkMoeda[n]->isChecked();
    v.lastUpdate = chkDataAtual->isChecked();
    return v;
}

common::ResultTable frmConQvTOrcItem::resultShape() const {
    return BudgetCostTable(currencies(), view());
}

void frmConQvTOrcItem::query(common::ResultTable& table) {
    const BudgetCostFilter f = filter();
    const BudgetCostView v = view();
    // Each line is a grid row at least: the grid's room in lines bounds the read. A
    // budget with a number read that is none is left out, and named after the rows.
    QStringList leftOut;
    const std::vector<calculation::StoredBudgetLine> lines =
        calculation::ReadShownBudgetCosts(common::session().db(), common::ctx().companyCode, unit(),
                                          f, common::FillLimit(table), leftOut);
    FillBudgetCosts(table, lines, v, common::RangeInactiveTest(f.itemFrom, f.itemTo));
    table.setLeftOut(leftOut);

    // The printout's heading shows the parameters of this query.
    BudgetCostReportParams p;
    p.salesFamily = f.salesFamily;
    p.familyFrom = f.familyFrom;
    p.familyTo = f.familyTo;
    p.itemFrom = f.itemFrom;
    p.itemTo = f.itemTo;
    p.componentFrom = f.componentFrom;
    p.componentTo = f.componentTo;
    p.dateFrom = common::DateDigits(txtInicial->text());
    p.dateTo = common::DateDigits(txtFinal->text());
    p.typeFromText = txtTipoOrcInicial->currentText();
    p.typeToText = txtTipoOrcFinal->currentText();
    p.view = v;
    // The printout reads what this query ran with, kept with its rows.
    table.setParameters(std::move(p));
}

}  // namespace reports
