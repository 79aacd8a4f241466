/*
 * Keeps the quantity to budget for each application, item and revision. The constructor builds the
 * form and binds a check to each key field; the checks build on one another, from application to
 * item to revision, and the last one loads the record. The record on screen lives in the fields
 * themselves: the write methods, the neighbour step and the copy dialog rebuild the key from their
 * text whenever they run. Database work goes through store_, which is filled when the window
 * opens, not when it is constructed.
 */
#include "budget_tables/application_budget_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "budget_tables/application_budget_copy_window.h"
#include "budget_tables/budget_records.h"
#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/kit/item_boxes.h"
#include "common/kit/window_caption.h"
#include "common/kit/window_layout.h"
#include "common/kit/window_parts.h"
#include "common/services/field_checks.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace budget_tables {

// The control pointers have no initialisers in the class, so each one must be assigned here before
// it is handed to a caption, a key field or a description list.
frmMovQvTOrcApl::frmMovQvTOrcApl(QWidget* parent)
    : MaintenanceWindow(QStringLiteral("frmMovQvTOrcApl"), 212, parent) {
    common::FormBuilder form(this);
    txtAplicacao =
        form.text(QStringLiteral("txtAplicação"), QStringLiteral("Aplicação"), ApplicationWidth);
    lblDescAplicacao = form.label(QStringLiteral("lblDescAplicação"), {}, true);
    form.row();
    txtTipoEmpresa =
        common::LockedBox(form, QStringLiteral("txtTipoEmpresa"), QStringLiteral("Empresa"), 5);
    txtCodigoEmpresa = common::LockedBox(form, QStringLiteral("txtCódigoEmpresa"), QString(), 5);
    lblNomeEmpresa = form.label(QStringLiteral("lblNomeEmpresa"), {}, true);
    form.row();
    txtCodigoItem =
        form.text(QStringLiteral("txtCódigoItem"), QStringLiteral("Código do Item"), ItemWidth);
    lblDescricao = form.label(QStringLiteral("lblDescrição"), {}, true);
    lblStatusInativo = common::InactiveMark(form, QStringLiteral("lblStatusInativo"));
    form.row();
    const common::ItemBoxes item = common::PlaceItemBoxes(form, this);
    lblDescProcedencia = item.procedence;
    lblDescUnidMedida = item.unitOfMeasure;
    txtRevisao = form.text(QStringLiteral("txtRevisão"), QStringLiteral("Revisão"), RevisionWidth);
    // AORPR_QTD_ORCADA is NUMERIC(15,3).
    txtQuantidade =
        form.number(QStringLiteral("txtQuantidade"), QStringLiteral("Quantidade a Orçar"),
                    common::WidestFigureText(15, 3));
    txtQuantidade->setText(QStringLiteral("0"));
    QLabel* lblAplicacao = common::CaptionLabel(this, txtAplicacao, QStringLiteral("lblAplicação"));
    QLabel* lblCodigoItem =
        common::CaptionLabel(this, txtCodigoItem, QStringLiteral("lblCódigoItem"));
    QLabel* lblRevisao = common::CaptionLabel(this, txtRevisao, QStringLiteral("lblRevisão"));
    common::CaptionLabel(this, txtQuantidade, QStringLiteral("lblQuantidade"));
    common::CaptionLabel(this, txtTipoEmpresa, QStringLiteral("Label3"));
    common::CaptionLabel(this, lblDescProcedencia, QStringLiteral("Label1"));
    common::CaptionLabel(this, lblDescUnidMedida, QStringLiteral("Label2"));

    declareMaintenanceButtons(form,
                              {QStringLiteral("Incluir registro de orçamento para a aplicação"),
                               QStringLiteral("Alterar o registro de orçamento para a aplicação"),
                               QStringLiteral("Excluir o registro de orçamento para a aplicação.")},
                              QStringLiteral("&Copiar"), true);
    // The browse table is built without rows just to obtain its columns, so the grid's layout and
    // the rows that fillBrowse adds come from one definition.
    declareBrowse(form, ApplicationBrowseTable({}).columns(), BudgetGridSortColumns());
    // The legend of the browse grid's red lines.
    common::AddLegend(
        this, {QStringLiteral("xDescritivo"), QColor(0xff, 0xb0, 0xb0), Qt::gray, QSize(24, 12),
               QStringLiteral("Label11"), QStringLiteral("Itens Inativos")});
    form.hint();

    // ----- Keys and their checks
    keyField(field(txtAplicacao)
                 .hint(QStringLiteral("Informe o código da Aplicação. F2 - Consulta Aplicações, "
                                      "F3 - Consulta Aplicação com orçamento"))
                 .width(ApplicationWidth)
                 .applicationList()
                 .pickList(
                     [this] {
                         // The request is built when the list is asked for, because store_ is
                         // still null while the constructor runs.
                         return common::RequestOf(
                             ApplicationsWithBudgetLookup(store_->company(), store_->unit()));
                     },
                     Qt::Key_F3)
                 .check(&frmMovQvTOrcApl::checkApplication),
             txtAplicacao, lblAplicacao);
    // Both sides of the same pair are ticked, so items with an application budget and items
    // without one are both asked for.
    const std::vector<common::ItemSearchTick> bothApplicationBoxes = {
        {common::ItemSearchPair::OrcamentoApl, common::Presence::Without},
        {common::ItemSearchPair::OrcamentoApl, common::Presence::With}};
    keyField(field(txtCodigoItem)
                 .hint(QStringLiteral("Informe um código de item. F2 - Consulta Código de item"))
                 .width(ItemWidth)
                 .itemSearch(bothApplicationBoxes)
                 .check(&frmMovQvTOrcApl::checkItem),
             txtCodigoItem, lblCodigoItem, [this] { LoadGrid(); });
    // One lambda serves both lists of the revision field: false asks for the item's revisions,
    // true (F3) only for those with a budget. It reads the item field at the time of the call, so
    // the list follows the item typed by then.
    const auto revisions = [this](bool onlyWithBudget) {
        return common::RequestOf(ApplicationRevisionLookup(txtCodigoItem->text(), onlyWithBudget,
                                                           store_->company(), store_->unit()));
    };
    keyField(field(txtRevisao)
                 .hint(QStringLiteral("Informe uma revisão para o item. F2 - Consulta revisões do "
                                      "item, F3 - Consulta revisões do item com orçamento por "
                                      "Aplicação"))
                 .width(RevisionWidth)
                 .pickList([revisions] { return revisions(false); })
                 .pickList([revisions] { return revisions(true); }, Qt::Key_F3)
                 .check(&frmMovQvTOrcApl::checkRevision),
             txtRevisao, lblRevisao);
    navigationKeys({txtAplicacao, txtCodigoItem, txtRevisao}, Recheck::Chained);
    // These are the same four controls that clearApplicationLabels empties; a description added to
    // one list belongs in the other too.
    common::DescriptionsOf(txtAplicacao,
                           {lblDescAplicacao, txtTipoEmpresa, txtCodigoEmpresa, lblNomeEmpresa});
    itemLabels().describe(txtCodigoItem);
    // The field opens with "0", but its reset value is empty text.
    quantityField(txtQuantidade)
        .hint(QStringLiteral("Informe a quantidade a orçar."))
        .resetTo(QString())
        .next({cmdIncluir, cmdAlterar, cmdFim});

    // ----- Opening
    common::OpenWithSessionCaption(*this, QStringLiteral("Orçamento por Aplicação"), [this] {
        // Until this has run store_ is null, a state that checkApplication, fillBrowse and
        // resetControls test for.
        common::ReadStoreOfUnit<ApplicationBudgetStore>(store_);
    });
}

