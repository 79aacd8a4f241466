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
#include "calculation/window_runs.h"
#include "calculation/window_support.h"
#include "common/kit/form_builder.h"
#include "common/services/field_checks.h"
#include "common/services/session.h"
#include "platform/dialogs.h"
#include "platform/grid.h"

namespace calculation {

namespace {

const QString NothingCalculatedInRangeBudget = QStringLiteral(
    "Nada foi calculado: nenhum produto das faixas informadas tem estrutura na revisão "
    "liberada na Estrutura de Orçamento.");
const QString NothingCalculatedInRangeEngineering = QStringLiteral(
    "Nada foi calculado: nenhum produto das faixas informadas tem estrutura na revisão "
    "liberada na Estrutura de Engenharia.");

}  // namespace

frmMovQvCor::frmMovQvCor(QWidget* parent)
    : CalculationWindow(QStringLiteral("frmMovQvCor"), 22, parent) {
    using common::FormBuilder;
    FormBuilder form(this);
    txtTipoOrcInicial = form.combo(QStringLiteral("txtTipoOrcInicial"), QStringLiteral("Tipo"));
    optVendas = form.option(QStringLiteral("OptTipoFamilia(0)"), QStringLiteral("de Vendas"));
    optMateriais =
        form.option(QStringLiteral("OptTipoFamilia(1)"), QStringLiteral("de Materiais"), true);
    form.row();
    txtFamiliaInicial =
        form.text(QStringLiteral("txtFamiliaInicial"), QStringLiteral("Família de Materiais"), 10);
    lblFamilia = common::CaptionLabel(this, txtFamiliaInicial, QStringLiteral("lblFamilia"));
    txtFamiliaFinal = form.text(QStringLiteral("txtFamiliaFinal"), QString(), 10);
    txtProdutoInicial =
        form.text(QStringLiteral("txtProdutoInicial"), QStringLiteral("Código do Item"), 16);
    txtProdutoFinal = form.text(QStringLiteral("txtProdutoFinal"), QString(), 16);
    form.row();
    txtAplicacaoInicial =
        form.text(QStringLiteral("txtAplicacaoInicial"), QStringLiteral("Aplicação"), 15);
    txtAplicacaoFinal = form.text(QStringLiteral("txtAplicacaoFinal"), QString(), 15);
    addRunControls(form);
    chkTipoConsulta =
        form.check(QStringLiteral("chkTipoConsulta"), QStringLiteral("Resultado Resumido"), true);

    addCalculationBar(form);

    // ----- Fields
    budgetTypeField(txtTipoOrcInicial)
        .hint(QStringLiteral("Selecione o tipo de orçamento a calcular."))
        .next(txtFamiliaInicial);
    txtTipoOrcInicial->setCurrentIndex(-1);
    familyKind({optVendas, optMateriais, lblFamilia, {}, {}, nullptr});
    const auto families = [this] { return RequestOf(FamilyLookup(optVendas->isChecked(), false)); };
    familyRange(txtFamiliaInicial, txtFamiliaFinal, families, txtProdutoInicial).resetTo(QString());
    const auto ticks = [this] {
        return std::vector<common::ItemSearchTick>{
            {chkEstruturaOrc->isChecked() ? common::ItemSearchPair::EstruturaOrc
                                          : common::ItemSearchPair::EstruturaEng,
             common::Presence::With},
            chkFOOrc->isChecked()
                ? common::ItemSearchTick{common::ItemSearchPair::FOOrc, common::Presence::With}
                : common::ItemSearchTick{common::ItemSearchPair::FOEng, common::Presence::Without}};
    };
    const auto items = [this] {
        return RequestOf(
            CalculableItemLookup(settings_.company, settings_.unit, chkEstruturaOrc->isChecked()));
    };
    field(txtProdutoInicial)
        .hint(QStringLiteral("Informe o Código de Item inicial. F2 - Consulta Itens."))
        .width(16)
        .padded()
        .resetTo(QString())
        .itemSearch(ticks)
        .pickList(items, Qt::Key_F3)
        .next(txtProdutoFinal);
    field(txtProdutoFinal)
        .hint(QStringLiteral("Informe o Código de Item final. F2 - Consulta Itens."))
        .rangeEnd(16)
        .padded()
        .itemSearch(ticks)
        .pickList(items, Qt::Key_F3)
        .next(txtAplicacaoInicial);
    const auto applications = [this] {
        return RequestOf(ApplicationLookup(settings_.company, settings_.unit));
    };
    applicationRange(txtAplicacaoInicial, txtAplicacaoFinal, applications, txtDataOrc);
    rangeTest(txtFamiliaInicial, txtFamiliaFinal,
              QStringLiteral("O Código da Família inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija"),
              txtFamiliaFinal);
    rangeTest(
        txtProdutoInicial, txtProdutoFinal,
        QStringLiteral("Código do Item inicial deverá ser menor que o final. Verifique e corrija"));
    rangeTest(txtAplicacaoInicial, txtAplicacaoFinal,
              QStringLiteral("O Código da Aplicação inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija"));
    declareRunFields();
    action(cmdCalcular, &frmMovQvCor::Calcular);
    connect(chkTipoConsulta, &QCheckBox::clicked, this, &frmMovQvCor::summaryToggled);

    openEngine(QStringLiteral("Calculo de Orçamento por faixa de Itens"));
}

frmMovQvCor::~frmMovQvCor() = default;

void frmMovQvCor::Calcular() {
    resultsShown_ = false;
    if (!startRun()) return;
    Run run;
    run.ranges.salesFamily = optVendas->isChecked();
    run.ranges.familyFrom = txtFamiliaInicial->text();
    run.ranges.familyTo = txtFamiliaFinal->text();
    run.ranges.itemFrom = txtProdutoInicial->text();
    run.ranges.itemTo = txtProdutoFinal->text();
    run.ranges.applicationFrom = txtAplicacaoInicial->text();
    run.ranges.applicationTo = txtAplicacaoFinal->text();
    run.type = budgetType(txtTipoOrcInicial);
    run.date = budgetDateText();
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
    const RunResult result = calculationStep([&] {
        return RunRange(common::session().db(), settings_, common::ctx().dbKind, request,
                        run.ranges);
    });
    calculationNanos_ = timer.nsecsElapsed();
    if (result.productsSelected == 0) {
        lastRun_.reset();
        showNothingCalculated(NothingCalculatedInRangeBudget, NothingCalculatedInRangeEngineering);
        return;
    }
    lastRun_ = run;
    ShowRangeBudget();
    ReportRunIssues(this, result.issues);
}

void frmMovQvCor::ShowRangeBudget() {
    if (!lastRun_) return;
    const bool summarised = chkTipoConsulta->isChecked();
    showBudget([&](common::ResultTable& table) {
        const std::vector<StoredBudgetLine> lines =
            ReadRangeBudget(common::session().db(), settings_.company, settings_.unit,
                            lastRun_->ranges, lastRun_->type, lastRun_->date);
        FillBudgetLines(table, lines,
                        summarised ? BudgetLayout::RangeSummarised : BudgetLayout::RangeDetailed,
                        RangeInactiveTest(lastRun_->ranges.itemFrom, lastRun_->ranges.itemTo));
    });
    RangeReportParams p = lastRun_->report;
    p.summarised = summarised;
    printLayout() = RangeCalculationReport(p, settings_.costCurrencies, &result());
    printLayout().actionButtons = {cmdCalcular};
    resultsShown_ = true;
    cmdCalcular->setEnabled(true);
}

void frmMovQvCor::summaryToggled() {
    if (!resultsShown_ || replaying()) return;
    runAction([this] { ShowRangeBudget(); });
}

void frmMovQvCor::ResetForm() {
    const QString date = txtDataOrc->text();
    const bool summarised = chkTipoConsulta->isChecked();
    ChildWindow::ResetForm();
    txtDataOrc->setText(date);
    chkTipoConsulta->setChecked(summarised);
}

}  // namespace calculation
