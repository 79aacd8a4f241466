/*
 * Runs a modal dialog that narrows a list of items by text filters and paired tick boxes and lets
 * the user pick one by double click. SearchItem applies the caller's ticks, runs the dialog and
 * returns the picked code. runQuery turns the state of the controls into SQL, and fillGrid shapes
 * the rows through ItemSearchResult before showing them. The ready_ flag links queries to the
 * boxes: it is cleared when a query starts and set by a non-empty, complete result, and only while
 * it is set does a box re-run the query.
 */
#include "common/item_search.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "common/errors.h"
#include "common/focus.h"
#include "common/grid_cells.h"
#include "common/lookups.h"
#include "common/result_grid.h"
#include "common/screen_scale.h"
#include "common/session.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/ui.h"

namespace common {

namespace {

// Serves both the empty grid's format string and ItemSearchResult, which splits it at each bar and
// drops the first character of each part. The number and order of captions must match ColumnCount
// and the columns the query returns.
const QString Headers =
    QStringLiteral("<Código Item|<Descrição|<Commodity Code|<Proc.|<U/M|<Status");
const QString GridHint = QStringLiteral(
    "Consultando Itens. Para escolher clique duas vezes, para ordenar selecione a coluna. "
    "F2-Copia seleção ");
constexpr int ColumnCount = 6;

// One row of the table describes two boxes. The name gets an index appended, so chkOrcamento
// yields chkOrcamento(0) for the "with" box and chkOrcamento(1) for the "without" box.
struct PairDesign {
    const char* name;
    const char* withCaption;
    const char* withoutCaption;
};
// In the order of ItemSearchPair.
const PairDesign Pairs[ItemSearchPairCount] = {
    {"chkOrcamento", "Com Orçamento", "Sem Orçamento"},
    {"chkOrcamentoApl", "Com Orçam. por Aplicação", "Sem Orçam. por Aplicação"},
    {"chkRecalculoPV", "Com inform. para calculo de preço", "Sem inform. para calculo de preço"},
    {"chkEstruturaOrc", "Em Estrut. de Orçam.", "Sem Estrut. de Orçam."},
    {"chkEstruturaEng", "Em Estrut. de Eng.", "Sem Estrut. de Eng."},
    {"chkFOOrc", "Em FO de Orçam.", "Sem FO de Orçam."},
    {"chkFOEng", "Em FO de Eng.", "Sem FO de Eng."},
};

}  // namespace

frmBuscaItem::frmBuscaItem(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBuscaItem"));
    setWindowTitle(QStringLiteral("Consulta para Selecionar Código de Item"));
    // CustomizeWindowHint with only a title hint leaves out the close button, so the user leaves
    // through Cancel, Escape or a pick.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // SearchItem keeps the dialog on the stack and reads the picked code after exec(), so closing
    // must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* frame = new QGroupBox(QStringLiteral("Selecionar por"), this);
    auto* frameLayout = new QGridLayout(frame);

    // Holds the address of the member pointer, so the loop below can both create the edit and
    // store it in its member.
    struct FieldDesign {
        QLineEdit** field;
        const char* name;
        const char* caption;
        int width;
        const char* hint;
    };
    const FieldDesign fields[] = {
        {&txtCommodity_, "txtCommodity", "Commodity Code", 10,
         "Escolha o Commodity Code. Use % ou _ para definir filtros"},
        {&txtCodigoItem_, "txtCodigoItem", "Código de Item", 16,
         "Escolha o Código de Item que deseja consultar. Use % ou _ para definir filtros"},
        {&txtDescricao_, "txtDescricao", "Descrição", 55,
         "Escolha a descrição que deseja consultar. Use % ou _ para definir filtros"},
        {&txtProcedencia_, "txtProcedencia", "Procedência", 1,
         "Escolha a Procedência. Use % ou _ para definir filtros"},
        {&txtStatus_, "txtStatus", "Status", 2,
         "Escolha o Status que deseja consultar. Use % ou _ para definir filtros"},
    };
    auto* fieldRow = new QGridLayout;
    // Numbers run on through the whole dialog: the fields take 0 to 4, then come the boxes, the
    // two buttons and the grid. Qt itself does not read this property; the setTabOrder chain
    // further down sets the real order.
    int tabIndex = 0;
    for (int i = 0; i < 5; ++i) {
        const FieldDesign& d = fields[i];
        auto* edit = new QLineEdit(frame);
        edit->setObjectName(QString::fromUtf8(d.name));
        edit->setMaxLength(d.width);
        edit->setProperty("tabIndex", tabIndex++);
        edit->setProperty("hint", QString::fromUtf8(d.hint));
        // Very short fields still get room for three characters. A width of 1 is measured as three
        // W's, halved because typical text is narrower, plus 16 pixels.
        const int chars = std::max(d.width, 3);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(chars, u'W')) / 2 + 16);
        auto* label = new QLabel(QString::fromUtf8(d.caption), frame);
        label->setBuddy(edit);
        fieldRow->addWidget(label, 0, i);
        fieldRow->addWidget(edit, 1, i);
        // Only the description, at index 2, takes up spare width.
        fieldRow->setColumnStretch(i, i == 2 ? 3 : 0);
        *d.field = edit;
    }
    frameLayout->addLayout(fieldRow, 0, 0, 1, 4);

    for (int p = 0; p < ItemSearchPairCount; ++p) {
        auto* pair = new QVBoxLayout;
        for (int i = 0; i < 2; ++i) {
            auto* check = new QCheckBox(
                QString::fromUtf8(i == 0 ? Pairs[p].withCaption : Pairs[p].withoutCaption), frame);
            check->setObjectName(
                QStringLiteral("%1(%2)").arg(QString::fromLatin1(Pairs[p].name)).arg(i));
            check->setProperty("tabIndex", tabIndex++);
            boxes_[p][i] = check;
            pair->addWidget(check);
        }
        // Row 0 holds the text fields, so the pairs start at row 1, four to a row. Pair 5 lands in
        // row 2, column 1.
        frameLayout->addLayout(pair, 1 + p / 4, p % 4);
    }

    cmdConsultar_ = new QPushButton(QStringLiteral("&Processar"), this);
    cmdConsultar_->setObjectName(QStringLiteral("cmdConsultar"));
    cmdConsultar_->setProperty("tabIndex", tabIndex++);
    cmdFim_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdFim_->setObjectName(QStringLiteral("cmdFim"));
    cmdFim_->setProperty("tabIndex", tabIndex++);
    // No default button: Enter presses only the button that has the focus.
    for (QPushButton* b : {cmdConsultar_, cmdFim_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdConsultar_);
    buttons->addWidget(cmdFim_);
    buttons->addStretch();

    grdconsulta_ = new platform::Grid(this);
    grdconsulta_->setObjectName(QStringLiteral("grdconsulta"));
    grdconsulta_->setProperty("tabIndex", tabIndex++);
    grdconsulta_->setProperty("hint", GridHint);
    grdconsulta_->setRows(1);
    grdconsulta_->setCols(ColumnCount);
    grdconsulta_->setFormatString(Headers);
    grdconsulta_->setFixedRows(1);

    lblComentario_ = new QLabel(this);
    lblComentario_->setObjectName(QStringLiteral("lblComentário"));
    lblComentario_->setFrameShape(QFrame::Box);

    auto* top = new QHBoxLayout;
    top->addWidget(frame, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdconsulta_, 1);
    layout->addWidget(lblComentario_);

    // Tab order as designed: the fields, the boxes, the buttons, the grid.
    QList<QWidget*> order = {txtCommodity_, txtCodigoItem_, txtDescricao_, txtProcedencia_,
                             txtStatus_};
    for (const auto& pair : boxes_) order << pair[0] << pair[1];
    order << cmdConsultar_ << cmdFim_ << grdconsulta_;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // The window sees every key before its controls.
    for (QWidget* w : order) w->installEventFilter(this);

    connect(cmdConsultar_, &QPushButton::clicked, this, &frmBuscaItem::onConsultarClicked);
    connect(cmdFim_, &QPushButton::clicked, this, &frmBuscaItem::onFimClicked);
    // The clicked signal comes from the user, not from setChecked, so ticks applied through tick()
    // start no query.
    for (const auto& pair : boxes_)
        for (QCheckBox* check : pair)
            connect(check, &QCheckBox::clicked, this, &frmBuscaItem::onBoxClicked);
    connect(grdconsulta_, &platform::Grid::mouseDoubleClicked, this,
            &frmBuscaItem::onGridDoubleClicked);
    connect(grdconsulta_, &platform::Grid::headerClicked, this, &frmBuscaItem::onGridHeaderClicked);

    resize(924, 505);
    RescaleOnLoad(this);
    // Centring comes after the resize and rescale because it reads the final size. A 924 by 505
    // window in a 1920 by 1040 area at the origin moves to 498, 267.
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

frmBuscaItem::~frmBuscaItem() = default;

void frmBuscaItem::tick(ItemSearchPair pair, Presence which) { box(pair, which)->setChecked(true); }

// The enum values serve directly as array indexes, so their order must follow the Pairs table and
// the order in which the constructor creates the two boxes.
QCheckBox* frmBuscaItem::box(ItemSearchPair pair, Presence which) const {
    return boxes_[static_cast<int>(pair)][static_cast<int>(which)];
}

// Texts are passed on exactly as typed, including % and _ wildcards. The ticked array uses the
// same pair and side indexes as boxes_.
ItemSearchFilters frmBuscaItem::filters() const {
    ItemSearchFilters f;
    f.commodity = txtCommodity_->text();
    f.itemCode = txtCodigoItem_->text();
    f.description = txtDescricao_->text();
    f.origin = txtProcedencia_->text();
    f.status = txtStatus_->text();
    for (int p = 0; p < ItemSearchPairCount; ++p)
        for (int i = 0; i < 2; ++i) f.ticked[p][i] = boxes_[p][i]->isChecked();
    return f;
}

// Runs on each activation, so the shared context names this dialog again when the user comes back
// to it from another window.
bool frmBuscaItem::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        ctx().currentFormName = objectName();
        ctx().currentFormCaption = windowTitle();
    }
    return QDialog::event(event);
}

