/*
 * Builds the two process-cost windows, one for a single product and one for a range of families
 * and items, and connects their fields to the inquiries and printouts. In both, parameters() turns
 * the controls into a parameter struct, resultShape() builds the empty table from it and query()
 * fills that table. The parameters of a query are kept with its rows, and the printout reads them
 * from there, so ticking a box afterwards does not change the heading of rows already shown. The
 * constructors create the controls before declaring checks, hints and callbacks on them. Many of
 * those callbacks read controls and settings when they run, not when they are declared.
 */
#include "calc_inquiries/process_cost_windows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "calc_inquiries/cost_rows.h"
#include "calc_inquiries/process_cost_print.h"
#include "calculation/statement_inputs.h"
#include "common/kit/form_builder.h"
#include "common/kit/window_caption.h"
#include "common/kit/window_layout.h"
#include "common/services/errors.h"
#include "common/services/field_checks.h"
#include "common/services/lookup_statements.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/statement.h"

namespace calc_inquiries {

// ===================================================================== frmConQvCPre

frmConQvCPre::frmConQvCPre(QWidget* parent)
    : ProductInquiryWindow(QStringLiteral("frmConQvCPre"), 353, parent) {
    common::FormBuilder form(this);
    placeProductFields(form, QStringLiteral("Data Taxa"));
    for (int n = 0; n < 3; ++n)
        chkMoeda[n] = form.check(QStringLiteral("chkMoeda(%1)").arg(n), QString(), true);
    form.row();
    chkEstruturaOrc = form.check(QStringLiteral("chkEstruturaOrc"),
                                 QStringLiteral("Usa Estrutura de Orçamento"), true);
    chkEstruturaOrc->setToolTip(QStringLiteral("Selecionar Estrutura de Orçamento ou Engenharia"));
    chkFOOrc = form.check(QStringLiteral("chkFOOrc"), QStringLiteral("Usa FO de Orçamento"), true);
    chkItensFO = form.check(QStringLiteral("chkItensFO"), QStringLiteral("Só Itens com FO"), true);
    chkComponente = form.check(QStringLiteral("chkComponente"), QStringLiteral("Detalhado"), true);
    // Despite its name this box holds no date: it is the "Valor Acumulado" option.
    chkUltData = form.check(QStringLiteral("chkUltData"), QStringLiteral("Valor Acumulado"), true);
    lblCodigoItem = common::CaptionLabel(this, txtCodigoItem, QStringLiteral("lblCódigoItem"));
    form.buttons(InquiryButtons);
    form.resultGrid();
    grdconsulta->setMinimumHeight(common::DesignGridHeight);
    common::AddInactiveLegend(this);
    form.hint();

    declareProductFields(
        QStringLiteral("Informe a data da taxa de custo orçado. F2 - Consulta Calendário."));
    // chkComponente, created above, is not in this list, unlike in the family window, where it is
    // wired with the other boxes.
    declareOptionBoxes(
        {chkMoeda[0], chkMoeda[1], chkMoeda[2], chkEstruturaOrc, chkFOOrc, chkItensFO, chkUltData});
    finalCheck([this] { return checkCurrencies(); });

    openWith(QStringLiteral("Cálculo do Custo de Processo do Produto"));
    // The printout reads what the query shown ran with, kept with its rows.
    printWith(&ProcessCostReport);
}

frmConQvCPre::~frmConQvCPre() = default;

void frmConQvCPre::resetControls() { resetProductControls(); }

ProcessParameters frmConQvCPre::parameters() const {
    ProcessParameters p;
    // The base class fills the part shared by the product inquiries; an option that belongs to
    // this inquiry alone is read here, as the next line does.
    readProductParameters(p);
    p.onlyWithSheet = chkItensFO->isChecked();
    return p;
}

// Reads from the result, not from the controls. The type asked for has to be the one the query
// stored with its rows.
const ProcessParameters& frmConQvCPre::shownParameters() const {
    return ShownParameters<ProcessParameters>(result());
}

// Which columns are hidden depends on the ticked options, so the shape has to be built from the
// same options the query then runs with.
common::ResultTable frmConQvCPre::resultShape() const {
    return ProcessTable(parameters().options, settings_.costCurrencies);
}

void frmConQvCPre::query(common::ResultTable& table) {
    // A sheet that could not be read: its error box, and the item taken as having none.
    queryProduct<ProcessCostInquiry>(
        table, parameters(), QString(),
        SheetReadError([](const std::exception& failure, const QString& context) {
            common::ShowError(failure, context);
        }));
}

// ===================================================================== frmConQvCPro

frmConQvCPro::frmConQvCPro(QWidget* parent)
    : ChildWindow(QStringLiteral("frmConQvCPro"), 352, parent), ParameterBand(this) {
    common::FormBuilder form(this);
    addFamilyOptions(form, true);
    addFamilyRange(form);
    addItemRange(form);
    form.row();
    txtDataOrc = form.text(QStringLiteral("txtDataOrc"), QStringLiteral("Data "));
    // A budgeted quantity: NUMERIC(15,3), as the other windows' quantity boxes.
    txtQuantidade =
        form.number(QStringLiteral("txtQuantidade"), QStringLiteral("Quantidade orçada"),
                    common::WidestFigureText(15, 3));
    // The starting quantity of 1 is written in three places that should agree: here, in the
    // field's resetTo() below and in resetControls().
    txtQuantidade->setText(QStringLiteral("1"));
    // The options on a row of their own: beside the fields they would make the window
    // wider than the main window's area.
    form.row();
    addCurrencyBoxes(form);
    chkComponente = form.check(QStringLiteral("chkComponente"), QStringLiteral("Detalhado"), true);
    chkUltRevisao =
        form.check(QStringLiteral("chkUltRevisao"), QStringLiteral("Ult. Revisão do Item"), true);
    chkFOOrc = form.check(QStringLiteral("chkFOOrc"), QStringLiteral("Usa FO de Orçamento"), true);
    form.buttons(InquiryButtons);
    form.resultGrid();
    grdconsulta->setMinimumHeight(common::DesignGridHeight);
    common::AddInactiveLegend(this);
    form.hint();

    familyFields(QStringLiteral("Selecione uma opção para consulta."),
                 [this] { refresh_.optionClicked(); });
    // A function rather than a fixed request, so that the list follows the family option ticked at
    // the moment the user opens it.
    const auto families = [this]() -> std::optional<common::LookupRequest> {
        return common::FamiliesLookup(optVendas->isChecked());
    };
    familyRangeFields(families);
    const auto ticks = [this] {
        return std::vector<common::ItemSearchTick>{
            chkFOOrc->isChecked()
                ? common::ItemSearchTick{common::ItemSearchPair::FOOrc, common::Presence::With}
                : common::ItemSearchTick{common::ItemSearchPair::FOEng, common::Presence::Without}};
    };
    // The statement is built when the list is asked for. Building it here once would freeze the
    // sheet option, and would use settings_.unit before the opening read, registered further down,
    // has loaded the settings.
    const auto ratedItems = [this]() -> std::optional<common::LookupRequest> {
        const common::Statement s =
            RatedItemsLookup(chkFOOrc->isChecked(), common::ctx().companyCode, settings_.unit);
        return common::LookupRequest{QStringLiteral("Selecione um Código de Item"), s.sql,
                                     s.params};
    };
    const QString itemHint =
        QStringLiteral(" F2 - Consulta Itens. F3 - Consulta Itens com FO e taxa para o subcentro.");
    itemFields(
        txtDataOrc, ticks,
        {QStringLiteral("Informe o Código de Item inicial.") + itemHint,
         QStringLiteral("Informe o Código de Item final.") + itemHint, common::ItemWording.message})
        .pickList(ratedItems, Qt::Key_F3);
    rangeTests();
    dateField(txtDataOrc)
        .hint(QStringLiteral("Informe a data da taxa de custo orçado. F2 - Consulta Calendário."))
        .message(QStringLiteral("Data inválida. Corrija e tente novamente."))
        .blankRefused()
        .next(txtQuantidade);
    quantityField(txtQuantidade)
        .hint(QStringLiteral("Informe a quantidade."))
        .resetTo(QStringLiteral("1"))
        .next({cmdConsultar, cmdFim});
    // clicked is emitted when the user acts on a box and not when code calls setChecked(), so
    // setting the boxes from the program does not come through this connection. The field's
    // onEnter goes to the same handler.
    for (QCheckBox* box :
         {chkMoeda[0], chkMoeda[1], chkMoeda[2], chkComponente, chkUltRevisao, chkFOOrc}) {
        connect(box, &QCheckBox::clicked, this, [this] { refresh_.optionClicked(); });
        field(box).onEnter([this] { refresh_.optionClicked(); });
    }
    field(grdconsulta)
        .hint(QStringLiteral(
            "Consultando informações conforme parâmetros solicitados. F2-Copia seleção "));
    controlHint(cmdConsultar, QStringLiteral("Inicia a consulta com os parâmetros solicitados"));
    field(cmdLimpar).hint(QStringLiteral("Cancelar a operação em andamento"));
    field(cmdFim).hint(QStringLiteral("Termina o programa"));

    const QString caption = QStringLiteral("Cálculo do custo de processo");
    setCaption(caption);
    // Returns the message as it stands when called. The settings are loaded by the read registered
    // below, so a copy of the text taken here would miss what that read finds. The refusal and the
    // caption share this one function and so cannot disagree.
    const auto missing = [this] { return settings_.message; };
    common::RefuseWhileIncomplete(*this, missing);
    openingRead([this] { LoadInquirySettings(settings_, chkMoeda); });
    // The date goes in as bare digits, the form resetControls() uses too and parameters() reads
    // back through DateDigits(). The caption function is built now and moved into the callback,
    // whose result is the caption's own answer.
    whenOpenedWhole([this, shown = common::CaptionWhenWhole(*this, caption, missing)] {
        // Today, unless the user has typed a date meanwhile.
        if (common::DateDigits(txtDataOrc->text()).isEmpty())
            txtDataOrc->setText(common::ServerNow().toString(QStringLiteral("ddMMyyyy")));
        return shown();
    });
    // The printout reads what the query shown ran with, kept with its rows.
    printOf<FamilyParameters>([this](const FamilyParameters& p, const common::ResultTable& t) {
        return FamilyProcessReport(p, settings_.costCurrencies, t);
    });
}

frmConQvCPro::~frmConQvCPro() = default;

// The base class handles the event before the refresh is wired. Qt can send a show event more than
// once in a window's life, so wire() runs on each of them, not just on the first.
void frmConQvCPro::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    refresh_.wire();
}

