/*
 * Two modal pick lists that each return one code to the caller: a general one, filled from the
 * lookup request in the shared context when it is shown, and one for applications, which reads
 * only when the user asks. In both, choose() runs a dialog on the stack, a double-click or Enter
 * stores the row's code in picked_ and accepts, and choose() then reads picked_, which stays empty
 * when the user cancels. Filling goes the same way in both: a bounded read, then a ResultTable
 * built from the rows, then ShowResult. The functions that build the statement and the tables take
 * everything as arguments, so they work without a dialog.
 */
#include "common/kit/pick_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <iterator>

#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/kit/grid_cells.h"
#include "common/kit/result_grid.h"
#include "common/kit/screen_scale.h"
#include "common/services/bounded_read.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/text.h"
#include "platform/database_rows.h"
#include "platform/grid.h"
#include "platform/qt_dialogs.h"

namespace common {

namespace {

// Shared by every frmGridAll and read at fill time, not at construction. It has to be set before
// choose() and stay set until that returns, since a retried fill reads it again.
bool namesAreMenuCaptions = false;

// Hourglass while a list is read, back to normal on every way out.
struct WaitCursor {
    WaitCursor() {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Subtracts half the dialog's size from the middle of the usable screen area. On a 1920 by 1040
// area at the origin, a 900 by 520 dialog goes to 959 - 449 = 510 and 519 - 259 = 260. The size
// must therefore be settled before the call. Without a primary screen the position is left alone.
void centreOnScreen(QWidget* dialog) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
}

// The code of the current row: column 0 of a data row, never from the header. A
// double-click counts only where the mouse is on a data row too.
std::optional<QString> pickOf(platform::Grid* grid, bool byMouse) {
    // Row 0 counts as the header even when the grid reports no fixed rows.
    const int fixed = std::max(1, grid->fixedRows());
    // The current row need not be the one under the mouse. Without this test a double-click on the
    // header would pick whichever data row was current.
    if (byMouse && grid->mouseRow() < fixed) return std::nullopt;
    const int row = grid->row();
    if (row < fixed || row >= grid->rows()) return std::nullopt;
    // Trimming serves only the blank test; the code goes back with its blanks as the grid holds
    // it.
    const QString code = grid->textMatrix(row, 0);
    if (code.trimmed().isEmpty()) return std::nullopt;
    return code;
}

}  // namespace

// Both routes share pickOf and differ only in the mouse test, which would wrongly reject Enter
// when the pointer rests on the header. Each lambda keeps its own copy of `pick`, so whatever
// `pick` captures must live as long as the grid and its field.
FieldHost::Field& PickRowsOf(FieldHost& host, platform::Grid* grid,
                             std::function<void(const QString&)> pick) {
    QObject::connect(grid, &platform::Grid::mouseDoubleClicked, grid, [grid, pick] {
        if (const auto code = pickOf(grid, true)) pick(*code);
    });
    return host.field(grid).onEnter([grid, pick] {
        if (const auto code = pickOf(grid, false)) pick(*code);
    });
}

// ----- frmGridAll

frmGridAll::frmGridAll(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FieldHost(this, Variant::Dialog) {
    setObjectName(QStringLiteral("frmGridAll"));
    // The caption is taken here, but the SQL and its parameters only in LoadList. The caller must
    // fill in the whole request before choose() and leave it unchanged while the list is open.
    setWindowTitle(ctx().lookupCaption);
    setFixedSize(7035 / platform::TwipsPerPixel, 4710 / platform::TwipsPerPixel);
    FormBuilder form(this);
    grdconsulta_ = form.resultGrid();
    form.row();
    form.label(QStringLiteral("lblMensagem"),
               QStringLiteral(
                   "Para escolher clique duas vezes, para ordenar selecione a coluna desejada."),
               true);
    cmdFim_ = form.button(QStringLiteral("cmdFim"), QStringLiteral("&Cancelar"));
    setTabOrder(cmdFim_, grdconsulta_);

    setDefaultButton(cmdFim_);
    sortColumns(grdconsulta_, {SortColumn::generic(0), SortColumn::generic(1)});
    // picked_ is set before accept(), which ends the modal loop after which choose() reads it.
    PickRowsOf(*this, grdconsulta_, [this](const QString& code) {
        picked_ = code;
        accept();
    });
    connect(cmdFim_, &QPushButton::clicked, this, &QDialog::reject);
    // Lets eventFilter see the button take the focus, which is what starts a retry.
    cmdFim_->installEventFilter(this);
    RescaleOnLoad(this);
}

// The parent is the caller's top-level window, not the control itself; a null caller gives a
// dialog without a parent. The pick comes from picked(), so the dialog's result code is not
// needed.
std::optional<QString> frmGridAll::choose(QWidget* caller) {
    frmGridAll list(caller ? caller->window() : nullptr);
    centreOnScreen(&list);
    platform::runModal(list);
    return list.picked();
}

// Runs at each show, but LoadList returns at once after a successful fill, so showing the list
// again does not repeat the query.
void frmGridAll::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    installKeyPreview();
    LoadList();
}

bool frmGridAll::eventFilter(QObject* watched, QEvent* event) {
    // A fill that failed is tried again when the user puts the focus on Cancelar (not
    // when the list merely comes back to the front after the error box).
    if (watched == cmdFim_ && event->type() == QEvent::FocusIn && firstLoad_ && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) LoadList();
    }
    // The event is passed on even after a retry, so the button still takes the focus normally.
    return QDialog::eventFilter(watched, event);
}

void ShowNamesAsMenuCaptions(bool on) { namesAreMenuCaptions = on; }

ResultTable PickListResult(const platform::RowSet& rows, int capacity, bool menuCaptions) {
    using platform::align::LeftCenter;
    ResultTable table({{QStringLiteral("Código"), LeftCenter},
                       {QStringLiteral("Descrição"), LeftCenter, FitWidth, true}},
                      ResultKind::Browse);
    table.setCapacity(capacity);
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QVariant name = rows.value(i, QStringLiteral("NOME"));
        // Only a null name becomes a blank; an empty one stays empty.
        QString shown = name.isNull() ? QStringLiteral(" ") : name.toString();
        if (menuCaptions) RemoveAmpersands(shown);
        // append refuses a row once the table is full. The rows added so far are kept and the rest
        // are dropped.
        if (!table.append({rows.text(i, QStringLiteral("CODIGO")), shown})) break;
    }
    return table;
}

