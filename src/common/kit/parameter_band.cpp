/*
 * Makes and wires the filter controls that a query window shows above its results. The work falls
 * into three stages: the add methods create the boxes through a FormBuilder and keep them in
 * members, the field methods give those boxes their hints, widths, lists and Enter path on the
 * window, and the test methods compare the two ends of a range. Each stage relies on what the one
 * before stored, namely the control pointers and then the messages, so for a given range they must
 * run in that order.
 */
#include "common/kit/parameter_band.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/kit/child_window.h"
#include "common/kit/form_builder.h"

namespace common {

// ----- Controls

void ParameterBand::addFamilyOptions(FormBuilder& form, bool salesChecked) {
    // Has to run before addFamilyRange, which looks at optVendas to decide whether to fetch the
    // caption's label.
    optVendas =
        form.option(QStringLiteral("OptTipoFamilia(0)"), QStringLiteral("de Vendas"), salesChecked);
    optMateriais = form.option(QStringLiteral("OptTipoFamilia(1)"), QStringLiteral("de Materiais"));
}

void ParameterBand::addFamilyRange(FormBuilder& form, const QString& caption) {
    txtFamiliaInicial = form.text(QStringLiteral("txtFamiliaInicial"), caption, 10);
    // The label is kept only when the family options exist, because familyFields hands it to
    // familyKind together with them.
    if (optVendas)
        lblFamilia = CaptionLabel(window_, txtFamiliaInicial, QStringLiteral("lblFamilia"));
    txtFamiliaFinal = form.text(QStringLiteral("txtFamiliaFinal"), QString(), 10);
}

void ParameterBand::addItemRange(FormBuilder& form, const QString& caption) {
    // The 16 characters here are repeated in itemFields, for both the width and the range end, so
    // the two places must change together. The same goes for the 1 of the procedence boxes and the
    // 15 of the application boxes.
    txtProdutoInicial = form.text(QStringLiteral("txtProdutoInicial"), caption, 16);
    txtProdutoFinal = form.text(QStringLiteral("txtProdutoFinal"), QString(), 16);
}

void ParameterBand::addProcedenceRange(FormBuilder& form) {
    txtProcedenciaInicial =
        form.text(QStringLiteral("txtProcedenciaInicial"), QStringLiteral("Proc."), 1);
    txtProcedenciaFinal = form.text(QStringLiteral("txtProcedenciaFinal"), QString(), 1);
}

void ParameterBand::addApplicationRange(FormBuilder& form) {
    txtAplicacaoInicial =
        form.text(QStringLiteral("txtAplicacaoInicial"), QStringLiteral("Aplicação"), 15);
    txtAplicacaoFinal = form.text(QStringLiteral("txtAplicacaoFinal"), QString(), 15);
}

void ParameterBand::addDateRange(FormBuilder& form, const QString& caption) {
    txtInicial = form.text(QStringLiteral("txtInicial"), caption);
    txtFinal = form.text(QStringLiteral("txtFinal"), QString());
}

void ParameterBand::addType(FormBuilder& form, const QString& caption) {
    txtTipoOrcInicial = form.combo(QStringLiteral("txtTipoOrcInicial"), caption);
}

void ParameterBand::addTypeRange(FormBuilder& form) {
    // The start of the range is the very combo that addType places alone, so typeField and
    // resetType would act on it too.
    addType(form);
    txtTipoOrcFinal = form.combo(QStringLiteral("txtTipoOrcFinal"), QString());
}

void ParameterBand::addComponentRange(FormBuilder& form, const QString& caption, int width) {
    txtComponenteInicial = form.text(QStringLiteral("txtComponenteInicial"), caption, width);
    txtComponenteFinal = form.text(QStringLiteral("txtComponenteFinal"), QString(), width);
}

void ParameterBand::addCurrencyBoxes(FormBuilder& form, std::array<bool, 3> checked) {
    // The boxes are named chkMoeda(0) to chkMoeda(2) and created with empty captions, so their
    // texts have to be set elsewhere. Each starts ticked as the entry of the same index says.
    for (int n = 0; n < 3; ++n)
        chkMoeda[n] = form.check(QStringLiteral("chkMoeda(%1)").arg(n), QString(), checked[n]);
}

void ParameterBand::addLastUpdateBox(FormBuilder& form) {
    chkDataAtual =
        form.check(QStringLiteral("chkDataAtual"), QStringLiteral("Cons. Data Ult. Atual."));
}

void ParameterBand::addLatestDateBox(FormBuilder& form) {
    chkUltData = form.check(QStringLiteral("chkUltData"),
                            QStringLiteral("Ult. Data no período informado"), true);
}

// ----- Fields

void ParameterBand::leadTo(FieldHost::Field& field, QWidget* next) const {
    // A null next means that nothing follows in the band, and the field is given the window's two
    // buttons instead. Their pointers are read at this moment, so the buttons must have been
    // created by then.
    if (next)
        field.next(next);
    else
        field.next({window_->cmdConsultar, window_->cmdFim});
}

void ParameterBand::familyFields(const QString& hint, std::function<void()> requery) {
    ChildWindow* w = window_;
    // Without a function of the caller's, a change of family kind runs the window's own Consultar.
    // The default is filled in before requery is moved into the call below.
    if (!requery) requery = [w] { w->Consultar(); };
    // The functions made here capture the window and not the band, so they depend only on the
    // window still being there. The print button is looked up when the function is called, which
    // lets it be created later or be absent; absent counts as not enabled.
    window_->familyKind({optVendas, optMateriais, lblFamilia,
                         [w] { return w->cmdImprimir && w->cmdImprimir->isEnabled(); },
                         std::move(requery), txtFamiliaInicial, hint});
}

FieldHost::Field& ParameterBand::familyRangeFields(const Request& families) {
    // Leads on to the item range, so addItemRange must have run before this overload is used.
    return familyRangeFields(families, txtProdutoInicial);
}

FieldHost::Field& ParameterBand::familyRangeFields(const Request& families, QWidget* next) {
    return window_->familyRange(txtFamiliaInicial, txtFamiliaFinal, families, next);
}

RangeFields ParameterBand::itemFields(QWidget* next, const RangeWording& wording) {
    // When the caller names no ticks, the item search opens restricted to items with a budget.
    return itemFields(next, Ticks{{ItemSearchPair::Orcamento, Presence::With}}, wording);
}

RangeFields ParameterBand::itemFields(QWidget* next, const Ticks& ticks,
                                      const RangeWording& wording) {
    // Fixed ticks are wrapped in a function that returns a copy of them, so the setup of the two
    // boxes is written once, in the overload below.
    return itemFields(next, std::function<Ticks()>([ticks] { return ticks; }), wording);
}

RangeFields ParameterBand::itemFields(QWidget* next, const std::function<Ticks()>& ticks,
                                      const RangeWording& wording) {
    // The search receives a function and not a list, so ticks that depend on other controls can be
    // worked out when it is called. The initial box is set up with width and the final one with
    // rangeEnd, both 16.
    FieldHost::Field& initial = window_->field(txtProdutoInicial)
                                    .hint(wording.initialHint)
                                    .width(16)
                                    .padded()
                                    .itemSearch(ticks)
                                    .next(txtProdutoFinal);
    FieldHost::Field& final = window_->field(txtProdutoFinal)
                                  .hint(wording.finalHint)
                                  .rangeEnd(16)
                                  .padded()
                                  .itemSearch(ticks);
    leadTo(final, next);
    // Kept for itemTest, which has no wording of its own. Both fields are then returned, so that a
    // caller can add to their setup.
    itemMessage_ = wording.message;
    return {initial, final};
}

void ParameterBand::procedenceFields(const Request& procedences, QWidget* next,
                                     const RangeWording& wording) {
    // The initial box leads to the final one, and only the final one leaves the range, through
    // leadTo. The other range methods here follow the same path.
    window_->field(txtProcedenciaInicial)
        .hint(wording.initialHint)
        .width(1)
        .padded()
        .pickList(procedences)
        .next(txtProcedenciaFinal);
    leadTo(window_->field(txtProcedenciaFinal)
               .hint(wording.finalHint)
               .rangeEnd(1)
               .padded()
               .pickList(procedences),
           next);
    // procedenceTest reads this later, so calling the test without these fields set up would leave
    // it without the caller's wording.
    procedenceMessage_ = wording.message;
}

void ParameterBand::applicationFields(const Request& applications, QWidget* next,
                                      const RangeWording& wording) {
    window_->field(txtAplicacaoInicial)
        .hint(wording.initialHint)
        .width(15)
        .padded()
        .resetTo(QString())
        .pickList(applications)
        .next(txtAplicacaoFinal);
    leadTo(window_->field(txtAplicacaoFinal)
               .hint(wording.finalHint)
               .rangeEnd(15)
               .padded()
               .pickList(applications),
           next);
    applicationMessage_ = wording.message;
}

void ParameterBand::dateFields(QWidget* next, const RangeWording& wording) {
    window_->dateField(txtInicial).hint(wording.initialHint).next(txtFinal);
    // The comparison with the initial date and its message are attached to the field itself, which
    // is why dates have no message member and no part in rangeTests.
    leadTo(
        window_->dateField(txtFinal).hint(wording.finalHint).rangeFrom(txtInicial, wording.message),
        next);
}

FieldHost::Field& ParameterBand::typeField(QWidget* next, const QString& hint,
                                           BudgetTypeList list) {
    // The hint is set before leadTo, and the field is returned for the caller to extend.
    FieldHost::Field& type = window_->budgetTypeField(txtTipoOrcInicial, list).hint(hint);
    leadTo(type, next);
    return type;
}

void ParameterBand::typeRangeFields(QWidget* next) {
    // Each end asks for its own kind of list, RangeInitial or RangeFinal, where typeField leaves
    // the choice to its caller. The final combo is compared with the initial one through
    // rangeFrom, without a message from here.
    window_->budgetTypeField(txtTipoOrcInicial, BudgetTypeList::RangeInitial)
        .hint(QStringLiteral("Selecione o tipo de orçamento inicial."))
        .next(txtTipoOrcFinal);
    leadTo(window_->budgetTypeField(txtTipoOrcFinal, BudgetTypeList::RangeFinal)
               .hint(QStringLiteral("Selecione o tipo de orçamento final."))
               .rangeFrom(txtTipoOrcInicial),
           next);
}

void ParameterBand::componentFields(const Request& components, QWidget* next,
                                    const RangeWording& wording) {
    // The width the boxes were laid out with: 3 for a cost component, 2 for a price index.
    const int width = txtComponenteInicial->maxLength();
    // Because the width is read back from the initial box, addComponentRange must have run. Boxes
    // laid out with 3 characters get 3 for both the width and the range end, with no second number
    // to keep in step.
    window_->field(txtComponenteInicial)
        .hint(wording.initialHint)
        .width(width)
        .padded()
        .pickList(components)
        .next(txtComponenteFinal);
    leadTo(window_->field(txtComponenteFinal)
               .hint(wording.finalHint)
               .rangeEnd(width)
               .padded()
               .pickList(components),
           next);
    componentMessage_ = wording.message;
}

// ----- Range tests

void ParameterBand::rangeTests() {
    // Covers the family and item ranges only, in that order. A window that also has procedence,
    // application or component ranges must call their tests itself.
    familyTest();
    itemTest();
}

void ParameterBand::familyTest() {
    // Unlike the other tests here, this one carries a fixed message, so it does not depend on a
    // wording stored earlier. It also names the final box as the last argument, as applicationTest
    // does.
    window_->rangeTest(txtFamiliaInicial, txtFamiliaFinal,
                       QStringLiteral("O Código da Família inicial deverá ser menor ou igual a "
                                      "final. Verifique e corrija"),
                       txtFamiliaFinal);
}

void ParameterBand::itemTest() {
    // The message is the one itemFields stored, so that method comes first.
    window_->rangeTest(txtProdutoInicial, txtProdutoFinal, itemMessage_);
}

void ParameterBand::procedenceTest() {
    window_->rangeTest(txtProcedenciaInicial, txtProcedenciaFinal, procedenceMessage_);
}

void ParameterBand::applicationTest() {
    window_->rangeTest(txtAplicacaoInicial, txtAplicacaoFinal, applicationMessage_,
                       txtAplicacaoFinal);
}

void ParameterBand::componentTest() {
    window_->rangeTest(txtComponenteInicial, txtComponenteFinal, componentMessage_);
}

void ParameterBand::resetType(const QString& code) {
    // The combo goes back to its first entry before the code is applied, so setBudgetType starts
    // from there and not from the user's last choice.
    txtTipoOrcInicial->setCurrentIndex(0);
    window_->setBudgetType(txtTipoOrcInicial, code);
}

void ParameterBand::resetTypeRange() {
    window_->resetBudgetTypeRange(txtTipoOrcInicial, txtTipoOrcFinal);
}

}  // namespace common
