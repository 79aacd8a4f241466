/*
 * Edits the operation sheet of one item and revision, one operation at a time, beside a grid that
 * lists the sheet's operations. The item, revision and operation are checked in turn, each
 * accepted check moving on to the next field, and a stored operation then fills the sub-centre and
 * the four numbers. The fields themselves hold the record: key() and line() read them afresh for
 * each search or write, so a check must write its normalised text back before the store is asked.
 * The operation has two written forms, "00010" and "00.010"; showOperation chooses between them
 * and operationDigits undoes the choice.
 */
#include "budget_tables/budget_operation_sheet_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "budget_tables/operation_sheet_copy_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/report_cells.h"
#include "common/kit/window_caption.h"
#include "common/kit/window_parts.h"
#include "common/services/failure_context.h"
#include "common/services/field_checks.h"
#include "common/services/lookup_statements.h"
#include "common/services/lookups.h"
#include "common/services/statement.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace budget_tables {

namespace {

// A number of the grid: thousands separated, the decimals given.
QString gridNumber(double value, int decimals) { return common::FixedNumberText(value, decimals); }

}  // namespace

// The order of the parts matters. The grid's headings read a label made in placeFields, the key
// and field declarations attach to widgets that must already exist, and declareOperationFields
// copies the button pointers. The store comes last, so store_ is still null while the others run,
// and what they declare may touch it only inside a callback.
frmMovQvTabFop::frmMovQvTabFop(QWidget* parent)
    : MaintenanceWindow(QStringLiteral("frmMovQvTabFop"), 217, parent) {
    copyApartFromRecord();
    common::FormBuilder form(this);
    placeFields(form);
    placeButtonsAndBrowse(form);
    declareKeys();
    declareOperationFields();
    openStore();
}

void frmMovQvTabFop::placeFields(common::FormBuilder& form) {
    // The item.
    txtCodigoItem =
        form.text(QStringLiteral("txtCódigoItem"), QStringLiteral("Código de Item"), ItemWidth);
    txtRevItem = form.text(QStringLiteral("txtRevItem"), QStringLiteral("Revisão"), RevisionWidth);
    lblDescProcedenciaP = boxLabel(QStringLiteral("lblDescProcedenciaP"));
    form.place(lblDescProcedenciaP, QStringLiteral("Procedência"));
    lblDescUnidMedidaP = boxLabel(QStringLiteral("lblDescUnidMedidaP"));
    form.place(lblDescUnidMedidaP, QStringLiteral("Unid. Medida"));
    lblDescricaoP = form.label(QStringLiteral("lblDescriçãoP"), {}, true);
    // Over the columns of the execution time and the operators below.
    form.span(lblDescricaoP, 2);
    lblStatusInativo = common::InactiveMark(form, QStringLiteral("lblStatusInativo"));
    // The operation.
    form.row();
    txtOperacao =
        form.text(QStringLiteral("txtOperacao"), QStringLiteral("Operação"), OperationWidth);
    // The same text that resetTo gives this field in declareKeys, so the field starts as a reset
    // leaves it.
    txtOperacao->setText(QStringLiteral("0"));
    txtSubcentro =
        form.text(QStringLiteral("txtSubcentro"), QStringLiteral("Subcentro"), SubcentreWidth);
    lblDescSubcentro = form.label(QStringLiteral("lblDescSubcentro"), {}, true);
    // Over the columns of the times below, so that a long description shows whole.
    form.span(lblDescSubcentro, 3);
    // Its numbers.
    form.row();
    // LoteProducao is NUMERIC(15,3), Preparacao and Execucao NUMERIC(13,2), NroOperador
    // an INTEGER.
    const auto number = [&form](const char* name, const char* caption, const QString& widest) {
        // The names and captions come as narrow literals, some with accented letters, so they are
        // decoded as UTF-8.
        QLineEdit* box = form.number(QString::fromUtf8(name), QString::fromUtf8(caption), widest);
        box->setText(QStringLiteral("0"));
        return box;
    };
    // In the order Enter takes them: the batch, the two times (each with its unit), the
    // operators.
    txtLoteProducao =
        number("txtLoteProducao", "Lote de Produção", common::WidestFigureText(15, 3));
    txtTempoPrep = number("txtTempoPrep", "Tempo de Preparo", common::WidestFigureText(13, 2));
    lblUnidTempo0 = form.label(QStringLiteral("lblUnidTempo(0)"));
    txtTempoExec = number("txtTempoExec", "Tempo de Execução", common::WidestFigureText(13, 2));
    lblUnidTempo1 = form.label(QStringLiteral("lblUnidTempo(1)"));
    // The longest text of a 32-bit integer: 11 characters with its sign, against 10 for
    // 2147483647.
    txtQtdMaoObra = number("txtQtdMaoObra", "Qtd. de Mão de Obra", QStringLiteral("-2147483648"));
    keyCaption(txtSubcentro, QStringLiteral("lblSubcentro"));
    keyCaption(txtLoteProducao, QStringLiteral("lblLoteProducao"));
    keyCaption(txtTempoPrep, QStringLiteral("lblTempoPrep"));
    keyCaption(txtTempoExec, QStringLiteral("lblTempoExec"));
    keyCaption(txtQtdMaoObra, QStringLiteral("lblQtdMaoObra"));
}

