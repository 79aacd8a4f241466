#include "reports/budget_cost_window.h"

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

frmConQvTOrcItem::frmConQvTOrcItem(QWidget* parent)
    : ReportWindow(QStringLiteral("frmConQvTOrcItem"), 311,
                   QStringLiteral("Custos Orçados por Família/Item"), parent),
      ParameterBand(this) {
    common::FormBuilder form(this);
    addFamilyOptions(form, true);
    addFamilyRange(form);
    addItemRange(form);
    form.row();
    addDateRange(form);
    addTypeRange(form);
    addComponentRange(form);
    form.row();
    addCurrencyBoxes(form);
    addLastUpdateBox(form);
    addLatestDateBox(form);
    declareResultArea(form, QStringLiteral("Itens Inativos"));

    // ----- Fields, in the order ValidateParams replays them
    familyFields();
    familyRangeFields(
        [this] { return common::RequestOf(common::FamilyLookup(optVendas->isChecked(), true)); });
    itemFields(txtInicial);
    rangeTests();
    dateFields(txtTipoOrcInicial);
    typeRangeFields(txtComponenteInicial);
    componentFields([] { return common::RequestOf(common::ComponentLookup()); }, nullptr);
    componentTest();
    requeryOn({chkMoeda[0], chkMoeda[1], chkMoeda[2], chkDataAtual, chkUltData});
    declareStandardHints(QStringLiteral(
        "Consultando informações conforme parâmetros solicitados. F2-Copia seleção "));
    resetControls();
    // "de Vendas", first in the tab order, is selected: the focus goes on to the family.
    setOpeningFocus(txtFamiliaInicial);

    loadCurrencyOptions(chkMoeda);
    resultColumns(BudgetCostTable(currencies(), readView<BudgetCostView>()).columns());
    printOf<BudgetCostReportParams>(
        [this](const BudgetCostReportParams& p, const common::ResultTable& table) {
            return BudgetCostReport(p, currencies(), &table);
        });
}

frmConQvTOrcItem::~frmConQvTOrcItem() = default;

void frmConQvTOrcItem::resetControls() { resetTypeRange(); }

common::ResultTable frmConQvTOrcItem::resultShape() const {
    return BudgetCostTable(currencies(), readView<BudgetCostView>());
}

void frmConQvTOrcItem::query(common::ResultTable& table) {
    const auto f = readRanges<BudgetCostFilter>();
    const auto v = readView<BudgetCostView>();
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
    common::ReadHeading(*this, p);
    p.view = v;
    // The printout reads what this query ran with, kept with its rows.
    table.setParameters(std::move(p));
}

}  // namespace reports