frmMovQvTOrcApl::~frmMovQvTOrcApl() = default;

// ----- The key checks

void frmMovQvTOrcApl::clearApplicationLabels() {
    txtTipoEmpresa->clear();
    txtCodigoEmpresa->clear();
    lblNomeEmpresa->clear();
    lblDescAplicacao->clear();
}

// Gathers the label pointers anew on each call, so it may be used only after the constructor has
// created all four. Clearing, showing and describing an item all go through it and so cover the
// same set.
ItemLabels frmMovQvTOrcApl::itemLabels() const {
    return {lblDescricao, lblDescProcedencia, lblDescUnidMedida, lblStatusInativo};
}

void frmMovQvTOrcApl::clearItemLabels() { itemLabels().clear(); }

// Clears the old descriptions first, so a refused code never stands beside another application's
// name. There are three outcomes: a blank or unknown code shows nothing, a known but unaccepted
// one shows its description and grid and is still refused, and an accepted one also shows the
// company and moves on to the item.
bool frmMovQvTOrcApl::checkApplication() {
    clearApplicationLabels();
    if (!store_) return false;
    ApplicationCheck check;
    if (!guarded([&] {
            check = store_->checkApplication(txtAplicacao->text());
            return true;
        }))
        return false;
    if (check.verdict == ApplicationCheck::Verdict::Blank)
        return refuse(txtAplicacao, check.message);
    // Must precede LoadGrid, since fillBrowse takes the application from this field. A blank entry
    // has already been refused above and is not rewritten.
    txtAplicacao->setText(check.code);
    txtAplicacao->setCursorPosition(0);  // the code, not the blanks that fill it
    if (!check.showsApplication()) return refuse(txtAplicacao, check.message);
    // The description and the browse grid follow a known application, closed or not.
    lblDescAplicacao->setText(check.description);
    LoadGrid();
    if (!check.accepted()) return refuse(txtAplicacao, check.message);
    txtTipoEmpresa->setText(check.partyType);
    txtCodigoEmpresa->setText(check.partyCode);
    lblNomeEmpresa->setText(check.partyName);
    advance({txtCodigoItem});
    return true;
}