void frmMovQvTabFop::placeButtonsAndBrowse(common::FormBuilder& form) {
    declareMaintenanceButtons(
        form,
        {QStringLiteral("Incluir operação de FO de orçamento para o item"),
         QStringLiteral("Alterar a operação da FO de orçamento para o item"),
         QStringLiteral("Excluir a operação da FO de orçamento para o item.")},
        QStringLiteral("&Copia FO de Engenharia"), false);

    using common::SortColumn;
    const auto descending = [](int c, int key, common::SortKind kind) {
        return SortColumn{c, key, kind, false};
    };
    // Each pair gives the column shown and the hidden column that orders it: the batch in column 2
    // is sorted by column 10, the date in column 8 by column 14. The shown text would order
    // wrongly: "05/02/2024" comes before "10/01/2024" as text although it is the later date, while
    // their keys, beginning 20240205 and 20240110, compare correctly as numbers. Columns 1, 6 and
    // 7 are sorted on their own text.
    declareBrowse(
        form, browseColumns(),
        {descending(0, 9, common::SortKind::Numeric), SortColumn::text(1),
         descending(2, 10, common::SortKind::Numeric), descending(3, 11, common::SortKind::Numeric),
         descending(4, 12, common::SortKind::Numeric), descending(5, 13, common::SortKind::Numeric),
         SortColumn::text(6), SortColumn::text(7), descending(8, 14, common::SortKind::Numeric)});
    form.hint();
}

// ----- Keys and their checks

