/*
 * Compares budgets of one type with what the item actually cost, in production or on issue, as a
 * pair of options chooses. source turns that pair into the value that selects the reader, the
 * lookup key and the heading. query reads the chosen source's records in one go and gives
 * runComparison a function that finds the actual cost for a budget line. The shared fields, tests
 * and printout are set up through calls to the base window, in the order they are to be replayed.
 */
#include "comparisons/production_cost_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "calculation/stored_budget_lines.h"
#include "common/kit/form_builder.h"
#include "common/services/lookups.h"
#include "common/services/session.h"

namespace comparisons {

frmConQvOrcCs::frmConQvOrcCs(QWidget* parent)
    : ComparisonWindow(QStringLiteral("frmConQvOrcCs"), 333,
                       QStringLiteral("Compara Custos Orçados x Custo Produção/Saída"), parent) {
    common::FormBuilder form(this);
    optProducao = form.option(QStringLiteral("OptTipoOper(0)"), QStringLiteral("de Produção"));
    optSaida = form.option(QStringLiteral("OptTipoOper(1)"), QStringLiteral("de Saída"));
    addType(form, QStringLiteral("Tipo Orc."));
    addFamilyOptions(form);
    // Two pairs of options, each exclusive on its own.
    for (auto pair : {std::pair{optProducao, optSaida}, std::pair{optVendas, optMateriais}}) {
        // Qt treats radio buttons under one parent as a single exclusive set, so without a group
        // per pair choosing an operation could clear the family kind. The window, as parent, owns
        // the groups.
        auto* group = new QButtonGroup(this);
        group->addButton(pair.first);
        group->addButton(pair.second);
    }
    form.row();
    addFamilyRange(form);
    addItemRange(form);
    form.row();
    addDateRange(form, QStringLiteral("Data"));
    addComponentRange(form, QStringLiteral("Comp."));
    form.row();
    addCurrencyBoxes(form, {true, true, true});
    addModeBoxes(form);
    addResultArea(form, QStringLiteral("Consultando custos orçados conforme parâmetros "
                                       "solicitados. F2-Copia seleção "));

    // ----- Fields, in the order ValidateParams replays them
    // Before anything else: "de Saída" and "de Vendas" when no option of a pair is set.
    finalCheck([this] {
        ReplayScope scope(this);
        // The constructor checks neither operation, so a first query can arrive with both clear.
        // This step fills in the choice and does not refuse.
        if (!optProducao->isChecked() && !optSaida->isChecked()) optSaida->setChecked(true);
        return true;
    });
    defaultFamilyKind();
    // Shared by Enter and by a click: with a result on show it queries again for the new
    // operation, otherwise it moves on to the type. During a replay it does nothing, so validation
    // neither queries nor moves the focus.
    const auto operation = [this] {
        if (replaying()) return;
        if (resultShown())
            requery();
        else
            txtTipoOrcInicial->setFocus();
    };
    for (QRadioButton* option : {optProducao, optSaida}) {
        field(option).hint(QStringLiteral("Selecione uma opção para consulta.")).onEnter(operation);
        // Qt emits clicked for a user's click but not for setChecked, so setting an option from
        // code does not start a query here.
        connect(option, &QRadioButton::clicked, this, operation);
    }
    singleTypeField(optVendas);
    familyFields();
    // "Limpar" starts the user again at the family kind.
    setResetFocus(optVendas);
    rangeFields(txtInicial);
    rangeTests();
    // The dates lead on to the components below them, not back up to the type.
    dateFields(txtComponenteInicial);
    componentFields(nullptr);
    currencyTest(
        QStringLiteral("Pelo menos um tipo de valor deverá ser selecionado. Verifique e corrija"));
    componentTest();
    requeryOn({chkMoeda[0], chkMoeda[1], chkMoeda[2], chkDetalhado, chkUltData});

    loadCurrencyOptions(chkMoeda);
    // Issue is also what source returns while neither option is checked, as is the case at this
    // point.
    resultColumns(ComparisonTable(ActualSource::Issue, currencies(), currencyView()).columns());
    comparisonPrintout();
}

frmConQvOrcCs::~frmConQvOrcCs() = default;

void frmConQvOrcCs::ResetForm() {
    // "Limpar" leaves the operation as it is.
    const bool production = optProducao->isChecked(), issue = optSaida->isChecked();
    // Both states are read before this call, which may change them.
    ComparisonWindow::ResetForm();
    ReplayScope scope(this);
    // The order of these two calls does not matter: Qt ignores unchecking the checked button of an
    // exclusive group, so the call that passes true decides.
    optProducao->setChecked(production);
    optSaida->setChecked(issue);
}

// Only the family kind is set here; the operation is kept by ResetForm. The option is checked
// first so that SwitchFamilyKind finds the sales choice in place.
void frmConQvOrcCs::resetControls() {
    optVendas->setChecked(true);
    SwitchFamilyKind();
}

ActualSource frmConQvOrcCs::source() const {
    // With neither option checked this gives Issue, in line with the default set in the final
    // check.
    return optProducao->isChecked() ? ActualSource::Production : ActualSource::Issue;
}

void frmConQvOrcCs::query(common::ResultTable& table) {
    const QString type = budgetType(txtTipoOrcInicial);
    // The one type is passed as both ends of the type range, which limits it to that type.
    const BudgetFilter filter = budgetFilter(type, type);
    const ActualSource from = source();
    ComparisonInput input;
    input.source = from;
    input.view = currencyView();
    input.componentFrom = filter.componentFrom;
    input.componentTo = filter.componentTo;
    input.componentNames = componentNames();
    input.inactive = common::RangeInactiveTest(filter.itemFrom, filter.itemTo);
    platform::Database& db = common::session().db();
    // Only the start date goes to the readers. The upper limit differs per budget, so
    // LatestActualCost gets each line's own date.
    const QString company = common::ctx().companyCode;
    // The records of the source for the whole item range, read once.
    const CostRecords records = from == ActualSource::Production
                                    ? ReadProductionRecords(db, company, unit(), filter.itemFrom,
                                                            filter.itemTo, filter.dateFrom)
                                    : ReadIssueRecords(db, company, unit(), filter.itemFrom,
                                                       filter.itemTo, filter.dateFrom);
    const auto actual = [&](const calculation::StoredBudgetLine& l) {
        // Must match how the reader keyed its records. Revisions 01 and 02 of an item have
        // separate production costs but share the same issue records.
        const QString key =
            from == ActualSource::Production ? ProductionKey(l.item, l.revision) : l.item;
        const auto found = records.constFind(key);
        // A line without records passes null rather than being skipped here. The function refers
        // to locals of query, so it must not be kept after query returns.
        return LatestActualCost(found == records.constEnd() ? nullptr : &*found, l.date);
    };
    runComparison(table, filter, input, actual,
                  reportParams(from, input.view, txtTipoOrcInicial->currentText(), QString()));
}

}  // namespace comparisons