void frmGridAll::LoadList() {
    if (!firstLoad_) return;
    // A failed read shows its error; the list stays open.
    runAction([this] {
        // The 2 is the number of columns in this list, as ApplicationColumns is for the
        // application list.
        const platform::RowSet rows =
            ReadBounded(session().db(), ctx().lookupSql, ctx().lookupParams,
                        FillLimit(grdconsulta_->capacity(), 2));
        ResultTable table = PickListResult(rows, grdconsulta_->capacity(), namesAreMenuCaptions);
        ShowResult(*grdconsulta_, table);
        // Cleared last, so a read that fails leaves it true and the next focus on the button can
        // try again.
        firstLoad_ = false;
    });
}

// ----- The application list

Statement ApplicationListStatement(const ApplicationFilter& filter, const QString& company,
                                   const QString& unit) {
    Statement s;
    // The aliases are the names ApplicationListResult reads; ABREVIADA and ENCERRADA are selected
    // but get no column. The joins are inner ones, so an application without a matching SUPAEMPR
    // row is not listed.
    s.sql = QStringLiteral(
        "SELECT AAPLC_CODIGO AS CODIGO, AAPLC_DESCRICAO AS DESCRICAO, "
        "AAPLC_ABREVIADA AS ABREVIADA, AAPDT_CENTRO AS CENTRO, AAPLC_DATA_CAD AS DATA_CAD, "
        "AAPLC_DATA_INI AS DATA_INI, AAPLC_DATA_ATU AS DATA_ATU, AAPLC_DATA_ENC AS DATA_ENC, "
        "AAPLC_MATR_ENC AS MATR_ENC, AAPLC_STATUS AS STATUS, AAPLC_ENCERRADA AS ENCERRADA, "
        "AAPLC_TIPO_EMPR AS TIPO_EMPR, AAPLC_COD_EMPR AS COD_EMPR, "
        "AEMPR_RAZAO_SOCIAL AS RAZAO_SOCIAL, AAPDT_PERMITE_ENT AS PERMITE_ENT, "
        "AAPDT_PERMITE_SAI AS PERMITE_SAI "
        " FROM GRLAAPLC,GRLAAPDT,SUPAEMPR "
        "WHERE AAPLC_TIPO_EMPR = AEMPR_TIPO "
        " AND  AAPDT_EMPRESA = ? "
        " AND  AAPDT_UNIDADE = ? "
        " AND  AAPDT_APLICACAO = AAPLC_CODIGO AND ("
        "     AAPDT_PERMITE_ORC = 'S' "
        " ) AND AAPLC_COD_EMPR  = AEMPR_CODIGO ");
    // Parameters are bound by position: company and unit first, then those added below. Each
    // condition must be appended together with its value. With code "A%" and status "1", the order
    // is company, unit, the code pattern, "1".
    s.params = {company, unit};
    // A one-character text filters nothing: the filters take patterns such as "A%".
    const std::pair<const QString&, const char*> likes[] = {{filter.code, "AAPLC_CODIGO"},
                                                            {filter.shortName, "AAPLC_ABREVIADA"},
                                                            {filter.description, "AAPLC_DESCRICAO"},
                                                            {filter.costCentre, "AAPDT_CENTRO"}};
    for (const auto& [text, column] : likes) {
        // The length is taken untrimmed: "A" is skipped, "A%" is applied.
        if (text.size() < 2) continue;
        s.sql += QStringLiteral(" AND ") + SqlLike(QString::fromLatin1(column));
        s.params << TypedLikePattern(text);
    }
    if (!filter.status.trimmed().isEmpty()) {
        s.sql += QStringLiteral("AND AAPLC_STATUS = ? ");
        s.params << filter.status;
    }
    // An application without its mark is not closed ("S"): open, as its budgets take it.
    if (filter.open && !filter.closed)
        s.sql += QStringLiteral(" AND (AAPLC_ENCERRADA = 'N' OR AAPLC_ENCERRADA IS NULL) ");
    // With both boxes ticked, or neither, no condition is added and open and closed applications
    // are listed together.
    if (filter.closed && !filter.open) s.sql += QStringLiteral(" AND AAPLC_ENCERRADA = 'S' ");
    // The order also decides what a full list keeps: the lowest codes stay and the highest are
    // cut.
    s.sql += QStringLiteral(" ORDER BY AAPLC_CODIGO");
    return s;
}

