/*
 * Builds the dialog that copies the shown item budget to a range of items and revisions. The
 * opener hands over the budget through setSource, which keeps its key in source_ and fills the
 * read-only boxes. The user then enters the target type, ranges and date, each field naming the
 * one that follows it. Once the base dialog has run its checks, copy() gathers source_ and the
 * target fields into a CopyRequest and turns the result into a message and icon.
 */
#include "budget_tables/item_budget_copy_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "budget_tables/item_budget_copy.h"
#include "budget_tables/item_budget_store.h"
#include "common/kit/form_builder.h"
#include "common/kit/item_boxes.h"
#include "common/kit/window_parts.h"
#include "common/services/session.h"

namespace budget_tables {

frmMovQvTOrcItemC::frmMovQvTOrcItemC(QWidget* parent)
    : common::CopyDialog(QStringLiteral("frmMovQvTOrcItemC"),
                         QStringLiteral("Copiar Informações de orçamento"), 0, parent) {
    common::FormBuilder form(this);
    // The budget copied.
    txtTipoOrc = common::LockedBox(form, QStringLiteral("txtTipoOrc"), QStringLiteral("Tipo"), 30);
    // A hidden box that carries the type code itself, such as "M", since txtTipoOrc shows only its
    // caption.
    xTipoOrc = new QLineEdit(this);
    xTipoOrc->setObjectName(QStringLiteral("xTipoOrc"));
    xTipoOrc->setMaxLength(50);
    xTipoOrc->setReadOnly(true);
    xTipoOrc->setEnabled(false);
    xTipoOrc->hide();
    txtCodigoItem = common::LockedBox(form, QStringLiteral("txtCódigoItem"),
                                      QStringLiteral("Código do Item"), 16);
    txtRevisao =
        common::LockedBox(form, QStringLiteral("txtRevisão"), QStringLiteral("Revisão"), 2);
    txtDataOrc = common::LockedBox(form, QStringLiteral("txtDataOrc"), QStringLiteral("Data"), 30);
    const common::ItemBoxes copied = common::PlaceCopiedItem(form, this);
    lblDescricao = copied.description;
    lblDescProcedencia = copied.procedence;
    lblDescUnidMedida = copied.unitOfMeasure;
    // Where it goes.
    form.row();
    txtTipoOrcInicial = form.combo(QStringLiteral("txtTipoOrcInicial"), QStringLiteral("Tipo"));
    txtCodigoItemInicial = form.text(QStringLiteral("txtCodigoItemInicial"),
                                     QStringLiteral("Código de Item - Inicial"), 16);
    txtRevisaoInicial =
        form.text(QStringLiteral("txtRevisãoInicial"), QStringLiteral("Rev. - Inicial"), 8);
    txtInicial = form.text(QStringLiteral("txtInicial"), QStringLiteral("Data"));
    form.row();
    // An empty widget takes the cell under the target type, so that the two "Final" boxes line up
    // below their "Inicial" boxes.
    form.place(new QWidget(this));
    txtCodigoItemFinal =
        form.text(QStringLiteral("txtCodigoItemFinal"), QStringLiteral("Final"), 16);
    txtRevisaoFinal = form.text(QStringLiteral("txtRevisãoFinal"), QStringLiteral("Final"), 8);
    declareCopyButtons(form);

    // Both ticks are passed because a target item may or may not have a budget already; the copy
    // itself keeps those budgets that have rows.
    const std::vector<common::ItemSearchTick> bothBudgetBoxes = {
        {common::ItemSearchPair::Orcamento, common::Presence::With},
        {common::ItemSearchPair::Orcamento, common::Presence::Without}};
    budgetTypeField(txtTipoOrcInicial)
        .hint(QStringLiteral("Selecione o tipo de orçamento para a copia."))
        .blankRefused(QStringLiteral("Tipo de orçamento para a copia deverá ser informado"))
        .message(QStringLiteral(
            "Tipo de orçamento informado para a copia inválido, verifique e corrija"))
        .next(txtCodigoItemInicial);
    itemRangeFields(txtCodigoItemInicial, txtCodigoItemFinal, bothBudgetBoxes, txtRevisaoInicial);
    itemRangeTest(txtCodigoItemInicial, txtCodigoItemFinal);
    revisionRangeFields(txtRevisaoInicial, txtRevisaoFinal, {txtInicial});
    // Up to 8 characters typed; the range reads the first 2.
    txtRevisaoInicial->setMaxLength(8);
    txtRevisaoFinal->setMaxLength(8);
    revisionRangeTest(txtRevisaoInicial, txtRevisaoFinal);
    dateField(txtInicial)
        .hint(QStringLiteral("Informe a data para copia, F2 - Consulta calendário."))
        .blankRefused()
        .next({cmdIncluir, cmdFim});
    onChoice(txtTipoOrcInicial, [this] { enter(txtTipoOrcInicial); });

    // The dialog opens on the target type.
    txtTipoOrcInicial->setFocus();
}

// Must be called before the copy is run, since copy() takes its source from here.
void frmMovQvTOrcItemC::setSource(const BudgetKey& source, const QString& description,
                                  const QString& procedence, const QString& unitOfMeasure) {
    // The copy reads this key and not the boxes, which hold display forms: the type as a caption
    // and the date as ShownDate writes it. Here the date stays YYYYMMDD.
    source_ = source;
    txtTipoOrc->setText(BudgetTypeCaption(source.type));
    xTipoOrc->setText(source.type);
    txtCodigoItem->setText(source.item);
    txtRevisao->setText(source.revision);
    txtDataOrc->setText(ShownDate(source.date));
    lblDescricao->setText(description);
    lblDescProcedencia->setText(procedence);
    lblDescUnidMedida->setText(unitOfMeasure);
}

// Clears the dialog for another copy of the same source; source_ is not touched.
void frmMovQvTOrcItemC::ResetForm() {
    // The target type stays as chosen.
    const int type = txtTipoOrcInicial->currentIndex();
    // Index and code are both taken before the base class clears the fields and put back after it;
    // read later, they would already be lost.
    const QString code = budgetType(txtTipoOrcInicial);
    ChildWindow::ResetForm();
    txtTipoOrcInicial->setCurrentIndex(type);
    setBudgetType(txtTipoOrcInicial, code);
    // The type is already chosen again, so typing goes on at the first item instead of at the type
    // where the dialog opens.
    txtCodigoItemInicial->setFocus();
}

std::optional<common::CopyReport> frmMovQvTOrcItemC::copy() {
    CopyRequest request;
    request.source = source_;
    request.targetType = budgetType(txtTipoOrcInicial);
    request.itemFrom = txtCodigoItemInicial->text();
    request.itemTo = txtCodigoItemFinal->text();
    request.revisionFrom = txtRevisaoInicial->text();
    request.revisionTo = txtRevisaoFinal->text();
    // The date is turned into the form the table is compared with: 31 December 2024 becomes
    // "20241231".
    request.targetDate = StoredDate(txtInicial->text());
    const CopyResult copied = CopyItemBudgets(common::session().db(), request);
    // Warning is left for NoItems and NoSource. A run that found every target already filled still
    // has the outcome Copied, with copied at 0, and so shows the information icon.
    platform::MsgIcon icon = platform::MsgIcon::Warning;
    if (copied.outcome == CopyOutcome::InUse) icon = platform::MsgIcon::None;
    if (copied.outcome == CopyOutcome::Copied) icon = platform::MsgIcon::Information;
    // The last member is true for the three outcomes that wrote nothing and false once the copy
    // ran.
    return common::CopyReport{copied.message, icon, copied.outcome != CopyOutcome::Copied};
}

}  // namespace budget_tables
