/*
 * Builds the window of the calculation inquiry and ties its controls to the query, the grid and
 * the printout. The constructor creates the controls, declares their checks in entry order and
 * gives the base class the column layout and the report function as callbacks. A query reads the
 * controls through parameters(), while the layout of a result goes by shownParameters(), the
 * options stored with that result, since the boxes may have been changed after it was worked out.
 */
#include "calc_inquiries/calculation_inquiry_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "calc_inquiries/calculation_inquiry_print.h"
#include "calc_inquiries/cost_rows.h"
#include "common/kit/form_builder.h"
#include "common/kit/result_table.h"
#include "common/kit/window_layout.h"
#include "platform/grid.h"

namespace calc_inquiries {

namespace {

const QString Caption = QStringLiteral("Consulta Calculo de Orçamento");

// A small filled rectangle with its text, explaining a mark of the grid.
QWidget* legendItem(QWidget* parent, const QString& shape, const QString& label,
                    const QString& colour, const QString& text) {
    return common::MakeLegend(parent,
                              {shape, QColor(colour), Qt::black, QSize(24, 12), label, text});
}

}  // namespace

frmConQvCor::frmConQvCor(QWidget* parent)
    : ProductInquiryWindow(QStringLiteral("frmConQvCor"), 351, parent, [this] { layColumns(); }) {
    common::FormBuilder form(this);
    txtTipoOrcInicial = form.combo(QStringLiteral("txtTipoOrcInicial"), QStringLiteral("Tipo"));
    placeProductFields(form, QStringLiteral("Data Orçamento"));
    // The option boxes in two rows of their own: sources, currencies and display.
    auto* options = new QWidget(this);
    auto* optionGrid = new QGridLayout(options);
    optionGrid->setContentsMargins(0, 0, 0, 0);
    // Creates one option box, ticked from the start, in the given cell of the option grid. The
    // object name is set apart from the caption because the currency boxes are created without a
    // caption.
    auto check = [&](const QString& name, const QString& caption, int row, int column) {
        auto* box = new QCheckBox(caption, options);
        box->setObjectName(name);
        box->setChecked(true);
        optionGrid->addWidget(box, row, column);
        return box;
    };
    chkEstruturaOrc = check(QStringLiteral("chkEstruturaOrc"),
                            QStringLiteral("Usa Estrutura de Orçamento"), 0, 0);
    chkEstruturaOrc->setToolTip(QStringLiteral("Selecionar Estrutura de Orçamento ou Engenharia"));
    chkFOOrc = check(QStringLiteral("chkFOOrc"), QStringLiteral("Usa FO de Orçamento"), 1, 0);
    // The currency boxes take columns 1 to 3 of the first row, and n is the same index that the
    // options, the currency names and the amount columns use.
    for (int n = 0; n < 3; ++n)
        chkMoeda[n] = check(QStringLiteral("chkMoeda(%1)").arg(n), {}, 0, 1 + n);
    chkComponente = check(QStringLiteral("chkComponente"), QStringLiteral("Detalhado"), 1, 1);
    chkUltData = check(QStringLiteral("chkUltData"), QStringLiteral("Valor Acumulado"), 1, 2);
    // Column 4 holds no box; it takes the spare width, so the boxes stay together at the left.
    optionGrid->setColumnStretch(4, 1);
    layout()->addWidget(options);
    lblCodigoItem = common::CaptionLabel(this, txtCodigoItem, QStringLiteral("lblCódigoItem"));

    platform::Grid* grid = form.resultGrid();
    // The grid keeps its room while no result is shown, so that the window opens at
    // the size it shows a result in.
    QSizePolicy policy = grid->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    grid->setSizePolicy(policy);
    grid->setMinimumHeight(260);
    // The legend of the grid's marks at the bottom left, the buttons at the right.
    auto* bottom = new QWidget(this);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    auto* legend = new QVBoxLayout;
    bottomRow->addLayout(legend);
    legend->addWidget(legendItem(bottom, QStringLiteral("xDescritivo"), QStringLiteral("Label11"),
                                 QStringLiteral("#FF8080"), QStringLiteral("Itens Inativos")));
    legend->addWidget(legendItem(bottom, QStringLiteral("Shape1"), QStringLiteral("Label3"),
                                 QStringLiteral("#FFFF80"),
                                 QStringLiteral("Data de Custo menor a do Orçamento ( 1 ano)")));
    bottomRow->addStretch();
    bottomRow->addWidget(declareButtons(InquiryButtons));
    layout()->addWidget(bottom);
    form.hint();

    // ----- Fields, in the order of their checks
    budgetTypeField(txtTipoOrcInicial)
        .hint(QStringLiteral("Selecione o tipo de orçamento."))
        .message(QStringLiteral("Tipo de orçamento inválido, verifique e corrija"))
        .blankRefused(QStringLiteral("Tipo de orçamento inválido, verifique e corrija"))
        .next(txtCodigoItem);
    // Cleared before the choice handler below is declared, so that emptying the combo does not
    // itself count as entering a type.
    txtTipoOrcInicial->setCurrentIndex(-1);
    onChoice(txtTipoOrcInicial, [this] { enter(txtTipoOrcInicial); });
    declareProductFields(QStringLiteral("Informe a data do orçamento. F2 - Consulta Calendário."));
    // The option boxes: a click, or Enter, refreshes a result shown.
    declareOptionBoxes(
        {chkEstruturaOrc, chkFOOrc, chkMoeda[0], chkMoeda[1], chkMoeda[2], chkUltData});
    finalCheck([this] { return finalChecks(); });

    // ----- Opening
    openWith(Caption);
    printWith(&CalculationInquiryReport);
}

frmConQvCor::~frmConQvCor() = default;

// Runs once the fields have had their own checks. Type "C" is refused at its combo before the
// currencies are looked at; for any other type the currency check alone decides.
bool frmConQvCor::finalChecks() {
    if (budgetType(txtTipoOrcInicial) == QLatin1String("C"))
        return refuse(txtTipoOrcInicial,
                      QStringLiteral("Tipo de orçamento para calculo ainda não disponível"));
    return checkCurrencies();
}

// Goes back to type "M", the same default that InquiryParameters starts with, and leaves the
// remaining controls to the product part.
void frmConQvCor::resetControls() {
    txtTipoOrcInicial->setCurrentIndex(0);
    setBudgetType(txtTipoOrcInicial, QStringLiteral("M"));
    resetProductControls();
}

// The quantities' columns as wide as each other, the amounts' columns shown as wide as
// the widest of them, and the description taking up what is left of the grid (or
// giving back what the others lack, while it keeps some width).
void frmConQvCor::layColumns() {
    // The column numbers used below hold only for a table of InquiryTable's shape, and
    // shownParameters() needs a result that has its parameters, so anything else is left as it is.
    if (!grdconsulta || result().isEmpty() || result().cols() != InquiryColumnCount) return;
    platform::Grid& g = *grdconsulta;
    // All widths are worked out in this copy and written to the grid at the end, so no measurement
    // is affected by a column already changed.
    std::vector<int> widths(InquiryColumnCount);
    for (int c = 0; c < InquiryColumnCount; ++c) widths[c] = g.colWidth(c);
    const int quantities = std::max(widths[ColStructureQuantity], widths[ColCalculatedQuantity]);
    widths[ColStructureQuantity] = widths[ColCalculatedQuantity] = quantities;
    int amounts = 0;
    // Covers columns 7 to 12, the values and the accumulated values together, so both groups get
    // one common width.
    for (int c = ColValue; c < ColDescription; ++c) amounts = std::max(amounts, widths[c]);
    const InquiryOptions& shown = shownParameters().options;
    for (int n = 0; n < 3; ++n) {
        // The columns of an unticked currency are hidden and keep their width; the same goes for
        // the accumulated ones when they were not asked for.
        if (!shown.currencies[n]) continue;
        widths[ColValue + n] = amounts;
        if (shown.accumulated) widths[ColAccumulated + n] = amounts;
    }
    int total = 0;
    for (int w : widths) total += w;
    // With room 9000 and a total of 8000 the description gains 1000. With a total of 9500 a
    // description of 1200 shrinks to 700, but one of 400 cannot give up 500 and stays, leaving the
    // columns wider than the room.
    const int room = g.gridWidth() - 400;
    if (total < room)
        widths[ColDescription] += room - total;
    else if (total > room && widths[ColDescription] > total - room)
        widths[ColDescription] -= total - room;
    for (int c = 0; c < InquiryColumnCount; ++c) g.setColWidth(c, widths[c]);
    // The result gets the same widths as the grid, so the two agree.
    mutableResult().setShownWidths(widths);
}

InquiryParameters frmConQvCor::parameters() const {
    InquiryParameters p;
    p.budgetType = budgetType(txtTipoOrcInicial);
    p.typeCaption = txtTipoOrcInicial->currentText();
    readProductParameters(p);
    return p;
}

// The type named here must be the one query() hands to queryProduct, as the result gives its
// parameters back as that type.
const InquiryParameters& frmConQvCor::shownParameters() const {
    return ShownParameters<InquiryParameters>(result());
}

common::ResultTable frmConQvCor::resultShape() const {
    return InquiryTable(parameters().options, settings_.costCurrencies);
}

// The controls are read once, so the budget type passed on its own and the one inside the
// parameters cannot differ.
void frmConQvCor::query(common::ResultTable& table) {
    const InquiryParameters p = parameters();
    queryProduct<CalculationInquiry>(table, p, p.budgetType);
}

}  // namespace calc_inquiries
