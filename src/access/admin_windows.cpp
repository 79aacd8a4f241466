/*
 * Builds the access administration windows: three inquiries that fill a result table with
 * authorisations, functions or connections, and a record window that keeps one folder. Each
 * constructor makes its controls through a FormBuilder and then declares hints, F2 lists, focus
 * order and the checks to run. In an inquiry, the existence check and query() take their criteria
 * from the same helper, range() or search(), so both ask about the same thing. query() fills the
 * table it is given and stores those criteria with it, which the printout then receives. The
 * record window loads the row into its box and hands the box's text to the include and alter
 * writes.
 */
#include "access/admin_windows.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "access/access_store.h"
#include "access/access_window.h"
#include "common/kit/fill_limit.h"
#include "common/kit/focus.h"
#include "common/kit/folder_field.h"
#include "common/kit/form_builder.h"
#include "common/kit/window_caption.h"
#include "common/kit/window_service.h"
#include "common/services/permissions.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/text.h"
#include "platform/grid.h"
#include "platform/widget_helpers.h"

namespace access_control {

namespace {

using common::padTo;

// Leaving the field turns its apostrophes into blanks.
std::function<void()> quoteToSpace(QLineEdit* box) {
    // The returned function keeps the bare pointer, so the box has to live as long as whatever
    // holds the function. setText moves the cursor to the end and drops the undo history, so it is
    // called only when an apostrophe is there: "D'AVILA" becomes "D AVILA", while "SILVA" is left
    // untouched.
    return [box] {
        QString text = box->text();
        if (text.contains(u'\'')) box->setText(common::QuoteToSpace(text));
    };
}

// The menu of the main window that holds a menu item (a function's), or nullptr.
QMenu* holdingMenu(QAction* item) {
    // An action can also sit on a toolbar or a button, so holders that are not a QMenu are passed
    // over. The first menu found wins.
    for (QObject* holder : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder)) return menu;
    return nullptr;
}

// Adapts a plain request function to the optional-returning form that pickList takes. The request
// is built when the list is asked for, not when the window is made, and the optional is filled on
// each call, so these lists are never withheld.
std::function<std::optional<common::LookupRequest>()> lookup(common::LookupRequest (*request)()) {
    return [request] { return std::optional<common::LookupRequest>(request()); };
}

// Hints shared by several windows. The function search words its own query hint and the print
// folder window its own end hint.
const QString QueryHint = QStringLiteral("Inicia a consulta com os parâmetros solicitados");
const QString ClearHint = QStringLiteral("Cancelar a operação em andamento");
const QString EndHint = QStringLiteral("Termina o programa");

}  // namespace

// ----- Authorisations by user and company

