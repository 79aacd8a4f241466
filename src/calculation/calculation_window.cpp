#include "calculation/calculation_window.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include "calculation/budget_display.h"
#include "common/kit/budget_fields.h"
#include "common/kit/form_builder.h"
#include "common/services/field_checks.h"
#include "common/services/session.h"
#include "platform/dialogs.h"

namespace calculation {

CalculationWindow::CalculationWindow(const QString& formName, int functionCode, QWidget* parent)
    : ChildWindow(formName, functionCode, parent), ParameterBand(this) {}

CalculationWindow::~CalculationWindow() = default;

void CalculationWindow::addRunControls(common::FormBuilder& form) {
    txtDataOrc = form.text(QStringLiteral("txtDataOrc"), QStringLiteral("Data Orçamento"));
    txtQuantidade = common::AddQuantityBox(form);
    form.row();
    chkEstruturaOrc = form.check(QStringLiteral("chkEstruturaOrc"),
                                 QStringLiteral("Usa Estrutura de Orçamento"), true);
    chkFOOrc = form.check(QStringLiteral("chkFOOrc"), QStringLiteral("Usa FO de Orçamento"), true);
}

void CalculationWindow::addCalculationBar(common::FormBuilder& form) {
    form.buttons(PrintButton | ExportButton | ClearButton | EndButton);
    cmdCalcular =
        AddBarButton(cmdLimpar, QStringLiteral("cmdCalcular"), QStringLiteral("&Calcular"));
    form.resultGrid();
    grdconsulta->setMinimumHeight(DesignGridHeight);
    AddInactiveLegend(this);
    form.hint();
}

void CalculationWindow::declareTypeField(QWidget* next) {
    typeField(next, QStringLiteral("Selecione o tipo de orçamento a calcular."));
    txtTipoOrcInicial->setCurrentIndex(-1);
}

void CalculationWindow::declareRunFields() {
    common::BudgetDateAndQuantityFields(*this, txtDataOrc, txtQuantidade, {cmdCalcular, cmdFim});
}

void CalculationWindow::openEngine(const QString& title, const QString& menuCaption) {
    menuCaption_ = menuCaption;
    setCaption(title);
    const bool read = openingRead([this] {
        settings_ = LoadCostSettings(common::session().db(), common::ctx().companyCode);
        settingsLoaded_ = settings_.message.isEmpty();
    });
    if (read && !settingsLoaded_)
        platform::showMessage(settings_.message, platform::MsgButtons::Ok, platform::MsgIcon::None);
    // Settings read later, at an action of the window, caption it then ("Calcular" tells
    // why settings read and incomplete leave nothing to calculate).
    whenOpenedWhole([this, title] {
        if (settingsLoaded_) setCaption(common::SessionCaption(title));
        return settingsLoaded_;
    });
    // Settings that could not be read are read again by "Calcular"; only settings read
    // and incomplete leave nothing to calculate.
    cmdCalcular->setEnabled(settings_.message.isEmpty());
    if (cmdCalcular->isEnabled()) setActionButton(cmdCalcular);
    resultColumns(BudgetDisplayTable(settings_.costCurrencies).columns());
    QTimer::singleShot(0, this, [this] { GrowToFit(this); });
}

void CalculationWindow::resetControls() {
    resetType(QStringLiteral("M"));
    cmdCalcular->setEnabled(settings_.message.isEmpty());
}

void CalculationWindow::DisableActions() {
    for (QPushButton* b : {cmdCalcular, cmdImprimir, cmdGeraArq}) b->setEnabled(false);
}

bool CalculationWindow::startRun() {
    // The settings were read again as the action started.
    if (!settingsLoaded_) {
        platform::showMessage(settings_.message, platform::MsgButtons::Ok, platform::MsgIcon::None);
        return false;
    }
    if (!ValidateParams()) return false;
    if (budgetType(txtTipoOrcInicial) == u"C") {
        refuse(txtTipoOrcInicial, QuotationTypeMessage);
        return false;
    }
    DisableActions();
    return true;
}

QString CalculationWindow::budgetDateText() const { return common::StoredDate(txtDataOrc->text()); }

CalculationRequest CalculationWindow::runRequest() const {
    CalculationRequest request;
    request.budgetType = budgetType(txtTipoOrcInicial);
    request.budgetDate = QDate::fromString(budgetDateText(), QStringLiteral("yyyyMMdd"));
    common::ReadQuantity(txtQuantidade->text(), &request.quantity);
    request.sources = {chkEstruturaOrc->isChecked(), chkFOOrc->isChecked()};
    return request;
}

void CalculationWindow::showNothingCalculated(const QString& why, const QStringList& named) {
    mutableResult() = BudgetDisplayTable(settings_.costCurrencies);
    grdconsulta->hide();
    cmdCalcular->setEnabled(true);
    QString text = QStringLiteral("Nada foi calculado: ") + why +
                   (chkEstruturaOrc->isChecked() ? QStringLiteral(" na Estrutura de Orçamento.")
                                                 : QStringLiteral(" na Estrutura de Engenharia."));
    for (const QString& n : named) text += u'\n' + n;
    platform::showMessage(text, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

void CalculationWindow::showBudget(const std::function<void(common::ResultTable&)>& fill) {
    common::ResultTable table = BudgetDisplayTable(settings_.costCurrencies);
    table.setCapacity(grdconsulta->capacity());
    fill(table);
    mutableResult() = std::move(table);
    refreshResult();
    GrowToFit(this);
}

void CalculationWindow::showRunEnd(const std::function<void()>& showStored,
                                   std::vector<RunIssue> issues) {
    try {
        showStored();
    } catch (const platform::Failure& failure) {
        // Whatever the failure, a lost connection too, the run's own list tells it: only
        // the list says what the run left stored (a box for the read alone would say
        // that nothing of it was kept).
        mutableResult() = BudgetDisplayTable(settings_.costCurrencies);
        grdconsulta->hide();
        // The run may be asked again once what stopped the read is gone.
        cmdCalcular->setEnabled(true);
        issues.push_back({IssueKind::NotShown, QString(),
                          platform::toldWithOutcome(failure.error(), QStringLiteral("."))});
        // The loss is told by the list: what follows (the main window's activation)
        // does not tell it again.
        if (failure.error().connectionLost) {
            common::session().connectionLossTold = true;
            common::session().lossToldIn = common::session().userAction;
        }
    }
    if (issues.empty()) return;
    // The list read and closed, Enter runs the calculation again.
    if (ReportRunIssues(this, issues,
                        {menuCaption_, txtTipoOrcInicial->currentText(), txtDataOrc->text()},
                        cmdCalcular))
        return;
    keysAfterAction(cmdCalcular);
}

}  // namespace calculation
