/*
 * Lets the user calculate the budget of one item and revision and shows the stored result. The
 * constructor builds the controls, declares their checks and look-ups, and opens the engine last.
 * A run goes from the button to Calcular, which passes the request and the typed item to RunItem,
 * and then to ShowItemBudget, which reads the budget back from the database. The budget-structure
 * tick is shared state: it steers the searches, the product checks and the printout heading.
 */
#include "calculation/item_calculation_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "calculation/budget_display.h"
#include "calculation/calculation_window.h"
#include "calculation/window_runs.h"
#include "common/kit/form_builder.h"
#include "common/kit/window_parts.h"
#include "common/services/field_checks.h"
#include "common/services/lookup_statements.h"
#include "common/services/session.h"

namespace calculation {

frmMovQvCoU::frmMovQvCoU(QWidget* parent)
    : CalculationWindow(QStringLiteral("frmMovQvCoU"), 25, parent) {
    using common::FormBuilder;
    FormBuilder form(this);
    addType(form);
    txtCodigoItem =
        form.text(QStringLiteral("txtCódigoItem"), QStringLiteral("Código do Item"), 16);
    txtRevisao = form.text(QStringLiteral("txtRevisão"), QStringLiteral("Revisão"), 2);
    lblStatusInativo = common::InactiveMark(form, QStringLiteral("lblStatusInativo"));
    lblDescricao = form.note(QStringLiteral("lblDescrição"), {});
    lblDescricao->setFrameShape(QFrame::Box);
    form.row();
    lblDescProcedencia = new QLabel(this);
    lblDescProcedencia->setObjectName(QStringLiteral("lblDescProcedencia"));
    lblDescProcedencia->setFrameShape(QFrame::Box);
    form.place(lblDescProcedencia, QStringLiteral("Procedência"));
    lblDescUnidMedida = new QLabel(this);
    lblDescUnidMedida->setObjectName(QStringLiteral("lblDescUnidMedida"));
    lblDescUnidMedida->setFrameShape(QFrame::Box);
    form.place(lblDescUnidMedida, QStringLiteral("Unid. Medida"));
    addRunControls(form);
    lblCodigoItem = common::CaptionLabel(this, txtCodigoItem, QStringLiteral("lblCódigoItem"));

    addCalculationBar(form);

    // ----- Fields, in the order Enter and ValidateParams take them
    declareTypeField(txtCodigoItem);
    field(txtCodigoItem)
        .hint(QStringLiteral("Informe um código de item. F2 - Consulta Código de item, F3 - "
                             "Consulta Item com custo de orçamento"))
        .width(16)
        .itemSearch([this] {
            // The tick is read each time the search asks, so changing it after the window is built
            // still changes which structure the item must have.
            return std::vector<common::ItemSearchTick>{{chkEstruturaOrc->isChecked()
                                                            ? common::ItemSearchPair::EstruturaOrc
                                                            : common::ItemSearchPair::EstruturaEng,
                                                        common::Presence::With}};
        })
        .pickList(
            [this] {
                // The company and unit are read when the list is requested, not while the field is
                // being declared: at this point of the constructor the engine has not been opened
                // yet.
                return RequestOf(common::CalculableItemLookup(settings_.company, settings_.unit,
                                                              chkEstruturaOrc->isChecked()));
            },
            Qt::Key_F3)
        .check([this] { return checkProductItem(*this, productSource(), txtQuantidade); });
    // The revision list depends on the item typed at that moment, so the item has to be filled in
    // first.
    field(txtRevisao)
        .hint(QStringLiteral("Informe uma revisão para o item. F2 - Consulta revisões do item"))
        .width(2)
        .pickList([this] { return RequestOf(common::RevisionLookup(txtCodigoItem->text())); })
        .check([this] { return checkProductRevision(*this, productSource(), txtDataOrc); });
    declareRunFields();
    runButton(cmdCalcular, &frmMovQvCoU::Calcular);
    budgetPrintout(&ItemCalculationReport);

    // ----- Opening: the settings of the company and unit
    openEngine(QStringLiteral("Calculo de Orçamento por Item\\Revisão"), ItemMenuCaption);
}

frmMovQvCoU::~frmMovQvCoU() = default;

// Built afresh on every call, so the item and revision checks follow the current tick instead of a
// copy taken at opening.
common::ProductSource frmMovQvCoU::productSource() const {
    return {settings_.company, settings_.unit, chkEstruturaOrc->isChecked()};
}

void frmMovQvCoU::Calcular() {
    // A refused start leaves before the request is built, so nothing is calculated or shown.
    if (!startRun()) return;
    const CalculationRequest request = runRequest();
    // Times RunItem alone; starting the run and displaying the budget are not counted.
    QElapsedTimer timer;
    timer.start();
    const RunResult run = RunItem(common::session().db(), settings_, common::ctx().dbKind, request,
                                  txtCodigoItem->text(), txtRevisao->text());
    calculationNanos_ = timer.nsecsElapsed();
    // No product selected means there is no result of this run to show, so the method ends before
    // the stored budget is read.
    if (run.productsSelected == 0) {
        showNothingCalculated(QStringLiteral("não há produto com estrutura na revisão informada"));
        return;
    }
    // The display is handed over as a callback together with the issues the run collected, so a
    // run that selected a product but met problems still reports them.
    showRunEnd([this] { ShowItemBudget(); }, run.issues);
}

void frmMovQvCoU::ShowItemBudget() {
    // The printout's heading shows what this run was asked.
    ItemReportParams p;
    // These are the texts on screen when the budget is shown, not values taken from the run's
    // request.
    p.typeText = txtTipoOrcInicial->currentText();
    p.item = txtCodigoItem->text();
    p.revision = txtRevisao->text();
    p.description = lblDescricao->text();
    p.procedence = lblDescProcedencia->text();
    p.unitOfMeasure = lblDescUnidMedida->text();
    p.date = common::DateDigits(txtDataOrc->text());
    p.quantity = txtQuantidade->text();
    p.budgetStructure = chkEstruturaOrc->isChecked();
    p.budgetSheet = chkFOOrc->isChecked();
    // The callback uses the heading by reference, so it has to run before this method returns.
    showBudget([&](common::ResultTable& table) {
        // The lines are looked up by company, unit, type, item, revision and date. The table
        // therefore shows what the database holds, not figures kept in memory by the run.
        const std::vector<StoredBudgetLine> lines =
            ReadItemBudget(common::session().db(), settings_.company, settings_.unit,
                           budgetType(txtTipoOrcInicial), txtCodigoItem->text(), txtRevisao->text(),
                           budgetDateText());
        FillBudgetLines(table, lines, BudgetLayout::Item, SessionInactiveTest());
        // Keeps the filled table with its heading, so it must come after the lines are in place.
        keepForPrintout(table, p);
    });
    cmdCalcular->setEnabled(true);
}

void frmMovQvCoU::resetControls() {
    // The shared controls are reset first, then the product labels that belong to the cleared
    // item.
    CalculationWindow::resetControls();
    clearProductLabels();
}

}  // namespace calculation