void frmMovQvTabFop::declareKeys() {
    QLabel* lblCodigoItem = keyCaption(txtCodigoItem, QStringLiteral("lblCodigoItem"));
    QLabel* lblRevItem = keyCaption(txtRevItem, QStringLiteral("lblRevItem"));
    QLabel* lblOperacao = keyCaption(txtOperacao, QStringLiteral("lblOperacao"));
    const std::vector<common::ItemSearchTick> bothSheetBoxes = {
        {common::ItemSearchPair::FOOrc, common::Presence::With},
        {common::ItemSearchPair::FOOrc, common::Presence::Without}};
    // The lookups are built inside lambdas because store_ is null when this runs; company and unit
    // are read when the list is asked for. The last argument of SheetItemLookup picks the sheets
    // searched: false for budget sheets (F3), true for engineering sheets (F4).
    keyField(field(txtCodigoItem)
                 .hint(QStringLiteral("Informe um código de item. F2 - Consulta Código de item, "
                                      "F3 - Consulta Itens com FO de orçamento, F4 - Consulta "
                                      "Itens com FO de engenharia"))
                 .width(ItemWidth)
                 .itemSearch(bothSheetBoxes)
                 .pickList(
                     [this] {
                         return common::RequestOf(
                             SheetItemLookup(store_->company(), store_->unit(), false));
                     },
                     Qt::Key_F3)
                 .pickList(
                     [this] {
                         return common::RequestOf(
                             SheetItemLookup(store_->company(), store_->unit(), true));
                     },
                     Qt::Key_F4)
                 .check(&frmMovQvTabFop::checkItem),
             txtCodigoItem, lblCodigoItem, [this] { LoadGrid(); });
    // One builder for the three lists. The item is read from its field at each call, so the list
    // follows what is typed there now, even if that item has not been checked yet. F2 lists the
    // item's revisions without regard to sheets; F3 and F4 differ only in the flag, true for
    // engineering sheets.
    const auto revisions = [this](int key) {
        const QString item = common::KeyText(txtCodigoItem->text(), ItemWidth);
        if (key == Qt::Key_F2) return common::RequestOf(common::RevisionLookup(item));
        return common::RequestOf(
            SheetRevisionLookup(store_->company(), store_->unit(), item, key == Qt::Key_F4));
    };
    keyField(field(txtRevItem)
                 .hint(QStringLiteral(
                     "Informe uma revisão para o item. F2 - Consulta revisões do item. F3 - "
                     "Consulta revisões do item usadas em FO de orçamento. F4 - Consulta "
                     "revisões do item usadas em FO de engenharia."))
                 .width(RevisionWidth)
                 .pickList([revisions] { return revisions(Qt::Key_F2); })
                 .pickList([revisions] { return revisions(Qt::Key_F3); }, Qt::Key_F3)
                 .pickList([revisions] { return revisions(Qt::Key_F4); }, Qt::Key_F4)
                 .check(&frmMovQvTabFop::checkRevision),
             txtRevItem, lblRevItem);
    // Only item and revision are named, the same two that showNeighbour hands to the store; the
    // operation plays no part in the position.
    navigationKeys({txtCodigoItem, txtRevItem}, Recheck::Each);
    itemLabels().describe(txtCodigoItem);
    // The operation shows as "00.010" while it has no focus, and as typed in it.
    keyField(field(txtOperacao)
                 .hint(QStringLiteral("Informe o código da operação."))
                 .width(OperationWidth)
                 .resetTo(QStringLiteral("0"))
                 .check(&frmMovQvTabFop::checkOperation)
                 .onFocusOut([this] { showOperation(operationDigits()); }),
             txtOperacao, lblOperacao, [this] {
                 // The text must lose its point before the limit is lowered: QLineEdit cuts text
                 // that exceeds a new maximum length, so "00.010" would become "00.01" and its
                 // last digit would be lost.
                 txtOperacao->setText(operationDigits());
                 txtOperacao->setMaxLength(OperationWidth);
             });
}

void frmMovQvTabFop::declareOperationFields() {
    field(txtSubcentro)
        .hint(QStringLiteral("Informe o Subcentro. F2 - Consulta Subcentros."))
        .width(SubcentreWidth)
        .pickList([this] { return common::RequestOf(SubcentreLookup(store_->company())); })
        .check(&frmMovQvTabFop::checkSubcentre);
    // Shown with an operation read, the description follows the code typed over too.
    common::DescriptionsOf(txtSubcentro, {lblDescSubcentro});
    // One number of the operation: its box, the kind that decides its check and its format, its
    // hint, and the widgets that checkNumber passes to advance once the value is accepted.
    struct NumberField {
        QLineEdit* box;
        SheetNumber kind;
        const char* hint;
        std::vector<QWidget*> next;
    };
    // The chain runs from batch to set-up time, run time and operators, and ends at the buttons.
    // The pointers are copied here, so the buttons must have been created before this function
    // runs.
    const NumberField numbers[] = {
        {txtLoteProducao,
         SheetNumber::Batch,
         "Informe o lote de produção da operação.",
         {txtTempoPrep}},
        {txtTempoPrep,
         SheetNumber::SetupTime,
         "Informe o tempo de preparo na unidade de medida indicada.",
         {txtTempoExec}},
        {txtTempoExec,
         SheetNumber::RunTime,
         "Informe o tempo de execução na unidade de medida indicada.",
         {txtQtdMaoObra}},
        {txtQtdMaoObra,
         SheetNumber::Operators,
         "Informe a quantidade a usar na estrutura.",
         {cmdIncluir, cmdAlterar, cmdFim}},
    };
    for (const NumberField& n : numbers) {
        // The callbacks outlive this function, while n and the array end with it. They therefore
        // capture copies of the box, the kind and the next widgets; a reference to n would dangle.
        QLineEdit* box = n.box;
        field(box)
            .hint(QString::fromUtf8(n.hint))
            .resetTo(QStringLiteral("0"))
            .check(
                [this, box, kind = n.kind, next = n.next] { return checkNumber(box, kind, next); })
            .onFocusOut([box] { box->setText(common::PlainQuantityText(box->text())); });
    }
}