// Only a key press that onKeyPreview handles is withheld from the control. Focus events are
// observed and then passed on, since the controls need them for their own focus handling.
bool frmBuscaItem::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::KeyPress:
            if (onKeyPreview(control, static_cast<QKeyEvent*>(event))) return true;
            break;
        case QEvent::FocusIn:
            onFocusIn(control);
            break;
        case QEvent::FocusOut:
            onFocusOut(control);
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

// Returns true when the key is used up and must not reach the control. Keys other than Escape, F2
// and Enter return false, so typing and Tab work as usual.
bool frmBuscaItem::onKeyPreview(QWidget* control, QKeyEvent* key) {
    if (key->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (key->key() == Qt::Key_F2) {
        if (control == grdconsulta_) CopyGridSelection(grdconsulta_);
        // F2 is swallowed on every watched control, though it copies only from the grid.
        return true;
    }
    if (!platform::isEnterKey(key)) return false;

    // Enter moves on from field to field, on a box re-runs a query that found rows and
    // on a button presses it.
    QWidget* next = nullptr;
    if (control == txtCommodity_)
        next = txtCodigoItem_;
    else if (control == txtCodigoItem_)
        next = txtDescricao_;
    else if (control == txtDescricao_)
        next = txtProcedencia_;
    else if (control == txtProcedencia_)
        next = txtStatus_;
    else if (control == txtStatus_)
        next = cmdConsultar_;
    if (next) {
        next->setFocus();
        return true;
    }
    // Enter leaves the tick itself unchanged; the query runs with the boxes as they stand.
    if (qobject_cast<QCheckBox*>(control)) {
        if (ready_) runQuery();
        return true;
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        if (button->isEnabled()) button->click();
        return true;
    }
    // Anywhere else (the result grid) Enter does nothing.
    return true;
}

void frmBuscaItem::onFocusIn(QWidget* control) {
    if (qobject_cast<QLineEdit*>(control) || control == grdconsulta_)
        MarkFocus(this, control, control->property("hint").toString());
}

void frmBuscaItem::onFocusOut(QWidget* control) {
    if (qobject_cast<QLineEdit*>(control) || control == grdconsulta_) UnmarkFocus(control);
}

void frmBuscaItem::onConsultarClicked() { runQuery(); }

void frmBuscaItem::onFimClicked() { reject(); }

void frmBuscaItem::onBoxClicked() {
    // Ticks set by the caller, and any change before a query found rows, wait for
    // "Processar".
    if (ready_) runQuery();
}

// Sorts by the clicked column and flips the direction for the next click. The direction is shared
// by all columns, so an ascending sort on column 0 makes a following click on column 3 sort
// descending.
void frmBuscaItem::onGridHeaderClicked(int col) {
    if (col < 0 || col >= ColumnCount) return;
    grdconsulta_->setCol(col);
    grdconsulta_->sort(col, sortDescending_ ? platform::sortorder::GenericDescending
                                            : platform::sortorder::GenericAscending);
    sortDescending_ = !sortDescending_;
}

void frmBuscaItem::onGridDoubleClicked() {
    const int fixed = grdconsulta_->fixedRows();
    // Both the row under the mouse and the current row must be below the header, so a double click
    // on a caption picks nothing.
    if (grdconsulta_->mouseRow() < fixed || grdconsulta_->row() < fixed) return;
    const QString code = grdconsulta_->textMatrix(grdconsulta_->row(), 0);
    // An empty search still shows a blank row, which must not be picked as an item.
    if (code.trimmed().isEmpty()) return;
    // Stored before accept(), because SearchItem reads it as soon as exec() returns. The code is
    // kept untrimmed, as the grid holds it.
    picked_ = code;
    accept();
}

// Reads the controls, runs the query and fills the grid. Failures end here and are not passed on
// to the Qt slots and event handlers that call this.
void frmBuscaItem::runQuery() {
    platform::WaitCursor wait;
    QCoreApplication::processEvents();
    // Cleared before anything can fail, so after an error the boxes stay passive until a later
    // query succeeds.
    ready_ = false;
    try {
        const ItemSearchQuery query =
            BuildItemSearchQuery(filters(), ctx().companyCode, DefaultUnit());
        fillGrid(session().db().read(query.sql, query.params));
    } catch (const platform::Failure& failure) {
        // Having no current record counts as an ordinary outcome and is passed over without a
        // message.
        if (failure.number() != platform::dberr::NoCurrentRecord) ShowError(failure);
    } catch (const std::exception& failure) {
        ShowError(failure);
    }
}

// Builds the table apart from the dialog, needing only the rows and the number of rows allowed.
// Cells are taken by position, so the query must return its columns in the order of Headers.
ResultTable ItemSearchResult(const platform::RowSet& rows, int capacity) {
    std::vector<ResultColumn> columns;
    // Removes the leading alignment mark, so "<Status" becomes "Status", and states left alignment
    // explicitly instead.
    for (const QString& caption : Headers.split(u'|'))
        columns.push_back({caption.mid(1), platform::align::LeftCenter});
    columns[1].description = true;
    ResultTable table(std::move(columns));
    // The item search lists like a pick list: a blank row when nothing matches, and a
    // description that gives back what the other columns lack.
    table.setEmptyText({});
    table.setDescriptionShrinks(true);
    table.setCapacity(capacity);
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ColumnCount; ++c) cells << rows.value(r, c).toString();
        // A refused row ends the loop, and the rows already added are kept.
        if (!table.append(cells)) break;
    }
    return table;
}

void frmBuscaItem::fillGrid(const platform::RowSet& rows) {
    ResultTable table = ItemSearchResult(rows, grdconsulta_->capacity());
    // An empty or incomplete result is still shown, but leaves the boxes passive, so the user can
    // change several of them and then press the button.
    ready_ = !table.isEmpty() && table.complete();
    ShowResult(*grdconsulta_, table);
}

// Blocks until the dialog closes. The ticks only preset the boxes; the grid stays empty until the
// user starts the first query.
std::optional<QString> SearchItem(QWidget* parent, const std::vector<ItemSearchTick>& ticks) {
    frmBuscaItem search(parent);
    for (const ItemSearchTick& t : ticks) search.tick(t.pair, t.which);
    search.exec();
    return search.pickedCode();
}

}  // namespace common