frmTabQVConPer::frmTabQVConPer(QWidget* parent)
    : ChildWindow(QStringLiteral("frmTabQVConPer"), AuthorisationInquiryFunction, parent) {
    const QString title = QStringLiteral("Consulta Autorizações a Funções");
    setCaption(title);
    setRangeEndsWhole();
    // The plain title is set first. AccessCaption runs under runAction, so if it fails the window
    // keeps that plain title.
    runAction([this, title] { setCaption(AccessCaption(title)); });
    common::FormBuilder form(this);
    txtEmpresaInicial =
        form.text(QStringLiteral("txtEmpresaInicial"), QStringLiteral("Empresa"), CompanyWidth);
    txtMatriculaInicial =
        form.text(QStringLiteral("txtMatriculaInicial"), QStringLiteral("Matrícula"), UserWidth);
    txtFuncaoInicial =
        form.text(QStringLiteral("txtFuncaoInicial"), QStringLiteral("Função"), FunctionWidth);
    form.row();
    txtEmpresaFinal = form.text(QStringLiteral("txtEmpresaFinal"), QString(), CompanyWidth);
    txtMatriculaFinal = form.text(QStringLiteral("txtMatriculaFinal"), QString(), UserWidth);
    txtFuncaoFinal = form.text(QStringLiteral("txtFuncaoFinal"), QString(), FunctionWidth);
    // The buttons come before the field declarations because the last field's next() is given
    // cmdConsultar and cmdFim as they stand at that moment.
    form.buttons(QueryButton | PrintButton | ClearButton | EndButton);
    platform::Grid* grid = form.resultGrid();
    form.hint();

    // A default-built range supplies the starting text of four boxes. The first user and the first
    // function start empty instead.
    const AuthorisationRange defaults;
    // One row of the table below. A null `next` marks the last box of the focus order, and
    // `quotes` tells whether apostrophes become blanks when the box is left.
    struct Declared {
        QLineEdit* box;
        int width;
        QString value;
        QString hint;
        common::LookupRequest (*pick)();
        QWidget* next;
        bool quotes;
    };
    // The rows chain the focus pair by pair: first and last company, first and last user, first
    // and last function, then the buttons. A new box has to be put into the `next` of the row
    // before it, not only into the array.
    const Declared fields[] = {
        {txtEmpresaInicial, CompanyWidth, defaults.companyFrom,
         QStringLiteral("Informe o código da empresa Inicial. F2 - Consulta códigos de Empresas."),
         &EnterableCompaniesLookup, txtEmpresaFinal, false},
        {txtEmpresaFinal, CompanyWidth, defaults.companyTo,
         QStringLiteral("Informe o código da empresa Final. F2 - Consulta códigos de Empresas."),
         &EnterableCompaniesLookup, txtMatriculaInicial, false},
        {txtMatriculaInicial, UserWidth, QString(),
         QStringLiteral("Informe a Sigla do Usuário inicial. F2 - Consulta Matrículas"),
         &UsersWithAccessLookup, txtMatriculaFinal, true},
        {txtMatriculaFinal, UserWidth, defaults.userTo,
         QStringLiteral("Informe a Sigla do Usuário final. F2 - Consulta Matrículas"),
         &UsersWithAccessLookup, txtFuncaoInicial, true},
        {txtFuncaoInicial, FunctionWidth, QString(),
         QStringLiteral("Informe a função inicial. F2 - Consulta Funções"), &FunctionsInUseLookup,
         txtFuncaoFinal, true},
        {txtFuncaoFinal, FunctionWidth, defaults.functionTo,
         QStringLiteral("Informe a função final. F2 - Consulta Funções"), &FunctionsInUseLookup,
         nullptr, true},
    };
    for (const Declared& d : fields) {
        // The same value is shown now and handed to resetTo, so the box at opening and the box
        // after a reset agree.
        d.box->setText(d.value);
        // The reference matters: next() and onFocusOut() below go on with the field declared here,
        // and a copy would lose them.
        Field& f = field(d.box).hint(d.hint).width(d.width).padded().resetTo(d.value).pickList(
            lookup(d.pick));
        // Only the last row has no following box. Its focus goes on to the query and end buttons.
        if (d.next)
            f.next(d.next);
        else
            f.next({cmdConsultar, cmdFim});
        // The two company boxes skip this step; the user and function boxes get it.
        if (d.quotes) f.onFocusOut(quoteToSpace(d.box));
    }
    // Each pair is tested on its own. Companies 1 to 2 with users B to A are refused because of
    // the users, although the company pair is in order.
    rangeTest(txtEmpresaInicial, txtEmpresaFinal,
              QStringLiteral("O Código da Empresa inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija."),
              txtEmpresaFinal);
    rangeTest(txtMatriculaInicial, txtMatriculaFinal,
              QStringLiteral("Matrícula inicial deverá ser menor ou igual a final. Verifique e "
                             "corrija."),
              txtMatriculaFinal);
    rangeTest(txtFuncaoInicial, txtFuncaoFinal,
              QStringLiteral("Função inicial deverá ser menor ou igual a final. Verifique e "
                             "corrija."),
              txtFuncaoFinal);
    // The function reads the boxes when the check runs, so it sees what is typed at that time and
    // builds the same range as query().
    existenceCheck([this] { return AuthorisationsExist(common::session().db(), range()); },
                   txtEmpresaInicial);

    controlHint(cmdConsultar, QueryHint);
    controlHint(cmdLimpar, ClearHint);
    controlHint(cmdFim, EndHint);
    controlHint(grid, QStringLiteral("Consultando layout conforme parâmetros solicitados. "
                                     "F2-Copia seleção "));
    // An empty table of the report lends its columns, so the grid and the filled table take their
    // layout from one place.
    resultColumns(AuthorisationTable().columns());
    // The type named here has to be the one query() passes to setParameters, since that stored
    // range is what the printout receives.
    printOf<AuthorisationRange>([](const AuthorisationRange& p, const common::ResultTable& t) {
        return AuthorisationReport(p, &t);
    });
}

