/*
 * Compares budgeted costs with the average cost of the items in stock. The constructor lays out
 * the form, registers the fields and their tests in the order they are replayed, and connects the
 * boxes that run the query again. query turns the form into a filter and a view, reads the stock
 * values of the item range once and hands runComparison a callback that gives the average cost for
 * a budget line. The three value boxes filter the result and are forced on by lockValueBoxes when
 * that filter does not apply. A double-click on an item row leads through openDetail to a second
 * window, which this one closes when it is destroyed.
 */
#include "comparisons/average_cost_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

#include "calculation/stored_budget_lines.h"
#include "common/kit/form_builder.h"
#include "common/kit/report_cells.h"
#include "common/kit/window_service.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "comparisons/component_cost_window.h"
#include "platform/grid.h"

namespace comparisons {

frmConQvOrcCM::frmConQvOrcCM(QWidget* parent)
    : ComparisonWindow(QStringLiteral("frmConQvOrcCM"), 331,
                       QStringLiteral("Compara Custos Orçados x Custo Médio do Item"), parent) {
    common::FormBuilder form(this);
    addFamilyOptions(form);
    addFamilyRange(form);
    addItemRange(form);
    form.row();
    addDateRange(form, QStringLiteral("Data"));
    addTypeRange(form);
    addComponentRange(form, QStringLiteral("Comp. de Custo"));
    form.row();
    addCurrencyBoxes(form, {true, false, false});
    addModeBoxes(form);
    form.row();
    form.label(QStringLiteral("lblMaiorValor"), QStringLiteral("Maior Valor:"));
    chkCustoOrc = form.check(QStringLiteral("chkCustoOrc"), QStringLiteral("Custo Orçado"), true);
    chkCustoMedio =
        form.check(QStringLiteral("chkCustoMedio"), QStringLiteral("Custo Médio"), true);
    chkIguais = form.check(QStringLiteral("chkIguais"), QStringLiteral("Iguais"), true);
    TChaveRel = new QLineEdit(this);
    TChaveRel->setObjectName(QStringLiteral("TChaveRel"));
    TChaveRel->hide();
    addResultArea(form,
                  QStringLiteral("Consultando custos orçados conforme parâmetros solicitados. "
                                 "Selecione o item para consultar os componentes de custo "
                                 "detalhados. F2-Copia seleção "));

    // ----- Fields, in the order ValidateParams replays them
    defaultFamilyKind();
    familyFields();
    // "Limpar" starts the user again at the family kind.
    setResetFocus(optVendas);
    rangeFields(txtInicial);
    rangeTests();
    dateFields(txtTipoOrcInicial);
    typeRangeFields(txtComponenteInicial);
    componentFields(nullptr);
    componentTest();
    currencyTest(
        QStringLiteral("Pelo menos um tipo de moeda deverá ser selecionado. Verifique e corrija"));
    // With the three boxes unticked the view would admit neither a larger budget, nor a larger
    // average, nor an equal pair, so the query is refused.
    finalCheck([this] {
        if (chkCustoOrc->isChecked() || chkCustoMedio->isChecked() || chkIguais->isChecked())
            return true;
        return refuse(nullptr, QStringLiteral("Pelo menos um tipo de valor deverá ser "
                                              "selecionado. Verifique e corrija"));
    });

    // The lock before the query runs again.
    for (QCheckBox* box : {chkMoeda[0], chkMoeda[1], chkMoeda[2], chkDetalhado})
        connect(box, &QCheckBox::clicked, this, &frmConQvOrcCM::lockValueBoxes);
    // chkUltData also runs the query again but has no part in the lock, so it is missing from the
    // loop above.
    requeryOn({chkMoeda[0], chkMoeda[1], chkMoeda[2], chkDetalhado, chkUltData});
    for (QCheckBox* box : {chkCustoOrc, chkCustoMedio, chkIguais}) {
        // Unticking the last of the three boxes starts no query, so the user can go on to tick
        // another without meeting the refusal of the final check.
        const auto rerun = [this] {
            if (chkCustoOrc->isChecked() || chkCustoMedio->isChecked() || chkIguais->isChecked())
                requery();
        };
        connect(box, &QCheckBox::clicked, this, rerun);
        field(box).onEnter(rerun);
    }
    onRowDoubleClick(grdconsulta, [this] { runAction([this] { openDetail(); }); });

    // The type lists on their blank entries: every type.
    resetTypeRange();
    loadCurrencyOptions(chkMoeda);
    // This comparison table is built only for its column layout, from the currencies and boxes as
    // they stand after loadCurrencyOptions.
    resultColumns(ComparisonTable(ActualSource::Average, currencies(), currencyView()).columns());
    comparisonPrintout();
}

// The QPointer is null once the detail window has been destroyed, so close is called only on one
// that still exists.
frmConQvOrcCM::~frmConQvOrcCM() {
    if (detail_) detail_->close();
}

// The boxes are enabled as well as ticked because lockValueBoxes may have left them disabled.
// setChecked emits no clicked signal, so this does not set off their rerun.
void frmConQvOrcCM::resetControls() {
    optVendas->setChecked(true);
    SwitchFamilyKind();
    resetTypeRange();
    for (QCheckBox* box : {chkCustoOrc, chkCustoMedio, chkIguais}) {
        box->setEnabled(true);
        box->setChecked(true);
    }
}

// Locks the boxes from two ticked currencies on, or in detailed mode with even one. Locking ticks
// all three, so no row is filtered out by a choice the user can no longer change; unlocking
// enables them and leaves them ticked.
void frmConQvOrcCM::lockValueBoxes() {
    int ticked = 0;
    for (QCheckBox* box : chkMoeda) ticked += box->isChecked() ? 1 : 0;
    const bool locked = ticked >= 2 || chkDetalhado->isChecked();
    ReplayScope scope(this);
    for (QCheckBox* box : {chkCustoOrc, chkCustoMedio, chkIguais}) {
        if (locked) box->setChecked(true);
        box->setEnabled(!locked);
    }
}

void frmConQvOrcCM::query(common::ResultTable& table) {
    // An empty type opens its end of the range: a blank first type becomes " " and a blank last
    // one "Z". With only the first set to "B", the range runs from "B" to "Z".
    const QString typeFrom = budgetType(txtTipoOrcInicial).isEmpty()
                                 ? QStringLiteral(" ")
                                 : budgetType(txtTipoOrcInicial);
    const QString typeTo =
        budgetType(txtTipoOrcFinal).isEmpty() ? QStringLiteral("Z") : budgetType(txtTipoOrcFinal);
    const BudgetFilter filter = budgetFilter(typeFrom, typeTo);
    ComparisonInput input;
    input.source = ActualSource::Average;
    input.view = currencyView();
    // The view comes from the currency and mode boxes; these three flags are then set from the
    // value boxes. The same view goes to the comparison and to the report parameters, so the
    // printed title names the filter the rows were chosen by.
    input.view.budgetGreater = chkCustoOrc->isChecked();
    input.view.actualGreater = chkCustoMedio->isChecked();
    input.view.equal = chkIguais->isChecked();
    input.componentFrom = filter.componentFrom;
    input.componentTo = filter.componentTo;
    input.componentNames = componentNames();
    input.inactive = common::RangeInactiveTest(filter.itemFrom, filter.itemTo);
    // An item without valued stock in the company and unit is not compared.
    const QHash<QString, StockValue> stock = ReadStockValues(
        common::session().db(), common::ctx().companyCode, unit(), filter.itemFrom, filter.itemTo);
    QHash<QString, ElementValues> averages;
    // Works out an item's averages at its first budget line and keeps them, so an item with twelve
    // lines has them computed once. The callback refers to `stock` and `averages`, locals of this
    // method, and must not be kept beyond it.
    const auto actual = [&](const calculation::StoredBudgetLine& l) -> std::optional<ActualCost> {
        const auto found = stock.constFind(l.item);
        if (found == stock.constEnd()) return std::nullopt;
        auto average = averages.constFind(l.item);
        if (average == averages.constEnd()) average = averages.insert(l.item, found->averages());
        return ActualCost{*average, {}};
    };
    runComparison(table, filter, input, actual,
                  reportParams(ActualSource::Average, input.view, txtTipoOrcInicial->currentText(),
                               txtTipoOrcFinal->currentText()));
}

void frmConQvOrcCM::openDetail() {
    platform::Grid* g = grdconsulta;
    // The grid's current row can differ from the row under the mouse, so a double-click on the
    // heading is turned away before row() is used.
    if (g->mouseRow() == 0) return;
    const int r = g->row();
    const common::ResultTable& t = result();
    // The grid row is used directly as the index into the result table, so it must lie past the
    // fixed rows and inside the table. Rows with a blank item cell open nothing.
    if (r < t.fixedRows() || r >= t.rowCount()) return;
    const QString item = t.text(r, CmpItem);
    if (item.trimmed().isEmpty()) return;
    // The inactive state is read back from the item cell's colour; a cell without a style counts
    // as active. Whatever colours that cell must keep using InactiveColor for this to work.
    const common::CellStyle* style = t.row(r).styleOf(CmpItem);
    const bool inactive = style && style->foreColor == common::InactiveColor;
    TChaveRel->setText(common::padTo(item, 16));
    // Disabled first, so that no further double-click on this grid can open a second detail
    // window.
    setEnabled(false);
    auto* window = new frmConQvOrcCMD(TChaveRel->text(), t.text(r, CmpDescription), inactive);
    detail_ = window;
    // Back from it, the focus is on the grid the double-click opened it from.
    common::windowService().openDetail(this, window, QPoint(0, 0));
}

}  // namespace comparisons
