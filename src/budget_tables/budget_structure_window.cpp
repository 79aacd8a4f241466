/*
 * Maintains the lines of a budget product structure. The keys are confirmed in the order product,
 * revision, component, revision, sequence; each check normalises or verifies its field and moves
 * the focus on. Confirming the sequence runs the four earlier checks again and then looks the line
 * up, and the write methods build their key from the fields' text. The label lblDescUnidMedidaC is
 * more than display: it holds the component's stock unit, and the unit checks, the quantity shown
 * and the writes all read it from there.
 */
#include "budget_tables/budget_structure_window.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "budget_tables/structure_copy_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/report_cells.h"
#include "common/kit/window_caption.h"
#include "common/kit/window_layout.h"
#include "common/kit/window_parts.h"
#include "common/services/field_checks.h"
#include "common/services/lookup_statements.h"
#include "common/services/statement.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace budget_tables {

namespace {

// The marks of an inactive product and component.
const QString ProductInactive = QStringLiteral("Produto Inativo");
const QString ComponentInactive = QStringLiteral("Componente Inativo");

}  // namespace

frmMovQvTabEst::frmMovQvTabEst(QWidget* parent)
    : MaintenanceWindow(QStringLiteral("frmMovQvTabEst"), 216, parent) {
    copyApartFromRecord();
    common::FormBuilder form(this);
    // The fields come first because the browse grid's row keys and the key declarations take
    // pointers to them. The store is opened last, on a window already built.
    placeFields(form);
    placeButtonsAndBrowse(form);
    declareKeys();
    declareLineFields();
    openStore();
}

void frmMovQvTabEst::placeFields(common::FormBuilder& form) {
    // The product.
    txtProduto = form.text(QStringLiteral("txtProduto"), QStringLiteral("Produto"), ItemWidth);
    txtRevProd = form.text(QStringLiteral("txtRevProd"), QStringLiteral("Revisão"), RevisionWidth);
    lblDescProcedenciaP = boxLabel(QStringLiteral("lblDescProcedenciaP"));
    form.place(lblDescProcedenciaP, QStringLiteral("Procedência"));
    lblDescUnidMedidaP = boxLabel(QStringLiteral("lblDescUnidMedidaP"));
    form.place(lblDescUnidMedidaP, QStringLiteral("Unid. Medida"));
    lblDescricaoP = form.label(QStringLiteral("lblDescriçãoP"), {}, true);
    lblStatusInativoP =
        common::InactiveMark(form, QStringLiteral("lblStatusInativoP"), ProductInactive);
    // The component.
    form.row();
    txtComponente =
        form.text(QStringLiteral("txtComponente"), QStringLiteral("Componente"), ItemWidth);
    txtRevComp = form.text(QStringLiteral("txtRevComp"), QStringLiteral("Revisão"), RevisionWidth);
    lblDescProcedenciaC = boxLabel(QStringLiteral("lblDescProcedenciaC"));
    form.place(lblDescProcedenciaC, QStringLiteral("Procedência"));
    lblDescUnidMedidaC = boxLabel(QStringLiteral("lblDescUnidMedidaC"));
    form.place(lblDescUnidMedidaC, QStringLiteral("Unid. Medida"));
    lblDescricaoC = form.label(QStringLiteral("lblDescriçãoC"), {}, true);
    lblStatusInativoC =
        common::InactiveMark(form, QStringLiteral("lblStatusInativoC"), ComponentInactive);
    // The line.
    form.row();
    txtSequencia =
        form.text(QStringLiteral("txtSequência"), QStringLiteral("Sequência"), SequenceWidth);
    // Quantidade is NUMERIC(19,10).
    txtQuantidade = form.number(QStringLiteral("txtQuantidade"), QStringLiteral("Quantidade"),
                                common::WidestFigureText(19, 10));
    // A newly opened window shows 0, while the reset value set in declareLineFields is an empty
    // text.
    txtQuantidade->setText(QStringLiteral("0"));
    txtUnidMedida =
        form.text(QStringLiteral("txtUnidMedida"), QStringLiteral("Unid. Medida"), UnitWidth);
    lblDescUnidMedida = boxLabel(QStringLiteral("lblDescUnidMedida"));
    form.place(lblDescUnidMedida);
    // The legend of the browse grid's red lines, under the product's description.
    form.place(common::MakeLegend(
        this, {QStringLiteral("xDescritivo"), QColor(0xff, 0x80, 0x80), QColor(0xff, 0x80, 0x80),
               QSize(24, 14), QStringLiteral("Label11"), QStringLiteral("Itens Inativos")}));
    keyCaption(txtQuantidade, QStringLiteral("lblQuantidade"));
    keyCaption(txtUnidMedida, QStringLiteral("lblUnidMedida"));
}

