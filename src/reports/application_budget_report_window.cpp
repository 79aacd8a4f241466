/*
 * Builds the parameter band of the application budget window, checks the application code and runs
 * the query that fills the grid. The constructor creates the controls first and then declares
 * their hints, pick lists, checks and focus order, since those declarations refer to controls that
 * must already exist. The application check writes the padded code back into its field and the
 * party's name into a label, and the query later takes both from there. The query stores its
 * parameters with the table, and the print callback builds the report from that stored copy, not
 * from the fields.
 */
#include "reports/application_budget_report_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/kit/band_heading.h"
#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/kit/room_for_text.h"
#include "common/services/field_checks.h"
#include "common/services/lookup_statements.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "common/services/text.h"

namespace reports {

namespace {

// The products of the application's budget.
common::LookupRequest applicationProductLookup(const QString& company, const QString& unit,
                                               const QString& application) {
    // EXISTS lists a product once even when the application's budget holds it in several
    // revisions, which a join would repeat.
    return {QStringLiteral("Selecione um Código de Item"),
            QStringLiteral("SELECT AITCD_COD_ITEM AS CODIGO, AITCD_DESCRICAO AS NOME FROM ENGAITCD "
                           "WHERE EXISTS (SELECT 1 FROM ORCAORPR WHERE AORPR_EMPRESA = ? "
                           "AND AORPR_UNIDADE = ? AND AORPR_APLICACAO = ? "
                           "AND AORPR_COD_PRODUTO = AITCD_COD_ITEM) ORDER BY 1"),
            {common::padTo(company, 2), common::padTo(unit, 8), common::padTo(application, 15)}};
}

}  // namespace

frmConQvOrcAP::frmConQvOrcAP(QWidget* parent)
    : ReportWindow(QStringLiteral("frmConQvOrcAP"), 321, QStringLiteral("Orçamento da Aplicação"),
                   parent),
      ParameterBand(this) {
    // The band's controls are created by these calls in this order. The add functions come from
    // ParameterBand and supply the shared controls, such as the type and the ranges, that the
    // declarations further down use.
    common::FormBuilder form(this);
    txtAplicacao = form.text(QStringLiteral("txtAplicação"), QStringLiteral("Aplicação"), 15);
    addType(form);
    addItemRange(form);
    addDateRange(form);
    addComponentRange(form);
    form.row();
    // The customer's name under the application and the type, cut rather than widen
    // them (read whole in its tooltip); the long check box over the last columns.
    lblDescAplicacao = form.label(QStringLiteral("lblDescAplicação"), QString(), true);
    lblDescAplicacao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    form.span(lblDescAplicacao, 2);
    addCurrencyBoxes(form);
    chkDetalhado = form.check(QStringLiteral("chkDetalhado"),
                              QStringLiteral("Detalhado por Comp. informado no orçamento"));
    form.span(chkDetalhado, 3);
    declareResultArea(form, QStringLiteral("Itens Inativos"), true);

    // ----- Fields, in the order ValidateParams replays them
    field(txtAplicacao)
        .hint(QStringLiteral("Informe o código da Aplicação. F2 - Consulta Aplicação com "
                             "orçamento. F3 - Consulta Aplicações"))
        .width(15)
        .pickList([this] {
            // The request is built inside the lambda, so it takes the company and unit current
            // when the list is asked for, not those at construction.
            return common::RequestOf(common::ApplicationLookup(common::ctx().companyCode, unit()));
        })
        .applicationList(Qt::Key_F3)
        .check(&frmConQvOrcAP::checkApplication)
        .next(txtTipoOrcInicial);
    // A picked code reads whole, the longest the column holds as well.
    common::KeepTextWhole(txtAplicacao, common::RangeEndText(15));
    typeField(txtProdutoInicial);
    // Reads the application field when it runs, so the list follows the code entered by then. The
    // F3 list of the item fields uses it.
    const auto products = [this] {
        return common::RequestOf(
            applicationProductLookup(common::ctx().companyCode, unit(), txtAplicacao->text()));
    };
    itemFields(txtInicial, Ticks{{common::ItemSearchPair::OrcamentoApl, common::Presence::With}},
               {QStringLiteral("Informe o Código de Item inicial. F2 - Consulta Itens. F3 - "
                               "Consulta Itens informados para a aplicação."),
                QStringLiteral("Informe o Código de Item final. F2 - Consulta Itens. F3 - "
                               "Consulta Itens informados para a aplicação."),
                common::ItemWording.message})
        .pickList(products, Qt::Key_F3);
    itemTest();
    dateFields(txtComponenteInicial,
               {QStringLiteral("Informe a data do registro de custo de orçamento inicial, F2 - "
                               "Consulta calendário."),
                QStringLiteral("Informe a data do registro de custo de orçamento final, F2 - "
                               "Consulta calendário."),
                QString()});
    currencyCheck(chkMoeda);
    componentFields([] { return common::RequestOf(common::ComponentLookup()); }, nullptr);
    componentTest();
    // These boxes change the columns or the rows themselves, not just their look, so the result
    // has to be queried again.
    requeryOn({chkMoeda[0], chkMoeda[1], chkMoeda[2], chkDetalhado});
    declareStandardHints(
        QStringLiteral("Consultando conforme parâmetros solicitados. F2-Copia seleção "));
    // Called only once the type control and the name label exist, because it writes to both.
    // Inside this constructor the virtual call runs this class's own resetControls.
    resetControls();
    setOpeningFocus(txtAplicacao);

    loadCurrencyOptions(chkMoeda);
    // Columns for a default view, three currencies and no component detail. resultShape gives the
    // shape for the boxes as they are ticked.
    resultColumns(ApplicationBudgetTable(currencies(), {}).columns());
    // The parameter type named here must be the one query hands to setParameters. The currencies
    // are not part of those parameters and are asked for when the report is built.
    printOf<ApplicationBudgetReportParams>(
        [this](const ApplicationBudgetReportParams& p, const common::ResultTable& table) {
            return ApplicationBudgetReport(p, currencies(), &table);
        });
}

frmConQvOrcAP::~frmConQvOrcAP() = default;

void frmConQvOrcAP::resetControls() {
    resetType(QStringLiteral("M"));  // "Custo Médio"
    lblDescAplicacao->clear();
    lblDescAplicacao->setToolTip({});
}

// Refuses a blank code before reading the database, then normalises the code, shows its party and
// requires at least one budget row for it in the current company and unit.
bool frmConQvOrcAP::checkApplication() {
    // Cleared first, so that a refused blank code does not leave the previous application's name
    // on view.
    lblDescAplicacao->clear();
    lblDescAplicacao->setToolTip({});
    QString application = txtAplicacao->text();
    if (application.trimmed().isEmpty())
        return refuse(txtAplicacao,
                      QStringLiteral("Aplicação inválida, Aplicação não pode ser brancos"));
    // Padding fills a short code and the cut limits a long one, so the result has exactly 15
    // characters: "ABC" gets 12 trailing blanks. It is written back because query reads the field
    // as it stands.
    application = common::padTo(common::QuoteToSpace(application), 15).left(15);
    txtAplicacao->setText(application);
    // Set before the budget test, so an application refused for having no budget still shows whose
    // it is.
    lblDescAplicacao->setText(common::ApplicationPartyText(application, QStringLiteral("N")));
    lblDescAplicacao->setToolTip(lblDescAplicacao->text());
    // Looks at neither type, period nor item range, so a code that passes can still give an empty
    // result.
    const platform::RowSet rows = common::session().db().read(
        QStringLiteral("SELECT 1 FROM ORCAORPR WHERE AORPR_EMPRESA = ? AND AORPR_UNIDADE = ? "
                       "AND AORPR_APLICACAO = ?"),
        {common::padTo(common::ctx().companyCode, 2), common::padTo(unit(), 8), application});
    if (rows.isEmpty())
        return refuse(txtAplicacao, QStringLiteral("Aplicação não possui registro de orçamento. "
                                                   "Verifique e corrija"));
    return true;
}

// Takes the state of the boxes at the moment of the call. query calls it once and uses that one
// copy for both the fill and the printout.
ApplicationBudgetView frmConQvOrcAP::view() const {
    auto v = readView<ApplicationBudgetView>();
    v.detailed = chkDetalhado->isChecked();
    return v;
}

common::ResultTable frmConQvOrcAP::resultShape() const {
    return ApplicationBudgetTable(currencies(), view());
}

void frmConQvOrcAP::query(common::ResultTable& table) {
    auto f = readRanges<ApplicationBudgetFilter>();
    // Already padded to 15 by checkApplication, and set here because the application is a single
    // code and not one of the ranges.
    f.application = txtAplicacao->text();
    const ApplicationBudgetView v = view();

    // Built once for the item range and shared by the repeated fills below.
    const common::InactiveTest inactive = common::RangeInactiveTest(f.itemFrom, f.itemTo);
    // A product's components make one row unless detailed: the read grows while its rows
    // do not fill the grid. A cut read ends before the product it may have split, and
    // the grand total is written only after every product.
    common::FillGrowing(table, common::FillLimit(table), [&](int limit) {
        std::vector<ApplicationBudgetLine> lines = ReadApplicationBudget(
            common::session().db(), common::ctx().companyCode, unit(), f, limit);
        // With a limit of 5 and lines A, A, B, B, B, product B may have more components beyond the
        // limit. Its lines are taken off and only A is filled, as a total for B could be too low.
        const bool cut = common::TakeOffCutGroup(
            lines, limit, [](const ApplicationBudgetLine& a, const ApplicationBudgetLine& b) {
                // Has to be the same key by which FillApplicationBudget groups its lines;
                // otherwise a split product could be totalled as if it were whole.
                return a.item == b.item && a.revision == b.revision;
            });
        FillApplicationBudget(table, lines, v, inactive, cut);
        // Tells the growing read whether lines were left behind, so that it can decide on another
        // round with a new limit.
        return cut;
    });

    ApplicationBudgetReportParams p;
    common::ReadHeading(*this, p);
    p.application = f.application;
    // The name as checkApplication left it in the label, so the printout needs no second lookup.
    p.party = lblDescAplicacao->text();
    p.view = v;
    // The printout reads what this query ran with, kept with its rows.
    table.setParameters(std::move(p));
}

}  // namespace reports
