/*
 * Builds the window of the valued price indices on a base that holds the family range and price
 * table fields. A query turns the typed ranges into a filter, reads the matching items, fills a
 * fresh result table with their prices and stores the parameters with it; printing works from that
 * table and those parameters. Controls have to be created before the fields are declared, because
 * the declarations take their pointers.
 */
#include "price_tables/price_index_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "budget_tables/percent_lookups.h"
#include "common/kit/band_heading.h"
#include "common/kit/field_host.h"
#include "common/kit/form_builder.h"
#include "common/kit/item_search_query.h"
#include "common/kit/result_table.h"
#include "common/services/lookups.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"

namespace price_tables {

// The code is written back to the box in its key form before the lookup, so the query later reads
// the same text that was checked. A blank box is refused without a database read.
bool CheckIndexTable(common::FieldHost& host, QLineEdit* box, const QString& unit) {
    if (box->text().trimmed().isEmpty()) return host.refuse(box, PriceTableBlankMessage);
    box->setText(common::KeyText(box->text(), 5));
    bool found = false;
    // A read that fails ends the check here: found is still false then, and going on would report
    // the table as one without lines.
    if (!host.runAction([&] {
            found = PriceTableDescription(common::session().db(), common::ctx().companyCode, unit,
                                          box->text(), true)
                        .has_value();
        }))
        return false;
    if (!found) return host.refuse(box, PriceTableWithoutLinesMessage);
    return true;
}

IndexTableWindow::IndexTableWindow(const QString& formName, int functionCode, const QString& title,
                                   QWidget* parent)
    : ReportWindow(formName, functionCode, title, parent), ParameterBand(this) {}

// txtTabPreco is null until this has run, so a constructor calls it before familyAndTableFields.
void IndexTableWindow::addFamilyAndTable(common::FormBuilder& form) {
    addFamilyRange(form);
    txtTabPreco = form.text(QStringLiteral("txtTabPreco"), QStringLiteral("Tab. Preços"), 5);
}

// The family range leads to the price table and that to next, the caller's first field of its own.
// The check asks for unit() when it runs, not when it is declared.
void IndexTableWindow::familyAndTableFields(QWidget* next) {
    familyRangeFields(unitLookup(&budget_tables::PercentFamilyLookup), txtTabPreco);
    familyTest();
    field(txtTabPreco)
        .hint(QStringLiteral("Informe o código da tabela de preços. F2 - Consulta tabelas de "
                             "preço"))
        .width(5)
        .pickList(unitLookup(&budget_tables::PercentTableLookup))
        .check([this] { return CheckIndexTable(*this, txtTabPreco, unit()); })
        .next(next);
}

frmConQvOrcFV::frmConQvOrcFV(QWidget* parent)
    : IndexTableWindow(QStringLiteral("frmConQvOrcFV"), 34,
                       QStringLiteral(" Índices de preço valorizados"), parent) {
    common::FormBuilder form(this);
    addFamilyAndTable(form);
    addComponentRange(form, QStringLiteral("Índice"), 2);
    form.row();
    addItemRange(form);
    addDateRange(form);
    addType(form);
    form.row();
    addCurrencyBoxes(form);
    declareResultArea(form, QStringLiteral("Itens Inativos"));

    // ----- Fields, in the order ValidateParams replays them
    familyAndTableFields(txtComponenteInicial);
    componentFields(unitLookup(&budget_tables::PercentLineLookup), txtProdutoInicial,
                    {QStringLiteral("Informe o Código do Índice de Preço inicial. F2 - Consulta "
                                    "Índice de Preço."),
                     QStringLiteral("Informe o Código do Índice de Preço final. F2 - Consulta "
                                    "Índice de Preço."),
                     QStringLiteral("Índice de precos inicial deverá ser menor que o final. "
                                    "Verifique e corrija")});
    componentTest();
    itemFields(txtInicial, Ticks{{common::ItemSearchPair::Orcamento, common::Presence::With},
                                 {common::ItemSearchPair::RecalculoPV, common::Presence::With}});
    itemTest();
    dateFields(txtTipoOrcInicial);
    typeField(nullptr, QStringLiteral("Selecione o tipo de orçamento inicial."));
    currencyCheck(chkMoeda);
    requeryOn({chkMoeda[0], chkMoeda[1], chkMoeda[2]});
    declareStandardHints(QStringLiteral(
        "Consultando custos orçados conforme parâmetros solicitados. F2-Copia seleção "));

    loadCurrencyOptions(chkMoeda);
    // The headings shown before the first query come from the same function that query uses, so
    // both have the same columns.
    resultColumns(PriceIndexTable(currencies(), common::TickedCurrencies(*this)).columns());
    // The type named here has to be the one query passes to setParameters.
    printOf<common::CurrencyParameters<PriceIndexReportParams>>(
        [](const common::CurrencyParameters<PriceIndexReportParams>& p,
           const common::ResultTable& t) {
            return PriceIndexReport(p.parameters, p.currencies, &t);
        });
}

frmConQvOrcFV::~frmConQvOrcFV() = default;

void frmConQvOrcFV::resetControls() {
    resetType(QStringLiteral("M"));  // "Custo Médio"
}

void frmConQvOrcFV::query(common::ResultTable& table) {
    PriceIndexFilter f = readRanges<PriceIndexFilter>();
    f.table = txtTabPreco->text();
    f.lineFrom = txtComponenteInicial->text();
    f.lineTo = txtComponenteFinal->text();
    const std::array<bool, 3> t = common::TickedCurrencies(*this);
    // The assignment below replaces the whole table, so its capacity is saved first and set again
    // before PriceIndexItemLimit works out how many items fit.
    const int capacity = table.capacity();
    table = PriceIndexTable(currencies(), t);
    table.setCapacity(capacity);
    const PriceIndexItems items = ReadPriceIndexItems(
        common::session().db(), common::ctx().companyCode, unit(), f, PriceIndexItemLimit(table));
    // One converter serves the whole filling and is asked for its unrated currencies only
    // afterwards, so the notes must be set after FillPriceIndices.
    const CurrencyConverter convert = SessionConverter();
    FillPriceIndices(table, items, currencies(), t, convert,
                     common::RangeInactiveTest(f.itemFrom, f.itemTo));
    table.setNotes(convert.unrated());

    PriceIndexReportParams p;
    common::ReadHeading(*this, p);
    p.table = f.table;
    p.lineFrom = f.lineFrom;
    p.lineTo = f.lineTo;
    p.ticked = t;
    table.setParameters(common::CurrencyParameters<PriceIndexReportParams>{p, currencies()});
}

}  // namespace price_tables