void frmMovQvTabEst::placeButtonsAndBrowse(common::FormBuilder& form) {
    declareMaintenanceButtons(
        form,
        {QStringLiteral("Incluir registro de estrutura de orçamento para o item"),
         QStringLiteral("Alterar o registro de estrutura de orçamento para o item"),
         QStringLiteral("Excluir o registro de estrutura de orçamento para o item.")},
        QStringLiteral("&Copia Estrutura de Engenharia"), false);

    using common::ResultColumn;
    using common::SortColumn;
    using platform::align::CenterCenter;
    using platform::align::LeftCenter;
    using platform::align::RightCenter;
    // The columns have to stay in the order of the cells that fillBrowse writes. The quantity (4)
    // and the date (8) sort by the hidden columns 9 and 10, because their displayed texts do not
    // sort by value: as text, 10 comes before 9.
    declareBrowse(
        form,
        {ResultColumn{QStringLiteral("Seq."), LeftCenter},
         ResultColumn{QStringLiteral("Componente"), LeftCenter},
         ResultColumn{QStringLiteral("Rv"), LeftCenter},
         ResultColumn{QStringLiteral("U/M"), LeftCenter},
         ResultColumn{QStringLiteral("Quantidade"), RightCenter},
         ResultColumn{QStringLiteral("U/M Proj."), CenterCenter},
         ResultColumn{QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true},
         // "Ult.Atual." over the last update's user and date.
         common::LastUpdateColumn(QStringLiteral("Ult.Atual."), LeftCenter),
         ResultColumn{
             .caption = QString(), .alignment = CenterCenter, .fitText = common::DateTimeRoom},
         ResultColumn{QString(), LeftCenter, common::HiddenWidth},
         ResultColumn{QString(), LeftCenter, common::HiddenWidth}},
        {SortColumn::text(0), SortColumn::text(1), SortColumn::text(2), SortColumn::text(3),
         SortColumn::byKey(4, 9), SortColumn::text(5), SortColumn::text(6), SortColumn::text(7),
         SortColumn::byKey(8, 10)});
    // A double-click loads the line of the product and revision in the fields.
    rowKeys(grdconsulta, {{0, txtSequencia}, {1, txtComponente}, {2, txtRevComp}}, txtSequencia);
    form.hint();
}

// ----- Keys and their checks

