#include "price_tables/price_generation_window.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

#include "common/kit/band_heading.h"
#include "common/kit/child_window.h"
#include "common/kit/field_options.h"
#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/kit/item_search_query.h"
#include "common/kit/parameter_band.h"
#include "common/kit/result_table.h"
#include "common/kit/window_service.h"
#include "common/services/field_checks.h"
#include "common/services/lookup_statements.h"
#include "common/services/lookups.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "common/services/text.h"
#include "platform/grid.h"
#include "price_tables/price_creation_window.h"
#include "price_tables/price_index_window.h"
#include "price_tables/price_indices.h"

namespace price_tables {

namespace {

const QString InvalidValueMessage = QStringLiteral("Valor inválido. Corrija e tente novamente.");
const QString ValueOrderMessage =
    QStringLiteral("Valor final deverá ser maior ou igual a inicial. Corrija e tente novamente.");
// The upper bound shown at first: the largest the rewrite of a value field keeps.
constexpr double LargestBound = 9999999999.99999;

// A value field's number, when it is one the field can hold: the field is rewritten
// with five decimals and at most ten integer digits, so a longer one is refused rather
// than cut.
std::optional<double> fieldValue(const QString& text) {
    const std::optional<double> v = common::ReadTypedNumber(text);
    if (!v || !common::FitsDecText5x19(*v)) return std::nullopt;
    return v;
}

// A value as its box shows it: five decimals after the regional "," as every number
// the user reads, without the thousands marks the box has no room for.
QString boxText(double value) { return common::FixedNumberText(value, 5).remove(u'.'); }

// A value field's text as it is rewritten on leaving it; one it cannot hold stays as
// typed, for its check to refuse.
QString valueText(const QString& text) {
    const std::optional<double> v = fieldValue(text);
    return v ? boxText(*v) : text;
}

}  // namespace

frmMovQvTabPM::frmMovQvTabPM(QWidget* parent)
    : IndexTableWindow(QStringLiteral("frmMovQvTabPM"), 24,
                       QStringLiteral("Gera tabela de preços pelos Índices de preço valorizados"),
                       parent) {
    common::FormBuilder form(this);
    addFamilyAndTable(form);
    addItemRange(form);
    addProcedenceRange(form);
    form.row();
    addDateRange(form);
    // A bound holds what DecText5x19 writes: ten integer digits, five decimals.
    txtValorInicial =
        form.number(QStringLiteral("txtValorInicial"), QStringLiteral("Custo Orçado Unit."),
                    common::WidestFigureText(15, 5));
    txtValorFinal =
        form.number(QStringLiteral("txtValorFinal"), QString(), common::WidestFigureText(15, 5));
    addType(form);
    form.row();
    for (int n = 0; n < 3; ++n)
        optMoeda[n] = form.option(QStringLiteral("optMoeda(%1)").arg(n), QString(), n == 0);
    chkUltRevisao =
        form.check(QStringLiteral("chkUltRevisao"), QStringLiteral("Ult. Revisão do Item"), true);
    declareResultArea(form, QStringLiteral("Itens Inativos"));
    // "Cria tabela de preços " beside the query buttons.
    {
        QWidget* bar = cmdFim->parentWidget();
        auto* row = static_cast<QBoxLayout*>(bar->layout());
        cmdCalcular = new QPushButton(QStringLiteral("Cria &tabela de preços "), bar);
        cmdCalcular->setObjectName(QStringLiteral("cmdCalcular"));
        cmdCalcular->setAutoDefault(false);
        cmdCalcular->setEnabled(false);
        row->insertWidget(row->indexOf(cmdGeraArq) + 1, cmdCalcular);
        action(cmdCalcular, &frmMovQvTabPM::openCreation);
    }
    printOf<GenerationReportParams>(
        [this](const GenerationReportParams& p, const common::ResultTable& t) {
            common::GridReport report = GenerationReport(p, &t);
            report.actionButtons = {cmdCalcular};
            return report;
        });

    // ----- Fields, in the order ValidateParams replays them
    familyAndTableFields(txtProdutoInicial);
    itemFields(txtProcedenciaInicial,
               Ticks{{common::ItemSearchPair::Orcamento, common::Presence::With},
                     {common::ItemSearchPair::Orcamento, common::Presence::Without},
                     {common::ItemSearchPair::RecalculoPV, common::Presence::With},
                     {common::ItemSearchPair::RecalculoPV, common::Presence::Without}});
    itemTest();
    procedenceFields([] { return common::RequestOf(common::ProcedenceLookup()); }, txtInicial,
                     {QStringLiteral("Informe o código de Procedência Inicial, F2- Consulta "
                                     "códigos de Procedência."),
                      QStringLiteral("Informe o código de Procedência Final, F2- Consulta "
                                     "códigos de Procedência."),
                      common::ProcedenceWording.message});
    procedenceTest();
    dateFields(txtValorInicial);
    field(txtValorInicial)
        .hint(QStringLiteral("Informe o valor inicial para seleção"))
        .resetTo(boxText(0.0))
        .check([this] { return checkValue(txtValorInicial); })
        .onFocusOut([this] { txtValorInicial->setText(valueText(txtValorInicial->text())); })
        .next(txtValorFinal);
    field(txtValorFinal)
        .hint(QStringLiteral("Informe o valor final para seleção"))
        .resetTo(boxText(LargestBound))
        .check([this] { return checkValue(txtValorFinal); })
        .onFocusOut([this] { txtValorFinal->setText(valueText(txtValorFinal->text())); })
        .next(txtTipoOrcInicial);
    typeField(nullptr, QStringLiteral("Selecione o tipo de orçamento inicial."),
              common::BudgetTypeList::SingleByCode);
    requeryOn({optMoeda[0], optMoeda[1], optMoeda[2], chkUltRevisao});
    declareStandardHints(QStringLiteral(
        "Consultando custos orçados conforme parâmetros solicitados. F2-Copia seleção "));
    controlHint(cmdCalcular, QStringLiteral("Cria tabela de preços com os preços calculados"));

    // The currency codes are the captions of the options.
    loadCurrencyOptions({optMoeda[0], optMoeda[1], optMoeda[2]});
    txtValorInicial->setText(boxText(0.0));
    txtValorFinal->setText(boxText(LargestBound));
    resultColumns(GenerationTable(currencies()[0]).columns());
    cmdImprimir->installEventFilter(this);
}

frmMovQvTabPM::~frmMovQvTabPM() = default;

bool frmMovQvTabPM::eventFilter(QObject* watched, QEvent* event) {
    // The creation is offered with every result shown that was read whole.
    if (watched == cmdImprimir && event->type() == QEvent::EnabledChange) resultShown();
    return IndexTableWindow::eventFilter(watched, event);
}

void frmMovQvTabPM::resultShown() {
    const bool shown = cmdImprimir->isEnabled();
    const bool whole = result().complete();
    cmdCalcular->setEnabled(shown && whole && !creation_);
    cmdCalcular->setToolTip(shown && !whole ? IncompleteHint : QString());
    if (shown && !whole) hintLabel()->setText(IncompleteHint);
}

void frmMovQvTabPM::resetControls() {
    resetType(QStringLiteral("C"));  // "Valor Cotação"
    optMoeda[0]->setChecked(true);
    chkUltRevisao->setChecked(true);
}

void frmMovQvTabPM::ResetForm() {
    IndexTableWindow::ResetForm();
    cmdCalcular->setEnabled(false);
}

int frmMovQvTabPM::chosenCurrency() const {
    for (int n = 0; n < 3; ++n)
        if (optMoeda[n]->isChecked()) return n;
    return 0;
}

bool frmMovQvTabPM::checkValue(QLineEdit* box) {
    if (const common::TypedFigure f = common::ReadTypedFigure(box->text()); f.ambiguous())
        return refuse(box, f.refusal);
    const std::optional<double> v = fieldValue(box->text());
    if (!v) return refuse(box, InvalidValueMessage);
    if (box == txtValorFinal) {
        const std::optional<double> from = common::ReadTypedNumber(txtValorInicial->text());
        if (from && *v < *from) return refuse(box, ValueOrderMessage);
    }
    return true;
}

void frmMovQvTabPM::query(common::ResultTable& table) {
    PriceIndexFilter f = readRanges<PriceIndexFilter>();
    f.table = txtTabPreco->text();
    f.companyItems = true;
    f.releasedRevisionOnly = chkUltRevisao->isChecked();
    ValueRange range;
    range.from = common::ReadTypedNumber(txtValorInicial->text()).value_or(0.0);
    range.to = common::ReadTypedNumber(txtValorFinal->text()).value_or(range.to);
    const int chosen = chosenCurrency();
    const int capacity = table.capacity();
    table = GenerationTable(currencies()[chosen]);
    table.setCapacity(capacity);
    // Each item with a row is a grid row at least: those the grid has room for and one
    // more.
    const PriceIndexItems items = ReadPriceIndexItems(
        common::session().db(), common::ctx().companyCode, unit(), f, common::FillLimit(table),
        [&](const BudgetedItem& item) { return HasGenerationRow(item, chosen, range); });
    const CurrencyConverter convert = SessionConverter();
    FillGeneration(table, items, currencies(), chosen, range, convert,
                   common::RangeInactiveTest(f.itemFrom, f.itemTo));
    table.setNotes(convert.unrated());
    // What the printout and the creation read with the rows.
    GenerationReportParams p;
    common::ReadHeading(*this, p);
    p.currencyCode = currencies()[chosen];
    p.table = f.table;
    p.releasedRevisionOnly = f.releasedRevisionOnly;
    p.valueFrom = txtValorInicial->text();
    p.valueTo = txtValorFinal->text();
    table.setParameters(std::move(p));
}

void frmMovQvTabPM::openCreation() {
    const GenerationReportParams* shown = result().parameters<GenerationReportParams>();
    if (!shown || creation_) return;
    auto* dialog = new frmMovQvTabPMC(this, shown->table, shown->currencyCode);
    creation_ = dialog;
    cmdCalcular->setEnabled(false);
    setEnabled(false);
    QPointer<frmMovQvTabPM> self(this);
    connect(dialog, &common::ChildWindow::closed, this, [self] {
        if (!self) return;
        // The creation is over (the dialog is deleted later): its button is on again, and
        // takes the focus back as the window service gives the window back.
        self->creation_ = nullptr;
        self->resultShown();
    });
    // 200 twips to the right of and 300 below this window.
    common::windowService().openDetail(
        this, dialog, QPoint(200 / platform::TwipsPerPixel, 300 / platform::TwipsPerPixel));
}

}  // namespace price_tables
