/*
 * Builds the window for budgeted costs per item and ties its key fields and value grid to an
 * ItemBudgetStore. The constructor declares controls, checks and buttons; the store is created
 * only when the session opens, and the item, revision and date checks and the record operations
 * need it. The date check completes the key and reads the budget, which ShowBudgetRecord spreads
 * over the fields and grid. Including and altering gather key, quantity and values afresh from the
 * controls, while deleting goes by the key the store kept from its last load. In a replay the
 * checks run again without overwriting what the user typed.
 */
#include "budget_tables/item_budget_window.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "budget_tables/budget_records.h"
#include "budget_tables/item_budget_copy_window.h"
#include "budget_tables/value_grid_view.h"
#include "common/kit/form_builder.h"
#include "common/kit/item_boxes.h"
#include "common/kit/window_caption.h"
#include "common/kit/window_parts.h"
#include "common/services/field_checks.h"
#include "common/services/lookup_statements.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "platform/grid.h"

namespace budget_tables {

namespace {

// The position of a letter is the combo index of that type: ShowBudgetRecord turns "U" into index
// 2. The order must therefore match the entries of txtTipoOrc; a letter not listed gives -1, which
// leaves the combo with no selection.
const QString BudgetTypeCodes = QStringLiteral("MPUEC");

}  // namespace

frmMovQvTOrcItem::frmMovQvTOrcItem(QWidget* parent)
    : MaintenanceWindow(QStringLiteral("frmMovQvTOrcItem"), 211, parent) {
    using common::FormBuilder;
    FormBuilder form(this);
    txtTipoOrc = form.combo(QStringLiteral("txtTipoOrc"), QStringLiteral("Tipo"));
    txtCodigoItem =
        form.text(QStringLiteral("txtCódigoItem"), QStringLiteral("Código do Item"), ItemWidth);
    lblDescricao = form.label(QStringLiteral("lblDescrição"), {}, true);
    lblStatusInativo = common::InactiveMark(form, QStringLiteral("lblStatusInativo"));
    form.row();
    txtRevisao = form.text(QStringLiteral("txtRevisão"), QStringLiteral("Revisão"), RevisionWidth);
    txtDataOrc = form.text(QStringLiteral("txtDataOrc"), QStringLiteral("Data Orçamento"));
    const common::ItemBoxes item = common::PlaceItemBoxes(form, this);
    lblDescProcedencia = item.procedence;
    lblDescUnidMedida = item.unitOfMeasure;
    // AORCA_QTD_ORCADA is NUMERIC(15,3).
    txtQuantidade =
        form.number(QStringLiteral("txtQuantidade"), QStringLiteral("Quantidade orçada"),
                    common::WidestFigureText(15, 3));
    txtQuantidade->setText(QStringLiteral("0"));
    QLabel* lblTipo = keyCaption(txtTipoOrc, QStringLiteral("lblTipo"));
    QLabel* lblCodigoItem = keyCaption(txtCodigoItem, QStringLiteral("lblCódigoItem"));
    QLabel* lblRevisao = keyCaption(txtRevisao, QStringLiteral("lblRevisão"));
    QLabel* lblDataOrc = keyCaption(txtDataOrc, QStringLiteral("lblDataOrc"));
    keyCaption(txtQuantidade, QStringLiteral("lblQuantidade(0)"));

    // The value grid, and below it the totals per currency and per unit.
    auto* page = static_cast<QBoxLayout*>(layout());
    // The unchecked cast above relies on the base window having a QBoxLayout. Stretch 1 gives the
    // grid the spare height, as the totals below are added without stretch.
    grdCadOrca = new ValueGridView(this);
    page->addWidget(grdCadOrca, 1);
    auto* totals = new QGridLayout;
    page->addLayout(totals);
    std::array<QLabel*, 3> totalLabels{};
    std::array<QLabel*, 3> unitLabels{};
    auto* lblTotal = new QLabel(QStringLiteral("Total orçado"), this);
    lblTotal->setObjectName(QStringLiteral("lblQuantidade(1)"));
    auto* lblUnit = new QLabel(QStringLiteral("Custo orçado Unitário"), this);
    lblUnit->setObjectName(QStringLiteral("lblQuantidade(2)"));
    totals->addWidget(lblTotal, 0, 0);
    totals->addWidget(lblUnit, 1, 0);
    // Column 0 holds the captions, so currency i goes to column i + 1: lblTotalMoeda1 sits in
    // column 1 and lblTotalMoeda3 in column 3. Only these three columns stretch.
    for (int i = 0; i < 3; ++i) {
        totalLabels[i] = common::FigureBox(this, QStringLiteral("lblTotalMoeda%1").arg(i + 1));
        unitLabels[i] = common::FigureBox(this, QStringLiteral("lblTotalUnit%1").arg(i + 1));
        totals->addWidget(totalLabels[i], 0, i + 1);
        totals->addWidget(unitLabels[i], 1, i + 1);
        totals->setColumnStretch(i + 1, 1);
    }
    grdCadOrca->setTotalLabels(totalLabels, unitLabels);

    declareMaintenanceButtons(form,
                              {QStringLiteral("Incluir registro de orçamento para o item"),
                               QStringLiteral("Alterar o registro de orçamento para o item"),
                               QStringLiteral("Excluir o registro de orçamento para o item.")},
                              QStringLiteral("&Copiar"), true);
    grdCadOrca->setExitButtons({cmdIncluir, cmdAlterar, cmdFim});

    using common::ResultColumn;
    using platform::align::CenterCenter;
    using platform::align::LeftCenter;
    // Columns 6 and 7 are hidden and carry the YYYYMMDD dates behind columns 3 and 5, whose sort
    // entries point at them: as text, 20231231 sorts before 20240101 whatever form the visible
    // date has. The six sort entries follow the visible columns, and fillBrowse must append its
    // eight values in this same column order.
    declareBrowse(form,
                  {ResultColumn{QStringLiteral("Código de Item"), LeftCenter},
                   ResultColumn{QStringLiteral("Rv"), LeftCenter},
                   ResultColumn{QStringLiteral("Tipo Orc."), LeftCenter},
                   ResultColumn{QStringLiteral("Data Orc."), CenterCenter},
                   ResultColumn{QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true},
                   ResultColumn{QStringLiteral("Ult. Atual."), CenterCenter},
                   ResultColumn{QString(), LeftCenter, common::HiddenWidth},
                   ResultColumn{QString(), LeftCenter, common::HiddenWidth}},
                  {common::SortColumn::text(0),
                   common::SortColumn::text(1),
                   common::SortColumn::text(2),
                   {3, 6, common::SortKind::Text, false},
                   common::SortColumn::text(4),
                   common::SortColumn::byKey(5, 7)});
    form.hint();

    // ----- Keys and their checks
    const std::vector<common::ItemSearchTick> bothBudgetBoxes = {
        {common::ItemSearchPair::Orcamento, common::Presence::With},
        {common::ItemSearchPair::Orcamento, common::Presence::Without}};
    keyField(budgetTypeField(txtTipoOrc)
                 .hint(QStringLiteral("Selecione o tipo de orçamento."))
                 .blankRefused(QStringLiteral("Tipo de orçamento deverá ser informado"))
                 .check(&frmMovQvTOrcItem::checkType),
             txtTipoOrc, lblTipo, [this] { typeEntered(); });
    onChoice(txtTipoOrc, [this] { enter(txtTipoOrc); });
    keyField(field(txtCodigoItem)
                 .hint(QStringLiteral("Informe um código de item. F2 - Consulta Código de item"))
                 .width(ItemWidth)
                 .itemSearch(bothBudgetBoxes)
                 .check(&frmMovQvTOrcItem::checkItem),
             txtCodigoItem, lblCodigoItem, [this] { LoadGrid(); });
    // The item's text is read each time the lambda runs, not when the window is built, so a pick
    // list shows the revisions of the item then in the box.
    const auto revisions = [this](bool onlyWithBudget) {
        return common::RequestOf(common::RevisionLookup(
            txtCodigoItem->text(),
            onlyWithBudget ? common::RevisionsListed::WithBudget : common::RevisionsListed::All));
    };
    keyField(field(txtRevisao)
                 .hint(QStringLiteral("Informe uma revisão para o item. F2 - Consulta revisões "
                                      "do item, F3 - Consulta revisões do item com custo de "
                                      "orçamento"))
                 .width(RevisionWidth)
                 .pickList([revisions] { return revisions(false); })
                 .pickList([revisions] { return revisions(true); }, Qt::Key_F3)
                 .check(&frmMovQvTOrcItem::checkRevision),
             txtRevisao, lblRevisao);
    keyField(dateField(txtDataOrc)
                 .hint(QStringLiteral("Informe a data do orçamento. F2 - Consulta Calendário."))
                 .message(QStringLiteral("Data inválida. Corrija e tente novamente."))
                 .blankRefused()
                 .check(&frmMovQvTOrcItem::checkDate),
             txtDataOrc, lblDataOrc);
    navigationKeys({txtCodigoItem}, Recheck::Chained);
    itemLabels().describe(txtCodigoItem);
    quantityField(txtQuantidade)
        .hint(QStringLiteral("Informe a quantidade orçada."))
        .resetTo(QString())
        .check(&frmMovQvTOrcItem::checkQuantity);

    // ----- Opening
    common::OpenWithSessionCaption(*this, QStringLiteral("Custos orçados por Item"), [this] {
        // The store has to exist first, because the grid's parameters are read with its company
        // and unit.
        common::ReadStoreOfUnit<ItemBudgetStore>(store_);
        grdCadOrca->readParameters(common::session().db(), store_->company(), store_->unit());
    });
}

frmMovQvTOrcItem::~frmMovQvTOrcItem() = default;

// Does nothing while there is no store, so a call before the session has opened is harmless.
void frmMovQvTOrcItem::loadValueGrid() {
    if (store_) grdCadOrca->load(common::session().db(), store_->company(), store_->unit());
}

// ----- Entering the keys

void frmMovQvTOrcItem::typeEntered() {
    // Without cost currencies or components nothing can be entered here.
    if (closeWhenMissing(!store_ || grdCadOrca->parametersMissing(), MissingCostParametersMessage))
        return;
    LoadGrid();
}

// Accepts the type the combo holds, as a blank one is already refused by the field's declaration.
// In a replay it only marks the key; listing the budgets again and moving on to the item belong to
// an entry by the user.
bool frmMovQvTOrcItem::checkType() {
    markKey(txtTipoOrc);
    if (!replaying()) {
        LoadGrid();
        advance({txtCodigoItem});
    }
    return true;
}

ItemLabels frmMovQvTOrcItem::itemLabels() const {
    return {lblDescricao, lblDescProcedencia, lblDescUnidMedida, lblStatusInativo};
}

void frmMovQvTOrcItem::clearItemLabels() { itemLabels().clear(); }

// The labels are cleared first, so a refused code or failed look-up never keeps the description of
// the previous item. A false from lookUpItem (blank code or failure) ends the check at once; a
// true with `item` empty means the code is not kept, which is refused here but still refreshes the
// list.
bool frmMovQvTOrcItem::checkItem() {
    clearItemLabels();
    std::optional<BudgetItem> item;
    if (!lookUpItem(txtCodigoItem, *store_, item)) return false;
    bool ok = true;
    if (!item) {
        ok = refuse(txtCodigoItem, ItemNotKeptMessage);
    } else {
        itemLabels().show(*item);
        markKey(txtCodigoItem);
        // Only a fresh entry proposes the item's released revision and economic batch. Doing so in
        // a replay would replace the revision and quantity about to be written.
        if (!replaying()) {
            txtRevisao->setText(item->releasedRevision);
            txtQuantidade->setText(common::QuantityText(item->economicBatch));
            advance({txtRevisao});
        }
    }
    if (!replaying()) LoadGrid();
    return ok;
}

bool frmMovQvTOrcItem::checkRevision() {
    // The result is empty when the look-up failed and false when the revision was refused;
    // value_or(false) stops the check in both cases.
    if (!checkRevisionKey(txtCodigoItem, txtRevisao, *store_).value_or(false)) return false;
    advance({txtDataOrc});
    return true;
}

// Completes the key and looks for its budget. Finding none is not an error: the check still passes
// and setRecordFound receives false, as a key must be new for a budget to be included.
bool frmMovQvTOrcItem::checkDate() {
    markKey(txtDataOrc);
    return guarded([this] {
        // The grid is loaded before ShowBudgetRecord puts stored values into it. A replay skips
        // both steps, so the values typed stay there for entries() to collect.
        if (!replaying()) loadValueGrid();
        // Checked again before a write, the budget loaded stays the one shown (the one
        // "Excluir" deletes).
        QString image;
        const std::vector<BudgetRow> rows =
            replaying() ? store_->read(key(), &image) : store_->load(key(), &image);
        if (!rows.empty() && !replaying()) ShowBudgetRecord(rows);
        setRecordFound(!rows.empty(), image);
        advance({txtQuantidade});
        return true;
    });
}

bool frmMovQvTOrcItem::checkQuantity() {
    if (!replaying()) grdCadOrca->focusFirstValue();
    return true;
}

// ----- The record

BudgetKey frmMovQvTOrcItem::key() const {
    // Built from the controls at each call, so after an edit it can differ from the store's loaded
    // key. Item and revision are taken as they stand in the boxes, padded by their own checks, and
    // the date is converted to its stored form.
    BudgetKey k;
    k.type = budgetType(txtTipoOrc);
    k.item = txtCodigoItem->text();
    k.revision = txtRevisao->text();
    k.date = StoredDate(txtDataOrc->text());
    return k;
}

double frmMovQvTOrcItem::quantity() const {
    // Stays 0 when ReadQuantity leaves it untouched.
    double q = 0.0;
    common::ReadQuantity(txtQuantidade->text(), &q);
    return q;
}

// The key and quantity come from the first row alone, which is enough because the rows belong to
// one budget and share both. An empty set leaves the window as it is.
void frmMovQvTOrcItem::ShowBudgetRecord(const std::vector<BudgetRow>& rows) {
    if (rows.empty()) return;
    const BudgetRow& first = rows.front();
    {
        // Within this scope the type is entered as a replay, so checkType marks it without
        // refreshing the list or moving the focus. The scope ends before the other fields are
        // filled.
        ReplayScope scope(this);
        txtTipoOrc->setCurrentIndex(BudgetTypeCodes.indexOf(first.key.type));
        enter(txtTipoOrc);
    }
    txtCodigoItem->setText(first.key.item);
    txtRevisao->setText(first.key.revision);
    txtDataOrc->setText(FieldDate(first.key.date));
    txtQuantidade->setText(common::QuantityText(first.quantity));
    grdCadOrca->showStored(rows, first.quantity);
}

void frmMovQvTOrcItem::fillBrowse(common::ResultTable& table) {
    for (const BudgetBrowseRow& row :
         store_->browse(txtCodigoItem->text(), budgetType(txtTipoOrc), allKeysRequested())) {
        // The values follow the columns declared in the constructor, with the unconverted dates
        // last for the hidden sort columns. A false from append ends the filling, leaving out the
        // remaining rows.
        if (!table.append({row.item, row.revision, BudgetTypeCaption(row.type), ShownDate(row.date),
                           row.description, ShownDate(row.lastUpdate), row.date, row.lastUpdate}))
            return;
    }
}

// Rebuilds the key from the visible text of a row. Type and item are replayed, which marks them
// and fills the item labels without putting the item's released revision over the one of the row.
void frmMovQvTOrcItem::keysFromBrowseRow(int r) {
    const platform::Grid* grid = grdconsulta;
    txtCodigoItem->setText(grid->textMatrix(r, 0));
    txtRevisao->setText(grid->textMatrix(r, 1));
    // The column holds a caption, not a code, so the index comes from the caption list, whose
    // order must match the combo's entries.
    txtTipoOrc->setCurrentIndex(common::SingleBudgetTypeCaptions().indexOf(grid->textMatrix(r, 2)));
    txtDataOrc->setText(grid->textMatrix(r, 3));
    replay(txtTipoOrc);
    if (!replay(txtCodigoItem)) return;
    txtDataOrc->setFocus();
    // Entered outside a replay, so checkDate loads the budget and makes it the one Excluir
    // deletes.
    enter(txtDataOrc);
}

// Moves by type and item alone; the revision and date in the boxes play no part. The store loads
// the budget it finds, so a deletion afterwards applies to the neighbour shown. It also wraps
// round at either end, so false means that both searches found nothing.
bool frmMovQvTOrcItem::showNeighbour(bool forward) {
    loadValueGrid();
    const QString type = budgetType(txtTipoOrc);
    const QString item = txtCodigoItem->text();
    QString image;
    const std::vector<BudgetRow> rows =
        forward ? store_->next(type, item, &image) : store_->previous(type, item, &image);
    ShowBudgetRecord(rows);
    if (!rows.empty()) showImage(image);
    return !rows.empty();
}

std::optional<WriteRefusal> frmMovQvTOrcItem::includeRecord() {
    return WriteRefusalOf(store_->include(key(), quantity(), grdCadOrca->entries()));
}

std::optional<WriteRefusal> frmMovQvTOrcItem::alterRecord() {
    return WriteRefusalOf(store_->alter(key(), quantity(), grdCadOrca->entries()));
}

std::optional<WriteRefusal> frmMovQvTOrcItem::deleteRecord() {
    // No key is passed: the store deletes the budget it last loaded, even when the key boxes have
    // been edited since.
    return WriteRefusalOf(store_->remove());
}

// Entering the date again runs checkDate, which reloads the grid and the stored rows, or forgets
// the loaded key when the budget is gone.
void frmMovQvTOrcItem::refreshRecord() { enter(txtDataOrc); }

void frmMovQvTOrcItem::recordLeft() {
    // The budget's values and totals go with it; values the user typed stay.
    grdCadOrca->hideStored();
}

void frmMovQvTOrcItem::recordBack() { grdCadOrca->showStoredAgain(); }

void frmMovQvTOrcItem::resetControls() {
    clearItemLabels();
    loadValueGrid();
}

// The source is the key now in the controls, whether or not a budget is loaded for it. Its date
// comes from key() because the box holds the field's form, not the stored one.
void frmMovQvTOrcItem::openCopy() {
    auto* dialog = new frmMovQvTOrcItemC;
    dialog->setSource(
        {budgetType(txtTipoOrc), txtCodigoItem->text(), txtRevisao->text(), key().date},
        lblDescricao->text(), lblDescProcedencia->text(), lblDescUnidMedida->text());
    showCopyDialog(dialog);
}

// Reads the rows again by the key in the controls, giving the same kind of image that checkDate
// passes to setRecordFound.
QString frmMovQvTOrcItem::storedRecord() { return store_->image(key()); }

}  // namespace budget_tables