void frmMovQvTabEst::declareKeys() {
    // The captions are fetched before the keys are declared, since each keyField call takes the
    // label of its key.
    QLabel* lblProduto = keyCaption(txtProduto, QStringLiteral("lblProduto"));
    QLabel* lblRevProd = keyCaption(txtRevProd, QStringLiteral("lblRevProd"));
    QLabel* lblComponente = keyCaption(txtComponente, QStringLiteral("lblComponente"));
    QLabel* lblRevComp = keyCaption(txtRevComp, QStringLiteral("lblRevComp"));
    QLabel* lblSequencia = keyCaption(txtSequencia, QStringLiteral("lblSequência"));
    const std::vector<common::ItemSearchTick> bothStructureBoxes = {
        {common::ItemSearchPair::EstruturaOrc, common::Presence::With},
        {common::ItemSearchPair::EstruturaOrc, common::Presence::Without}};
    // Serves the F2 and F3 lists of both revision fields. With used false it lists the item's
    // revisions; with used true, those found in structures of the store's company and unit, where
    // asComponent tells on which side of the structure to look. The item's text is read when the
    // list is requested, so it follows what is typed at that moment.
    const auto revisions = [this](QLineEdit* itemField, bool used, bool asComponent) {
        if (!used) return common::RequestOf(common::RevisionLookup(itemField->text()));
        return common::RequestOf(
            StructureRevisionLookup(store_->company(), store_->unit(),
                                    common::KeyText(itemField->text(), ItemWidth), asComponent));
    };
    // The copy acts on a confirmed product: entering the product or its revision, or any
    // change of their text, takes it away until the revision is confirmed again.
    keyField(field(txtProduto)
                 .hint(QStringLiteral(
                     "Informe um código de item. F2 - Consulta Código de item, F3 - Consulta "
                     "Produtos com estrutura, F4 - Consulta Componentes na estrutura"))
                 .width(ItemWidth)
                 .itemSearch(bothStructureBoxes)
                 .pickList(
                     [this] {
                         return common::RequestOf(
                             StructureProductLookup(store_->company(), store_->unit()));
                     },
                     Qt::Key_F3)
                 .pickList(
                     [this] {
                         return common::RequestOf(
                             StructureSubassemblyLookup(store_->company(), store_->unit()));
                     },
                     Qt::Key_F4)
                 .check(&frmMovQvTabEst::checkProduct),
             txtProduto, lblProduto, [this] { LoadGrid(); });
    keyField(
        field(txtRevProd)
            .hint(QStringLiteral("Informe uma revisão para o item. F2 - Consulta revisões do "
                                 "item. F3 - Consulta revisões do item usadas em estrutura."))
            .width(RevisionWidth)
            .pickList([revisions, this] { return revisions(txtProduto, false, false); })
            .pickList([revisions, this] { return revisions(txtProduto, true, false); }, Qt::Key_F3)
            .check(&frmMovQvTabEst::checkProductRevision),
        txtRevProd, lblRevProd);
    keyField(field(txtComponente)
                 .hint(QStringLiteral("Informe um código de item. F2 - Consulta Código de item, "
                                      "F3 - Consulta Componentes em estrutura"))
                 .width(ItemWidth)
                 .itemSearch(bothStructureBoxes)
                 .pickList(
                     [this] {
                         return common::RequestOf(
                             StructureComponentLookup(store_->company(), store_->unit()));
                     },
                     Qt::Key_F3)
                 .check(&frmMovQvTabEst::checkComponent),
             txtComponente, lblComponente);
    keyField(field(txtRevComp)
                 .hint(QStringLiteral("Informe uma revisão para o item. F2 - Consulta revisões do "
                                      "item. F3 - Consulta revisões do item usadas em estrutura"))
                 .width(RevisionWidth)
                 .pickList([revisions, this] { return revisions(txtComponente, false, true); })
                 .pickList([revisions, this] { return revisions(txtComponente, true, true); },
                           Qt::Key_F3)
                 .check(&frmMovQvTabEst::checkComponentRevision),
             txtRevComp, lblRevComp);
    keyField(field(txtSequencia)
                 .hint(QStringLiteral("Informe a sequência númerica na estrutura."))
                 .width(SequenceWidth)
                 .check(&frmMovQvTabEst::checkSequence),
             txtSequencia, lblSequencia);
    // Next and previous start from these two keys: showNeighbour reads the product and its
    // revision, not the component or sequence shown.
    navigationKeys({txtProduto, txtRevProd}, Recheck::Each);
    offWithKeys(cmdCopia, {txtProduto, txtRevProd});
    productLabels().describe(txtProduto);
    componentLabels().describe(txtComponente);
}

void frmMovQvTabEst::declareLineFields() {
    field(txtQuantidade)
        .hint(QStringLiteral("Informe a quantidade a usar na estrutura."))
        .resetTo(QString())
        .check(&frmMovQvTabEst::checkQuantity)
        .onFocusOut([this] {
            // NormaliseQuantity: the text as the number it reads.
            txtQuantidade->setText(common::PlainQuantityText(txtQuantidade->text()));
        });
    // The pick list is built from the component's stock unit, read from its label when the list is
    // requested, so it changes with the component confirmed.
    field(txtUnidMedida)
        .hint(QStringLiteral(
            "Informe a Unidade de Medida de estoque Item. F2 - Consulta Unidades de Medida."))
        .width(UnitWidth)
        .pickList(
            [this] { return common::RequestOf(ConvertibleUnitLookup(lblDescUnidMedidaC->text())); })
        .check(&frmMovQvTabEst::checkUnit);
    // Shown with a line read, the unit's description follows the code typed over too.
    common::DescriptionsOf(txtUnidMedida, {lblDescUnidMedida});
}

// ----- Opening

void frmMovQvTabEst::openStore() {
    // No product is confirmed yet, and the copy needs one.
    cmdCopia->setEnabled(false);
    // store_ is null until this fills it, which is why checkProduct, checkComponent and fillBrowse
    // test it before use.
    common::OpenWithSessionCaption(*this, QStringLiteral("Estrutura de Produto para Orçamento"),
                                   [this] { common::ReadStoreOfUnit(store_); });
}

frmMovQvTabEst::~frmMovQvTabEst() = default;

// ----- The key checks