// Brings each box to the width of its column, so that a short entry is compared at full length.
// With a width of 5, "AB" would be filled up to five characters. The existence check and query()
// both rely on this, and neither should read the boxes directly.
AuthorisationRange frmTabQVConPer::range() const {
    AuthorisationRange r;
    r.companyFrom = padTo(txtEmpresaInicial->text(), CompanyWidth);
    r.companyTo = padTo(txtEmpresaFinal->text(), CompanyWidth);
    r.userFrom = padTo(txtMatriculaInicial->text(), UserWidth);
    r.userTo = padTo(txtMatriculaFinal->text(), UserWidth);
    r.functionFrom = padTo(txtFuncaoInicial->text(), FunctionWidth);
    r.functionTo = padTo(txtFuncaoFinal->text(), FunctionWidth);
    return r;
}

void frmTabQVConPer::query(common::ResultTable& table) {
    // Read once and used for both the reading and the stored parameters, so the rows and the range
    // kept with them cannot differ.
    const AuthorisationRange r = range();
    // An inquiry ("Sem movimento" when empty) that, cut, says what the browse grids say.
    table.setCapacityMessage(common::BrowseCapacityMessage);
    // The limit is taken from the table itself, which ties the reading to the room the grid has.
    const std::vector<AuthorisationLine> lines =
        ReadAuthorisations(common::session().db(), r, common::FillLimit(table));
    // Every row the grid can hold at once, as the lines may fill it.
    table.reserveRows(table.rowCount() + table.rowsLeft());
    AuthorisationsReport().fill(table, lines);
    // Reached only when reading and filling have not thrown. The boxes may change afterwards, but
    // the range kept here still describes the rows in the table.
    table.setParameters(r);
}

// ----- Function search

