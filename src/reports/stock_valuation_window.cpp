#include "reports/stock_valuation_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/kit/band_heading.h"
#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/kit/report_texts.h"
#include "common/services/lookup_statements.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "common/services/text.h"

namespace reports {

using common::RightTrimmed;
using common::TwoDecimals;

frmConQvTOrcEstq::frmConQvTOrcEstq(QWidget* parent)
    : ReportWindow(QStringLiteral("frmConQvTOrcEstq"), 382,
                   QStringLiteral("Estoque valorizado por Custo Orçado"), parent),
      ParameterBand(this) {
    common::FormBuilder form(this);
    addFamilyOptions(form, true);
    addFamilyRange(form);
    addItemRange(form, QStringLiteral("Código de Item"));
    form.row();
    txtInicial = form.text(QStringLiteral("txtInicial"), QStringLiteral("Posição do Estq. em:"));
    addType(form, QStringLiteral("Tipo de Orçamento"));
    addCurrencyBoxes(form);
    chkDetalhado = form.check(QStringLiteral("chkDetalhado"),
                              QStringLiteral("Detalhado por Comp. informado no orçamento"));
    // The totals on a row of their own: their boxes, as wide as the widest figure, would
    // otherwise widen the fields' columns above them.
    auto* totals = new QHBoxLayout;
    static_cast<QBoxLayout*>(layout())->addLayout(totals);
    auto* lblTotalGeral = new QLabel(QStringLiteral("Total Geral"), this);
    lblTotalGeral->setObjectName(QStringLiteral("lblTotalGeral"));
    totals->addWidget(lblTotalGeral);
    for (int n = 0; n < 3; ++n) {
        lblMoeda[n] = new QLabel(this);
        lblMoeda[n]->setObjectName(QStringLiteral("lblMoeda%1").arg(n + 1));
        lblTotalMoeda[n] = common::FigureBox(this, QStringLiteral("lblTotalMoeda%1").arg(n + 1));
        totals->addWidget(lblMoeda[n]);
        totals->addWidget(lblTotalMoeda[n], 1);
    }
    declareResultArea(form, QStringLiteral("Itens Inativos"), true);

    // ----- Fields, in the order ValidateParams replays them
    familyFields();
    familyRangeFields(
        [this] { return common::RequestOf(common::FamilyLookup(optVendas->isChecked(), true)); });
    itemFields(txtInicial,
               {QStringLiteral("Informe o Código do Item inicial. F2 - Consulta Itens."),
                QStringLiteral("Informe o Código do Item final. F2 - Consulta Itens."),
                QStringLiteral("O Código do Item inicial deverá ser menor que o final. Verifique e "
                               "corrija")});
    rangeTests();
    dateField(txtInicial)
        .hint(QStringLiteral("Informe a data da posição do estoque, F2 - Consulta calendário."))
        .blankRefused(QStringLiteral("A data deverá ser informada."))
        .next(txtTipoOrcInicial);
    typeField(nullptr);
    currencyCheck(chkMoeda);
    requeryOn({chkMoeda[0], chkMoeda[1], chkMoeda[2], chkDetalhado});
    declareStandardHints(QStringLiteral(
        "Consultando informações conforme parâmetros solicitados. F2-Copia seleção "));
    resetControls();
    for (QLabel* total : lblTotalMoeda) total->clear();
    setOpeningFocus(txtFamiliaInicial);

    loadCurrencyOptions(chkMoeda);
    for (int n = 0; n < 3; ++n) lblMoeda[n]->setText(RightTrimmed(currencies()[n]));
    resultColumns(StockTable(currencies(), view()).columns());
    printOf<StockReportParams>(
        [this](const StockReportParams& p, const common::ResultTable& table) {
            return StockReport(p, currencies(), &table);
        });
}

frmConQvTOrcEstq::~frmConQvTOrcEstq() = default;

void frmConQvTOrcEstq::resetControls() {
    resetType(QStringLiteral("M"));  // "Custo Médio"
    for (QLabel* total : lblTotalMoeda) total->setText(QStringLiteral("0"));
}

StockView frmConQvTOrcEstq::view() const {
    auto v = readView<StockView>();
    v.detailed = chkDetalhado->isChecked();
    return v;
}

common::ResultTable frmConQvTOrcEstq::resultShape() const {
    return StockTable(currencies(), view());
}

void frmConQvTOrcEstq::query(common::ResultTable& table) {
    // The totals change with the rows, once the query has read them all: one that fails
    // leaves the result shown with its own totals, and without a result shown no total
    // that would read as the value of the stock.
    if (!grdconsulta->isVisible())
        for (QLabel* total : lblTotalMoeda) total->clear();
    const auto f = readRanges<StockFilter>();
    const StockView v = view();
    platform::Database& db = common::session().db();
    const QString company = common::ctx().companyCode;
    budget_tables::BudgetHistory budgets;
    std::map<QString, QString> components;
    bool budgetsRead = false;
    const common::InactiveTest inactive = common::RangeInactiveTest(f.itemFrom, f.itemTo);
    StockTotals totals;
    // An item read is a row at least, two when detailed (and a blank row), none without
    // stock: the read grows while the rows do not fill the grid. The totals are those of
    // the families shown whole, as the rows are.
    const int rows = common::FillLimit(table);
    common::FillGrowing(table, v.detailed ? rows / 2 + 1 : rows, [&](int limit) {
        const std::vector<StockLine> lines = ReadStock(db, company, unit(), f, limit);
        if (!lines.empty() && !budgetsRead) {
            budgets = budget_tables::BudgetHistory::read(db, f.type, f.itemFrom, f.itemTo, f.date);
            if (v.detailed) components = ReadComponentNames(db, company, unit());
            budgetsRead = true;
        }
        const bool cut = std::ssize(lines) >= limit;
        totals = StockTotals{};
        FillStock(table, lines, budgets, components, f, v, inactive, totals, cut);
        return cut;
    });
    StockReportParams p;
    common::ReadHeading(*this, p);
    p.view = v;
    for (int n = 0; n < 3; ++n) {
        p.totals[n] = TwoDecimals(totals.grand[n]);
        lblTotalMoeda[n]->setText(p.totals[n]);
    }
    // The export writes the grand totals the printout closes with.
    table.setClosingRows(StockClosingRows(p.totals, v));
    // The printout reads what this query ran with, kept with its rows.
    table.setParameters(std::move(p));
}

}  // namespace reports