ItemLabels frmMovQvTabEst::productLabels() const {
    return {lblDescricaoP, lblDescProcedenciaP, lblDescUnidMedidaP, lblStatusInativoP};
}

ItemLabels frmMovQvTabEst::componentLabels() const {
    return {lblDescricaoC, lblDescProcedenciaC, lblDescUnidMedidaC, lblStatusInativoC};
}

void frmMovQvTabEst::clearProductLabels() { productLabels().clear(); }

void frmMovQvTabEst::clearComponentLabels() { componentLabels().clear(); }

// Confirms the product code. The labels are emptied first, so that a refused or failed check
// leaves no description of the former product beside the new code. An accepted code is replaced by
// the one the store returns.
bool frmMovQvTabEst::checkProduct() {
    clearProductLabels();
    if (!store_) return false;
    StructureItemCheck checked;
    // The true returned inside guarded says only that the reading ended; whether the code is
    // accepted is told by checked.item afterwards.
    if (!guarded([&] {
            checked = store_->checkProduct(txtProduto->text());
            return true;
        }))
        return false;
    if (!checked.item) return refuse(txtProduto, checked.message);
    txtProduto->setText(checked.item->code);
    productLabels().show(*checked.item, ProductInactive);
    markKey(txtProduto);
    // A replay confirms the keys again as they stand. Filling in the released revision then would
    // change the key being looked up: with 01 typed and 02 released, checkSequence would search
    // for the line of revision 02.
    if (!replaying()) {
        txtRevProd->setText(checked.item->releasedRevision);
        advance({txtRevProd});
    }
    return true;
}

bool frmMovQvTabEst::checkProductRevision() {
    // There are three outcomes. No value ends the check with the copy button and the grid left as
    // they are; false turns the copy off but still fills the grid; true turns the copy on and
    // moves to the component.
    const std::optional<bool> found = checkRevisionKey(txtProduto, txtRevProd, *store_);
    if (!found) return false;
    // This is the only call in the class that can enable the copy; openStore and resetControls
    // turn it off.
    cmdCopia->setEnabled(*found);
    if (*found) advance({txtComponente});
    // The grid shows the product's lines, also when the revision was refused.
    LoadGrid();
    return *found;
}

// Works as checkProduct does, with the component's labels and revision. Emptying the labels also
// empties the stock unit, so after a refusal the unit checks no longer work with that of the
// former component.
bool frmMovQvTabEst::checkComponent() {
    clearComponentLabels();
    if (!store_) return false;
    StructureItemCheck checked;
    if (!guarded([&] {
            // The product's text goes along, so the answer can depend on it. A component accepted
            // under one product therefore has to be checked again under another, which the replay
            // in checkSequence does.
            checked = store_->checkComponent(txtComponente->text(), txtProduto->text());
            return true;
        }))
        return false;
    if (!checked.item) return refuse(txtComponente, checked.message);
    txtComponente->setText(checked.item->code);
    // This also sets the stock unit in lblDescUnidMedidaC, which the unit and quantity steps read
    // later.
    componentLabels().show(*checked.item, ComponentInactive);
    markKey(txtComponente);
    if (!replaying()) {
        // As with the product, the released revision is proposed only when the user confirms the
        // component, not when the key is replayed.
        txtRevComp->setText(checked.item->releasedRevision);
        advance({txtRevComp});
    }
    return true;
}

bool frmMovQvTabEst::checkComponentRevision() {
    // No value and a refusal end alike here, unlike for the product's revision: neither the grid
    // nor the copy button depends on the component.
    if (!checkRevisionKey(txtComponente, txtRevComp, *store_).value_or(false)) return false;
    advance({txtSequencia});
    return true;
}

QString frmMovQvTabEst::namedText(const QWidget* key) const {
    if (key == txtSequencia) return StructureStore::SequenceText(txtSequencia->text()).trimmed();
    return MaintenanceWindow::namedText(key);
}