QString ListDateText(const QString& stored) {
    // "20240315" gives "15", "03" and "2024", so "15/03/2024". The text is cut by position without
    // a check: a shorter "202403" gives "/03/2024". The 10 blanks match the width of a full date.
    if (stored.trimmed().isEmpty()) return QString(10, u' ');
    return stored.mid(6, 2) + u'/' + stored.mid(4, 2) + u'/' + stored.left(4);
}

namespace {

// "|" separates the captions, and the first character of each sets its alignment: "<" left, "^"
// centred. The grid takes the string whole, while ApplicationListResult splits it, so both views
// of the columns come from here.
const QString ApplicationHeader = QStringLiteral(
    "<Código|<Descrição|<Centro de Custo|^Cadastro|^Início|^Ult.Atual.|^Encerramento|"
    "<Matr. Enc.|^Status|^Tipo|<Código|<Razão Social|^Entrada|^Saída");
constexpr int ApplicationColumns = 18;
// The 14 captions fill columns 0 to 13, and the raw dates columns 14 to 17, which makes 18. A
// caption added or removed shifts both constants and the offset of 11 used for sorting.
constexpr int FirstRawDate = 14;

}  // namespace

frmGridAplicacao::frmGridAplicacao(QWidget* parent)
    : QDialog(parent), FieldHost(this, Variant::Dialog) {
    setObjectName(QStringLiteral("frmGridAplicação"));
    setWindowTitle(QStringLiteral("Selecione uma Aplicação"));

    FormBuilder form(this);
    txtCodigo_ = form.text(QStringLiteral("txtCódigo"), QStringLiteral("Código"), 15);
    txtNome_ = form.text(QStringLiteral("txtNome"), QStringLiteral("Descrição Abreviada"), 20);
    txtStatus_ = form.text(QStringLiteral("txtStatus"), QStringLiteral("Status"), 1);
    txtRazao_ = form.text(QStringLiteral("txtRazão"), QStringLiteral("Descrição"), 55);
    txtCentroCustos_ =
        form.text(QStringLiteral("txtCentroCustos"), QStringLiteral("Centro de Custo"), 15);
    form.row();
    abertas_ = form.check(QStringLiteral("chkSituacao(0)"), QStringLiteral("Abertas"), true);
    encerradas_ = form.check(QStringLiteral("chkSituacao(1)"), QStringLiteral("Encerradas"));
    checkTipo_ =
        form.check(QStringLiteral("CheckTipo(1)"), QStringLiteral("Reg. de Orçamento"), true);
    cmdConsultar_ = form.button(QStringLiteral("cmdConsultar"), QStringLiteral("&Processar"));
    cmdFim_ = form.button(QStringLiteral("cmdFim"), QStringLiteral("Cancelar"));
    grdconsulta_ = form.resultGrid();
    form.hint()->setText(QStringLiteral("Para escolher clique duas vezes"));
    resize(900, 520);

    // Tab order as designed; "&Processar" comes first, so the list opens with the
    // focus there and the hint line still showing its design text. Every filter box
    // lies after it and so loses its trailing blanks when it takes the focus.
    QWidget* const order[] = {cmdConsultar_, txtCodigo_, checkTipo_,       txtNome_,
                              txtStatus_,    txtRazao_,  txtCentroCustos_, abertas_,
                              encerradas_,   cmdFim_,    grdconsulta_};
    for (int i = 0; i < static_cast<int>(std::size(order)); ++i) {
        // Each setTabOrder call puts one widget right after another, so the pairs have to be
        // linked from front to back to form a single chain.
        order[i]->setProperty("tabIndex", i);
        if (i > 0) setTabOrder(order[i - 1], order[i]);
    }
    cmdConsultar_->setFocus();

    const QString filters = QStringLiteral(" Use % ou _ para definir filtros");
    // The next() chain runs through the five text boxes and ends on "&Processar", passing over the
    // check boxes, which the Tab order does visit.
    field(txtCodigo_)
        .hint(QStringLiteral("Escolha o código que deseja consultar.") + filters)
        .next(txtNome_);
    field(checkTipo_).hint(QStringLiteral("Escolha o tipo de Aplicação que deseja consultar"));
    field(txtNome_)
        .hint(QStringLiteral("Escolha a descrição abreviada que deseja consultar.") + filters)
        .next(txtStatus_);
    field(txtStatus_)
        .hint(QStringLiteral("Escolha o status que deseja consultar."))
        .next(txtRazao_);
    field(txtRazao_)
        .hint(QStringLiteral("Escolha a descrição que deseja consultar.") + filters)
        .next(txtCentroCustos_);
    field(txtCentroCustos_)
        .hint(QStringLiteral("Escolha o centro de Custos que deseja consultar.") + filters)
        .next(cmdConsultar_);
    for (QCheckBox* box : {abertas_, encerradas_})
        field(box).hint(QStringLiteral("Escolha a situação da Aplicação que deseja consultar"));
    PickRowsOf(*this, grdconsulta_,
               [this](const QString& code) {
                   picked_ = code;
                   accept();
               })
        .hint(QStringLiteral("Consultando Aplicações. Para escolher clique duas vezes, para "
                             "ordenar selecione a coluna. F2-Copia seleção "));

    std::vector<SortColumn> sorting;
    // As text, "02/01/2024" would sort before "15/03/2023". Columns 3 to 6 therefore sort by the
    // raw YYYYMMDD values 11 columns further on: 3 by 14, up to 6 by 17.
    for (int c = 0; c < FirstRawDate; ++c)
        sorting.push_back(c >= 3 && c <= 6 ? SortColumn::byKey(c, c + 11) : SortColumn::generic(c));
    sortColumns(grdconsulta_, std::move(sorting));

    // Set up here so that the captions show before anything is listed. The format string describes
    // 14 columns; setCols makes room for the 4 raw dates, and zero width hides them.
    grdconsulta_->setFormatString(ApplicationHeader);
    grdconsulta_->setCols(ApplicationColumns);
    for (int c = FirstRawDate; c < ApplicationColumns; ++c) grdconsulta_->setColWidth(c, 0);

    connect(cmdConsultar_, &QPushButton::clicked, this, &frmGridAplicacao::onProcessar);
    connect(cmdFim_, &QPushButton::clicked, this, &QDialog::reject);
    RescaleOnLoad(this);
}

