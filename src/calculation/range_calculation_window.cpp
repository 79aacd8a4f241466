/*
 * Lets the user calculate budgets for ranges of families, items and applications, and shows the
 * stored result summarised or detailed. The constructor lays out the fields and connects the
 * button and the summary box to their methods. A calculation copies the fields into a Run, passes
 * its ranges to RunRange and keeps it in lastRun_, from which the display reads the budget back
 * out of the database. resultsShown_ tells whether a budget has been displayed since the last
 * press of the button, and a change of the summary box reads again only then.
 */
#include "calculation/range_calculation_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "calculation/budget_display.h"
#include "calculation/calculation_checks.h"
#include "calculation/calculation_window.h"
#include "calculation/window_runs.h"
#include "common/kit/form_builder.h"
#include "common/services/lookup_statements.h"
#include "common/services/session.h"

namespace calculation {

frmMovQvCor::frmMovQvCor(QWidget* parent)
    : CalculationWindow(QStringLiteral("frmMovQvCor"), 22, parent) {
    common::FormBuilder form(this);
    addType(form);
    addFamilyOptions(form);
    form.row();
    addFamilyRange(form, QStringLiteral("Família de Materiais"));
    addItemRange(form);
    form.row();
    addApplicationRange(form);
    addRunControls(form);
    chkTipoConsulta =
        form.check(QStringLiteral("chkTipoConsulta"), QStringLiteral("Resultado Resumido"), true);

    addCalculationBar(form);

    // ----- Fields
    declareTypeField(txtFamiliaInicial);
    // The material families at first; a switch of the family kind only renames the
    // family range.
    optMateriais->setChecked(true);
    familyKind({optVendas, optMateriais, lblFamilia, {}, {}, nullptr});
    // The option is read when the lambda is called, so the lookup follows the family kind chosen
    // at that moment.
    familyRangeFields(
        [this] { return RequestOf(common::FamilyLookup(optVendas->isChecked(), false)); });
    // Evaluated at each call, so the ticks follow the boxes as they stand. The structure pair asks
    // for presence either way; the sheet pair asks for FOOrc present when chkFOOrc is checked, and
    // for FOEng absent when it is not.
    const auto ticks = [this] {
        return Ticks{
            {chkEstruturaOrc->isChecked() ? common::ItemSearchPair::EstruturaOrc
                                          : common::ItemSearchPair::EstruturaEng,
             common::Presence::With},
            chkFOOrc->isChecked()
                ? common::ItemSearchTick{common::ItemSearchPair::FOOrc, common::Presence::With}
                : common::ItemSearchTick{common::ItemSearchPair::FOEng, common::Presence::Without}};
    };
    itemFields(txtAplicacaoInicial, ticks)
        .pickList(
            [this] {
                return RequestOf(common::CalculableItemLookup(settings_.company, settings_.unit,
                                                              chkEstruturaOrc->isChecked()));
            },
            Qt::Key_F3);
    applicationFields(
        [this] { return RequestOf(common::ApplicationLookup(settings_.company, settings_.unit)); },
        txtDataOrc);
    rangeTests();
    // The application range puts the focus back on its initial code.
    rangeTest(txtAplicacaoInicial, txtAplicacaoFinal, common::ApplicationWording.message);
    declareRunFields();
    runButton(cmdCalcular, &frmMovQvCor::Calcular);
    budgetPrintout(&RangeCalculationReport);
    // clicked comes from the user's action and not from setChecked, so restoring the box in
    // ResetForm does not read the budget again.
    connect(chkTipoConsulta, &QCheckBox::clicked, this, &frmMovQvCor::summaryToggled);

    openEngine(QStringLiteral("Calculo de Orçamento por faixa de Itens"), RangeMenuCaption);
}

frmMovQvCor::~frmMovQvCor() = default;

void frmMovQvCor::Calcular() {
    // Cleared before startRun can refuse, so after a refused start the summary box does not read
    // the earlier budget again.
    resultsShown_ = false;
    if (!startRun()) return;
    Run run;
    readRanges(run.ranges);
    run.ranges.applicationFrom = txtAplicacaoInicial->text();
    run.ranges.applicationTo = txtAplicacaoFinal->text();
    run.type = budgetType(txtTipoOrcInicial);
    run.date = budgetDateText();
    // A reference into run: what is filled in here is kept with lastRun_, so the printout carries
    // the values calculated with, even if the fields are edited later. The summarised flag is left
    // to ShowRangeBudget, since it may change between displays.
    RangeReportParams& p = run.report;
    p.typeText = txtTipoOrcInicial->currentText();
    p.salesFamily = run.ranges.salesFamily;
    p.familyFrom = run.ranges.familyFrom;
    p.familyTo = run.ranges.familyTo;
    p.itemFrom = run.ranges.itemFrom;
    p.itemTo = run.ranges.itemTo;
    p.applicationFrom = run.ranges.applicationFrom;
    p.applicationTo = run.ranges.applicationTo;
    p.quantity = txtQuantidade->text();
    p.budgetStructure = chkEstruturaOrc->isChecked();
    p.budgetSheet = chkFOOrc->isChecked();

    const CalculationRequest request = runRequest();
    QElapsedTimer timer;
    timer.start();
    const RunResult result =
        RunRange(common::session().db(), settings_, common::ctx().dbKind, request, run.ranges);
    // Taken right after RunRange, so neither the search for reasons below nor the display counts
    // in the time.
    calculationNanos_ = timer.nsecsElapsed();
    if (result.productsSelected == 0) {
        // Without a kept run ShowRangeBudget returns at once, so the budget of an earlier run
        // cannot come back under the new ranges.
        lastRun_.reset();
        // A value that is no value that left the products out is named, with its row.
        const QStringList why = NoValueLeavingOut(common::session().db(), settings_.company,
                                                  settings_.unit, run.ranges, request.sources);
        showNothingCalculated(
            why.isEmpty()
                ? QStringLiteral(
                      "nenhum produto das faixas informadas tem estrutura na revisão liberada")
                : QStringLiteral("nenhum produto das faixas informadas pode ser calculado"),
            why);
        return;
    }
    // Must precede showRunEnd: the display it is handed reads lastRun_, not the local run.
    lastRun_ = run;
    showRunEnd([this] { ShowRangeBudget(); }, result.issues);
}

void frmMovQvCor::ShowRangeBudget() {
    if (!lastRun_) return;
    const bool summarised = chkTipoConsulta->isChecked();
    showBudget([&](common::ResultTable& table) {
        // Ranges, type and date come from the kept run, not from the fields. Both layouts start
        // from the same lines; only the filling of the table differs.
        const std::vector<StoredBudgetLine> lines =
            ReadRangeBudget(common::session().db(), settings_.company, settings_.unit,
                            lastRun_->ranges, lastRun_->type, lastRun_->date);
        FillBudgetLines(table, lines,
                        summarised ? BudgetLayout::RangeSummarised : BudgetLayout::RangeDetailed,
                        RangeInactiveTest(lastRun_->ranges.itemFrom, lastRun_->ranges.itemTo));
        // A copy, because the kept report serves again each time the layout is switched.
        RangeReportParams p = lastRun_->report;
        p.summarised = summarised;
        keepForPrintout(table, std::move(p));
    });
    resultsShown_ = true;
    cmdCalcular->setEnabled(true);
}

void frmMovQvCor::summaryToggled() {
    if (!resultsShown_ || replaying()) return;
    // The budget read again: failed, it shows none of the run's and leaves the focus on
    // "Calcular".
    runAgainOnFailure(cmdCalcular, [this] { runAction([this] { ShowRangeBudget(); }); });
}

// The date and the summary choice outlive the reset: both are read before the base class resets
// the form and written back afterwards.
void frmMovQvCor::ResetForm() {
    const QString date = txtDataOrc->text();
    const bool summarised = chkTipoConsulta->isChecked();
    ChildWindow::ResetForm();
    txtDataOrc->setText(date);
    chkTipoConsulta->setChecked(summarised);
}

}  // namespace calculation