// The last key check, and the one that reads the line. A line that does not exist is no refusal:
// the check records that none was found and goes on to the quantity, so that a new line can be
// typed and included.
bool frmMovQvTabEst::checkSequence() {
    // The normalised text is kept in a local, because the field itself can change while the
    // earlier keys are replayed.
    const QString sequence = StructureStore::SequenceText(txtSequencia->text());
    txtSequencia->setText(sequence);
    // The earlier keys are confirmed again, every one of them, each saying why it
    // refuses; any refusal ends the check.
    bool keysHold = true;
    // The product comes before its revision and before the component, since both of those checks
    // read the product's text. The call to replay stands left of the && so that it runs for each
    // key; the other way round, the first refusal would skip the remaining keys and their
    // messages.
    for (QWidget* key : {static_cast<QWidget*>(txtProduto), static_cast<QWidget*>(txtRevProd),
                         static_cast<QWidget*>(txtComponente), static_cast<QWidget*>(txtRevComp)})
        keysHold = replay(key) && keysHold;
    if (!keysHold) {
        // Each key said why; the focus stays on the sequence, where Enter was pressed.
        if (!replaying()) txtSequencia->setFocus();
        return false;
    }
    // The focus given back after the grid was refilled trims a blank sequence.
    txtSequencia->setText(sequence);
    std::optional<StructureLine> line;
    QString image;
    if (!guarded([&] {
            // The key is built here, after the replays, so that it holds the codes as the checks
            // wrote them back.
            line = store_->find(key(), &image);
            return true;
        }))
        return false;
    // The image describes the line as read at this moment; storedRecord reads it anew from the
    // store for the key then in the fields.
    setRecordFound(line.has_value(), image);
    // In a replay the quantity and unit typed by the user stay. Otherwise a line found fills the
    // fields, and a missing one blanks the unit so that the next step can propose one.
    if (!replaying()) {
        if (line)
            ShowStructureRow(*line);
        else
            showUnit(QString());
    }
    // A new line, or a stored one with a blank project unit, gets the component's stock unit as
    // proposal: with KG as stock unit, the field shows KG. A unit already typed is kept in a
    // replay.
    if (txtUnidMedida->text().trimmed().isEmpty()) showUnit(lblDescUnidMedidaC->text());
    markKey(txtSequencia);
    advance({txtQuantidade});
    return true;
}

// QuantityMessage both judges the text and hands back the number it read. An empty message means
// accepted, and the field is then rewritten from that number in the common quantity format.
bool frmMovQvTabEst::checkQuantity() {
    double value = 0.0;
    const QString message = StructureStore::QuantityMessage(txtQuantidade->text(), &value);
    if (!message.isEmpty()) return refuse(txtQuantidade, message);
    txtQuantidade->setText(StructureStore::QuantityText(value));
    advance({txtUnidMedida});
    return true;
}

// Fills the unit without judging it. The message of the store's check is dropped, because the user
// has not entered this unit; checkUnit reports it once the field is confirmed. The description is
// cleared first, so a failed read leaves none.
void frmMovQvTabEst::showUnit(const QString& unit) {
    txtUnidMedida->setText(unit);
    lblDescUnidMedida->clear();
    if (unit.trimmed().isEmpty()) return;
    guarded([&] {
        lblDescUnidMedida->setText(store_->checkUnit(unit, lblDescUnidMedidaC->text()).description);
        return true;
    });
}

// Confirms the project unit against the component's stock unit. Both go to the store, so the same
// unit can be accepted for one component and refused for another.
bool frmMovQvTabEst::checkUnit() {
    lblDescUnidMedida->clear();
    UnitCheck checked;
    if (!guarded([&] {
            checked = store_->checkUnit(txtUnidMedida->text(), lblDescUnidMedidaC->text());
            return true;
        }))
        return false;
    // A blank field is left as it is; only a typed unit is rewritten as a key text.
    if (!txtUnidMedida->text().trimmed().isEmpty())
        txtUnidMedida->setText(common::KeyText(txtUnidMedida->text(), UnitWidth));
    // Set before the message is tested, so that a refused unit still shows whatever description
    // the check returned.
    lblDescUnidMedida->setText(checked.description);
    if (!checked.message.isEmpty()) return refuse(txtUnidMedida, checked.message);
    advance({cmdIncluir, cmdAlterar, cmdFim});
    return true;
}

// ----- The record

StructureKey frmMovQvTabEst::key() const {
    // The sequence stands before the component here, although the form asks for it last. The
    // values are matched by position and are all texts, so a swapped pair would still compile and
    // name another line.
    return StructureKey{txtProduto->text(), txtRevProd->text(), txtSequencia->text(),
                        txtComponente->text(), txtRevComp->text()};
}

// A text that reads as no number counts as 0.0. The message about a bad quantity comes from
// checkQuantity, not from here.
double frmMovQvTabEst::typedQuantity() const {
    return common::ReadTypedNumber(txtQuantidade->text()).value_or(0.0);
}