bool frmMovQvTOrcApl::checkItem() {
    clearItemLabels();
    std::optional<BudgetItem> item;
    if (!lookUpItem(txtCodigoItem, *store_, item)) return false;
    // The look-up can succeed and still find no item; that case gets its own message here.
    if (!item) return refuse(txtCodigoItem, ItemNotKeptMessage);
    itemLabels().show(*item);
    markKey(txtCodigoItem);
    // Typing an item proposes its released revision and its economic batch as the quantity. During
    // a replay the fields already hold a chosen record's values, which these proposals would
    // overwrite.
    if (!replaying()) {
        txtRevisao->setText(item->releasedRevision);
        txtQuantidade->setText(common::regionalNumberText(item->economicBatch));
        advance({txtRevisao});
    }
    return true;
}

bool frmMovQvTOrcApl::checkRevision() {
    // An empty result counts as a refusal, just like false.
    if (!checkRevisionKey(txtCodigoItem, txtRevisao, *store_).value_or(false)) return false;
    return guarded([this] {
        QString image;
        // Finding no record is not a failure: the check still passes and moves to the quantity, so
        // that a new record can be entered. The proposed quantity then stays, whereas a stored
        // record replaces it, except during a replay.
        const std::optional<ApplicationBudgetRow> row = store_->load(key(), &image);
        if (row && !replaying()) ShowApplicationBudget(*row);
        setRecordFound(row.has_value(), image);
        advance({txtQuantidade});
        return true;
    });
}

// ----- The record

ApplicationBudgetKey frmMovQvTOrcApl::key() const {
    return {txtAplicacao->text(), txtCodigoItem->text(), txtRevisao->text()};
}

// Starts from 0.0, so text from which ReadQuantity sets no value counts as zero.
double frmMovQvTOrcApl::quantity() const {
    double q = 0.0;
    common::ReadQuantity(txtQuantidade->text(), &q);
    return q;
}

