/*
 * Builds the window that values master-plan quantities at budgeted cost, runs its query and passes
 * the outcome to the printout. The constructor lays out the parameter band, declares its field
 * checks, makes the captions sortable and registers the printout. A query then reads the
 * parameters, sums the plan's lines, loads the budgets those lines can need, fills the table and
 * stores on it the parameters it ran with. The printout takes its rows and parameters from that
 * table and only the currency codes from the window.
 */
#include "reports/master_plan_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "common/kit/band_heading.h"
#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/statement.h"

namespace reports {

namespace {

// The applications that have master-plan lines in the company and unit.
common::LookupRequest masterPlanApplicationLookup(const QString& company, const QString& unit) {
    // The EXISTS test lists an application once, however many plan lines it has. The two values
    // are bound in the order of the question marks, company then unit.
    return {QStringLiteral("Selecione uma Aplicação"),
            QStringLiteral("SELECT AAPLC_CODIGO AS CODIGO, AAPLC_DESCRICAO AS NOME FROM GRLAAPLC "
                           "WHERE EXISTS (SELECT 1 FROM VNDAMSET "
                           "WHERE VNDAMSET.AMSET_EMPRESA = ? AND VNDAMSET.AMSET_UNIDADE = ? "
                           "AND VNDAMSET.AMSET_APLICACAO = AAPLC_CODIGO) ORDER BY 1"),
            {common::padTo(company, 2), common::padTo(unit, 8)}};
}

}  // namespace

frmConQvTOrcMsv::frmConQvTOrcMsv(QWidget* parent)
    : ReportWindow(QStringLiteral("frmConQvTOrcMsv"), 381,
                   QStringLiteral("Plano Mestre valorizado por Custo Orçado"), parent),
      ParameterBand(this) {
    // These calls come before the field declarations, which take the band's controls as arguments.
    common::FormBuilder form(this);
    addApplicationRange(form);
    addItemRange(form, QStringLiteral("Produto"));
    form.row();
    addDateRange(form, QStringLiteral("Data Contratual"));
    addType(form);
    addCurrencyBoxes(form);
    declareResultArea(form, QStringLiteral("Itens Inativos"), true);

    // ----- Fields, in the order ValidateParams replays them
    const auto applications = [this] {
        // Built inside the lambda, so that each call takes the company and unit current at that
        // moment.
        return common::RequestOf(masterPlanApplicationLookup(common::ctx().companyCode, unit()));
    };
    // The control passed here, as in the item and date calls below, is the one that follows the
    // pair.
    applicationFields(applications, txtProdutoInicial,
                      {QStringLiteral("Informe o Código da Aplicação inicial. F2 - Consulta "
                                      "Aplicações no Plano Mestre."),
                       QStringLiteral("Informe o Código da Aplicação final. F2 - Consulta "
                                      "Aplicações no Plano Mestre."),
                       common::ApplicationWording.message});
    itemFields(txtInicial,
               {QStringLiteral("Informe o Código do Produto inicial. F2 - Consulta Produtos."),
                QStringLiteral("Informe o Código do Produto final. F2 - Consulta Produtos."),
                QStringLiteral("O Código do Produto inicial deverá ser menor que o final. "
                               "Verifique e corrija")});
    applicationTest();
    itemTest();
    // The dates lead on to the type beside them, which a query needs.
    dateFields(txtTipoOrcInicial,
               {QStringLiteral("Informe a data contratual inicial, F2 - Consulta calendário."),
                QStringLiteral("Informe a data contratual final, F2 - Consulta calendário."),
                QStringLiteral("Data final deve ser maior ou igual a data inicial")});
    typeField(nullptr);
    currencyCheck(chkMoeda);
    // The ticks decide both which columns are hidden and which values are filled, so a change
    // needs a new query.
    requeryOn({chkMoeda[0], chkMoeda[1], chkMoeda[2]});
    std::vector<common::SortColumn> sorts = {
        common::SortColumn::text(PlanApplication), common::SortColumn::text(PlanItem),
        common::SortColumn::text(PlanRevision), common::SortColumn::text(PlanDescription)};
    // Shown figures and dates sort by their hidden key, a fixed distance to the right. PlanDate is
    // 3 and PlanDateKey 13, so column 3 sorts by 13 and PlanUnitCost3, 11, by 21. The two runs of
    // the enum must therefore keep the same order.
    for (int c = PlanDate; c <= PlanUnitCost3; ++c)
        sorts.push_back(common::SortColumn::byKey(c, c + (PlanDateKey - PlanDate)));
    sortColumns(grdconsulta, sorts);
    declareStandardHints(QStringLiteral(
        "Consultando informações conforme parâmetros solicitados. Selecione a coluna para "
        "ordenação. F2-Copia seleção "));
    resetControls();
    setOpeningFocus(txtAplicacaoInicial);

    loadCurrencyOptions(chkMoeda);
    // The opening columns show all three currencies whatever the ticks; resultShape applies the
    // ticks.
    resultColumns(MasterPlanTable(currencies(), {true, true, true}).columns());
    printOf<MasterPlanReportParams>(
        [this](const MasterPlanReportParams& p, const common::ResultTable& table) {
            return MasterPlanReport(p, currencies(), &table);
        });
}

frmConQvTOrcMsv::~frmConQvTOrcMsv() = default;

void frmConQvTOrcMsv::resetControls() {
    resetType(QStringLiteral("M"));  // "Custo Médio"
}

common::ResultTable frmConQvTOrcMsv::resultShape() const {
    // Takes the ticks the same way as query, so that the columns shown are those it fills.
    return MasterPlanTable(currencies(), common::TickedCurrencies(*this));
}

void frmConQvTOrcMsv::query(common::ResultTable& table) {
    const auto f = readRanges<MasterPlanFilter>();
    const std::array<bool, 3> shown = common::TickedCurrencies(*this);

    platform::Database& db = common::session().db();
    const std::vector<MasterPlanLine> lines =
        ReadMasterPlan(db, common::ctx().companyCode, unit(), f, common::FillLimit(table));
    budget_tables::BudgetHistory budgets;
    // With no lines there is no latest date to dereference; the budgets then stay empty and the
    // table is still filled and given its parameters.
    if (!lines.empty()) {
        // Every budget up to the latest contractual date read.
        const auto latest = std::max_element(
            lines.begin(), lines.end(),
            [](const MasterPlanLine& a, const MasterPlanLine& b) { return a.date < b.date; });
        // The dates are YYYYMMDD, so comparing them as text puts them in time order: "20240131"
        // comes before "20240201". A budget later than the latest line could not be in force for
        // any of them.
        budgets =
            budget_tables::BudgetHistory::read(db, f.type, f.itemFrom, f.itemTo, latest->date);
    }
    FillMasterPlan(table, lines, budgets, shown, common::RangeInactiveTest(f.itemFrom, f.itemTo));

    MasterPlanReportParams p;
    common::ReadHeading(*this, p);
    p.shown = shown;
    // The printout reads what this query ran with, kept with its rows.
    table.setParameters(std::move(p));
}

}  // namespace reports
