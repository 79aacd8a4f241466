/*
 * Builds the selection form for the application budgets, checks its ranges, and runs the query
 * that fills the grid. The constructor creates the input fields, then declares their hints, focus
 * order, pick lists and checks. The checks rewrite the party fields in the form the statement
 * compares, and the query then takes the texts straight from the fields. The parameters of a query
 * are stored with its result table, and the printout is built from that pair, so later typing in
 * the fields does not change what is printed.
 */
#include "reports/application_lines_window.h"

#include <QLineEdit>
#include <QPushButton>

#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/services/field_checks.h"
#include "common/services/lookup_statements.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "common/services/text.h"

namespace reports {

namespace {

// The parties of the applications with budget lines in the company and unit.
common::LookupRequest partyLookup(const QString& company, const QString& unit) {
    // EXISTS keeps a party to one row however many budget lines its applications have; a plain
    // join would repeat it. The two values fill the question marks in order, company and then
    // unit, padded as in the budget statement.
    return {
        QStringLiteral("Selecione uma Empresa"),
        QStringLiteral("SELECT AEMPR_CODIGO AS CODIGO, AEMPR_RAZAO_SOCIAL AS NOME FROM SUPAEMPR "
                       "WHERE EXISTS (SELECT 1 FROM ORCAORPR, GRLAAPLC "
                       "WHERE ORCAORPR.AORPR_EMPRESA = ? AND ORCAORPR.AORPR_UNIDADE = ? "
                       "AND ORCAORPR.AORPR_APLICACAO = GRLAAPLC.AAPLC_CODIGO "
                       "AND SUPAEMPR.AEMPR_TIPO = GRLAAPLC.AAPLC_TIPO_EMPR "
                       "AND SUPAEMPR.AEMPR_CODIGO = GRLAAPLC.AAPLC_COD_EMPR) ORDER BY 1"),
        {common::padTo(company, 2), common::padTo(unit, 8)}};
}

// The party type: its first character, a blank when empty.
QString partyType(QString text) {
    // The text is a copy, so replacing quotes here leaves the field alone until the caller writes
    // the result back.
    common::QuoteToSpace(text);
    // The result is one character in each case, which lets type and code be joined and compared
    // position by position.
    return text.isEmpty() ? QStringLiteral(" ") : text.left(1);
}

// The party code: zeros on the left to five characters.
QString partyCode(QString text) {
    common::QuoteToSpace(text);
    // "12" becomes "0000012" and its last five characters are "00012"; an empty text gives
    // "00000". The equal width makes a text comparison order the codes as numbers, where a bare
    // "9" would come after "10".
    return (QStringLiteral("00000") + text).right(5);
}

}  // namespace

// The fields must be created before they are declared, since the declarations take the pointers
// set here. The order of the declarations matters as well, because the checks follow it.
frmConQvTOrcApl::frmConQvTOrcApl(QWidget* parent)
    : ReportWindow(QStringLiteral("frmConQvTOrcApl"), 322,
                   QStringLiteral("Orçamento por Aplicação/Cliente"), parent) {
    common::FormBuilder form(this);
    txtAplicacaoInicial =
        form.text(QStringLiteral("txtAplicacaoInicial"), QStringLiteral("Aplicação"), 15);
    txtTipoEmpresaInicial =
        form.text(QStringLiteral("txtTipoEmpresaInicial"), QStringLiteral("Tipo"), 1);
    txtCodigoEmpresaInicial =
        form.text(QStringLiteral("txtCódigoEmpresaInicial"), QStringLiteral("Empresa"), 5);
    txtProdutoInicial =
        form.text(QStringLiteral("txtProdutoInicial"), QStringLiteral("Código do Item"), 16);
    txtInicial = form.text(QStringLiteral("txtInicial"), QStringLiteral("Data Orçamento"));
    // The fields so far are the lower ends of the ranges with their captions. The upper ends
    // follow in a new row in the same order and without captions.
    form.row();
    txtAplicacaoFinal = form.text(QStringLiteral("txtAplicacaoFinal"), QString(), 15);
    txtTipoEmpresaFinal = form.text(QStringLiteral("txtTipoEmpresaFinal"), QString(), 1);
    txtCodigoEmpresaFinal = form.text(QStringLiteral("txtCódigoEmpresaFinal"), QString(), 5);
    txtProdutoFinal = form.text(QStringLiteral("txtProdutoFinal"), QString(), 16);
    txtFinal = form.text(QStringLiteral("txtFinal"), QString());
    declareResultArea(form, QStringLiteral("Itens Inativos"));

    // ----- Fields, in the order ValidateParams replays them
    applicationRange(
        txtAplicacaoInicial, txtAplicacaoFinal,
        [this] {
            // Company and unit are looked up when the list is requested and not while the window
            // is built, where loadUnit has not run yet.
            return common::RequestOf(common::ApplicationLookup(common::ctx().companyCode, unit()));
        },
        txtTipoEmpresaInicial);
    // Focus goes through both types before both codes, and not from a type to its own code.
    field(txtTipoEmpresaInicial)
        .hint(QStringLiteral("Informe o tipo de Empresa inicial"))
        .width(1)
        .resetTo(QStringLiteral("C"))
        .next(txtTipoEmpresaFinal);
    field(txtTipoEmpresaFinal)
        .hint(QStringLiteral("Informe o tipo de Empresa final"))
        .width(1)
        .resetTo(QStringLiteral("T"))
        .next(txtCodigoEmpresaInicial);
    // Both code fields share this request, so the two ends of the range offer the same parties.
    const auto parties = [this] {
        return common::RequestOf(partyLookup(common::ctx().companyCode, unit()));
    };
    field(txtCodigoEmpresaInicial)
        .hint(QStringLiteral("Informe o Código de Empresa inicial. F2 - Consulta Empresas"))
        .width(5)
        .resetTo(QStringLiteral("00000"))
        .pickList(parties)
        .next(txtCodigoEmpresaFinal);
    field(txtCodigoEmpresaFinal)
        .hint(QStringLiteral("Informe o código da Empresa final. F2 - Consulta Empresas"))
        .width(5)
        .resetTo(QStringLiteral("99999"))
        .pickList(parties)
        .next(txtProdutoInicial);
    // The item search of both product fields starts with this condition, so they look among the
    // same items.
    const std::vector<common::ItemSearchTick> applicationBudget = {
        {common::ItemSearchPair::OrcamentoApl, common::Presence::With}};
    field(txtProdutoInicial)
        .hint(QStringLiteral("Informe o Código de Item inicial. F2 - Consulta Itens."))
        .width(16)
        .padded()
        .itemSearch(applicationBudget)
        .next(txtProdutoFinal);
    field(txtProdutoFinal)
        .hint(QStringLiteral("Informe o Código de Item final. F2 - Consulta Itens."))
        .rangeEnd(16)
        .padded()
        .itemSearch(applicationBudget)
        .next(txtInicial);
    rangeTest(txtAplicacaoInicial, txtAplicacaoFinal,
              QStringLiteral("O Código da Aplicação inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija"),
              txtAplicacaoFinal);
    // The fields are rewritten before they are compared. The query later reads the same texts, so
    // what was checked is also what is selected.
    finalCheck([this] {
        // Types and codes as the statement compares them.
        txtTipoEmpresaInicial->setText(partyType(txtTipoEmpresaInicial->text()));
        txtTipoEmpresaFinal->setText(partyType(txtTipoEmpresaFinal->text()));
        txtCodigoEmpresaInicial->setText(partyCode(txtCodigoEmpresaInicial->text()));
        txtCodigoEmpresaFinal->setText(partyCode(txtCodigoEmpresaFinal->text()));
        // The types are tested alone first, so that a wrong type is reported at the type field and
        // not at the code.
        if (txtTipoEmpresaInicial->text() > txtTipoEmpresaFinal->text())
            return refuse(
                txtTipoEmpresaInicial,
                QStringLiteral("Tipo da Empresa inicial deve ser menor ou igual a final."));
        // Once the types are in order, this can fail just when they are equal: C 00500 to C 00100
        // is refused at the code. C 00500 to T 00100 passes, because C comes before T and the
        // codes no longer count.
        if (txtTipoEmpresaInicial->text() + txtCodigoEmpresaInicial->text() >
            txtTipoEmpresaFinal->text() + txtCodigoEmpresaFinal->text())
            return refuse(
                txtCodigoEmpresaInicial,
                QStringLiteral("Código da Empresa inicial deve ser menor ou igual a final."));
        return true;
    });
    rangeTest(
        txtProdutoInicial, txtProdutoFinal,
        QStringLiteral("Código do Item inicial deverá ser menor que o final. Verifique e corrija"));
    dateField(txtInicial)
        .hint(QStringLiteral("Informe a data do registro inicial, F2 - Consulta calendário."))
        .next(txtFinal);
    dateField(txtFinal)
        .hint(QStringLiteral("Informe a data do registro final, F2 - Consulta calendário."))
        .rangeFrom(txtInicial, QStringLiteral("Data final deve ser maior ou igual a data inicial"))
        .next({cmdConsultar, cmdFim});
    declareStandardHints(QStringLiteral(
        "Consultando informações conforme parâmetros solicitados. F2-Copia seleção "));
    // The same values as the resetTo calls above, so the form opens with the full party range. A
    // changed default has to be changed in both places.
    txtTipoEmpresaInicial->setText(QStringLiteral("C"));
    txtTipoEmpresaFinal->setText(QStringLiteral("T"));
    txtCodigoEmpresaInicial->setText(QStringLiteral("00000"));
    txtCodigoEmpresaFinal->setText(QStringLiteral("99999"));
    setOpeningFocus(txtAplicacaoInicial);

    loadUnit();
    resultColumns(ApplicationLinesTable().columns());
    // The report keeps the address of the table it is given, so the table has to stay alive until
    // printing is done.
    printOf<ApplicationLinesReportParams>(
        [this](const ApplicationLinesReportParams& p, const common::ResultTable& table) {
            return ApplicationLinesReport(p, &table);
        });
}

frmConQvTOrcApl::~frmConQvTOrcApl() = default;

// Built by the same function that gave the constructor its columns, so the grid and the result
// table agree in shape.
common::ResultTable frmConQvTOrcApl::resultShape() const { return ApplicationLinesTable(); }

// The texts are taken as they stand: the party types and codes rely on the final check having
// brought them to their fixed widths.
void frmConQvTOrcApl::query(common::ResultTable& table) {
    ApplicationLinesReportParams p;
    // A reference into p: whatever needs the filter has to run before p is moved into the table at
    // the end.
    ApplicationLinesFilter& f = p.filter;
    f.applicationFrom = txtAplicacaoInicial->text();
    f.applicationTo = txtAplicacaoFinal->text();
    f.partyTypeFrom = txtTipoEmpresaInicial->text();
    f.partyTypeTo = txtTipoEmpresaFinal->text();
    f.partyCodeFrom = txtCodigoEmpresaInicial->text();
    f.partyCodeTo = txtCodigoEmpresaFinal->text();
    f.itemFrom = txtProdutoInicial->text();
    f.itemTo = txtProdutoFinal->text();
    // Each date is kept twice: in stored form for the statement's bounds, and as typed digits for
    // the period in the printed heading.
    f.dateFrom = common::StoredDate(txtInicial->text());
    f.dateTo = common::StoredDate(txtFinal->text());
    p.dateFrom = common::DateDigits(txtInicial->text());
    p.dateTo = common::DateDigits(txtFinal->text());
    // The table's room bounds the read, since each budget line takes at least one grid row.
    const std::vector<ApplicationLine> lines = ReadApplicationLines(
        common::session().db(), common::ctx().companyCode, unit(), f, common::FillLimit(table));
    FillApplicationLines(
        table, lines,
        [](const QString& type, const QString& code) {
            return common::PartyName(type, code, QStringLiteral("R"));
        },
        common::RangeInactiveTest(f.itemFrom, f.itemTo));
    // The printout reads what this query ran with, kept with its rows.
    table.setParameters(std::move(p));
}

}  // namespace reports