// Writes only the key fields and the quantity; the descriptions are left to the callers' flow.
void frmMovQvTOrcApl::ShowApplicationBudget(const ApplicationBudgetRow& row) {
    txtAplicacao->setText(row.key.application);
    txtAplicacao->setCursorPosition(0);
    txtCodigoItem->setText(row.key.item);
    txtRevisao->setText(row.key.revision);
    txtQuantidade->setText(common::QuantityText(row.quantity));
}

void frmMovQvTOrcApl::fillBrowse(common::ResultTable& table) {
    if (!store_) return;
    // The application is padded to its full width for the query, and the limit taken from the
    // target table bounds what the store is asked for.
    const common::ResultTable rows =
        ApplicationBrowseTable(store_->browse(common::padTo(txtAplicacao->text(), ApplicationWidth),
                                              allKeysRequested(), common::FillLimit(table)));
    // Starting at fixedRows leaves out the heading: with one fixed row and a row count of 4, rows
    // 1 to 3 are copied. The first row the table does not take ends the fill.
    for (int r = rows.fixedRows(); r < rows.rowCount(); ++r)
        if (!table.append(rows.row(r))) return;
}

// The column numbers must match the order of ApplicationBrowseTable. All four texts are set before
// the application and item are replayed, because checkItem leaves revision and quantity alone only
// while replaying. If either replay fails, the revision is not entered and no record is loaded.
void frmMovQvTOrcApl::keysFromBrowseRow(int r) {
    const platform::Grid* grid = grdconsulta;
    txtAplicacao->setText(grid->textMatrix(r, 0));
    txtCodigoItem->setText(grid->textMatrix(r, 1));
    txtRevisao->setText(grid->textMatrix(r, 2));
    txtQuantidade->setText(grid->textMatrix(r, 3));
    if (!replay(txtAplicacao) || !replay(txtCodigoItem)) return;
    txtRevisao->setFocus();
    enter(txtRevisao);
}

bool frmMovQvTOrcApl::showNeighbour(bool forward) {
    // The search starts from the padded key, which is also written back to the fields. With no
    // neighbour in that direction the fields keep this key, the quantity stays and false is
    // returned.
    const ApplicationBudgetKey typed = key().padded();
    txtAplicacao->setText(typed.application);
    txtCodigoItem->setText(typed.item);
    txtRevisao->setText(typed.revision);
    QString image;
    const std::optional<ApplicationBudgetRow> row =
        forward ? store_->next(typed, &image) : store_->previous(typed, &image);
    if (row) {
        ShowApplicationBudget(*row);
        showImage(image);
    }
    return row.has_value();
}

std::optional<WriteRefusal> frmMovQvTOrcApl::includeRecord() {
    return WriteRefusalOf(store_->include(key(), quantity()));
}

std::optional<WriteRefusal> frmMovQvTOrcApl::alterRecord() {
    return WriteRefusalOf(store_->alter(key(), quantity()));
}

std::optional<WriteRefusal> frmMovQvTOrcApl::deleteRecord() {
    return WriteRefusalOf(store_->remove(key()));
}

// Goes through the revision field because its check is the one that loads the record.
void frmMovQvTOrcApl::refreshRecord() { enter(txtRevisao); }

// Also drops what the store remembers of the last record loaded, so that it does not outlive the
// cleared screen.
void frmMovQvTOrcApl::resetControls() {
    clearApplicationLabels();
    clearItemLabels();
    if (store_) store_->forgetLoaded();
}

void frmMovQvTOrcApl::openCopy() {
    auto* dialog = new frmMovQvTOrcAplC;
    // The dialog receives the descriptions and the quantity as the texts on screen, so an edited
    // quantity is passed on even if it was not saved.
    dialog->setSource(key().padded(), lblDescricao->text(), lblDescProcedencia->text(),
                      lblDescUnidMedida->text(), txtQuantidade->text());
    showCopyDialog(dialog);
}

QString frmMovQvTOrcApl::storedRecord() { return store_->image(key()); }

}  // namespace budget_tables
