/*
 * Provides what the structure inquiry windows build on: the product controls and fields, the
 * reading of the store and cost settings, and the guarded run of a query into a result table. A
 * derived window makes its controls first and declares their fields after, since the fields are
 * found by the pointers the controls are kept in. The callbacks given to the product fields look
 * at the store and the budget box when they run, not when they are declared. The free functions
 * get the window, boxes or store they work on as arguments and do not depend on the class.
 */
#include "structure_inquiries/structure_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>

#include "calculation/calculation_checks.h"
#include "calculation/run_issue.h"
#include "common/kit/budget_fields.h"
#include "common/kit/child_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/item_boxes.h"
#include "common/kit/print_layout.h"
#include "common/kit/requery.h"
#include "common/kit/window_caption.h"
#include "common/kit/window_layout.h"
#include "common/kit/window_parts.h"
#include "common/services/lookup_statements.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "platform/dialogs.h"
#include "platform/grid.h"

namespace structure_inquiries {

bool WithValidNumbers(StructureInquiryStore& store, common::ResultTable& table,
                      const std::function<void()>& work) {
    // The copy is taken before the work touches the table, as a stopped run puts it back whole.
    // Notes still waiting from an earlier run are taken and dropped next, so that the table gets
    // only those of this work.
    common::ResultTable before = table;
    (void)store.takeNotes();
    try {
        work();
        table.setNotes(store.takeNotes());
        return true;
    } catch (const calculation::ProductStopped& stop) {
        // The table is put back before the kind of stop is looked at, so it holds its former lines
        // on both ways out: the exception thrown on, and the false returned after the message.
        table = std::move(before);
        // A value read that is no value fails the query as any read that fails does: the
        // standard error box, and no result shown.
        if (stop.kind() == calculation::IssueKind::InvalidNumber)
            throw common::NoFigureRead(stop.text());
        platform::showMessage(stop.text(), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        // An empty result says, in the grid's place, why it is empty rather than
        // "Sem movimento"; one that keeps its lines shows them as they were.
        table.setEmptyText(stop.text(), table.emptyColumn());
        return false;
    }
}

QString ReportLine(const std::vector<common::PrintField>& fields) {
    // The line starts as blanks over its full width, and the texts are laid over them, so gaps
    // between fields stay blank and the length never changes.
    QString line(common::ReportColumns, u' ');
    for (const common::PrintField& f : fields) {
        // Columns count from 1, string positions from 0. With 155 columns, a field at column 150
        // starts at position 149 and keeps at most 6 characters; one at column 0 or 156 is left
        // out. Where two fields overlap, the later one in the list wins.
        const int start = f.column - 1;
        if (start < 0 || start >= common::ReportColumns) continue;
        const QString text = f.text.left(common::ReportColumns - start);
        line.replace(start, text.size(), text);
    }
    return line;
}

QLabel* AddColourLegend(common::FormBuilder& form,
                        const std::vector<std::pair<QString, QString>>& colourTexts) {
    QStringList marks;
    // Both values go into one arg call, so a %1 inside a text is not taken for a place to fill.
    // The texts become part of rich text: a caller must pass "<" or "&" already escaped.
    for (const auto& [colour, text] : colourTexts)
        marks << QStringLiteral("<span style=\"color:%1\">■</span> %2").arg(colour, text);
    QLabel* legend = form.note(QStringLiteral("lblLegenda"), QString());
    legend->setTextFormat(Qt::RichText);
    legend->setText(marks.join(QStringLiteral(" &nbsp;&nbsp;")));
    return legend;
}

void DeclareRangeInquiryHints(common::ChildWindow& window) {
    window.field(window.grdconsulta)
        .hint(QStringLiteral(
            "Consultando informações conforme parâmetros solicitados. F2-Copia seleção "));
    window.controlHint(window.cmdLimpar, QStringLiteral("Cancelar a operação em andamento"));
    window.controlHint(window.cmdFim, QStringLiteral("Termina o programa"));
}

common::FieldHost::Field& ItemRangeField(
    common::FieldHost& window, QLineEdit* box, bool final,
    const std::function<std::vector<common::ItemSearchTick>()>& ticks) {
    common::FieldHost::Field& f = window.field(box);
    // A final box gets its width through rangeEnd instead of width. No hint is set here, unlike in
    // RevisionRangeField; the field is returned so that the caller can add one.
    if (final)
        f.rangeEnd(ItemWidth);
    else
        f.width(ItemWidth);
    return f.padded().itemSearch(ticks);
}

common::FieldHost::Field& RevisionRangeField(
    common::FieldHost& window, QLineEdit* box, bool final,
    const std::function<std::optional<common::LookupRequest>()>& revisions) {
    common::FieldHost::Field& f = window.field(box);
    if (final)
        f.hint(QStringLiteral("Informe a revisão final. F2 - Consulta códigos de revisão."))
            .rangeEnd(RevisionWidth);
    else
        f.hint(QStringLiteral("Informe a revisão inicial. F2 - Consulta códigos de revisão."))
            .width(RevisionWidth);
    return f.padded().pickList(revisions);
}

void ReadCostSettings(const StructureInquiryStore* store,
                      std::optional<calculation::CostSettings>& read) {
    // Emptied first, so that an early return, or a load that throws, leaves no settings rather
    // than those of an earlier reading. The unit only decides whether to read: the load itself
    // goes by the session's company.
    read.reset();
    // Without the unit there is nothing to read.
    if (!store || store->unit().isEmpty()) return;
    read = calculation::LoadCostSettings(common::session().db(), common::ctx().companyCode,
                                         calculation::TimeFactor::Unused);
}

std::array<QString, 3> NameCurrencyBoxes(const calculation::CostSettings& settings,
                                         const std::array<QCheckBox*, 3>& boxes) {
    // The position ties the three arrays together: currency k captions box k, and Ticked gives the
    // state of the same box at k. Callers must pass the boxes in one order to both.
    std::array<QString, 3> currencies;
    for (int k = 0; k < 3; ++k) {
        currencies[k] = settings.costCurrencies[k].trimmed();
        boxes[k]->setText(currencies[k]);
    }
    return currencies;
}

std::array<bool, 3> Ticked(const std::array<QCheckBox*, 3>& boxes) {
    return {boxes[0]->isChecked(), boxes[1]->isChecked(), boxes[2]->isChecked()};
}

// The checks stop at the first refusal, so the user reads one message at a time. Settings that are
// absent are not refused here; only settings carrying a message are.
bool CostChecks(common::FieldHost& window, QComboBox* type,
                const std::array<QCheckBox*, 3>& currencies,
                const std::optional<calculation::CostSettings>& settings) {
    if (settings && !settings->message.isEmpty())
        return window.refuse(nullptr, settings->message, platform::MsgIcon::None);
    if (window.budgetType(type) == QLatin1String("C"))
        return window.refuse(type, calculation::QuotationTypeMessage);
    for (QCheckBox* box : currencies)
        if (box->isChecked()) return true;
    return window.refuse(nullptr, QStringLiteral("Pelo menos um tipo de valor deverá ser "
                                                 "selecionado. Verifique e corrija"));
}

QLabel* AddCostLegend(common::FormBuilder& form) {
    return AddColourLegend(form,
                           {{QStringLiteral("#FF8080"), QStringLiteral("Itens Inativos")},
                            {QStringLiteral("#FF80FF"), QStringLiteral("Itens sem custo orçado")}});
}

// The title is only kept here; it reaches the caption when openStore runs.
StructureWindow::StructureWindow(const QString& formName, int functionCode, const QString& title,
                                 QWidget* parent)
    : ChildWindow(formName, functionCode, parent), title_(title) {}

void StructureWindow::declareProductControls(common::FormBuilder& form,
                                             const QString& quantityCaption,
                                             const std::function<void()>& beforeQuantity) {
    txtCodigoItem =
        form.text(QStringLiteral("txtCódigoItem"), QStringLiteral("Código do Item"), ItemWidth);
    lblDescricao = form.label(QStringLiteral("lblDescrição"), {}, true);
    lblStatusInativo = common::InactiveMark(form, QStringLiteral("lblStatusInativo"));
    form.row();
    txtRevisao = form.text(QStringLiteral("txtRevisão"), QStringLiteral("Revisão"), RevisionWidth);
    const common::ItemBoxes item = common::PlaceItemBoxes(form, this);
    lblDescProcedencia = item.procedence;
    lblDescUnidMedida = item.unitOfMeasure;
    // Calling an empty std::function throws, and the parameter is empty by default, hence the
    // test.
    if (beforeQuantity) beforeQuantity();
    txtQuantidade = common::AddQuantityBox(form, quantityCaption);
    lblCodigoItem = common::CaptionLabel(this, txtCodigoItem, QStringLiteral("lblCódigoItem"));
}

// Call after declareProductControls, and with cmdConsultar and cmdFim already made: the boxes and
// buttons are passed by pointer here and now.
void StructureWindow::declareProductFields(const QString& itemHint, QWidget* afterRevision,
                                           const std::function<void()>& between,
                                           const QString& quantityHint) {
    // Kept in a member because the revision's check needs it each time it runs, long after this
    // call has returned.
    afterRevision_ = afterRevision;
    field(txtCodigoItem)
        .hint(itemHint)
        .width(ItemWidth)
        .itemSearch([this] {
            return std::vector<common::ItemSearchTick>{{budgetStructure()
                                                            ? common::ItemSearchPair::EstruturaOrc
                                                            : common::ItemSearchPair::EstruturaEng,
                                                        common::Presence::With}};
        })
        .pickList(
            [this]() -> std::optional<common::LookupRequest> {
                if (!store_) return std::nullopt;
                return common::CalculableItemLookup(store_->company(), store_->unit(),
                                                    budgetStructure());
            },
            Qt::Key_F3)
        .check([this] { return checkProductItem(*this, productSource(), txtQuantidade); });
    // The list of revisions follows the item code as it stands in its box when the key is pressed,
    // and needs no store, unlike the item list above.
    field(txtRevisao)
        .hint(QStringLiteral("Informe uma revisão para o item. F2 - Consulta revisões do item"))
        .width(RevisionWidth)
        .pickList([this]() -> std::optional<common::LookupRequest> {
            return common::RevisionLookup(txtCodigoItem->text());
        })
        .check([this] { return checkProductRevision(*this, productSource(), afterRevision_); });
    if (between) between();
    common::BudgetQuantityField(*this, txtQuantidade, quantityHint).next({cmdConsultar, cmdFim});
}

void StructureWindow::declareCommonFields() {
    field(grdconsulta)
        .hint(QStringLiteral("Consultando informações conforme parâmetros solicitados. Selecione "
                             "o item a consultar. F2-Copia seleção "));
    field(cmdLimpar).hint(QStringLiteral("Cancelar a operação em andamento")).onFocusOut([this] {
        hintLabel()->clear();
    });
    field(cmdFim).hint(QStringLiteral("Termina o programa")).onFocusOut([this] {
        hintLabel()->clear();
    });
    grdconsulta->setMinimumHeight(160);
    onRowDoubleClick(
        grdconsulta, [this] { gridDoubleClicked(); }, common::ReadingWay::LineExpansion);
}

// The reading is handed over as a callback on store_ itself. ReadStore may put another store
// there, so a reference got from store() must not be kept across a reading.
void StructureWindow::openStore() {
    common::OpenWithSessionCaption(*this, title_, [this] { ReadStore(store_); });
}

void ReadStore(std::unique_ptr<StructureInquiryStore>& store) {
    common::ReadStoreOfUnit(store, common::ctx().dbKind);
}

// The box is null until a derived window makes it, so nothing that asks for the structure may run
// before that.
bool StructureWindow::budgetStructure() const { return chkEstruturaOrc->isChecked(); }

std::optional<common::ProductSource> StructureWindow::productSource() const {
    if (!store_) return std::nullopt;
    return common::ProductSource{store_->company(), store_->unit(), budgetStructure()};
}

void StructureWindow::optionClicked() { common::Requery(*this); }

void StructureWindow::gridDoubleClicked() {
    // Row 0 is the heading; a double-click there or off the rows opens nothing.
    if (grdconsulta->mouseRow() <= 0) return;
    const int row = grdconsulta->row();
    // The grid and the result number their rows alike, fixed rows included: with 1 fixed row and 5
    // rows in all, 1 to 4 can be expanded.
    if (row < result().fixedRows() || row >= result().rowCount()) return;
    expandLine(row);
}

void StructureWindow::makeRoomForResult() {
    // 15135 by 10080 twips.
    const QSize design(15135 / platform::TwipsPerPixel, 10080 / platform::TwipsPerPixel);
    // Inside an MDI area the subwindow is what has to be resized, as it holds this window and its
    // border; standing alone, the window is its own frame.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : this;
    QSize room = design;
    if (const QSize free = common::RoomInArea(frame); free.isValid()) room = room.boundedTo(free);
    // The window only grows. For a design of 1009 by 672 and free room of 800 by 900, room is 800
    // by 672; a frame of 900 by 500 then becomes 900 by 672.
    const QSize target = frame->size().expandedTo(room);
    // Measured before the resize, while frame and window widths still belong together; 0 when the
    // frame is the window itself.
    const int decoration = frame->width() - width();
    frame->resize(target);
    // A grid not shown yet has no place in the layout; it gets the width it will show
    // with, which the description column fills.
    if (!grdconsulta->isVisible()) {
        // With a target 1009 wide, a decoration of 9 and margins of 11 on each side, the grid gets
        // 978.
        const QMargins m = layout()->contentsMargins();
        grdconsulta->resize(target.width() - decoration - m.left() - m.right(),
                            grdconsulta->height());
    }
}

// The scroll positions are read before the result is shown again and set back last, after the row
// is selected, since both steps may move the view. A row beyond the new end is not selected, and a
// scroll bar holds a value past its range at the limit.
void StructureWindow::showAgainAt(int row) {
    // The user finds the grid where it was, the opened line selected.
    const int top = grdconsulta->verticalScrollBar()->value();
    const int left = grdconsulta->horizontalScrollBar()->value();
    refreshResult();
    if (row < grdconsulta->rows()) {
        grdconsulta->setRow(row);
        grdconsulta->setRowSel(row);
    }
    grdconsulta->verticalScrollBar()->setValue(top);
    grdconsulta->horizontalScrollBar()->setValue(left);
}

// Copies the texts at the moment of the call, so fields edited afterwards do not alter a set
// already taken. Only the quantity is trimmed.
StructureWindow::QueryParameters StructureWindow::currentParameters() const {
    QueryParameters p;
    p.item = txtCodigoItem->text();
    p.revision = txtRevisao->text();
    p.description = lblDescricao->text();
    p.procedence = lblDescProcedencia->text();
    p.unitOfMeasure = lblDescUnidMedida->text();
    p.quantity = txtQuantidade->text().trimmed();
    p.budgetStructure = budgetStructure();
    return p;
}

void StructureWindow::resetControls() { clearProductLabels(); }

}  // namespace structure_inquiries
