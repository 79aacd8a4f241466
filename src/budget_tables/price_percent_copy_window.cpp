#include "budget_tables/price_percent_copy_window.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "budget_tables/budget_table.h"
#include "budget_tables/price_percent_copy.h"
#include "budget_tables/price_percent_store.h"
#include "common/focus.h"
#include "common/form_builder.h"
#include "common/lookups.h"
#include "common/session.h"

namespace budget_tables {

namespace {

QLineEdit* lockedBox(common::FormBuilder& form, const QString& name, const QString& caption,
                     int width) {
    QLineEdit* box = form.text(name, caption, width);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QLabel* boxLabel(QWidget* form, const QString& name) {
    auto* label = new QLabel(form);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Box);
    return label;
}

}  // namespace

frmMovQvTOrcPFamC::frmMovQvTOrcPFamC(QWidget* parent)
    : ChildWindow(QStringLiteral("frmMovQvTOrcPFamC"), 0, parent) {
    setCaption(QStringLiteral("Copiar Informações de orçamento"));
    // Wide enough for the hints on one line, so the buttons stay where they are.
    setMinimumWidth(620);
    common::FormBuilder form(this);
    // The family copied and its currency: shown, never typed.
    txtFamilia =
        lockedBox(form, QStringLiteral("txtFamilia"), QStringLiteral("Família de Vendas"), 16);
    lblDescricao = form.label(QStringLiteral("lblDescrição"), {}, true);
    form.row();
    txtMoeda = lockedBox(form, QStringLiteral("txtMoeda"), QStringLiteral("Moeda"), CurrencyWidth);
    lblMoedaPadrao = boxLabel(this, QStringLiteral("lblMoedaPadrao"));
    lblMoedaPadrao->setMinimumWidth(60);
    form.place(lblMoedaPadrao, QStringLiteral("Moeda atual"));
    // Where it goes.
    form.row();
    txtFamiliaInicial = form.text(QStringLiteral("txtFamiliaInicial"),
                                  QStringLiteral("Família de Vendas - Inicial"), FamilyWidth);
    form.row();
    txtFamiliaFinal =
        form.text(QStringLiteral("txtFamiliaFinal"), QStringLiteral("Final"), FamilyWidth);
    form.buttons(IncludeButton | ClearButton | EndButton);
    form.hint();

    const auto families = [] {
        const LookupQuery q = FamilyLookup(common::ctx().companyCode, common::DefaultUnit(), 2);
        return std::optional<common::LookupRequest>({q.caption, q.sql, q.params});
    };
    field(txtFamiliaInicial)
        .hint(QStringLiteral("Informe a Família de Vendas inicial para a copia. F2 - Consulta "
                             "Família de Vendas."))
        .width(FamilyWidth)
        .padded()
        .pickList(families)
        .next(txtFamiliaFinal)
        .tabIndex(0);
    field(txtFamiliaFinal)
        .hint(QStringLiteral("Informe a Família de Vendas final para a copia. F2 - Consulta "
                             "Família de Vendas."))
        .rangeEnd(FamilyWidth)
        .padded()
        .pickList(families)
        .next({cmdIncluir, cmdFim})
        .tabIndex(1);
    rangeTest(txtFamiliaInicial, txtFamiliaFinal,
              QStringLiteral("O Código do item inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija."),
              txtFamiliaFinal);

    const std::pair<QPushButton*, QString> buttonHints[] = {
        {cmdIncluir, QStringLiteral("Copiar informações.")},
        {cmdLimpar, QStringLiteral("Cancelar a operação em andamento")},
        {cmdFim, QStringLiteral("Terminar a execução do programa")}};
    for (const auto& [button, hint] : buttonHints) {
        button->setProperty("hint", hint);
        button->installEventFilter(this);
    }
    connect(cmdIncluir, &QPushButton::clicked, this, &frmMovQvTOrcPFamC::Copiar);
    txtFamiliaInicial->setFocus();
}

bool frmMovQvTOrcPFamC::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const QVariant hint = watched->property("hint");
        if (hint.isValid())
            hintLabel()->setText(event->type() == QEvent::FocusIn ? hint.toString() : QString());
    }
    return ChildWindow::eventFilter(watched, event);
}

void frmMovQvTOrcPFamC::setSource(const QString& family, const QString& description,
                                  const QString& currency) {
    txtFamilia->setText(family);
    lblDescricao->setText(description);
    txtMoeda->setText(currency);
    lblMoedaPadrao->setText(currency);
}

void frmMovQvTOrcPFamC::ResetForm() {
    ChildWindow::ResetForm();
    txtFamiliaInicial->setFocus();
}

void frmMovQvTOrcPFamC::Copiar() {
    common::DisableNavButtons(windowButtons());
    std::optional<PriceCopyResult> copied;
    if (ValidateParams()) {
        cmdIncluir->setEnabled(false);
        runAction([this, &copied] {
            PriceCopyRequest request;
            request.sourceFamily = txtFamilia->text();
            request.familyFrom = txtFamiliaInicial->text();
            request.familyTo = txtFamiliaFinal->text();
            copied =
                CopyPricePercentages(common::session().db(), common::ctx().companyCode,
                                     common::DefaultUnit(), common::ctx().userMatricula, request);
        });
        cmdIncluir->setEnabled(true);
    }
    common::EnableNavButtons(windowButtons());
    cmdFim->setFocus();
    // What the copy did is told with "&Fim" in focus, which the dialog keeps after it.
    if (copied) {
        platform::MsgIcon icon = platform::MsgIcon::Warning;
        if (copied->outcome == PriceCopyOutcome::InUse) icon = platform::MsgIcon::None;
        if (copied->outcome == PriceCopyOutcome::Copied) icon = platform::MsgIcon::Information;
        platform::showMessage(copied->message, platform::MsgButtons::Ok, icon);
    }
}

}  // namespace budget_tables