// The order matters. The product and component have to be in their fields before the component is
// replayed, because its check reads both. That replay sets the stock unit, which showUnit and the
// quantity then use. The replay also leaves the component revision just filled in untouched, where
// a normal check would put the released one over it.
void frmMovQvTabEst::ShowStructureRow(const StructureLine& line) {
    txtProduto->setText(line.key.product);
    txtRevProd->setText(line.key.productRevision);
    txtComponente->setText(line.key.component);
    txtRevComp->setText(line.key.componentRevision);
    txtSequencia->setText(line.key.sequence);
    // The component's labels and stock unit for the quantity shown.
    replay(txtComponente);
    showUnit(line.projectUnit);
    // Comes after the replay: converted earlier, the quantity would be worked out with the stock
    // unit of the component shown before.
    txtQuantidade->setText(StructureStore::QuantityText(
        StructureStore::ShownQuantity(line, lblDescUnidMedidaC->text())));
}

// Lists the lines of the product and revision in the fields, whatever component or sequence is
// typed. Without a store the table stays empty.
void frmMovQvTabEst::fillBrowse(common::ResultTable& table) {
    if (!store_) return;
    for (const StructureBrowseRow& row : store_->browse(txtProduto->text(), txtRevProd->text())) {
        common::ResultRow shown;
        // The cells follow the columns declared in placeButtonsAndBrowse. The last two are the
        // hidden sort keys: 5 March 2024, 14:30 is shown as 05/03/2024 14:30 and sorted as
        // 202403051430, whose text order is the order in time.
        shown.cells = QStringList{row.sequence,
                                  row.component,
                                  row.componentRevision,
                                  row.stockUnit,
                                  StructureStore::QuantityText(row.quantity),
                                  row.projectUnit,
                                  common::RightTrimmed(row.description),
                                  common::RightTrimmed(row.user),
                                  row.lastWrite.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                                  SortKeyNumber(row.quantity, 10),
                                  row.lastWrite.toString(QStringLiteral("yyyyMMddHHmm"))};
        // The colour marks the component's code (1) and description (6); the other cells keep
        // theirs.
        if (row.inactive) {
            shown.style(1).foreColor = common::InactiveColor;
            shown.style(6).foreColor = common::InactiveColor;
        }
        // A false from append ends the filling, with the rows added so far left in the table.
        if (!table.append(shown)) return;
    }
}

// Shows the line the store returns for the step forward or back, together with its image. With no
// neighbour the fields keep their contents, and the false returned tells the caller so.
bool frmMovQvTabEst::showNeighbour(bool forward) {
    const QString product = txtProduto->text();
    const QString revision = txtRevProd->text();
    QString image;
    const std::optional<StructureLine> line = forward ? store_->next(product, revision, &image)
                                                      : store_->previous(product, revision, &image);
    if (line) {
        ShowStructureRow(*line);
        showImage(image);
    }
    return line.has_value();
}

// The quantity goes as typed, in the stock unit, with both units beside it, so that the store can
// convert it to the project unit. alterRecord passes the same values.
std::optional<WriteRefusal> frmMovQvTabEst::includeRecord() {
    return WriteRefusalOf(
        store_->include(key(), txtUnidMedida->text(), typedQuantity(), lblDescUnidMedidaC->text()));
}

std::optional<WriteRefusal> frmMovQvTabEst::alterRecord() {
    return WriteRefusalOf(
        store_->alter(key(), txtUnidMedida->text(), typedQuantity(), lblDescUnidMedidaC->text()));
}

// The five key values name the line, so neither quantity nor unit takes part.
std::optional<WriteRefusal> frmMovQvTabEst::deleteRecord() {
    return WriteRefusalOf(store_->remove(key()));
}

// Covers what is not a field's own text: the copy button and the labels that describe the codes.
void frmMovQvTabEst::resetControls() {
    cmdCopia->setEnabled(false);
    clearProductLabels();
    clearComponentLabels();
    lblDescUnidMedida->clear();
}

void frmMovQvTabEst::openCopy() {
    auto* dialog = new frmMovQvEstCarga;
    // The dialog gets the codes and the descriptions already on the form. They belong together
    // because the copy is enabled only after checkProductRevision has accepted the pair.
    dialog->setProduct(txtProduto->text(), txtRevProd->text(), lblDescricaoP->text(),
                       lblDescProcedenciaP->text(), lblDescUnidMedidaP->text());
    showCopyDialog(dialog);
}

// Reads the store on each call, so it shows the line as it is now and not as it was when loaded.
QString frmMovQvTabEst::storedRecord() { return store_->image(key()); }

}  // namespace budget_tables
