#include "calculation/readjustment_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>

#include "calculation/calculation_checks.h"
#include "calculation/calculation_window.h"
#include "common/kit/band_heading.h"
#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/kit/report_window.h"
#include "common/services/field_checks.h"
#include "common/services/lookup_statements.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/text.h"
#include "platform/dialogs.h"

namespace calculation {

namespace {

const QString PercentInvalid = QStringLiteral("Percentual inválido, verifique e corrija");
const QString PercentReduction =
    QStringLiteral("Percentual de redução não pode exceder o valor, verifique e corrija");
const QString NoCurrency =
    QStringLiteral("Pelo menos um tipo de valor deverá ser selecionado. Verifique e corrija");

std::optional<double> typedNumber(const QString& text) {
    return common::ReadTypedFigure(text).value;
}

}  // namespace

frmMovQvRItem::frmMovQvRItem(QWidget* parent)
    : ChildWindow(QStringLiteral("frmMovQvRItem"), 23, parent), ParameterBand(this) {
    using common::FormBuilder;
    FormBuilder form(this);
    addFamilyOptions(form, true);
    addFamilyRange(form);
    addItemRange(form);
    form.row();
    addProcedenceRange(form);
    addDateRange(form);
    addTypeRange(form);
    addComponentRange(form);
    form.row();
    // 23 characters typed; rewritten with six decimals, a percentage keeps its digits
    // within them (a double has no more than 16 significant ones).
    txtPercReaj = form.text(QStringLiteral("txtPercReaj"), QStringLiteral("Perc. de Reajuste"), 23);
    common::NumberBox(txtPercReaj, QStringLiteral("-999999999999999,999999"));
    form.span(txtPercReaj, 3);
    form.row();
    addCurrencyBoxes(form);
    addLastUpdateBox(form);
    addLatestDateBox(form);

    form.buttons(InquiryButtons);
    cmdCalcular =
        AddBarButton(cmdImprimir, QStringLiteral("cmdCalcular"), QStringLiteral("C&alcular"));
    cmdCalcular->setEnabled(false);
    form.resultGrid();
    grdconsulta->setMinimumHeight(DesignGridHeight);
    AddInactiveLegend(this);
    form.hint();

    // ----- Fields, in the order of the checks
    familyFields(QString());
    familyRangeFields(
        [this] { return RequestOf(common::FamilyLookup(optVendas->isChecked(), true)); });
    itemFields(txtProcedenciaInicial,
               Ticks{{common::ItemSearchPair::Orcamento, common::Presence::With},
                     {common::ItemSearchPair::Orcamento, common::Presence::Without}});
    procedenceFields([] { return RequestOf(common::ProcedenceLookup()); }, txtInicial);
    rangeTests();
    procedenceTest();
    dateFields(txtTipoOrcInicial);
    typeRangeFields(txtComponenteInicial);
    txtTipoOrcInicial->setCurrentIndex(-1);
    txtTipoOrcFinal->setCurrentIndex(-1);
    componentFields([] { return RequestOf(common::ComponentLookup()); }, txtPercReaj);
    componentTest();
    field(txtPercReaj)
        .hint(QStringLiteral("Informe o percentual de reajuste."))
        .resetTo(QStringLiteral("0"))
        .check(&frmMovQvRItem::checkPercent)
        .next({cmdConsultar, cmdFim});
    setActionButton(cmdConsultar);
    runButton(cmdCalcular, &frmMovQvRItem::Calcular);
    // A readjustment that fails writes nothing: the rows stay shown as stored, and Enter
    // readjusts them.
    actsOnShownRows(cmdCalcular);

    // A changed field makes the rows shown no longer those of the fields.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        connect(box, &QLineEdit::textEdited, this, &frmMovQvRItem::fieldChanged);
    for (QComboBox* combo : {txtTipoOrcInicial, txtTipoOrcFinal})
        connect(combo, &QComboBox::activated, this, &frmMovQvRItem::fieldChanged);
    for (QCheckBox* box : {chkMoeda[0], chkMoeda[1], chkMoeda[2], chkDataAtual, chkUltData})
        connect(box, &QCheckBox::clicked, this, &frmMovQvRItem::optionClicked);

    // ----- Opening: the unit and the company's cost currencies
    setCaption(QStringLiteral("Reajuste de Custos Orçados"));
    common::LoadCostCurrencyOptions(*this, QStringLiteral("Reajuste de Custos Orçados"), unit_,
                                    currencies_, {chkMoeda[0], chkMoeda[1], chkMoeda[2]});
    resultColumns(ReadjustmentTable(currencies_, readView<ReadjustmentView>()).columns());
    printOf<ReadjustmentReportParams>(
        [this](const ReadjustmentReportParams& p, const common::ResultTable& table) {
            common::GridReport report = ReadjustmentReport(p, currencies_, &table);
            report.actionButtons = {cmdCalcular};
            return report;
        });
    QTimer::singleShot(0, this, [this] { GrowToFit(this); });
}

frmMovQvRItem::~frmMovQvRItem() = default;

bool frmMovQvRItem::checkPercent() {
    if (const common::TypedFigure f = common::ReadTypedFigure(txtPercReaj->text()); f.ambiguous())
        return refuse(txtPercReaj, f.refusal, platform::MsgIcon::None);
    const std::optional<double> p = typedNumber(txtPercReaj->text());
    if (!p || *p == 0.0) return refuse(txtPercReaj, PercentInvalid, platform::MsgIcon::None);
    if (*p <= -100.0) return refuse(txtPercReaj, PercentReduction, platform::MsgIcon::None);
    txtPercReaj->setText(common::FixedNumberText(*p, 6));
    // Before a query or a readjustment at least one currency must be ticked.
    if (replaying() &&
        !(chkMoeda[0]->isChecked() || chkMoeda[1]->isChecked() || chkMoeda[2]->isChecked())) {
        platform::showMessage(NoCurrency, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        return false;
    }
    return true;
}

void frmMovQvRItem::fieldChanged() { cmdCalcular->setEnabled(false); }

void frmMovQvRItem::optionClicked() {
    cmdCalcular->setEnabled(false);
    if (!replaying() && cmdImprimir->isEnabled()) Consultar();
}

common::ResultTable frmMovQvRItem::resultShape() const {
    return ReadjustmentTable(currencies_, readView<ReadjustmentView>());
}

void frmMovQvRItem::query(common::ResultTable& table) {
    cmdCalcular->setEnabled(false);
    // Once the rows are shown the frame makes room for them.
    QTimer::singleShot(0, this, [this] { GrowToFit(this); });
    const auto v = readView<ReadjustmentView>();
    // Each line is a grid row at least: the grid's room in lines bounds the read. A
    // budget with a number read that is none is neither shown nor readjusted.
    QStringList leftOut;
    std::vector<StoredBudgetLine> lines = SelectShownBudgetsToReadjust(
        common::session().db(), common::ctx().companyCode, unit_, readRanges<ReadjustmentFilter>(),
        common::FillLimit(table), leftOut);
    const bool complete = FillReadjustmentLines(table, lines, v, SessionInactiveTest());
    table.setLeftOut(leftOut);
    // The heading of the printout shows the fields of this query.
    ReadjustmentReportParams p;
    common::ReadHeading(*this, p);
    p.view = v;
    table.setParameters(std::move(p));
    // Only a whole selection may be readjusted.
    shownLines_.clear();
    if (complete && !lines.empty()) {
        shownLines_ = std::move(lines);
        cmdCalcular->setEnabled(!keepCalculationOff_);
    }
}

void frmMovQvRItem::Calcular() {
    if (!ValidateParams()) return;
    if (shownLines_.empty()) return;
    cmdCalcular->setEnabled(false);
    for (QPushButton* b : {cmdConsultar, cmdImprimir, cmdGeraArq}) b->setEnabled(false);
    const double percent = typedNumber(txtPercReaj->text()).value_or(0.0);
    // Failed, nothing was written: the buttons are as the user pressed them, the focus
    // on "Calcular" (runButton).
    const QString stamp = common::ServerNow().toString(QStringLiteral("yyyyMMdd"));
    const ReadjustmentResult done = ReadjustBudgets(common::session().db(), shownLines_, percent,
                                                    readView<ReadjustmentView>().currencies, stamp);
    if (done.refused) {
        // Nothing was written: the shown rows may be readjusted by another percentage.
        for (QPushButton* b : {cmdConsultar, cmdImprimir, cmdGeraArq, cmdCalcular})
            b->setEnabled(true);
        refuse(txtPercReaj, done.invalid.isEmpty() ? ReadjustedValueTooLargeMessage : done.invalid);
        return;
    }
    const int count = done.rows;
    shownLines_.clear();
    platform::showMessage(ReadjustedRowsMessage.arg(count), platform::MsgButtons::Ok,
                          platform::MsgIcon::Information);
    // The rows with their new values; a second readjustment needs a new query, which,
    // failed, shows no rows and leaves the focus on "Consultar".
    cmdConsultar->setEnabled(true);
    keepCalculationOff_ = true;
    const auto calculationBack = qScopeGuard([this] { keepCalculationOff_ = false; });
    Consultar();
}

void frmMovQvRItem::resultDropped() {
    shownLines_.clear();
    cmdCalcular->setEnabled(false);
}

void frmMovQvRItem::resetControls() {
    resetTypeRange();
    cmdCalcular->setEnabled(false);
    shownLines_.clear();
}

}  // namespace calculation
