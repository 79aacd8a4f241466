/*
 * Lets the user choose ranges of sales family, price table and price index, and shows the matching
 * percentages in a grid that can be printed. The constructor creates the controls first and then
 * declares how each is padded, looked up, checked and left. The three check boxes are read through
 * view(), which shapes the table and tells the fill which cells to write. A query stores its
 * ranges and view on the table, and the printout uses these instead of the fields, which may have
 * changed since.
 */
#include "reports/price_percent_report_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/services/session.h"

namespace reports {

frmConQvTOrcPFam::frmConQvTOrcPFam(QWidget* parent)
    : ReportWindow(QStringLiteral("frmConQvTOrcPFam"), 313,
                   QStringLiteral("Percentuais para formar preço por Família de Vendas"), parent) {
    // The controls are created before anything refers to them: the field chain, the range tests
    // and view() all use these pointers.
    common::FormBuilder form(this);
    txtFamiliaInicial =
        form.text(QStringLiteral("txtFamiliaInicial"), QStringLiteral("Família de Vendas"), 10);
    txtFamiliaFinal = form.text(QStringLiteral("txtFamiliaFinal"), QString(), 10);
    txtTabPrecoInicial =
        form.text(QStringLiteral("txtTabPrecoInicial"), QStringLiteral("Tab. Preços"), 5);
    txtTabPrecoFinal = form.text(QStringLiteral("txtTabPrecoFinal"), QString(), 5);
    txtComponenteInicial =
        form.text(QStringLiteral("txtComponenteInicial"), QStringLiteral("Índice"), 2);
    txtComponenteFinal = form.text(QStringLiteral("txtComponenteFinal"), QString(), 2);
    form.row();
    chkTipoValor[0] =
        form.check(QStringLiteral("chkTipoValor(0)"), QStringLiteral("Percentual"), true);
    chkTipoValor[1] =
        form.check(QStringLiteral("chkTipoValor(1)"), QStringLiteral("Valor Adicional"), true);
    chkDataAtual =
        form.check(QStringLiteral("chkDataAtual"), QStringLiteral("Cons. Data Ult. Atual."));
    declareResultArea(form, QString());

    // ----- Fields, in the order ValidateParams replays them
    const auto families = unitLookup(&PercentFamilyLookup);
    const auto tables = unitLookup(&PercentTableLookup);
    const auto lines = unitLookup(&PercentLineLookup);
    // The next() calls form one chain, from the family range through the price tables and the
    // index to the buttons. A field inserted here has to be linked from the one before it as well
    // as to the one after.
    field(txtFamiliaInicial)
        .hint(QStringLiteral("Informe a Família de Vendas inicial. F2 - Consulta Família de "
                             "Vendas."))
        .width(10)
        .padded()
        .pickList(families)
        .next(txtFamiliaFinal);
    // Upper ends are declared with rangeEnd and lower ends with width, at equal sizes. The sizes
    // 10, 5 and 2 are also the lengths ReadPricePercents pads to, so a change in one place has to
    // be made in the other.
    field(txtFamiliaFinal)
        .hint(QStringLiteral("Informe a Família de Vendas final. F2 - Consulta Família de "
                             "Vendas."))
        .rangeEnd(10)
        .padded()
        .pickList(families)
        .next(txtTabPrecoInicial);
    field(txtTabPrecoInicial)
        .hint(QStringLiteral("Informe a tabela de preços inicial. F2 - Consulta tabela de "
                             "preços."))
        .width(5)
        .padded()
        .pickList(tables)
        .next(txtTabPrecoFinal);
    field(txtTabPrecoFinal)
        .hint(QStringLiteral("Informe a tabela de preços final. F2 - Consulta tabela de preços."))
        .rangeEnd(5)
        .padded()
        .pickList(tables)
        .next(txtComponenteInicial);
    field(txtComponenteInicial)
        .hint(QStringLiteral("Informe o Código do Índice de Preço inicial. F2 - Consulta Índice "
                             "de Preço."))
        .width(2)
        .padded()
        .pickList(lines)
        .next(txtComponenteFinal);
    // The last field leads to two buttons instead of a single field.
    field(txtComponenteFinal)
        .hint(QStringLiteral("Informe o Código do Índice de Preço final. F2 - Consulta Índice "
                             "de Preço."))
        .rangeEnd(2)
        .padded()
        .pickList(lines)
        .next({cmdConsultar, cmdFim});
    rangeTest(txtFamiliaInicial, txtFamiliaFinal,
              QStringLiteral("Família de Vendas inicial deverá ser menor que o final. Verifique "
                             "e corrija"));
    rangeTest(txtTabPrecoInicial, txtTabPrecoFinal,
              QStringLiteral("Tabela de Preços inicial deverá ser menor que a final. Verifique "
                             "e corrija"));
    rangeTest(txtComponenteInicial, txtComponenteFinal,
              QStringLiteral("Índice de Preço inicial deverá ser menor que o final. Verifique e "
                             "corrija"));
    // The boxes never change which lines are read, but the cells of an unticked column are left
    // unfilled. Showing a column again therefore takes a new query, not just a new width.
    requeryOn({chkTipoValor[0], chkTipoValor[1], chkDataAtual});
    declareStandardHints(QStringLiteral(
        "Consultando informações conforme parâmetros solicitados. F2-Copia seleção "));

    loadUnit();
    // Reads the check boxes, so it has to come after they are created; the opening grid already
    // has the columns their initial ticks call for.
    resultColumns(PricePercentTable(view()).columns());
    printOf<PricePercentReportParams>(
        [this](const PricePercentReportParams& p, const common::ResultTable& table) {
            return PricePercentReport(p, &table);
        });
}

frmConQvTOrcPFam::~frmConQvTOrcPFam() = default;

// The one place that turns check boxes into a view. The opening columns, resultShape and query all
// go through it, which keeps columns and cells in step.
PricePercentView frmConQvTOrcPFam::view() const {
    PricePercentView v;
    v.percentage = chkTipoValor[0]->isChecked();
    v.added = chkTipoValor[1]->isChecked();
    v.lastUpdate = chkDataAtual->isChecked();
    return v;
}

common::ResultTable frmConQvTOrcPFam::resultShape() const { return PricePercentTable(view()); }

void frmConQvTOrcPFam::query(common::ResultTable& table) {
    // The texts are taken as they stand in the fields, since the read pads them before binding.
    PricePercentFilter f;
    f.familyFrom = txtFamiliaInicial->text();
    f.familyTo = txtFamiliaFinal->text();
    f.tableFrom = txtTabPrecoInicial->text();
    f.tableTo = txtTabPrecoFinal->text();
    f.lineFrom = txtComponenteInicial->text();
    f.lineTo = txtComponenteFinal->text();
    // Taken once, so the fill and the stored parameters cannot differ.
    const PricePercentView v = view();
    const std::vector<PricePercentLine> lines = ReadPricePercents(
        common::session().db(), common::ctx().companyCode, unit(), f, common::FillLimit(table));
    FillPricePercents(table, lines, v);

    PricePercentReportParams p;
    // Copied from the filter and not read from the fields again, so the heading names the very
    // ranges that were queried.
    p.familyFrom = f.familyFrom;
    p.familyTo = f.familyTo;
    p.tableFrom = f.tableFrom;
    p.tableTo = f.tableTo;
    p.lineFrom = f.lineFrom;
    p.lineTo = f.lineTo;
    p.view = v;
    // The printout reads what this query ran with, kept with its rows.
    table.setParameters(std::move(p));
}

}  // namespace reports
