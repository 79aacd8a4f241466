/*
 * Builds the dialog that asks for the ranges and options of the engineering copy, and runs it. The
 * constructor makes the fields, links them for Enter and F2 and reads the default unit; the opener
 * may then fill the ranges through setRange. Pressing cmdIncluir leads to Copiar, which shows the
 * ranges in their compared form, checks them, runs CopyEngineeringSheets with the buttons off,
 * places the focus and finally tells the outcome.
 */
#include "budget_tables/operation_sheet_copy_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <optional>

#include "budget_tables/budget_table.h"
#include "budget_tables/maintenance_window.h"
#include "budget_tables/operation_sheet_copy.h"
#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/kit/item_search_query.h"
#include "common/services/lookup_statements.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "platform/dialogs.h"

namespace budget_tables {

namespace {

// End of the revision range when the dialog opens and after a reset. It sorts after codes of
// digits, so such a start can be typed without touching the end; the range is checked even when
// only released revisions are copied.
const QString LastRevision = QStringLiteral("ZZ");

}  // namespace

frmMovQvFopCarga::frmMovQvFopCarga(QWidget* parent)
    : ChildWindow(QStringLiteral("frmMovQvFopCarga"), 0, parent) {
    setCaption(QStringLiteral("Copiar da Folha de Operação de Engenharia"));
    common::FormBuilder form(this);
    form.note(QStringLiteral("lblFamilia"), QStringLiteral("Família de Materiais"));
    // The fields are all made before any is linked further down: next() takes the pointer of a
    // later field, and these members hold no value until assigned here.
    txtFamiliaInicial =
        form.text(QStringLiteral("txtFamiliaInicial"), QStringLiteral("Inicial"), FamilyWidth);
    txtFamiliaFinal =
        form.text(QStringLiteral("txtFamiliaFinal"), QStringLiteral("Final"), FamilyWidth);
    form.note(QStringLiteral("lblCommodityCode"), QStringLiteral("Código do Item"));
    txtCodigoItemInicial =
        form.text(QStringLiteral("txtCodigoItemInicial"), QStringLiteral("Inicial"), ItemWidth);
    txtCodigoItemFinal =
        form.text(QStringLiteral("txtCodigoItemFinal"), QStringLiteral("Final"), ItemWidth);
    form.note(QStringLiteral("lblUnidade"), QStringLiteral("Rev."));
    // Up to 8 characters can be typed, but the copy compares RevisionWidth of them; Copiar writes
    // the cut text back so that the user sees it.
    txtRevisaoInicial =
        form.text(QStringLiteral("txtRevisãoInicial"), QStringLiteral("Inicial"), 8);
    txtRevisaoFinal = form.text(QStringLiteral("txtRevisãoFinal"), QStringLiteral("Final"), 8);
    form.row();
    chkUltRev = form.check(QStringLiteral("chkUltRev"), QStringLiteral("Ultima revisão"), true);
    chkAltera = form.check(QStringLiteral("chkAltera"),
                           QStringLiteral("Atualiza informação dos registros existentes"), true);
    form.buttons(IncludeButton | ClearButton | EndButton);
    form.hint();
    // The longer hints take two lines: the fields keep their height all the same.
    hintLabel()->setMinimumHeight(2 * hintLabel()->fontMetrics().lineSpacing() + 6);
    setActionButton(cmdIncluir);

    // Enter moves on without checking; the ranges are checked by the copy.
    const auto families = [] { return common::RequestOf(SheetFamilyLookup()); };
    const auto revisions = [] { return common::RequestOf(common::AnyRevisionLookup()); };
    // Given to both item fields, so that their search asks for items with an engineering sheet,
    // the ones the copy can find something for.
    const std::vector<common::ItemSearchTick> withEngineeringSheet = {
        {common::ItemSearchPair::FOEng, common::Presence::With}};
    field(txtFamiliaInicial)
        .hint(QStringLiteral(
            "Informe a Família de Materiais inicial. F2 - Consulta Família de Materiais."))
        .width(FamilyWidth)
        .pickList(families)
        .next(txtFamiliaFinal);
    field(txtFamiliaFinal)
        .hint(QStringLiteral(
            "Informe a Família de Materiais final. F2 - Consulta Família de Materiais."))
        .rangeEnd(FamilyWidth)
        .pickList(families)
        .next(txtCodigoItemInicial);
    field(txtCodigoItemInicial)
        .hint(QStringLiteral(
            "Informe código de item inicial para a copia. F2 - Consulta códigos de itens."))
        .width(ItemWidth)
        .itemSearch(withEngineeringSheet)
        .next(txtCodigoItemFinal);
    field(txtCodigoItemFinal)
        .hint(QStringLiteral(
            "Informe código de item Final para a copia. F2 - Consulta códigos de itens."))
        .rangeEnd(ItemWidth)
        .itemSearch(withEngineeringSheet)
        .next(txtRevisaoInicial);
    field(txtRevisaoInicial)
        .hint(QStringLiteral("Informe a revisão inicial para a copia. F2 - Consulta códigos de "
                             "revisão cadastrados."))
        .width(8)
        .pickList(revisions)
        .next(txtRevisaoFinal);
    field(txtRevisaoFinal)
        .hint(QStringLiteral("Informe a revisão final para a copia. F2 - Consulta códigos de "
                             "revisão cadastrados."))
        .width(8)
        .resetTo(LastRevision)
        .pickList(revisions)
        .next(cmdIncluir);
    // resetTo serves later resets; the first showing needs the text set here.
    txtRevisaoFinal->setText(LastRevision);

    const std::pair<QPushButton*, QString> buttonHints[] = {
        {cmdIncluir,
         QStringLiteral("Copiar folha de operação de engenharia para parâmetros informados.")},
        {cmdLimpar, QStringLiteral("Cancelar a operação em andamento")},
        {cmdFim, QStringLiteral("Terminar a execução do programa")}};
    for (const auto& [button, hint] : buttonHints) controlHint(button, hint);
    connect(cmdIncluir, &QPushButton::clicked, this, &frmMovQvFopCarga::Copiar);
    // The unit is read once, at opening, and serves each copy made from this dialog, whereas the
    // company is taken from the context at each press.
    openingRead([this] { unit_ = common::DefaultUnit(); });
    cmdIncluir->setEnabled(true);
    txtFamiliaInicial->setFocus();
}

// Equal ends pass the range check, so this narrows the copy to one item. The family range is left
// as it is and still applies, and the revision counts only once chkUltRev is unticked.
void frmMovQvFopCarga::setRange(const QString& item, const QString& revision) {
    txtCodigoItemInicial->setText(item);
    txtCodigoItemFinal->setText(item);
    txtRevisaoInicial->setText(revision);
    txtRevisaoFinal->setText(revision);
}

void frmMovQvFopCarga::ResetForm() {
    cmdIncluir->setEnabled(false);
    ChildWindow::ResetForm();
    // Both ticks go back to the state the constructor gives them, after the base reset so that
    // they stand whatever it does to the boxes.
    chkUltRev->setChecked(true);
    chkAltera->setChecked(true);
    // Enabled before the focus is set, because Qt gives no focus to a disabled widget.
    cmdIncluir->setEnabled(true);
    cmdIncluir->setFocus();
}

void frmMovQvFopCarga::Copiar() {
    // Taken before the buttons are disabled, since disabling the focused widget moves the focus
    // away. The QPointer turns null if the widget is destroyed meanwhile.
    const QPointer<QWidget> pressed = QApplication::focusWidget();
    common::DisableNavButtons(windowButtons(), QStringLiteral("N"));
    // The values must follow the member order of SheetCopyRequest: six texts and two flags stand
    // side by side, and a swapped pair would still build.
    SheetCopyRequest typed{txtFamiliaInicial->text(),    txtFamiliaFinal->text(),
                           txtCodigoItemInicial->text(), txtCodigoItemFinal->text(),
                           txtRevisaoInicial->text(),    txtRevisaoFinal->text(),
                           chkUltRev->isChecked(),       chkAltera->isChecked()};
    // The ranges as they are compared: without apostrophes, filled or cut to width.
    const SheetCopyRequest request = typed.padded();
    txtFamiliaInicial->setText(request.familyFrom);
    txtFamiliaFinal->setText(request.familyTo);
    txtCodigoItemInicial->setText(request.itemFrom);
    txtCodigoItemFinal->setText(request.itemTo);
    txtRevisaoInicial->setText(request.revisionFrom);
    txtRevisaoFinal->setText(request.revisionTo);
    // Stays empty when a range is refused or the copy throws; the focus and message steps below
    // rely on that to tell these cases from a run that returned a result.
    std::optional<SheetCopyResult> copied;
    const RangeCheck range = CheckSheetCopyRanges(request);
    if (range.message.isEmpty()) {
        // The button is off while the copy runs, and on again before a failure is told,
        // which gives it the focus back.
        runAction(
            [this, &copied, &request] {
                cmdIncluir->setEnabled(false);
                copied = CopyEngineeringSheets(common::session().db(), common::ctx().companyCode,
                                               unit_, request);
            },
            [this] {
                // Has to happen before the focus step below, which goes back to the pressed button
                // only if it is enabled.
                cmdIncluir->setEnabled(true);
                common::EnableNavButtons(windowButtons(), QStringLiteral("N"));
            });
    } else {
        // No action runs on a refused range, so the buttons disabled at the top are given back
        // here.
        common::EnableNavButtons(windowButtons(), QStringLiteral("N"));
    }
    // A range refused leaves the focus on the field it names; a copy refused or failed
    // goes back to the button pressed (Enter tries again); a run that ended leaves it on
    // "&Fim".
    if (range.focus == RangeField::FamilyFrom)
        txtFamiliaInicial->setFocus();
    else if (range.focus == RangeField::ItemTo)
        txtCodigoItemFinal->setFocus();
    else if (range.message.isEmpty() && (!copied || copied->outcome != SheetCopyOutcome::Copied) &&
             pressed && pressed->isEnabled())
        pressed->setFocus();
    else
        cmdFim->setFocus();
    const auto tell = [this](const QString& message, platform::MsgIcon icon) {
        // In front of the window that opened it while the box shows, and after.
        activateForm();
        platform::showMessage(message, platform::MsgButtons::Ok, icon);
        activateForm();
    };
    // At most one of these two boxes appears, as a refused range leaves copied empty. A run that
    // ended is told as information even if it skipped operations; no source found or a locked row
    // is told as a warning.
    if (!range.message.isEmpty()) tell(range.message, platform::MsgIcon::Warning);
    if (copied && !copied->message.isEmpty())
        tell(copied->message, copied->outcome == SheetCopyOutcome::Copied
                                  ? platform::MsgIcon::Information
                                  : platform::MsgIcon::Warning);
}

}  // namespace budget_tables
