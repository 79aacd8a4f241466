/*
 * Shows the unit cost of one item split by cost component, with a value column for each of three
 * currencies. The constructor builds the controls, lays out an empty grid and registers the
 * opening read that sets the unit. The first show event then queues Consultar, and query() uses
 * that unit with the item given to the constructor to read the costs and rebuild the table. The
 * unit therefore has to be in place before the query runs.
 */
#include "comparisons/component_cost_window.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include "common/kit/form_builder.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "comparisons/comparison_sources.h"
#include "platform/grid.h"

namespace comparisons {

namespace {

enum { CostCode = 0, CostName, CostValue1 };

// The value columns are fitted to the widest value they may hold.
const QString ValueRoom = QStringLiteral("9,999,999,999.99999");

// The constructor passes empty codes to lay out three untitled value columns before anything is
// read; query() passes the codes it has read. The component code stays in a hidden first column,
// so the cells of a row must follow the order of the enum.
common::ResultTable componentTable(const std::array<QString, 3>& currencies) {
    std::vector<common::ResultColumn> columns = {
        {QString(), platform::align::LeftCenter, common::HiddenWidth},
        {QStringLiteral("Componente de Custo"), platform::align::LeftCenter, common::FitWidth,
         true}};
    for (const QString& code : currencies)
        columns.push_back({common::RightTrimmed(code), platform::align::RightCenter});
    common::ResultTable table(std::move(columns), common::ResultKind::Browse);
    table.setFixedCols(2);
    for (int c = CostValue1; c < CostValue1 + 3; ++c)
        table.row(0).style(c).alignment = platform::align::RightTop;
    return table;
}

}  // namespace

frmConQvOrcCMD::frmConQvOrcCMD(const QString& item, const QString& description, bool inactive,
                               QWidget* parent)
    : ChildWindow(QStringLiteral("frmConQvOrcCMD"), 0, parent), item_(item) {
    setCaption(QStringLiteral("Custo do Item por Componente"));
    common::FormBuilder form(this);
    txtProduto = form.label(QStringLiteral("txtProduto"), item);
    txtProduto->setFrameShape(QFrame::Box);
    txtProduto->setStyleSheet(QStringLiteral("background-color: white"));
    lblDescItem = form.label(QStringLiteral("lblDescItem"), description, true);
    lblDescItem->setStyleSheet(QStringLiteral("background-color: white"));
    lblStatusInativo = form.note(QStringLiteral("lblStatusInativo"),
                                 inactive ? QStringLiteral("Item Inativo") : QString());
    lblStatusInativo->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold"));
    form.resultGrid();
    form.hint();
    form.buttons(EndButton);
    cmdFim->setText(QStringLiteral("&Voltar"));
    field(grdconsulta)
        .hint(QStringLiteral("Consultando valores em componentes de custo para o item conforme "
                             "parâmetros solicitados. F2-Copia seleção "));
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &ChildWindow::CloseForm);
    resultColumns(componentTable({}).columns(), common::ResultKind::Browse);
    openingRead([this] { unit_ = common::DefaultUnit(); });
}

frmConQvOrcCMD::~frmConQvOrcCMD() = default;

void frmConQvOrcCMD::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    // A show event comes again whenever the window is hidden and shown, so the flag keeps the
    // query to the first one.
    if (loaded_) return;
    loaded_ = true;
    // Once, when the window first shows.
    QTimer::singleShot(0, this, [this] {
        // The zero timer runs this from the event loop, after the show event has been handled.
        Consultar();
        cmdFim->setFocus();
    });
}

void frmConQvOrcCMD::query(common::ResultTable& table) {
    const ComponentCosts costs =
        ReadComponentCosts(common::session().db(), common::ctx().companyCode, unit_, item_);
    // The assignment below replaces the whole table, its capacity included, so the capacity is
    // saved first and set again before rows are added.
    const int capacity = table.capacity();
    table = componentTable(costs.currencies);
    table.setCapacity(capacity);
    for (const ComponentCostRow& r : costs.rows) {
        common::ResultRow row{{r.code, r.name, r.values[0], r.values[1], r.values[2]}};
        for (int c = CostValue1; c < CostValue1 + 3; ++c) row.style(c).fitText = ValueRoom;
        // A refused row ends the fill; the rows already added stay.
        if (!table.append(std::move(row))) return;
    }
}

}  // namespace comparisons
