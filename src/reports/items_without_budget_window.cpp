#include "reports/items_without_budget_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "calculation/calculation_checks.h"
#include "calculation/cost_engine.h"
#include "calculation/stored_budget_lines.h"
#include "common/kit/child_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/window_layout.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/statement.h"

namespace reports {

frmConQvIteso::frmConQvIteso(QWidget* parent)
    : ReportWindow(QStringLiteral("frmConQvIteso"), 314, QStringLiteral("Itens sem orçamento"),
                   parent) {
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
    txtTipoOrcInicial = form.combo(QStringLiteral("txtTipoOrcInicial"), QStringLiteral("Tipo"));
    txtTipoOrcFinal = form.combo(QStringLiteral("txtTipoOrcFinal"), QString());
    chkDetalhado =
        form.check(QStringLiteral("chkDetalhado"), QStringLiteral("Na revisão atual do item"));
    declareResultArea(form, QStringLiteral("Itens Inativos"));

    // ----- Fields, in the order ValidateParams replays them
    familyKind({optVendas, optMateriais, lblFamilia, [this] { return cmdImprimir->isEnabled(); },
                [this] { Consultar(); }, txtFamiliaInicial,
                QStringLiteral("Selecione uma opção para consulta.")});
    // F2 lists every family of the kind, F3 those with budgeted items.
    const auto families = [this]() -> std::optional<common::LookupRequest> {
        if (optVendas->isChecked())
            return common::LookupRequest{
                QStringLiteral("Selecione uma Família de Vendas"),
                QStringLiteral("SELECT AFAVE_CODIGO AS CODIGO, AFAVE_DESCRICAO AS NOME FROM "
                               "GRLAFAVE ORDER BY 1")};
        if (optMateriais->isChecked())
            return common::LookupRequest{
                QStringLiteral("Selecione uma Família de Materiais"),
                QStringLiteral("SELECT ACOMC_COD_COMC AS CODIGO, ACOMC_DESCR_COMC AS NOME FROM "
                               "GRLACOMC ORDER BY 1")};
        return std::nullopt;
    };
    const auto budgetedFamilies = [this]() -> std::optional<common::LookupRequest> {
        if (!optVendas->isChecked() && !optMateriais->isChecked()) return std::nullopt;
        return common::RequestOf(calculation::FamilyLookup(optVendas->isChecked(), true));
    };
    const QString familyHint =
        QStringLiteral(" F2 - Consulta Famílias. F3 - Consulta Famílias com itens orçados.");
    field(txtFamiliaInicial)
        .hint(QStringLiteral("Informe o Código da Família inicial.") + familyHint)
        .width(10)
        .padded()
        .pickList(families)
        .pickList(budgetedFamilies, Qt::Key_F3)
        .next(txtFamiliaFinal);
    field(txtFamiliaFinal)
        .hint(QStringLiteral("Informe o Código da Família final.") + familyHint)
        .rangeEnd(10)
        .padded()
        .pickList(families)
        .pickList(budgetedFamilies, Qt::Key_F3)
        .next(txtProdutoInicial);
    const std::vector<common::ItemSearchTick> unbudgeted = {
        {common::ItemSearchPair::Orcamento, common::Presence::Without}};
    field(txtProdutoInicial)
        .hint(QStringLiteral("Informe o Código de Item inicial. F2 - Consulta Itens sem "
                             "orçamento."))
        .width(16)
        .padded()
        .itemSearch(unbudgeted)
        .next(txtProdutoFinal);
    field(txtProdutoFinal)
        .hint(QStringLiteral("Informe o Código de Item final. F2 - Consulta Itens sem orçamento."))
        .rangeEnd(16)
        .padded()
        .itemSearch(unbudgeted)
        .next(txtTipoOrcInicial);
    rangeTest(txtFamiliaInicial, txtFamiliaFinal,
              QStringLiteral("O Código da Família inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija"),
              txtFamiliaFinal);
    rangeTest(
        txtProdutoInicial, txtProdutoFinal,
        QStringLiteral("Código do Item inicial deverá ser menor que o final. Verifique e corrija"));
    budgetTypeField(txtTipoOrcInicial, common::BudgetTypeList::RangeInitial)
        .hint(QStringLiteral("Selecione o tipo de orçamento inicial."))
        .next(txtTipoOrcFinal);
    budgetTypeField(txtTipoOrcFinal, common::BudgetTypeList::RangeFinal)
        .hint(QStringLiteral("Selecione o tipo de orçamento final."))
        .rangeFrom(txtTipoOrcInicial)
        .next({cmdConsultar, cmdFim});
    requeryOn({chkDetalhado});
    declareStandardHints(QStringLiteral(
        "Consultando Itens sem orçamento conforme parâmetros solicitados. F2-Copia seleção "));
    resetControls();
    // "de Vendas", first in the tab order, is selected: the focus goes on to the family.
    setOpeningFocus(txtFamiliaInicial);

    loadUnit();
    resultColumns(ItemsWithoutBudgetTable().columns());
    printOf<ItemsWithoutBudgetReportParams>(
        [this](const ItemsWithoutBudgetReportParams& p, const common::ResultTable& table) {
            return ItemsWithoutBudgetReport(p, &table);
        });
}

frmConQvIteso::~frmConQvIteso() = default;

void frmConQvIteso::resetControls() { resetBudgetTypeRange(txtTipoOrcInicial, txtTipoOrcFinal); }

ItemsWithoutBudgetFilter frmConQvIteso::filter() const {
    ItemsWithoutBudgetFilter f;
    f.salesFamily = optVendas->isChecked();
    f.familyFrom = txtFamiliaInicial->text();
    f.familyTo = txtFamiliaFinal->text();
    f.itemFrom = txtProdutoInicial->text();
    f.itemTo = txtProdutoFinal->text();
    f.typeFrom = budgetType(txtTipoOrcInicial);
    f.typeTo = budgetType(txtTipoOrcFinal);
    if (f.typeFrom.isEmpty()) f.typeFrom = QStringLiteral(" ");
    if (f.typeTo.isEmpty()) f.typeTo = QStringLiteral("Z");
    f.releasedRevisionOnly = chkDetalhado->isChecked();
    return f;
}

common::ResultTable frmConQvIteso::resultShape() const { return ItemsWithoutBudgetTable(); }

void frmConQvIteso::query(common::ResultTable& table) {
    const ItemsWithoutBudgetFilter f = filter();
    const std::vector<ItemWithoutBudget> items = ReadItemsWithoutBudget(
        common::session().db(), common::ctx().companyCode, unit(), f, common::FillLimit(table));
    FillItemsWithoutBudget(table, items, common::RangeInactiveTest(f.itemFrom, f.itemTo));

    ItemsWithoutBudgetReportParams p;
    p.salesFamily = f.salesFamily;
    p.releasedRevisionOnly = f.releasedRevisionOnly;
    p.familyFrom = f.familyFrom;
    p.familyTo = f.familyTo;
    p.itemFrom = f.itemFrom;
    p.itemTo = f.itemTo;
    p.typeFromText = txtTipoOrcInicial->currentText();
    p.typeToText = txtTipoOrcFinal->currentText();
    // The printout reads what this query ran with, kept with its rows.
    table.setParameters(std::move(p));
}

}  // namespace reports