std::optional<QString> frmGridAplicacao::choose(QWidget* caller) {
    frmGridAplicacao list(caller ? caller->window() : nullptr);
    centreOnScreen(&list);
    platform::runModal(list);
    return list.picked();
}

// No read takes place here, so the list opens empty until onProcessar runs.
void frmGridAplicacao::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    installKeyPreview();
}

ApplicationFilter frmGridAplicacao::filter() const {
    // The values are matched to the members of ApplicationFilter by position. The first five are
    // all strings, so a swapped pair would still compile and filter the wrong column.
    return ApplicationFilter{
        txtCodigo_->text(),       txtNome_->text(),      txtStatus_->text(),      txtRazao_->text(),
        txtCentroCustos_->text(), abertas_->isChecked(), encerradas_->isChecked()};
}

ResultTable ApplicationListResult(const platform::RowSet& rows, int capacity) {
    using namespace platform::align;
    std::vector<ResultColumn> columns;
    for (const QString& caption : ApplicationHeader.split(u'|')) {
        // Anything not marked "^" is aligned left; mid(1) then drops the mark from the caption.
        const int alignment = caption.startsWith(u'^') ? CenterCenter : LeftCenter;
        columns.push_back({caption.mid(1), alignment});
    }
    for (int c = FirstRawDate; c < ApplicationColumns; ++c)
        columns.push_back({QString(), LeftCenter, HiddenWidth});
    ResultTable table(std::move(columns), ResultKind::Browse);
    table.setFixedCols(1);
    // Must come before the rows, because it is what makes append stop.
    table.setCapacity(capacity);
    for (int i = 0; i < rows.rowCount(); ++i) {
        auto text = [&](const char* column) { return rows.text(i, QString::fromLatin1(column)); };
        // The cells follow the column order exactly, 14 shown and then 4 raw. The code is left
        // untrimmed because column 0 is what a pick returns.
        if (!table.append({text("CODIGO"), text("DESCRICAO").trimmed(), text("CENTRO").trimmed(),
                           ListDateText(text("DATA_CAD")), ListDateText(text("DATA_INI")),
                           ListDateText(text("DATA_ATU")), ListDateText(text("DATA_ENC")),
                           text("MATR_ENC").trimmed(), text("STATUS"), text("TIPO_EMPR"),
                           text("COD_EMPR"), text("RAZAO_SOCIAL").trimmed(), text("PERMITE_ENT"),
                           text("PERMITE_SAI"),
                           // The raw dates the date columns sort by.
                           text("DATA_CAD"), text("DATA_INI"), text("DATA_ATU"), text("DATA_ENC")}))
            break;
    }
    return table;
}

// Each press reads again with the filters as they stand. ShowResult comes last, so a failed read
// leaves the previous list in the grid.
void frmGridAplicacao::onProcessar() {
    runAction([this] {
        const Statement s = ApplicationListStatement(filter(), ctx().companyCode, DefaultUnit());
        const platform::RowSet rows =
            ReadBounded(session().db(), s.sql, s.params,
                        FillLimit(grdconsulta_->capacity(), ApplicationColumns));
        ResultTable table = ApplicationListResult(rows, grdconsulta_->capacity());
        ShowResult(*grdconsulta_, table);
    });
}

}  // namespace common