// Brings back the values the window opens with: a quantity of 1 and the current date.
void frmConQvCPro::resetControls() {
    txtQuantidade->setText(QStringLiteral("1"));
    txtDataOrc->setText(common::ServerNow().toString(QStringLiteral("ddMMyyyy")));
}

// Reads the controls afresh on every call. resultShape() and query() call it separately, so the
// shape and the rows agree as long as no control changes between the two.
FamilyParameters frmConQvCPro::parameters() const {
    FamilyParameters p;
    p.salesFamilies = optVendas->isChecked();
    p.familyFrom = txtFamiliaInicial->text();
    p.familyTo = txtFamiliaFinal->text();
    p.itemFrom = txtProdutoInicial->text();
    p.itemTo = txtProdutoFinal->text();
    // Text that is no date leaves p.date at its default. dateText is then formatted from p.date
    // and not copied from the box, so the heading shows the date the query used.
    if (const auto date = common::ReadDateDigits(common::DateDigits(txtDataOrc->text())))
        p.date = *date;
    p.dateText = p.date.toString(QStringLiteral("dd/MM/yyyy"));
    // The result of the conversion is not looked at here; the number goes to the calculation, and
    // the text as typed goes to the printed heading.
    common::ReadQuantity(txtQuantidade->text(), &p.quantity);
    p.quantityText = txtQuantidade->text();
    p.budgetSheet = chkFOOrc->isChecked();
    p.lastRevision = chkUltRevisao->isChecked();
    for (int n = 0; n < 3; ++n) p.options.currencies[n] = chkMoeda[n]->isChecked();
    p.options.detailed = chkComponente->isChecked();
    // This window has no "Valor Acumulado" box, so the shared option is set explicitly.
    p.options.accumulated = false;
    return p;
}

const FamilyParameters& frmConQvCPro::shownParameters() const {
    return ShownParameters<FamilyParameters>(result());
}

common::ResultTable frmConQvCPro::resultShape() const {
    return FamilyProcessTable(parameters(), settings_.costCurrencies);
}

// The controls are read once into p, and that same copy runs the query and is stored with the
// rows.
void frmConQvCPro::query(common::ResultTable& table) {
    refresh_.started();
    const FamilyParameters p = parameters();
    calculation::StatementInputs inputs(common::session().db(), common::ctx().companyCode,
                                        settings_.unit, common::ctx().dbKind);
    // The inquiry's facts reader keeps a reference to this hash, so the hash is declared first and
    // outlives the inquiry. It lasts for one query, which means the next query reads the
    // descriptions again.
    QHash<QString, ItemFacts> known;
    FamilyProcessInquiry inquiry(settings_, common::session().db(), inputs,
                                 common::ctx().companyCode, CachedItemFacts(known));
    inquiry.run(p, table);
    refresh_.setNotes(inquiry.notes());
    // Stored last, so a run that throws leaves the table without parameters. shownParameters() and
    // the printout depend on them.
    table.setParameters(p);
}

}  // namespace calc_inquiries
