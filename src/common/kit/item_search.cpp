/*
 * Shows a modal dialog that searches for items and gives back the code of the row picked.
 * SearchItem ticks the caller's boxes and runs the dialog; runQuery then gathers the controls into
 * ItemSearchFilters, builds the statement, reads a bounded number of rows and hands them to
 * fillGrid, which shows them through a ResultTable. Two members carry state between these steps:
 * ready_ decides whether a changed box queries again, and picked_ holds the chosen code until the
 * caller reads it.
 */
#include "common/kit/item_search.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <iterator>

#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/kit/grid_cells.h"
#include "common/kit/pick_list.h"
#include "common/kit/result_grid.h"
#include "common/kit/screen_scale.h"
#include "common/services/bounded_read.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "platform/database_rows.h"
#include "platform/grid.h"
#include "platform/qt_dialogs.h"
#include "platform/widget_helpers.h"

namespace common {

namespace {

// Serves twice: as the grid's format string and, split at the bars, as the captions in
// ItemSearchResult. Its six entries must agree in number with ColumnCount and in order with the
// select list of BuildItemSearchQuery, because cells are copied by position.
const QString Headers =
    QStringLiteral("<Código Item|<Descrição|<Commodity Code|<Proc.|<U/M|<Status");
const QString GridHint = QStringLiteral(
    "Consultando Itens. Para escolher clique duas vezes, para ordenar selecione a coluna. "
    "F2-Copia seleção ");
constexpr int ColumnCount = 6;

// The constructor reads name as Latin-1 but the captions as UTF-8, since they hold accented
// letters. A name therefore has to stay plain ASCII.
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

frmBuscaItem::frmBuscaItem(QWidget* parent) : QDialog(parent), FieldHost(this, Variant::Dialog) {
    setObjectName(QStringLiteral("frmBuscaItem"));
    setWindowTitle(QStringLiteral("Consulta para Selecionar Código de Item"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // SearchItem keeps the dialog on the stack and reads the pick after it has closed, so closing
    // must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    FormBuilder form(this);
    txtCommodity_ = form.text(QStringLiteral("txtCommodity"), QStringLiteral("Commodity Code"), 10);
    txtCodigoItem_ =
        form.text(QStringLiteral("txtCodigoItem"), QStringLiteral("Código de Item"), 16);
    txtDescricao_ = form.text(QStringLiteral("txtDescricao"), QStringLiteral("Descrição"), 55);
    txtProcedencia_ = form.text(QStringLiteral("txtProcedencia"), QStringLiteral("Procedência"), 1);
    txtStatus_ = form.text(QStringLiteral("txtStatus"), QStringLiteral("Status"), 2);
    // Each pair stands in a column, "with" above "without"; the pairs in two bands, so
    // that the search is no wider than its fields.
    constexpr int PairsPerBand = 4;
    // With seven pairs, the first band takes pairs 0 to 3 and the second 4 to 6, where std::min
    // stops the row short. Each band makes two form rows, one for each index of the pair.
    for (int first = 0; first < ItemSearchPairCount; first += PairsPerBand) {
        for (int i = 0; i < 2; ++i) {
            form.row();
            for (int p = first; p < std::min(first + PairsPerBand, ItemSearchPairCount); ++p)
                boxes_[p][i] = form.check(
                    QStringLiteral("%1(%2)").arg(QString::fromLatin1(Pairs[p].name)).arg(i),
                    QString::fromUtf8(i == 0 ? Pairs[p].withCaption : Pairs[p].withoutCaption));
        }
    }
    form.row();
    cmdConsultar_ = form.button(QStringLiteral("cmdConsultar"), QStringLiteral("&Processar"));
    cmdFim_ = form.button(QStringLiteral("cmdFim"), QStringLiteral("&Cancelar"));
    grdconsulta_ = form.resultGrid();
    grdconsulta_->setRows(1);
    grdconsulta_->setCols(ColumnCount);
    grdconsulta_->setFormatString(Headers);
    grdconsulta_->setFixedRows(1);
    form.hint();

    // Tab order as designed: the fields, the boxes pair by pair, the buttons, the grid.
    // Enter on a field moves on to the next one; the last hands over to "&Processar".
    const QString filters = QStringLiteral(" Use % ou _ para definir filtros");
    // The order of this array settles both the tab order and where Enter leads, so a field moved
    // here moves in both.
    const std::pair<QLineEdit*, const char*> fields[] = {
        {txtCommodity_, "Escolha o Commodity Code."},
        {txtCodigoItem_, "Escolha o Código de Item que deseja consultar."},
        {txtDescricao_, "Escolha a descrição que deseja consultar."},
        {txtProcedencia_, "Escolha a Procedência."},
        {txtStatus_, "Escolha o Status que deseja consultar."}};
    QList<QWidget*> order;
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        // Holds only for the last field; the others replace it with their successor in the array.
        QWidget* next = cmdConsultar_;
        if (i + 1 < std::size(fields)) next = fields[i + 1].first;
        field(fields[i].first).hint(QString::fromUtf8(fields[i].second) + filters).next(next);
        order << fields[i].first;
    }
    for (const auto& pair : boxes_) {
        for (QCheckBox* check : pair) {
            field(check).onEnter([this] { onBoxChanged(); });
            // Connected to clicked, which Qt emits for the user's action but not for setChecked.
            // The ticks set by tick() therefore never reach onBoxChanged.
            connect(check, &QCheckBox::clicked, this, &frmBuscaItem::onBoxChanged);
            order << check;
        }
    }
    // The code is stored before accept() closes the dialog, because SearchItem reads it as soon as
    // the modal run ends. Leaving by cmdFim_ goes through reject() and stores nothing.
    PickRowsOf(*this, grdconsulta_, [this](const QString& code) {
        picked_ = code;
        accept();
    }).hint(GridHint);
    order << cmdConsultar_ << cmdFim_ << grdconsulta_;
    // setTabOrder links two widgets at a time, so the chain is built from each neighbouring pair,
    // in the order of the list.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    sortColumns(grdconsulta_,
                {SortColumn::generic(0), SortColumn::generic(1), SortColumn::generic(2),
                 SortColumn::generic(3), SortColumn::generic(4), SortColumn::generic(5)});
    installKeyPreview();

    connect(cmdConsultar_, &QPushButton::clicked, this, &frmBuscaItem::runQuery);
    connect(cmdFim_, &QPushButton::clicked, this, &QDialog::reject);

    resize(924, 505);
    RescaleOnLoad(this);
    // Centring uses the window's width and height, so it comes after the calls that settle the
    // size. On an area 1920 wide starting at 0, a window still 924 wide would go to x = (1920 -
    // 924) / 2 = 498. Without a primary screen the position is left alone.
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

frmBuscaItem::~frmBuscaItem() = default;

void frmBuscaItem::tick(ItemSearchPair pair, Presence which) { box(pair, which)->setChecked(true); }

QCheckBox* frmBuscaItem::box(ItemSearchPair pair, Presence which) const {
    return boxes_[static_cast<int>(pair)][static_cast<int>(which)];
}

// Texts are passed on untrimmed, because blanks count towards the minimum lengths that
// BuildItemSearchQuery applies.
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

bool frmBuscaItem::event(QEvent* event) {
    // Done on every activation and not once in the constructor, so the context names this window
    // again when the user comes back to it from another one. The event still goes on to QDialog.
    if (event->type() == QEvent::WindowActivate) {
        ctx().currentFormName = objectName();
        ctx().currentFormCaption = windowTitle();
    }
    return QDialog::event(event);
}

void frmBuscaItem::onBoxChanged() {
    // Ticks set by the caller, and any change before a query found rows, wait for
    // "Processar".
    if (ready_) runQuery();
}

void frmBuscaItem::runQuery() {
    platform::WaitCursor wait;
    // Lets waiting events, such as repaints, be handled before the read keeps this thread busy.
    QCoreApplication::processEvents();
    // Cleared before the query, and set again only by fillGrid. If the action ends before the grid
    // is filled, changed boxes do nothing until a later query succeeds.
    ready_ = false;
    runAction([this] {
        const Statement query = BuildItemSearchQuery(filters(), ctx().companyCode, DefaultUnit());
        // The limit comes from what the grid can hold in six columns and is given to the read
        // itself, so rows are bounded before they reach the table.
        fillGrid(ReadBounded(session().db(), query.sql, query.params,
                             FillLimit(grdconsulta_->capacity(), ColumnCount)));
    });
}

ResultTable ItemSearchResult(const platform::RowSet& rows, int capacity) {
    std::vector<ResultColumn> columns;
    // Cutting the first character drops the grid's alignment mark: "<Descrição" becomes
    // "Descrição", and the alignment is given to the column instead.
    for (const QString& caption : Headers.split(u'|'))
        columns.push_back({caption.mid(1), platform::align::LeftCenter});
    // Index 1 is the description. It has to be marked here, before the columns are moved into the
    // table.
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
        // A refused row ends the filling, and the rows after it are not tried.
        if (!table.append(cells)) break;
    }
    return table;
}

void frmBuscaItem::fillGrid(const platform::RowSet& rows) {
    ResultTable table = ItemSearchResult(rows, grdconsulta_->capacity());
    // An empty or incomplete table leaves ready_ false, so a changed box then waits for the
    // button.
    ready_ = !table.isEmpty() && table.complete();
    ShowResult(*grdconsulta_, table);
}

std::optional<QString> SearchItem(QWidget* parent, const std::vector<ItemSearchTick>& ticks) {
    frmBuscaItem search(parent);
    // Ticked before the modal run, which returns only once the dialog has closed. The pick is
    // returned by value, since the dialog is destroyed on leaving this function.
    for (const ItemSearchTick& t : ticks) search.tick(t.pair, t.which);
    platform::runModal(search);
    return search.pickedCode();
}

}  // namespace common
