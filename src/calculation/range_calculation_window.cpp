#include "calculation/range_calculation_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "calculation/budget_display.h"
#include "calculation/calculation_checks.h"
#include "calculation/window_support.h"
#include "common/field_checks.h"
#include "common/form_builder.h"
#include "common/session.h"
#include "platform/dialogs.h"
#include "platform/grid.h"

namespace calculation {

namespace {

const QString NothingCalculatedBudget = QStringLiteral(
    "Nada foi calculado: nenhum produto das faixas informadas tem estrutura na revisão "
    "liberada na Estrutura de Orçamento.");
const QString NothingCalculatedEngineering = QStringLiteral(
    "Nada foi calculado: nenhum produto das faixas informadas tem estrutura na revisão "
    "liberada na Estrutura de Engenharia.");

}  // namespace

frmMovQvCor::frmMovQvCor(QWidget* parent) : ChildWindow(QStringLiteral("frmMovQvCor"), 22, parent) {
    using common::FormBuilder;
    FormBuilder form(this);
    txtTipoOrcInicial = form.combo(QStringLiteral("txtTipoOrcInicial"), QStringLiteral("Tipo"));
    optVendas = form.option(QStringLiteral("OptTipoFamilia(0)"), QStringLiteral("de Vendas"));
    optMateriais =
        form.option(QStringLiteral("OptTipoFamilia(1)"), QStringLiteral("de Materiais"), true);
    form.row();
    txtFamiliaInicial =
        form.text(QStringLiteral("txtFamiliaInicial"), QStringLiteral("Família de Materiais"), 10);
    lblFamilia = CaptionLabelOf(this, txtFamiliaInicial, QStringLiteral("lblFamilia"));
    txtFamiliaFinal = form.text(QStringLiteral("txtFamiliaFinal"), QString(), 10);
    txtProdutoInicial =
        form.text(QStringLiteral("txtProdutoInicial"), QStringLiteral("Código do Item"), 16);
    txtProdutoFinal = form.text(QStringLiteral("txtProdutoFinal"), QString(), 16);
    form.row();
    txtAplicacaoInicial =
        form.text(QStringLiteral("txtAplicacaoInicial"), QStringLiteral("Aplicação"), 15);
    txtAplicacaoFinal = form.text(QStringLiteral("txtAplicacaoFinal"), QString(), 15);
    txtDataOrc = form.text(QStringLiteral("txtDataOrc"), QStringLiteral("Data Orçamento"));
    txtQuantidade =
        form.text(QStringLiteral("txtQuantidade"), QStringLiteral("Quantidade orçada"), 14);
    txtQuantidade->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtQuantidade->setText(QStringLiteral("1"));
    form.row();
    chkEstruturaOrc = form.check(QStringLiteral("chkEstruturaOrc"),
                                 QStringLiteral("Usa Estrutura de Orçamento"), true);
    chkFOOrc = form.check(QStringLiteral("chkFOOrc"), QStringLiteral("Usa FO de Orçamento"), true);
    chkTipoConsulta =
        form.check(QStringLiteral("chkTipoConsulta"), QStringLiteral("Resultado Resumido"), true);

    form.buttons(PrintButton | ExportButton | ClearButton | EndButton);
    cmdCalcular =
        AddBarButton(cmdLimpar, QStringLiteral("cmdCalcular"), QStringLiteral("&Calcular"));
    form.resultGrid();
    grdconsulta->setMinimumHeight(DesignGridHeight);
    AddInactiveLegend(this);
    form.hint();

    // ----- Fields
    budgetTypeField(txtTipoOrcInicial)
        .hint(QStringLiteral("Selecione o tipo de orçamento a calcular."))
        .next(txtFamiliaInicial);
    txtTipoOrcInicial->setCurrentIndex(-1);
    familyKind({optVendas, optMateriais, lblFamilia, {}, {}, nullptr});
    const auto families = [this] { return RequestOf(FamilyLookup(optVendas->isChecked(), false)); };
    field(txtFamiliaInicial)
        .hint(QStringLiteral("Informe o Código da Família inicial. F2 - Consulta Famílias."))
        .width(10)
        .padded()
        .resetTo(QString())
        .pickList(families)
        .next(txtFamiliaFinal);
    field(txtFamiliaFinal)
        .hint(QStringLiteral("Informe o Código da Família final. F2 - Consulta Famílias."))
        .rangeEnd(10)
        .padded()
        .pickList(families)
        .next(txtProdutoInicial);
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
    field(txtAplicacaoInicial)
        .hint(QStringLiteral("Informe o Código da Aplicação inicial. F2 - Consulta Aplicações."))
        .width(15)
        .padded()
        .resetTo(QString())
        .pickList(applications)
        .next(txtAplicacaoFinal);
    field(txtAplicacaoFinal)
        .hint(QStringLiteral("Informe o Código da Aplicação final. F2 - Consulta Aplicações."))
        .rangeEnd(15)
        .padded()
        .pickList(applications)
        .next(txtDataOrc);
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
    dateField(txtDataOrc)
        .hint(QStringLiteral("Informe a data do orçamento. F2 - Consulta Calendário."))
        .message(CalculationDateMessage)
        .blankRefused()
        .next(txtQuantidade);
    quantityField(txtQuantidade)
        .hint(QStringLiteral("Informe a quantidade a orçar."))
        .resetTo(QStringLiteral("1"))
        .next({cmdCalcular, cmdFim});
    action(cmdCalcular, &frmMovQvCor::Calcular);
    connect(chkTipoConsulta, &QCheckBox::clicked, this, &frmMovQvCor::summaryToggled);

    runAction([this] {
        settings_ = LoadCostSettings(common::session().db(), common::ctx().companyCode);
        if (!settings_.message.isEmpty()) {
            platform::showMessage(settings_.message, platform::MsgButtons::Ok,
                                  platform::MsgIcon::None);
            return;
        }
        inputs_ = std::make_unique<StatementInputs>(common::session().db(), settings_.company,
                                                    settings_.unit, common::ctx().dbKind);
        writer_ = std::make_unique<StatementBudgetWriter>(common::session().db());
        engine_ = std::make_unique<CostEngine>(settings_, *inputs_, *writer_);
        settingsLoaded_ = true;
        setCaption(WindowCaption(QStringLiteral("Calculo de Orçamento por faixa de Itens - ")));
    });
    if (caption().isEmpty()) setCaption(QStringLiteral("Calculo de Orçamento por faixa de Itens"));
    cmdCalcular->setEnabled(settingsLoaded_);
    if (settingsLoaded_) setActionButton(cmdCalcular);
    resultColumns(BudgetDisplayTable(settings_.costCurrencies).columns());
    QTimer::singleShot(0, this, [this] { GrowToFit(this); });
}

frmMovQvCor::~frmMovQvCor() = default;

void frmMovQvCor::DisableActions() {
    for (QPushButton* b : {cmdCalcular, cmdImprimir, cmdGeraArq}) b->setEnabled(false);
}

QString frmMovQvCor::budgetDateText() const {
    const auto date = common::ReadDateDigits(common::DateDigits(txtDataOrc->text()));
    return date ? date->toString(QStringLiteral("yyyyMMdd")) : QString();
}

void frmMovQvCor::Calcular() {
    resultsShown_ = false;
    if (!engine_) return;
    if (!ValidateParams()) return;
    if (budgetType(txtTipoOrcInicial) == u"C") {
        refuse(txtTipoOrcInicial, QuotationTypeMessage);
        return;
    }
    DisableActions();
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

    CalculationRequest request;
    request.budgetType = run.type;
    request.budgetDate = QDate::fromString(run.date, QStringLiteral("yyyyMMdd"));
    common::ReadQuantity(txtQuantidade->text(), &request.quantity);
    request.sources = {chkEstruturaOrc->isChecked(), chkFOOrc->isChecked()};
    RunResult result;
    try {
        result = engine_->calculateRange(request, run.ranges);
    } catch (...) {
        cmdCalcular->setEnabled(true);
        throw;
    }
    if (result.productsSelected == 0) {
        mutableResult() = BudgetDisplayTable(settings_.costCurrencies);
        grdconsulta->hide();
        lastRun_.reset();
        cmdCalcular->setEnabled(true);
        platform::showMessage(
            chkEstruturaOrc->isChecked() ? NothingCalculatedBudget : NothingCalculatedEngineering,
            platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        return;
    }
    lastRun_ = run;
    ShowRangeBudget();
    ReportRunIssues(this, result.issues);
}

void frmMovQvCor::ShowRangeBudget() {
    if (!lastRun_) return;
    const bool summarised = chkTipoConsulta->isChecked();
    common::ResultTable table = BudgetDisplayTable(settings_.costCurrencies);
    table.setCapacity(grdconsulta->capacity());
    try {
        const std::vector<StoredBudgetLine> lines =
            ReadRangeBudget(common::session().db(), settings_.company, settings_.unit,
                            lastRun_->ranges, lastRun_->type, lastRun_->date);
        FillBudgetLines(table, lines,
                        summarised ? BudgetLayout::RangeSummarised : BudgetLayout::RangeDetailed,
                        SessionInactiveTest());
    } catch (...) {
        cmdCalcular->setEnabled(true);
        throw;
    }
    mutableResult() = std::move(table);
    showResult();
    GrowToFit(this);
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

void frmMovQvCor::resetControls() {
    txtTipoOrcInicial->setCurrentIndex(0);
    setBudgetType(txtTipoOrcInicial, QStringLiteral("M"));
    cmdCalcular->setEnabled(settingsLoaded_);
}

}  // namespace calculation