// ----- Opening

void frmMovQvTabFop::openStore() {
    common::OpenWithSessionCaption(*this,
                                   QStringLiteral("Folha de Operação do Item para Orçamento"),
                                   [this] { common::ReadStoreOfUnit(store_); });
    // A failure of the unit's check as the window opens is shown with what was being
    // checked and closes this window; the program goes on.
    if (!openingRead([this] { readTimeUnit(); }) && checkingTimeUnit_) {
        // Reached only when the failure came from the unit check itself, because checkingTimeUnit_
        // is still true only if readTimeUnit was left by an exception. Another failed opening read
        // leaves the window open. Setting closing_ makes a further readTimeUnit return at once.
        closing_ = true;
        // Queued, so that the close runs from the event loop after the constructor has returned,
        // and not on a window still being built.
        QMetaObject::invokeMethod(this, &ChildWindow::CloseForm, Qt::QueuedConnection);
    }
    // Clears the flag after a failure too, since the exception skipped the reset in readTimeUnit.
    checkingTimeUnit_ = false;
    cmdCopia->setEnabled(true);
}

// Takes the unit from the planning parameters, asks the store whether the units table has it, and
// shows it, or an empty text when it is missing. Does nothing without a store.
void frmMovQvTabFop::readTimeUnit() {
    // Closing, the window reads nothing more.
    if (!store_ || closing_) return;
    const QString unit = common::UnitMeasurePair().left(UnitWidth);
    // Stays true if the check throws, which is how openStore tells this failure from others; it is
    // cleared only after the store has answered.
    checkingTimeUnit_ = true;
    bool missing = true;
    try {
        missing = store_->timeUnitMissing(unit);
    } catch (const platform::Failure& failure) {
        throw common::FailureInContext(
            failure.error(), QStringLiteral("Erro verificando unidade de medida para FO"));
    }
    checkingTimeUnit_ = false;
    const QString shown = missing ? QString() : unit;
    // timeUnit_ starts without a value, which differs even from an empty text, so the first read
    // always reaches the labels. Later reads that give the same result leave the labels and
    // headings alone.
    if (timeUnit_ == shown) return;
    timeUnit_ = shown;
    showTimeUnit(shown);
}

frmMovQvTabFop::~frmMovQvTabFop() = default;

// The column positions are shared by number with other methods. Columns 0 to 8 are shown and 9 to
// 14 are hidden; fillBrowse appends its 15 cells in this order, declareBrowse names the sort keys
// by index, and keysFromBrowseRow reads columns 6 and 9. Adding or moving a column means changing
// all of them together.
std::vector<common::ResultColumn> frmMovQvTabFop::browseColumns() const {
    using common::ResultColumn;
    using platform::align::CenterCenter;
    using platform::align::LeftCenter;
    using platform::align::RightCenter;
    // The unit comes from the label, not from the parameters, so headings and labels agree. With
    // "H" in the label the heading reads "Tempo Prep.(H)"; with a blank label it reads "Tempo
    // Prep.()".
    const QString unit = lblUnidTempo0 ? lblUnidTempo0->text().trimmed() : QString();
    const ResultColumn hidden{QString(), LeftCenter, common::HiddenWidth};
    return {ResultColumn{QStringLiteral("Operação"), LeftCenter},
            ResultColumn{QStringLiteral("Subcentro"), LeftCenter},
            ResultColumn{QStringLiteral("Lote Produção"), RightCenter},
            ResultColumn{QStringLiteral("Tempo Prep.(") + unit + u')', RightCenter},
            ResultColumn{QStringLiteral("Tempo Exec.(") + unit + u')', RightCenter},
            ResultColumn{QStringLiteral("Mão de Obra"), RightCenter},
            ResultColumn{QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true},
            // "Ult.Atual." over the last update's user and date.
            common::LastUpdateColumn(QStringLiteral("Ult.Atual."), LeftCenter),
            ResultColumn{
                .caption = QString(), .alignment = CenterCenter, .fitText = common::DateTimeRoom},
            hidden, hidden, hidden, hidden, hidden, hidden};
}

