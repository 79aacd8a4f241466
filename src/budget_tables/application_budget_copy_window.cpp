#include "budget_tables/application_budget_copy_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "budget_tables/application_budget_copy.h"
#include "budget_tables/budget_table.h"
#include "budget_tables/window_parts.h"
#include "common/focus.h"
#include "common/form_builder.h"
#include "common/lookups.h"
#include "common/session.h"

namespace budget_tables {

frmMovQvTOrcAplC::frmMovQvTOrcAplC(QWidget* parent)
    : ChildWindow(QStringLiteral("frmMovQvTOrcAplC"), 0, parent) {
    setCaption(QStringLiteral("Copiar Informações de orçamento"));
    common::FormBuilder form(this);
    // The line copied: the application names the target as well and is not edited here.
    txtAplicacao = LockedBox(form, QStringLiteral("txtAplicação"), QStringLiteral("Aplicação"),
                             ApplicationWidth);
    txtCodigoItem = LockedBox(form, QStringLiteral("txtCódigoItem"),
                              QStringLiteral("Código do Item"), ItemWidth);
    txtRevisao =
        LockedBox(form, QStringLiteral("txtRevisão"), QStringLiteral("Revisão"), RevisionWidth);
    txtQuantidade =
        LockedBox(form, QStringLiteral("txtQuantidade"), QStringLiteral("Quantidade"), 30);
    txtQuantidade->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form.row();
    lblDescricao = BoxLabel(this, QStringLiteral("lblDescrição"));
    form.place(lblDescricao);
    lblDescProcedencia = BoxLabel(this, QStringLiteral("lblDescProcedencia"));
    form.place(lblDescProcedencia, QStringLiteral("Procedência"));
    lblDescUnidMedida = BoxLabel(this, QStringLiteral("lblDescUnidMedida"));
    form.place(lblDescUnidMedida, QStringLiteral("Unid. Medida"));
    // Where it goes.
    form.row();
    txtCodigoItemInicial = form.text(QStringLiteral("txtCodigoItemInicial"),
                                     QStringLiteral("Código de Item - Inicial"), ItemWidth);
    txtRevisaoInicial = form.text(QStringLiteral("txtRevisãoInicial"), QStringLiteral("Rev."), 8);
    form.row();
    txtCodigoItemFinal =
        form.text(QStringLiteral("txtCodigoItemFinal"), QStringLiteral("Final"), ItemWidth);
    txtRevisaoFinal = form.text(QStringLiteral("txtRevisãoFinal"), QStringLiteral("Final"), 8);
    form.buttons(IncludeButton | ClearButton | EndButton);
    form.hint();
    setActionButton(cmdIncluir);

    const std::vector<common::ItemSearchTick> bothApplicationBoxes = {
        {common::ItemSearchPair::OrcamentoApl, common::Presence::With},
        {common::ItemSearchPair::OrcamentoApl, common::Presence::Without}};
    const auto revisions = [] {
        return std::optional<common::LookupRequest>(
            {QStringLiteral("Selecione uma revisão"),
             QStringLiteral("SELECT DISTINCT AIREV_REV_ITEM as Codigo, ' ' as Nome FROM "
                            "ENGAIREV ORDER BY 1")});
    };
    field(txtCodigoItemInicial)
        .hint(QStringLiteral("Informe código de item inicial para a copia. F2 - Consulta "
                             "códigos de itens."))
        .width(ItemWidth)
        .padded()
        .itemSearch(bothApplicationBoxes)
        .next(txtCodigoItemFinal);
    field(txtCodigoItemFinal)
        .hint(QStringLiteral("Informe o código de item final para a copia. F2 - Consulta "
                             "códigos de itens."))
        .rangeEnd(ItemWidth)
        .padded()
        .itemSearch(bothApplicationBoxes)
        .next(txtRevisaoInicial);
    field(txtRevisaoInicial)
        .hint(QStringLiteral("Informe a revisão inicial para a copia. F2 - Consulta códigos de "
                             "revisão cadastrados."))
        .width(RevisionWidth)
        .padded()
        .pickList(revisions)
        .next(txtRevisaoFinal);
    field(txtRevisaoFinal)
        .hint(QStringLiteral("Informe a revisão final para a copia. F2 - Consulta códigos de "
                             "revisão cadastrados."))
        .rangeEnd(RevisionWidth)
        .padded()
        .pickList(revisions)
        .next({cmdIncluir, cmdFim});
    rangeTest(txtCodigoItemInicial, txtCodigoItemFinal,
              QStringLiteral("O Código do item inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija."),
              txtCodigoItemFinal);
    rangeTest(txtRevisaoInicial, txtRevisaoFinal,
              QStringLiteral("O Código da revisão inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija."),
              txtRevisaoFinal);
    // The revision boxes take up to 8 characters; the range check cuts them to 2.
    txtRevisaoInicial->setMaxLength(8);
    txtRevisaoFinal->setMaxLength(8);

    controlHint(cmdIncluir, QStringLiteral("Copiar informações."));
    controlHint(cmdLimpar, QStringLiteral("Cancelar a operação em andamento"));
    controlHint(cmdFim, QStringLiteral("Terminar a execução do programa"));
    connect(cmdIncluir, &QPushButton::clicked, this, &frmMovQvTOrcAplC::Copiar);

    runAction([this] { unit_ = common::DefaultUnit(); });
    txtCodigoItemInicial->setFocus();
}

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

void frmMovQvTOrcAplC::Copiar() {
    common::DisableNavButtons(windowButtons());
    std::optional<ApplicationCopyResult> copied;
    if (ValidateParams()) {
        cmdIncluir->setEnabled(false);
        runAction([this, &copied] {
            ApplicationCopyRequest request;
            request.source = {txtAplicacao->text(), txtCodigoItem->text(), txtRevisao->text()};
            request.itemFrom = txtCodigoItemInicial->text();
            request.itemTo = txtCodigoItemFinal->text();
            request.revisionFrom = txtRevisaoInicial->text();
            request.revisionTo = txtRevisaoFinal->text();
            copied = CopyApplicationBudgets(common::session().db(), common::ctx().companyCode,
                                            unit_, request);
        });
        cmdIncluir->setEnabled(true);
    }
    common::EnableNavButtons(windowButtons());
    cmdFim->setFocus();
    // A refusal is told with "&Fim" in focus, which the dialog keeps after it; a copy
    // that ran says nothing.
    if (copied && !copied->message.isEmpty())
        platform::showMessage(copied->message, platform::MsgButtons::Ok,
                              copied->outcome == ApplicationCopyOutcome::InUse
                                  ? platform::MsgIcon::None
                                  : platform::MsgIcon::Warning);
}

}  // namespace budget_tables
