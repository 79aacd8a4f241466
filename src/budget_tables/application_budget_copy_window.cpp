/*
 * Builds the dialog that copies one application line's quantity over a range of items and
 * revisions, and turns its boxes into a copy request. The constructor lays out the locked source
 * boxes and the editable target boxes and hands the ranges to the base dialog. setSource then
 * fills the locked boxes, and copy() reads the source key back from them, so the widgets are where
 * that key is held. The database work of the copy is left to CopyApplicationBudgets, whose message
 * decides whether there is anything to report.
 */
#include "budget_tables/application_budget_copy_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "budget_tables/application_budget_copy.h"
#include "budget_tables/budget_table.h"
#include "common/kit/form_builder.h"
#include "common/kit/item_boxes.h"
#include "common/kit/window_parts.h"
#include "common/services/lookups.h"
#include "common/services/session.h"

namespace budget_tables {

frmMovQvTOrcAplC::frmMovQvTOrcAplC(QWidget* parent)
    : common::CopyDialog(QStringLiteral("frmMovQvTOrcAplC"),
                         QStringLiteral("Copiar Informações de orçamento"), 0, parent) {
    common::FormBuilder form(this);
    // The line copied: the application names the target as well and is not edited here.
    txtAplicacao = common::LockedBox(form, QStringLiteral("txtAplicação"),
                                     QStringLiteral("Aplicação"), ApplicationWidth);
    txtCodigoItem = common::LockedBox(form, QStringLiteral("txtCódigoItem"),
                                      QStringLiteral("Código do Item"), ItemWidth);
    txtRevisao = common::LockedBox(form, QStringLiteral("txtRevisão"), QStringLiteral("Revisão"),
                                   RevisionWidth);
    txtQuantidade =
        common::LockedBox(form, QStringLiteral("txtQuantidade"), QStringLiteral("Quantidade"), 30);
    txtQuantidade->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const common::ItemBoxes copied = common::PlaceCopiedItem(form, this);
    lblDescricao = copied.description;
    lblDescProcedencia = copied.procedence;
    lblDescUnidMedida = copied.unitOfMeasure;
    // Where it goes.
    form.row();
    txtCodigoItemInicial = form.text(QStringLiteral("txtCodigoItemInicial"),
                                     QStringLiteral("Código de Item - Inicial"), ItemWidth);
    txtRevisaoInicial = form.text(QStringLiteral("txtRevisãoInicial"), QStringLiteral("Rev."), 8);
    form.row();
    txtCodigoItemFinal =
        form.text(QStringLiteral("txtCodigoItemFinal"), QStringLiteral("Final"), ItemWidth);
    txtRevisaoFinal = form.text(QStringLiteral("txtRevisãoFinal"), QStringLiteral("Final"), 8);
    declareCopyButtons(form);

    // Both presences of the pair are ticked, so the item search asks for items with and without an
    // application budget alike.
    const std::vector<common::ItemSearchTick> bothApplicationBoxes = {
        {common::ItemSearchPair::OrcamentoApl, common::Presence::With},
        {common::ItemSearchPair::OrcamentoApl, common::Presence::Without}};
    itemRangeFields(txtCodigoItemInicial, txtCodigoItemFinal, bothApplicationBoxes,
                    txtRevisaoInicial);
    revisionRangeFields(txtRevisaoInicial, txtRevisaoFinal, {cmdIncluir, cmdFim});
    itemRangeTest(txtCodigoItemInicial, txtCodigoItemFinal);
    revisionRangeTest(txtRevisaoInicial, txtRevisaoFinal);
    // The revision boxes take up to 8 characters; the range check cuts them to 2.
    txtRevisaoInicial->setMaxLength(8);
    txtRevisaoFinal->setMaxLength(8);

    // unit_ stays empty until this read has run, and copy() passes it on as it stands, so the read
    // has to come before the first copy.
    openingRead([this] { unit_ = common::DefaultUnit(); });
    txtCodigoItemInicial->setFocus();
}

// Has to run before copy(), which takes application, item and revision back from these boxes. The
// descriptions and the quantity are for display only: quantityText does not enter the request, so
// its formatting has no effect on what is copied.
void frmMovQvTOrcAplC::setSource(const ApplicationBudgetKey& source, const QString& description,
                                 const QString& procedence, const QString& unitOfMeasure,
                                 const QString& quantityText) {
    txtAplicacao->setText(source.application);
    txtCodigoItem->setText(source.item);
    txtRevisao->setText(source.revision);
    lblDescricao->setText(description);
    lblDescProcedencia->setText(procedence);
    lblDescUnidMedida->setText(unitOfMeasure);
    txtQuantidade->setText(quantityText);
}

std::optional<common::CopyReport> frmMovQvTOrcAplC::copy() {
    ApplicationCopyRequest request;
    request.source = {txtAplicacao->text(), txtCodigoItem->text(), txtRevisao->text()};
    request.itemFrom = txtCodigoItemInicial->text();
    request.itemTo = txtCodigoItemFinal->text();
    request.revisionFrom = txtRevisaoInicial->text();
    request.revisionTo = txtRevisaoFinal->text();
    // The company is taken from the session at the moment of the copy, the unit from the read made
    // at opening.
    const ApplicationCopyResult copied =
        CopyApplicationBudgets(common::session().db(), common::ctx().companyCode, unit_, request);
    // A refusal is told; a copy that ran says nothing.
    if (copied.message.isEmpty()) return std::nullopt;
    // An application in use is told without an icon; a refused range or a missing source line gets
    // the warning. The last value is true for any outcome other than Copied.
    return common::CopyReport{copied.message,
                              copied.outcome == ApplicationCopyOutcome::InUse
                                  ? platform::MsgIcon::None
                                  : platform::MsgIcon::Warning,
                              copied.outcome != ApplicationCopyOutcome::Copied};
}

}  // namespace budget_tables
