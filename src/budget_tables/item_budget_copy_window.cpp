#include "budget_tables/item_budget_copy_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "budget_tables/item_budget_copy.h"
#include "budget_tables/item_budget_store.h"
#include "budget_tables/window_parts.h"
#include "common/field_checks.h"
#include "common/focus.h"
#include "common/form_builder.h"
#include "common/session.h"

namespace budget_tables {

frmMovQvTOrcItemC::frmMovQvTOrcItemC(QWidget* parent)
    : ChildWindow(QStringLiteral("frmMovQvTOrcItemC"), 0, parent) {
    setCaption(QStringLiteral("Copiar Informações de orçamento"));
    common::FormBuilder form(this);
    // The budget copied.
    txtTipoOrc = LockedBox(form, QStringLiteral("txtTipoOrc"), QStringLiteral("Tipo"), 30);
    xTipoOrc = new QLineEdit(this);
    xTipoOrc->setObjectName(QStringLiteral("xTipoOrc"));
    xTipoOrc->setMaxLength(50);
    xTipoOrc->setReadOnly(true);
    xTipoOrc->setEnabled(false);
    xTipoOrc->hide();
    txtCodigoItem =
        LockedBox(form, QStringLiteral("txtCódigoItem"), QStringLiteral("Código do Item"), 16);
    txtRevisao = LockedBox(form, QStringLiteral("txtRevisão"), QStringLiteral("Revisão"), 2);
    txtDataOrc = LockedBox(form, QStringLiteral("txtDataOrc"), QStringLiteral("Data"), 30);
    form.row();
    lblDescricao = BoxLabel(this, QStringLiteral("lblDescrição"));
    form.place(lblDescricao);
    lblDescProcedencia = BoxLabel(this, QStringLiteral("lblDescProcedencia"));
    form.place(lblDescProcedencia, QStringLiteral("Procedência"));
    lblDescUnidMedida = BoxLabel(this, QStringLiteral("lblDescUnidMedida"));
    form.place(lblDescUnidMedida, QStringLiteral("Unid. Medida"));
    // Where it goes.
    form.row();
    txtTipoOrcInicial = form.combo(QStringLiteral("txtTipoOrcInicial"), QStringLiteral("Tipo"));
    txtCodigoItemInicial = form.text(QStringLiteral("txtCodigoItemInicial"),
                                     QStringLiteral("Código de Item - Inicial"), 16);
    txtRevisaoInicial =
        form.text(QStringLiteral("txtRevisãoInicial"), QStringLiteral("Rev. - Inicial"), 2);
    txtInicial = form.text(QStringLiteral("txtInicial"), QStringLiteral("Data"));
    form.row();
    form.place(new QWidget(this));
    txtCodigoItemFinal =
        form.text(QStringLiteral("txtCodigoItemFinal"), QStringLiteral("Final"), 16);
    txtRevisaoFinal = form.text(QStringLiteral("txtRevisãoFinal"), QStringLiteral("Final"), 2);
    form.buttons(IncludeButton | ClearButton | EndButton);
    form.hint();
    setActionButton(cmdIncluir);

    const std::vector<common::ItemSearchTick> bothBudgetBoxes = {
        {common::ItemSearchPair::Orcamento, common::Presence::With},
        {common::ItemSearchPair::Orcamento, common::Presence::Without}};
    const auto revisions = [] {
        return std::optional<common::LookupRequest>(
            {QStringLiteral("Selecione uma revisão"),
             QStringLiteral("SELECT DISTINCT AIREV_REV_ITEM as Codigo, ' ' as Nome FROM "
                            "ENGAIREV ORDER BY 1")});
    };
    budgetTypeField(txtTipoOrcInicial)
        .hint(QStringLiteral("Selecione o tipo de orçamento para a copia."))
        .blankRefused(QStringLiteral("Tipo de orçamento para a copia deverá ser informado"))
        .message(QStringLiteral(
            "Tipo de orçamento informado para a copia inválido, verifique e corrija"))
        .next(txtCodigoItemInicial);
    field(txtCodigoItemInicial)
        .hint(QStringLiteral("Informe código de item inicial para a copia. F2 - Consulta "
                             "códigos de itens."))
        .width(16)
        .padded()
        .itemSearch(bothBudgetBoxes)
        .next(txtCodigoItemFinal);
    field(txtCodigoItemFinal)
        .hint(QStringLiteral("Informe o código de item final para a copia. F2 - Consulta "
                             "códigos de itens."))
        .rangeEnd(16)
        .padded()
        .itemSearch(bothBudgetBoxes)
        .next(txtRevisaoInicial);
    rangeTest(txtCodigoItemInicial, txtCodigoItemFinal,
              QStringLiteral("O Código do item inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija."),
              txtCodigoItemFinal);
    field(txtRevisaoInicial)
        .hint(QStringLiteral("Informe a revisão inicial para a copia. F2 - Consulta códigos de "
                             "revisão cadastrados."))
        .width(2)
        .padded()
        .pickList(revisions)
        .next(txtRevisaoFinal);
    field(txtRevisaoFinal)
        .hint(QStringLiteral("Informe a revisão final para a copia. F2 - Consulta códigos de "
                             "revisão cadastrados."))
        .rangeEnd(2)
        .padded()
        .pickList(revisions)
        .next(txtInicial);
    rangeTest(txtRevisaoInicial, txtRevisaoFinal,
              QStringLiteral("O Código da revisão inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija."),
              txtRevisaoFinal);
    dateField(txtInicial)
        .hint(QStringLiteral("Informe a data para copia, F2 - Consulta calendário."))
        .blankRefused()
        .next({cmdIncluir, cmdFim});
    connect(txtTipoOrcInicial, &QComboBox::activated, this, [this] { enter(txtTipoOrcInicial); });

    // The hints of the buttons.
    controlHint(cmdIncluir, QStringLiteral("Copiar informações."));
    controlHint(cmdLimpar, QStringLiteral("Cancelar a operação em andamento"));
    controlHint(cmdFim, QStringLiteral("Terminar a execução do programa"));
    connect(cmdIncluir, &QPushButton::clicked, this, &frmMovQvTOrcItemC::Copiar);
    // The dialog opens on the target type.
    txtTipoOrcInicial->setFocus();
}

void frmMovQvTOrcItemC::setSource(const BudgetKey& source, const QString& description,
                                  const QString& procedence, const QString& unitOfMeasure) {
    source_ = source;
    txtTipoOrc->setText(BudgetTypeCaption(source.type));
    xTipoOrc->setText(source.type);
    txtCodigoItem->setText(source.item);
    txtRevisao->setText(source.revision);
    txtDataOrc->setText(source.date.size() == 8
                            ? source.date.mid(6, 2) + u'/' + source.date.mid(4, 2) + u'/' +
                                  source.date.left(4)
                            : source.date);
    lblDescricao->setText(description);
    lblDescProcedencia->setText(procedence);
    lblDescUnidMedida->setText(unitOfMeasure);
}

void frmMovQvTOrcItemC::ResetForm() {
    // The target type stays as chosen.
    const int type = txtTipoOrcInicial->currentIndex();
    const QString code = budgetType(txtTipoOrcInicial);
    ChildWindow::ResetForm();
    txtTipoOrcInicial->setCurrentIndex(type);
    setBudgetType(txtTipoOrcInicial, code);
    txtCodigoItemInicial->setFocus();
}

void frmMovQvTOrcItemC::Copiar() {
    common::DisableNavButtons(windowButtons());
    std::optional<CopyResult> copied;
    if (ValidateParams()) {
        cmdIncluir->setEnabled(false);
        runAction([this, &copied] {
            CopyRequest request;
            request.source = source_;
            request.targetType = budgetType(txtTipoOrcInicial);
            request.itemFrom = txtCodigoItemInicial->text();
            request.itemTo = txtCodigoItemFinal->text();
            request.revisionFrom = txtRevisaoInicial->text();
            request.revisionTo = txtRevisaoFinal->text();
            if (const auto date = common::ReadDateDigits(common::DateDigits(txtInicial->text())))
                request.targetDate = date->toString(QStringLiteral("yyyyMMdd"));
            copied = CopyItemBudgets(common::session().db(), request);
        });
        cmdIncluir->setEnabled(true);
    }
    common::EnableNavButtons(windowButtons());
    cmdFim->setFocus();
    // The copy's message comes with "&Fim" in focus, which the window keeps after it.
    if (copied) {
        platform::MsgIcon icon = platform::MsgIcon::Warning;
        if (copied->outcome == CopyOutcome::InUse) icon = platform::MsgIcon::None;
        if (copied->outcome == CopyOutcome::Copied) icon = platform::MsgIcon::Information;
        platform::showMessage(copied->message, platform::MsgButtons::Ok, icon);
    }
}

}  // namespace budget_tables
