/*
 * Builds the two rate copy dialogs and turns what is typed into copy requests. RateCopyDialog
 * holds what they share: the sub-centre range, the two dates, their field rules and the course of
 * a copy. Its copy() checks the fields, hands the normalised values to the copyRates of the dialog
 * in use and turns the result into a report. One dialog adds a locked display of the source
 * period, which setSource must fill before a copy; the other adds the rate kind and the replace
 * box.
 */
#include "budget_tables/rate_copy_windows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include "common/kit/form_builder.h"
#include "common/services/lookups.h"
#include "common/services/session.h"

namespace budget_tables {

namespace {

// The default takes in NoSubcentres, NoSource and RecordLocked, so a partly done copy shows a
// warning too. An outcome added to the enum would also land there until it gets a case.
platform::MsgIcon iconOf(RateCopyOutcome outcome) {
    switch (outcome) {
        case RateCopyOutcome::InUse:
            return platform::MsgIcon::None;
        case RateCopyOutcome::Copied:
            return platform::MsgIcon::Information;
        default:
            return platform::MsgIcon::Warning;
    }
}

}  // namespace

// ----- What both copies share

RateCopyDialog::RateCopyDialog(const QString& formName, const QString& caption, QWidget* parent)
    : common::CopyDialog(formName, caption, 560, parent) {}

// Only creates the four boxes; their rules are attached in declareButtons. The dialogs call it at
// different points, so that their own controls can stand above or below the range.
void RateCopyDialog::declareRange(common::FormBuilder& form) {
    form.row();
    txtSubcentroInicial = form.text(QStringLiteral("txtSubcentroInicial"),
                                    QStringLiteral("Subcentro - Inicial"), SubcentreWidth);
    txtInicial = form.text(QStringLiteral("txtInicial"), QStringLiteral("Data - Inicial"));
    form.row();
    txtSubcentroFinal =
        form.text(QStringLiteral("txtSubcentroFinal"), QStringLiteral("Final"), SubcentreWidth);
    txtFinal = form.text(QStringLiteral("txtFinal"), QStringLiteral("Final"));
}

// Needs declareRange to have run, because the rules here attach to the boxes it creates.
void RateCopyDialog::declareButtons(common::FormBuilder& form) {
    declareCopyButtons(form);

    // Reads the company and the unit when it is called, so the list follows the values current at
    // that moment and not those of the dialog's construction.
    const auto subcentres = [] {
        const common::LookupRequest q =
            SubcentreLookup(common::ctx().companyCode, common::DefaultUnit(), false);
        return std::optional<common::LookupRequest>({q.caption, q.sql, q.params});
    };
    field(txtSubcentroInicial)
        .hint(QStringLiteral("Informe Subcentro inicial para a copia. F2 - Consulta Subcentros."))
        .width(SubcentreWidth)
        .padded()
        .pickList(subcentres)
        .next(txtSubcentroFinal)
        .tabIndex(0);
    field(txtSubcentroFinal)
        .hint(QStringLiteral("Informe o Subcentro final para a copia. F2 - Consulta Subcentros."))
        .rangeEnd(SubcentreWidth)
        .padded()
        .pickList(subcentres)
        .next(txtInicial)
        .tabIndex(1);
    // Uses the same message as CheckRateCopyFields and likewise points to the final code; keep the
    // two in step.
    rangeTest(txtSubcentroInicial, txtSubcentroFinal, RateCopyRangeMessage, txtSubcentroFinal);
    dateField(txtInicial)
        .hint(QStringLiteral("Informe a data inicial para copia, F2 - Consulta calendário."))
        .message(RateCopyInvalidDateMessage)
        .blankRefused()
        .next(txtFinal)
        .tabIndex(2);
    dateField(txtFinal)
        .hint(QStringLiteral("Informe a data final para copia. F2 - Consulta Calendário."))
        .message(RateCopyInvalidDateMessage)
        .blankRefused()
        .rangeFrom(txtInicial, RateCopyEndBeforeStartMessage)
        .next({cmdIncluir, cmdFim})
        .tabIndex(3);
    txtSubcentroInicial->setFocus();
}

// Sets the focus after the base reset, so that the next entry starts at the first field of the
// range.
void RateCopyDialog::ResetForm() {
    ChildWindow::ResetForm();
    txtSubcentroInicial->setFocus();
}

// Gives no report when a field is refused, and the message of the check is not passed on from
// here. The check is also what fills `fields` with padded codes and YYYYMMDD dates, so copyRates
// never works on the raw texts.
std::optional<common::CopyReport> RateCopyDialog::copy() {
    RateCopyFields fields;
    if (!CheckRateCopyFields(txtSubcentroInicial->text(), txtSubcentroFinal->text(),
                             txtInicial->text(), txtFinal->text(), &fields)
             .ok())
        return std::nullopt;
    const RateCopyResult copied = copyRates(fields);
    // The last member is true for every outcome but Copied, and so also for RecordLocked, where
    // some rows may already be stored.
    return common::CopyReport{copied.message, iconOf(copied.outcome),
                              copied.outcome != RateCopyOutcome::Copied};
}

// ----- The copy of a period

frmMovQvTOrcTaxaC::frmMovQvTOrcTaxaC(QWidget* parent)
    : RateCopyDialog(QStringLiteral("frmMovQvTOrcTaxaC"),
                     QStringLiteral("Copiar Informações de orçamento"), parent) {
    common::FormBuilder form(this);
    // The period copied: shown, never typed.
    txtSubcentro = lockedBox(form, QStringLiteral("txtSubcentro"), QStringLiteral("Subcentro"),
                             SubcentreWidth);
    // Places the box behind the range fields, which hold the tab indexes 0 to 3.
    txtSubcentro->setProperty("tabIndex", 10);
    lblDescricao = form.label(QStringLiteral("lblDescrição"), {}, true);
    form.row();
    txtDataIni = lockedBox(form, QStringLiteral("txtDataIni"), QStringLiteral("Data Inicial"), 10);
    txtDataFin = lockedBox(form, QStringLiteral("txtDataFin"), QStringLiteral("Data Final"), 10);
    declareRange(form);
    declareButtons(form);
}

// These texts are more than a display: copyRates reads the sub-centre and both dates back from the
// boxes as the source key. Only the description is purely shown.
void frmMovQvTOrcTaxaC::setSource(const QString& subcentre, const QString& description,
                                  const QString& start, const QString& end) {
    txtSubcentro->setText(subcentre);
    lblDescricao->setText(description);
    txtDataIni->setText(start);
    txtDataFin->setText(end);
}

// Joins two origins: the source period comes from the locked boxes and goes through StoredDate,
// while the target range and new period come from `fields`, already normalised.
RateCopyResult frmMovQvTOrcTaxaC::copyRates(const RateCopyFields& fields) {
    RateCopyRequest request;
    request.source = RatePeriod{txtSubcentro->text(), StoredDate(txtDataIni->text()),
                                StoredDate(txtDataFin->text())}
                         .padded();
    request.subcentreFrom = fields.subcentreFrom;
    request.subcentreTo = fields.subcentreTo;
    request.newStart = fields.start;
    request.newEnd = fields.end;
    return CopyRates(common::session().db(), common::ctx().companyCode, common::DefaultUnit(),
                     request);
}

// ----- The copy from the cost module

frmMovQvTOrcTaxaCC::frmMovQvTOrcTaxaCC(QWidget* parent)
    : RateCopyDialog(QStringLiteral("frmMovQvTOrcTaxaCC"),
                     QStringLiteral("Copiar taxas do Módulo de Custos Industriais"), parent) {
    common::FormBuilder form(this);
    declareRange(form);
    form.row();
    auto* frame = new QGroupBox(QStringLiteral("Taxa"), this);
    frame->setObjectName(QStringLiteral("fraTaxa"));
    auto* options = new QHBoxLayout(frame);
    // Neither button is checked at the start, so the user has to choose a kind; finalChecks
    // refuses a copy without one.
    OptTipoTaxa0 = new QRadioButton(QStringLiteral("Projetada"), frame);
    OptTipoTaxa0->setObjectName(QStringLiteral("OptTipoTaxa(0)"));
    OptTipoTaxa1 = new QRadioButton(QStringLiteral("Real"), frame);
    OptTipoTaxa1->setObjectName(QStringLiteral("OptTipoTaxa(1)"));
    options->addWidget(OptTipoTaxa0);
    options->addWidget(OptTipoTaxa1);
    form.place(frame);
    chkAltera = new QCheckBox(QStringLiteral("Substituir taxa existente"), this);
    chkAltera->setObjectName(QStringLiteral("chkAltera"));
    form.place(chkAltera);
    declareButtons(form);
}

// Reads the three states before the base reset and puts them back afterwards, so that several
// ranges can be copied with the same choices.
void frmMovQvTOrcTaxaCC::ResetForm() {
    // The rate kind and the replace box keep their state.
    const bool projected = OptTipoTaxa0->isChecked();
    const bool actual = OptTipoTaxa1->isChecked();
    const bool replace = chkAltera->isChecked();
    RateCopyDialog::ResetForm();
    if (!projected && !actual) {
        // Neither was chosen: both stay off.
        OptTipoTaxa0->setAutoExclusive(false);
        // Works only with the exclusivity off: Qt ignores setChecked(false) on the checked button
        // of an auto-exclusive set.
        OptTipoTaxa0->setChecked(false);
        OptTipoTaxa1->setChecked(false);
        // Turned on again so that choosing one kind keeps releasing the other.
        OptTipoTaxa0->setAutoExclusive(true);
    } else {
        (projected ? OptTipoTaxa0 : OptTipoTaxa1)->setChecked(true);
    }
    chkAltera->setChecked(replace);
}

// Asks only for a rate kind; the range and the dates are checked by their field rules and again in
// copy().
bool frmMovQvTOrcTaxaCC::finalChecks() {
    if (OptTipoTaxa0->isChecked() || OptTipoTaxa1->isChecked()) return true;
    OptTipoTaxa0->setFocus();
    return refuse(OptTipoTaxa0, CostRateKindMissingMessage);
}

// Here the two dates are limits within which the cost module's periods must wholly lie, not a new
// period as in the other dialog.
RateCopyResult frmMovQvTOrcTaxaCC::copyRates(const RateCopyFields& fields) {
    CostRateCopyRequest request;
    request.subcentreFrom = fields.subcentreFrom;
    request.subcentreTo = fields.subcentreTo;
    request.start = fields.start;
    request.end = fields.end;
    // With neither button on, this would read as Projected; finalChecks is what refuses that
    // state.
    request.kind = OptTipoTaxa1->isChecked() ? CostRateKind::Actual : CostRateKind::Projected;
    request.replace = chkAltera->isChecked();
    return CopyCostModuleRates(common::session().db(), common::ctx().companyCode,
                               common::DefaultUnit(), request);
}

}  // namespace budget_tables