void frmMovQvTabFop::showTimeUnit(const QString& unit) {
    lblUnidTempo0->setText(unit);
    lblUnidTempo1->setText(unit);
    // Must follow the labels, because browseColumns takes the unit for the headings from
    // lblUnidTempo0.
    resultColumns(browseColumns(), common::ResultKind::Browse);
}

// ----- The checks

ItemLabels frmMovQvTabFop::itemLabels() const {
    return {lblDescricaoP, lblDescProcedenciaP, lblDescUnidMedidaP, lblStatusInativo};
}

void frmMovQvTabFop::clearItemLabels() { itemLabels().clear(); }

// The store's answer has three cases: no item, which is refused with the message; an item with a
// message, which is shown and still refused; and an item alone, which is accepted. The labels are
// cleared first, so a refused or failed check does not leave the previous item's description
// beside the new code.
bool frmMovQvTabFop::checkItem() {
    clearItemLabels();
    if (!store_) return false;
    StructureItemCheck checked;
    if (!guarded([&] {
            checked = store_->checkItem(txtCodigoItem->text());
            return true;
        }))
        return false;
    if (!checked.item) return refuse(txtCodigoItem, checked.message);
    // The code as the store returns it replaces the typed one, since key() and the grid read the
    // field.
    txtCodigoItem->setText(checked.item->code);
    itemLabels().show(*checked.item);
    markKey(txtCodigoItem);
    // An item of a procedence without sheets is shown, and refused.
    if (!checked.message.isEmpty()) return refuse(txtCodigoItem, checked.message);
    // During a replay the revision field keeps its text; putting the released revision there would
    // make the following keys name a different sheet.
    if (!replaying()) {
        txtRevItem->setText(checked.item->releasedRevision);
        advance({txtRevItem});
    }
    return true;
}

bool frmMovQvTabFop::checkRevision() {
    // Three outcomes: no value ends the check before the grid is touched, false refuses the
    // revision but still loads the grid, and true also moves on to the operation.
    const std::optional<bool> found = checkRevisionKey(txtCodigoItem, txtRevItem, *store_);
    if (!found) return false;
    if (*found) advance({txtOperacao});
    // The grid shows the item's operations, also when the revision was refused.
    LoadGrid();
    return *found;
}

// An operation that is not stored is no refusal: the check still succeeds and goes on to the
// sub-centre, so that a new operation can be typed and included.
bool frmMovQvTabFop::checkOperation() {
    QString message;
    const QString operation = OperationSheetStore::OperationText(operationDigits(), &message);
    if (!message.isEmpty()) return refuse(txtOperacao, message);
    // Must come before the search, because key() reads the operation back from the field. With
    // "20" still there the store would be asked for "20" instead of "00020".
    showOperation(operation);
    std::optional<OperationLine> stored;
    QString image;
    if (!guarded([&] {
            stored = store_->find(key(), &image);
            return true;
        }))
        return false;
    setRecordFound(stored.has_value(), image);
    // A replay keeps what the fields hold; showing the stored row would overwrite values typed but
    // not yet written.
    if (stored && !replaying()) ShowOperationRow(*stored);
    markKey(txtOperacao);
    advance({txtSubcentro});
    return true;
}

void frmMovQvTabFop::showSubcentre(const QString& subcentre) {
    txtSubcentro->setText(subcentre);
    // Cleared before the search, so that an unknown code or a failed read leaves no description
    // belonging to the previous code.
    lblDescSubcentro->clear();
    if (subcentre.trimmed().isEmpty()) return;
    guarded([&] {
        lblDescSubcentro->setText(store_->subcentreDescription(subcentre).value_or(QString()));
        return true;
    });
}

bool frmMovQvTabFop::checkSubcentre() {
    lblDescSubcentro->clear();
    if (txtSubcentro->text().trimmed().isEmpty())
        return refuse(txtSubcentro, SheetSubcentreBlankMessage);
    // Brought to the key's width before the search, which reads the text back from the field, as
    // line() does later.
    txtSubcentro->setText(common::KeyText(txtSubcentro->text(), SubcentreWidth));
    std::optional<QString> description;
    if (!guarded([&] {
            description = store_->subcentreDescription(txtSubcentro->text());
            return true;
        }))
        return false;
    // No value means that the sub-centre does not exist. An empty description is still a value and
    // is accepted, so the two must not be merged here as showSubcentre does for display.
    if (!description) return refuse(txtSubcentro, SheetSubcentreNotFoundMessage);
    lblDescSubcentro->setText(*description);
    advance({txtLoteProducao});
    return true;
}

