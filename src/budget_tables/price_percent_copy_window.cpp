/*
 * Dialog that copies the price percentages of one sales family to a range of families. setSource
 * fills the locked boxes with the family to copy from, the user types the two ends of the range,
 * and copy hands all three codes to CopyPricePercentages and turns the outcome into a message and
 * an icon. The boxes themselves hold the state, so setSource has to run before copy.
 */
#include "budget_tables/price_percent_copy_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "budget_tables/budget_table.h"
#include "budget_tables/price_percent_copy.h"
#include "budget_tables/price_percent_store.h"
#include "common/kit/form_builder.h"
#include "common/services/lookups.h"
#include "common/services/session.h"

namespace budget_tables {

frmMovQvTOrcPFamC::frmMovQvTOrcPFamC(QWidget* parent)
    : common::CopyDialog(QStringLiteral("frmMovQvTOrcPFamC"),
                         QStringLiteral("Copiar Informações de orçamento"), 620, parent) {
    common::FormBuilder form(this);
    // The family copied and its currency: shown, never typed.
    txtFamilia =
        lockedBox(form, QStringLiteral("txtFamilia"), QStringLiteral("Família de Vendas"), 16);
    lblDescricao = form.label(QStringLiteral("lblDescrição"), {}, true);
    form.row();
    txtMoeda = lockedBox(form, QStringLiteral("txtMoeda"), QStringLiteral("Moeda"), CurrencyWidth);
    lblMoedaPadrao = common::BoxLabel(this, QStringLiteral("lblMoedaPadrao"));
    // The label has no text until setSource runs, so the minimum width keeps room for the
    // currency.
    lblMoedaPadrao->setMinimumWidth(60);
    form.place(lblMoedaPadrao, QStringLiteral("Moeda atual"));
    // Where it goes.
    form.row();
    txtFamiliaInicial = form.text(QStringLiteral("txtFamiliaInicial"),
                                  QStringLiteral("Família de Vendas - Inicial"), FamilyWidth);
    form.row();
    txtFamiliaFinal =
        form.text(QStringLiteral("txtFamiliaFinal"), QStringLiteral("Final"), FamilyWidth);
    declareCopyButtons(form);

    // Shared by both range fields. Company and unit are read when the list is asked for, not when
    // the dialog is built.
    const auto families = [] {
        const common::LookupRequest q =
            FamilyLookup(common::ctx().companyCode, common::DefaultUnit(), 2);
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
    // Refuses an initial code above the final one here, because copy does not test the order: a
    // reversed range there would only report that no families were found.
    rangeTest(txtFamiliaInicial, txtFamiliaFinal,
              QStringLiteral("O Código do item inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija."),
              txtFamiliaFinal);

    txtFamiliaInicial->setFocus();
}

void frmMovQvTOrcPFamC::setSource(const QString& family, const QString& description,
                                  const QString& currency) {
    // copy reads the source family back from this box. The currency below is for display only: it
    // is not part of the request, and copied rows keep the currency of their source row.
    txtFamilia->setText(family);
    lblDescricao->setText(description);
    txtMoeda->setText(currency);
    lblMoedaPadrao->setText(currency);
}

void frmMovQvTOrcPFamC::ResetForm() {
    ChildWindow::ResetForm();
    // Comes after the base reset, so that the initial family ends up with the focus.
    txtFamiliaInicial->setFocus();
}

std::optional<common::CopyReport> frmMovQvTOrcPFamC::copy() {
    PriceCopyRequest request;
    request.sourceFamily = txtFamilia->text();
    request.familyFrom = txtFamiliaInicial->text();
    request.familyTo = txtFamiliaFinal->text();
    const PriceCopyResult copied =
        CopyPricePercentages(common::session().db(), common::ctx().companyCode,
                             common::DefaultUnit(), common::ctx().userMatricula, request);
    // Warning stays for NoFamilies, NoSource and RecordLocked; the two lines below change it for a
    // family in use and for a finished copy.
    platform::MsgIcon icon = platform::MsgIcon::Warning;
    if (copied.outcome == PriceCopyOutcome::InUse) icon = platform::MsgIcon::None;
    if (copied.outcome == PriceCopyOutcome::Copied) icon = platform::MsgIcon::Information;
    // The last value is true for every outcome but Copied. That includes RecordLocked, where some
    // rows may already have been inserted.
    return common::CopyReport{copied.message, icon, copied.outcome != PriceCopyOutcome::Copied};
}

}  // namespace budget_tables
