/*
 * Builds the window that sets the budgeted cost of production orders' components against their
 * consumed cost, and runs its query. The constructor lays out the controls, then registers the
 * field rules, the checks and the printing function; the rules are replayed in the order they are
 * registered. query turns the controls into a ConsumptionFilter, reads and fills in growing
 * passes, and leaves on the table a ConsumptionReportParams, the type the printing function takes.
 * resultShape and query read the same quantity, currency and type controls, so that columns and
 * rows agree.
 */
#include "comparisons/consumption_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/kit/band_heading.h"
#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/services/field_checks.h"
#include "common/services/lookup_statements.h"
#include "common/services/session.h"
#include "common/services/statement.h"

namespace comparisons {

namespace {

// F2 (every order with planned consumption) and F3 (those of the item range) on an
// order field, newest first.
common::LookupRequest orderLookup(const QString& company, const QString& unit,
                                  const QString* itemFrom, const QString* itemTo) {
    QString sql = QStringLiteral(
        "SELECT CPRAOPSF.AOPSF_NUM_OP AS CODIGO, ENGAITCD.AITCD_DESCRICAO AS NOME "
        "FROM CPRAOPSF, ENGAITCD WHERE CPRAOPSF.AOPSF_EMPRESA = ? "
        "AND CPRAOPSF.AOPSF_UNIDADE = ? ");
    // The values stand in the order of the statement's markers: company and unit first, then the
    // two item bounds if they are asked for.
    QVariantList params = {common::padTo(company, 2), common::padTo(unit, 8)};
    if (itemFrom) {
        // A null itemFrom drops the item condition. With itemFrom given, itemTo must be given too,
        // as both are dereferenced here.
        sql += QStringLiteral("AND CPRAOPSF.AOPSF_COD_ITEM >= ? AND CPRAOPSF.AOPSF_COD_ITEM <= ? ");
        params << common::padTo(*itemFrom, 16) << common::padTo(*itemTo, 16);
    }
    sql += QStringLiteral(
        "AND CPRAOPSF.AOPSF_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
        "AND EXISTS (SELECT 1 FROM VIEWQVGQTDOP WHERE CPRAOPSF.AOPSF_EMPRESA = "
        "VIEWQVGQTDOP.EMPRESA "
        "AND CPRAOPSF.AOPSF_UNIDADE = VIEWQVGQTDOP.UNIDADE "
        "AND CPRAOPSF.AOPSF_NUM_OP = VIEWQVGQTDOP.OP) ORDER BY 1 DESC");
    return {QStringLiteral("Selecione uma Ordem de Produção"), sql, params};
}

// An order number: its trimmed text with zeros before it, the last 10 characters.
QString orderNumber(QString text) {
    // "123" becomes "0000000000123" and, cut to its last 10 characters, "0000000123". An empty
    // text gives ten zeros, and a text longer than 10 characters loses its first ones. Trimming
    // comes after the quotes are replaced, so spaces left at the ends go as well.
    text = QString(10, u'0') + common::QuoteToSpace(text).trimmed();
    return text.right(10);
}

}  // namespace

frmConQvOrcCC::frmConQvOrcCC(QWidget* parent)
    : ComparisonWindow(
          QStringLiteral("frmConQvOrcCC"), 334,
          QStringLiteral(
              "Compara Custos Orçados x Custo de Consumo previsto/realizado de Componentes da OP"),
          parent) {
    common::FormBuilder form(this);
    addFamilyRange(form, QStringLiteral("Família de Materiais"));
    addItemRange(form, QStringLiteral("Produto"));
    form.row();
    txtOPInicial = form.text(QStringLiteral("txtOPInicial"), QStringLiteral("OP"), 10);
    txtOPFinal = form.text(QStringLiteral("txtOPFinal"), QString(), 10);
    addDateRange(form, QStringLiteral("Término da OP"));
    addType(form);
    form.row();
    form.label(QStringLiteral("lblCustoOrcado"), QStringLiteral("Custo Orçado pela "));
    optAFabricar =
        form.option(QStringLiteral("OptTipoFamilia(0)"), QStringLiteral("Qtd. Prev. a Fabricar"));
    optFabricada =
        form.option(QStringLiteral("OptTipoFamilia(1)"), QStringLiteral("Qtd. Prev. Fabricada"));
    // A button group is exclusive by default, so checking one option unchecks the other; the
    // window owns the group as its parent.
    auto* group = new QButtonGroup(this);
    group->addButton(optAFabricar);
    group->addButton(optFabricada);
    optAFabricar->setChecked(true);
    addCurrencyBoxes(form, {true, false, false});
    // This window marks its inactive items in magenta.
    declareResultArea(form, QStringLiteral("Itens Inativos"), false, QColor(255, 0, 255));
    declareStandardHints(
        QStringLiteral("Consultando conforme parâmetros solicitados. F2-Copia seleção "));
    txtOPFinal->setText(QStringLiteral("9999999999"));

    // ----- Fields, in the order ValidateParams replays them
    // Before anything else the order numbers are filled with zeros to 10 digits.
    finalCheck([this] {
        // The filled numbers are written back to the fields because query takes their text as it
        // stands. At equal length the order of the digits as text is also their order as numbers:
        // "0000000099" comes before "0000000100", while "99" would come after "100".
        txtOPInicial->setText(orderNumber(txtOPInicial->text()));
        txtOPFinal->setText(orderNumber(txtOPFinal->text()));
        return true;
    });
    familyRange(
        txtFamiliaInicial, txtFamiliaFinal, [] { return common::FamiliesLookup(false); },
        txtProdutoInicial);
    const std::vector<common::ItemSearchTick> budgeted = {
        {common::ItemSearchPair::Orcamento, common::Presence::With}};
    field(txtProdutoInicial)
        .hint(QStringLiteral("Informe o código do Produto inicial. F2 - Consulta Itens."))
        .width(16)
        .padded()
        .itemSearch(budgeted)
        .next(txtProdutoFinal);
    field(txtProdutoFinal)
        .hint(QStringLiteral("Informe o código do Produto final. F2 - Consulta Itens."))
        .rangeEnd(16)
        .padded()
        .itemSearch(budgeted)
        .next(txtOPInicial);
    // Null bounds leave the item condition out, so F2 lists the orders of all items. The company
    // and unit are read when the list is opened, not when the window is built.
    const auto allOrders = [this] {
        return orderLookup(common::ctx().companyCode, unit(), nullptr, nullptr);
    };
    const auto rangeOrders = [this] {
        // The two local copies live until orderLookup returns. It pads their text into the
        // parameters, so the returned request keeps no pointer to them.
        const QString from = txtProdutoInicial->text(), to = txtProdutoFinal->text();
        return orderLookup(common::ctx().companyCode, unit(), &from, &to);
    };
    const QString orderHint =
        QStringLiteral(" F2 - Consulta OPs. F3 - Consulta OPs na faixa de Itens informados.");
    field(txtOPInicial)
        .hint(QStringLiteral("Número da Ordem de Produção inicial.") + orderHint)
        .width(10)
        .pickList(allOrders)
        .pickList(rangeOrders, Qt::Key_F3)
        .next(txtOPFinal);
    field(txtOPFinal)
        .hint(QStringLiteral("Número da Ordem de Produção final.") + orderHint)
        .width(10)
        .resetTo(QStringLiteral("9999999999"))
        .pickList(allOrders)
        .pickList(rangeOrders, Qt::Key_F3)
        .next(txtInicial);
    rangeTests();
    rangeTest(txtOPInicial, txtOPFinal,
              QStringLiteral("Número de OP final deve ser maior ou igual ao inicial"));
    dateField(txtInicial)
        .hint(QStringLiteral("Informe a data de encerramento da OP inicial, F2 - Consulta "
                             "calendário."))
        .next(txtFinal);
    dateField(txtFinal)
        .hint(QStringLiteral("Informe a data de encerramento da OP final, F2 - Consulta "
                             "calendário."))
        .rangeFrom(txtInicial)
        .next(txtTipoOrcInicial);
    budgetTypeField(txtTipoOrcInicial, common::BudgetTypeList::RangeInitial)
        .hint(QStringLiteral("Selecione o tipo de orçamento se desejado."))
        .next({cmdConsultar, cmdFim});
    const auto quantity = [this] {
        // While the checks are being replayed the options must neither start a query nor move the
        // focus. Otherwise a change renews a result already on show, or leads on to the buttons
        // when there is none.
        if (replaying()) return;
        if (resultShown())
            requery();
        else
            advance({cmdConsultar, cmdFim});
    };
    for (QRadioButton* option : {optAFabricar, optFabricada}) {
        field(option).hint(QStringLiteral("Selecione uma opção para consulta.")).onEnter(quantity);
        // Qt emits clicked when the user presses the button, not on setChecked, so resetControls
        // can restore the default option without starting a query from here.
        connect(option, &QRadioButton::clicked, this, quantity);
    }
    finalCheck([this] {
        if (optAFabricar->isChecked() || optFabricada->isChecked()) return true;
        return refuse(nullptr, QStringLiteral("Um tipo de quantidade deverá ser selecionada. "
                                              "Verifique e corrija"));
    });
    currencyTest(
        QStringLiteral("Pelo menos um tipo de moeda deverá ser selecionado. Verifique e corrija"));
    // The ticked currencies decide both the columns and the cells that are filled, so a result on
    // show has to be read again when a tick changes.
    requeryOn({chkMoeda[0], chkMoeda[1], chkMoeda[2]});

    printOf<ConsumptionReportParams>(
        [this](const ConsumptionReportParams& p, const common::ResultTable& t) {
            return ConsumptionReport(p, currencies(), t);
        });
    // The currency options are loaded before the first columns are made, since those columns
    // depend on the ticks. The two constants match the starting state: the quantity to make, and
    // any budget type.
    loadCurrencyOptions(chkMoeda);
    resultColumns(
        ConsumptionTable(currencies(), common::TickedCurrencies(*this), false, true).columns());
}

frmConQvOrcCC::~frmConQvOrcCC() = default;

void frmConQvOrcCC::resetControls() { optAFabricar->setChecked(true); }

// A budget type that is blank after trimming stands for any type; resultShape, the filter and the
// report parameters all take the answer from here.
bool frmConQvOrcCC::anyType() const { return budgetType(txtTipoOrcInicial).trimmed().isEmpty(); }

common::ResultTable frmConQvOrcCC::resultShape() const {
    return ConsumptionTable(currencies(), common::TickedCurrencies(*this),
                            optFabricada->isChecked(), anyType());
}

void frmConQvOrcCC::query(common::ResultTable& table) {
    // readRanges fills what the comparison windows have in common; the order numbers, end dates
    // and quantity option of this window are added below. The order numbers must already have
    // passed the final check that fills them with zeros.
    ConsumptionFilter f = readRanges<ConsumptionFilter>();
    f.orderFrom = txtOPInicial->text();
    f.orderTo = txtOPFinal->text();
    f.endFrom = common::StoredDate(txtInicial->text());
    f.endTo = common::StoredDate(txtFinal->text());
    if (anyType()) f.type = QStringLiteral(" ");
    f.forProduced = optFabricada->isChecked();
    // A component makes a row, its order and family rows and totals more: the read
    // grows while its rows do not fill the grid. A cut read ends before the order it
    // may have split.
    common::FillGrowing(table, common::FillLimit(table), [&](int limit) {
        // Each pass starts with the flag cleared and reads again from the beginning with its own
        // limit. The flag returned tells FillGrowing whether this read stopped at the limit and
        // more orders may follow.
        bool cut = false;
        const std::vector<OrderComponent> components = ReadOrderConsumption(
            common::session().db(), common::ctx().companyCode, unit(), f, limit, &cut);
        FillConsumption(table, components, common::TickedCurrencies(*this), anyType(),
                        InactiveOrderItems(components));
        return cut;
    });
    // The parameters are taken from the filter just used, so the printout's heading names the
    // order range and quantity option that this result was read with.
    ConsumptionReportParams p;
    common::ReadHeading(*this, p);
    p.orderFrom = f.orderFrom;
    p.orderTo = f.orderTo;
    p.anyType = anyType();
    p.forProduced = f.forProduced;
    table.setParameters(p);
}

}  // namespace comparisons