// The check shared by the four numbers. NumberMessage reads the text, gives the value and returns
// the reason for a refusal; the value is used only when that reason is empty. The box is then
// rewritten in the format of its kind, so the field shows the number as it was understood.
bool frmMovQvTabFop::checkNumber(QLineEdit* box, SheetNumber kind, std::vector<QWidget*> next) {
    double value = 0.0;
    const QString message = OperationSheetStore::NumberMessage(kind, box->text(), &value);
    if (!message.isEmpty()) return refuse(box, message);
    box->setText(OperationSheetStore::NumberText(kind, value));
    advance(next);
    return true;
}

// ----- The record

QString frmMovQvTabFop::operationDigits() const {
    // Only the exact pointed form is changed: "00.010" has six characters with the point at index
    // 2 and gives "00010". Other text, such as "20", passes through as typed and is left for
    // OperationText to judge. The length is tested first, so shorter text is not indexed at 2.
    QString text = txtOperacao->text();
    const bool shown = text.size() == OperationWidth + 1 && text[2] == u'.';
    if (shown) text.remove(2, 1);
    return text;
}

QString frmMovQvTabFop::namedText(const QWidget* key) const {
    if (key == txtOperacao) return operationDigits().trimmed();
    return MaintenanceWindow::namedText(key);
}

void frmMovQvTabFop::showOperation(const QString& digits) {
    // The pointed form is used only for a full-width code made of digits; blank, short or
    // otherwise invalid text goes into the field unchanged.
    bool stored = digits.size() == OperationWidth;
    for (QChar c : digits) stored = stored && c.isDigit();
    if (stored && !txtOperacao->hasFocus()) {
        // The limit must be raised before the text is set. At five characters "00.010" would be
        // cut to "00.01", which operationDigits would no longer recognise as the pointed form.
        txtOperacao->setMaxLength(OperationWidth + 1);
        txtOperacao->setText(OperationSheetStore::OperationDisplay(digits));
    } else {
        txtOperacao->setText(digits);
    }
}

OperationKey frmMovQvTabFop::key() const {
    return OperationKey{txtCodigoItem->text(), txtRevItem->text(), operationDigits()};
}

OperationLine frmMovQvTabFop::line() const {
    OperationLine l;
    l.key = key();
    l.subcentre = txtSubcentro->text();
    // Text that is no number counts as 0 here and in the fields below. Refusing such text is the
    // work of checkNumber, not of this method.
    l.batch = common::ReadTypedNumber(txtLoteProducao->text()).value_or(0.0);
    l.setupTime = common::ReadTypedNumber(txtTempoPrep->text()).value_or(0.0);
    l.runTime = common::ReadTypedNumber(txtTempoExec->text()).value_or(0.0);
    // The whole part of the number the field shows.
    l.operators =
        static_cast<int>(std::trunc(common::ReadTypedNumber(txtQtdMaoObra->text()).value_or(0.0)));
    return l;
}

// Fills the keys as well as the values, because showNeighbour may bring an operation of another
// item or revision.
void frmMovQvTabFop::ShowOperationRow(const OperationLine& l) {
    txtCodigoItem->setText(l.key.item);
    txtRevItem->setText(l.key.revision);
    // If the field has the focus it receives the bare digits, and its focus-out callback adds the
    // point later.
    showOperation(l.key.operation);
    showSubcentre(l.subcentre);
    txtLoteProducao->setText(OperationSheetStore::NumberText(SheetNumber::Batch, l.batch));
    txtTempoPrep->setText(OperationSheetStore::NumberText(SheetNumber::SetupTime, l.setupTime));
    txtTempoExec->setText(OperationSheetStore::NumberText(SheetNumber::RunTime, l.runTime));
    txtQtdMaoObra->setText(OperationSheetStore::NumberText(SheetNumber::Operators, l.operators));
}

