/*
 * Sets up the window that asks for family, item and type ranges and lists the items without a
 * budget. The constructor first creates the controls and then attaches the field rules to them, so
 * that order has to be kept. A query reads the ranges into a filter, fills the table and stores
 * the heading's values in it; the print function later gets those values with the same table, so
 * the heading fits the rows even if the fields were edited since.
 */
#include "reports/items_without_budget_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/kit/band_heading.h"
#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/services/lookup_statements.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/statement.h"

namespace reports {

frmConQvIteso::frmConQvIteso(QWidget* parent)
    : ReportWindow(QStringLiteral("frmConQvIteso"), 314, QStringLiteral("Itens sem orçamento"),
                   parent),
      ParameterBand(this) {
    common::FormBuilder form(this);
    addFamilyOptions(form, true);
    addFamilyRange(form);
    addItemRange(form);
    form.row();
    addTypeRange(form);
    chkDetalhado =
        form.check(QStringLiteral("chkDetalhado"), QStringLiteral("Na revisão atual do item"));
    declareResultArea(form, QStringLiteral("Itens Inativos"));

    // ----- Fields, in the order ValidateParams replays them
    familyFields();
    // F2 lists every family of the kind, F3 those with budgeted items.
    const auto families = [this]() -> std::optional<common::LookupRequest> {
        // With neither option ticked there is no kind of family to list, so no lookup request is
        // made.
        if (!optVendas->isChecked() && !optMateriais->isChecked()) return std::nullopt;
        return common::FamiliesLookup(optVendas->isChecked());
    };
    const auto budgetedFamilies = [this]() -> std::optional<common::LookupRequest> {
        if (!optVendas->isChecked() && !optMateriais->isChecked()) return std::nullopt;
        return common::RequestOf(common::FamilyLookup(optVendas->isChecked(), true));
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
    // The item search is narrowed to items without a budget, so F2 offers the same sort of item as
    // the query looks for.
    itemFields(
        txtTipoOrcInicial, Ticks{{common::ItemSearchPair::Orcamento, common::Presence::Without}},
        {QStringLiteral("Informe o Código de Item inicial. F2 - Consulta Itens sem "
                        "orçamento."),
         QStringLiteral("Informe o Código de Item final. F2 - Consulta Itens sem orçamento."),
         common::ItemWording.message});
    rangeTests();
    typeRangeFields(nullptr);
    requeryOn({chkDetalhado});
    declareStandardHints(QStringLiteral(
        "Consultando Itens sem orçamento conforme parâmetros solicitados. F2-Copia seleção "));
    resetControls();
    // "de Vendas", first in the tab order, is selected: the focus goes on to the family.
    setOpeningFocus(txtFamiliaInicial);

    loadUnit();
    resultColumns(ItemsWithoutBudgetTable().columns());
    // The parameter type given here must be the one query stores with setParameters. The report
    // takes the table's address, so it reads the rows in place and needs the table to stay alive.
    printOf<ItemsWithoutBudgetReportParams>(
        [this](const ItemsWithoutBudgetReportParams& p, const common::ResultTable& table) {
            return ItemsWithoutBudgetReport(p, &table);
        });
}

frmConQvIteso::~frmConQvIteso() = default;

// The constructor calls this too; a virtual call made there runs this class's version, and it
// comes after the type range controls have been created.
void frmConQvIteso::resetControls() { resetTypeRange(); }

common::ResultTable frmConQvIteso::resultShape() const { return ItemsWithoutBudgetTable(); }

void frmConQvIteso::query(common::ResultTable& table) {
    auto f = readRanges<ItemsWithoutBudgetFilter>();
    f.releasedRevisionOnly = chkDetalhado->isChecked();
    const std::vector<ItemWithoutBudget> items = ReadItemsWithoutBudget(
        common::session().db(), common::ctx().companyCode, unit(), f, common::FillLimit(table));
    FillItemsWithoutBudget(table, items, common::RangeInactiveTest(f.itemFrom, f.itemTo));

    ItemsWithoutBudgetReportParams p;
    common::ReadHeading(*this, p);
    // Taken from the filter, not from the check box again, so the title names the condition the
    // statement ran with.
    p.releasedRevisionOnly = f.releasedRevisionOnly;
    // The printout reads what this query ran with, kept with its rows.
    table.setParameters(std::move(p));
}

}  // namespace reports