frmGridConFun::frmGridConFun(QWidget* parent)
    : ChildWindow(QStringLiteral("frmGridConFun"), 0, parent) {
    const QString title = QStringLiteral("Consulta Funções");
    setCaption(title);
    // Appends the user, the company in brackets and the server's time to the title. The time is
    // that of the opening and does not run on. If one of these cannot be had, the plain title
    // stays.
    runAction([this, title] {
        const common::UserContext& c = common::ctx();
        setCaption(title + QStringLiteral(" - ") + c.userMatricula.trimmed() +
                   QStringLiteral(" (") + c.companyName.trimmed() + QStringLiteral(") - ") +
                   common::ServerNow().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    });
    common::FormBuilder form(this);
    txtFuncaoInicial =
        form.text(QStringLiteral("txtFuncaoInicial"), QStringLiteral("Descrição da Função"), 80);
    txtFuncaoInicial->setMinimumWidth(420);
    chkTodos = form.check(QStringLiteral("chkTodos"),
                          QStringLiteral("Mostar os menus independente da pesquisa"), true);
    form.buttons(QueryButton | PrintButton | ClearButton | EndButton);
    platform::Grid* grid = form.resultGrid();
    form.hint();

    // Unlike the range boxes of the other inquiries, this one is given no width and no padding.
    // Its text is a search pattern, and added blanks would become part of what is looked for.
    field(txtFuncaoInicial)
        .hint(QStringLiteral("Informe a descrição da função que deseja consultar. Use % ou _ "
                             "para definir filtros. F2 - Consulta Funções"))
        .pickList(lookup(&CatalogueDescriptionsLookup))
        .next({cmdConsultar, cmdFim})
        .onFocusOut(quoteToSpace(txtFuncaoInicial));
    field(chkTodos)
        .hint(QStringLiteral("Selecione caso deseje consultar os menus independente da "
                             "pesquisa."))
        .onEnter([this] { todosClicked(); });
    // clicked comes from the user's own action and not from setChecked(), so code that sets the
    // box does not start a query through this connection.
    connect(chkTodos, &QCheckBox::clicked, this, [this] { todosClicked(); });
    // ValidateParams: the apostrophes of the description become blanks.
    finalCheck([this] {
        // Runs the cleaner at once instead of waiting for the box to lose the focus, so the search
        // gets clean text even when the query starts from inside the box. Returning true lets the
        // query go on.
        quoteToSpace(txtFuncaoInicial)();
        return true;
    });
    existenceCheck(
        [this] {
            // Uses the same search, restriction, company and user as query(). If the two drifted
            // apart, the check could pass for entries that the query then leaves out.
            const common::UserContext& c = common::ctx();
            const bool restricted = common::Permissions::Read(c).restricted();
            return FunctionsExist(common::session().db(), search(), restricted, c.companyCode,
                                  c.userMatricula);
        },
        txtFuncaoInicial);

    controlHint(cmdConsultar,
                QStringLiteral("Iniciar a consulta conforme os parâmetros informados"));
    controlHint(cmdLimpar, ClearHint);
    controlHint(cmdFim, EndHint);
    controlHint(grid, QStringLiteral("Consultando conforme parâmetros solicitados. Selecione a "
                                     "opção de menu para abrir um programa. F2-Copia seleção"));
    resultColumns(FunctionSearchTable().columns());
    printOf<FunctionSearch>([](const FunctionSearch& p, const common::ResultTable& t) {
        return FunctionSearchPrint(p, &t);
    });
    // A double-click takes its row from the mouse, hence false; the Enter handler below passes
    // true and works on the current row.
    onRowDoubleClick(grid, [this] { openOption(false); });
    // Enter on a row does what a double-click on it does.
    connect(grid, &platform::Grid::keyPressed, this, [this](QKeyEvent* key) {
        // Enter together with Shift, Ctrl or Alt is left to whoever else handles the key.
        if (!platform::isEnterKey(key) || key->modifiers() != Qt::NoModifier) return;
        // Accepted before mayAct() is asked, so an Enter pressed while the window may not act is
        // still used up here.
        key->accept();
        if (mayAct()) openOption(true);
    });
}

// The text goes on exactly as typed, neither trimmed nor padded, so % and _ keep their places in
// the pattern.
FunctionSearch frmGridConFun::search() const {
    return {txtFuncaoInicial->text(), chkTodos->isChecked()};
}

void frmGridConFun::query(common::ResultTable& table) {
    const common::UserContext& c = common::ctx();
    const FunctionSearch s = search();
    // The restriction is read afresh for each query rather than kept from the opening of the
    // window.
    const bool restricted = common::Permissions::Read(c).restricted();
    // The search runs in full before fill() is entered, so a failed read adds no rows to the
    // table.
    FunctionSearchReport().fill(
        table, SearchFunctions(common::session().db(), s, restricted, c.companyCode,
                               c.userMatricula, common::FillLimit(table)));
    table.setParameters(s);
}

void frmGridConFun::todosClicked() {
    // While the window is replaying, a change of the box must not start a query or move the focus.
    if (replaying()) return;
    // An enabled print button is taken as the sign that a result is on show. The query is then run
    // again so that the rows match the new tick; otherwise the focus just moves on to the query
    // button.
    if (cmdImprimir->isEnabled())
        Consultar();
    else
        advance({cmdConsultar});
}

// Works in stages: settle the row, find the matching item in the main window's menus, ask for the
// permission, then pop the menu up. Each stage returns on its own when there is nothing to go on
// with, so the last lines can count on a menu and a permission.
void frmGridConFun::openOption(bool byKey) {
    platform::Grid* grid = grdconsulta;
    // A double-click on row 0 or outside the rows does nothing. The test is skipped for Enter,
    // where the mouse may be resting anywhere.
    if (!byKey && grid->mouseRow() <= 0) return;
    const int r = grid->row();
    // Keeps r within the data rows before the table is indexed. With 1 fixed row and 10 rows in
    // all, 1 to 9 pass while 0 and 10 are turned away.
    if (r < result().fixedRows() || r >= result().rowCount()) return;
    const QString name = result().text(r, FoundName).trimmed();
    // The name is the key for the menu lookup, so a row without one has nothing to open.
    if (name.isEmpty()) return;
    grid->setCol(FoundDescription);
    // The report's underline is what tells a heading from a function here, and a cell without a
    // style counts as a function. Changing that style in the report would change which menu opens.
    const common::CellStyle* style = result().row(r).styleOf(FoundDescription);
    const bool heading = style && style->underline;
    const QString module = result().text(r, FoundModule).trimmed();
    // A code that is not a number becomes 0, and the permission is then asked for 0.
    const int code = result().text(r, FoundCode).trimmed().toInt();
    // Filled by reference inside the action below. The starting values mean not found and not
    // allowed, so whatever the action does not reach stays refused.
    QAction* item = nullptr;
    QMenu* menu = nullptr;
    bool allowed = false;
    // A failure here closes this window alone.
    const bool asked = runAction(
        [&] {
            item = common::windowService().menuItem(name);
            // A heading's own sub-menu; for a function, the menu that holds it, with the
            // function chosen in it: Enter there, or a click, opens it as the menu bar does.
            if (item) menu = heading ? item->menu() : holdingMenu(item);
            if (menu) allowed = common::session().may(code);
        },
        {}, common::ActionPolicy{{}, {}, common::ActionPolicy::Then::CloseWindow});
    // The policy closes this window when the action fails, so nothing of the grid may be touched
    // after that.
    if (!asked) return;
    // Covers an item that the main window does not have, a heading without a sub-menu and a
    // function that no menu holds. It has to come before the permission test, because `allowed` is
    // only asked for once a menu is found and would otherwise give the wrong message.
    if (!menu) {
        platform::showMessage(QStringLiteral("Opção selecionada pertence ao módulo: ") + module,
                              platform::MsgButtons::Ok, platform::MsgIcon::None);
        return;
    }
    if (!allowed) {
        platform::showMessage(QStringLiteral("Não tem permissão para a opção selecionada"),
                              platform::MsgButtons::Ok, platform::MsgIcon::None);
        return;
    }
    // At the mouse, or, from the keys, below the row.
    const QRect row = grid->visualRect(grid->model()->index(r, FoundDescription));
    // visualRect counts from the viewport's corner, so the viewport, not the grid, has to map the
    // point to the screen.
    const QPoint at = byKey ? grid->viewport()->mapToGlobal(row.bottomLeft()) : QCursor::pos();
    if (heading) {
        menu->popup(at);
        return;
    }
    // Passing the item lines the menu up so that the function lies at the point, and
    // setActiveAction then highlights it. popup() returns at once and does not wait for a choice.
    menu->popup(at, item);
    menu->setActiveAction(item);
}

// ----- Connections

frmConTabCon::frmConTabCon(QWidget* parent)
    : ChildWindow(QStringLiteral("frmConTabCon"), ConnectionInquiryFunction, parent) {
    setRangeEndsWhole();
    common::OpenWithSessionCaption(*this, QStringLiteral("Consulta Conexões Ativas"), {});
    common::FormBuilder form(this);
    txtMatriculaInicial =
        form.text(QStringLiteral("txtMatriculaInicial"), QStringLiteral("Matrícula"), UserWidth);
    // The application boxes use UserWidth as well. range() pads them with the same constant, so
    // the two places have to change together.
    txtFuncaoInicial =
        form.text(QStringLiteral("txtFuncaoInicial"), QStringLiteral("Aplicativo"), UserWidth);
    form.label(QStringLiteral("lblConexao"), QStringLiteral("Nº de conexões"));
    // This figure and lblTotalUsuario are filled by query() and emptied by resetControls().
    lblTotalConexao = form.figure(QStringLiteral("lblTotalConexao"));
    form.row();
    txtMatriculaFinal = form.text(QStringLiteral("txtMatriculaFinal"), QString(), UserWidth);
    txtFuncaoFinal = form.text(QStringLiteral("txtFuncaoFinal"), QString(), UserWidth);
    form.label(QStringLiteral("lblUsuario"), QStringLiteral("Nº de usuários"));
    lblTotalUsuario = form.figure(QStringLiteral("lblTotalUsuario"));
    form.buttons(InquiryButtons);
    platform::Grid* grid = form.resultGrid();
    form.hint();

    const ConnectionRange defaults;
    // Needs neither a width nor a quotes flag: all four boxes are UserWidth wide and all turn
    // apostrophes into blanks.
    struct Declared {
        QLineEdit* box;
        QString value;
        QString hint;
        common::LookupRequest (*pick)();
        QWidget* next;
    };
    const Declared fields[] = {
        {txtMatriculaInicial, QString(),
         QStringLiteral("Informe a Sigla do Usuário inicial. F2 - Consulta Matrículas conectadas"),
         &ConnectedUsersLookup, txtMatriculaFinal},
        {txtMatriculaFinal, defaults.userTo,
         QStringLiteral("Informe a Sigla do Usuário final. F2 - Consulta Matrículas conectadas"),
         &ConnectedUsersLookup, txtFuncaoInicial},
        {txtFuncaoInicial, QString(),
         QStringLiteral("Informe o aplicativo inicial. F2 - Consulta Aplicativos em uso"),
         &ApplicationsInUseLookup, txtFuncaoFinal},
        {txtFuncaoFinal, defaults.applicationTo,
         QStringLiteral("Informe o aplicativo final. F2 - Consulta Aplicativos em uso"),
         &ApplicationsInUseLookup, nullptr},
    };
    for (const Declared& d : fields) {
        d.box->setText(d.value);
        // The whole chain is the same for the four boxes; only the step to the next control
        // differs and is added below.
        Field& f = field(d.box)
                       .hint(d.hint)
                       .width(UserWidth)
                       .padded()
                       .resetTo(d.value)
                       .pickList(lookup(d.pick))
                       .onFocusOut(quoteToSpace(d.box));
        if (d.next)
            f.next(d.next);
        else
            f.next({cmdConsultar, cmdFim});
    }
    rangeTest(txtMatriculaInicial, txtMatriculaFinal,
              QStringLiteral("Matrícula inicial deverá ser menor ou igual a final. Verifique e "
                             "corrija."),
              txtMatriculaFinal);
    rangeTest(txtFuncaoInicial, txtFuncaoFinal,
              QStringLiteral("Aplicativo inicial deverá ser menor ou igual a final. Verifique e "
                             "corrija."),
              txtFuncaoFinal);
    // The totals of an earlier query go as a new one starts.
    finalCheck([this] {
        resetControls();
        return true;
    });
    // Asks with the padded range that query() will use, read from the boxes at the time of the
    // check.
    existenceCheck([this] { return ConnectionsExist(common::session().db(), range()); },
                   txtMatriculaInicial);

    controlHint(cmdConsultar, QueryHint);
    controlHint(cmdLimpar, ClearHint);
    controlHint(cmdFim, EndHint);
    controlHint(grid,
                QStringLiteral("Consultando conforme parâmetros solicitados. F2-Copia seleção "));
    resultColumns(ConnectionTable().columns());
    printOf<ConnectionRange>([](const ConnectionRange& p, const common::ResultTable& t) {
        return ConnectionReport(p, &t);
    });
}

// Pads all four texts to UserWidth, the applications included, so that the existence check and the
// query compare equal lengths.
ConnectionRange frmConTabCon::range() const {
    ConnectionRange r;
    r.userFrom = padTo(txtMatriculaInicial->text(), UserWidth);
    r.userTo = padTo(txtMatriculaFinal->text(), UserWidth);
    r.applicationFrom = padTo(txtFuncaoInicial->text(), UserWidth);
    r.applicationTo = padTo(txtFuncaoFinal->text(), UserWidth);
    return r;
}

void frmConTabCon::query(common::ResultTable& table) {
    const ConnectionRange r = range();
    // The table's own shape: the name column gives up room as well as taking it.
    const int capacity = table.capacity();
    // The assignment replaces the whole table, its capacity included, which is why that was saved
    // just above.
    table = ConnectionTable();
    // Has to come before the reading, since FillLimit is built from this table. Without it the
    // limit would follow the fresh table and not the one the window handed over.
    table.setCapacity(capacity);
    const std::vector<Connection> list =
        ReadConnections(common::session().db(), r, common::FillLimit(table));
    ConnectionsReport().fill(table, list);
    table.setParameters(r);
    // Counted after the fill, because dataRows() is then the number of rows that really went in.
    // If 120 connections were read and 100 rows fitted, 100 is the number passed on.
    const ConnectionCounts counts = CountConnections(list, table.dataRows());
    lblTotalConexao->setText(CountText(counts.connections));
    lblTotalUsuario->setText(CountText(counts.users));
}

// Leaves the figures empty rather than at 0, so a window without a result does not look like one
// that counted no connections.
void frmConTabCon::resetControls() {
    lblTotalConexao->clear();
    lblTotalUsuario->clear();
}

// ----- The printing files' folder

frmTabQVImp::frmTabQVImp(QWidget* parent)
    : RecordWindow(QStringLiteral("frmTabQVImp"), PrintParamsFunction, parent) {
    common::OpenWithSessionCaption(*this, QStringLiteral("Parâmetros para Impressão"), {});
    common::FormBuilder form(this);
    txtLocalAnexos =
        form.text(QStringLiteral("txtLocalAnexos"), QStringLiteral("Diretório padrão para Anexos"));
    txtLocalAnexos->setMinimumWidth(480);
    keyCaption(txtLocalAnexos, QStringLiteral("lblDirDef"));
    QLabel* frame = form.note(QStringLiteral("fraArquivos"),
                              QStringLiteral("Arquivos e Subdirectórios que deverão se encontrar "
                                             "no diretório"));
    common::ColourLabel(frame, Qt::black, true);
    QLabel* file = form.note(QStringLiteral("lblArquivo"),
                             QStringLiteral("ERPQVCOPY.BAT - Orientador da impressão de "
                                            "pre-impressos"));
    common::ColourLabel(file, Qt::blue, false);
    form.buttons(IncludeButton | AlterButton | DeleteButton | ClearButton | EndButton);
    form.hint();

    // cmdExcluir is left out of next(), so going on from the box leads to including, altering or
    // ending, but not to deleting.
    field(txtLocalAnexos)
        .hint(QStringLiteral("Informe o caminho 'default' dos arquivos a utilizar para "
                             "impressão."))
        .check([this] { return common::CheckFolderBox(*this, txtLocalAnexos); })
        .next({cmdIncluir, cmdAlterar, cmdFim})
        .onFocusOut(quoteToSpace(txtLocalAnexos));

    controlHint(cmdIncluir, QStringLiteral("Incluir o Diretório padrão para Anexos"));
    controlHint(cmdAlterar, QStringLiteral("Alterar o Diretório padrão para Anexos"));
    controlHint(cmdExcluir, QStringLiteral("Excluir o Diretório padrão para Anexos"));
    controlHint(cmdLimpar, ClearHint);
    controlHint(cmdFim, QStringLiteral("Terminar a execução do programa"));
    // The overrides includeRecord(), alterRecord() and deleteRecord() further down supply the
    // database step of each of these actions.
    connect(cmdIncluir, &QPushButton::clicked, this, [this] { Incluir(); });
    connect(cmdAlterar, &QPushButton::clicked, this, [this] { Alterar(); });
    connect(cmdExcluir, &QPushButton::clicked, this, [this] { Excluir(); });

    // Disabled before the load is tried: if the reading fails, setRecordFound() is not reached and
    // the record buttons stay off.
    DisableRecordButtons();
    runAction([this] { LoadPrintParams(); });
}

QWidget* frmTabQVImp::homeField() const { return txtLocalAnexos; }

void frmTabQVImp::ResetForm() {
    // "&Limpar" shows the stored folder again.
    DisableRecordButtons();
    // Typed text that was not saved is replaced by the stored folder. If the reading fails, the
    // text stays as it was and the focus still returns to the box.
    runAction([this] { LoadPrintParams(); });
    txtLocalAnexos->setFocus();
}

void frmTabQVImp::LoadPrintParams() {
    // Receives an image of the row as it was read, which is handed on to setRecordFound().
    // storedRecord() gives the image of the row as it stands later.
    QString image;
    const std::optional<QString> folder = ReadPrintFolder(common::session().db(), &image);
    // Without the blanks that fill the column, so that typing goes on after the
    // folder's last character.
    txtLocalAnexos->setText(folder ? common::RightTrimmed(*folder) : QString());
    // The optional, not the text, decides whether a record exists. A stored row with a blank
    // folder and a missing row both leave the box empty, yet only the first counts as found.
    setRecordFound(folder.has_value(), image);
}

// Include and alter share StorePrintFolder. The Include mode is what sets this call apart, as
// alterRecord() relies on the default mode.
std::optional<common::WriteRefusal> frmTabQVImp::includeRecord() {
    return common::WriteRefusalOf(StorePrintFolder(common::session().db(), txtLocalAnexos->text(),
                                                   common::OnlyRowWrite::Include));
}

std::optional<common::WriteRefusal> frmTabQVImp::alterRecord() {
    return common::WriteRefusalOf(StorePrintFolder(common::session().db(), txtLocalAnexos->text()));
}

// Needs no key and ignores the box, because the table holds a single row.
std::optional<common::WriteRefusal> frmTabQVImp::deleteRecord() {
    return common::WriteRefusalOf(DeletePrintFolder(common::session().db()));
}

QString frmTabQVImp::storedRecord() { return PrintFolderImage(common::session().db()); }

}  // namespace access_control