void frmMovQvTabFop::fillBrowse(common::ResultTable& table) {
    if (!store_) return;
    for (const OperationBrowseRow& row :
         store_->browse(txtCodigoItem->text(), txtRevItem->text())) {
        // A false from append ends the filling, and the rows left over are not added. Cells 9 to
        // 14 repeat the operation, the numbers and the date in a form fit for sorting; cell 9 also
        // serves to name the operation when a row is chosen.
        if (!table.append(QStringList{
                OperationSheetStore::OperationDisplay(row.operation), row.subcentre,
                gridNumber(row.batch, 3), gridNumber(row.setupTime, 2), gridNumber(row.runTime, 2),
                QString::number(row.operators), common::RightTrimmed(row.subcentreDescription),
                common::RightTrimmed(row.user),
                row.lastWrite.toString(QStringLiteral("dd/MM/yyyy HH:mm")), row.operation,
                SortKeyNumber(row.batch, 3), SortKeyNumber(row.setupTime, 2),
                SortKeyNumber(row.runTime, 2), QString::number(row.operators),
                row.lastWrite.toString(QStringLiteral("yyyyMMddHHmm"))}))
            return;
    }
}

void frmMovQvTabFop::keysFromBrowseRow(int r) {
    // Column 9 holds the operation as stored. Column 0 has the pointed form, one character longer
    // than the field's limit while it is being edited.
    const platform::Grid* grid = grdconsulta;
    // Only the operation: item and revision already name the grid's sheet.
    txtOperacao->setText(grid->textMatrix(r, 9));
    lblDescSubcentro->setText(grid->textMatrix(r, 6));
    txtOperacao->setFocus();
    enter(txtOperacao);
}

// Searches from the item and revision alone; the operation on display does not affect the result.
// When nothing is found the fields stay as they are and the result is false.
bool frmMovQvTabFop::showNeighbour(bool forward) {
    const QString item = txtCodigoItem->text();
    const QString revision = txtRevItem->text();
    QString image;
    const std::optional<OperationLine> found =
        forward ? store_->next(item, revision, &image) : store_->previous(item, revision, &image);
    if (found) {
        ShowOperationRow(*found);
        showImage(image);
    }
    return found.has_value();
}

// Including and altering send the same line(), built from the fields at that moment, so what is
// written is what the fields show.
std::optional<WriteRefusal> frmMovQvTabFop::includeRecord() {
    return WriteRefusalOf(store_->include(line()));
}

std::optional<WriteRefusal> frmMovQvTabFop::alterRecord() {
    return WriteRefusalOf(store_->alter(line()));
}

// Deletes by key alone; unsaved changes in the other fields have no effect.
std::optional<WriteRefusal> frmMovQvTabFop::deleteRecord() {
    return WriteRefusalOf(store_->remove(key()));
}

// timeUnit_ is deliberately not updated here. If the unit is missing from the table, readTimeUnit
// has stored an empty text and blanked the labels, while this shows the unit from the parameters.
// A later read that again finds it missing compares equal, returns early and leaves the labels as
// set here.
void frmMovQvTabFop::resetControls() {
    clearItemLabels();
    lblDescSubcentro->clear();
    // The time unit read again, shown without looking it up.
    showTimeUnit(common::UnitMeasurePair().left(UnitWidth));
    cmdCopia->setEnabled(true);
}

void frmMovQvTabFop::openCopy() {
    auto* dialog = new frmMovQvFopCarga;
    // With an item typed, the copy starts from the sheet on display; with a blank one the dialog
    // keeps its own initial range. The range is set before the dialog is shown.
    if (!txtCodigoItem->text().trimmed().isEmpty())
        dialog->setRange(txtCodigoItem->text(), txtRevItem->text());
    showCopyDialog(dialog);
}

QString frmMovQvTabFop::storedRecord() { return store_->image(key()); }

bool frmMovQvTabFop::keysNameStoredRecord() {
    // The operation as its check takes it: "20" names operation 00020. One the check
    // refuses names nothing stored; its check says why.
    OperationKey k = key();
    QString message;
    // Only the local copy is normalised; the field keeps what was typed.
    k.operation = OperationSheetStore::OperationText(k.operation, &message);
    // A refused operation ends the test before the store is asked. An empty image stands for no
    // stored record.
    return message.isEmpty() && !store_->image(k).isEmpty();
}

}  // namespace budget_tables
