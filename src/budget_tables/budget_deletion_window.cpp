/*
 * Lists the budgets that match the fields and deletes that list after a confirmation. The query
 * fills found_, and the deletion works from this vector rather than from the grid, which may show
 * only part of it or just a count. The enabled state of cmdExcluir doubles as the mark that a list
 * is loaded: while it is on, a new type or family kind queries again. Clearing the fields or
 * losing the result empties found_ and switches the button off together. The constructor wires all
 * this up, and unit_ is read on opening for the deletion to use.
 */
#include "budget_tables/budget_deletion_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "budget_tables/budget_records.h"
#include "budget_tables/budget_table.h"
#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/services/field_checks.h"
#include "common/services/lookups.h"
#include "common/services/session.h"

namespace budget_tables {

namespace {

// YYYYMMDD of a masked date field; empty when it is blank.
QString storedDate(const QLineEdit* box) {
    // Turns the field's day-first digits into the stored order: 05/03/2024 gives 20240305. When no
    // date is read the result is empty, which the query takes as no bound.
    const auto date = common::ReadDateDigits(common::DateDigits(box->text()));
    return date ? date->toString(QStringLiteral("yyyyMMdd")) : QString();
}

}  // namespace

frmMovQvTOrcItemE::frmMovQvTOrcItemE(QWidget* parent)
    : ChildWindow(QStringLiteral("frmMovQvTOrcItemE"), 219, parent) {
    common::FormBuilder form(this);
    txtTipoOrcInicial = form.combo(QStringLiteral("txtTipoOrcInicial"), QStringLiteral("Tipo"));
    common::CaptionLabel(this, txtTipoOrcInicial, QStringLiteral("lblTipo"));
    auto* frame = new QGroupBox(QStringLiteral("Família"), this);
    frame->setObjectName(QStringLiteral("fraFamilia"));
    auto* options = new QHBoxLayout(frame);
    optVendas = new QRadioButton(QStringLiteral("de Vendas"), frame);
    optVendas->setObjectName(QStringLiteral("OptTipoFamilia(0)"));
    optMateriais = new QRadioButton(QStringLiteral("de Materiais"), frame);
    optMateriais->setObjectName(QStringLiteral("OptTipoFamilia(1)"));
    // One option has to be on from the start. The filter, the heading and the family lookup all
    // ask optVendas alone and take anything else as materials.
    optMateriais->setChecked(true);
    options->addWidget(optVendas);
    options->addWidget(optMateriais);
    form.place(frame);
    form.row();
    txtFamiliaInicial = form.text(QStringLiteral("txtFamiliaInicial"),
                                  QStringLiteral("Família de Materiais"), FamilyWidth);
    lblFamilia = common::CaptionLabel(this, txtFamiliaInicial, QStringLiteral("lblFamilia"));
    txtFamiliaFinal = form.text(QStringLiteral("txtFamiliaFinal"), QString(), FamilyWidth);
    form.row();
    txtProdutoInicial =
        form.text(QStringLiteral("txtProdutoInicial"), QStringLiteral("Código do Item"), ItemWidth);
    common::CaptionLabel(this, txtProdutoInicial, QStringLiteral("lblCommodityCode"));
    txtProdutoFinal = form.text(QStringLiteral("txtProdutoFinal"), QString(), ItemWidth);
    form.row();
    txtInicial = form.text(QStringLiteral("txtInicial"), QStringLiteral("Data"));
    common::CaptionLabel(this, txtInicial, QStringLiteral("lblData"));
    txtFinal = form.text(QStringLiteral("txtFinal"), QString());
    // The buttons must be made before the field chain below, which takes the pointers cmdConsultar
    // and cmdFim as they are at that moment.
    form.buttons(QueryButton | DeleteButton | PrintButton | ExportButton | ClearButton | EndButton);
    form.resultGrid()->setMinimumHeight(160);
    form.hint();

    // ----- Fields, in the order of Enter
    budgetTypeField(txtTipoOrcInicial)
        .hint(QStringLiteral("Selecione o tipo de orçamento a calcular."))
        .next(txtFamiliaInicial);
    // The window opens with no type chosen; Limpar chooses the first.
    txtTipoOrcInicial->setCurrentIndex(-1);
    // With a list loaded, a new type makes it stale, so the query runs again; without one the
    // choice has no effect yet. Nothing is queried while replaying() holds.
    onChoice(txtTipoOrcInicial, [this] {
        if (!replaying() && cmdExcluir->isEnabled()) Consultar();
    });
    // The family kind follows the same rule as the type: it queries again only while a deletion is
    // possible.
    familyKind({optVendas, optMateriais, lblFamilia, [this] { return cmdExcluir->isEnabled(); },
                [this] { Consultar(); }, txtFamiliaInicial,
                QStringLiteral("Selecione uma opção.")});
    // The option is read when the lookup is asked for, not when the field is set up, so the pick
    // list follows the family kind chosen at that time.
    const auto families = [this] {
        const common::LookupRequest q = DeletionFamilyLookup(optVendas->isChecked());
        return std::optional<common::LookupRequest>({q.caption, q.sql, q.params});
    };
    familyRange(txtFamiliaInicial, txtFamiliaFinal, families, txtProdutoInicial, FamilyWidth);
    rangeTest(txtFamiliaInicial, txtFamiliaFinal, DeletionFamilyRangeMessage, txtFamiliaFinal);
    const std::vector<common::ItemSearchTick> withBudget = {
        {common::ItemSearchPair::Orcamento, common::Presence::With}};
    field(txtProdutoInicial)
        .hint(QStringLiteral("Informe o Código de Item inicial. F2 - Consulta Itens."))
        .width(ItemWidth)
        .padded()
        .itemSearch(withBudget)
        .next(txtProdutoFinal);
    field(txtProdutoFinal)
        .hint(QStringLiteral("Informe o Código de Item final. F2 - Consulta Itens."))
        .rangeEnd(ItemWidth)
        .padded()
        .itemSearch(withBudget)
        .next(txtInicial);
    rangeTest(txtProdutoInicial, txtProdutoFinal, DeletionItemRangeMessage, txtProdutoInicial);
    dateField(txtInicial)
        .hint(QStringLiteral("Informe a data do registro inicial, F2 - Consulta calendário."))
        .next(txtFinal);
    dateField(txtFinal)
        .hint(QStringLiteral("Informe a data do registro final, F2 - Consulta calendário."))
        .rangeFrom(txtInicial, QStringLiteral("Data Final deve ser maior ou igual a data inicial"))
        .next({cmdConsultar, cmdFim});

    controlHint(grdconsulta, QStringLiteral("Consultando informações conforme parâmetros "
                                            "solicitados. F2-Copia seleção "));
    controlHint(cmdExcluir, QStringLiteral("Excluir os registros de orçamento."));
    controlHint(cmdLimpar, QStringLiteral("Cancelar a operação em andamento"));
    controlHint(cmdFim, QStringLiteral("Termina o programa"));

    // ----- The grid, its printout and the deletion
    resultColumns(DeletionResultTable({}).columns());
    sortColumns(grdconsulta, BudgetGridSortColumns());
    // Unlike the other windows' printouts, the heading shows the fields as they stand
    // when the printout starts, not as the query that listed the rows read them.
    printOf<DeletionReportParams>([this](const DeletionReportParams&, const common::ResultTable&) {
        return DeletionReport(reportParams());
    });
    // The deletion runs its own handler policy, so that the buttons it switches off are
    // on again whatever way the run ends; failed, Enter on "Excluir" runs it again.
    connect(cmdExcluir, &QPushButton::clicked, this,
            [this] { runAgainOnFailure(cmdExcluir, [this] { Excluir(); }); });
    // The list stays shown: Enter deletes what is left of it.
    actsOnShownRows(cmdExcluir);
    // Nothing is listed yet; query switches the button on once it has found rows.
    cmdExcluir->setEnabled(false);

    setCaption(QStringLiteral("Exclusão de registros de Orçamento"));
    // The deletion passes this unit on, together with the company, to say whose results lose their
    // references.
    openingRead([this] { unit_ = common::DefaultUnit(); });
    whenOpened([this] {
        setCaption(common::SessionCaption(QStringLiteral("Exclusão de registros de Orçamento")));
    });
}

// Takes the codes as typed; CheckDeletionRanges fills them to their widths afterwards. Only the
// dates are converted here, from the masked day-first form to YYYYMMDD.
DeletionFilter frmMovQvTOrcItemE::filter() const {
    DeletionFilter f;
    f.type = budgetType(txtTipoOrcInicial);
    f.salesFamilies = optVendas->isChecked();
    f.familyFrom = txtFamiliaInicial->text();
    f.familyTo = txtFamiliaFinal->text();
    f.itemFrom = txtProdutoInicial->text();
    f.itemTo = txtProdutoFinal->text();
    f.dateFrom = storedDate(txtInicial);
    f.dateTo = storedDate(txtFinal);
    return f;
}

// The values are matched to the struct's members by position, and neighbouring texts swapped by
// mistake would still compile. The dates stay in DDMMYYYY digits, because the heading cuts them in
// that order, unlike those of filter().
DeletionReportParams frmMovQvTOrcItemE::reportParams() const {
    return {txtTipoOrcInicial->currentText(),
            optVendas->isChecked(),
            txtFamiliaInicial->text(),
            txtFamiliaFinal->text(),
            txtProdutoInicial->text(),
            txtProdutoFinal->text(),
            common::DateDigits(txtInicial->text()),
            common::DateDigits(txtFinal->text())};
}

void frmMovQvTOrcItemE::DisableActionButtons() {
    for (QPushButton* b : {cmdConsultar, cmdExcluir, cmdImprimir, cmdGeraArq}) b->setEnabled(false);
}

void frmMovQvTOrcItemE::query(common::ResultTable& table) {
    // Button and list are reset before anything can fail, so a query that throws leaves no earlier
    // list open to deletion.
    cmdExcluir->setEnabled(false);
    found_.clear();
    // Only the rewritten filter is used from the check; the range tests set on the fields in the
    // constructor carry the same messages.
    const DeletionRangeCheck checked = CheckDeletionRanges(filter());
    found_ = QueryBudgetsForDeletion(common::session().db(), checked.filter);
    // The table is replaced as a whole below, so its capacity has to be saved first and handed to
    // the new one.
    const int capacity = table.capacity();
    if (found_.empty()) {
        table = DeletionResultTable({}, capacity);
        return;
    }
    const platform::MsgAnswer answer = platform::showMessage(
        DeletionQueryQuestion(static_cast<int>(found_.size())), platform::MsgButtons::YesNo,
        platform::MsgIcon::Warning, DeletionQuestionTitle, platform::MsgAnswer::No);
    // Answering No does not cancel: the grid then shows only the count, and "Excluir" still covers
    // all of found_.
    if (answer == platform::MsgAnswer::Yes)
        table = DeletionResultTable(found_, capacity);
    else
        table = DeletionCountTable(static_cast<int>(found_.size()));
    // Has to follow the assignment, which would otherwise overwrite the parameters. An empty
    // result returns earlier and gets none.
    table.setParameters(reportParams());
    cmdExcluir->setEnabled(true);
}

void frmMovQvTOrcItemE::Excluir() {
    const platform::MsgAnswer answer = platform::showMessage(
        DeletionConfirmQuestion, platform::MsgButtons::YesNo, platform::MsgIcon::Warning,
        DeletionQuestionTitle, platform::MsgAnswer::No);
    // Any answer other than Yes leaves before a button or a record has been touched, so the list
    // stays ready for another try.
    if (answer != platform::MsgAnswer::Yes) {
        platform::showMessage(DeletionCancelledMessage);
        txtTipoOrcInicial->setFocus();
        return;
    }
    common::DisableNavButtons(windowButtons());
    // Declared outside the action so that it outlives it. It gets a value only when
    // DeleteListedBudgets returns, and stays empty when that throws.
    std::optional<DeletionRun> run;
    // A failure that is no expected refusal ends the run; what it deleted stays deleted.
    // It is told with the buttons as the user pressed them and the focus on "Excluir"
    // (runAgainOnFailure): Enter runs the list again, passing over the budgets already
    // gone.
    const bool ran = runAction(
        [this, &run] {
            // A budget refused by the database is told as it happens; the run goes on.
            // The same refusal is told once (SQLite locks the whole file: every budget
            // after the first meets the same lock).
            QStringList toldAlready;
            // Repeats are recognised by their text: ten budgets with related rows give one box,
            // and a locked record among them gives a second.
            const auto told = [&toldAlready](const DeletionIssue& refused) {
                if (toldAlready.contains(refused.message)) return;
                toldAlready << refused.message;
                platform::showMessage(refused.message, platform::MsgButtons::Ok,
                                      platform::MsgIcon::Warning);
            };
            run = DeleteListedBudgets(common::session().db(), found_, common::ctx().companyCode,
                                      unit_, lockWait_, told);
        },
        [this] { common::EnableNavButtons(windowButtons()); });
    if (!ran) return;
    // This switches cmdConsultar off too, so enabling it again has to come after.
    DisableActionButtons();
    cmdConsultar->setEnabled(true);
    if (run) platform::showMessage(DeletionSummaryMessage(*run));
    txtTipoOrcInicial->setFocus();
}

// List and button go together: a found_ left behind could be deleted without being on the screen.
void frmMovQvTOrcItemE::resultDropped() {
    found_.clear();
    cmdExcluir->setEnabled(false);
}

void frmMovQvTOrcItemE::resetControls() {
    // The button goes off before the combo is changed, because the choice handler queries while it
    // is on.
    cmdExcluir->setEnabled(false);
    found_.clear();
    txtTipoOrcInicial->setCurrentIndex(0);
    setBudgetType(txtTipoOrcInicial, QStringLiteral("M"));
}

}  // namespace budget_tables
