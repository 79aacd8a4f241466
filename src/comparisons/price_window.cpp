/*
 * Collects a price table, a validity period, family and item ranges and a budget type, then fills
 * a grid that sets budgeted cost against price. The constructor creates the controls first and
 * then attaches their checks, focus order and requery triggers, so the wiring works on controls
 * that exist. checkPriceTable rewrites the table code in its control and may fill in the dates;
 * query later reads those same controls into a filter, reads the records and turns them into rows.
 * The ticked currencies decide the columns, so the opening grid, resultShape and the fill all ask
 * for them afresh.
 */
#include "comparisons/price_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/kit/band_heading.h"
#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/services/field_checks.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/statement.h"
#include "common/services/text.h"
#include "price_tables/price_table_store.h"
#include "price_tables/price_valuation.h"

namespace comparisons {

namespace {

// F2 on the price table: the tables of the company and unit that hold prices.
common::LookupRequest priceTableLookup(const QString& company, const QString& unit) {
    // The two values bind to the question marks by position, company before unit, padded to 2 and
    // 8 characters.
    return {QStringLiteral("Selecione uma Tabela de Preços"),
            QStringLiteral("SELECT TABELA_PRECO AS CODIGO, DESC_TAB_PRECO AS NOME FROM GRLATAPR "
                           "WHERE GRLATAPR.EMPRESA = ? AND GRLATAPR.UNIDADE = ? "
                           "AND EXISTS (SELECT 1 FROM VNDATITM "
                           "WHERE GRLATAPR.EMPRESA = VNDATITM.ATITM_EMPRESA "
                           "AND GRLATAPR.UNIDADE = VNDATITM.ATITM_UNIDADE "
                           "AND GRLATAPR.TABELA_PRECO = VNDATITM.ATITM_TABELA_PRECO) ORDER BY 1"),
            {common::padTo(company, 2), common::padTo(unit, 8)}};
}

}  // namespace

frmConQvOrcPM::frmConQvOrcPM(QWidget* parent)
    : ComparisonWindow(QStringLiteral("frmConQvOrcPM"), 332,
                       QStringLiteral("Compara Custos Orçados x Preço do Item"), parent) {
    common::FormBuilder form(this);
    txtTabPreco = form.text(QStringLiteral("txtTabPreco"), QStringLiteral("Tab. Preços"), 5);
    addDateRange(form, QStringLiteral("Vigência"));
    addFamilyOptions(form);
    form.row();
    addFamilyRange(form);
    addItemRange(form);
    addType(form);
    form.row();
    addCurrencyBoxes(form, {true, true, true});
    chkUltVigencia = form.check(QStringLiteral("chkUltVigencia"),
                                QStringLiteral("Ult. Vigência no período informado"), true);
    chkUltData = form.check(QStringLiteral("chkUltData"),
                            QStringLiteral("Ult. Data no período informado"), true);
    addResultArea(form, QStringLiteral("Consultando custos orçados conforme parâmetros "
                                       "solicitados. F2-Copia seleção "));
    // Starts on the sales family, the same choice resetControls goes back to.
    optVendas->setChecked(true);

    // ----- Fields, in the order ValidateParams replays them
    field(txtTabPreco)
        .hint(QStringLiteral("Informe o código da tabela de preços. F2 - Consulta tabelas de "
                             "preço"))
        .width(5)
        .pickList([this] { return priceTableLookup(common::ctx().companyCode, unit()); })
        .check([this] { return checkPriceTable(); })
        .next(txtInicial);
    dateField(txtInicial)
        .hint(QStringLiteral("Informe a data de vigência inicial, F2 - Consulta calendário."))
        .next(txtFinal);
    dateField(txtFinal)
        .hint(QStringLiteral("Informe a data de vigência final, F2 - Consulta calendário."))
        .rangeFrom(txtInicial)
        .check([this] {
            // Both dates given: the families next; an open end: the type.
            if (!replaying()) {
                // With 01012024 and 31012024 typed, the focus goes to the first family; with
                // either date blank it goes to the budget type. The cast is needed because the two
                // controls have different pointer types. A replay leaves the focus where it is.
                const bool both = !common::DateDigits(txtInicial->text()).isEmpty() &&
                                  !common::DateDigits(txtFinal->text()).isEmpty();
                (both ? static_cast<QWidget*>(txtFamiliaInicial) : txtTipoOrcInicial)->setFocus();
            }
            // This check only steers the focus and does not refuse a date.
            return true;
        });
    familyFields();
    // The final item leads on to the type, which a query needs, not back to the dates.
    rangeFields(txtTipoOrcInicial);
    rangeTests();
    budgetTypeField(txtTipoOrcInicial)
        .hint(QStringLiteral("Selecione o tipo de orçamento."))
        .next({cmdConsultar, cmdFim});
    // Index -1 leaves the combo box with nothing selected, so the user has to choose a type
    // instead of getting the first entry unnoticed.
    txtTipoOrcInicial->setCurrentIndex(-1);
    currencyTest(
        QStringLiteral("Pelo menos um tipo de valor deverá ser selecionado. Verifique e corrija"));
    // The currency boxes change the columns and the two "Ult." boxes change the filter, so a grid
    // already filled would no longer match them.
    requeryOn({chkMoeda[0], chkMoeda[1], chkMoeda[2], chkUltVigencia, chkUltData});

    // The heading values come from p, but the currency names are asked of the window when the
    // report is built.
    printOf<PriceReportParams>([this](const PriceReportParams& p, const common::ResultTable& t) {
        return PriceComparisonReport(p, currencies(), t);
    });
    // Must come before the columns are built, since those depend on which currency boxes are
    // ticked.
    loadCurrencyOptions(chkMoeda);
    resultColumns(PriceComparisonTable(currencies(), common::TickedCurrencies(*this)).columns());
}

frmConQvOrcPM::~frmConQvOrcPM() = default;

void frmConQvOrcPM::ResetForm() {
    // "Limpar" leaves "Ult. Vigência" as it is.
    const bool latest = chkUltVigencia->isChecked();
    // The box is read before the base reset and put back after it; read later, it would give the
    // reset state. It is also one of the requeryOn boxes, hence the ReplayScope around setting it.
    ComparisonWindow::ResetForm();
    ReplayScope scope(this);
    chkUltVigencia->setChecked(latest);
}

void frmConQvOrcPM::resetControls() {
    optVendas->setChecked(true);
    SwitchFamilyKind();
}

// Refuses a blank code and one without price periods. Outside a replay it also offers the current
// period as dates, leaving alone any date already typed.
bool frmConQvOrcPM::checkPriceTable() {
    if (txtTabPreco->text().trimmed().isEmpty())
        return refuse(txtTabPreco,
                      QStringLiteral("Tabela de preços inválida, não pode ser brancos"));
    QString code = txtTabPreco->text();
    // The cleaned code goes back into the control because query takes its text as it stands: "12"
    // becomes "12" followed by three spaces.
    txtTabPreco->setText(common::padTo(common::QuoteToSpace(code), 5));
    const price_tables::PriceTableStore store(common::session().db(), common::ctx().companyCode,
                                              unit());
    const std::vector<price_tables::PricePeriod> periods = store.periods(txtTabPreco->text());
    // The test is on periods, so a table that yields none is refused with the same message as an
    // unknown code.
    if (periods.empty())
        return refuse(txtTabPreco,
                      QStringLiteral("Tabela de preços não cadastrada. Verifique e corrija"));
    // A blank date means an open end, so a replay must not fill it in: that would narrow the query
    // without the user asking.
    if (replaying()) return true;
    // The period in force today fills the dates not typed.
    const QString today = common::ServerNow().toString(QStringLiteral("yyyyMMdd"));
    // The first period holding today wins, both ends included; when none does, the dates stay
    // blank. Comparing the texts works because YYYYMMDD sorts in date order: 20240315 lies within
    // 20240101 to 20240630, which fills in 01012024 and 30062024.
    for (const price_tables::PricePeriod& period : periods) {
        if (period.start > today || period.end < today) continue;
        const auto shown = [](const QString& d) { return d.mid(6, 2) + d.mid(4, 2) + d.left(4); };
        if (common::DateDigits(txtInicial->text()).isEmpty())
            txtInicial->setText(shown(period.start));
        if (common::DateDigits(txtFinal->text()).isEmpty()) txtFinal->setText(shown(period.end));
        break;
    }
    return true;
}

common::ResultTable frmConQvOrcPM::resultShape() const {
    return PriceComparisonTable(currencies(), common::TickedCurrencies(*this));
}

// Reads the controls once into the filter, so each pass of the growing read below runs with the
// same selection.
void frmConQvOrcPM::query(common::ResultTable& table) {
    PriceComparisonFilter f = readRanges<PriceComparisonFilter>();
    f.table = txtTabPreco->text();
    f.validFrom = common::StoredDate(txtInicial->text());
    f.validTo = common::StoredDate(txtFinal->text());
    f.latestValidity = chkUltVigencia->isChecked();
    f.latestDate = chkUltData->isChecked();
    const auto convert = price_tables::SessionConverter();
    const common::InactiveTest inactive = common::RangeInactiveTest(f.itemFrom, f.itemTo);
    // A price makes a row per budget date inside its validity, none without one: the
    // read grows while its rows do not fill the grid.
    common::FillGrowing(table, common::FillLimit(table), [&](int limit) {
        // Starts false on each pass. With a limit of 100, a read that reaches 100 prices sets it,
        // and returning it reports that the limit stopped the read.
        bool cut = false;
        const std::vector<PriceRecord> records = ReadPriceComparison(
            common::session().db(), common::ctx().companyCode, unit(), f, limit, &cut);
        FillPriceComparison(table, records, currencies(), common::TickedCurrencies(*this), convert,
                            inactive);
        return cut;
    });
    // Asked for after the fill, once the rows have been through the converter.
    table.setNotes(convert.unrated());
    PriceReportParams p;
    common::ReadHeading(*this, p);
    // Taken from the filter, so the heading names the code the query ran with.
    p.table = f.table;
    table.setParameters(p);
}

}  // namespace comparisons
